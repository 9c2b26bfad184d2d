/*
 * Drives the frame window: ApplicationProc sends a message to its handler, and the handlers pass
 * what they do not finish themselves to the base class. Settings hold the user's choices, the
 * window's attributes hold what is drawn, and applicationState holds what has to survive between
 * messages. The menu bar and status bar are child windows placed from the frame's rectangle and
 * attributes, so a change of size or options sets those first and then builds both bars anew.
 * Document commands reach the focused window from here, while opening the Window pulldown calls
 * PrepareWindowMenu to fill its rows.
 */
#include "app/application.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "app/documents.h"
#include "app/location_dialogs.h"
#include "app/main_window.h"
#include "app/menu_tables.h"
#include "boot/settings.h"
#include "app/statusbar.h"
#include "app/system_menu.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/normal.h"
#include "core/screen.h"
#include "menus_dialogs/dialog_services.h"
#include "menus_dialogs/help_file.h"
#include "menus_dialogs/menus.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_files.h"

ApplicationState applicationState;

namespace {

ApplicationState& S = applicationState;

// Rows of the Window pulldown.
constexpr int kCloseAllRow = 0;
// Row 1, between Close all and the windows, is left as the template has it. ID_WINDOW subtracts
// this constant from the chosen row to get a document index: row 4 means document 2, counted from
// zero.
constexpr int kFirstWindowRow = 2;
// Has to lie beyond the rows PrepareWindowMenu writes. With nine windows the copy of this row goes
// to 11 and the end mark to 12, so row 13 survives for the next opening.
constexpr int kMoreWindowsRow = 13;     // the template row "~More Windows..."
// Follows from the two limits: kFirstWindowRow 2 plus WINDOW_MENU_ROWS 9.
constexpr int kMoreWindowsShownAt = 11;  // where it is shown after nine window rows

constexpr int kMinimumWidth = 31;  // the application window is never narrower

bool HasAttr(const Window* w, std::uint16_t attribute) { return (w->attributes & attribute) != 0; }

void SetAttr(Window* w, std::uint16_t attribute, bool on) {
    if (on)
        w->attributes |= attribute;
    else
        w->attributes &= static_cast<std::uint16_t>(~attribute);
}

// The bars are children of the frame just as documents are, so walks that look for documents skip
// them with this test.
bool IsFrameChild(const Window* w) {
    return w->windowClass == MENUBAR || w->windowClass == STATUSBAR;
}

// The child is compared by address and not read, so callers can ask about a window that a message
// may just have destroyed.
bool IsChildOf(Window* parent, const Window* child) {
    for (Window* c = FirstChild(parent); c != nullptr; c = NextSibling(parent, c))
        if (c == child) return true;
    return false;
}

// The name a window goes by in the Window pulldown and the "Windows" dialog.
std::string WindowListTitle(const Window* w) {
    if (!w->titleText.empty()) return w->titleText;
    // A dialog without a title goes by its help topic, and "Untitled" is left for windows that
    // have neither.
    if (ClassInheritsFrom(w, DIALOG)) {
        const DialogTemplate* t = TemplateOf(w);
        if (t != nullptr && t->helpTopic != nullptr) return t->helpTopic;
    }
    return "Untitled";
}

// ---- Display options

ColorScheme SchemeOf(int colorMode) {
    switch (colorMode) {
        case 1: return SCHEME_MONO;
        case 2: return SCHEME_REVERSE;
        default: return SCHEME_COLOR;
    }
}

// Windows carry their own copy of their class's colors, so a new table shows on open windows only
// after this walk has copied the rows down through the children.
void RefreshColors(Window* w) {
    const auto& row = CurrentColorTable().rows[w->windowClass];
    std::copy(std::begin(row), std::end(row), std::begin(w->colors));
    for (Window* c = FirstChild(w); c != nullptr; c = NextSibling(w, c)) RefreshColors(c);
}

// Order matters: the mode is settled first, then the table is filled, and the settings and the
// open windows copy from that table. Nothing is painted here, so callers show or paint the window
// afterwards.
void ApplyColorMode(Window* application, int colorMode) {
    // Only color gives way on a monochrome display: 0 becomes 1, while 2 stays. The changed value
    // is also what goes into the settings.
    if (colorMode == 0 && (S.monochromeVideoMode || MonochromeVideoMode())) colorMode = 1;
    settings.colorMode = static_cast<std::uint8_t>(colorMode);
    static_assert(sizeof(settings.colorTable) == sizeof(ColorTableBytes(ColorTable{})));
    SetCurrentColorTable(nullptr);
    CurrentColorTable() = BuiltInScheme(SchemeOf(colorMode));
    settings.colorTable = ColorTableBytes(CurrentColorTable());
    RefreshColors(application);
    SetMessageBoxColorMode(colorMode);
}

// An option counts as on only when it is exactly 1. The bars are not touched here; callers build
// them afterwards, because their position depends on these attributes.
void ApplyFrameOptions(Window* application) {
    SetAttr(application, ATTR_BORDER, settings.showBorder == 1);
    SetAttr(application, ATTR_TITLEBAR, settings.showTitle == 1);
    SetAttr(application, ATTR_STATUSBAR, settings.showStatusBar == 1);
}

void SetCheckBox(int command, int option) {
    if (option == 1)
        TickCheckBox(&Display, command);
    else
        UntickCheckBox(&Display, command);
}

void ShowScreenRowsInDisplay();

// Runs after ApplyColorMode at start, so a color mode that was turned into mono is also the one
// the dialog shows as selected.
void SetDisplayTemplateFromSettings() {
    SetCheckBox(ID_BORDER, settings.showBorder);
    SetCheckBox(ID_TITLE, settings.showTitle);
    SetCheckBox(ID_STATUSBAR, settings.showStatusBar);
    SetCheckBox(ID_TEXTURE, settings.showTexture);
    switch (settings.colorMode) {
        case 1: SelectRadioButton(&Display, ID_MONO); break;
        case 2: SelectRadioButton(&Display, ID_REVERSE); break;
        default: SelectRadioButton(&Display, ID_COLOR); break;
    }
    ShowScreenRowsInDisplay();
}

// The Lines group shows the rows the screen has, which a terminal that keeps its own size
// may make other than the rows asked for; none is on when the screen has none of them.
void ShowScreenRowsInDisplay() {
    switch (ScreenHeight()) {
        case 25: SelectRadioButton(&Display, ID_25LINES); break;
        case 43: SelectRadioButton(&Display, ID_43LINES); break;
        case 50: SelectRadioButton(&Display, ID_50LINES); break;
        default:
            // Selecting a button cannot express "none", so the three are stored as off one by one.
            for (int command : {ID_25LINES, ID_43LINES, ID_50LINES})
                StoreControlState(&Display, command, RADIOBUTTON, 0);
            break;
    }
}

// The application window ends on the new last row, unless it is shorter than the screen
// was and ends above that row anyway.
bool FollowsNewLastRow(const Window* application, int oldRows) {
    // Reads the height after the switch, so call it once the screen has changed, with the rows
    // from before in oldRows. Going from 25 to 50 rows, a frame 25 high follows, but one 10 high
    // ending on row 12 stays. Going from 50 to 25, a frame 30 high ending on row 35 follows, since
    // 35 is not above row 24.
    const int lastRow = ScreenHeight() - 1;
    return !(application->height < oldRows && application->rect.bottom < lastRow);
}

void RunDisplayDialog(Window* application) {
    // The terminal may have been resized since the dialog was last open, so the Lines group is
    // brought up to date first.
    ShowScreenRowsInDisplay();
    if (RunDialog(application, &Display, true, nullptr) == 0) return;
    // From here until SHOW_WINDOW the frame is hidden, so the colors, rows and bars change without
    // half-finished states being seen.
    SendMessage(application, HIDE_WINDOW, 0, 0);

    const int colorMode = IsRadioSelected(&Display, ID_MONO)      ? 1
                          : IsRadioSelected(&Display, ID_REVERSE) ? 2
                                                                  : 0;
    ApplyColorMode(application, colorMode);

    // An adapter without line modes has no Lines group to read, so 25 stands for it and
    // SetScreenLines then returns without switching.
    int lines = 25;
    if (CurrentAdapter() != DisplayAdapter::Other) {
        if (IsRadioSelected(&Display, ID_43LINES))
            lines = 43;
        else if (IsRadioSelected(&Display, ID_50LINES))
            lines = 50;
        else if (!IsRadioSelected(&Display, ID_25LINES))
            lines = 0;  // none chosen: the screen keeps the rows it has
    }
    // The wish is stored even if the terminal keeps its own size. The frame below is fitted to
    // ScreenHeight(), the rows really there, and not to this number.
    if (lines != 0) settings.screenLines = static_cast<std::int16_t>(lines);
    if (lines != 0 && ScreenHeight() != lines) {
        const int oldRows = ScreenHeight();
        SetScreenLines(lines);
        if (FollowsNewLastRow(application, oldRows))
            SendMessage(application, SIZE, application->rect.right, ScreenHeight() - 1);
    }

    settings.showBorder = IsCheckBoxTicked(&Display, ID_BORDER) ? 1 : 0;
    settings.showTitle = IsCheckBoxTicked(&Display, ID_TITLE) ? 1 : 0;
    settings.showStatusBar = IsCheckBoxTicked(&Display, ID_STATUSBAR) ? 1 : 0;
    // The attributes must be in place before the bars are built below: they decide whether the
    // bars step in by the border, where the menu bar's row is and whether there is a status bar at
    // all.
    ApplyFrameOptions(application);
    settings.showTexture = IsCheckBoxTicked(&Display, ID_TEXTURE) ? 1 : 0;

    if (application->extensionData != nullptr) CreateMenuBarWindow(application);
    CreateStatusBarWindow(application);
    SendMessage(application, SHOW_WINDOW, 0, 0);
}

// The list is filled in child order without the bars, the way FocusDocument counts, so the chosen
// list row serves directly as its index.
void RunWindowsDialog(Window* application) {
    if (RunDialog(application, &Windows, true, WindowsDialogProc) != 0)
        FocusDocument(application, S.windowListChoice);
}

// ---- The DOS shell

// As DOS prints: at the cursor, wrapping at the right edge, then a new line.
void PrintAtCursor(const char* text) {
    int column = 0, row = 0;
    GetCursorPosition(column, row);
    // On the last row only the column goes back: the screen is not scrolled.
    auto newLine = [&] {
        column = 0;
        if (row < ScreenHeight() - 1) ++row;
    };
    for (const char* p = text; *p != '\0'; ++p) {
        // Tested before a character is written, not after, so a text that exactly fills the row
        // gives no empty row: at width 80, the 80th character leaves column at 80 and only the
        // closing newLine moves down.
        if (column >= ScreenWidth()) newLine();
        // The cast to unsigned char keeps a character above 127 from being sign-extended into the
        // attribute in the high byte.
        WriteScreenCell(column++, row, static_cast<std::uint16_t>(0x0700 | static_cast<unsigned char>(*p)));
    }
    newLine();
    SetCursorPosition(column, row);
}

// Gives the screen to the command interpreter and takes it back in reverse. The two SwapCursor
// calls form a pair, so a return added between them would leave the shell's cursor in use.
void DosShell(Window* application) {
    SendMessage(application, HIDE_WINDOW, 0, 0);
    SwapCursor();
    if (ScreenHeight() != S.startScreenLines) SetScreenLines(S.startScreenLines);
    // Comes after SetScreenLines, which ends by showing the mouse again.
    SendMessage(nullptr, HIDE_MOUSE, 0, 0);
    PrintAtCursor(DosShellGreeting());
    S.dosShellStarting = true;
    const int status = platform::RunCommandInterpreter();
    S.dosShellStarting = false;
    // Returns to the rows in the settings and not to a height remembered on entry, because the
    // shell may have left the screen in another mode.
    if (ScreenHeight() != settings.screenLines) SetScreenLines(settings.screenLines);
    SwapCursor();
    SendMessage(application, SHOW_WINDOW, 0, 0);
    SendMessage(nullptr, SHOW_MOUSE, 0, 0);
    // A shell that cannot start returns at once; without a word the screen only flickers.
    if (status < 0) ErrorMessage("Cannot start the command interpreter");
}

// ---- Messages

int CreateApplication(Window* w, MessageParam p1, MessageParam p2) {
    // Must be read before the line count is changed below: the DOS shell and the end of the
    // program go back to this number.
    S.startScreenLines = ScreenHeight();
    // Without stored settings the present rows become the setting, so the comparison further down
    // finds them equal and no mode is switched.
    if (LoadSettings() == 0) settings.screenLines = static_cast<std::int16_t>(S.startScreenLines);
    ShowEditorModesInMenu();

    const DisplayAdapter adapter = CurrentAdapter();
    if (adapter != DisplayAdapter::VGA && !S.displayTemplateAdjusted) {
        FitDisplayTemplate(Display, adapter);
        S.displayTemplateAdjusted = true;
    }

    if (ScreenHeight() != settings.screenLines) {
        SetScreenLines(settings.screenLines);
        // The base class has not handled CREATE_WINDOW yet, so the rectangle is changed directly
        // instead of through SIZE. A frame from row 0 on 50 rows gets bottom 49 and height 49 - 0
        // + 1 = 50. The restore rectangle follows, or a later restore would bring back the old
        // size.
        if (FollowsNewLastRow(w, S.startScreenLines)) {
            w->rect.bottom = static_cast<std::int16_t>(ScreenHeight() - 1);
            w->height = static_cast<std::int16_t>(w->rect.bottom - w->rect.top + 1);
            w->restoreRect = w->rect;
        }
    }
    ApplyColorMode(w, settings.colorMode);
    SetDisplayTemplateFromSettings();
    ApplyFrameOptions(w);

    // Colors and attributes are set by now, and the bars come after this call because they are
    // created as children of the window.
    const int result = PassToBaseClass(APPLICATION, w, CREATE_WINDOW, p1, p2);
    if (w->extensionData != nullptr) CreateMenuBarWindow(w);
    CreateStatusBarWindow(w);
    BuildHelpIndex();
    SendMessage(w, SHOW_MOUSE, 0, 0);
    // The baseline for FollowScreenSize, taken after the line switch above so that the switch does
    // not pass for a resize of the terminal.
    S.knownScreenWidth = ScreenWidth();
    S.knownScreenHeight = ScreenHeight();
    return result;
}

int CloseApplication(Window* w, MessageParam p1, MessageParam p2) {
    if (exitRequested == 1) {
        const std::string question = std::string("Exit ") + kProgramName + "?";
        if (!YesNoQuestion(question.c_str())) return 0;
    }
    // Every save question first: Esc at any of them keeps the program running with every
    // window as it was.
    std::vector<Window*> dropped;
    if (!AskToSaveDocuments(w, dropped)) return 0;
    // Follows only when no question was cancelled, and precedes the closing, which would otherwise
    // ask about these documents again.
    DropChanges(w, dropped);
    // A document that stays open keeps the frame open too; STOP has not been posted at this point.
    if (!CloseAllDocuments(w)) return 0;
    // Posted, not sent, so the rest of the closing below is done before the message loop gets to
    // it.
    PostMessage(nullptr, STOP, 0, 0);
    S.windowMenuFocus = nullptr;
    // Cleared while w can still be compared as a live window; once the base class has closed it,
    // the pointer would dangle.
    if (mainWindowState.applicationWindow == w) mainWindowState.applicationWindow = nullptr;
    const int result = PassToBaseClass(APPLICATION, w, CLOSE_WINDOW, p1, p2);  // w is gone
    // From here on w must not be used. The mouse is hidden last because SetScreenLines shows it.
    if (ScreenHeight() != S.startScreenLines) SetScreenLines(S.startScreenLines);
    FreeHelpIndex();
    SendMessage(nullptr, HIDE_MOUSE, 0, 0);
    return result;
}

int SizeApplication(Window* w, MessageParam p1, MessageParam p2) {
    // A frame that was hidden stays hidden: only one that was on the screen is taken off for the
    // rebuilding and shown again.
    const bool wasVisible = IsShownOnScreen(w);
    if (wasVisible) SendMessage(w, HIDE_WINDOW, 0, 0);
    // Edges are inclusive, hence the -1: with left at 10 the smallest right edge is 40, which is
    // columns 10 to 40, 31 of them.
    const MessageParam right = std::max<MessageParam>(p1, w->rect.left + kMinimumWidth - 1);
    PassToBaseClass(APPLICATION, w, SIZE, right, p2);
    if (w->extensionData != nullptr) CreateMenuBarWindow(w);
    CreateStatusBarWindow(w);
    if (wasVisible) SendMessage(w, SHOW_WINDOW, 0, 0);
    return 1;
}

int ApplicationKey(Window* w, MessageParam key, MessageParam shift) {
    // A key pressed while Alt is down makes it a combination, so the release that follows must not
    // open the menu bar.
    S.altAlone = false;
    // While the frame is being moved or sized, the keys belong to that operation, Alt+F4 and the
    // menu keys included.
    if (normalState.moveInProgress != 0 || normalState.sizeInProgress != 0)
        return PassToBaseClass(APPLICATION, w, KEYBOARD, key, shift);
    switch (key) {
        case KEY_ALT_MINUS: OpenSystemMenu(w); return 1;
        case KEY_F1: return PassToBaseClass(APPLICATION, w, KEYBOARD, key, shift);
        // Posted so that the window is not destroyed while its own key handler is still running.
        case KEY_ALT_F4: PostMessage(w, CLOSE_WINDOW, 0, 0); return 1;
        case KEY_ALT_F6:
            FocusPreviousSibling(focusWindow);
            FocusPastFrameWindows(false);
            return 1;
        default:
            // The frame has no use of its own for other keys: the menu bar gets them, and without
            // a menu bar they are dropped.
            if (w->menuBarWindow != nullptr) PostMessage(w->menuBarWindow, KEYBOARD, key, shift);
            return 1;
    }
}

// Alt going down sets the flag, a key clears it in ApplicationKey, and the release acts only if it
// is still set. With Ctrl+Alt, letting go of Alt leaves Ctrl down: the flag is cleared and nothing
// opens, and letting go of Ctrl afterwards finds no flag.
int ShiftChanged(Window* w, MessageParam state) {
    if ((state & SHIFT_ALT) != 0) {
        S.altAlone = true;
    } else if (S.altAlone) {
        S.altAlone = false;
        // Only Alt went down and up: the lock states do not count.
        Window* bar = w->menuBarWindow;
        // The same gesture enters and leaves: Esc goes to a menu bar that has the focus, F10 to
        // one that has not.
        if ((state & (SHIFT_EITHER | SHIFT_CTRL)) == 0 && bar != nullptr)
            SendMessage(bar, KEYBOARD, bar == focusWindow ? KEY_ESC : KEY_F10, 0);
    }
    return 1;
}

// The frame's place in the stacking order follows its focus: to the top when it takes the focus
// from another window, to the bottom when it gives it up. Cases in which the focus does not change
// hands this way are left to the base class.
int ApplicationFocus(Window* w, MessageParam p1, MessageParam p2) {
    if (p1 != 0 && focusWindow != nullptr && focusWindow != w) {
        // The old owner is told first, while focusWindow still names it; its own handler may test
        // for that, as the branch for p1 == 0 here does.
        SendMessage(focusWindow, SETFOCUS, 0, 0);
        UnlinkZ(w);
        PushZTop(w);
        focusWindow = w;
        SendMessage(w, BORDER, 0, 0);
        return 1;
    }
    if (p1 == 0 && focusWindow == w) {
        UnlinkZ(w);
        PushZBottom(w);
        // No window has the focus after this until the next one takes it, so code that runs in
        // between must allow for null.
        focusWindow = nullptr;
        SendMessage(w, BORDER, 0, 0);
        return 1;
    }
    return PassToBaseClass(APPLICATION, w, SETFOCUS, p1, p2);
}

int ApplicationCommand(Window* w, MessageParam command, MessageParam p2) {
    switch (command) {
        case ID_DOS: DosShell(w); return 1;
        case ID_EXIT:
        case ID_SYSCLOSE:
            exitRequested = 1;
            // Posted so that this command has returned before the window goes. The flag set above
            // makes CloseApplication ask its exit question.
            PostMessage(w, CLOSE_WINDOW, 0, 0);
            return 1;
        case ID_DISPLAY: RunDisplayDialog(w); return 1;
        case ID_SAVEOPTIONS: SaveOptions(); return 1;
        case ID_CLOSEALL: CloseAllDocuments(w); return 1;
        // p2 is the row in the pulldown. The menu lists windows in the order they were built and
        // FocusDocument counts children, so the row fits only as long as the two orders agree. A
        // row above the first window gives a negative index, which FocusDocument ignores.
        case ID_WINDOW: FocusDocument(w, static_cast<int>(p2) - kFirstWindowRow); return 1;
        case ID_MOREWINDOWS: RunWindowsDialog(w); return 1;
        case ID_HELPHELP: ShowHelpTopicFor(w, "HelpHelp"); return 1;
        case ID_KEYSHELP: ShowHelpTopicFor(w, "KeysHelp"); return 1;
        case ID_HELPINDEX: ShowHelpTopicFor(w, "HelpIndex"); return 1;
        case ID_HELP: ShowHelpTopicFor(w, kProgramName); return 1;
        case ID_BOOTDRIVE: ChangeBootDrive(); return 1;
        case ID_HOMEDIR: ChangeHomeDirectory(); return 1;
        case ID_SYSRESTORE:
        case ID_SYSMOVE:
        case ID_SYSSIZE:
        case ID_SYSMINIMIZE:
        case ID_SYSMAXIMIZE: return PassToBaseClass(APPLICATION, w, COMMAND, command, p2);
        // The frame itself must be left out: a command it posted to itself would arrive here again
        // without end.
        default:
            // Edit, Search, the editor toggles and the tab rows belong to the focused document.
            if (focusWindow != nullptr && focusWindow != w && focusWindow != w->menuBarWindow)
                PostMessage(focusWindow, COMMAND, command, p2);
            return 1;
    }
}

}  // namespace

