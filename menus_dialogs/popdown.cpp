// POPDOWNMENU: an open pulldown as a framed list whose rows carry key labels, check marks
// and cascade marks. It holds the keyboard and mouse captures while it exists.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/keyboard.h"
#include "core/normal.h"
#include "core/screen.h"
#include "menus_dialogs/menus.h"

namespace {

constexpr char CHECK_MARK_25 = static_cast<char>(0xFB);  // square root sign
constexpr char CHECK_MARK_TALL = 0x04;                   // diamond, on 43 and 50 rows
constexpr char CASCADE_MARK = 0x10;
// These replace the side frame characters beside a separator row, so that its line joins the
// frame.
constexpr int FRAME_TEE_LEFT = 0xC3;
constexpr int FRAME_TEE_RIGHT = 0xB4;

// Taken away at creation whatever the caller asked for.
constexpr std::uint16_t kNoPopdownAttributes =
    ATTR_MOVABLE | ATTR_SIZABLE | ATTR_VSCROLL | ATTR_HSCROLL | ATTR_TITLEBAR;

// False for a popdown opened from another kind of window, such as a cascaded one, which then has
// no neighbouring titles to move to.
bool ParentIsMenuBar(const Window* w) {
    return w->parentWindow != nullptr && w->parentWindow->windowClass == MENUBAR;
}

// Zero before BUILD_SELECTIONS has supplied a pulldown, so loops over the rows do nothing and Row
// never reaches through the null pointer.
int RowCount(const Window* w) {
    return w->sourcePulldown != nullptr ? PulldownRowCount(*w->sourcePulldown) : 0;
}

// Callers pass indexes worked out from mouse positions, which can lie outside the list; those give
// null.
MenuSelection* Row(const Window* w, MessageParam index) {
    if (index < 0 || index >= RowCount(w)) return nullptr;
    return &w->sourcePulldown->rows[index];
}

std::string ComposeRow(const Window* w, const MenuSelection& row, int labelWidth) {
    const int inside = w->width - 2;
    if (IsSeparator(row)) return std::string(static_cast<std::size_t>(std::max(inside, 0)),
                                             MENU_SEPARATOR_CHAR);
    const bool inactive = (row.flags & SEL_INACTIVE) != 0;
    std::string line;
    if (inactive) {
        line += COLOR_ESCAPE;
        line += static_cast<char>(w->colors[HILITE_COLOR].foreground | 0x80);
        line += static_cast<char>(w->colors[STD_COLOR].background | 0x80);
    }
    if ((row.flags & SEL_CHECKED) != 0)
        line += ScreenHeight() > 25 ? CHECK_MARK_TALL : CHECK_MARK_25;
    else
        line += ' ';
    AppendMenuLabel(line, row.label, !inactive,
                    CurrentColorTable().rows[POPDOWNMENU][HILITE_COLOR].background,
                    w->colors[STD_COLOR].background);
    if (const std::string keys = RowKeyText(row); !keys.empty()) {
        const int pad = labelWidth + 2 - static_cast<int>(std::strlen(row.label));
        if (pad > 0) line.append(static_cast<std::size_t>(pad), ' ');
        line += '[';
        line += keys;
        line += ']';
    }
    if ((row.flags & SEL_CASCADED) != 0) {
        // The mark stands in the last column of the inside width.
        const int shown = DisplayLength(line.c_str());
        if (shown < inside - 1) line.append(static_cast<std::size_t>(inside - 1 - shown), ' ');
        line += CASCADE_MARK;
    } else {
        line += ' ';
    }
    line += COLOR_RESTORE;
    return line;
}

// The rows are rebuilt from the pulldown at every paint, so flag changes always show.
void BuildRows(Window* w) {
    // Without the clearing, each paint would add the rows once more.
    SendMessage(w, CLEARTEXT, 0, 0);
    const Pulldown& pulldown = *w->sourcePulldown;
    // The pulldown, not the window, remembers the selected row, so the bar survives the rebuild
    // and is there again when the menu is next opened.
    w->currentItem = pulldown.lastRow;
    const int labelWidth = PopdownLabelWidth(pulldown);
    const int rows = PulldownRowCount(pulldown);
    for (int i = 0; i < rows; ++i) {
        const std::string line = ComposeRow(w, pulldown.rows[i], labelWidth);
        // The pointer is good only until the end of this pass of the loop, so the text has to be
        // sent, not posted.
        SendMessage(w, ADDTEXT, PtrParam(line.c_str()), 0);
    }
}

int Border(Window* w, MessageParam p1, MessageParam p2) {
    // A menu's frame is always single-lined.
    Window* focused = focusWindow;
    // With no window in focus the base class draws the unfocused, single-lined frame. The focus
    // must be put back right after the call, before other code looks at it.
    focusWindow = nullptr;
    const int result = PassToBaseClass(POPDOWNMENU, w, BORDER, p1, p2);
    focusWindow = focused;
    // The base class may have left other colours current, and the tees must match the frame.
    SetCurrentColors(w->colors[FRAME_COLOR].foreground, w->colors[FRAME_COLOR].background);
    const int rows = RowCount(w);
    for (int i = 0; i < rows; ++i) {
        if (!IsSeparator(w->sourcePulldown->rows[i])) continue;
        PutCharInWindow(w, FRAME_TEE_LEFT, 0, i + 1);
        PutCharInWindow(w, FRAME_TEE_RIGHT, w->width - 1, i + 1);
    }
    return result;
}

// Only the ASCII letters A to Z change; other values pass through cut to one byte.
char LowerKey(int key) {
    return static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
}

// The row whose "~" letter or accelerator matches the key, -1 when none. Inactive rows
// match too: choosing one only beeps.
int MatchRow(const Window* w, int key) {
    const bool extended = (key & 0x1000) != 0;
    const int typed = extended ? key : static_cast<unsigned char>(LowerKey(key));
    const char alt = AltKeyChar(static_cast<KeyCode>(key));
    const int rows = RowCount(w);
    for (int i = 0; i < rows; ++i) {
        const MenuSelection& row = w->sourcePulldown->rows[i];
        if (const char* tilde = std::strchr(row.label, '~'); tilde != nullptr && tilde[1] != '\0') {
            const int letter = static_cast<unsigned char>(LowerKey(static_cast<unsigned char>(tilde[1])));
            if (letter == typed || (alt != 0 && letter == static_cast<unsigned char>(alt)))
                return i;
        }
        if (IsRowKey(row, key)) return i;
    }
    return -1;
}

int Keyboard(Window* w, MessageParam p1, MessageParam p2) {
    const int key = static_cast<int>(p1);
    if (w->sourcePulldown != nullptr) {
        // Matching comes before the switch, so a row's own accelerator beats the key's usual
        // meaning: a row with F1 as its hot key is chosen and no help opens.
        const int row = MatchRow(w, key);
        if (row >= 0) {
            // The bar moves to the row first and the choice follows; both are posted, so they are
            // handled in this order after the key is done.
            PostMessage(w, LB_SELECTION, row, 0);
            PostMessage(w, LB_CHOOSE, row, 1);
            return 1;
        }
    }
    const int rows = RowCount(w);
    switch (key) {
        case KEY_ESC:
            // The 1 travels through CLOSE_WINDOW to the parent as the first parameter of
            // CLOSE_POPDOWN.
            SendMessage(w, CLOSE_WINDOW, 1, 0);
            return 1;
        case KEY_F1:
            if (w->sourcePulldown != nullptr) {
                if (const MenuSelection* row = Row(w, w->currentItem); row && row->helpTopic)
                    ShowHelpTopic(row->helpTopic);
            } else {
                SendMessage(w->parentWindow, KEYBOARD, p1, p2);
            }
            return 1;
        case KEY_LEFT:
        case KEY_RIGHT:
            // Right on a row that cascades opens its pulldown, as Enter does.
            if (key == KEY_RIGHT && w->sourcePulldown != nullptr) {
                const MenuSelection* row = Row(w, w->currentItem);
                // An inactive cascading row does not open; Right then moves on along the menu bar
                // like on a plain row.
                if (row != nullptr && (row->flags & SEL_CASCADED) != 0 && (row->flags & SEL_INACTIVE) == 0) {
                    PostMessage(w, LB_CHOOSE, w->currentItem, 1);
                    return 1;
                }
            }
            // Under a menu bar the key goes on to the bar. Any other popdown swallows it.
            if (ParentIsMenuBar(w)) PostMessage(w->parentWindow, KEYBOARD, p1, p2);
            return 1;
        case KEY_UP:
            // Up on the first row wraps to the last, and Down below wraps the other way; the base
            // class handles the moves in between.
            if (rows > 0 && w->currentItem == 0) {
                PostMessage(w, LB_SELECTION, rows - 1, 0);
                return 1;
            }
            return PassToBaseClass(POPDOWNMENU, w, KEYBOARD, p1, p2);
        case KEY_DN:
            if (rows > 0 && w->currentItem == rows - 1) {
                PostMessage(w, LB_SELECTION, 0, 0);
                return 1;
            }
            return PassToBaseClass(POPDOWNMENU, w, KEYBOARD, p1, p2);
        case KEY_ENTER:
        case KEY_HOME:
        case KEY_END:
            return PassToBaseClass(POPDOWNMENU, w, KEYBOARD, p1, p2);
        default:
            return 1;  // no first-letter search as in a plain list
    }
}

bool InClient(const Window* w, MessageParam column, MessageParam row) {
    const Rect c = ClientAreaRect(w);
    return column >= c.left && column <= c.right && row >= c.top && row <= c.bottom;
}

// Handles the press and the drag with the button held. lastMouseRow keeps a selection from being
// sent again while the mouse stays on one row.
int LeftButton(Window* w, MessageParam p1, MessageParam p2) {
    if (InClient(w, p1, p2)) {
        const int r = static_cast<int>(p2 - w->rect.top);
        if (r != menuState.lastMouseRow) {
            // r is 1 on the first client row because of the frame: with the window at row 1 and
            // nothing scrolled, a press on screen row 3 gives r = 2 and selects index 1.
            SendMessage(w, LB_SELECTION, w->topLine + r - 1, 1);
            menuState.lastMouseRow = static_cast<std::int16_t>(r);
        }
    } else if (ParentIsMenuBar(w) && p2 == w->parentWindow->rect.top) {
        // Dragging onto another title opens that pulldown.
        PostMessage(w->parentWindow, LEFT_BUTTON, p1, p2);
    }
    return 0;
}

int ButtonReleased(Window* w, MessageParam p1, MessageParam p2) {
    // Forgotten at each release, so that the next press on the same row selects it again.
    menuState.lastMouseRow = -1;
    if (InClient(w, p1, p2)) {
        const MenuSelection* under = Row(w, w->topLine + (p2 - w->rect.top) - 1);
        // A release on a separator chooses nothing and leaves the menu open.
        if (under == nullptr || !IsSeparator(*under))
            SendMessage(w, LB_CHOOSE, w->currentItem, 0);
        return PassToBaseClass(POPDOWNMENU, w, BUTTON_RELEASED, p1, p2);
    }
    const Window* parent = w->parentWindow;
    const bool onBar = ParentIsMenuBar(w) && p2 == parent->rect.top;
    const bool onControlBox = parent != nullptr && p1 == parent->rect.left + 2;
    // The click that opened the menu is released on the bar or at the control box; closing then
    // would make the menu vanish at once. A release elsewhere outside the list closes it.
    if (onBar || onControlBox) return PassToBaseClass(POPDOWNMENU, w, BUTTON_RELEASED, p1, p2);
    SendMessage(w, CLOSE_WINDOW, 1, 0);
    return 1;
}

void Choose(Window* w, MessageParam index) {
    if (w->sourcePulldown == nullptr) return;
    MenuSelection* row = Row(w, index);
    if (row == nullptr) return;
    w->sourcePulldown->lastRow = static_cast<std::int16_t>(index);
    if (IsSeparator(*row)) return;  // a separator carries no command
    if ((row->flags & SEL_INACTIVE) != 0) {
        Beep();
        return;
    }
    // Flipped before the command is posted, so its handler already sees the new state. The flag
    // lives in the pulldown and outlasts this window.
    if ((row->flags & SEL_TOGGLE) != 0) row->flags ^= SEL_CHECKED;
    // Posted rather than sent: the parent acts on the command only after the popdown has finished
    // with the key or mouse message that led here.
    PostMessage(w->parentWindow, COMMAND, row->command, index);
}

}  // namespace

int PopdownMenuProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case CREATE_WINDOW: {
            // Cleared before the base class sees the message, so the window is created without
            // them.
            w->attributes &= static_cast<std::uint16_t>(~kNoPopdownAttributes);
            const int result = PassToBaseClass(POPDOWNMENU, w, message, p1, p2);
            SendMessage(w, CAPTURE_MOUSE, 0, 0);
            SendMessage(w, CAPTURE_KEYBOARD, 0, 0);
            SendMessage(nullptr, SAVE_CURSOR, 0, 0);
            SendMessage(nullptr, HIDE_CURSOR, 0, 0);
            return result;
        }
        case BUILD_SELECTIONS:
            // Only the pointer is kept, and rows and lastRow are written through it, so the
            // pulldown must outlive the window. Until this message arrives, PAINT and BORDER draw
            // nothing.
            w->sourcePulldown = ParamPtr<Pulldown>(p1);
            if (w->sourcePulldown != nullptr) w->currentItem = w->sourcePulldown->lastRow;
            return PassToBaseClass(POPDOWNMENU, w, message, p1, p2);
        case PAINT:
            if (w->sourcePulldown == nullptr) return 1;
            BuildRows(w);
            return PassToBaseClass(POPDOWNMENU, w, message, p1, p2);
        case BORDER:
            if (w->sourcePulldown == nullptr) return 1;
            return Border(w, p1, p2);
        case KEYBOARD:
            return Keyboard(w, p1, p2);
        case LEFT_BUTTON:
            return LeftButton(w, p1, p2);
        case BUTTON_RELEASED:
            return ButtonReleased(w, p1, p2);
        // Swallowed, because releasing the button already chooses the row.
        case DOUBLE_CLICK:
            return 1;
        case LB_SELECTION:
            if (w->sourcePulldown != nullptr) {
                const MenuSelection* row = Row(w, p1);
                if (row == nullptr || IsSeparator(*row)) return 1;
                // BuildRows takes the current item from lastRow, so without this the next paint
                // would put the bar back on the old row.
                w->sourcePulldown->lastRow = static_cast<std::int16_t>(p1);
            }
            return PassToBaseClass(POPDOWNMENU, w, message, p1, p2);
        case LB_CHOOSE:
            Choose(w, p1);
            return 1;
        case CLOSE_WINDOW: {
            // Undoes what CREATE_WINDOW took: the captures are let go and the cursor restored
            // while the window still exists.
            SendMessage(w, RELEASE_MOUSE, 0, 0);
            SendMessage(w, RELEASE_KEYBOARD, 0, 0);
            SendMessage(nullptr, RESTORE_CURSOR, 0, 0);
            // Read before the base class closes the window, since w must not be used afterwards.
            // The parent is told last, when the popdown is already closed.
            Window* parent = w->parentWindow;
            const int result = PassToBaseClass(POPDOWNMENU, w, message, p1, p2);
            SendMessage(parent, CLOSE_POPDOWN, p1, 0);
            return result;
        }
        default:
            return PassToBaseClass(POPDOWNMENU, w, message, p1, p2);
    }
}
