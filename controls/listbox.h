// LISTBOX: a vertical list of items (one line of the text each) with a current item, keyboard,
// letter and mouse selection, optional multiple marking, and notifications to the parent:
// LB_SELECTION when the current item changes, LB_CHOOSE on Enter or a double click.
#pragma once

#include <cstdint>

#include "core/window.h"

int ListBoxProc(Window* window, int message, MessageParam p1, MessageParam p2);

// The first character of an item of a multiple-selection list.
constexpr char kListMarkChar = 0x04;
constexpr char kListUnmarkedChar = ' ';
// Items of a pop-down-sized list that start with this are skipped by the arrow keys.
constexpr char kListSeparatorChar = static_cast<char>(0xC4);

bool ListItemMarked(const Window* window, int item);

struct ListBoxState {
    // The client row of the last press a list acted on, so that a held button moved along
    // the list selects each row once.
    std::int16_t lastClickRow = -1;
};
extern ListBoxState listBoxState;