void ShowEditorModesInMenu() {
    if (settings.insertMode == 1) MenuCheckCommand(&MainMenu, ID_INSERT);
    else MenuUncheckCommand(&MainMenu, ID_INSERT);
    if (settings.wordWrap == 1) MenuCheckCommand(&MainMenu, ID_WRAP);
    else MenuUncheckCommand(&MainMenu, ID_WRAP);
}

// Overwrites the object in place, so the reference S stays good.
void ResetApplicationState() { applicationState = ApplicationState{}; }

const char* DosShellGreeting() { return "To return to Kolvaran, execute the DOS exit command."; }

DisplayAdapter CurrentAdapter() {
    // An installed function overrides the hardware answer, and it is asked afresh on each call.
    if (S.adapter != nullptr) return S.adapter();
    if (AdapterIsVGA()) return DisplayAdapter::VGA;
    return AdapterIsEGA() ? DisplayAdapter::EGA : DisplayAdapter::Other;
}

// Shortens the control list in place by moving its tail up. What lies between the cut and OK
// disappears, so the controls to be dropped must stand directly before OK.
void FitDisplayTemplate(DialogTemplate& display, DisplayAdapter adapter) {
    if (adapter == DisplayAdapter::VGA) return;
    auto& controls = display.controls;
    auto find = [&](auto&& match) -> int {
        // The list ends at the first entry of class 0 or when the slots run out; a control that is
        // not found gives -1.
        for (int i = 0; i < kTemplateSlots; ++i) {
            const ControlDef& c = controls[static_cast<std::size_t>(i)];
            if (c.windowClass == 0) break;
            if (match(c)) return i;
        }
        return -1;
    };
    const int ok = find([](const ControlDef& c) { return c.windowClass == BUTTON && c.command == ID_OK; });
    // An EGA loses the list from the 50-line button on, other adapters lose the whole Lines group
    // starting with its box.
    const int cut = adapter == DisplayAdapter::EGA
                        ? find([](const ControlDef& c) { return c.windowClass == RADIOBUTTON && c.command == ID_50LINES; })
                        : find([](const ControlDef& c) { return c.windowClass == BOX && c.templateText == "Lines"; });
    // OK, Cancel, Help and the end of the list move up over what the adapter lacks.
    if (ok < 0 || cut < 0 || cut >= ok || ok + 3 >= kTemplateSlots) return;
    // Source and target may overlap. Copying forwards is right because cut is less than ok, so an
    // entry is read before it is overwritten.
    for (int i = 0; i < 4; ++i)
        controls[static_cast<std::size_t>(cut + i)] = controls[static_cast<std::size_t>(ok + i)];
    if (adapter == DisplayAdapter::EGA) return;
    const int colors = find([](const ControlDef& c) { return c.windowClass == BOX && c.templateText == "Colors"; });
    if (colors < 0) return;
    // With the Lines group gone, Colors moves towards the middle: its box goes from left 1, width
    // 15 to left 9, width 16, and its first button from 3 to 11.
    controls[static_cast<std::size_t>(colors)].width += 1;
    // The box and the six entries after it move together. The test against cut keeps the buttons
    // that were just moved up from being shifted too.
    for (int i = colors; i <= colors + 6 && i < cut; ++i) controls[static_cast<std::size_t>(i)].left += 8;
}

