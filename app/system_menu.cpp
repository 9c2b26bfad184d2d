// The system menu: the pop-down list of window commands under a window's control box.
#include <algorithm>

#include "app/menu_tables.h"
#include "app/system_menu.h"
#include "core/command_ids.h"
#include "core/screen.h"
#include "menus_dialogs/menus.h"
#include "platform/key_codes.h"

namespace {

// There is one table for all windows, so what one opening changes in it is still there at the
// next.
Pulldown& SystemPulldown() { return SystemMenu.pulldowns[0]; }

// Sets the row either way, because the shared table may still carry the state of the window it was
// last opened for.
void SetRowActive(int command, bool active) {
    if (active)
        MenuEnableCommand(&SystemMenu, command);
    else
        MenuDisableCommand(&SystemMenu, command);
}

// Matches a single cell: for a window at left 10, top 5 that is column 12, row 5.
bool OnControlBox(const Window* parent, MessageParam column, MessageParam row) {
    return parent != nullptr && (parent->attributes & ATTR_CONTROLBOX) != 0 &&
           column == parent->rect.left + 2 && row == parent->rect.top;
}

}  // namespace

// Adapts the shared table to the window, places the list within the screen and shows it. The Close
// key is set before the width is measured, since its name is part of the row.
void OpenSystemMenu(Window* window) {
    if (window == nullptr) return;
    Pulldown& pulldown = SystemPulldown();
    // The Close row names the key that closes this kind of window; the width follows it.
    if (MenuSelection* close = MenuFindCommand(&SystemMenu, ID_SYSCLOSE))
        close->hotKey = window->windowClass == APPLICATION ? KEY_ALT_F4 : KEY_CTRL_F4;
    const int height = PulldownRowCount(pulldown) + 2;
    const int width = PopdownWidth(pulldown);

    int left = window->rect.left + 1;
    int top = window->rect.top + 1;
    const int lastColumn = ScreenWidth() - 1;
    const int lastRow = ScreenHeight() - 1;
    // Keeps the last column free: on 80 columns a list 20 wide starts at 59 at most and ends at
    // 78. Two rows stay free at the bottom.
    if (left + width - 1 > lastColumn - 1) left = lastColumn - 1 - width + 1;
    if (top + height - 1 > lastRow - 2) top = lastRow - 2 - height + 1;
    // A list larger than the screen would get a negative position here, so it starts at 0 instead.
    left = std::max(left, 0);
    top = std::max(top, 0);

    Window* popdown = CreateWindow(POPDOWNMENU, nullptr, left, top, height, width, nullptr,
                                   window, SystemMenuHandler, 0);
    if (popdown == nullptr) return;

    const int state = window->sizeState;  // 0 normal, 1 minimised, 2 maximised
    const std::uint16_t attributes = window->attributes;
    // A maximised window with the matching attributes can be restored or minimised, but not moved
    // or sized. A minimised one must be restored before it can be maximised.
    SetRowActive(ID_SYSRESTORE, state == 1 || state == 2);
    SetRowActive(ID_SYSMOVE, (attributes & ATTR_MOVABLE) != 0 && state != 2);
    SetRowActive(ID_SYSSIZE, state == 0 && (attributes & ATTR_SIZABLE) != 0);
    SetRowActive(ID_SYSMINIMIZE, state != 1 && (attributes & ATTR_MINMAXBOX) != 0);
    SetRowActive(ID_SYSMAXIMIZE, state == 0 && (attributes & ATTR_MINMAXBOX) != 0);

    // The rows are handed over after their states are set and before the list is shown.
    SendMessage(popdown, BUILD_SELECTIONS, PtrParam(&pulldown), 0);
    SendMessage(popdown, SHOW_WINDOW, 0, 0);
}

int SystemMenuHandler(Window* w, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case CREATE_WINDOW:
            // While it is open the system menu is the table for every menu lookup.
            w->savedMenuBar = currentMenuBar;
            // The previous table is saved first, so that CLOSE_WINDOW can put it back.
            currentMenuBar = &SystemMenu;
            SystemPulldown().lastRow = 0;
            break;
        case CLOSE_WINDOW:
            currentMenuBar = w->savedMenuBar;
            break;
        case LEFT_BUTTON:
            // A click on the parent's control box is swallowed here, so it does not reach
            // DefaultProc.
            if (OnControlBox(w->parentWindow, p1, p2)) return 1;
            break;
        case DOUBLE_CLICK:
            // A double click on the parent's top row is queued for the parent and the menu closes
            // at once, so the parent handles it without the menu. Other double clicks are dropped.
            if (w->parentWindow != nullptr && p2 == w->parentWindow->rect.top) {
                PostMessage(w->parentWindow, DOUBLE_CLICK, p1, p2);
                SendMessage(w, CLOSE_WINDOW, 1, 0);
            }
            return 1;
        case SHIFT_CHANGED:
            return 1;
        case LB_CHOOSE: {
            // An inactive row only beeps and the menu stays open, as in every menu.
            const MenuSelection* row = nullptr;
            // An index outside the pulldown leaves row null, and then nothing is closed.
            if (w->sourcePulldown != nullptr && p1 >= 0 &&
                p1 < PulldownRowCount(*w->sourcePulldown))
                row = &w->sourcePulldown->rows[p1];
            // The close is posted, not sent, so DefaultProc below still handles the choice while
            // the menu exists.
            if (row != nullptr && (row->flags & SEL_INACTIVE) == 0 && !IsSeparator(*row))
                PostMessage(w, CLOSE_WINDOW, 1, 0);
            break;
        }
        default:
            break;
    }
    return DefaultProc(w, message, p1, p2);
}
