/*
 * Lays out the application's dialogs as constant tables and turns each table into a template that
 * can be changed at run time. A table row gives a control's class, text, column, row, height,
 * width and command id. BuildApplicationTemplates copies the tables into the global templates,
 * once during static initialization and again on each ResetDialogTemplates. The tables are never
 * written to, so a rebuild can discard whatever a dialog run left in the templates. Startup code
 * in another source file may run before the first build and must not count on filled templates.
 */
#include "app/dialog_templates.h"

#include "core/command_ids.h"

namespace {

// Position comes as column then row, but size as height then width: the Margins box starts at
// column 2, row 3, and is 9 high and 26 wide, so it covers rows 3 to 11 around the spin buttons on
// rows 4 to 10. A label carries the command id of the field it names. The tilde takes no column,
// so "~Port:" has width 5.
constexpr ControlSpec kPrintSetup[] = {
    {BOX, "Margins", 2, 3, 9, 26, CommandRef::None()},
    {TEXT, "~Port:", 4, 1, 1, 5, ID_PRINTERPORT},
    {COMBOBOX, nullptr, 12, 1, 8, 9, ID_PRINTERPORT},
    {TEXT, "~Left:", 6, 4, 1, 5, ID_LEFTMARGIN},
    {SPINBUTTON, nullptr, 17, 4, 1, 6, ID_LEFTMARGIN},
    {TEXT, "~Right:", 6, 6, 1, 6, ID_RIGHTMARGIN},
    {SPINBUTTON, nullptr, 17, 6, 1, 6, ID_RIGHTMARGIN},
    {TEXT, "~Top:", 6, 8, 1, 4, ID_TOPMARGIN},
    {SPINBUTTON, nullptr, 17, 8, 1, 6, ID_TOPMARGIN},
    {TEXT, "~Bottom:", 6, 10, 1, 7, ID_BOTTOMMARGIN},
    {SPINBUTTON, nullptr, 17, 10, 1, 6, ID_BOTTOMMARGIN},
    {BUTTON, "   ~OK   ", 1, 13, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 11, 13, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 21, 13, 1, 8, ID_HELP},
};

constexpr ControlSpec kSearchTextDB[] = {
    {TEXT, "~Search for:", 2, 1, 1, 11, ID_SEARCHFOR},
    {EDITBOX, nullptr, 14, 1, 1, 29, ID_SEARCHFOR},
    {TEXT, "~Match upper/lower case:", 2, 3, 1, 23, ID_MATCHCASE},
    {CHECKBOX, nullptr, 26, 3, 1, 3, ID_MATCHCASE},
    {BUTTON, "   ~OK   ", 7, 5, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 19, 5, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 31, 5, 1, 8, ID_HELP},
};

// The edit boxes start at column 16, not 14 as in the search dialog, because "Replace with:" fills
// columns 2 to 14. The search text and the case box keep the command ids they have there.
constexpr ControlSpec kReplaceTextDB[] = {
    {TEXT, "~Search for:", 2, 1, 1, 11, ID_SEARCHFOR},
    {EDITBOX, nullptr, 16, 1, 1, 29, ID_SEARCHFOR},
    {TEXT, "~Replace with:", 2, 3, 1, 13, ID_REPLACEWITH},
    {EDITBOX, nullptr, 16, 3, 1, 29, ID_REPLACEWITH},
    {TEXT, "~Match upper/lower case:", 2, 5, 1, 23, ID_MATCHCASE},
    {CHECKBOX, nullptr, 26, 5, 1, 3, ID_MATCHCASE},
    {TEXT, "Replace ~Every Match:", 2, 6, 1, 23, ID_REPLACEALL},
    {CHECKBOX, nullptr, 26, 6, 1, 3, ID_REPLACEALL},
    {BUTTON, "   ~OK   ", 7, 8, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 20, 8, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 33, 8, 1, 8, ID_HELP},
};

// Each marked letter occurs once in the dialog, which is why Texture marks its x (Title has the T)
// and Color its l (Cancel has the C). Keep this when adding a control. The Colors and Lines boxes
// both cover rows 8 to 12, framing radio buttons on rows 9 to 11.
constexpr ControlSpec kDisplay[] = {
    {BOX, "Window", 7, 1, 6, 20, CommandRef::None()},
    {CHECKBOX, nullptr, 9, 2, 1, 3, ID_TITLE},
    {TEXT, "~Title", 15, 2, 1, 5, ID_TITLE},
    {CHECKBOX, nullptr, 9, 3, 1, 3, ID_BORDER},
    {TEXT, "~Border", 15, 3, 1, 6, ID_BORDER},
    {CHECKBOX, nullptr, 9, 4, 1, 3, ID_STATUSBAR},
    {TEXT, "~Status bar", 15, 4, 1, 10, ID_STATUSBAR},
    {CHECKBOX, nullptr, 9, 5, 1, 3, ID_TEXTURE},
    {TEXT, "Te~xture", 15, 5, 1, 7, ID_TEXTURE},
    {BOX, "Colors", 1, 8, 5, 15, CommandRef::None()},
    {RADIOBUTTON, nullptr, 3, 9, 1, 3, ID_COLOR},
    {TEXT, "Co~lor", 7, 9, 1, 5, ID_COLOR},
    {RADIOBUTTON, nullptr, 3, 10, 1, 3, ID_MONO},
    {TEXT, "~Mono", 7, 10, 1, 4, ID_MONO},
    {RADIOBUTTON, nullptr, 3, 11, 1, 3, ID_REVERSE},
    {TEXT, "~Reverse", 7, 11, 1, 7, ID_REVERSE},
    {BOX, "Lines", 17, 8, 5, 15, CommandRef::None()},
    {RADIOBUTTON, nullptr, 19, 9, 1, 3, ID_25LINES},
    {TEXT, "~25", 23, 9, 1, 2, ID_25LINES},
    {RADIOBUTTON, nullptr, 19, 10, 1, 3, ID_43LINES},
    {TEXT, "~43", 23, 10, 1, 2, ID_43LINES},
    {RADIOBUTTON, nullptr, 19, 11, 1, 3, ID_50LINES},
    {TEXT, "~50", 23, 11, 1, 2, ID_50LINES},
    {BUTTON, "   ~OK   ", 2, 14, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 12, 14, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 22, 14, 1, 8, ID_HELP},
};

// Three buttons of width 8 would take up the whole dialog width of 24, so Help gets a row of its
// own.
constexpr ControlSpec kWindows[] = {
    {LISTBOX, nullptr, 1, 1, 11, 20, ID_WINDOWLIST},
    {BUTTON, "   ~OK   ", 2, 13, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 12, 13, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 7, 15, 1, 8, ID_HELP},
};

// The three plain lists share this layout and differ only in the list box's command id; a change
// of geometry here belongs in the other two as well.
constexpr ControlSpec kProgList[] = {
    {LISTBOX, nullptr, 2, 1, 12, 50, ID_PROGLIST},
    {BUTTON, "   ~OK   ", 56, 4, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 56, 7, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 56, 10, 1, 8, ID_HELP},
};

constexpr ControlSpec kAutoList[] = {
    {LISTBOX, nullptr, 2, 1, 12, 50, ID_AUTOLIST},
    {BUTTON, "   ~OK   ", 56, 4, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 56, 7, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 56, 10, 1, 8, ID_HELP},
};

constexpr ControlSpec kConfigList[] = {
    {LISTBOX, nullptr, 2, 1, 12, 50, ID_CONFIGLIST},
    {BUTTON, "   ~OK   ", 56, 4, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 56, 7, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 56, 10, 1, 8, ID_HELP},
};

// The lists of a Select: OK for good, Once for the next boot only.
constexpr ControlSpec kAutoSelect[] = {
    {LISTBOX, nullptr, 2, 1, 12, 50, ID_AUTOLIST},
    {BUTTON, "   ~OK   ", 56, 2, 1, 8, ID_OK},
    {BUTTON, " Onc~e   ", 56, 5, 1, 8, ID_ONCE},
    {BUTTON, " ~Cancel ", 56, 8, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 56, 11, 1, 8, ID_HELP},
};

// Four buttons stand three rows apart, from 2 to 11, to stay beside the 12-row list. Once marks
// its e because OK and Cancel already use the o and the c.
constexpr ControlSpec kConfigSelect[] = {
    {LISTBOX, nullptr, 2, 1, 12, 50, ID_CONFIGLIST},
    {BUTTON, "   ~OK   ", 56, 2, 1, 8, ID_OK},
    {BUTTON, " Onc~e   ", 56, 5, 1, 8, ID_ONCE},
    {BUTTON, " ~Cancel ", 56, 8, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 56, 11, 1, 8, ID_HELP},
};

// ID_DESCADD also names the description box of kProgramCommand, so the id identifies a control
// only together with its template.
constexpr ControlSpec kDescription[] = {
    {EDITBOX, nullptr, 2, 1, 1, 64, ID_DESCADD},
    {BUTTON, "   ~Ok   ", 13, 3, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 31, 3, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 48, 3, 1, 8, ID_HELP},
};

// Each label lies on the row below its edit box.
constexpr ControlSpec kProgramCommand[] = {
    {EDITBOX, nullptr, 2, 1, 1, 64, ID_DESCADD},
    {TEXT, "~Description", 2, 2, 1, 11, ID_DESCADD},
    {TEXT, "~Pre-Execution", 2, 4, 1, 13, ID_PROGPRE},
    {EDITBOX, nullptr, 2, 3, 1, 65, ID_PROGPRE},
    {TEXT, "Co~mmand Line Options", 2, 6, 1, 20, ID_PROGCMD},
    {EDITBOX, nullptr, 2, 5, 1, 65, ID_PROGCMD},
    {TEXT, "Post-~Execution", 2, 8, 1, 14, ID_PROGPOST},
    {EDITBOX, nullptr, 2, 7, 1, 65, ID_PROGPOST},
    {BUTTON, "   ~Ok   ", 8, 10, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 29, 10, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 52, 10, 1, 8, ID_HELP},
};

constexpr ControlSpec kHomeDir[] = {
    {TEXT, "Home Directory:", 2, 1, 1, 15, ID_HOMEDIR},
    {EDITBOX, nullptr, 18, 1, 1, 28, ID_HOMEDIR},
    {BUTTON, "   ~OK   ", 7, 3, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 19, 3, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 31, 3, 1, 8, ID_HELP},
};

constexpr ControlSpec kBootDrive[] = {
    {TEXT, "Boot Drive [A-Z]:", 2, 1, 1, 19, ID_BOOTDRIVE},
    {EDITBOX, nullptr, 21, 1, 1, 2, ID_BOOTDRIVE},
    {BUTTON, "   ~OK   ", 7, 3, 1, 8, ID_OK},
    {BUTTON, " ~Cancel ", 19, 3, 1, 8, ID_CANCEL},
    {BUTTON, "  ~Help  ", 31, 3, 1, 8, ID_HELP},
};

}  // namespace

