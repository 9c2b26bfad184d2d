// The DIALOG class and the dialog runner: building the controls, keys, mouse, focus.
#include "menus_dialogs/dialog.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/normal.h"
#include "core/screen.h"
#include "menus_dialogs/dialog_services.h"

// Shared by the dialogs: DialogKey sets dialogSystemMenuOpen before it opens the system menu, and
// DialogProc clears it on CLOSE_POPDOWN. In between, list selection messages belong to the menu
// and not to a control.
DialogState dialogState;

void ResetDialogState() { dialogState = DialogState{}; }

namespace {

// These two classes are passed over when the first focus is chosen and when the focus moves.
bool IsLabelOrBox(const ControlDef& control) {
    return control.windowClass == BOX || control.windowClass == TEXT;
}

// A dialog narrower than its template, on a screen narrower than it: wide controls give up
// the missing columns, buttons keep their order and their spacing in proportion, and every
// control stays inside the frame.
void FitToNarrowDialog(const ControlDef& control, int templateWidth, int dialogWidth, int& left, int& width) {
    left = control.left;
    width = control.width;
    const int missing = templateWidth - dialogWidth;
    if (missing <= 0) {
        return;
    }
    // The columns between the left and right border; control positions count from the first of
    // them.
    const int inner = dialogWidth - 2;
    const int shadow = control.windowClass == BUTTON ? 1 : 0;
    if (control.windowClass == BUTTON) {
        // room is the rightmost start of the button in the template, with two borders and a shadow
        // column taken off. Template 40, dialog 30, button 8 wide at 20: room is 29 and the new
        // start 20 * 19 / 29 = 13. A button at 29 lands on 19 and ends, shadow included, exactly
        // at the inner width of 28.
        const int room = templateWidth - 3 - control.width;
        if (room > 0) {
            left = control.left * (dialogWidth - 3 - control.width) / room;
        }
    } else if (control.width * 2 > templateWidth) {
        // A control wider than half the template loses all the missing columns: 30 wide in a
        // template of 40 becomes 20 in a dialog of 30. Narrower ones keep their width and are at
        // most shifted.
        width = std::max(1, control.width - missing);
    }
    // The outer max wins, so a control too wide for the dialog starts at column 0 instead of left
    // of the frame.
    left = std::max(0, std::min(left, inner - width - shadow));
}

// The dialog's CREATE_WINDOW: one child window per control.
void CreateControls(Window* dialog) {
    // Runs inside the dialog's CREATE_WINDOW, when RunDialog has not yet set isModal. The template
    // comes from the window's extensionData; without one the dialog stays empty.
    DialogTemplate* dialogTemplate = TemplateOf(dialog);
    if (dialogTemplate == nullptr) {
        return;
    }
    const int leftEdge = dialog->rect.left + ((dialog->attributes & ATTR_BORDER) ? 1 : 0);
    const int topEdge = dialog->rect.top + TopInset(dialog);
    bool focusChosen = false;
    // By reference, because the address of the entry is handed to the new window and kept as its
    // controlDef. The template must therefore stay in place while the dialog is open.
    for (ControlDef& control : ControlsInUse(dialogTemplate)) {
        std::uint16_t attributes = ATTR_VISIBLE;
        if (dialog->attributes & ATTR_NOCLIP) {
            attributes |= ATTR_NOCLIP;
        }
        if (control.windowClass == LISTBOX || control.windowClass == TEXTBOX) {
            attributes |= ATTR_BORDER;
        }
        if (control.windowClass == EDITBOX && control.height > 1) {
            attributes |= ATTR_BORDER | ATTR_MULTILINE;
        }
        // The working copies start from the stored values, so whatever a cancelled run changed in
        // them is forgotten here.
        control.shownText = control.templateText;
        control.liveState = control.committedState;
        int left = 0, width = 0;
        FitToNarrowDialog(control, dialogTemplate->width, dialog->width, left, width);
        // The entry travels as the window's extension data; ControlWrapperProc moves it to
        // controlDef during CREATE_WINDOW and fills in control.window, so both links exist when
        // this call returns.
        Window* window = CreateWindow(control.windowClass, control.caption, leftEdge + left,
                                      topEdge + control.top, control.height, width, &control,
                                      dialog, ControlWrapperProc, attributes);
        if (window != nullptr && control.templateText &&
            (control.windowClass == EDITBOX || control.windowClass == COMBOBOX)) {
            SendMessage(window, ADDTEXT, PtrParam(control.templateText->c_str()), 0);
        }
        if (!focusChosen && !IsLabelOrBox(control)) {
            // Just noted here. RunDialog sends the SETFOCUS once the whole dialog has been built.
            dialog->focusedControl = &control;
            focusChosen = true;
        }
    }
}

// The Alt-letter search: the first "~" letter in template order that matches decides.
void AltLetterSearch(Window* dialog, KeyCode key) {
    // A result of 0 means that the key is no Alt combination with a character. Otherwise it is
    // compared with lower-cased text, so it has to be lower case itself.
    const char letter = AltKeyChar(key);
    DialogTemplate* dialogTemplate = TemplateOf(dialog);
    if (letter == 0 || dialogTemplate == nullptr) {
        return;
    }
    std::span<ControlDef> controls = ControlsInUse(dialogTemplate);
    ControlDef* hit = nullptr;
    for (ControlDef& control : controls) {
        if (!control.shownText) {
            continue;
        }
        const std::string& text = *control.shownText;
        // Written as i + 1 < size so that an empty text, or a "~" at the very end, does not read
        // beyond the string.
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '~' &&
                std::tolower(static_cast<unsigned char>(text[i + 1])) == letter) {
                hit = &control;
                break;
            }
        }
        if (hit != nullptr) {
            break;
        }
    }
    if (hit == nullptr) {
        return;
    }
    // A label cannot take the focus itself. It stands for the first control that shares its
    // command and is not a label; if there is none, the key does nothing.
    if (hit->windowClass == TEXT) {
        ControlDef* labelled = nullptr;
        for (ControlDef& control : controls) {
            if (control.command == hit->command && control.windowClass != TEXT) {
                labelled = &control;
                break;
            }
        }
        if (labelled == nullptr) {
            return;
        }
        hit = labelled;
    }
    // Radio buttons and check boxes change their state without a SETFOCUS from here. Other
    // controls get the focus, and a button is pressed as well by sending it Enter.
    switch (hit->windowClass) {
    case RADIOBUTTON:
        SwitchRadioGroup(dialogTemplate, hit);
        break;
    case CHECKBOX:
        hit->liveState = hit->liveState ? 0 : 1;
        SendMessage(hit->window, PAINT, 0, 0);
        break;
    default:
        SendMessage(hit->window, SETFOCUS, 1, 0);
        if (hit->windowClass == BUTTON) {
            SendMessage(hit->window, KEYBOARD, KEY_ENTER, 0);
        }
        break;
    }
}

