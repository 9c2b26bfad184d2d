// The state a dialog's template keeps for its controls (radio groups, check boxes, buttons
// that can be used, texts) and the helpers that read and show it.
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

namespace {

// The run of radio buttons in the button's column on consecutive rows that contains it.
std::vector<ControlDef*> RadioGroupOf(DialogTemplate* dialogTemplate, const ControlDef* button) {
    // Rows 0 to 19 are tracked. A button at any other row gets an empty group, so callers must
    // handle the button itself apart from the group.
    constexpr int kRows = 20;
    std::array<ControlDef*, kRows> column{};
    for (ControlDef& control : ControlsInUse(dialogTemplate)) {
        if (control.windowClass == RADIOBUTTON && control.left == button->left &&
            control.top >= 0 && control.top < kRows) {
            // The slot is the button's row, so the template may list its radio buttons in any
            // order; of two in one column and row, the later one wins.
            column[static_cast<std::size_t>(control.top)] = &control;
        }
    }
    std::vector<ControlDef*> group;
    if (button->top < 0 || button->top >= kRows) {
        return group;
    }
    // Climbs to the top of the run, then collects downwards. With buttons at rows 5 and 6,
    // starting from 6 gives first = 5, as row 4 is empty, and the group is rows 5 and 6. An empty
    // row therefore parts two groups in one column.
    int first = button->top;
    while (first > 0 && column[static_cast<std::size_t>(first - 1)] != nullptr) {
        --first;
    }
    for (int row = first; row < kRows && column[static_cast<std::size_t>(row)] != nullptr;
         ++row) {
        group.push_back(column[static_cast<std::size_t>(row)]);
    }
    return group;
}

}  // namespace

// Changes live states only; committed states stay as they were, which is what lets Cancel drop the
// change. Members that were already off are not painted again.
void SwitchRadioGroup(DialogTemplate* dialogTemplate, ControlDef* button) {
    if (button == nullptr) {
        return;
    }
    for (ControlDef* member : RadioGroupOf(dialogTemplate, button)) {
        if (member != button && member->liveState != 0) {
            member->liveState = 0;
            SendMessage(member->window, PAINT, 0, 0);
        }
    }
    // Done outside the loop so that a button whose row gives an empty group is still switched on.
    button->liveState = 1;
    SendMessage(button->window, PAINT, 0, 0);
}

// Both command and class must match, since a label and the control it names share one command. The
// first match in template order wins, and the pointer leads into the template, so callers change
// the template through it.
ControlDef* FindControlDef(DialogTemplate* dialogTemplate, int command, int windowClass) {
    for (ControlDef& control : ControlsInUse(dialogTemplate)) {
        if (control.windowClass == windowClass && control.command == command) {
            return &control;
        }
    }
    return nullptr;
}

// Labels are skipped because they carry the same command as their control and may stand before it.
// The result is null while the dialog is not running, and also for a command that only a label
// has.
Window* WindowOfControl(DialogTemplate* dialogTemplate, int command) {
    for (ControlDef& control : ControlsInUse(dialogTemplate)) {
        if (control.command == command && control.windowClass != TEXT) {
            return control.window;
        }
    }
    return nullptr;
}

// Sets the live and the committed state together, so the choice holds whether it is made before a
// run or during one.
void SelectRadioButton(DialogTemplate* dialogTemplate, int command) {
    ControlDef* button = FindControlDef(dialogTemplate, command, RADIOBUTTON);
    if (button == nullptr) {
        return;
    }
    SwitchRadioGroup(dialogTemplate, button);
    // The other members are switched off in the store as well, or the next run would show
    // two buttons of one group on.
    for (ControlDef* member : RadioGroupOf(dialogTemplate, button)) {
        // With Alpha at row 5 and Beta at row 6 of one column, selecting Beta stores 0 for Alpha
        // and 1 for Beta; a group in another column keeps its states.
        member->committedState = member == button ? 1 : 0;
    }
    // Needed when the button's row lies outside the tracked rows, as the loop then has no members
    // to visit.
    button->committedState = 1;
}

