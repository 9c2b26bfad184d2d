#include "menus_dialogs/dialog_services.h"

#include "core/normal.h"
#include "menus_dialogs/dialog.h"

void SetWindowHelpDisplay(WindowHelpDisplay display) { dialogState.helpDisplay = display; }

int ShowHelpTopicFor(Window* window, const char* topic) {
    if (topic == nullptr) {
        return 0;
    }
    if (dialogState.helpDisplay != nullptr) {
        return dialogState.helpDisplay(window, topic);
    }
    // The core's display gives no answer; counting it as shown keeps a control's F1 from
    // showing the dialog's topic as well.
    ShowHelpTopic(topic);
    return 1;
}

void OpenSystemMenuFor(Window* window) {
    // NORMAL opens a window's system menu (through the opener the menus installed) for a
    // press on its control box, title bar or not.
    if (window != nullptr && (window->attributes & ATTR_CONTROLBOX)) {
        PassToBaseClass(DIALOG, window, LEFT_BUTTON, window->rect.left + 2, window->rect.top);
    }
}