enum class KeyOutcome {
    Handled,
    OpenedMenu,  // NORMAL must not see the key: it would open a second menu
    Cancelled,   // a modeless dialog is gone now
};

// Handles the keys that reach the dialog itself, including those that ControlWrapperProc posts to
// it. The result tells DialogProc whether the base class may still see the key of a modeless
// dialog.
KeyOutcome DialogKey(Window* dialog, KeyCode key, std::uint8_t shift) {
    switch (key) {
    case KEY_TAB:
    case KEY_RIGHT:
    case KEY_DN:
    case KEY_ALT_F6:
        MoveDialogFocus(dialog, true);
        return KeyOutcome::Handled;
    case KEY_SHIFT_TAB:
        // The key code is not enough: without a shift bit the key is dropped. ControlWrapperProc
        // therefore supplies SHIFT_LEFT when it turns an arrow key into Shift+Tab.
        if (shift & SHIFT_EITHER) {
            MoveDialogFocus(dialog, false);
        }
        return KeyOutcome::Handled;
    case KEY_UP:
    case KEY_LEFT:
        MoveDialogFocus(dialog, false);
        return KeyOutcome::Handled;
    case KEY_ESC:
    case KEY_CTRL_F4:
        // For a modeless dialog this closes the window at once, so nothing after it may use the
        // dialog pointer.
        SendMessage(dialog, COMMAND, ID_CANCEL, 0);
        return KeyOutcome::Cancelled;
    case KEY_F1:
        if (dialog->focusedControl != nullptr) {
            ShowHelpTopicFor(dialog, dialog->focusedControl->helpTopic);
        }
        return KeyOutcome::Handled;
    default:
        break;
    }
    if (key == ' ' && (shift & SHIFT_ALT)) {
        if (dialog->attributes & ATTR_CONTROLBOX) {
            // Set before the menu opens, so that selection messages coming from it are already
            // kept from turning into a control's COMMAND.
            dialogState.dialogSystemMenuOpen = true;
            OpenSystemMenuFor(dialog);
            return KeyOutcome::OpenedMenu;
        }
        return KeyOutcome::Handled;
    }
    // Whatever is left is tried as an Alt letter. Handled is returned even without a match, so a
    // modal dialog swallows the key and a modeless one passes it on.
    AltLetterSearch(dialog, key);
    return KeyOutcome::Handled;
}

