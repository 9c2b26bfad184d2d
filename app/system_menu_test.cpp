// The system menu of a window: its rows made active and inactive from the window's state,
// its place on the screen, and the commands it hands to the window.
#include <ostream>
#include <string>
#include <vector>

#include "app/menu_tables.h"
#include "app/statusbar.h"
#include "app/system_menu.h"
#include "core/command_ids.h"
#include "menus_dialogs/menu_test_fixture.h"

namespace {

using menu_test::Delivered;

// Attribute bytes as background * 16 + foreground: both rows have background 3, with foreground 0
// when active and 8 when inactive.
constexpr std::uint8_t ROW = 0x30, ROW_INACTIVE = 0x38;

// Holds what reaches the procedure of a window made by CreateFramed. The fixture's own `commands`
// is a separate list, so a test can tell which of the two a command went to.
std::vector<Delivered> windowCommands;

// A window that records the commands it gets, then lets NORMAL carry them out.
int RecordingProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    // Recorded before DefaultProc runs, so a command that closes the window is still in the list
    // afterwards.
    if (message == COMMAND) windowCommands.push_back({static_cast<int>(p1), static_cast<int>(p2)});
    return DefaultProc(w, message, p1, p2);
}

class SystemMenuTest : public menu_test::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Opening a system menu changes the active marks in the shared SystemMenu table, so the
        // tables are reset before each test and again after it. Without that, one test's inactive
        // rows would carry over to the next.
        ResetMenuTables();
        RegisterStatusBarClass();
        windowCommands.clear();
        CreateApp(&MainMenu);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        ResetMenuTables();
    }

    // Makes a window 8 rows high under the application, always with a border and a control box,
    // then shows it and gives it the focus. The caller adds only the attributes that decide which
    // rows are active.
    Window* CreateFramed(int left, int top, std::uint16_t attributes, int width = 30) {
        Window* w = CreateWindow(NORMAL, "Window", left, top, 8, width, nullptr, app,
                                 RecordingProc,
                                 static_cast<std::uint16_t>(ATTR_BORDER | ATTR_CONTROLBOX |
                                                            attributes));
        SendMessage(w, SHOW_WINDOW, 0, 0);
        SendMessage(w, SETFOCUS, 1, 0);
        return w;
    }

    Window* SystemPopdown() const {
        // Finds the first popdown of any kind in the list of built windows. That is the system
        // menu only while no other popdown is open; nullptr means the menu is closed.
        for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
            if (w->windowClass == POPDOWNMENU) return w;
        return nullptr;
    }
};

struct StateCase {
    const char* name;
    std::uint16_t attributes;
    int sizeState;
    // One letter for each row, 'A' for active and 'I' for inactive, with '-' at the separator.
    // "AIIAI-A" leaves Restore, Minimize and Close active.
    const char* active;  // per row Restore, Move, Size, Minimize, Maximize, -, Close
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class SystemMenuRows : public SystemMenuTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SystemMenuRows, FollowTheWindowsStateAndAttributes) {
    const StateCase& c = GetParam();
    Window* w = CreateFramed(10, 5, c.attributes);
    // The state is set directly, so the window keeps its place and size. It has to be set before
    // the menu opens, because opening is what brings the rows into line with it.
    w->sizeState = static_cast<std::int16_t>(c.sizeState);
    OpenSystemMenu(w);
    Window* menu = SystemPopdown();
    ASSERT_NE(menu, nullptr);
    // Runs parallel to the letters of `active`; -1 holds the separator's place so that the index
    // stays equal to the screen row.
    const int ids[] = {ID_SYSRESTORE, ID_SYSMOVE, ID_SYSSIZE, ID_SYSMINIMIZE, ID_SYSMAXIMIZE, -1,
                       ID_SYSCLOSE};
    for (int i = 0; i < 7; ++i) {
        if (ids[i] < 0) continue;
        const bool active = c.active[i] == 'A';
        EXPECT_EQ(MenuCommandEnabled(&SystemMenu, ids[i]), active ? 1 : 0) << CommandName(ids[i]);
        // Row 0 is the current row, drawn in the selected colours either way.
        if (i > 0) {
            // Column left + 3 is the second letter of the label, after the border, a blank and the
            // first letter, which may be a hot letter with colours of its own. For Maximize (i =
            // 4) in the menu at (11, 6) this reads cell (14, 11).
            EXPECT_EQ(Attr(menu->rect.left + 3, menu->rect.top + 1 + i),
                      active ? ROW : ROW_INACTIVE)
                << CommandName(ids[i]);
        }
    }
}

