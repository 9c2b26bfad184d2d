// The application's menus: the menu bar MainMenu, the window menu SystemMenu, and the
// hooks that set the File, Edit and Search rows before they are shown.
#pragma once

#include "core/window.h"
#include "menus_dialogs/menu_model.h"

// Changed in place at run time (check marks, inactive rows, the Window pulldown's rows).
extern MenuBarTable MainMenu;
extern MenuBarTable SystemMenu;

// The pulldowns of MainMenu in table order: six on the bar, then the four cascades.
enum MainMenuIndex : int {
    MENU_FILE = 0,
    MENU_EDIT,
    MENU_SEARCH,
    MENU_OPTIONS,
    MENU_WINDOW,
    MENU_HELP,
    MENU_TABS,
    MENU_PROGRAMS,
    MENU_AUTOEXEC,
    MENU_CONFIG,
    MAIN_MENU_PULLDOWNS
};
Pulldown& MainMenuPulldown(MainMenuIndex which);

// The `beforeOpen` hooks of File, Edit and Search. The Window pulldown's hook belongs to
// the application frame, which installs it with
//     MainMenuPulldown(MENU_WINDOW).beforeOpen = PrepareWindowMenu;
void PrepareFileMenu(Window* window, Pulldown* pulldown);
void PrepareEditMenu(Window* window, Pulldown* pulldown);
void PrepareSearchMenu(Window* window, Pulldown* pulldown);

// A document window: an EDITBOX with ATTR_MULTILINE.
bool IsDocumentWindow(const Window* window);

// Puts both tables back as compiled (flags, labels, lastRow, openIndex, hooks).
void ResetMenuTables();
