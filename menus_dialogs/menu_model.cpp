/*
 * Counts, finds and changes menu rows, and measures the pop-down window that shows them.
 * PulldownRowCount sets the extent of a pulldown for the search and both width functions, so rows
 * past the first null label don't exist for them. Lookups by command go through MenuFindCommand,
 * and flag changes then go through ChangeFlags, which writes straight into the caller's table.
 * Nothing here repaints.
 */
#include "menus_dialogs/menu_model.h"

#include <algorithm>
#include <cstring>

#include "core/keyboard.h"

bool IsSeparator(const MenuSelection& row) {
    return row.label != nullptr && row.label[0] == MENU_SEPARATOR_CHAR;
}

int PulldownRowCount(const Pulldown& pulldown) {
    // The bound is tested before the label is read, so a pulldown with no null label stops at
    // PULLDOWN_ROWS.
    int n = 0;
    while (n < PULLDOWN_ROWS && pulldown.rows[n].label != nullptr) ++n;
    return n;
}

int BarPulldownCount(const MenuBarTable& table) {
    int n = 0;
    while (n < static_cast<int>(table.pulldowns.size()) && table.pulldowns[n].title != nullptr)
        ++n;
    return n;
}

// The result points into the table's own rows. When two rows share a command, the later one can't
// be reached from here. Separators are searched too, and they match 0 if their command was left at
// its default.
MenuSelection* MenuFindCommand(MenuBarTable* table, int command) {
    if (table == nullptr) return nullptr;
    for (Pulldown& pulldown : table->pulldowns) {
        const int rows = PulldownRowCount(pulldown);
        for (int i = 0; i < rows; ++i)
            if (pulldown.rows[i].command == command) return &pulldown.rows[i];
    }
    return nullptr;
}

const char* MenuCommandLabel(MenuBarTable* table, int command) {
    const MenuSelection* row = MenuFindCommand(table, command);
    return row != nullptr ? row->label : nullptr;
}

int MenuCommandCascades(MenuBarTable* table, int command) {
    const MenuSelection* row = MenuFindCommand(table, command);
    return row != nullptr && (row->flags & SEL_CASCADED) != 0 ? 1 : 0;
}

namespace {

MenuSelection* ChangeFlags(MenuBarTable* table, int command, std::uint16_t set,
                           std::uint16_t clear, std::uint16_t flip) {
    MenuSelection* row = MenuFindCommand(table, command);
    if (row != nullptr)
        row->flags = static_cast<std::uint16_t>(((row->flags | set) & ~clear) ^ flip);
    return row;
}

}  // namespace

MenuSelection* MenuEnableCommand(MenuBarTable* table, int command) {
    return ChangeFlags(table, command, 0, SEL_INACTIVE, 0);
}

MenuSelection* MenuDisableCommand(MenuBarTable* table, int command) {
    return ChangeFlags(table, command, SEL_INACTIVE, 0, 0);
}

// An unknown command gives 0, just as a disabled one does.
int MenuCommandEnabled(MenuBarTable* table, int command) {
    const MenuSelection* row = MenuFindCommand(table, command);
    return row != nullptr && (row->flags & SEL_INACTIVE) == 0 ? 1 : 0;
}

int MenuCommandChecked(MenuBarTable* table, int command) {
    const MenuSelection* row = MenuFindCommand(table, command);
    return row != nullptr && (row->flags & SEL_CHECKED) != 0 ? 1 : 0;
}

MenuSelection* MenuCheckCommand(MenuBarTable* table, int command) {
    return ChangeFlags(table, command, SEL_CHECKED, 0, 0);
}

MenuSelection* MenuUncheckCommand(MenuBarTable* table, int command) {
    return ChangeFlags(table, command, 0, SEL_CHECKED, 0);
}

MenuSelection* MenuFlipCommandCheck(MenuBarTable* table, int command) {
    return ChangeFlags(table, command, 0, 0, SEL_CHECKED);
}

int PopdownLabelWidth(const Pulldown& pulldown) {
    int widest = 0;
    const int rows = PulldownRowCount(pulldown);
    for (int i = 0; i < rows; ++i)
        widest = std::max(widest, static_cast<int>(std::strlen(pulldown.rows[i].label)) - 1);
    return widest;
}

int PopdownWidth(const Pulldown& pulldown) {
    int keyColumn = 0;
    const int rows = PulldownRowCount(pulldown);
    for (int i = 0; i < rows; ++i) {
        const MenuSelection& row = pulldown.rows[i];
        // The 2 extra cells are the brackets. "~Save" with "Alt+V, Ctrl+S" gives 4 + 15 + 5 = 24.
        if (const std::string keys = RowKeyText(row); !keys.empty())
            keyColumn = std::max(keyColumn, static_cast<int>(keys.size()) + 2);
        if ((row.flags & SEL_CASCADED) != 0) keyColumn = std::max(keyColumn, 2);
    }
    return PopdownLabelWidth(pulldown) + keyColumn + 5;
}

std::string RowKeyText(const MenuSelection& row) {
    std::string text;
    for (KeyCode key : {row.hotKey, row.otherKey}) {
        std::string label;
        // Codes 1 to 31 are handled before KeyLabelFor is asked: 0x13 gives '@' + 0x13, so
        // "Ctrl+S".
        if (key > 0 && key < 0x20) {
            label = std::string("Ctrl+") + static_cast<char>('@' + key);  // a control character
        } else if (const char* known = key != 0 ? KeyLabelFor(key) : nullptr) {
            label = known;
        }
        // A key that is 0 or has no known label adds no text and no comma.
        if (label.empty()) continue;
        if (!text.empty()) text += ", ";
        text += label;
    }
    return text;
}