// Close is active in every case, even for a window with none of the optional attributes.
INSTANTIATE_TEST_SUITE_P(
    Windows, SystemMenuRows,
    ::testing::Values(
        StateCase{"NormalDocument", ATTR_MOVABLE | ATTR_SIZABLE | ATTR_MINMAXBOX, 0, "IAAAA-A"},
        StateCase{"Maximised", ATTR_MOVABLE | ATTR_SIZABLE | ATTR_MINMAXBOX, 2, "AIIAI-A"},
        StateCase{"Minimised", ATTR_MOVABLE | ATTR_SIZABLE | ATTR_MINMAXBOX, 1, "AAIII-A"},
        StateCase{"Dialog", ATTR_MOVABLE, 0, "IAIII-A"},
        StateCase{"Fixed", 0, 0, "IIIII-A"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SystemMenuTest, OpensBelowTheControlBoxWithCtrlF4OrAltF4OnTheCloseRow) {
    Window* w = CreateFramed(10, 5, ATTR_MOVABLE);
    OpenSystemMenu(w);
    Window* menu = SystemPopdown();
    ASSERT_NE(menu, nullptr);
    // The menu's corner is one column right of and one row below the window's corner at (10, 5).
    EXPECT_EQ(menu->rect.left, 11);
    EXPECT_EQ(menu->rect.top, 6);
    // Two border columns and the 20 characters of the longest row, " Close    [Ctrl+F4] ".
    EXPECT_EQ(menu->width, 22);
    EXPECT_EQ(console.Lines(11, 6, 32, 14),
              (std::vector<std::string>{
                  "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
                  "\xB3 Restore            \xB3",
                  "\xB3 Move               \xB3",
                  "\xB3 Size               \xB3",
                  "\xB3 Minimize           \xB3",
                  "\xB3 Maximize           \xB3",
                  "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4",
                  "\xB3 Close    [Ctrl+F4] \xB3",
                  "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"}));
    // The open system menu takes the place of the current menu bar, and closing it must put
    // MainMenu back.
    EXPECT_EQ(currentMenuBar, &SystemMenu);
    Press(KEY_ESC);
    EXPECT_EQ(SystemPopdown(), nullptr);
    EXPECT_EQ(currentMenuBar, &MainMenu);

    OpenSystemMenu(app);
    menu = SystemPopdown();
    ASSERT_NE(menu, nullptr);
    // "[Alt+F4]" is one character shorter than "[Ctrl+F4]", so the application's menu is one
    // column narrower.
    EXPECT_EQ(menu->width, 21);
    EXPECT_EQ(Row(menu->rect.top + 7, menu->rect.left, menu->rect.right),
              "\xB3 Close    [Alt+F4] \xB3");
}

TEST_F(SystemMenuTest, StaysOnTheScreenAtTheRightAndBottomEdges) {
    // Opened at its usual place, column 71, a menu 22 wide would end at column 92, so it is moved
    // left to end at 78.
    Window* right = CreateFramed(70, 3, ATTR_MOVABLE, 10);
    OpenSystemMenu(right);
    ASSERT_NE(SystemPopdown(), nullptr);
    EXPECT_EQ(SystemPopdown()->rect.right, 78);  // one column before the last
    EXPECT_EQ(SystemPopdown()->rect.top, 4);
    Press(KEY_ESC);

    // From row 18 the nine rows of the menu would end at row 26; it is moved up until its last row
    // is 22.
    Window* low = CreateFramed(5, 17, ATTR_MOVABLE);
    OpenSystemMenu(low);
    ASSERT_NE(SystemPopdown(), nullptr);
    EXPECT_EQ(SystemPopdown()->rect.bottom, 22);  // two rows above the last
    EXPECT_EQ(SystemPopdown()->rect.left, 6);
}

TEST_F(SystemMenuTest, AChosenRowClosesTheMenuAndGoesToTheWindow) {
    Window* w = CreateFramed(10, 5, ATTR_MOVABLE | ATTR_SIZABLE | ATTR_MINMAXBOX);
    OpenSystemMenu(w);
    Press('x');
    // The second value is the row's index from 0, so Maximize arrives with 4. The separator counts
    // as a row, which gives Close 6.
    EXPECT_EQ(windowCommands, (std::vector<Delivered>{{ID_SYSMAXIMIZE, 4}}));
    EXPECT_EQ(SystemPopdown(), nullptr);
    EXPECT_EQ(currentMenuBar, &MainMenu);
    EXPECT_EQ(w->sizeState, 2);  // NORMAL carried it out
    EXPECT_TRUE(commands.empty());  // nothing reached the application

    // It always opens on its first row.
    OpenSystemMenu(w);
    ASSERT_NE(SystemPopdown(), nullptr);
    EXPECT_EQ(SystemPopdown()->currentItem, 0);
    // Enter works on this first row because the window is now maximised, which makes Restore
    // active.
    Press(KEY_ENTER);  // Restore
    EXPECT_EQ(windowCommands.back(), (Delivered{ID_SYSRESTORE, 0}));
    EXPECT_EQ(w->sizeState, 0);
}

TEST_F(SystemMenuTest, AnInactiveRowBeepsAndTheMenuStaysOpen) {
    Window* w = CreateFramed(10, 5, ATTR_MOVABLE);
    OpenSystemMenu(w);
    Press('s');  // Size, on a window that cannot be sized
    EXPECT_EQ(console.Beeps(), 1);
    ASSERT_NE(SystemPopdown(), nullptr);
    // The selection moves to the refused row even though no command is sent.
    EXPECT_EQ(SystemPopdown()->currentItem, 2);
    EXPECT_TRUE(windowCommands.empty());
    Press(KEY_ESC);
    EXPECT_EQ(SystemPopdown(), nullptr);
}

TEST_F(SystemMenuTest, TheMouseChoosesARowAndAClickElsewhereCloses) {
    Window* w = CreateFramed(10, 5, ATTR_MOVABLE);
    OpenSystemMenu(w);
    // The menu's top is row 6 and Close has index 6, so its row on the screen is 6 + 1 + 6 = 13.
    Click(14, 13);  // Close
    EXPECT_EQ(windowCommands, (std::vector<Delivered>{{ID_SYSCLOSE, 6}}));
    EXPECT_EQ(SystemPopdown(), nullptr);

    Window* other = CreateFramed(40, 5, ATTR_MOVABLE);
    OpenSystemMenu(other);
    // Outside the menu and the window. The count below stays at the one Close from before, so this
    // click sent no command.
    Click(5, 20);
    EXPECT_EQ(SystemPopdown(), nullptr);
    EXPECT_EQ(windowCommands.size(), 1u);
}

TEST_F(SystemMenuTest, TheControlBoxAndAltSpaceOpenIt) {
    Window* w = CreateFramed(10, 5, ATTR_MOVABLE);
    Click(12, 5);  // the control box: column 2 of the title row
    ASSERT_NE(SystemPopdown(), nullptr);
    EXPECT_EQ(SystemPopdown()->parentWindow, w);
    console.Tick(6);  // no double click
    Click(12, 5);     // a press on the control box again is ignored; the release keeps it
    EXPECT_NE(SystemPopdown(), nullptr);
    Press(KEY_ESC);
    ASSERT_EQ(SystemPopdown(), nullptr);
    // No window is named here: the key goes to the one with the focus, which CreateFramed gave to
    // w.
    Press(' ', SHIFT_ALT);
    EXPECT_NE(SystemPopdown(), nullptr);
}

TEST_F(SystemMenuTest, ADoubleClickOnTheControlBoxClosesTheWindow) {
    CreateFramed(10, 5, ATTR_MOVABLE);
    const int before = LiveWindowCount();
    // The first press of a double click also counts as a single press, which opens the menu. The
    // checks below therefore cover the popdown being gone and the menu bar being put back, not
    // just the window closing.
    console.DoubleClick(12, 5);
    Run();
    EXPECT_EQ(SystemPopdown(), nullptr);
    EXPECT_EQ(LiveWindowCount(), before - 1);
    EXPECT_EQ(currentMenuBar, &MainMenu);
}

}  // namespace