// Does nothing on an adapter without line modes. Another count than 25, 43 or 50 switches nothing,
// but the cursor and mouse are still set up again. It ends with the mouse shown, so callers that
// want it hidden must hide it afterwards.
void SetScreenLines(int lines) {
    if (CurrentAdapter() == DisplayAdapter::Other) return;
    SendMessage(nullptr, SAVE_CURSOR, 0, 0);
    switch (lines) {
        case 25: SwitchTo25Lines(); break;
        case 43: SwitchTo43Lines(); break;
        case 50: SwitchTo50Lines(); break;
        default: break;
    }
    SendMessage(nullptr, RESTORE_CURSOR, 0, 0);
    SendMessage(nullptr, RESET_MOUSE, 0, 0);
    SendMessage(nullptr, SHOW_MOUSE, 0, 0);
}

// Exchanges the cursor in use with the one saved below it, so a second call puts the first one
// back.
void SwapCursor() {
    SendMessage(nullptr, SAVE_CURSOR, 0, 0);
    SwapSavedCursors();
    SendMessage(nullptr, RESTORE_CURSOR, 0, 0);
}

// Replaces a menu bar that is already there. extensionData must hold the MenuBarTable, which is
// why callers test it for null first.
void CreateMenuBarWindow(Window* application) {
    application->attributes |= ATTR_MENUBAR;
    if (application->menuBarWindow != nullptr) {
        Window* old = application->menuBarWindow;
        // Cleared before the close, so a handler that runs during it finds no bar instead of one
        // being destroyed.
        application->menuBarWindow = nullptr;
        SendMessage(old, CLOSE_WINDOW, 0, 0);
    }
    // The bar lies inside the border and below the title: a frame 100 wide at column 0 with both
    // gets a bar at column 1, row 1, 98 wide. Without them it starts in the corner and takes the
    // full width.
    const bool border = HasAttr(application, ATTR_BORDER);
    const int left = application->rect.left + (border ? 1 : 0);
    const int top = application->rect.top + (HasAttr(application, ATTR_TITLEBAR) ? 1 : 0);
    const int width = application->width - (border ? 2 : 0);
    Window* bar = CreateWindow(MENUBAR, nullptr, left, top, 1, width, nullptr, application, nullptr, 0);
    application->menuBarWindow = bar;
    if (bar == nullptr) return;
    SendMessage(bar, BUILDMENU, PtrParam(static_cast<MenuBarTable*>(application->extensionData)), 0);
    // Setting the bit draws nothing; the bar appears when the frame is shown.
    bar->attributes |= ATTR_VISIBLE;
}

