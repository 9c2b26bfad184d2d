// The application's menu bar as the user meets it: every pulldown of MainMenu opened by its
// Alt letter, by F10 and by the mouse; the rows the prepare hooks make inactive; cascades;
// accelerators from a document window; the status bar hint of the highlighted title.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/menu_tables.h"
#include "app/statusbar.h"
#include "controls/clipboard.h"
#include "core/command_ids.h"
#include "menus_dialogs/menu_test_fixture.h"

namespace {

using menu_test::Delivered;

// In PC text attributes the high digit is the background and the low digit the foreground: both
// kinds of row have background 3 and differ only in the foreground, 0 against 8.
constexpr std::uint8_t ROW = 0x30, ROW_INACTIVE = 0x38;

// A document stand-in: an EDITBOX with ATTR_MULTILINE that passes every key to the frame.
int DocumentProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    // The key is posted to the parent, so the frame gets it from the message queue, after this
    // call has returned. Returning 1 without DefaultProc keeps the edit box from acting on the
    // same key. The window needs a parent.
    if (message == KEYBOARD) {
        PostMessage(w->parentWindow, KEYBOARD, p1, p2);
        return 1;
    }
    return DefaultProc(w, message, p1, p2);
}

// Sets up the real menu bar and a real status bar under the menu fixture's application window. The
// tables are global, so they are reset both before and after each test.
class AppMenuTest : public menu_test::MenuFixture {
protected:
    // The number of screen rows goes to the base fixture; the status bar's position follows from
    // it.
    explicit AppMenuTest(int rows = 25) : MenuFixture(rows) {}

    void SetUp() override {
        MenuFixture::SetUp();
        // Must come before CreateApp, so that the bar is first drawn from the compiled rows.
        ResetMenuTables();
        RegisterStatusBarClass();
        // A fixed clock, 13:05, makes the time on the status bar predictable: " 1:05pm ".
        messageSystem.localTime = [](int& hour, int& minute) { hour = 13, minute = 5; };
        CreateApp(&MainMenu);
        statusBar = CreateWindow(STATUSBAR, nullptr, 0, console.Height() - 1, 1, 80, nullptr, app,
                                 nullptr, ATTR_SAVESELF);
        app->statusBarWindow = statusBar;
        statusBar->attributes |= ATTR_VISIBLE;
        SendMessage(statusBar, SHOW_WINDOW, 0, 0);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        ResetMenuTables();
    }
    // Passes the fixture's status text on to the real status bar, so that StatusRow() reads what
    // was drawn and not just what was sent.
    void OnStatus(const char* text) override { SetStatusBarText(statusBar, text); }

    // The cast is there because | on two 16-bit values gives an int. Extra attributes such as
    // ATTR_READONLY are added to ATTR_MULTILINE, never put in its place.
    Window* CreateDocument(std::uint16_t attributes = 0) {
        return CreateChild(EDITBOX, static_cast<std::uint16_t>(ATTR_MULTILINE | attributes),
                           DocumentProc);
    }

    std::string StatusRow() const { return Row(console.Height() - 1, 0, 79); }
};

// ------------------------------------------------------------------ what the pulldowns show

struct ExpectedPulldown {
    // Also used as the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    KeyCode altKey;
    int index;        // on the bar
    // The left edge of the pop-down window as well. Titles stand two blanks apart: File starts at
    // 3 and has four letters, so Edit starts at 3 + 4 + 2 = 9.
    int titleColumn;  // first column of the title on the bar
    int width;        // of the pop-down window, frame included
    // The text as drawn, without the ~ marks; FramedRows adds the blanks up to the frame.
    std::vector<std::string> rows;  // "-" for a separator
};
// GoogleTest uses this to print the parameter, so a failure names the pulldown.
void PrintTo(const ExpectedPulldown& c, std::ostream* os) { *os << c.name; }

