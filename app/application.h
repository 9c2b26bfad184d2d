// The APPLICATION class: the one frame window of kv with its menu bar and status bar, the
// display options, the Window menu and the "Windows" dialog, the DOS shell, the exit
// question, Alt alone and the frame's keys, and the commands passed on to the focused window.
#pragma once

#include <cstdint>
#include <vector>

#include "core/window.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/menu_model.h"

// Installs the APPLICATION procedure into the class table and the Window pulldown's hook.
void RegisterApplicationClass();
int ApplicationProc(Window* window, int message, MessageParam p1, MessageParam p2);

// The display adapter as the frame sees it: the line modes exist on an EGA (25, 43) and a
// VGA (25, 43, 50) only.
enum class DisplayAdapter { VGA, EGA, Other };

// Program-wide state of the frame. Tests reset it with ResetApplicationState().
constexpr int WINDOW_MENU_ROWS = 9;  // window rows the Window pulldown shows at most
constexpr int WINDOW_LABEL_SIZE = 25;
struct ApplicationState {
    int startScreenLines = 25;  // rows when the application window was created
    bool displayTemplateAdjusted = false;
    bool altAlone = false;               // Alt is down and no key was pressed since
    Window* windowMenuFocus = nullptr;   // the document the Window pulldown was prepared for
    int windowListChoice = 0;            // the row last chosen in the "Windows" dialog
    // The labels of the Window pulldown's window rows: "~1. " to "~9. " and a title.
    char windowLabels[WINDOW_MENU_ROWS][WINDOW_LABEL_SIZE] = {};
    // True while the command interpreter of the DOS shell is being started: the terminal's
    // handover shows the shell greeting then.
    bool dosShellStarting = false;
    // The screen size the application window last followed.
    int knownScreenWidth = 0;
    int knownScreenHeight = 0;
    // What the frame reads from the display hardware. The consoles stand for a VGA in a
    // colour mode; tests put in older adapters and a monochrome video mode.
    DisplayAdapter (*adapter)() = nullptr;  // null: the keyboard services' answer
    bool monochromeVideoMode = false;       // video mode 2 or 7
};
extern ApplicationState applicationState;
void ResetApplicationState();

// The text printed for the user when the DOS shell starts.
const char* DosShellGreeting();

// Operations of the frame.
void CreateMenuBarWindow(Window* application);
void CreateStatusBarWindow(Window* application);
// False when a document stayed open (its changed-text question was cancelled).
bool CloseAllDocuments(Window* application);
// The save questions of every changed document, asked before a command that ends the
// program changes anything. False when one was cancelled (Esc): every window stays as it
// was. `dropped`: the documents answered No, whose changes DropChanges gives up once the
// command goes ahead, so that closing them asks nothing again.
bool AskToSaveDocuments(Window* application, std::vector<Window*>& dropped);
void DropChanges(Window* application, const std::vector<Window*>& documents);
void FocusDocument(Window* application, int n);
void PrepareWindowMenu(Window* window, Pulldown* pulldown);
int WindowsDialogProc(Window* window, int message, MessageParam p1, MessageParam p2);
void SetScreenLines(int lines);
void SwapCursor();
DisplayAdapter CurrentAdapter();
// Cuts the "Display" template down to what the adapter offers (once per program run).
void FitDisplayTemplate(DialogTemplate& display, DisplayAdapter adapter);

// A resize of the terminal: when the screen no longer has the size the application window
// last followed, or its cells were cleared, the window is fitted to the screen and
// everything on it drawn again.
void FollowScreenSize(Window* application, bool cleared = false);

// The Insert and Word wrap rows of the Options menu are what a save of the settings stores,
// so they show the options in force from the start: a save before the first document (the
// installer's handover, a Select, Save Options) keeps them instead of storing them as off.
void ShowEditorModesInMenu();