void CreateStatusBarWindow(Window* application) {
    if (application->statusBarWindow != nullptr) {
        Window* old = application->statusBarWindow;
        application->statusBarWindow = nullptr;
        SendMessage(old, CLOSE_WINDOW, 0, 0);
    }
    // Comes after the old bar is closed, so turning the option off removes it. The pointer then
    // stays null, which ADDSTATUS checks.
    if (!HasAttr(application, ATTR_STATUSBAR)) return;
    const bool border = HasAttr(application, ATTR_BORDER);
    const int left = application->rect.left + (border ? 1 : 0);
    const int width = application->width - (border ? 2 : 0);
    // Takes the frame's bottom row itself, between the side borders if there are any.
    Window* bar = CreateWindow(STATUSBAR, nullptr, left, application->rect.bottom, 1, width, nullptr,
                               application, nullptr, ATTR_SAVESELF);
    application->statusBarWindow = bar;
    if (bar != nullptr) bar->attributes |= ATTR_VISIBLE;
}

bool AskToSaveDocuments(Window* application, std::vector<Window*>& dropped) {
    dropped.clear();
    // The children are listed beforehand because the questions change focus and order, which would
    // upset a walk over the live list. A document that has gone by the time its turn comes is
    // skipped.
    std::vector<Window*> documents;
    for (Window* c = FirstChild(application); c != nullptr; c = NextSibling(application, c))
        if (!IsFrameChild(c)) documents.push_back(c);
    Window* focused = focusWindow;
    for (Window* document : documents) {
        bool drop = false;
        if (!IsChildOf(application, document)) continue;
        if (!SettleDocument(document, drop)) {
            // After a cancel the caller must not find documents whose changes it could give up.
            dropped.clear();
            // Each question brought its document to the front; the user's own stays in front.
            if (focused != nullptr && IsLiveWindow(focused)) SendMessage(focused, SETFOCUS, 1, 0);
            return false;
        }
        if (drop) dropped.push_back(document);
    }
    return true;
}