// The combo box or spin button whose arrow lies at the cell (they draw their arrows right of
// their windows, on the dialog).
Window* ControlWithArrowAt(Window* dialog, int column, int row, bool comboToo) {
    for (ControlDef& control : ControlsInUse(TemplateOf(dialog))) {
        Window* window = control.window;
        // A control without a window has no place on the screen, and an arrow lies on the top row
        // of its control.
        if (window == nullptr || row != window->rect.top) {
            continue;
        }
        // With a right edge at column 20, a combo box has its arrow at 21 and a spin button its
        // two at 21 and 22. comboToo is false for double clicks, which repeat just the spin
        // button's step.
        const bool comboArrow = comboToo && control.windowClass == COMBOBOX &&
                                column == window->rect.right + 1;
        const bool spinArrow =
            control.windowClass == SPINBUTTON &&
            (column == window->rect.right + 1 || column == window->rect.right + 2);
        if (comboArrow || spinArrow) {
            return window;
        }
    }
    return nullptr;
}

// Whether the window is one of the controls the dialog's template lists (a combo box's
// drop-down list is not).
bool IsTemplateControl(Window* dialog, const Window* window) {
    for (const ControlDef& control : ControlsInUse(TemplateOf(dialog))) {
        // Compares the entry's address, so a window without a controlDef does not match either.
        if (&control == window->controlDef) {
            return true;
        }
    }
    return false;
}

int DialogLeftButton(Window* dialog, MessageParam p1, MessageParam p2) {
    // While a window is being moved or sized, the click belongs to that operation.
    if (MoveOrSizeInProgress()) {
        return 0;
    }
    const int column = static_cast<int>(p1);
    const int row = static_cast<int>(p2);
    if ((dialog->attributes & ATTR_CONTROLBOX) && row == dialog->rect.top &&
        column == dialog->rect.left + 2) {
        // A click on the control box becomes Alt+Space, so mouse and keyboard open the system menu
        // along the same path. It is posted, so the menu opens after this click has been dealt
        // with.
        PostMessage(dialog, KEYBOARD, ' ', SHIFT_ALT);
        return 1;
    }
    // The arrows lie outside their control's window, so the click arrives at the dialog and has to
    // be handed over before the base class treats it as its own.
    if (Window* arrows = ControlWithArrowAt(dialog, column, row, true)) {
        SendMessage(arrows, LEFT_BUTTON, p1, p2);
        return 1;
    }
    // A click beside an open drop-down list closes it. A list box of the template itself
    // keeps the focus, so that the keyboard still works on it.
    if (focusWindow != nullptr && focusWindow->windowClass == LISTBOX && !IsTemplateControl(dialog, focusWindow)) {
        SendMessage(dialog, SETFOCUS, 1, 0);
    }
    return PassToBaseClass(DIALOG, dialog, LEFT_BUTTON, p1, p2);
}

