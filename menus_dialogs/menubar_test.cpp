// The menu bar and its pop-down windows, driven through the scripted console with a small
// table of their own.
#include <array>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "core/normal.h"
#include "menus_dialogs/menu_test_fixture.h"

namespace {

using menu_test::Delivered;

std::vector<Window*> hookCalls;  // return windows the Alpha hook was called with

void AlphaHook(Window* returnWindow, Pulldown*) { hookCalls.push_back(returnWindow); }

// Alpha: every kind of row. Beta: no rows. Gamma: one row, no hint. Then a chain of four
// cascades below Alpha's Deep row.
std::array<Pulldown, 7> DemoPulldowns() {
    return {{
        {"~Alpha", AlphaHook, "Alpha hint", -1, 0,
         {{"~One", 101, 0, 0, "One"},
          {kMenuSeparator, 0, 0, 0, nullptr},
          {"~Two", 102, KEY_F5, 0, "Two"},
          {"T~hree", 103, KEY_F6, SEL_INACTIVE, "Three"},
          {"~Flip", 104, KEY_F7, SEL_TOGGLE, "Flip"},
          {"~Deep", 105, 0, SEL_CASCADED, "Deep"}}},
        {"~Beta", nullptr, "Beta hint", -1, 0, {}},
        {"~Gamma", nullptr, nullptr, -1, 0, {{"~Go", 201, 0, 0, "Go"}}},
        {nullptr, nullptr, nullptr, 105, 0,
         {{"~Level two", 106, 0, SEL_CASCADED, nullptr}, {"~Leaf", 107, KEY_F8, 0, nullptr}}},
        {nullptr, nullptr, nullptr, 106, 0, {{"Level ~three", 108, 0, SEL_CASCADED, nullptr}}},
        {nullptr, nullptr, nullptr, 108, 0, {{"Level ~four", 109, 0, SEL_CASCADED, nullptr}}},
        {nullptr, nullptr, nullptr, 109, 0, {{"~Bottom", 110, 0, 0, nullptr}}},
    }};
}

// Colour-scheme attributes (background * 16 + foreground).
constexpr std::uint8_t BAR = 0x70, BAR_LETTER = 0x74, BAR_SELECTED = 0x30,
                       BAR_SELECTED_LETTER = 0x34;
constexpr std::uint8_t ROW = 0x30, ROW_LETTER = 0x34, ROW_SELECTED = 0x70,
                       ROW_INACTIVE = 0x38;

class MenuBarTest : public menu_test::MenuFixture {
protected:
    std::array<Pulldown, 7> pulldowns = DemoPulldowns();
    MenuBarTable table{-1, pulldowns};

    void SetUp() override {
        MenuFixture::SetUp();
        hookCalls.clear();
        CreateApp(&table);
    }