// Mirrors the six titled entries of CompiledMainMenu: a changed label, key or row there has to be
// changed here too. Window has no rows because its first label is null until the application fills
// it in, so its width is never compared with the screen.
const std::vector<ExpectedPulldown>& MainMenuPulldowns() {
    static const std::vector<ExpectedPulldown> expected = {
        {"File", KEY_ALT_F, 0, 3, 28,
         {" New", " Open...", " Run a Pragram    [Alt+R]", "-", " Save             [Alt+V]",
          " Save as...", "-", " Print", " Printer Setup...", "-", " DOS",
          " Reboot           [Alt+B]", " Exit             [Alt+X]"}},
        {"Edit", KEY_ALT_E, 1, 9, 25,
         {" Undo      [Alt+BS]", "-", " Cut       [Shift+Del]", " Copy      [Ctrl+Ins]",
          " Paste     [Shift+Ins]", "-", " Clear", " Delete    [Del]", "-",
          " Paragraph [Alt+P]"}},
        {"Search", KEY_ALT_S, 2, 15, 19, {" Search...", " Replace...", " Next       [F3]"}},
        {"Options", KEY_ALT_O, 3, 23, 28,
         {" Display...", "-", " Boot Drive", " Home Directory", " Show Configuration", "-",
          " Programs                \x10", " Autoexec                \x10",
          " Config                  \x10", "-", " Insert             [Ins]", " Word wrap",
          " Tabs ( )                \x10", "-", " Save Options"}},
        {"Window", KEY_ALT_W, 4, 32, 5, {}},
        {"Help", KEY_ALT_H, 5, 40, 21,
         {" Help for help...", " Keys help...", " Help index...", "-", " About..."}},
    };
    return expected;
}

// The frame and rows of a pop-down window whose top-left corner is at (left, top).
std::vector<std::string> FramedRows(int width, const std::vector<std::string>& rows) {
    // The width includes both frame columns, so it must be at least 2: a width of 28 leaves 26 for
    // text.
    const std::size_t inside = static_cast<std::size_t>(width - 2);
    const std::string rule(inside, '\xC4');
    // The corner, line and joint characters are those of code page 437, the character set of the
    // PC text screen.
    auto framed = [](char left, const std::string& middle, char right) {
        std::string line(1, left);
        line.append(middle).push_back(right);
        return line;
    };
    std::vector<std::string> lines;
    lines.push_back(framed('\xDA', rule, '\xBF'));
    for (const std::string& row : rows) {
        if (row == "-") {
            // A separator joins the frame on both sides, so it has joint characters where other
            // rows have the plain vertical line.
            lines.push_back(framed('\xC3', rule, '\xB4'));
        } else {
            std::string padded = row;
            // resize also cuts: an expected row longer than the inside would lose its end and not
            // make the box wider.
            padded.resize(inside, ' ');
            lines.push_back(framed('\xB3', padded, '\xB3'));
        }
    }
    lines.push_back(framed('\xC0', rule, '\xD9'));
    return lines;
}

class EveryPulldown : public AppMenuTest,
                      public ::testing::WithParamInterface<ExpectedPulldown> {};

// Opens the same pulldown three times. Each check ends with Esc, which must bring back a closed
// menu and the original bar, so the next way of opening starts from the same state.
TEST_P(EveryPulldown, OpensByAltLetterF10AndMouseShowingItsRows) {
    const ExpectedPulldown& e = GetParam();
    // Taken before anything opens, to show later that no highlight stays on the bar.
    const std::string bar0 = Row(0, 0, 79);
    const std::vector<std::string> expected = FramedRows(e.width, e.rows);
    const int bottom = static_cast<int>(e.rows.size()) + 2;
    auto expectShown = [&](const char* how) {
        EXPECT_EQ(MainMenu.openIndex, e.index) << how;
        if (e.rows.empty()) {
            // No unseen window takes the keys: the bar keeps them, its title highlighted.
            EXPECT_EQ(Popdown(), nullptr) << how;
            EXPECT_TRUE(menuState.emptyPulldownOpen) << how;
            // ASSERT leaves only this lambda. The test goes on with the next way of opening, but
            // without the Esc below, so later failures may follow from the first one.
            ASSERT_NE(focusWindow, nullptr);
            EXPECT_EQ(focusWindow->windowClass, MENUBAR) << how;
            EXPECT_EQ(Row(1, 0, 79), std::string(80, ' ')) << how << ": nothing is shown";
        } else {
            ASSERT_NE(Popdown(), nullptr) << how;
            EXPECT_EQ(console.Lines(e.titleColumn, 1, e.titleColumn + e.width - 1, bottom),
                      expected)
                << how;
        }
        Press(KEY_ESC);
        EXPECT_EQ(Popdown(), nullptr) << how;
        EXPECT_EQ(Row(0, 0, 79), bar0) << how;
    };

    Alt(e.altKey);
    expectShown("Alt letter");
    Press(KEY_F10);
    // F10 highlights File, so the index is also the number of steps to the right: none for File,
    // five for Help.
    for (int i = 0; i < e.index; ++i) Press(KEY_RIGHT);
    Press(KEY_ENTER);
    expectShown("F10, arrows and Enter");
    // One column into the title, so the click lands on a letter.
    Click(e.titleColumn + 1, 0);
    expectShown("mouse");
}