// p1 is the command and p2 tells why it came: 0 for a real command, otherwise a notice such as
// ENTERFOCUS. The focus arriving on a button whose command is ID_OK thus does not end the dialog;
// the notice codes must not be 0.
int DialogCommand(Window* dialog, MessageParam p1, MessageParam p2) {
    if (p1 == ID_OK || p1 == ID_CANCEL) {
        // Only the first OK or Cancel ends the dialog: a second ENDDIALOG would reach the
        // window after it is gone.
        if (p2 == 0 && dialog->dialogResult == 0) {
            // Stored before anything closes, because the edit fields look for ID_OK here when
            // deciding whether to keep their text.
            dialog->dialogResult = static_cast<std::int16_t>(p1);
            // RunDialog still waits in its loop for a modal dialog and closes it afterwards, so
            // the end is just posted. A modeless dialog has no such loop and is closed here; p1 =
            // 1 marks the real close, which DialogProc does not turn into another Cancel.
            if (dialog->isModal) {
                PostMessage(dialog, ENDDIALOG, 0, 0);
            } else {
                SendMessage(dialog, CLOSE_WINDOW, 1, 0);
            }
        }
        return 1;
    }
    if (p1 == ID_HELP) {
        // A notice from a control with the Help command is swallowed without opening the help.
        if (p2 != 0) {
            return 1;
        }
        DialogTemplate* dialogTemplate = TemplateOf(dialog);
        return ShowHelpTopicFor(dialog, dialogTemplate ? dialogTemplate->helpTopic : nullptr);
    }
    return PassToBaseClass(DIALOG, dialog, COMMAND, p1, p2);
}

}  // namespace

// The cast is unchecked, so the window must be a dialog whose extensionData was given by
// RunDialog. A null window yields null, which ControlsInUse accepts.
DialogTemplate* TemplateOf(const Window* dialog) {
    return dialog ? static_cast<DialogTemplate*>(dialog->extensionData) : nullptr;
}

// The list ends at the first entry with window class 0. The span points into the template and is
// valid as long as that stays alive. An array of 3 slots yields at most 2 controls.
std::span<ControlDef> ControlsInUse(DialogTemplate* dialogTemplate) {
    if (dialogTemplate == nullptr) {
        return {};
    }
    std::size_t count = 0;
    // The last slot ends the list whatever it holds.
    while (count + 1 < dialogTemplate->controls.size() &&
           dialogTemplate->controls[count].windowClass != 0) {
        ++count;
    }
    return std::span<ControlDef>(dialogTemplate->controls.data(), count);
}

DialogTemplate BuildTemplate(const char* helpTopic, const char* caption, int height, int width,
                             std::span<const ControlSpec> controls) {
    DialogTemplate result;
    result.helpTopic = helpTopic;
    result.caption = caption;
    result.height = static_cast<std::int16_t>(height);
    result.width = static_cast<std::int16_t>(width);
    // One slot stays free as the end mark, so specifications beyond that number are dropped.
    const std::size_t count = std::min(controls.size(), result.controls.size() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const ControlSpec& spec = controls[i];
        ControlDef& control = result.controls[i];
        control.windowClass = spec.windowClass;
        // A null text leaves templateText without a value, which differs from an empty string:
        // AltLetterSearch passes over such a control, and no text is sent to an edit field.
        if (spec.text != nullptr) {
            control.templateText = spec.text;
        }
        control.left = spec.left;
        control.top = spec.top;
        control.height = spec.height;
        control.width = spec.width;
        control.command = spec.command;
        control.helpTopic = spec.helpTopic;
        control.committedState = spec.windowClass == BUTTON ? 1 : 0;
    }
    return result;
}

