// The MENUBAR and POPDOWNMENU window classes and the state of the one active menu bar.
//
// How an application uses them: it creates one MENUBAR child (one row high) and sends it
// BUILDMENU with its MenuBarTable; every key that nobody else takes is posted to the bar as
// KEYBOARD (Alt letters open titles, F10 focuses the bar, accelerators fire from anywhere);
// chosen rows arrive at the application as a posted COMMAND (p1 the command, p2 the row's
// index in its pulldown, 0 for an accelerator); the bar sends ADDSTATUS with the highlighted
// title's hint (0 to clear) to its parent.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/window.h"
#include "menus_dialogs/menu_model.h"

constexpr int MAX_BAR_TITLES = 10;
constexpr int MAX_CASCADE_DEPTH = 3;

// Where a placed title stands in barText: [textStart, textEnd) in bytes, escape included.
struct TitleSlot {
    std::int16_t textStart = 0;
    std::int16_t textEnd = 0;
    char hotLetter = 0;  // lower case; 0 when none
};

// One active menu bar at a time, so its state is program-wide. Tests reset it with
// ResetMenuState().
struct MenuState {
    // The table BUILDMENU installed; the system menu replaces it while it is open.
    MenuBarTable* currentMenuBar = nullptr;
    // The bar's own table and its pulldowns (unchanged while a system menu is open).
    MenuBarTable* barTable = nullptr;
    std::span<Pulldown> barPulldowns;
    std::int16_t titleCount = 0;
    TitleSlot titleSlots[MAX_BAR_TITLES] = {};
    Window* openPopdown = nullptr;
    Window* cascadeStack[MAX_CASCADE_DEPTH] = {};
    std::int16_t cascadeDepth = 0;
    std::int16_t openingPulldown = 0;  // suppresses the hint and the return of the focus
    // A pulldown without rows is "open" as its highlighted title on the focused bar, with no
    // window: nothing unseen may hold the keyboard. Left and Right then open the neighbours.
    bool emptyPulldownOpen = false;
    // POPDOWNMENU: the window row under the mouse at the last LEFT_BUTTON, -1 when none.
    std::int16_t lastMouseRow = -1;
};
extern MenuState menuState;
inline MenuBarTable*& currentMenuBar = menuState.currentMenuBar;

void ResetMenuState();

// Installs the MENUBAR and POPDOWNMENU procedures into the class table.
void RegisterMenuClasses();

int MenuBarProc(Window* window, int message, MessageParam p1, MessageParam p2);
int PopdownMenuProc(Window* window, int message, MessageParam p1, MessageParam p2);

// The window that gets the focus back when a menu closes: the topmost window that is not
// part of the frame (application, menu bar, pop-down, status bar); else the bar's parent.
Window* MenuReturnWindow(Window* bar);

// Appends a label with the tilde rule: the "~" is dropped and, when highlightLetter is set,
// the letter after it is wrapped in a colour escape (foreground, background) and a restore.
// Copying stops at the end of the label or at a newline.
void AppendMenuLabel(std::string& out, const char* label, bool highlightLetter, int foreground,
                     int background);