INSTANTIATE_TEST_SUITE_P(MainMenu, EveryPulldown, ::testing::ValuesIn(MainMenuPulldowns()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AppMenuTest, TheBarShowsTheSixTitles) {
    EXPECT_EQ(Row(0, 0, 45), "   File  Edit  Search  Options  Window  Help  ");
    // Only the titled pulldowns count; the four cascades are in the same table but have no title.
    EXPECT_EQ(menuState.titleCount, 6);
}

TEST_F(AppMenuTest, CascadesOfTheOptionsPulldown) {
    struct Cascade {
        const char* name;
        std::vector<KeyCode> keys;  // in the Options pulldown
        int row;                    // of the cascading row
        int width;
        std::vector<std::string> rows;
    };
    const Cascade cascades[] = {
        {"Programs", {'p'}, 6, 27,
         {" Add", " Delete", "-", " Link", " Unlink Autoexec", " Unlink Config", "-", " List",
          " Edit", " Run             [Alt+R]"}},
        {"Autoexec", {'a'}, 7, 24,
         {" Add", " Delete", "-", " Link Config.sys", " Unlink Config.sys", "-", " List", " Edit",
          " Select", "-", " Boot Menu Export...", " Boot Menu Import..."}},
        // The letter c is Config's alone ("Show C~onfiguration" has o).
        {"Config", {'c'}, 8, 24,
         {" Add", " Delete", "-", " Link Autoexec.bat", " Unlink Autoexec.bat", "-", " List",
          " Edit", " Select"}},
        {"Tabs", {'t'}, 12, 16, {" 2 Tab Stops", " 4 Tab Stops", " 6 Tab Stops", " 8 Tab Stops"}},
    };
    // Each cascade is opened from a freshly opened Options pulldown and closed again, so the cases
    // don't depend on their order.
    for (const Cascade& c : cascades) {
        SCOPED_TRACE(c.name);
        Alt(KEY_ALT_O);
        for (KeyCode key : c.keys) Press(key);
        // Stops here if the letter opened nothing, since Popdown() is dereferenced below.
        ASSERT_EQ(menuState.cascadeDepth, 1);
        // To the right of Options (columns 23..50), its first row level with the row.
        const int left = 50;
        const int top = 1 + c.row;
        EXPECT_EQ(Popdown()->rect.left, left);
        EXPECT_EQ(Popdown()->rect.top, top);
        EXPECT_EQ(console.Lines(left, top, left + c.width - 1, top + static_cast<int>(c.rows.size()) + 1),
                  FramedRows(c.width, c.rows));
        // One Esc closes the cascade together with the pulldown under it.
        Press(KEY_ESC);
        ASSERT_EQ(Popdown(), nullptr);
    }
    // Opening a cascade is not a choice: the cascading row's own id is never delivered as a
    // command.
    EXPECT_TRUE(commands.empty());
}

// Right on a cascading row opens its cascade; on any other row it goes on to the Window
// pulldown, which has no rows without documents: the bar then holds the keys in sight.
TEST_F(AppMenuTest, RightOpensACascadeAndNeverLeavesTheKeysWithAnUnseenMenu) {
    Alt(KEY_ALT_O);
    // The highlight skips separators, so six steps go from row 0 over rows 2, 3, 4, 6 and 7 to row
    // 8.
    for (int i = 0; i < 6; ++i) Press(KEY_DN);  // Home Directory, ..., down to Config
    ASSERT_NE(Popdown(), nullptr);
    ASSERT_EQ(Popdown()->currentItem, 8);
    Press(KEY_RIGHT);
    ASSERT_EQ(menuState.cascadeDepth, 1);
    EXPECT_EQ(Popdown()->rect.left, 50);
    EXPECT_EQ(Popdown()->rect.top, 9);
    Press(KEY_ESC);
    ASSERT_EQ(Popdown(), nullptr);

    Alt(KEY_ALT_O);
    // Puts the highlight on Display, a row without a cascade, whichever row the pulldown opened
    // on.
    Press(KEY_HOME);
    Press(KEY_RIGHT);
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_EQ(MainMenu.openIndex, 4);
    ASSERT_NE(focusWindow, nullptr);
    EXPECT_EQ(focusWindow->windowClass, MENUBAR);
    // The index moves from 4 to 5 even though the Window pulldown had nothing to show.
    Press(KEY_RIGHT);  // the keys still work: on to Help
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(MainMenu.openIndex, 5);
    Press(KEY_ESC);
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_TRUE(commands.empty());
}

TEST_F(AppMenuTest, ChoosingARowOfACascadeDeliversItWithItsRowIndex) {
    Window* doc = CreateDocument();
    Alt(KEY_ALT_O);
    Press('p');
    Press('a');
    // The second value is the row's index within the cascade and not within Options.
    EXPECT_EQ(commands, (std::vector<Delivered>{{ID_PROGADD, 0}}));
    EXPECT_EQ(Popdown(), nullptr);
    // After the choice the focus is back on the window that had it before the menu opened.
    EXPECT_EQ(focusWindow, doc);

    Alt(KEY_ALT_O);
    Press('a');
    Press('u');
    // Separators count in the index: Add 0, Delete 1, the separator 2, Link 3, Unlink 4.
    EXPECT_EQ(commands.back(), (Delivered{ID_CONFIGUNLINK, 4}));
}

TEST_F(AppMenuTest, TheTabsRowsDeliverTheirOwnCommands) {
    // 53, 54 and 55 are also the ids of the cascading Autoexec, Config and Programs rows;
    // the Tabs rows still deliver their commands instead of opening those cascades.
    for (KeyCode key : {'2', '4', '6', '8'}) {
        Alt(KEY_ALT_O);
        Press('t');
        Press(key);
        EXPECT_EQ(Popdown(), nullptr);
        EXPECT_EQ(menuState.cascadeDepth, 0);
    }
    EXPECT_EQ(commands, (std::vector<Delivered>{
                            {ID_TAB2, 0}, {ID_TAB4, 1}, {ID_TAB6, 2}, {ID_TAB8, 3}}));
}

TEST_F(AppMenuTest, LookupsByCommandIdAndLabelsAsStored) {
    // Labels come back with their ~ marks and trailing blanks, unlike the text on the screen.
    // These three ids occur twice in the table, and the lookup must give the cascading row of
    // Options.
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_AUTO), "~Autoexec");    // not "~4 Tab Stops"
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_CONFIG), "~Config");    // not "~6 Tab Stops"
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_PROGRAM), "~Programs");  // not "~8 Tab Stops"
    // This command has two rows as well; the lookup gives the one in File and not "~Run" in
    // Programs.
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_PROGEXEC), "R~un a Pragram");
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_AUTODEL), "~Delete     ");
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_CONFIGDEL), "~Delete     ");
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_AUTOUNLINK), "~Unlink Autoexec.bat");
    EXPECT_STREQ(MenuCommandLabel(&SystemMenu, ID_SYSMINIMIZE), "Mi~nimize");
    const MenuSelection* close = MenuFindCommand(&SystemMenu, ID_SYSCLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->hotKey, KEY_CTRL_F4);
    EXPECT_STREQ(close->helpTopic, "ID_SYSCLOSE");
    EXPECT_STREQ(MenuFindCommand(&MainMenu, ID_HELPINDEX)->helpTopic, "ID_HELPINDEX");
}