// Compares addresses without looking into the window, so it may be asked about one that has
// already been destroyed. Null gives false.
bool IsLiveWindow(const Window* window) {
    for (const Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
        if (w == window) return true;
    return false;
}

// Returns 1 for a modal dialog ended with OK and 0 otherwise. A modeless dialog returns 0 as soon
// as it is shown, so its template has to outlive this call.
int RunDialog(Window* parent, DialogTemplate* dialogTemplate, bool modal, WindowProc procedure) {
    if (dialogTemplate == nullptr) {
        return 0;
    }
    Window* remembered = focusWindow;
    // A screen narrower than the dialog gets it as wide as the screen leaves room for, its
    // shadow included (its controls fitted).
    const int width = std::max(1, std::min<int>(dialogTemplate->width, ScreenWidth() - 1));
    int left = dialogTemplate->left, top = dialogTemplate->top;
    // -1 asks for centring: a dialog 40 wide on 80 columns starts at (80 - 40) / 2 = 20.
    if (left == -1) left = (ScreenWidth() - width) / 2;
    if (top == -1) top = (ScreenHeight() - dialogTemplate->height) / 2;
    // Its shadow may fall off the screen: help boxes are placed on the last rows.
    KeepOnScreen(left, top, width, dialogTemplate->height, false);
    Window* dialog = CreateWindow(DIALOG, dialogTemplate->caption, left, top, dialogTemplate->height,
                                  width, dialogTemplate, parent, procedure, modal ? ATTR_SAVESELF : 0);
    if (dialog == nullptr) {
        return 0;
    }
    // CREATE_WINDOW has already run, but the focus and key handling that follows depends on this
    // flag, so it is set before the first SETFOCUS.
    dialog->isModal = modal ? 1 : 0;
    if (dialog->focusedControl != nullptr) {
        SendMessage(dialog->focusedControl->window, SETFOCUS, 1, 0);
    }
    SendMessage(dialog, SHOW_WINDOW, 0, 0);
    SendMessage(dialog, INITIATE_DIALOG, 0, 0);
    if (!modal) {
        return 0;
    }
    SendMessage(dialog, CAPTURE_MOUSE, 0, 0);
    SendMessage(dialog, CAPTURE_KEYBOARD, 0, 0);
    // Shared by the normal and the exceptional way out. The focused control is told to give up the
    // focus while it still exists, and the close with p1 = 1 does not go through Cancel again.
    auto end = [&] {
        SendMessage(dialog, RELEASE_MOUSE, 0, 0);
        SendMessage(dialog, RELEASE_KEYBOARD, 0, 0);
        SendMessage(focusWindow, SETFOCUS, 0, 0);
        SendMessage(dialog, CLOSE_WINDOW, 1, 0);
        // The window that had the focus may be gone when the dialog ends: a resize under the
        // dialog builds the frame's menu bar anew.
        if (IsLiveWindow(remembered)) SendMessage(remembered, SETFOCUS, 1, 0);
    };
    try {
        // The handlers do the work; the loop just waits until DispatchMessages reports the end.
        while (DispatchMessages()) {
        }
    } catch (...) {
        // A loop left by an exception (a test script that ran out) leaves no window and no
        // template pointing at one.
        dialog->dialogResult = ID_CANCEL;
        end();
        for (ControlDef& control : ControlsInUse(dialogTemplate)) {
            control.window = nullptr;
        }
        throw;
    }
    // Read before end(), which closes the window that holds the result.
    const int result = dialog->dialogResult == ID_OK ? 1 : 0;
    end();
    // Check boxes and radio buttons are committed here, after OK. Edited texts were already stored
    // by ControlWrapperProc while the controls closed. After Cancel the earlier values stay.
    for (ControlDef& control : ControlsInUse(dialogTemplate)) {
        if (result == 1 &&
            (control.windowClass == CHECKBOX || control.windowClass == RADIOBUTTON)) {
            control.committedState = control.liveState;
        }
        control.window = nullptr;
    }
    return result;
}

int DialogProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
    case CREATE_WINDOW: {
        const int result = PassToBaseClass(DIALOG, window, message, p1, p2);
        // The base class has set up the dialog window by now, so the controls can be placed by its
        // rectangle and attached as children.
        CreateControls(window);
        return result;
    }
    case SETFOCUS:
        // A modal dialog takes the focus by itself, telling the previous holder first; a modeless
        // one leaves this to the base class.
        if (!window->isModal) {
            break;
        }
        if (p1 != 0) {
            SendMessage(focusWindow, SETFOCUS, 0, 0);
            focusWindow = window;
        } else {
            focusWindow = nullptr;
        }
        return 1;
    case SHIFT_CHANGED:
        if (window->isModal) {
            return 1;  // Alt alone must not reach the menu bar
        }
        break;
    case KEYBOARD: {
        if (MoveOrSizeInProgress()) {
            break;
        }
        // Read before DialogKey, because Esc or Ctrl+F4 there destroys a modeless dialog and the
        // window may not be touched afterwards.
        const bool modal = window->isModal != 0;
        const KeyOutcome outcome =
            DialogKey(window, static_cast<KeyCode>(p1), static_cast<std::uint8_t>(p2));
        // A modeless dialog passes the other keys on.
        if (modal || outcome != KeyOutcome::Handled) {
            return 1;
        }
        break;
    }
    case LEFT_BUTTON:
        return DialogLeftButton(window, p1, p2);
    case DOUBLE_CLICK:
        // Quick clicks on a spin button's arrows step it each time.
        if (!MoveOrSizeInProgress()) {
            if (Window* spin = ControlWithArrowAt(window, static_cast<int>(p1),
                                                  static_cast<int>(p2), false)) {
                return SendMessage(spin, LEFT_BUTTON, p1, p2);
            }
        }
        break;
    case COMMAND:
        return DialogCommand(window, p1, p2);
    case CLOSE_WINDOW:
        // p1 = 0 is a request to close and is treated as Cancel. The real close comes back with p1
        // = 1 and goes on to the base class.
        if (p1 == 0) {
            SendMessage(window, COMMAND, ID_CANCEL, 0);
            return 1;
        }
        break;
    case CLOSE_POPDOWN:
        dialogState.dialogSystemMenuOpen = false;
        break;
    case LB_SELECTION:
    case LB_CHOOSE: {
        // A choice in the system menu must not be reported as a choice in one of the dialog's
        // lists.
        if (dialogState.dialogSystemMenuOpen) {
            return 1;
        }
        // Stays -1 unless the focus is on a control that is a direct child of this dialog.
        int command = -1;
        if (focusWindow != nullptr && focusWindow->parentWindow == window &&
            focusWindow->controlDef != nullptr) {
            command = focusWindow->controlDef->command;
        }
        // Reports the list event as that control's command, with the message number as the reason,
        // so the dialog's procedure can tell a selection from a choice.
        SendMessage(window, COMMAND, command, message);
        break;
    }
    default:
        break;
    }
    return PassToBaseClass(DIALOG, window, message, p1, p2);
}

