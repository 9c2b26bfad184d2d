/*
 * Builds the rows of the menu bar, its cascades and the window menu, and decides which File, Edit
 * and Search rows can be chosen. The tables are built as constants but kept in writable arrays,
 * because check marks, inactive flags and labels change while the program runs. MainMenu and
 * SystemMenu are views of those arrays, so a change made through either route is seen by both.
 * When a pulldown is about to open, its hook receives the window concerned and rewrites the flags
 * of its own rows by command id. ResetMenuTables copies the constants back over whatever has
 * changed.
 */
#include "app/menu_tables.h"

#include <array>

#include "controls/clipboard.h"
#include "core/command_ids.h"
#include "platform/key_codes.h"

namespace {

// A row's help topic is its command's name.
constexpr MenuSelection Item(const char* label, CommandRef command, KeyCode hotKey = 0,
                             std::uint16_t flags = 0) {
    return MenuSelection{label, command.Id(), hotKey, flags, command.HelpTopic()};
}
// A separator carries command id 0 and no help topic; one constant serves for the rules of both
// menus.
constexpr MenuSelection kSeparator{kMenuSeparator, 0, 0, 0, nullptr};
// A row whose label the application fills in at run time.
constexpr MenuSelection Blank(CommandRef command) {
    return MenuSelection{nullptr, command.Id(), 0, 0, command.HelpTopic()};
}

using MainPulldowns = std::array<Pulldown, MAIN_MENU_PULLDOWNS>;

// The order must match MainMenuIndex, since MainMenuPulldown indexes by it: six titled pulldowns,
// then four cascades with a null title. The fourth field is -1 on the bar; in a cascade it is the
// id of the SEL_CASCADED row that opens it, so ID_TABS ties "~Tabs ( )" to the Tab Stops rows.
// SEL_INACTIVE on the File, Edit and Search rows is only their state until a hook has run.
// ID_PROGEXEC stands in both File and Programs with the same key.
constexpr MainPulldowns CompiledMainMenu() {
    return MainPulldowns{{
        {"~File", PrepareFileMenu, "Read/write/print files. Go to DOS", -1, 0,
         {Item("~New", ID_NEW),
          Item("~Open...", ID_OPEN),
          Item("R~un a Pragram", ID_PROGEXEC, KEY_ALT_R),
          kSeparator,
          Item("Sa~ve", ID_SAVE, KEY_ALT_V, SEL_INACTIVE),
          Item("Save ~as...", ID_SAVEAS, 0, SEL_INACTIVE),
          kSeparator,
          Item("~Print", ID_PRINT, 0, SEL_INACTIVE),
          Item("P~rinter Setup...", ID_PRINTSETUP),
          kSeparator,
          Item("~DOS", ID_DOS),
          Item("Re~boot", ID_REBOOT, KEY_ALT_B),
          Item("E~xit", ID_EXIT, KEY_ALT_X)}},
        {"~Edit", PrepareEditMenu, "Clipboard, delete text, paragraph", -1, 0,
         {Item("~Undo", ID_UNDO, KEY_ALT_BS, SEL_INACTIVE),
          kSeparator,
          Item("Cu~t", ID_CUT, KEY_SHIFT_DEL, SEL_INACTIVE),
          Item("~Copy", ID_COPY, KEY_CTRL_INS, SEL_INACTIVE),
          Item("~Paste", ID_PASTE, KEY_SHIFT_INS, SEL_INACTIVE),
          kSeparator,
          Item("Cl~ear", ID_CLEAR, 0, SEL_INACTIVE),
          Item("~Delete", ID_DELETETEXT, KEY_DEL, SEL_INACTIVE),
          kSeparator,
          Item("Pa~ragraph", ID_PARAGRAPH, KEY_ALT_P, SEL_INACTIVE)}},
        {"~Search", PrepareSearchMenu, "Search and replace", -1, 0,
         {Item("~Search...", ID_SEARCH, 0, SEL_INACTIVE),
          Item("~Replace...", ID_REPLACE, 0, SEL_INACTIVE),
          Item("~Next", ID_SEARCHNEXT, KEY_F3, SEL_INACTIVE)}},
        {"~Options", nullptr, "Editor, display and configuration options", -1, 0,
         {Item("~Display...", ID_DISPLAY),
          kSeparator,
          Item("~Boot Drive", ID_BOOTDRIVE),
          Item("~Home Directory", ID_HOMEDIR),
          Item("Show C~onfiguration", ID_SHOWAC),
          kSeparator,
          Item("~Programs", CommandRef::Named("ID_PROGRAM"), 0, SEL_CASCADED),
          Item("~Autoexec", CommandRef::Named("ID_AUTO"), 0, SEL_CASCADED),
          Item("~Config", CommandRef::Named("ID_CONFIG"), 0, SEL_CASCADED),
          kSeparator,
          Item("~Insert", ID_INSERT, KEY_INS, SEL_TOGGLE),
          Item("~Word wrap", ID_WRAP, 0, SEL_TOGGLE),
          Item("~Tabs ( )", ID_TABS, 0, SEL_CASCADED),
          kSeparator,
          Item("~Save Options", ID_SAVEOPTIONS)}},
        // The rows are a template that the application fills before each opening; with
        // no label in row 0 the pulldown is empty.
        {"~Window", nullptr, "Select/close document windows", -1, 0,
         {Blank(ID_CLOSEALL), kSeparator, Blank(ID_WINDOW),
          Blank(ID_WINDOW), Blank(ID_WINDOW),
          Blank(ID_WINDOW), Blank(ID_WINDOW),
          Blank(ID_WINDOW), Blank(ID_WINDOW),
          Blank(ID_WINDOW), Blank(ID_WINDOW),
          Blank(ID_WINDOW), Blank(ID_WINDOW),
          Item("~More Windows...", ID_MOREWINDOWS),
          Blank(ID_WINDOW)}},
        {"~Help", nullptr, "Get help", -1, 0,
         {Item("~Help for help...", ID_HELPHELP),
          Item("~Keys help...", ID_KEYSHELP),
          Item("Help ~index...", ID_HELPINDEX),
          kSeparator,
          Item("~About...", ID_ABOUT)}},
        {nullptr, nullptr, nullptr, ID_TABS, 0,
         {Item("~2 Tab Stops", ID_TAB2),
          Item("~4 Tab Stops", ID_TAB4),
          Item("~6 Tab Stops", ID_TAB6),
          Item("~8 Tab Stops", ID_TAB8)}},
        {nullptr, nullptr, nullptr, ID_PROGRAM, 0,
         {Item("~Add", ID_PROGADD),
          Item("~Delete", ID_PROGDEL),
          kSeparator,
          Item("Li~nk", ID_PROGLINK),
          Item("Unlink Au~toexec", ID_PROGAUNLINK),
          Item("~Unlink Config", ID_PROGCUNLINK),
          kSeparator,
          Item("~List", ID_PROGLIST),
          Item("~Edit", ID_PROGEDIT),
          Item("~Run", ID_PROGEXEC, KEY_ALT_R)}},
        // Each Unlink row removes the link from this side, so it carries the command
        // named after the other side.
        {nullptr, nullptr, nullptr, ID_AUTO, 0,
         {Item("~Add", ID_AUTOADD),
          Item("~Delete     ", ID_AUTODEL),
          kSeparator,
          Item("Li~nk Config.sys", ID_AUTOLINK),
          Item("~Unlink Config.sys", ID_CONFIGUNLINK),
          kSeparator,
          Item("~List", ID_AUTOLIST),
          Item("~Edit", ID_AUTOEDIT),
          Item("~Select", ID_AUTOEXEC),
          // A boot menu is made of Autoexec entries with their linked Config entries.
          kSeparator,
          Item("Boot ~Menu Export...", ID_MENUEXPORT),
          Item("Boot Menu ~Import...", ID_MENUIMPORT)}},
        {nullptr, nullptr, nullptr, ID_CONFIG, 0,
         {Item("~Add", ID_CONFIGADD),
          Item("~Delete     ", ID_CONFIGDEL),
          kSeparator,
          Item("Li~nk Autoexec.bat", ID_CONFIGLINK),
          Item("~Unlink Autoexec.bat", ID_AUTOUNLINK),
          kSeparator,
          Item("~List", ID_CONFIGLIST),
          Item("~Edit", ID_CONFIGEDIT),
          Item("~Select", ID_CONFIGEXEC)}},
    }};
}

// A single pulldown without a hook, so its rows keep the flags given here unless other code
// changes them.
constexpr Pulldown CompiledSystemMenu() {
    return Pulldown{"System Menu", nullptr, nullptr, -1, 0,
                    {Item("~Restore", ID_SYSRESTORE),
                     Item("~Move", ID_SYSMOVE),
                     Item("~Size", ID_SYSSIZE),
                     Item("Mi~nimize", ID_SYSMINIMIZE),
                     Item("Ma~ximize", ID_SYSMAXIMIZE),
                     kSeparator,
                     Item("~Close", ID_SYSCLOSE, KEY_CTRL_F4)}};
}

// constinit: a command without a name in the command table fails to compile.
constinit MainPulldowns mainMenuPulldowns = CompiledMainMenu();
// An array of one, so that the window menu has the same table form as the menu bar.
constinit std::array<Pulldown, 1> systemMenuPulldowns = {CompiledSystemMenu()};

}  // namespace

