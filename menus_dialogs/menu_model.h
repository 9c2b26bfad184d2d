// The menu records (a bar of pulldowns, a pulldown of selections) and the lookups that find
// a selection by its command id and read or change its state.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/key_codes.h"

struct Window;

// Bits of MenuSelection::flags.
enum SelectionFlag : std::uint16_t {
    SEL_INACTIVE = 0x0001,  // choosing it only beeps; drawn in the inactive colour
    SEL_CHECKED = 0x0002,   // a check mark in the row's first column
    SEL_TOGGLE = 0x0004,    // SEL_CHECKED flips each time the row is chosen
    SEL_CASCADED = 0x0008,  // opens the pulldown whose parentCommand is the row's command
};

// A label whose first byte is this is a separator row.
constexpr char MENU_SEPARATOR_CHAR = static_cast<char>(0xC4);
inline constexpr const char* kMenuSeparator = "\xC4";

struct MenuSelection {
    const char* label = nullptr;  // "~" before the accelerator letter; nullptr ends the rows
    std::int16_t command = 0;
    KeyCode hotKey = 0;  // 0 when none
    std::uint16_t flags = 0;
    const char* helpTopic = nullptr;
    // A second key for the row, the one users bring from other editors (Ctrl+S for Save);
    // shown after the first.
    KeyCode otherKey = 0;
};

// Whether the key is one of the row's keys.
inline bool IsRowKey(const MenuSelection& row, int key) {
    return key != 0 && (row.hotKey == key || row.otherKey == key);
}
// "Alt+V, Ctrl+S": the row's keys as shown at its right; empty for none.
std::string RowKeyText(const MenuSelection& row);

struct Pulldown;
// Called before the pulldown opens and whenever the bar scans it for accelerators, with
// the window the menu gives the focus back to.
using PulldownHook = void (*)(Window* returnWindow, Pulldown* pulldown);

constexpr int PULLDOWN_ROWS = 16;  // at most 15 used: the rows end at the first null label

struct Pulldown {
    const char* title = nullptr;  // nullptr for a cascaded pulldown
    PulldownHook beforeOpen = nullptr;
    const char* statusHint = nullptr;
    std::int16_t parentCommand = -1;  // cascaded: the command of the row that opens it
    std::int16_t lastRow = 0;         // the row last highlighted or chosen
    MenuSelection rows[PULLDOWN_ROWS] = {};
};

// The pulldowns shown on the bar come first, then the cascaded ones (title nullptr); the
// span's end is the end of the table.
struct MenuBarTable {
    std::int16_t openIndex = -1;  // the highlighted or open title; -1 when none
    std::span<Pulldown> pulldowns;
};

bool IsSeparator(const MenuSelection& row);
// Number of rows before the first null label.
int PulldownRowCount(const Pulldown& pulldown);
// Number of leading pulldowns that carry a title (the ones that belong on the bar).
int BarPulldownCount(const MenuBarTable& table);

// Lookups by command id: all pulldowns in order, cascaded ones included, and within each
// its rows in order; the first row whose command matches is the one found.
MenuSelection* MenuFindCommand(MenuBarTable* table, int command);
const char* MenuCommandLabel(MenuBarTable* table, int command);
int MenuCommandCascades(MenuBarTable* table, int command);
MenuSelection* MenuEnableCommand(MenuBarTable* table, int command);
MenuSelection* MenuDisableCommand(MenuBarTable* table, int command);
int MenuCommandEnabled(MenuBarTable* table, int command);
int MenuCommandChecked(MenuBarTable* table, int command);
MenuSelection* MenuCheckCommand(MenuBarTable* table, int command);
MenuSelection* MenuUncheckCommand(MenuBarTable* table, int command);
MenuSelection* MenuFlipCommandCheck(MenuBarTable* table, int command);

// The width of the pop-down window that shows the pulldown, frame included: the longest
// label without its "~", the widest "[key]" column (at least 2 when a row cascades), and 5.
int PopdownWidth(const Pulldown& pulldown);
// Widest label without its "~" (M of the width rule); 0 for a pulldown without rows.
int PopdownLabelWidth(const Pulldown& pulldown);