// Sits in front of each control's own class procedure. It links window and template entry, reports
// focus changes to the dialog, sorts out the keys that belong to the dialog, and saves edited text
// on closing.
int ControlWrapperProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    ControlDef* control = window->controlDef;
    Window* dialog = window->parentWindow;
    switch (message) {
    case CREATE_WINDOW:
        // The entry arrives as extension data and is moved to controlDef. extensionData is emptied
        // before the class procedure runs, so that it does not find a ControlDef there.
        control = static_cast<ControlDef*>(window->extensionData);
        window->controlDef = control;
        window->extensionData = nullptr;
        if (control != nullptr) {
            control->window = window;
        }
        break;
    case SETFOCUS:
        if (control == nullptr || dialog == nullptr) {
            break;
        }
        if (p1 != 0) {
            // The class decides first. If it refuses, focusedControl and the dialog's procedure do
            // not hear of the attempt.
            if (DefaultProc(window, message, p1, p2) == 0) {
                return 0;  // a group box refuses the focus
            }
            dialog->focusedControl = control;
            SendMessage(dialog, COMMAND, control->command, ENTERFOCUS);
            return 1;
        }
        // Sent before the class procedure gives up the focus, so the dialog can still look at the
        // control as it was.
        SendMessage(dialog, COMMAND, control->command, LEAVEFOCUS);
        break;
    case KEYBOARD: {
        KeyCode key = static_cast<KeyCode>(p1);
        MessageParam shift = p2;
        if (key == KEY_CTRL_F4 || key == KEY_ALT_F4 || key == KEY_ALT_F6 ||
            (key == ' ' && (shift & SHIFT_ALT))) {
            // These act on the dialog and not on the control; posting lets the current key finish
            // before the dialog may be closed by it.
            PostMessage(dialog, KEYBOARD, p1, p2);
            return 1;
        }
        if (key == KEY_F1 && !MoveOrSizeInProgress()) {
            // The control's own topic comes first; without one, ID_HELP brings up the topic of the
            // whole dialog.
            if (!ShowHelpTopicFor(window, control ? control->helpTopic : nullptr)) {
                SendMessage(dialog, COMMAND, ID_HELP, 0);
            }
            return 1;
        }
        const bool editor = ClassInheritsFrom(window, EDITBOX);
        // A multi-line field needs the arrows and Enter for editing, so the translation below is
        // skipped.
        if (editor && (window->attributes & ATTR_MULTILINE)) {
            break;
        }
        const bool list = ClassInheritsFrom(window, LISTBOX);
        // Arrows a control does not need itself move the focus: lists keep Up and Down, edit
        // fields Left and Right, and a combo box keeps Down. On a check box, for example, Right
        // becomes Tab.
        if (key == KEY_UP && !list) {
            key = KEY_SHIFT_TAB, shift = SHIFT_LEFT;
        } else if (key == KEY_LEFT && !editor) {
            key = KEY_SHIFT_TAB, shift = SHIFT_LEFT;
        } else if (key == KEY_DN && !list && !ClassInheritsFrom(window, COMBOBOX)) {
            key = KEY_TAB;
        } else if (key == KEY_RIGHT && !editor) {
            key = KEY_TAB;
        } else if (key == KEY_ENTER && !ClassInheritsFrom(window, BUTTON)) {
            // Enter outside a button means OK. A modeless dialog closes during this call and takes
            // the control along, so the return must follow without using the window.
            SendMessage(dialog, COMMAND, ID_OK, 0);
            return 1;
        }
        // A single-line field turns Shift+Tab into a plain Tab for its parent, which would
        // move the focus forward; the dialog gets it as it is.
        if (editor && key == KEY_SHIFT_TAB && (shift & SHIFT_EITHER)) {
            PostMessage(dialog, KEYBOARD, key, shift);
            return 1;
        }
        return DefaultProc(window, message, key, shift);
    }
    case CLOSE_WINDOW:
        // Text is kept only when the dialog ended with OK and the field was changed; otherwise the
        // template keeps its earlier text.
        if (control != nullptr && dialog != nullptr && dialog->dialogResult == ID_OK &&
            (window->windowClass == EDITBOX || window->windowClass == COMBOBOX) &&
            window->textModified) {
            // Copies up to the first zero byte. A single-line field may carry a line end of its
            // own, which is cut: "abc\n" is stored as "abc".
            std::string text = window->textBuffer.empty() ? std::string()
                                                          : std::string(window->textBuffer.data());
            if (!(window->attributes & ATTR_MULTILINE) && !text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            control->templateText = std::move(text);
        }
        if (control != nullptr) {
            // Cuts the link from the template, so that later searches through the controls skip
            // this entry instead of using a dead window.
            control->window = nullptr;
        }
        break;
    default:
        break;
    }
    return DefaultProc(window, message, p1, p2);
}

