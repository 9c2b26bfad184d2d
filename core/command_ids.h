// Command identifiers: the numbers that menus, dialog controls and handlers share, and the
// one table that names each of them. A command's name is also the help topic of the row
// or control that carries it; the menus and dialogs take it from the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

enum CommandId : int {
    ID_OPEN = 0,
    ID_NEW = 1,
    ID_SAVE = 2,
    ID_SAVEAS = 3,
    ID_PRINT = 5,
    ID_PRINTSETUP = 6,
    ID_DOS = 7,
    ID_EXIT = 8,
    ID_UNDO = 9,
    ID_CUT = 10,
    ID_COPY = 11,
    ID_PASTE = 12,
    ID_PARAGRAPH = 13,
    ID_CLEAR = 14,
    ID_DELETETEXT = 15,
    ID_SEARCH = 16,
    ID_REPLACE = 17,
    ID_SEARCHNEXT = 18,
    ID_INSERT = 19,
    ID_WRAP = 20,
    ID_TABS = 22,
    ID_DISPLAY = 23,
    ID_SAVEOPTIONS = 24,
    ID_CLOSEALL = 25,
    ID_WINDOW = 26,
    ID_MOREWINDOWS = 27,
    ID_HELPHELP = 28,
    ID_KEYSHELP = 30,
    ID_HELPINDEX = 31,
    ID_ABOUT = 32,
    ID_SYSRESTORE = 34,
    ID_SYSMOVE = 35,
    ID_SYSSIZE = 36,
    ID_SYSMINIMIZE = 37,
    ID_SYSMAXIMIZE = 38,
    ID_SYSCLOSE = 39,
    ID_FILENAME = 40,
    ID_FILES = 41,
    ID_DRIVE = 42,
    ID_PATH = 43,
    ID_SEARCHFOR = 44,
    ID_REPLACEWITH = 45,
    ID_MATCHCASE = 46,
    ID_REPLACEALL = 47,
    ID_WINDOWLIST = 48,
    ID_OK = 49,
    ID_CANCEL = 50,
    ID_HELP = 51,
    ID_TAB2 = 52,
    ID_AUTO = 53,
    ID_TAB4 = 53,
    ID_CONFIG = 54,
    ID_TAB6 = 54,
    ID_PROGRAM = 55,
    ID_TAB8 = 55,
    ID_BORDER = 56,
    ID_TITLE = 57,
    ID_STATUSBAR = 58,
    ID_TEXTURE = 59,
    ID_COLOR = 60,
    ID_MONO = 61,
    ID_REVERSE = 62,
    ID_25LINES = 63,
    ID_43LINES = 64,
    ID_50LINES = 65,
    ID_HELPTEXT = 68,
    ID_BACK = 69,
    ID_PREV = 70,
    ID_NEXT = 71,
    ID_PRINTERPORT = 72,
    ID_LEFTMARGIN = 73,
    ID_RIGHTMARGIN = 74,
    ID_TOPMARGIN = 75,
    ID_BOTTOMMARGIN = 76,
    ID_AUTOADD = 77,
    ID_AUTODEL = 78,
    ID_AUTOLIST = 79,
    ID_AUTOEDIT = 80,
    ID_AUTOEXEC = 81,
    ID_AUTOLINK = 83,
    ID_AUTOUNLINK = 84,
    ID_CONFIGADD = 85,
    ID_CONFIGDEL = 86,
    ID_CONFIGLIST = 87,
    ID_CONFIGEDIT = 88,
    ID_CONFIGEXEC = 89,
    ID_CONFIGLINK = 91,
    ID_CONFIGUNLINK = 92,
    ID_PROGADD = 93,
    ID_PROGDEL = 94,
    ID_PROGLIST = 95,
    ID_PROGEXEC = 96,
    ID_PROGEDIT = 98,
    ID_PROGAUNLINK = 99,
    ID_PROGCUNLINK = 100,
    ID_PROGLINK = 101,
    ID_DESCADD = 102,
    ID_BOOTDRIVE = 105,
    ID_HOMEDIR = 106,
    ID_PROGPRE = 107,
    ID_PROGCMD = 108,
    ID_PROGPOST = 109,
    ID_REBOOT = 110,
    ID_SHOWAC = 111,
    ID_MENUEXPORT = 112,
    ID_MENUIMPORT = 113,
    ID_ONCE = 114,
    COMMAND_ID_END  // one past the highest number: not a command
};

struct CommandInfo {
    CommandId id;
    const char* name;
};