// An openIndex of -1 means that no pulldown is open.
MenuBarTable MainMenu{-1, mainMenuPulldowns};
MenuBarTable SystemMenu{-1, systemMenuPulldowns};

// The index is not checked: MAIN_MENU_PULLDOWNS is the count and not a valid argument. The
// reference stays good across ResetMenuTables, which assigns to the same array.
Pulldown& MainMenuPulldown(MainMenuIndex which) {
    return mainMenuPulldowns[static_cast<std::size_t>(which)];
}

// Assigns in place, so the views and references to the pulldowns remain valid. The compiled Window
// pulldown has no hook, so one installed at run time is lost here and has to be installed again.
// No window is closed; only the tables change.
void ResetMenuTables() {
    mainMenuPulldowns = CompiledMainMenu();
    systemMenuPulldowns = {CompiledSystemMenu()};
    MainMenu.openIndex = -1;
    SystemMenu.openIndex = -1;
}

// Both conditions are needed: a single-line input field is an EDITBOX too, and another class may
// carry ATTR_MULTILINE. Null is accepted and gives false.
bool IsDocumentWindow(const Window* window) {
    return window != nullptr && window->windowClass == EDITBOX &&
           (window->attributes & ATTR_MULTILINE) != 0;
}

// Each row is set one way or the other, so nothing is left over from the window that had the menu
// before.
void PrepareFileMenu(Window* window, Pulldown*) {
    for (int id : {ID_SAVE, ID_SAVEAS, ID_PRINT}) {
        if (IsDocumentWindow(window))
            MenuEnableCommand(&MainMenu, id);
        else
            MenuDisableCommand(&MainMenu, id);
    }
}

