// Dialog controls: push buttons, labels, radio buttons, check boxes, group boxes, spin
// buttons and combo boxes.
#include "menus_dialogs/dialog_controls.h"

#include <map>
#include <memory>
#include <vector>

#include "controls/textbox.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/screen.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/message_box.h"

namespace {

// Character codes from the PC text-mode set. The two above 0x7F need the cast because they do not
// fit a signed char, and the callers cast back to unsigned char so that 0xDF does not reach
// PutCharInWindow as -33.
constexpr char kUpperHalfBlock = static_cast<char>(0xDF);
constexpr char kLowerHalfBlock = static_cast<char>(0xDC);
constexpr char kBullet = 0x07;
constexpr char kUpTriangle = 0x1E;
constexpr char kDownTriangle = 0x1F;

// Packs a colour as the byte that follows COLOR_ESCAPE. The high bit keeps the byte from ever
// being zero: black, 0, becomes 0x80 and 7 becomes 0x87. A plain 0 would end the string early when
// ReplaceText hands it over as a C string.
char EscapeByte(int colour) { return static_cast<char>((colour & 0x7F) | 0x80); }

// The drop-down lists own their ControlDef; the window record cannot hold it.
std::map<const Window*, std::unique_ptr<ControlDef>> comboListDefs;

bool HasControl(const Window* window) { return window->controlDef != nullptr; }

// The background that a button's shadow and pressed look are drawn on; a window without a parent
// falls back to its own.
int ParentBackground(const Window* window) {
    return window->parentWindow ? window->parentWindow->colors[STD_COLOR].background
                                : window->colors[STD_COLOR].background;
}

// The text is replaced as a whole, so repeated paints do not pile up lines. The pointer refers to
// the caller's string, so the message has to be sent, not posted.
void ReplaceText(Window* window, const std::string& text) {
    SendMessage(window, CLEARTEXT, 0, 0);
    SendMessage(window, ADDTEXT, PtrParam(text.c_str()), 0);
}

// Shows the text cursor between the brackets of the focused control, hides it otherwise.
void PlaceMarkCursor(Window* window) {
    if (window == focusWindow) {
        SendMessage(nullptr, SHOW_CURSOR, 0, 0);
        // Column 1 of row 0 is the mark itself in "[X]" or "( )".
        SendMessage(window, KEYBOARD_CURSOR, 1, 0);
    } else {
        SendMessage(nullptr, HIDE_CURSOR, 0, 0);
    }
}

// Rebuilds the label from the template text and liveState on each paint, so a changed state shows
// up with the next PAINT. Nothing is drawn while the window is not shown.
void PaintButton(Window* window) {
    if (!IsShownOnScreen(window)) {
        return;
    }
    const ControlDef& control = *window->controlDef;
    // The shadow lies one column right of and one row below the face. With width 10 it fills
    // columns 1 to 10 of row 1, plus column 10 of row 0, just past the last face column, 9.
    if (window->attributes & ATTR_SHADOW) {
        SetCurrentColors(0, ParentBackground(window));
        for (int column = 1; column <= window->width; ++column) {
            PutCharInWindow(window, static_cast<unsigned char>(kUpperHalfBlock), column, 1);
        }
        PutCharInWindow(window, static_cast<unsigned char>(kLowerHalfBlock), window->width, 0);
    }
    if (control.templateText) {
        std::string text;
        const bool usable = control.liveState != 0;
        // The colour set here runs on to the end of the label. ApplyTildeRule therefore gets
        // highlight false for an unusable button, so no accent sequence with its own COLOR_RESTORE
        // lands inside this run.
        if (!usable) {
            text += COLOR_ESCAPE;
            text += EscapeByte(window->colors[HILITE_COLOR].foreground);
            text += EscapeByte(window->colors[STD_COLOR].background);
        }
        text += ApplyTildeRule(*control.templateText, usable,
                               window->colors[STD_COLOR].background);
        ReplaceText(window, text);
    }
    PaintTextLine(window, nullptr, 0, window == focusWindow);
}

// Draws the pressed look, waits, repaints the normal face and only then acts. An unusable button
// goes through the same steps but ends in a beep.
void PressButton(Window* window, bool byMouse) {
    // The button's own background serves as the foreground here, so the half blocks below form a
    // face half a row lower and one column further right; column 0 is blanked to match.
    SetCurrentColors(window->colors[STD_COLOR].background, ParentBackground(window));
    PutCharInWindow(window, ' ', 0, 0);
    for (int column = 1; column <= window->width; ++column) {
        PutCharInWindow(window, static_cast<unsigned char>(kLowerHalfBlock), column, 0);
        PutCharInWindow(window, static_cast<unsigned char>(kUpperHalfBlock), column, 1);
    }
    SendMessage(nullptr, byMouse ? WAITMOUSE : WAITKEYBOARD, 0, 0);
    SendMessage(window, PAINT, 0, 0);
    if (window->controlDef->liveState == 1) {
        // Posted rather than sent, so the command is handled from the queue and not from inside
        // this call, which still uses the window.
        PostMessage(window->parentWindow, COMMAND, window->controlDef->command, 0);
    } else {
        Beep();
    }
}

// The mark a radio button or check box shows between its brackets.
std::string MarkText(const Window* window, char open, char mark, char close) {
    // Gives exactly three characters, such as "[X]" or "[ ]", which keeps the mark in the column
    // where PlaceMarkCursor puts the cursor.
    std::string text;
    text += open;
    text += window->controlDef->liveState != 0 ? mark : ' ';
    text += close;
    return text;
}

// Shared behaviour of radio buttons and check boxes; windowClass picks the brackets, the way the
// state changes and the base class. The window must have a ControlDef, which both callers check
// first.
int MarkControlProc(int windowClass, Window* window, int message, MessageParam p1,
                    MessageParam p2) {
    switch (message) {
    case SETFOCUS:
    case MOVE: {
        // The base class goes first because the cursor depends on the focus and position that
        // result from this message.
        const int result = PassToBaseClass(windowClass, window, message, p1, p2);
        PlaceMarkCursor(window);
        return result;
    }
    case PAINT:
        // The text is made afresh from liveState, then the base class paints it. Code that changes
        // the state therefore only has to send PAINT.
        if (windowClass == RADIOBUTTON) {
            ReplaceText(window, MarkText(window, '(', kBullet, ')'));
        } else {
            ReplaceText(window, MarkText(window, '[', 'X', ']'));
        }
        break;
    case KEYBOARD:
        // Only the space bar acts like a click; other keys go straight to the base class.
        if (p1 != ' ') {
            break;
        }
        [[fallthrough]];
    case LEFT_BUTTON:
        // A radio button affects its whole group, so the change is left to SwitchRadioGroup. A
        // check box stands alone and flips its own state: 0 becomes 1, anything else becomes 0.
        if (windowClass == RADIOBUTTON) {
            SwitchRadioGroup(TemplateOf(window->parentWindow), window->controlDef);
        } else {
            window->controlDef->liveState = window->controlDef->liveState ? 0 : 1;
            SendMessage(window, PAINT, 0, 0);
        }
        break;
    default:
        break;
    }
    return PassToBaseClass(windowClass, window, message, p1, p2);
}

// Finds the combo box a drop-down list belongs to. The list's ControlDef is not part of the
// template, so the link is the command number that ComboBoxProc copied into it. Null when the list
// has no ControlDef or the template has no such combo box.
Window* ComboOfList(const Window* list) {
    if (list->controlDef == nullptr) {
        return nullptr;
    }
    ControlDef* combo =
        FindControlDef(TemplateOf(list->parentWindow), list->controlDef->command, COMBOBOX);
    return combo ? combo->window : nullptr;
}

}  // namespace