// Reads the live state, so a choice made in an open dialog counts before OK. IsCheckBoxTicked
// differs: it reads the committed state.
int IsRadioSelected(DialogTemplate* dialogTemplate, int command) {
    ControlDef* button = FindControlDef(dialogTemplate, command, RADIOBUTTON);
    return button != nullptr && button->liveState == 1 ? 1 : 0;
}

// Returns the value passed in, or 0 when no control matches, so storing 0 looks the same as a
// missing control. The state is kept in 16 bits. No live state changes and nothing is painted.
int StoreControlState(DialogTemplate* dialogTemplate, int command, int windowClass, int value) {
    ControlDef* control = FindControlDef(dialogTemplate, command, windowClass);
    if (control == nullptr) {
        return 0;
    }
    control->committedState = static_cast<std::int16_t>(value);
    return value;
}

void TickCheckBox(DialogTemplate* dialogTemplate, int command) {
    StoreControlState(dialogTemplate, command, CHECKBOX, 1);
}

void UntickCheckBox(DialogTemplate* dialogTemplate, int command) {
    StoreControlState(dialogTemplate, command, CHECKBOX, 0);
}

// For a button the committed state means usable or not, rather than on or off.
void SetButtonUsable(DialogTemplate* dialogTemplate, int command) {
    StoreControlState(dialogTemplate, command, BUTTON, 1);
}

void SetButtonUnusable(DialogTemplate* dialogTemplate, int command) {
    StoreControlState(dialogTemplate, command, BUTTON, 0);
}

// Tells the stored answer: a box flipped in an open dialog still reads as before until OK commits
// it.
int IsCheckBoxTicked(DialogTemplate* dialogTemplate, int command) {
    ControlDef* box = FindControlDef(dialogTemplate, command, CHECKBOX);
    return box != nullptr && box->committedState == 1 ? 1 : 0;
}

// The pointer belongs to the template's own string, so it must not be kept across a later change
// of that text. Null stands for a missing control as well as for a control without text.
const char* ReadTemplateText(DialogTemplate* dialogTemplate, int command, int windowClass) {
    ControlDef* control = FindControlDef(dialogTemplate, command, windowClass);
    return control && control->templateText ? control->templateText->c_str() : nullptr;
}

void WriteTemplateText(DialogTemplate* dialogTemplate, int command, int windowClass,
                       const char* text) {
    ControlDef* control = FindControlDef(dialogTemplate, command, windowClass);
    if (control == nullptr) {
        return;
    }
    if (text == nullptr) {
        // Null removes the text, after which ReadTemplateText gives null; an empty string would
        // stay a text of length zero.
        control->templateText.reset();
    } else {
        control->templateText = text;
    }
}

namespace {

// The first control with the command, trying the classes in `order`.
ControlDef* FindControlByPreference(Window* dialog, int command, std::initializer_list<int> order) {
    DialogTemplate* dialogTemplate = TemplateOf(dialog);
    // Classes form the outer loop, so their order outranks template order: a label listed before
    // its edit box still loses to it.
    for (int windowClass : order) {
        if (ControlDef* control = FindControlDef(dialogTemplate, command, windowClass)) {
            return control;
        }
    }
    return nullptr;
}

}  // namespace