// Starts with the seven rows disabled and then enables those that apply, so the early return for a
// window that is no document leaves them all inactive.
void PrepareEditMenu(Window* window, Pulldown*) {
    for (int id : {ID_CUT, ID_COPY, ID_CLEAR, ID_DELETETEXT, ID_PARAGRAPH, ID_PASTE, ID_UNDO})
        MenuDisableCommand(&MainMenu, id);
    if (!IsDocumentWindow(window)) return;
    const bool blockMarked = window->blockStartLine != 0 || window->blockStartColumn != 0 ||
                             window->blockEndLine != 0 || window->blockEndColumn != 0;
    if (blockMarked) {
        for (int id : {ID_CUT, ID_COPY, ID_CLEAR, ID_DELETETEXT})
            MenuEnableCommand(&MainMenu, id);
    }
    MenuEnableCommand(&MainMenu, ID_PARAGRAPH);
    // Paste needs both a document that may be changed and text in the clipboard.
    if ((window->attributes & ATTR_READONLY) == 0 && clipboard.holdsText)
        MenuEnableCommand(&MainMenu, ID_PASTE);
    if (!window->undoText.empty()) MenuEnableCommand(&MainMenu, ID_UNDO);
}

// The three rows depend only on the window being a document; its text is not looked at, so they
// are active in an empty one too.
void PrepareSearchMenu(Window* window, Pulldown*) {
    for (int id : {ID_SEARCH, ID_REPLACE, ID_SEARCHNEXT}) {
        if (IsDocumentWindow(window))
            MenuEnableCommand(&MainMenu, id);
        else
            MenuDisableCommand(&MainMenu, id);
    }
}