void DropChanges(Window* application, const std::vector<Window*>& documents) {
    // The list may be older than the windows in it, so a document is touched only if it is still a
    // child of the frame.
    for (Window* document : documents)
        if (IsChildOf(application, document)) document->textModified = 0;
}

bool CloseAllDocuments(Window* application) {
    SendMessage(application, SETFOCUS, 1, 0);
    // A window that will not close is passed over, so that the loop ends.
    std::vector<Window*> stayed;
    for (;;) {
        Window* target = nullptr;
        // The search starts again from the last child after each close, since closing changes the
        // list. With A, B and C where B refuses: C closes, B is noted, A closes, the next search
        // finds nothing and the result is false.
        for (Window* c = LastChild(application); c != nullptr; c = PreviousSibling(application, c)) {
            if (!IsFrameChild(c) && std::find(stayed.begin(), stayed.end(), c) == stayed.end()) {
                target = c;
                break;
            }
        }
        if (target == nullptr) break;
        // Hidden first, so the windows beneath need not be drawn after each close; the frame is
        // painted once after the loop.
        target->attributes &= static_cast<std::uint16_t>(~ATTR_VISIBLE);
        SendMessage(target, CLOSE_WINDOW, 0, 0);
        if (IsChildOf(application, target)) stayed.push_back(target);
    }
    SendMessage(application, PAINT, 0, 0);
    for (Window* w : stayed) {
        w->attributes |= ATTR_VISIBLE;
        SendMessage(w, SHOW_WINDOW, 0, 0);
    }
    return stayed.empty();
}