// ------------------------------------------------------------------ the prepare hooks

struct HookCase {
    const char* name;
    int windowClass;  // of the focused window; -1: the application keeps the focus
    std::uint16_t attributes;
    // These three flags stand for a marked block, saved undo text and text in the clipboard.
    bool block;
    bool undo;
    bool clipboard;
    // The order doesn't matter. A row that is left out is expected to be inactive, so each case
    // also checks what must stay off.
    std::vector<int> active;  // of the rows the hooks set
};
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class PrepareHooks : public AppMenuTest, public ::testing::WithParamInterface<HookCase> {};

// Prepares the window and the clipboard, lets the hooks run by opening their pulldowns, and then
// reads the flags from the table and not from the screen.
TEST_P(PrepareHooks, SetTheRowsFromTheFocusedWindow) {
    const HookCase& c = GetParam();
    if (c.clipboard) {
        clipboard.clipboardText = {'c', 'l', 'i', 'p'};
        clipboard.clipboardLength = 4;
        clipboard.holdsText = true;
    }
    if (c.windowClass >= 0) {
        Window* w = CreateChild(c.windowClass, c.attributes, DocumentProc);
        // One value other than 0 is enough for the Edit hook to see a block.
        if (c.block) w->blockEndColumn = 3;
        if (c.undo) w->undoText = {'x', '\0'};
    }
    // Each hook runs when its pulldown opens.
    for (KeyCode key : {KEY_ALT_F, KEY_ALT_E, KEY_ALT_S}) {
        // Esc closes the pulldown but leaves the flags as its hook set them, so they can be read
        // after all three have run.
        Alt(key);
        Press(KEY_ESC);
    }
    const int rows[] = {ID_SAVE,       ID_SAVEAS,    ID_PRINT, ID_UNDO,   ID_CUT,
                        ID_COPY,       ID_PASTE,     ID_CLEAR, ID_DELETETEXT, ID_PARAGRAPH,
                        ID_SEARCH,     ID_REPLACE,   ID_SEARCHNEXT};
    for (int id : rows) {
        const bool expected =
            std::find(c.active.begin(), c.active.end(), id) != c.active.end();
        EXPECT_EQ(MenuCommandEnabled(&MainMenu, id), expected ? 1 : 0) << CommandName(id);
    }
    // The hooks leave the other rows alone.
    EXPECT_EQ(MenuCommandEnabled(&MainMenu, ID_PRINTSETUP), 1);
    // New and Printer Setup stand in the File pulldown but are not set by its hook, so they are
    // active even without a document.
    EXPECT_EQ(MenuCommandEnabled(&MainMenu, ID_NEW), 1);
}