// Every command once, in number order; a number with two names has a row for each, the
// name it is known by first.
inline constexpr CommandInfo kCommands[] = {
    {ID_OPEN, "ID_OPEN"},
    {ID_NEW, "ID_NEW"},
    {ID_SAVE, "ID_SAVE"},
    {ID_SAVEAS, "ID_SAVEAS"},
    {ID_PRINT, "ID_PRINT"},
    {ID_PRINTSETUP, "ID_PRINTSETUP"},
    {ID_DOS, "ID_DOS"},
    {ID_EXIT, "ID_EXIT"},
    {ID_UNDO, "ID_UNDO"},
    {ID_CUT, "ID_CUT"},
    {ID_COPY, "ID_COPY"},
    {ID_PASTE, "ID_PASTE"},
    {ID_PARAGRAPH, "ID_PARAGRAPH"},
    {ID_CLEAR, "ID_CLEAR"},
    {ID_DELETETEXT, "ID_DELETETEXT"},
    {ID_SEARCH, "ID_SEARCH"},
    {ID_REPLACE, "ID_REPLACE"},
    {ID_SEARCHNEXT, "ID_SEARCHNEXT"},
    {ID_INSERT, "ID_INSERT"},
    {ID_WRAP, "ID_WRAP"},
    {ID_TABS, "ID_TABS"},
    {ID_DISPLAY, "ID_DISPLAY"},
    {ID_SAVEOPTIONS, "ID_SAVEOPTIONS"},
    {ID_CLOSEALL, "ID_CLOSEALL"},
    {ID_WINDOW, "ID_WINDOW"},
    {ID_MOREWINDOWS, "ID_MOREWINDOWS"},
    {ID_HELPHELP, "ID_HELPHELP"},
    {ID_KEYSHELP, "ID_KEYSHELP"},
    {ID_HELPINDEX, "ID_HELPINDEX"},
    {ID_ABOUT, "ID_ABOUT"},
    {ID_SYSRESTORE, "ID_SYSRESTORE"},
    {ID_SYSMOVE, "ID_SYSMOVE"},
    {ID_SYSSIZE, "ID_SYSSIZE"},
    {ID_SYSMINIMIZE, "ID_SYSMINIMIZE"},
    {ID_SYSMAXIMIZE, "ID_SYSMAXIMIZE"},
    {ID_SYSCLOSE, "ID_SYSCLOSE"},
    {ID_FILENAME, "ID_FILENAME"},
    {ID_FILES, "ID_FILES"},
    {ID_DRIVE, "ID_DRIVE"},
    {ID_PATH, "ID_PATH"},
    {ID_SEARCHFOR, "ID_SEARCHFOR"},
    {ID_REPLACEWITH, "ID_REPLACEWITH"},
    {ID_MATCHCASE, "ID_MATCHCASE"},
    {ID_REPLACEALL, "ID_REPLACEALL"},
    {ID_WINDOWLIST, "ID_WINDOWLIST"},
    {ID_OK, "ID_OK"},
    {ID_CANCEL, "ID_CANCEL"},
    {ID_HELP, "ID_HELP"},
    {ID_TAB2, "ID_TAB2"},
    {ID_TAB4, "ID_TAB4"},
    {ID_AUTO, "ID_AUTO"},
    {ID_TAB6, "ID_TAB6"},
    {ID_CONFIG, "ID_CONFIG"},
    {ID_TAB8, "ID_TAB8"},
    {ID_PROGRAM, "ID_PROGRAM"},
    {ID_BORDER, "ID_BORDER"},
    {ID_TITLE, "ID_TITLE"},
    {ID_STATUSBAR, "ID_STATUSBAR"},
    {ID_TEXTURE, "ID_TEXTURE"},
    {ID_COLOR, "ID_COLOR"},
    {ID_MONO, "ID_MONO"},
    {ID_REVERSE, "ID_REVERSE"},
    {ID_25LINES, "ID_25LINES"},
    {ID_43LINES, "ID_43LINES"},
    {ID_50LINES, "ID_50LINES"},
    {ID_HELPTEXT, "ID_HELPTEXT"},
    {ID_BACK, "ID_BACK"},
    {ID_PREV, "ID_PREV"},
    {ID_NEXT, "ID_NEXT"},
    {ID_PRINTERPORT, "ID_PRINTERPORT"},
    {ID_LEFTMARGIN, "ID_LEFTMARGIN"},
    {ID_RIGHTMARGIN, "ID_RIGHTMARGIN"},
    {ID_TOPMARGIN, "ID_TOPMARGIN"},
    {ID_BOTTOMMARGIN, "ID_BOTTOMMARGIN"},
    {ID_AUTOADD, "ID_AUTOADD"},
    {ID_AUTODEL, "ID_AUTODEL"},
    {ID_AUTOLIST, "ID_AUTOLIST"},
    {ID_AUTOEDIT, "ID_AUTOEDIT"},
    {ID_AUTOEXEC, "ID_AUTOEXEC"},
    {ID_AUTOLINK, "ID_AUTOLINK"},
    {ID_AUTOUNLINK, "ID_AUTOUNLINK"},
    {ID_CONFIGADD, "ID_CONFIGADD"},
    {ID_CONFIGDEL, "ID_CONFIGDEL"},
    {ID_CONFIGLIST, "ID_CONFIGLIST"},
    {ID_CONFIGEDIT, "ID_CONFIGEDIT"},
    {ID_CONFIGEXEC, "ID_CONFIGEXEC"},
    {ID_CONFIGLINK, "ID_CONFIGLINK"},
    {ID_CONFIGUNLINK, "ID_CONFIGUNLINK"},
    {ID_PROGADD, "ID_PROGADD"},
    {ID_PROGDEL, "ID_PROGDEL"},
    {ID_PROGLIST, "ID_PROGLIST"},
    {ID_PROGEXEC, "ID_PROGEXEC"},
    {ID_PROGEDIT, "ID_PROGEDIT"},
    {ID_PROGAUNLINK, "ID_PROGAUNLINK"},
    {ID_PROGCUNLINK, "ID_PROGCUNLINK"},
    {ID_PROGLINK, "ID_PROGLINK"},
    {ID_DESCADD, "ID_DESCADD"},
    {ID_BOOTDRIVE, "ID_BOOTDRIVE"},
    {ID_HOMEDIR, "ID_HOMEDIR"},
    {ID_PROGPRE, "ID_PROGPRE"},
    {ID_PROGCMD, "ID_PROGCMD"},
    {ID_PROGPOST, "ID_PROGPOST"},
    {ID_REBOOT, "ID_REBOOT"},
    {ID_SHOWAC, "ID_SHOWAC"},
    {ID_MENUEXPORT, "ID_MENUEXPORT"},
    {ID_MENUIMPORT, "ID_MENUIMPORT"},
    {ID_ONCE, "ID_ONCE"},
};