// With highlight, "~Save" becomes the escape, two colour bytes, "S", COLOR_RESTORE and "ave";
// without it, plain "Save". The character after a tilde is taken as it is, so "a~~b" keeps one
// tilde.
std::string ApplyTildeRule(std::string_view text, bool highlight, int background) {
    const int accent = CurrentColorTable().rows[POPDOWNMENU][HILITE_COLOR].background;
    std::string result;
    for (std::size_t i = 0; i < text.size() && text[i] != '\n'; ++i) {
        if (text[i] != '~') {
            result += text[i];
            continue;
        }
        // A tilde with no letter after it is dropped: "OK~" gives "OK".
        if (i + 1 >= text.size() || text[i + 1] == '\n') {
            break;
        }
        ++i;
        if (highlight) {
            result += COLOR_ESCAPE;
            result += EscapeByte(accent);
            result += EscapeByte(background);
            result += text[i];
            result += COLOR_RESTORE;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Frees the ControlDefs while list windows may still point to them, so no list may be used after
// this call.
void ResetDialogControlsState() { comboListDefs.clear(); }

int ButtonProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (!HasControl(window)) {
        return PassToBaseClass(BUTTON, window, message, p1, p2);
    }
    switch (message) {
    case SETFOCUS:
        // The base class handles the focus change first, since PaintButton compares the window
        // with focusWindow.
        PassToBaseClass(BUTTON, window, message, p1, p2);
        PaintButton(window);
        return 1;
    case PAINT:
        PaintButton(window);
        return 1;
    // Swallowed, so the label cannot be scrolled sideways.
    case HORIZSCROLL:
        return 1;
    case KEYBOARD:
        if (p1 == KEY_ENTER) {
            PressButton(window, false);
            return 1;
        }
        break;
    case LEFT_BUTTON:
        PressButton(window, true);
        return 1;
    default:
        break;
    }
    return PassToBaseClass(BUTTON, window, message, p1, p2);
}

int TextProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    // The base class runs first so that the window is set up before lines are added to it. Only
    // CREATE_WINDOW needs more work here.
    const int result = PassToBaseClass(TEXT, window, message, p1, p2);
    if (message != CREATE_WINDOW || !HasControl(window) || !window->controlDef->templateText) {
        return result;
    }
    const std::string& text = *window->controlDef->templateText;
    // Lines beyond the control's height are left out.
    const int lines = std::min<int>(window->controlDef->height, MessageLineCount(text.c_str()));
    std::size_t start = 0;
    // For "Name\nAge" the first pass takes 0 to 4 and sets start to 5; the second finds no
    // newline, ends at 8 and sets start to 9, past the end. Allowing start to equal the size lets
    // a trailing newline yield an empty last line.
    for (int line = 0; line < lines && start <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string shown =
            ApplyTildeRule(std::string_view(text).substr(start, end - start), true,
                           window->colors[STD_COLOR].background);
        SendMessage(window, ADDTEXT, PtrParam(shown.c_str()), 0);
        start = end + 1;
    }
    return result;
}

int RadioButtonProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    // MarkControlProc reads the ControlDef without checking it, so windows lacking one must turn
    // off here.
    if (!HasControl(window)) {
        return PassToBaseClass(RADIOBUTTON, window, message, p1, p2);
    }
    return MarkControlProc(RADIOBUTTON, window, message, p1, p2);
}

int CheckBoxProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (!HasControl(window)) {
        return PassToBaseClass(CHECKBOX, window, message, p1, p2);
    }
    return MarkControlProc(CHECKBOX, window, message, p1, p2);
}

int BoxProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (!HasControl(window)) {
        return PassToBaseClass(BOX, window, message, p1, p2);
    }
    switch (message) {
    case SETFOCUS:
    case PAINT:
        return 0;  // never focused; the inside shows the dialog
    case BORDER: {
        // The frame is drawn first, as it would otherwise paint over the title.
        const int result = PassToBaseClass(BOX, window, message, p1, p2);
        const ControlDef& control = *window->controlDef;
        if (control.templateText && IsShownOnScreen(window)) {
            const ColorPair frame = window->colors[FRAME_COLOR];
            SetCurrentColors(frame.foreground, frame.background);
            WriteClientRow(window, control.templateText->c_str(), 1, 0, false);
        }
        return result;
    }
    // A click inside the box belongs to the dialog behind it, so it is passed on with its
    // coordinates unchanged.
    case LEFT_BUTTON:
    case BUTTON_RELEASED:
        return SendMessage(window->parentWindow, message, p1, p2);
    default:
        break;
    }
    return PassToBaseClass(BOX, window, message, p1, p2);
}

int SpinButtonProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (!HasControl(window)) {
        return PassToBaseClass(SPINBUTTON, window, message, p1, p2);
    }
    switch (message) {
    // A template width of 10 leaves 8 columns for the value, and the arrows go in columns 8 and 9,
    // outside the window's own width. The base class then creates the window with the reduced
    // size.
    case CREATE_WINDOW:
        // The two columns right of the value hold the arrows.
        window->width = static_cast<std::int16_t>(window->width - 2);
        window->rect.right = static_cast<std::int16_t>(window->rect.right - 2);
        window->restoreRect = window->rect;
        break;
    case SETFOCUS: {
        const int result = PassToBaseClass(SPINBUTTON, window, message, p1, p2);
        PlaceMarkCursor(window);
        return result;
    }
    case PAINT:
        if (IsShownOnScreen(window)) {
            const ColorPair frame = window->colors[FRAME_COLOR];
            SetCurrentColors(frame.foreground, frame.background);
            PutCharInWindow(window, kUpTriangle, window->width, 0);
            PutCharInWindow(window, kDownTriangle, window->width + 1, 0);
        }
        break;
    case LEFT_BUTTON: {
        // The mouse position is a screen column. With the left edge at 20 and width 8, a click at
        // 28 is the up arrow and one at 29 the down arrow. Each is turned into the matching key,
        // so mouse and keyboard share one path.
        const int column = static_cast<int>(p1) - window->rect.left;
        if (column == window->width) {
            SendMessage(window, KEYBOARD, KEY_UP, 0);
        } else if (column == window->width + 1) {
            SendMessage(window, KEYBOARD, KEY_DN, 0);
        }
        if (focusWindow != window) {
            SendMessage(window, SETFOCUS, 1, 0);
        }
        return 1;
    }
    case LB_SETSELECTION: {
        const int result = PassToBaseClass(SPINBUTTON, window, message, p1, p2);
        // Scrolls the chosen row to the top so that it is the one shown. A row outside the list,
        // such as -1, leaves topLine alone.
        if (p1 >= 0 && p1 < window->lineCount) {
            window->topLine = static_cast<std::int16_t>(p1);
        }
        SendMessage(window, PAINT, 0, 0);
        return result;
    }
    default:
        break;
    }
    return PassToBaseClass(SPINBUTTON, window, message, p1, p2);
}

int ComboBoxProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (!HasControl(window)) {
        return PassToBaseClass(COMBOBOX, window, message, p1, p2);
    }
    // Still unset while CREATE_WINDOW is being handled; that case creates the list and stores it
    // here for later messages.
    Window* list = static_cast<Window*>(window->extensionData);
    switch (message) {
    case CREATE_WINDOW: {
        const ControlDef& control = *window->controlDef;
        // The template height covers the field and its list together. With height 6 the list
        // starts one row down and gets 5 rows, while the field shrinks to 1. The extra column of
        // width reaches under the arrow. The list must be created before the field is cut down.
        list = CreateWindow(LISTBOX, nullptr, window->rect.left, window->rect.top + 1,
                            control.height - 1, control.width + 1, nullptr,
                            window->parentWindow, ComboListProc,
                            ATTR_BORDER | ATTR_NOCLIP | ATTR_SAVESELF);
        // ComboListProc has attached this ControlDef during CreateWindow. Sharing the command is
        // what lets ComboOfList and ShowControlText get from the list to the field.
        if (list != nullptr && list->controlDef != nullptr) {
            list->controlDef->command = control.command;
        }
        window->extensionData = list;
        window->height = 1;
        window->rect.bottom = window->rect.top;
        window->restoreRect = window->rect;
        break;
    }
    case PAINT:
        if (IsShownOnScreen(window)) {
            const ColorPair frame = window->colors[FRAME_COLOR];
            SetCurrentColors(frame.foreground, frame.background);
            PutCharInWindow(window, kDownTriangle, window->width, 0);
        }
        break;
    case KEYBOARD:
        // Down moves the focus into the list instead of reaching the field.
        if (p1 == KEY_DN) {
            SendMessage(list, SETFOCUS, 1, 0);
            return 1;
        }
        break;
    case LEFT_BUTTON:
        // The arrow sits just past the field's last column. The click still goes on to the base
        // class afterwards.
        if (static_cast<int>(p1) - window->rect.left == window->width) {
            SendMessage(list, SETFOCUS, 1, 0);
        }
        break;
    default:
        break;
    }
    return PassToBaseClass(COMBOBOX, window, message, p1, p2);
}

int ComboListProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
    case CREATE_WINDOW: {
        // The map owns the ControlDef and the window only points to it. Moving the unique_ptr into
        // the map does not move the object, so the pointer stays valid.
        auto control = std::make_unique<ControlDef>();
        window->controlDef = control.get();
        comboListDefs[window] = std::move(control);
        break;
    }
    case CLOSE_WINDOW: {
        // Released after the close, which frees the window record.
        std::unique_ptr<ControlDef> control;
        // The entry leaves the map while the window address is still valid as a key; the local
        // pointer keeps the ControlDef alive until DefaultProc has returned.
        if (auto found = comboListDefs.find(window); found != comboListDefs.end()) {
            control = std::move(found->second);
            comboListDefs.erase(found);
        }
        return DefaultProc(window, message, p1, p2);
    }
    case SETFOCUS:
        // A zero p1 means the focus is leaving, which closes the drop-down.
        if (p1 == 0) {
            SendMessage(window, HIDE_WINDOW, 0, 0);
        }
        break;
    case BORDER: {
        // Drawn as a window without the focus.
        Window* focused = focusWindow;
        // Cleared only for this one call; it has to be put back before returning, or the real
        // focus would be lost.
        focusWindow = nullptr;
        const int result = DefaultProc(window, message, p1, p2);
        focusWindow = focused;
        return result;
    }
    case LB_SELECTION: {
        // The base class runs first so that the current selection asked for below is the new one.
        const int result = DefaultProc(window, message, p1, p2);
        Window* combo = ComboOfList(window);
        const int row = SendMessage(window, LB_CURRENTSELECTION, 0, 0);
        if (combo != nullptr && row >= 0 && row < window->lineCount) {
            // A row cannot be longer than the whole text buffer, so this size fits any row, with
            // one byte more for the terminator.
            std::vector<char> buffer(window->textBuffer.size() + 1, '\0');
            SendMessage(window, LB_GETTEXT, PtrParam(buffer.data()), row);
            buffer.back() = '\0';
            ShowControlText(window->parentWindow, window->controlDef->command, buffer.data());
            SendMessage(combo, PAINT, 0, 0);
            // Marks the field as edited, since the dialog commits edited texts to the template.
            combo->textModified = 1;
        }
        return result;
    }
    case LB_CHOOSE:
        // Choosing a row hands the focus back to the field; the list hides when it is told that it
        // has lost the focus.
        SendMessage(ComboOfList(window), SETFOCUS, 1, 0);
        return 1;
    default:
        break;
    }
    return DefaultProc(window, message, p1, p2);
}