// Steps through the template order with wrap-around, passing over labels and boxes. It does
// nothing if the dialog has no focused control.
void MoveDialogFocus(Window* dialog, bool forward) {
    DialogTemplate* dialogTemplate = TemplateOf(dialog);
    std::span<ControlDef> controls = ControlsInUse(dialogTemplate);
    const auto found = std::find_if(controls.begin(), controls.end(), [&](const ControlDef& c) {
        return &c == dialog->focusedControl;
    });
    if (found == controls.end()) {
        return;
    }
    const std::size_t start = static_cast<std::size_t>(found - controls.begin());
    const std::size_t count = controls.size();
    std::size_t index = start;
    do {
        // Adding count before subtracting keeps the unsigned index from falling below zero: with 5
        // controls, one step back from 0 gives 4. Coming round to the start ends the loop when no
        // other control can take the focus.
        index = forward ? (index + 1) % count : (index + count - 1) % count;
    } while (index != start && IsLabelOrBox(controls[index]));
    // Kept aside because the SETFOCUS below changes focusedControl, and the control that loses the
    // focus has to be repainted too.
    ControlDef* previous = dialog->focusedControl;
    ControlDef* next = &controls[index];
    if (IsLabelOrBox(*next)) {
        return;
    }
    SendMessage(next->window, SETFOCUS, 1, 0);
    SendMessage(previous->window, PAINT, 0, 0);
    SendMessage(next->window, PAINT, 0, 0);
}