    // The Alpha pop-down window stands at columns 3..16, rows 1..8: row i at screen row 2 + i.
    std::string AlphaRow(int i) const { return Row(2 + i, 3, 16); }
};

// ---------------------------------------------------------------------------- the model

TEST(MenuModel, LookupsTakeTheFirstRowInPulldownOrderCascadesIncluded) {
    std::array<Pulldown, 2> p{{
        {"~A", nullptr, nullptr, -1, 0, {{"~x", 7, 0, SEL_CASCADED, nullptr}, {"~y", 8, 0, 0, nullptr}}},
        {nullptr, nullptr, nullptr, 7, 0, {{"~z", 7, 0, SEL_CHECKED, nullptr}, {"~w", 9, 0, 0, nullptr}}},
    }};
    MenuBarTable t{-1, p};
    EXPECT_EQ(MenuFindCommand(&t, 7), &p[0].rows[0]);
    EXPECT_EQ(MenuFindCommand(&t, 9), &p[1].rows[1]);
    EXPECT_STREQ(MenuCommandLabel(&t, 8), "~y");
    EXPECT_EQ(MenuCommandCascades(&t, 7), 1);
    EXPECT_EQ(MenuCommandChecked(&t, 7), 0);  // the cascade's checked row comes later

    EXPECT_EQ(MenuDisableCommand(&t, 8), &p[0].rows[1]);
    EXPECT_EQ(MenuCommandEnabled(&t, 8), 0);
    MenuEnableCommand(&t, 8);
    EXPECT_EQ(MenuCommandEnabled(&t, 8), 1);
    MenuCheckCommand(&t, 9);
    EXPECT_EQ(MenuCommandChecked(&t, 9), 1);
    MenuFlipCommandCheck(&t, 9);
    EXPECT_EQ(MenuCommandChecked(&t, 9), 0);
    MenuUncheckCommand(&t, 9);
    EXPECT_EQ(p[1].rows[1].flags, 0);

    // An unknown id finds nothing and changes nothing.
    EXPECT_EQ(MenuFindCommand(&t, 99), nullptr);
    EXPECT_EQ(MenuCommandLabel(&t, 99), nullptr);
    EXPECT_EQ(MenuDisableCommand(&t, 99), nullptr);
    EXPECT_EQ(MenuCommandEnabled(&t, 99), 0);
    EXPECT_EQ(MenuCheckCommand(nullptr, 7), nullptr);
}

TEST(MenuModel, RowsEndAtTheFirstRowWithoutLabel) {
    Pulldown p{"~P", nullptr, nullptr, -1, 0,
               {{"~a", 1, 0, 0, nullptr}, {nullptr, 2, 0, 0, nullptr}, {"~c", 3, 0, 0, nullptr}}};
    std::array<Pulldown, 1> ps{p};
    MenuBarTable t{-1, ps};
    EXPECT_EQ(PulldownRowCount(ps[0]), 1);
    EXPECT_EQ(MenuFindCommand(&t, 3), nullptr);  // beyond the end of the list
}

TEST(MenuModel, WidthRule) {
    struct Case {
        const char* name;
        Pulldown pulldown;
        int width;
    };
    const Case cases[] = {
        {"labels only: longest label without its tilde + 5",
         {"~P", nullptr, nullptr, -1, 0, {{"~Ab", 1, 0, 0, nullptr}, {"~Abcdef", 2, 0, 0, nullptr}}}, 6 + 5},
        {"key column: widest [label] + 2",
         {"~P", nullptr, nullptr, -1, 0, {{"~Ab", 1, KEY_F3, 0, nullptr}, {"~Cd", 2, KEY_CTRL_F10, 0, nullptr}}},
         2 + 10 + 5},
        {"a cascade needs 2 columns",
         {"~P", nullptr, nullptr, -1, 0, {{"~Ab", 1, 0, SEL_CASCADED, nullptr}}}, 2 + 2 + 5},
        {"a key outside the label table adds nothing",
         {"~P", nullptr, nullptr, -1, 0, {{"~Ab", 1, 'q', 0, nullptr}}}, 2 + 5},
        {"no rows", {"~P", nullptr, nullptr, -1, 0, {}}, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(PopdownWidth(c.pulldown), c.width) << c.name;
}

// ---------------------------------------------------------------------------- the bar

TEST_F(MenuBarTest, TitlesStandTwoColumnsApartWithTheirLettersHighlighted) {
    EXPECT_EQ(Row(0, 0, 21), "   Alpha  Beta  Gamma ");
    EXPECT_EQ(Attr(3, 0), BAR_LETTER);   // A
    EXPECT_EQ(Attr(4, 0), BAR);          // l
    EXPECT_EQ(Attr(10, 0), BAR_LETTER);  // B
    EXPECT_EQ(Attr(16, 0), BAR_LETTER);  // G
    EXPECT_EQ(menuState.titleCount, 3);
    EXPECT_EQ(table.openIndex, -1);
}

TEST_F(MenuBarTest, TitlesThatDoNotFitAreLeftOffAndCannotBeOpened) {
    SendMessage(bar, CLOSE_WINDOW, 0, 0);
    bar = CreateWindow(MENUBAR, nullptr, 0, 0, 1, 20, nullptr, app, nullptr, ATTR_VISIBLE);
    SendMessage(bar, BUILDMENU, PtrParam(&table), 0);
    SendMessage(bar, PAINT, 0, 0);
    // A title needs its own columns and four more: "~Gamma" at column 16 needs 25.
    EXPECT_EQ(menuState.titleCount, 2);
    EXPECT_EQ(Row(0, 0, 19), "   Alpha  Beta      ");
    Alt(KEY_ALT_G);
    EXPECT_EQ(Popdown(), nullptr);
}

TEST_F(MenuBarTest, AtMostTenTitlesArePlaced) {
    std::array<Pulldown, 11> many{};
    static const char* titles[] = {"~a", "~b", "~c", "~d", "~e", "~f", "~g", "~h", "~i", "~j", "~k"};
    for (int i = 0; i < 11; ++i) many[i].title = titles[i];
    MenuBarTable t{-1, many};
    SendMessage(bar, BUILDMENU, PtrParam(&t), 0);
    EXPECT_EQ(menuState.titleCount, MAX_BAR_TITLES);
    SendMessage(bar, PAINT, 0, 0);
    EXPECT_EQ(Row(0, 0, 32), "   a  b  c  d  e  f  g  h  i  j  ");
}

TEST_F(MenuBarTest, F10FocusesTheBarWithTheHintAndF10AgainReturnsTheFocus) {
    Window* child = CreateChild();
    Press(KEY_F10);
    EXPECT_EQ(focusWindow, bar);
    EXPECT_EQ(table.openIndex, 0);
    EXPECT_EQ(Attr(3, 0), BAR_SELECTED_LETTER);
    EXPECT_EQ(Attr(4, 0), BAR_SELECTED);
    ASSERT_FALSE(statusTexts.empty());
    EXPECT_EQ(statusTexts.back(), "Alpha hint");

    Press(KEY_F10);
    EXPECT_EQ(focusWindow, child);
    EXPECT_EQ(table.openIndex, -1);
    EXPECT_EQ(Attr(4, 0), BAR);
    EXPECT_EQ(statusTexts.back(), "");
}

TEST_F(MenuBarTest, ArrowsMoveTheHighlightAroundTheBarAndTheHintFollows) {
    Press(KEY_F10);
    Press(KEY_LEFT);  // from the first title to the last
    EXPECT_EQ(table.openIndex, 2);
    EXPECT_EQ(Attr(17, 0), BAR_SELECTED);
    EXPECT_EQ(Attr(4, 0), BAR);
    Press(KEY_RIGHT);  // from the last to the first
    EXPECT_EQ(table.openIndex, 0);
    EXPECT_EQ(statusTexts.back(), "Alpha hint");
    Press(KEY_RIGHT);
    EXPECT_EQ(statusTexts.back(), "Beta hint");
    statusTexts.clear();
    Press(KEY_RIGHT);  // Gamma has no hint: the old one is cleared
    ASSERT_FALSE(statusTexts.empty());
    EXPECT_EQ(statusTexts.back(), "");
    Press(KEY_ESC);
    EXPECT_EQ(table.openIndex, -1);
    EXPECT_EQ(focusWindow, app);
}

TEST_F(MenuBarTest, TitleLettersOpenWithAltAnywhereAndPlainOnlyOnAFocusedBar) {
    Press('g');
    EXPECT_EQ(Popdown(), nullptr);
    Alt(KEY_ALT_G);
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(table.openIndex, 2);
    Press(KEY_ESC);
    EXPECT_EQ(Popdown(), nullptr);
    Press(KEY_F10);
    Press('G');
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(Popdown()->sourcePulldown, &pulldowns[2]);
}

// ---------------------------------------------------------------------------- a pulldown

TEST_F(MenuBarTest, APulldownShowsItsRowsWithKeyLabelsMarksAndSeparators) {
    Window* child = CreateChild();
    Alt(KEY_ALT_A);
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(hookCalls, std::vector<Window*>{child});  // called with the return window
    EXPECT_EQ(focusWindow, Popdown());
    EXPECT_EQ(Row(1, 3, 16), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(AlphaRow(0), "\xB3 One        \xB3");
    EXPECT_EQ(AlphaRow(1), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4");
    EXPECT_EQ(AlphaRow(2), "\xB3 Two   [F5] \xB3");
    EXPECT_EQ(AlphaRow(3), "\xB3 Three [F6] \xB3");
    EXPECT_EQ(AlphaRow(4), "\xB3 Flip  [F7] \xB3");
    EXPECT_EQ(AlphaRow(5), "\xB3 Deep      \x10\xB3");
    EXPECT_EQ(Row(8, 3, 16), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    // The shadow: one column right, one row below.
    EXPECT_EQ(Attr(17, 2), 0x07);
    EXPECT_EQ(Attr(4, 9), 0x07);

    EXPECT_EQ(Attr(6, 2), ROW_SELECTED);  // "One", the current row
    EXPECT_EQ(Attr(5, 4), ROW_LETTER);    // T of Two
    EXPECT_EQ(Attr(6, 4), ROW);
    EXPECT_EQ(Attr(5, 5), ROW_INACTIVE);  // Three, letter not highlighted
    EXPECT_EQ(Attr(6, 5), ROW_INACTIVE);
    // The title stays highlighted while its pulldown is open.
    EXPECT_EQ(Attr(4, 0), BAR_SELECTED);
}

TEST_F(MenuBarTest, ArrowsSkipSeparatorsAndWrapAroundThePulldown) {
    Alt(KEY_ALT_A);
    Press(KEY_DN);  // over the separator
    EXPECT_EQ(Popdown()->currentItem, 2);
    Press(KEY_UP);
    EXPECT_EQ(Popdown()->currentItem, 0);
    Press(KEY_UP);  // first row: to the last
    EXPECT_EQ(Popdown()->currentItem, 5);
    EXPECT_EQ(Attr(6, 7), ROW_SELECTED);
    Press(KEY_DN);  // last row: to the first
    EXPECT_EQ(Popdown()->currentItem, 0);
    Press('z');  // no row has it, and there is no first-letter search
    EXPECT_EQ(Popdown()->currentItem, 0);
    EXPECT_TRUE(commands.empty());
}

TEST_F(MenuBarTest, EnterDeliversTheRowAndTheMenuReopensOnIt) {
    Window* child = CreateChild();
    Alt(KEY_ALT_A);
    Press(KEY_DN);
    Press(KEY_ENTER);
    EXPECT_EQ(commands, (std::vector<Delivered>{{102, 2}}));
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_EQ(focusWindow, child);
    EXPECT_EQ(table.openIndex, -1);
    EXPECT_EQ(Attr(4, 0), BAR);
    // The screen under the pulldown is back.
    EXPECT_EQ(Row(4, 3, 16), std::string(14, ' '));

    Alt(KEY_ALT_A);
    EXPECT_EQ(Popdown()->currentItem, 2);
    EXPECT_EQ(Attr(6, 4), ROW_SELECTED);
}

TEST_F(MenuBarTest, LettersChooseRowsAndTogglesFlipTheirCheckMark) {
    Alt(KEY_ALT_A);
    Press('F');
    EXPECT_EQ(commands, (std::vector<Delivered>{{104, 4}}));
    EXPECT_NE(pulldowns[0].rows[4].flags & SEL_CHECKED, 0);
    Alt(KEY_ALT_A);
    EXPECT_EQ(AlphaRow(4), "\xB3\xFB" "Flip  [F7] \xB3");
    Alt(KEY_ALT_F);  // the Alt letter of a row works too
    EXPECT_EQ(pulldowns[0].rows[4].flags & SEL_CHECKED, 0);
    EXPECT_EQ(commands.size(), 2u);
}

TEST_F(MenuBarTest, AnInactiveRowOnlyBeepsHoweverItIsChosen) {
    Window* child = CreateChild();
    Alt(KEY_ALT_A);
    Press('h');  // highlights it and beeps
    EXPECT_EQ(Popdown()->currentItem, 3);
    EXPECT_EQ(console.Beeps(), 1);
    Press(KEY_ENTER);
    EXPECT_EQ(console.Beeps(), 2);
    Click(6, 5);
    EXPECT_EQ(console.Beeps(), 3);
    EXPECT_NE(Popdown(), nullptr);  // still open
    Press(KEY_ESC);
    Press(KEY_F6, 0);  // its accelerator
    EXPECT_EQ(console.Beeps(), 4);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(focusWindow, child);
}

TEST_F(MenuBarTest, AcceleratorsWorkFromAFocusedChildAndNeverFromCascades) {
    Window* child = CreateChild();
    Press(KEY_F5);
    EXPECT_EQ(commands, (std::vector<Delivered>{{102, 0}}));
    EXPECT_EQ(focusWindow, child);
    EXPECT_EQ(hookCalls, std::vector<Window*>{child});
    Press(KEY_F7);  // a toggle flips before the command goes out
    EXPECT_NE(pulldowns[0].rows[4].flags & SEL_CHECKED, 0);
    EXPECT_EQ(commands.back(), (Delivered{104, 0}));
    Press(KEY_F8);  // only in a cascade
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(console.Beeps(), 0);
}

TEST_F(MenuBarTest, AnAcceleratorFromTheFocusedBarLeavesItIdle) {
    Window* child = CreateChild();
    Press(KEY_F10);
    Press(KEY_RIGHT);
    Press(KEY_F5);
    EXPECT_EQ(commands, (std::vector<Delivered>{{102, 0}}));
    EXPECT_EQ(focusWindow, child);
    EXPECT_EQ(table.openIndex, -1);
    Press(KEY_ENTER);  // from the child, through the frame: no pulldown opens
    EXPECT_EQ(Popdown(), nullptr);
    Press(KEY_F10);  // and the bar starts again on its first title
    EXPECT_EQ(table.openIndex, 0);
    Press(KEY_ESC);
    Press(KEY_LEFT);  // arrows reaching the idle bar move nothing
    Press(KEY_ENTER);
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_EQ(table.openIndex, -1);
}

TEST_F(MenuBarTest, F1GivesHelpOnTheRowOrOnTheTitleOfAnEmptyPulldown) {
    static std::vector<std::string> topics;
    topics.clear();
    SetHelpDisplay([](const char* topic) { topics.emplace_back(topic); });
    Alt(KEY_ALT_A);
    Press(KEY_DN);
    Press(KEY_F1);
    Press(KEY_ESC);
    Alt(KEY_ALT_B);
    Press(KEY_F1);
    Press(KEY_ESC);
    Press(KEY_F10);
    Press(KEY_F1);
    SetHelpDisplay(nullptr);
    EXPECT_EQ(topics, (std::vector<std::string>{"Two", "Beta", "Alpha"}));
}

// No window that is never shown holds the keyboard: the focused bar takes the keys.
TEST_F(MenuBarTest, APulldownWithoutRowsHighlightsItsTitleShowsNothingAndClosesOnEsc) {
    const std::string before = Row(1, 0, 79);
    Alt(KEY_ALT_B);
    EXPECT_EQ(Popdown(), nullptr);
    ASSERT_NE(focusWindow, nullptr);
    EXPECT_EQ(focusWindow->windowClass, MENUBAR);
    EXPECT_EQ(table.openIndex, 1);
    EXPECT_EQ(Attr(11, 0), BAR_SELECTED);
    EXPECT_EQ(Row(1, 0, 79), before);
    Press('x');
    EXPECT_TRUE(commands.empty());
    Press(KEY_ESC);
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_EQ(table.openIndex, -1);
    EXPECT_EQ(Attr(11, 0), BAR);
}

TEST_F(MenuBarTest, LeftAndRightInAPulldownOpenTheNeighbours) {
    Alt(KEY_ALT_A);
    Press(KEY_RIGHT);
    EXPECT_EQ(Popdown(), nullptr);  // the empty one has no window
    EXPECT_EQ(table.openIndex, 1);
    Press(KEY_RIGHT);  // from the empty pulldown on to Gamma
    EXPECT_EQ(table.openIndex, 2);
    EXPECT_EQ(Popdown()->sourcePulldown, &pulldowns[2]);
    EXPECT_EQ(Row(2, 16, 21), "\xB3 Go  ");
    Press(KEY_RIGHT);
    EXPECT_EQ(Popdown()->sourcePulldown, &pulldowns[0]);
    // Only one pop-down window is left open.
    int popdowns = 0;
    for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
        popdowns += w->windowClass == POPDOWNMENU;
    EXPECT_EQ(popdowns, 1);
}

// ---------------------------------------------------------------------------- cascades

TEST_F(MenuBarTest, ACascadeOpensBesideItsRowAndEscClosesTheWholeChain) {
    Window* child = CreateChild();
    Alt(KEY_ALT_A);
    Window* alpha = Popdown();
    Press('d');
    Window* cascade = Popdown();
    ASSERT_NE(cascade, alpha);
    EXPECT_EQ(menuState.cascadeDepth, 1);
    EXPECT_EQ(table.openIndex, 0);
    // It overlaps Alpha's right frame column; its first row is level with Deep.
    EXPECT_EQ(cascade->rect.left, alpha->rect.right);
    EXPECT_EQ(cascade->rect.top, alpha->rect.top + 5);
    EXPECT_EQ(Row(7, 16, 33), "\xB3 Level two     \x10\xB3");
    EXPECT_EQ(Row(8, 16, 33), "\xB3 Leaf      [F8] \xB3");
    EXPECT_EQ(Row(6, 3, 15), "\xB3 Flip  [F7] ");  // the pulldown beneath stays

    Press(KEY_ESC);
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_EQ(menuState.cascadeDepth, 0);
    EXPECT_EQ(table.openIndex, -1);
    EXPECT_EQ(focusWindow, child);
    for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
        EXPECT_NE(w->windowClass, POPDOWNMENU);
}

TEST_F(MenuBarTest, ChoosingARowInACascadeClosesEveryPulldownAndDeliversIt) {
    Alt(KEY_ALT_A);
    Press('d');
    Press('l');  // "~Level two" and "~Leaf" share l: the first row wins
    EXPECT_EQ(menuState.cascadeDepth, 2);
    Press(KEY_ESC);
    Alt(KEY_ALT_A);
    Press('d');
    Press(KEY_DN);
    Press(KEY_ENTER);
    EXPECT_EQ(commands, (std::vector<Delivered>{{107, 1}}));
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_EQ(menuState.cascadeDepth, 0);
}

TEST_F(MenuBarTest, AFourthCascadeLevelIsRefused) {
    Alt(KEY_ALT_A);
    Press('d');
    Press('l');
    Press('t');
    EXPECT_EQ(menuState.cascadeDepth, 3);
    Window* third = Popdown();
    Press('f');
    EXPECT_EQ(Popdown(), third);
    EXPECT_EQ(menuState.cascadeDepth, 3);
    EXPECT_TRUE(commands.empty());
    Press(KEY_ESC);
    EXPECT_EQ(menuState.cascadeDepth, 0);
    EXPECT_EQ(Popdown(), nullptr);
}

// ---------------------------------------------------------------------------- the mouse

TEST_F(MenuBarTest, AClickOnATitleOpensItsPulldownAndAClickOnARowChoosesIt) {
    Click(17, 0);  // on "Gamma"
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(table.openIndex, 2);
    Click(18, 0);  // the title of the open pulldown: nothing happens
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(table.openIndex, 2);
    Click(18, 2);
    EXPECT_EQ(commands, (std::vector<Delivered>{{201, 0}}));
    EXPECT_EQ(Popdown(), nullptr);

    Click(40, 0);  // beyond the last title
    EXPECT_EQ(Popdown(), nullptr);
    Click(8, 0);  // between two titles
    EXPECT_EQ(Popdown(), nullptr);
}

TEST_F(MenuBarTest, ReleasingOnASeparatorChoosesNothingAndOutsideCloses) {
    Click(4, 0);
    Click(6, 3);  // the separator row
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_TRUE(commands.empty());
    Click(6, 6);  // Flip
    EXPECT_EQ(commands, (std::vector<Delivered>{{104, 4}}));

    Click(4, 0);
    Press('d');
    ASSERT_EQ(menuState.cascadeDepth, 1);
    Click(60, 20);  // outside every window of the menu: the whole chain closes
    EXPECT_EQ(Popdown(), nullptr);
    EXPECT_EQ(menuState.cascadeDepth, 0);
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(MenuBarTest, DraggingFromAPulldownOntoAnotherTitleOpensThatPulldown) {
    console.Press(4, 0).MoveMouse(5, 4).MoveMouse(17, 0);
    Run();
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(table.openIndex, 2);
    console.MoveMouse(17, 2).Release();
    Run();
    EXPECT_EQ(commands, (std::vector<Delivered>{{201, 0}}));
}

TEST_F(MenuBarTest, DraggingOverTheRowsMovesTheHighlight) {
    console.Press(4, 0).MoveMouse(5, 2).MoveMouse(5, 4).MoveMouse(5, 3);
    Run();
    ASSERT_NE(Popdown(), nullptr);
    EXPECT_EQ(Popdown()->currentItem, 2);  // the separator at row 3 was refused
    console.MoveMouse(5, 6).Release();
    Run();
    EXPECT_EQ(commands, (std::vector<Delivered>{{104, 4}}));
}

// ---------------------------------------------------------------------------- lifecycle

TEST_F(MenuBarTest, ClosingTheBarForgetsItsTable) {
    Alt(KEY_ALT_A);
    SendMessage(bar, CLOSE_WINDOW, 0, 0);
    bar = nullptr;
    EXPECT_EQ(menuState.titleCount, 0);
    EXPECT_EQ(currentMenuBar, nullptr);
    EXPECT_EQ(menuState.openPopdown, nullptr);
    EXPECT_EQ(table.openIndex, -1);
    for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
        EXPECT_NE(w->windowClass, POPDOWNMENU);
}

}  // namespace