// n counts from zero over the children without the bars. A number past the last document changes
// nothing.
void FocusDocument(Window* application, int n) {
    if (n < 0) return;
    int index = 0;
    for (Window* c = FirstChild(application); c != nullptr; c = NextSibling(application, c)) {
        if (IsFrameChild(c)) continue;
        if (index++ != n) continue;
        SendMessage(c, SETFOCUS, 1, 0);
        if (c->sizeState == 1) SendMessage(c, RESTORE, 0, 0);
        return;
    }
}

void PrepareWindowMenu(Window* window, Pulldown* pulldown) {
    if (pulldown == nullptr) return;
    MenuSelection* rows = pulldown->rows;
    int lastRow = 0;
    // Cleared first so that a menu opened without a document does not leave an old window for the
    // "Windows" dialog to select.
    S.windowMenuFocus = nullptr;
    int filled = 0;
    bool checked = false;
    bool more = false;
    // With the frame focused or no window at all nothing is listed: Close all loses its label, and
    // a null label is also what ends the rows.
    if (window != nullptr && !ClassInheritsFrom(window, APPLICATION)) {
        S.windowMenuFocus = window;
        for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext) {
            if (IsFrameChild(w) || w->parentWindow != window->parentWindow) continue;
            // Tested before a row is written, so only a tenth window brings the More row; exactly
            // nine do without it.
            if (filled == WINDOW_MENU_ROWS) {
                more = true;
                break;
            }
            // "~1. " to "~9. ", then at most 20 characters of the title.
            char* label = S.windowLabels[filled];
            // 25 bytes less 5 leaves 20 for the title: four for the number, twenty characters, one
            // for the closing zero. The row keeps a pointer to the label, which is why the text
            // lives in applicationState and not in a local.
            const std::string title = WindowListTitle(w).substr(0, WINDOW_LABEL_SIZE - 5);
            label[0] = '~';
            label[1] = static_cast<char>('1' + filled);
            label[2] = '.';
            label[3] = ' ';
            title.copy(label + 4, title.size());
            label[4 + title.size()] = '\0';
            MenuSelection& row = rows[kFirstWindowRow + filled];
            row.label = label;
            row.command = ID_WINDOW;
            row.hotKey = 0;
            row.helpTopic = CommandName(ID_WINDOW);
            if (w == window) {
                row.flags |= SEL_CHECKED;
                // The row highlighted when the menu opens: with the third window focused it is 2 +
                // 2 = 4.
                lastRow = kFirstWindowRow + filled;
                checked = true;
            } else {
                row.flags &= static_cast<std::uint16_t>(~SEL_CHECKED);
            }
            ++filled;
        }
    }
    rows[kCloseAllRow].label = filled > 0 ? "~Close all" : nullptr;
    int next = kFirstWindowRow + filled;
    if (more) {
        rows[next++] = rows[kMoreWindowsRow];
        // The focused window is not among the nine, so the highlight goes to the row that leads to
        // it.
        if (!checked) lastRow = kMoreWindowsShownAt;
    }
    rows[next].label = nullptr;
    pulldown->lastRow = static_cast<std::int16_t>(lastRow);
}

int WindowsDialogProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case INITIATE_DIALOG: {
            Window* list = WindowOfControl(TemplateOf(w), ID_WINDOWLIST);
            Window* application = w->parentWindow;
            if (list == nullptr || application == nullptr) break;
            int count = 0;
            // Counts as FocusDocument does, but leaves out this dialog, which may itself be a
            // child of the frame.
            for (Window* c = FirstChild(application); c != nullptr; c = NextSibling(application, c)) {
                if (IsFrameChild(c) || c == w) continue;
                const std::string title = WindowListTitle(c);
                SendMessage(list, ADDTEXT, PtrParam(title.c_str()), 0);
                if (c == S.windowMenuFocus) S.windowListChoice = count;
                ++count;
            }
            // An earlier choice may lie past the end by now: 8 with three windows left becomes 2,
            // and an empty list gives 0.
            if (S.windowListChoice >= count) S.windowListChoice = std::max(count - 1, 0);
            SendMessage(list, LB_SETSELECTION, S.windowListChoice, 0);
            list->attributes |= ATTR_VSCROLL;
            PostMessage(list, SHOW_WINDOW, 0, 0);
            break;
        }
        case COMMAND:
            // Choosing a line in the list is turned into OK, which comes back to this procedure
            // and takes the branch below.
            if (p1 == ID_WINDOWLIST && p2 == LB_CHOOSE) {
                SendMessage(w, COMMAND, ID_OK, 0);
            } else if (p1 == ID_OK && p2 == 0) {
                Window* list = WindowOfControl(TemplateOf(w), ID_WINDOWLIST);
                // Read before DefaultProc handles OK, while the list still exists. With nothing
                // selected the earlier choice stays.
                const int chosen = list != nullptr ? SendMessage(list, LB_CURRENTSELECTION, 0, 0) : -1;
                if (chosen >= 0) S.windowListChoice = chosen;
            }
            break;
        default:
            break;
    }
    return DefaultProc(w, message, p1, p2);
}

