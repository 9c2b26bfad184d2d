#include "menus_dialogs/dialog_services.h"

#include "core/normal.h"

int ShowHelpTopicFor(Window* window, const char* topic) {
    (void)window;
    if (topic == nullptr) {
        return 0;
    }
    ShowHelpTopic(topic);
    return 0;
}

void OpenSystemMenuFor(Window* window) { (void)window; }