// The numbers below COMMAND_ID_END that no menu row, control or handler uses.
inline constexpr int kUnusedCommandNumbers[] = {4, 21, 29, 33, 66, 67, 82, 90, 97, 103, 104};

namespace command_table {

constexpr bool Unused(int number) {
    for (int unused : kUnusedCommandNumbers)
        if (unused == number) return true;
    return false;
}

// Each number below COMMAND_ID_END is named or listed as unused, never both, and nothing
// past it is named: a command added to the enum without its row here does not compile.
constexpr bool CoversEveryNumber() {
    for (int number = 0; number < COMMAND_ID_END; ++number) {
        bool named = false;
        for (const CommandInfo& c : kCommands) named = named || c.id == number;
        if (named == Unused(number)) return false;
    }
    for (const CommandInfo& c : kCommands)
        if (c.id < 0 || c.id >= COMMAND_ID_END) return false;
    return true;
}

// In number order, each name "ID_" and capitals or digits, and no name twice.
constexpr bool NamesAreWellFormed() {
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        const std::string_view name = kCommands[i].name;
        if (name.size() < 4 || !name.starts_with("ID_")) return false;
        for (char c : name.substr(3))
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        if (i > 0 && kCommands[i].id < kCommands[i - 1].id) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (name == kCommands[j].name) return false;
    }
    return true;
}

}  // namespace command_table

static_assert(command_table::CoversEveryNumber(), "every command number needs its row in kCommands");
static_assert(command_table::NamesAreWellFormed(), "kCommands: in number order, each name once");

// The name a number is known by (the first of two); nullptr when unused.
constexpr const char* CommandName(int id) {
    for (const CommandInfo& c : kCommands)
        if (c.id == id) return c.name;
    return nullptr;
}

// A command as a menu row or a dialog control carries it: its number, and its name from
// kCommands, which is the help topic of the row or control.
class CommandRef {
public:
    // The number by the name it is known by.
    constexpr CommandRef(CommandId id) : id_(static_cast<std::int16_t>(id)), name_(CommandName(id)) {
        if (name_ == nullptr) throw "a command number without a name";
    }
    // A command by one of its names: the second name of a number that has two.
    static constexpr CommandRef Named(std::string_view name) {
        for (const CommandInfo& c : kCommands)
            if (c.name == name) return CommandRef(static_cast<std::int16_t>(c.id), c.name);
        throw "no command of that name";
    }
    // A label or box that carries no command: number 0, and "0" for a topic, which names
    // no help topic.
    static constexpr CommandRef None() { return CommandRef(0, "0"); }

    constexpr std::int16_t Id() const { return id_; }
    constexpr const char* HelpTopic() const { return name_; }

private:
    constexpr CommandRef(std::int16_t id, const char* name) : id_(id), name_(name) {}
    std::int16_t id_;
    const char* name_;
};