// constinit makes the compiler reject a definition that would need a constructor run at startup,
// so no late constructor can wipe contents already built.
constinit DialogTemplate PrintSetup;
constinit DialogTemplate SearchTextDB;
constinit DialogTemplate ReplaceTextDB;
constinit DialogTemplate Display;
constinit DialogTemplate Windows;
constinit DialogTemplate ProgList;
constinit DialogTemplate AutoList;
constinit DialogTemplate ConfigList;
constinit DialogTemplate AutoSelect;
constinit DialogTemplate ConfigSelect;
constinit DialogTemplate Description;
constinit DialogTemplate ProgramCommand;
constinit DialogTemplate HomeDir;
constinit DialogTemplate BootDrive;

namespace {

// The two numbers after the caption are height and width, in that order. A new dialog needs a
// table, a definition above, a line here and an extern in the header; without the line here its
// template stays empty.
void BuildApplicationTemplates() {
    PrintSetup = BuildTemplate("PrintSetup", "Printer Setup", 17, 32, kPrintSetup);
    SearchTextDB = BuildTemplate("SearchTextDB", "Search Text", 9, 48, kSearchTextDB);
    ReplaceTextDB = BuildTemplate("ReplaceTextDB", "Replace Text", 12, 50, kReplaceTextDB);
    Display = BuildTemplate("Display", "Display", 18, 35, kDisplay);
    Windows = BuildTemplate("Windows", "Windows", 19, 24, kWindows);
    // With a null caption, a rebuild also drops a title set earlier, so the title has to be set
    // again before the next run.
    ProgList = BuildTemplate("ProgList", nullptr, 16, 70, kProgList);
    AutoList = BuildTemplate("AutoList", nullptr, 16, 70, kAutoList);
    ConfigList = BuildTemplate("ConfigList", nullptr, 16, 70, kConfigList);
    AutoSelect = BuildTemplate("AutoSelect", nullptr, 16, 70, kAutoSelect);
    ConfigSelect = BuildTemplate("ConfigSelect", nullptr, 16, 70, kConfigSelect);
    Description = BuildTemplate("Description", "Description", 7, 70, kDescription);
    // Also the caption when a program is edited.
    ProgramCommand = BuildTemplate("ProgramCommand", "Add A Program", 14, 70, kProgramCommand);
    HomeDir = BuildTemplate("HomeDir", "Home Directory", 7, 48, kHomeDir);
    BootDrive = BuildTemplate("BootDrive", "Boot Drive", 7, 48, kBootDrive);
}

// The templates hold their contents from the start of the program.
const bool applicationTemplatesBuilt = (BuildApplicationTemplates(), true);

}  // namespace

// Assigns to the existing objects, so pointers to the templates themselves stay valid, while
// texts, states and captions changed since the last build are lost. The test fixture calls it in
// SetUp so that no test sees another's edits.
void ResetDialogTemplates() {
    ResetSharedTemplates();
    BuildApplicationTemplates();
}