void FollowScreenSize(Window* application, bool cleared) {
    const int width = ScreenWidth(), height = ScreenHeight();
    // A cleared screen needs drawing again even at the same size, hence the separate flag.
    if (application == nullptr ||
        (!cleared && width == S.knownScreenWidth && height == S.knownScreenHeight))
        return;
    const int oldWidth = S.knownScreenWidth, oldHeight = S.knownScreenHeight;
    S.knownScreenWidth = width;
    S.knownScreenHeight = height;
    // The window keeps to the edges it reached and stays on the screen.
    const Rect r = application->rect;
    // Moves the frame to the corner when the minimum width no longer fits: on 80 columns left 49
    // still does, 49 + 31 = 80, but left 50 does not.
    if (r.left + kMinimumWidth > width || r.top >= height) SendMessage(application, MOVE, 0, 0);
    int right = application->rect.right, bottom = application->rect.bottom;
    // An edge that touched the old screen edge goes to the new one, others move only if they would
    // stick out: from 80 to 100 columns, a right edge at 79 becomes 99 and one at 60 stays.
    if (r.right >= oldWidth - 1 || right > width - 1) right = width - 1;
    if (r.bottom >= oldHeight - 1 || bottom > height - 1) bottom = height - 1;
    // The screen was cleared: SIZE draws the frame anew even when its corner stays.
    SendMessage(application, SIZE, right, bottom);
    // Windows outside the frame (message boxes, dialogs) are drawn again over it, bottom
    // first, each saving what now lies beneath it. Sizing the frame raised its bars above
    // them, so each goes back on top first: else the bars would be painted over them.
    std::vector<Window*> above;
    // Collected before anything is raised, because BringToTop relinks the very list this walk
    // follows.
    for (Window* w = windowSystem.zTail; w != nullptr; w = w->zPrev)
        if (w != application && w->parentWindow == nullptr && IsShownOnScreen(w)) above.push_back(w);
    for (Window* w : above) {
        BringToTop(w, nullptr);
        // The saved cells belong to the old screen; put back later, they would paint its contents
        // over the new one.
        if (!w->savedScreen.empty()) w->savedScreen.clear();
        // A box the smaller screen cuts off is brought back onto it (its top-left corner
        // first when it is larger than the screen), so the window the keys go to is seen.
        const int left = std::max(0, std::min<int>(w->rect.left, width - w->width));
        // The outer max wins, so a box too large for the screen starts at 0. With 20 rows, a box
        // 10 high at row 15 goes to 10, and one 24 high to 0.
        const int top = std::max(0, std::min<int>(w->rect.top, height - w->height));
        if (left != w->rect.left || top != w->rect.top) {
            // The old value is put back instead of zero, in case the flag was already set.
            const std::int16_t previous = normalState.suppressShowHide;
            normalState.suppressShowHide = 1;  // what lay beneath belongs to the old screen
            SendMessage(w, MOVE, left, top);
            normalState.suppressShowHide = previous;
        }
        SendMessage(w, SHOW_WINDOW, 0, 0);
    }
}

int ApplicationProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case CREATE_WINDOW: return CreateApplication(w, p1, p2);
        case COMMAND: return ApplicationCommand(w, p1, p2);
        case CLOSE_WINDOW: return CloseApplication(w, p1, p2);
        case SETFOCUS: return ApplicationFocus(w, p1, p2);
        case PAINT:
            if (IsShownOnScreen(w))
                ClearClientArea(w, ParamPtr<const Rect>(p1), settings.showTexture == 1 ? 176 : ' ');
            return 1;
        case SIZE: return SizeApplication(w, p1, p2);
        case KEYBOARD: return ApplicationKey(w, p1, p2);
        case SHIFT_CHANGED: return ShiftChanged(w, p1);
        // The text is dropped when there is no status bar, and the message still counts as
        // handled.
        case ADDSTATUS:
            if (w->statusBarWindow != nullptr) SetStatusBarText(w->statusBarWindow, ParamPtr<const char>(p1));
            return 1;
        default: return PassToBaseClass(APPLICATION, w, message, p1, p2);
    }
}

void RegisterApplicationClass() {
    RegisterClassProcedure(APPLICATION, ApplicationProc);
    // The rows are filled anew before each opening, so the pulldown needs no update when documents
    // open, close or change title.
    MainMenuPulldown(MENU_WINDOW).beforeOpen = PrepareWindowMenu;
}