// TEXT comes last, so a label is changed only when none of the other listed classes has the
// command. List-like controls and text boxes gain a line with each call; the rest have their text
// replaced.
void ShowControlText(Window* dialog, int command, const char* text) {
    ControlDef* control =
        FindControlByPreference(dialog, command, {EDITBOX, TEXTBOX, COMBOBOX, LISTBOX, SPINBUTTON, TEXT});
    if (control == nullptr || control->window == nullptr || text == nullptr) {
        return;
    }
    Window* window = control->window;
    switch (control->windowClass) {
    case TEXTBOX:
    case LISTBOX:
    case SPINBUTTON:
        // No PAINT is sent here, so a caller that fills a visible control must send it after the
        // last line.
        SendMessage(window, ADDTEXT, PtrParam(text), 0);
        // Must follow ADDTEXT, because the decision rests on the new line count.
        FitVerticalScrollBar(window);
        break;
    case EDITBOX:
    case COMBOBOX:
        SendMessage(window, CLEARTEXT, 0, 0);
        SendMessage(window, ADDTEXT, PtrParam(text), 0);
        if (!(window->attributes & ATTR_MULTILINE)) {
            SendMessage(window, PAINT, 0, 0);
        }
        FitVerticalScrollBar(window);
        break;
    default:  // TEXT
        SendMessage(window, CLEARTEXT, 0, 0);
        SendMessage(window, ADDTEXT, PtrParam(text), 0);
        SendMessage(window, PAINT, 0, 0);
        break;
    }
}

std::string FetchControlText(Window* dialog, int command, int size) {
    ControlDef* control = FindControlByPreference(dialog, command, {EDITBOX, COMBOBOX, TEXTBOX, TEXT});
    if (control == nullptr || control->window == nullptr || size <= 0) {
        return {};
    }
    Window* window = control->window;
    const std::size_t limit = static_cast<std::size_t>(size);
    if (control->windowClass == EDITBOX || control->windowClass == COMBOBOX) {
        // The extra byte, set to zero again after the call, ends the string even if the handler
        // fills all `size` characters. For "hello" and size 3 the result is "hel".
        std::vector<char> buffer(limit + 1, '\0');
        SendMessage(window, GETTEXT, PtrParam(buffer.data()), size);
        buffer[limit] = '\0';
        return std::string(buffer.data());
    }
    if (window->textBuffer.empty()) {
        return {};
    }
    // Reads up to the first zero byte of the window's own text.
    std::string text(window->textBuffer.data());
    if (control->windowClass == TEXT) {
        // A label yields its first line without the newline; if there is none, find gives npos and
        // the whole text stays. A text box keeps its newlines.
        text = text.substr(0, text.find('\n'));
    }
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

// Returns false and leaves `out` untouched when there is no such list or no valid row is selected,
// which includes an empty list.
bool FetchListChoice(Window* dialog, int command, std::string& out) {
    ControlDef* control = FindControlByPreference(dialog, command, {LISTBOX, SPINBUTTON});
    if (control == nullptr || control->window == nullptr) {
        return false;
    }
    Window* list = control->window;
    const int row = SendMessage(list, LB_CURRENTSELECTION, 0, 0);
    if (row < 0 || row >= list->lineCount) {
        return false;
    }
    // No row is longer than the whole text.
    std::vector<char> buffer(list->textBuffer.size() + 1, '\0');
    SendMessage(list, LB_GETTEXT, PtrParam(buffer.data()), row);
    buffer.back() = '\0';
    out = buffer.data();
    return true;
}

void AddComboChoice(Window* dialog, int command, const char* text) {
    ControlDef* combo = FindControlDef(TemplateOf(dialog), command, COMBOBOX);
    if (combo == nullptr || combo->window == nullptr || text == nullptr) {
        return;
    }
    // The drop-down list is a window of its own, reached through the combo box's extension data;
    // the choices go there and the field's text does not change.
    Window* list = static_cast<Window*>(combo->window->extensionData);
    if (list == nullptr) {
        return;
    }
    SendMessage(list, ADDTEXT, PtrParam(text), 0);
    FitVerticalScrollBar(list);
}

// Adds a scroll bar when the lines exceed the rows between the insets, but never takes one away.
// The attribute is set before BORDER is sent, so the message's handler already sees it.
void FitVerticalScrollBar(Window* window) {
    if (window == nullptr) {
        return;
    }
    const int clientRows = window->height - TopInset(window) - BottomInset(window);
    if (window->lineCount > clientRows && !(window->attributes & ATTR_VSCROLL)) {
        window->attributes |= ATTR_VSCROLL;
        SendMessage(window, BORDER, 0, 0);
    }
}