// What a document gives by itself, with no block, no undo text and an empty clipboard.
const std::vector<int> kDocumentRows = {ID_SAVE, ID_SAVEAS, ID_PRINT, ID_PARAGRAPH,
                                        ID_SEARCH, ID_REPLACE, ID_SEARCHNEXT};
// Takes the list by value, so kDocumentRows itself is not extended.
std::vector<int> With(std::vector<int> rows, std::initializer_list<int> more) {
    rows.insert(rows.end(), more);
    return rows;
}

// SingleLineEditBox and PlainWindow each lack one half of what makes a document. They have a
// block, undo text and a clipboard, so only the window check can keep their rows inactive.
// ReadOnlyWithClipboard differs from Clipboard by ATTR_READONLY alone, which is what takes Paste
// away.
INSTANTIATE_TEST_SUITE_P(
    MainMenu, PrepareHooks,
    ::testing::Values(
        HookCase{"NoDocument", -1, 0, false, false, true, {}},
        HookCase{"SingleLineEditBox", EDITBOX, 0, true, true, true, {}},
        HookCase{"PlainWindow", NORMAL, ATTR_MULTILINE, true, true, true, {}},
        HookCase{"Document", EDITBOX, ATTR_MULTILINE, false, false, false, kDocumentRows},
        HookCase{"MarkedBlock", EDITBOX, ATTR_MULTILINE, true, false, false,
                 With(kDocumentRows, {ID_CUT, ID_COPY, ID_CLEAR, ID_DELETETEXT})},
        HookCase{"Clipboard", EDITBOX, ATTR_MULTILINE, false, false, true,
                 With(kDocumentRows, {ID_PASTE})},
        HookCase{"ReadOnlyWithClipboard", EDITBOX, ATTR_MULTILINE | ATTR_READONLY, false, false,
                 true, kDocumentRows},
        HookCase{"Undo", EDITBOX, ATTR_MULTILINE, false, true, false,
                 With(kDocumentRows, {ID_UNDO})}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AppMenuTest, InactiveRowsAreDrawnInTheInactiveColour) {
    Alt(KEY_ALT_F);
    EXPECT_EQ(Attr(6, 6), ROW_INACTIVE);  // "Save", row 4
    EXPECT_EQ(Attr(6, 9), ROW_INACTIVE);  // "Print", row 7
    EXPECT_EQ(Attr(7, 10), ROW);          // "Printer Setup...", row 8
    Press(KEY_ESC);
    Window* doc = CreateDocument();
    Alt(KEY_ALT_F);
    EXPECT_EQ(Attr(6, 6), ROW);
    Press(KEY_ESC);
    // With the document gone, the hook must make the row inactive again at the next opening.
    SendMessage(doc, CLOSE_WINDOW, 0, 0);
    Alt(KEY_ALT_F);
    EXPECT_EQ(Attr(6, 6), ROW_INACTIVE);
}

// ------------------------------------------------------------------ accelerators

TEST_F(AppMenuTest, AcceleratorsFromADocumentWindow) {
    // Save, Paragraph and Next are compiled as inactive and no pulldown is opened here, so they
    // are delivered only if the rows are set for the focused document before the key is looked up.
    Window* doc = CreateDocument();
    Alt(KEY_ALT_R);  // the File row comes before the Programs row with the same key
    Alt(KEY_ALT_V);
    Alt(KEY_ALT_P);
    Press(KEY_F3);
    Alt(KEY_ALT_X);
    // A command chosen by its key arrives with 0 and not with its row index: Exit is row 12 of
    // File.
    EXPECT_EQ(commands, (std::vector<Delivered>{{ID_PROGEXEC, 0},
                                                {ID_SAVE, 0},
                                                {ID_PARAGRAPH, 0},
                                                {ID_SEARCHNEXT, 0},
                                                {ID_EXIT, 0}}));
    EXPECT_EQ(focusWindow, doc);
    EXPECT_EQ(console.Beeps(), 0);
}

TEST_F(AppMenuTest, AnInactiveAcceleratorOnlyBeeps) {
    Alt(KEY_ALT_V);  // Save, with no document
    Press(KEY_SHIFT_DEL);
    EXPECT_TRUE(commands.empty());
    // One beep for each of the two keys.
    EXPECT_EQ(console.Beeps(), 2);
}

TEST_F(AppMenuTest, TogglesFlipTheirCheckMarkByMenuAndByAccelerator) {
    Alt(KEY_ALT_O);
    Press('i');  // Insert
    // Insert starts unchecked, so the first choice turns it on.
    EXPECT_EQ(MenuCommandChecked(&MainMenu, ID_INSERT), 1);
    Alt(KEY_ALT_O);
    Press('w');  // Word wrap
    Alt(KEY_ALT_O);
    EXPECT_EQ(Row(12, 23, 50), "\xB3\xFBInsert             [Ins] \xB3");
    EXPECT_EQ(Row(13, 23, 50), "\xB3\xFBWord wrap                \xB3");
    Press(KEY_ESC);
    Press(KEY_INS);
    EXPECT_EQ(MenuCommandChecked(&MainMenu, ID_INSERT), 0);
    // The menu delivers the row index, 10 or 11; the Ins key delivers 0 for the same command.
    EXPECT_EQ(commands, (std::vector<Delivered>{{ID_INSERT, 10}, {ID_WRAP, 11}, {ID_INSERT, 0}}));
}

class TallScreenMenuTest : public AppMenuTest {
protected:
    // 43 rows, more than the 25 at which the other mark is drawn.
    TallScreenMenuTest() : AppMenuTest(43) {}
};

TEST_F(TallScreenMenuTest, TheCheckMarkIsADiamondOnMoreThan25Rows) {
    MenuCheckCommand(&MainMenu, ID_WRAP);
    Alt(KEY_ALT_O);
    EXPECT_EQ(Row(13, 23, 25), "\xB3\x04W");
}

// ------------------------------------------------------------------ status hints

TEST_F(AppMenuTest, TheStatusBarShowsTheHintOfTheHighlightedTitle) {
    Window* doc = CreateDocument();
    // Builds the whole expected row. The hint starts at half the space left, rounded down: 33
    // characters start at column (80 - 33) / 2 = 23. The time fills the last eight columns, 72 to
    // 79.
    auto centred = [](const std::string& hint) {
        std::string row(80, ' ');
        row.replace(1, 7, "F1=Help");
        row.replace((80 - hint.size()) / 2, hint.size(), hint);
        row.replace(72, 8, " 1:05pm ");  // the status bar has the time from the start
        return row;
    };
    Press(KEY_F10);
    EXPECT_EQ(StatusRow(), centred("Read/write/print files. Go to DOS"));
    Press(KEY_RIGHT);
    EXPECT_EQ(StatusRow(), centred("Clipboard, delete text, paragraph"));
    Press(KEY_LEFT);
    // The first Left goes from Edit back to File, and this one wraps round from File to Help.
    Press(KEY_LEFT);
    EXPECT_EQ(StatusRow(), centred("Get help"));
    Press(KEY_LEFT);
    EXPECT_EQ(StatusRow(), centred("Select/close document windows"));
    // The Window pulldown has no rows here, yet it counts as open and its hint goes away.
    Press(KEY_ENTER);  // an open pulldown shows no hint
    EXPECT_EQ(StatusRow(), centred(""));
    Press(KEY_ESC);
    EXPECT_EQ(StatusRow(), centred(""));
    EXPECT_EQ(focusWindow, doc);
}

}  // namespace
