// The NORMAL class through the scripted console: frames cell by cell, show and hide,
// focus and z-order, move and size by mouse and keyboard, minimise, maximise, restore, close.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/normal.h"
#include "core/screen.h"
#include "core/test_support.h"

using ::testing::ElementsAre;

namespace {

// The desk: an application window that paints its client area with dots.
int DeskProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    // A null rectangle stands for the whole window. PAINT is not passed on to DefaultProc, so the
    // dots are what the desk leaves on the screen.
    if (message == PAINT) {
        ClearClientArea(w, ParamPtr<const Rect>(p1), '.');
        return 1;
    }
    return DefaultProc(w, message, p1, p2);
}

// These lists live outside the fixture because the callbacks are plain functions; the fixture
// empties them before each test.
std::vector<std::string> helpTopics;
void RecordHelp(const char* topic) { helpTopics.emplace_back(topic); }
std::vector<Window*> systemMenus;
void RecordSystemMenu(Window* w) { systemMenus.push_back(w); }

// In these bytes the background is in the high four bits and the foreground in the low four, so
// the fixture's pair {15, 0} reads back as 0x0F.
constexpr std::uint8_t kDesk = 0x17;      // APPLICATION normal colours
constexpr std::uint8_t kClient = 0x07;    // NORMAL normal colours
constexpr std::uint8_t kFrame = 0x0F;     // NORMAL frame colours, set by the fixture
constexpr std::uint8_t kTitle = 0x30;     // TITLEBAR normal pair
constexpr std::uint8_t kTitleFocus = 0x3F;  // TITLEBAR highlight pair
constexpr std::uint8_t kShadow = 0x07;
constexpr std::uint8_t kOutline = 0x72;   // DUMMY

// Gives each test a 30 by 10 scripted screen, a desk that fills it with dots, and callbacks that
// record help topics and system menus. Tests act through messages or scripted input, then compare
// cells, rectangles and the shared window state.
class NormalTest : public ::testing::Test {
protected:
    NormalTest() {
        CurrentColorTable().rows[NORMAL][FRAME_COLOR] = {15, 0};
        // Height and width of -1 make the desk cover the whole screen, as the dots in the expected
        // rows show.
        desk = CreateWindow(APPLICATION, nullptr, 0, 0, -1, -1, nullptr, nullptr, DeskProc, 0);
        helpTopics.clear();
        systemMenus.clear();
        SetHelpDisplay(RecordHelp);
        SetSystemMenuOpener(RecordSystemMenu);
    }
    // The callbacks are registered outside the fixture object and would otherwise stay set after
    // the test.
    ~NormalTest() override {
        SetHelpDisplay(nullptr);
        SetSystemMenuOpener(nullptr);
    }

    // Creates a visible, bordered window whose messages are logged. Height comes before width: 2,
    // 1, 5, 16 covers (2, 1) to (17, 5). Without a parent argument the window belongs to the desk.
    Window* Doc(const char* title, int left, int top, int height, int width,
                std::uint16_t extra = 0, Window* parent = nullptr) {
        return CreateWindow(NORMAL, title, left, top, height, width, nullptr,
                            parent != nullptr ? parent : desk, LoggingProc,
                            static_cast<std::uint16_t>(ATTR_VISIBLE | ATTR_BORDER | extra));
    }

    std::vector<std::string> Screen() const {
        std::vector<std::string> rows;
        for (int r = 0; r < s.console.Height(); ++r) rows.push_back(s.console.RowUtf8(r));
        return rows;
    }
    // Columns left..right of rows top..bottom as UTF-8 (one code point per cell).
    std::vector<std::string> Lines(int left, int top, int right, int bottom) const {
        std::vector<std::string> rows;
        for (int r = top; r <= bottom; ++r) {
            const std::string row = s.console.RowUtf8(r);
            // Starts as the whole row, so a range that ends in the last column needs no further
            // match.
            std::size_t begin = 0, end = row.size(), at = 0;
            for (int cell = 0; at < row.size(); ++cell) {
                if (cell == left) begin = at;
                if (cell == right + 1) end = at;
                // Steps over one character: bytes of the form 10xxxxxx continue the one before. A
                // frame character takes three bytes but fills one cell, so byte offsets and
                // columns differ.
                do ++at; while (at < row.size() && (row[at] & 0xC0) == 0x80);
            }
            rows.push_back(row.substr(begin, end - begin));
        }
        return rows;
    }
    // Copies characters and colours row by row; the tests find a cell at row * 30 + column.
    std::vector<platform::CellWord> Cells() const {
        return {s.console.Cells().begin(), s.console.Cells().end()};
    }
    std::uint8_t Attr(int column, int row) const { return s.console.Attr(column, row); }
    void Pump() { ASSERT_TRUE(s.Pump()); }
    // Keys at a user's pace: a pass of the loop between two keys, as between two presses.
    void Keys(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) s.console.Key(k).Tick();
    }

    // Members are built before the constructor body runs, so the session is there when the desk is
    // created. The tests that index a cell list rely on the width of 30.
    CoreTestSession s{30, 10};
    Window* desk = nullptr;
};

// ---------------------------------------------------------------- frames

TEST_F(NormalTest, FrameIsSingleLinedWithoutFocusAndDoubleWithIt) {
    // Covers (2, 1) to (17, 5). The title starts at index (16 - 2 - 5) / 2 = 4 between the
    // corners, which is screen column 7; the markers are in window columns 13 and 14, screen
    // columns 15 and 16.
    Window* w = Doc("Title", 2, 1, 5, 16, ATTR_CONTROLBOX | ATTR_MINMAXBOX);
    EXPECT_THAT(Screen(), ElementsAre("..............................",
                                      "..┌ ≡  Title   ↓↑┐............",
                                      "..│              │............",
                                      "..│              │............",
                                      "..│              │............",
                                      "..└──────────────┘............",
                                      "..............................",
                                      "..............................",
                                      "..............................",
                                      ".............................."));
    // The corners keep the frame colours; the title colours fill just the columns between them.
    EXPECT_EQ(Attr(2, 1), kFrame);
    EXPECT_TRUE(s.console.AllAttrs(3, 1, 16, 1, kTitle));
    EXPECT_EQ(Attr(17, 1), kFrame);
    EXPECT_TRUE(s.console.AllAttrs(3, 2, 16, 4, kClient));
    EXPECT_TRUE(s.console.AllAttrs(2, 5, 17, 5, kFrame));

    // Taking the focus changes the frame characters and the title colours, with the text in the
    // same place.
    SendMessage(w, SETFOCUS, 1, 0);
    EXPECT_EQ(focusWindow, w);
    EXPECT_EQ(s.console.RowUtf8(1), "..╔ ≡  Title   ↓↑╗............");
    EXPECT_EQ(s.console.RowUtf8(3), "..║              ║............");
    EXPECT_EQ(s.console.RowUtf8(5), "..╚══════════════╝............");
    EXPECT_TRUE(s.console.AllAttrs(3, 1, 16, 1, kTitleFocus));

    // A first parameter of 0 gives the focus up, and no other window receives it.
    SendMessage(w, SETFOCUS, 0, 0);
    EXPECT_EQ(focusWindow, nullptr);
    EXPECT_EQ(s.console.RowUtf8(1), "..┌ ≡  Title   ↓↑┐............");
}

TEST_F(NormalTest, TitleRowByTitleLengthAndSizeState) {
    struct Case {
        const char* title;
        std::uint16_t attrs;
        std::int16_t sizeState;
        const char* row;
    };
    // In a width of 14 there are 12 cells between the corners. "Ab" starts at (12 - 2) / 2 = 5;
    // "Abc" at 9 / 2, rounded down to 4, which leaves five blanks on the right. The long title is
    // cut after 12 characters.
    const Case cases[] = {
        {"Ab", 0, 0, "┌     Ab     ┐"},
        {"Abc", 0, 0, "┌    Abc     ┐"},  // an odd rest goes to the right
        {"A title too long", 0, 0, "┌A title too ┐"},
        {"Abc", ATTR_CONTROLBOX, 0, "┌ ≡  Abc     ┐"},
        {"Abc", ATTR_MINMAXBOX, 0, "┌    Abc   ↓↑┐"},
        {"Abc", ATTR_MINMAXBOX, 2, "┌    Abc   ↓↕┐"},
        {"Abc", ATTR_MINMAXBOX, 1, "┌           ↑┐"},  // an icon shows no title
        {"", ATTR_CONTROLBOX, 0, "┌ ≡ ─────────┐"},     // no title text: the top line
        {nullptr, ATTR_CONTROLBOX, 0, "┌ ≡ ─────────┐"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title != nullptr ? c.title : "(none)");
        Window* w = Doc(c.title, 1, 1, 3, 14, c.attrs);
        // The state is set by hand and the border repainted, so the markers change without the
        // geometry of a real maximise or minimise.
        w->sizeState = c.sizeState;
        SendMessage(w, BORDER, 0, 0);
        EXPECT_EQ(Lines(1, 1, 14, 1)[0], c.row);
        // Closed before the next case, because all cases use the same place on the screen.
        SendMessage(w, CLOSE_WINDOW, 0, 0);
    }
}

TEST_F(NormalTest, TitleWithoutBorderTakesTheWholeRow) {
    // Without a frame the title row has no inset. The title starts at window column (10 - 2 - 2) /
    // 2 = 3, screen column 7; the markers are in window columns 7 and 8, and the last column stays
    // blank.
    CreateWindow(NORMAL, "Ab", 4, 2, 3, 10, nullptr, desk, nullptr,
                 ATTR_VISIBLE | ATTR_CONTROLBOX | ATTR_MINMAXBOX);
    EXPECT_EQ(s.console.RowUtf8(2), "....  ≡Ab  ↓↑ ................");
    EXPECT_TRUE(s.console.AllAttrs(4, 2, 13, 2, kTitle));
    EXPECT_TRUE(s.console.AllAttrs(4, 3, 13, 4, kClient));
}

TEST_F(NormalTest, ScrollBarsShowArrowsTrackAndThumbs) {
    Window* w = Doc(nullptr, 1, 1, 7, 12, ATTR_VSCROLL | ATTR_HSCROLL);
    // The vertical thumb counts from the row below the top corner, so 3 appears on window row 4.
    // The horizontal one counts from the column after the left corner, so 4 appears in window
    // column 5.
    w->vThumbPos = 3;
    w->hThumbPos = 4;
    SendMessage(w, BORDER, 0, 0);
    EXPECT_THAT(Lines(1, 1, 12, 7), ElementsAre("┌──────────┐",
                                                          "│          ▲",
                                                          "│          ░",
                                                          "│          ░",
                                                          "│          ▓",
                                                          "│          ▼",
                                                          "└◄░░░▓░░░░►┘"));
}

TEST_F(NormalTest, NoScrollBarsWithoutAMouse) {
    // The mouse is taken away before the window is created: creation itself drops the scroll bar
    // attributes, and the frame then shows plain sides.
    s.console.SetMousePresent(false);
    Window* w = Doc(nullptr, 1, 1, 4, 8, ATTR_VSCROLL | ATTR_HSCROLL);
    EXPECT_EQ(w->attributes & (ATTR_VSCROLL | ATTR_HSCROLL), 0);
    EXPECT_THAT(Lines(1, 1, 8, 4),
                ElementsAre("┌──────┐", "│      │", "│      │", "└──────┘"));
}

TEST_F(NormalTest, ShadowDarkensTheCellsRightAndBelowKeepingTheirCharacters) {
    // Covers (2, 1) to (7, 4). The shadow leaves out the cell beside the top row and the one below
    // the left column, which gives it its offset look.
    Window* w = Doc(nullptr, 2, 1, 4, 6, ATTR_SHADOW);
    // Column 8 (the window's width) on rows 2..5, row 5 (its height) on columns 3..8.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 30; ++column) {
            const bool inWindow = column >= 2 && column <= 7 && row >= 1 && row <= 4;
            if (inWindow) continue;
            const bool shadow = (column == 8 && row >= 2 && row <= 5) ||
                                (row == 5 && column >= 3 && column <= 8);
            SCOPED_TRACE(testing::Message() << column << "," << row);
            // The shadow changes colours and must write back the character it found, here the
            // desk's dot.
            EXPECT_EQ(s.console.Char(column, row), '.');
            EXPECT_EQ(Attr(column, row), shadow ? kShadow : kDesk);
        }

    // Maximising removes the shadow attribute and restoring brings it back from the saved
    // attributes. The four cells checked at the end are one in each shadow strip and the two
    // beside its open ends.
    SendMessage(w, MAXIMIZE, 0, 0);
    EXPECT_EQ(w->attributes & ATTR_SHADOW, 0);
    SendMessage(w, RESTORE, 0, 0);
    EXPECT_NE(w->attributes & ATTR_SHADOW, 0);
    EXPECT_EQ(w->rect, MakeRect(2, 1, 7, 4));
    EXPECT_EQ(Attr(8, 2), kShadow);
    EXPECT_EQ(Attr(3, 5), kShadow);
    EXPECT_EQ(Attr(8, 1), kDesk);
    EXPECT_EQ(Attr(2, 5), kDesk);
}

TEST_F(NormalTest, ShadowOfScreenCellsThatLookLikeColourEscapesStaysCharacters) {
    // The two characters are put on row 5, directly below the window that is created next, so that
    // its shadow row has to pass over them.
    WriteScreenCell(4, 5, platform::MakeCell(0xAE, kDesk));
    WriteScreenCell(5, 5, platform::MakeCell(0xAF, kDesk));
    Doc(nullptr, 2, 1, 4, 6, ATTR_SHADOW | ATTR_SAVESELF);
    // Both must come back as characters, with the shadow's colours on the whole strip. Taken for
    // colour escapes they would vanish or recolour what follows.
    EXPECT_EQ(s.console.Row(5, 3, 8), ".\xAE\xAF...");
    EXPECT_TRUE(s.console.AllAttrs(3, 5, 8, 5, kShadow));
}

TEST_F(NormalTest, FramePartsAreRepaintedOnlyInsideTheRectangle) {
    // The window starts at (2, 1), so window-relative (5, 0) is screen cell (7, 1). The shadow
    // lies in screen column 18 and on screen row 6.
    Window* w = Doc("Title", 2, 1, 5, 16, ATTR_CONTROLBOX | ATTR_SHADOW);
    const auto painted = Cells();
    // A character and colour that the window never paints itself, so that any cell written outside
    // the rectangle shows up.
    const platform::CellWord filler = platform::MakeCell('x', 0x4E);
    struct Case {
        Rect rect;                               // window-relative
        std::vector<std::pair<int, int>> cells;  // the screen cells it repaints
        bool shadow;
    };
    const Case cases[] = {
        {MakeRect(5, 0, 8, 0), {{7, 1}, {8, 1}, {9, 1}, {10, 1}}, false},  // part of the title
        {MakeRect(9, 0, 9, 0), {{11, 1}}, false},                          // one title cell
        {MakeRect(6, 4, 6, 4), {{8, 5}}, false},                           // one bottom-line cell
        {MakeRect(0, 2, 0, 3), {{2, 3}, {2, 4}}, false},                   // left side
        {MakeRect(16, 3, 16, 5), {{18, 4}, {18, 5}, {18, 6}}, true},       // shadow column
        {MakeRect(3, 5, 4, 5), {{5, 6}, {6, 6}}, true},                    // shadow row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right);
        // The whole screen is overwritten before each case, which removes what the case before it
        // painted.
        s.console.Fill(filler);
        Rect r = c.rect;
        // The message takes a pointer to a window-relative rectangle; the earlier tests pass 0 for
        // the whole frame.
        SendMessage(w, BORDER, PtrParam(&r), 0);
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 30; ++column) {
                const bool repainted =
                    std::find(c.cells.begin(), c.cells.end(), std::pair{column, row}) != c.cells.end();
                const platform::CellWord cell = s.console.ReadCell(column, row);
                // Frame and title cells must equal the first full painting. A shadow cell keeps
                // the character under it, so there the filler's x is expected in shadow colours.
                if (!repainted)
                    EXPECT_EQ(cell, filler) << column << "," << row;
                else if (c.shadow)
                    EXPECT_EQ(cell, platform::MakeCell('x', kShadow)) << column << "," << row;
                else
                    EXPECT_EQ(cell, painted[row * 30 + column]) << column << "," << row;
            }
    }
}

// A status bar that only counts its paints, so that what the frame draws stays visible.
int barPaints = 0;
int BarProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    // Counts the paint and reports it handled without drawing anything.
    if (message == PAINT) return ++barPaints, 1;
    return DefaultProc(w, message, p1, p2);
}

TEST_F(NormalTest, AStatusBarTakesTheBottomRowAndIsPaintedWithTheBorder) {
    Window* w = Doc("W", 1, 1, 5, 14);
    // One row of 12 cells at (2, 5), exactly the bottom row of the window between its corners.
    Window* bar = CreateWindow(STATUSBAR, nullptr, 2, 5, 1, 12, nullptr, w, BarProc, ATTR_VISIBLE);
    w->statusBarWindow = bar;
    s.console.Fill(platform::MakeCell('x', 0x07));
    // Reset after creation, which may have painted the bar already, so the count below belongs to
    // the BORDER message.
    barPaints = 0;
    SendMessage(w, BORDER, 0, 0);
    EXPECT_EQ(barPaints, 1);
    // The x cells show that PaintFrame leaves out its bottom line when a status bar is set, while
    // it still draws both corners.
    EXPECT_EQ(Lines(1, 5, 14, 5)[0], "└xxxxxxxxxxxx┘");
}

// ---------------------------------------------------------------- show and hide

TEST_F(NormalTest, HidingASaveSelfWindowPutsBackTheScreenUnderIt) {
    // Marks a cell inside the coming window. The window has no parent, and RepaintUnder does
    // nothing for such a window, so this mark can return only from the saved screen.
    WriteScreenCell(5, 3, platform::MakeCell('#', 0x4E));
    const auto before = Cells();
    Window* w = CreateWindow(NORMAL, "Box", 3, 2, 4, 10, nullptr, nullptr, nullptr,
                             ATTR_VISIBLE | ATTR_BORDER | ATTR_SAVESELF | ATTR_SHADOW);
    EXPECT_NE(Cells(), before);
    EXPECT_FALSE(w->savedScreen.empty());
    SendMessage(w, HIDE_WINDOW, 0, 0);
    // The saved cells are used once and dropped; the next show saves the screen again, which the
    // second round checks.
    EXPECT_TRUE(w->savedScreen.empty());
    EXPECT_EQ(Cells(), before);
    SendMessage(w, SHOW_WINDOW, 0, 0);
    EXPECT_NE(Cells(), before);
    SendMessage(w, HIDE_WINDOW, 0, 0);
    EXPECT_EQ(Cells(), before);
}

TEST_F(NormalTest, HidingRepaintsTheWindowsBelowWithFramesAndShadows) {
    // This window covers (1, 1) to (14, 6) and the next (17, 5) to (26, 8). The top window at (8,
    // 3) to (19, 7) overlaps both, and its shadow reaches column 20 and row 8.
    Doc("Lower", 1, 1, 6, 14, ATTR_SHADOW | ATTR_VSCROLL);
    Doc("Other", 17, 5, 4, 10, ATTR_SHADOW);
    const auto before = Cells();
    Window* top = Doc("Top", 8, 3, 5, 12, ATTR_SHADOW);
    EXPECT_NE(Cells(), before);
    SendMessage(top, HIDE_WINDOW, 0, 0);
    // Without ATTR_SAVESELF the cells come from repainting what lies below, and they must match in
    // colour as well as character.
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(top->attributes & ATTR_VISIBLE, 0);
}

TEST_F(NormalTest, HidingANestedWindowLeavesAHigherWindowAboveItsParentIntact) {
    Window* parent = Doc("Parent", 1, 1, 8, 16);
    // Covers (3, 3) to (10, 6). The higher window begins at column 7, so just columns 3 to 6 of
    // the child can be seen.
    Window* child = Doc(nullptr, 3, 3, 4, 8, 0, parent);
    Window* higher = Doc("High", 7, 2, 6, 12);  // above parent and over part of the child
    const auto shown = Cells();
    SendMessage(child, HIDE_WINDOW, 0, 0);
    // The part of the child that was visible is parent client now; the higher window
    // keeps every cell.
    for (int row = higher->rect.top; row <= higher->rect.bottom; ++row)
        for (int column = higher->rect.left; column <= higher->rect.right; ++column)
            EXPECT_EQ(s.console.ReadCell(column, row), shown[row * 30 + column]) << column << "," << row;
    // Those four columns turn into blank parent client area, frame characters of the child
    // included.
    EXPECT_EQ(s.console.Row(3, 3, 6), "    ");
    EXPECT_TRUE(s.console.AllAttrs(3, 3, 6, 6, kClient));
}

TEST_F(NormalTest, ShowDrawsChildrenButNotThoseOfAHiddenParent) {
    // Created without ATTR_VISIBLE, unlike the windows from Doc, so nothing inside it may be drawn
    // yet.
    Window* parent = CreateWindow(NORMAL, "P", 1, 1, 7, 20, nullptr, desk, LoggingProc, ATTR_BORDER);
    Window* child = Doc("C", 2, 2, 3, 8, 0, parent);
    EXPECT_EQ(messageLog.Count(PAINT, child), 0);  // the parent is hidden
    // Showing the child under a hidden parent sends it no PAINT; the parent's own show below then
    // paints it exactly once.
    SendMessage(child, SHOW_WINDOW, 0, 0);
    EXPECT_EQ(messageLog.Count(PAINT, child), 0);
    SendMessage(parent, SHOW_WINDOW, 0, 0);
    EXPECT_EQ(messageLog.Count(PAINT, child), 1);
    EXPECT_EQ(s.console.RowUtf8(2), ".│┌  C   ┐          │.........");
}

// ---------------------------------------------------------------- focus and z-order

TEST_F(NormalTest, ClickOnALowerWindowBringsItToTheFrontWithTheFocus) {
    // The windows cover (1, 1) to (12, 6) and (6, 3) to (17, 8), so columns 6 to 12 of rows 3 to 6
    // belong to both.
    Window* a = Doc("A", 1, 1, 6, 12);
    Window* b = Doc("B", 6, 3, 6, 12);
    SendMessage(b, SETFOCUS, 1, 0);
    EXPECT_EQ(s.console.RowUtf8(4), ".│    ║          ║............");
    // A cell that belongs to A alone, as B starts at column 6.
    s.console.Click(3, 2);
    Pump();
    EXPECT_EQ(focusWindow, a);
    // The head of the z-order is the front window. The rows below show A complete, with B cut off
    // where the two overlap.
    EXPECT_EQ(windowSystem.zHead, a);
    EXPECT_THAT(Screen(), ElementsAre("..............................",
                                      ".╔    A     ╗.................",
                                      ".║          ║.................",
                                      ".║          ║    ┐............",
                                      ".║          ║    │............",
                                      ".║          ║    │............",
                                      ".╚══════════╝    │............",
                                      "......│          │............",
                                      "......└──────────┘............",
                                      ".............................."));
    // Row 7 lies below the last row of A, so this click reaches B.
    s.console.Click(15, 7);
    Pump();
    EXPECT_EQ(focusWindow, b);
    EXPECT_EQ(s.console.RowUtf8(3), ".│    ╔    B     ╗............");
    EXPECT_EQ(s.console.RowUtf8(6), ".└────║          ║............");
}

TEST_F(NormalTest, FocusOnAChildBringsItsParentAlong) {
    Window* a = Doc("A", 1, 1, 7, 14);
    // Covers (2, 2) to (7, 4). B at (5, 2) to (16, 7) hides its right half.
    Window* child = Doc(nullptr, 2, 2, 3, 6, 0, a);
    Window* b = Doc("B", 5, 2, 6, 12);
    SendMessage(b, SETFOCUS, 1, 0);
    s.console.Click(3, 3);  // inside the child, where b does not cover it
    Pump();
    EXPECT_EQ(focusWindow, child);
    // The child on top, directly followed by its parent.
    EXPECT_EQ(windowSystem.zHead, child);
    // The parent comes forward too, right behind its child and ahead of B; otherwise B would lie
    // between the two.
    EXPECT_EQ(child->zNext, a);
    EXPECT_EQ(a->zNext, b);
    // The parent and the child are drawn over b.
    EXPECT_EQ(s.console.RowUtf8(2), ".│╔════╗      │ ┐.............");
}

TEST_F(NormalTest, FocusOnAHiddenWindowShowsIt) {
    // Has no ATTR_VISIBLE, so the desk's dot is still there until the focus arrives.
    Window* w = CreateWindow(NORMAL, "H", 2, 2, 3, 8, nullptr, desk, nullptr, ATTR_BORDER);
    EXPECT_EQ(s.console.Char(2, 2), '.');
    SendMessage(w, SETFOCUS, 1, 0);
    EXPECT_TRUE(IsShownOnScreen(w));
    // The window appears with the double frame right away, as the focus is already its own when it
    // is painted.
    EXPECT_EQ(s.console.RowUtf8(2), "..╔  H   ╗....................");
}

// ---------------------------------------------------------------- move and size by mouse

TEST_F(NormalTest, TitleDragShowsTheOutlineAndMovesOnRelease) {
    Window* w = Doc("Win", 2, 1, 4, 10, ATTR_MOVABLE);
    // Column 5 of a window that starts at column 2 gives a grab column of 3.
    s.console.Press(5, 1).MoveMouse(9, 3);
    Pump();
    EXPECT_NE(normalState.moveInProgress, 0);
    // During the drag just the outline moves; the window stays drawn in its old place until the
    // release.
    EXPECT_EQ(w->rect, MakeRect(2, 1, 11, 4));  // not moved yet
    // The outline at the grab offset: left = 9 - 3, top = 3.
    EXPECT_EQ(s.console.RowUtf8(3), "..║   ┌────────┐..............");
    EXPECT_TRUE(s.console.AllAttrs(6, 3, 15, 3, kOutline));
    EXPECT_TRUE(s.console.AllAttrs(6, 6, 15, 6, kOutline));
    s.console.Release();
    Pump();
    EXPECT_EQ(normalState.moveInProgress, 0);
    EXPECT_EQ(w->rect, MakeRect(6, 3, 15, 6));
    // A normal window's restore rectangle follows its moves, so a later maximise and restore ends
    // here and not in the first place.
    EXPECT_EQ(w->restoreRect, w->rect);
    EXPECT_THAT(Screen(), ElementsAre("..............................",
                                      "..............................",
                                      "..............................",
                                      "......╔  Win   ╗..............",
                                      "......║        ║..............",
                                      "......║        ║..............",
                                      "......╚════════╝..............",
                                      "..............................",
                                      "..............................",
                                      ".............................."));
    // The drag has to give its mouse capture back, or later clicks would still go to the drag's
    // owner.
    EXPECT_EQ(messageSystem.mouseCaptureWindow, nullptr);
}

TEST_F(NormalTest, DraggingPastTheParentClientAreaStopsAtTheEdgeAndPullsTheMouseBack) {
    Window* parent = Doc("P", 2, 1, 8, 24);
    Window* w = Doc("W", 4, 3, 3, 8, ATTR_MOVABLE, parent);
    // The window starts at column 4, so the grab column is 2. The mouse at (0, 0) asks for left -2
    // and top 0; both are raised, to 3 and 2.
    s.console.Press(6, 3).MoveMouse(0, 0);
    Pump();
    // Limits: the parent's client area, columns 3..24, rows 2..7.
    EXPECT_EQ(s.console.MouseColumn(), 3 + 2);
    EXPECT_EQ(s.console.MouseRow(), 2);
    // Asks for left 27 and top 9, which are lowered to 24 and 7. The limits hold for the top-left
    // corner alone, so the window may end with one client cell in view.
    s.console.MoveMouse(29, 9).Release();
    Pump();
    EXPECT_EQ(w->rect.left, 24);
    EXPECT_EQ(w->rect.top, 7);
}

TEST_F(NormalTest, CornerDragResizesButNotBelowElevenByFour) {
    Window* w = Doc("W", 2, 1, 5, 14, ATTR_SIZABLE);
    // The press is on the bottom-right corner of (2, 1) to (15, 5); a press elsewhere on the
    // bottom line would not start sizing.
    s.console.Press(15, 5).MoveMouse(20, 7);
    Pump();
    EXPECT_NE(normalState.sizeInProgress, 0);
    EXPECT_EQ(s.console.RowUtf8(7), "..└─────────────────┘.........");
    EXPECT_TRUE(s.console.AllAttrs(2, 7, 20, 7, kOutline));
    s.console.Release();
    Pump();
    EXPECT_EQ(w->rect, MakeRect(2, 1, 20, 7));
    EXPECT_EQ(w->width, 19);
    EXPECT_EQ(w->height, 7);

    s.console.Tick(10).Press(20, 7).MoveMouse(0, 0);
    // The top-left stays at (2, 1), so the smallest corner is (2 + 11 - 1, 1 + 4 - 1) = (12, 4),
    // and the mouse is held there.
    Pump();
    EXPECT_EQ(s.console.MouseColumn(), 12);
    EXPECT_EQ(s.console.MouseRow(), 4);
    s.console.Release();
    Pump();
    EXPECT_EQ(w->rect, MakeRect(2, 1, 12, 4));
    EXPECT_EQ(s.console.RowUtf8(4), "..╚═════════╝.................");
}

TEST_F(NormalTest, ClickOnTitleWithoutMovingLeavesTheWindowAndTheScreen) {
    Window* w = Doc("W", 2, 1, 4, 10, ATTR_MOVABLE);
    // Focused beforehand, so that the click itself does not change the frame and the screens can
    // be compared cell by cell.
    SendMessage(w, SETFOCUS, 1, 0);
    const auto before = Cells();
    s.console.Click(6, 1);
    Pump();
    EXPECT_EQ(w->rect, MakeRect(2, 1, 11, 4));
    // The press draws an outline right over the frame and the release takes it away. The posted
    // MOVE names the old position, where MoveWindow returns at once.
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(normalState.moveInProgress, 0);
}

// ---------------------------------------------------------------- minimise, maximise, restore

TEST_F(NormalTest, MarkersMaximiseRestoreAndMinimise) {
    Window* parent = Doc("P", 0, 0, 10, 30);
    // Covers (3, 2) to (16, 6), 14 columns wide, so the markers are at screen columns 3 + 11 = 14
    // and 3 + 12 = 15.
    Window* w = Doc("W", 3, 2, 5, 14, ATTR_MINMAXBOX | ATTR_SHADOW | ATTR_SIZABLE, parent);
    const Rect normal = w->rect;
    s.console.Click(15, 2);  // maximise marker: column width - 2
    Pump();
    EXPECT_EQ(w->sizeState, 2);
    EXPECT_EQ(w->rect, ClientAreaRect(parent));
    // The normal place is kept while the window fills the parent's client area.
    EXPECT_EQ(w->restoreRect, normal);
    EXPECT_EQ(s.console.RowUtf8(1), "│╔            W           ↓↕╗│");
    // The maximised window starts at column 1 and is 28 wide, which puts the right marker at 1 +
    // 26 = 27.
    s.console.Click(27, 1);  // now the restore marker
    Pump();
    EXPECT_EQ(w->sizeState, 0);
    EXPECT_EQ(w->rect, normal);
    EXPECT_EQ(w->attributes & ATTR_SHADOW, ATTR_SHADOW);

    s.console.Click(14, 2);  // minimise marker: column width - 3
    Pump();
    EXPECT_EQ(w->sizeState, 1);
    // The first icon place, 10 by 3 cells in the lower right corner inside the parent's frame.
    EXPECT_EQ(w->rect, MakeRect(19, 6, 28, 8));
    EXPECT_EQ(w->attributes & (ATTR_SHADOW | ATTR_SIZABLE), 0);
    EXPECT_THAT(Lines(19, 6, 28, 8),
                ElementsAre("┌       ↑┐", "│        │", "└────────┘"));
    // The icon starts at column 19 and is 10 wide, so its right marker is at 19 + 8 = 27.
    s.console.Click(27, 6);  // the icon's maximise marker restores it
    Pump();
    EXPECT_EQ(w->sizeState, 0);
    EXPECT_EQ(w->rect, normal);
    EXPECT_EQ(w->attributes & (ATTR_SHADOW | ATTR_SIZABLE), ATTR_SHADOW | ATTR_SIZABLE);
    EXPECT_EQ(focusWindow, w);
}

TEST_F(NormalTest, RestoringAnIconThatWasMaximisedMaximisesAgainThenRestoresToNormal) {
    // Attributes that minimising takes away and maximising keeps. The shadow is checked apart from
    // them because both states lose it.
    constexpr std::uint16_t kIconLoses = ATTR_SIZABLE | ATTR_VSCROLL | ATTR_HSCROLL;
    Window* w = Doc("W", 3, 2, 5, 14, ATTR_MINMAXBOX | ATTR_SHADOW | kIconLoses);
    const Rect normal = w->rect;
    SendMessage(w, MAXIMIZE, 0, 0);
    SendMessage(w, MINIMIZE, 0, 0);
    EXPECT_EQ(w->sizeState, 1);
    EXPECT_EQ(w->attributes & kIconLoses, 0);
    // The first restore goes back to the state before the icon, the maximised one; the second
    // reaches the normal state.
    SendMessage(w, RESTORE, 0, 0);
    EXPECT_EQ(w->sizeState, 2);
    EXPECT_EQ(w->rect, ClientAreaRect(desk));
    // Maximised again, it has its scroll bars and sizing back, still without a shadow.
    EXPECT_EQ(w->attributes & (kIconLoses | ATTR_SHADOW), kIconLoses);
    SendMessage(w, RESTORE, 0, 0);
    EXPECT_EQ(w->sizeState, 0);
    EXPECT_EQ(w->rect, normal);
    // Zero marks that no attributes are saved. A value left here would make the next maximise
    // bring back old attributes.
    EXPECT_EQ(w->savedAttributes, 0);
}

TEST_F(NormalTest, IconsFillARowFromTheRightThenTheRowAbove) {
    Window* parent = Doc("P", 0, 0, 10, 30);  // client columns 1..28, rows 1..8
    // Two icons fit in a row (left 19 and 9); the next row is three rows up; when no row is
    // left the icon goes on the first place over another one.
    const std::pair<int, int> places[] = {{19, 6}, {9, 6}, {19, 3}, {9, 3}, {19, 6}};
    std::vector<Window*> icons;
    for (const auto& [left, top] : places) {
        Window* w = Doc("I", 2, 2, 4, 12, ATTR_MINMAXBOX, parent);
        SendMessage(w, MINIMIZE, 0, 0);
        // The first icon is at (19, 6) and the second ten columns to the left. The fifth finds all
        // four places taken and goes over the first.
        EXPECT_EQ(w->rect, MakeRect(left, top, left + 9, top + 2));
        icons.push_back(w);
    }
    // A restored icon frees its place for the next one.
    SendMessage(icons[1], RESTORE, 0, 0);
    Window* w = Doc("I", 2, 2, 4, 12, 0, parent);
    SendMessage(w, MINIMIZE, 0, 0);
    // The search begins at (19, 6), still taken, and stops one step on at (9, 6), the place of the
    // restored icon.
    EXPECT_EQ(w->rect.left, 9);
    EXPECT_EQ(w->rect.top, 6);
}

TEST_F(NormalTest, MovingAndSizingCarryTheChildren) {
    Window* parent = Doc("P", 1, 1, 7, 16);
    Window* child = Doc(nullptr, 3, 3, 3, 6, 0, parent);
    Window* filler = Doc(nullptr, 2, 2, 3, 5, 0, parent);
    // The maximised child fills the parent's client area, (2, 2) to (15, 6), while the other child
    // keeps its own size.
    SendMessage(filler, MAXIMIZE, 0, 0);
    EXPECT_EQ(filler->rect, MakeRect(2, 2, 15, 6));
    // From (1, 1) to (5, 2) is four columns and one row, added to both children.
    SendMessage(parent, MOVE, 5, 2);
    EXPECT_EQ(child->rect, MakeRect(7, 4, 12, 6));
    EXPECT_EQ(filler->rect, MakeRect(6, 3, 19, 7));
    SendMessage(parent, SIZE, 25, 9);
    EXPECT_EQ(child->rect, MakeRect(7, 4, 12, 6));  // only maximised children follow the size
    EXPECT_EQ(filler->rect, MakeRect(6, 3, 24, 8));
    EXPECT_EQ(parent->restoreRect, MakeRect(5, 2, 25, 9));
    // The restore rectangle of the maximised child does not move with the parent; it still holds
    // the place from before the maximise.
    EXPECT_EQ(filler->restoreRect, MakeRect(2, 2, 6, 4));
}

// ---------------------------------------------------------------- move and size by keyboard

TEST_F(NormalTest, KeyboardMoveFollowsTheArrowsAndEnterMoves) {
    Window* w = Doc("W", 2, 1, 4, 10, ATTR_MOVABLE);
    SendMessage(w, SETFOCUS, 1, 0);
    SendMessage(desk, CAPTURE_KEYBOARD, 0, 0);  // a capture held before the move
    SendMessage(w, COMMAND, ID_SYSMOVE, 0);
    EXPECT_NE(normalState.moveInProgress, 0);
    // The window being moved holds both captures; what it displaced is kept by the outline.
    EXPECT_EQ(messageSystem.keyboardCaptureWindow, w);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, w);
    // The mouse jumps to the top-left corner, from which the arrow keys count.
    EXPECT_EQ(s.console.MouseColumn(), 2);
    EXPECT_EQ(s.console.MouseRow(), 1);

    // Three steps right and two down take the corner from (2, 1) to (5, 3). The letter is
    // swallowed without effect.
    Keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_DN, KEY_DN, 'x'});
    Pump();
    EXPECT_EQ(w->rect, MakeRect(2, 1, 11, 4));
    EXPECT_EQ(s.console.RowUtf8(3), "..║  ┌────────┐...............");
    EXPECT_EQ(s.console.MouseColumn(), 5);
    EXPECT_EQ(s.console.MouseRow(), 3);

    s.console.Key(KEY_ENTER);
    Pump();
    EXPECT_EQ(normalState.moveInProgress, 0);
    EXPECT_EQ(w->rect, MakeRect(5, 3, 14, 6));
    EXPECT_EQ(s.console.RowUtf8(3), ".....╔   W    ╗...............");
    EXPECT_EQ(s.console.RowUtf8(1), "..............................");
    // The capture goes back to the desk that held it before, rather than being cleared.
    EXPECT_EQ(messageSystem.keyboardCaptureWindow, desk);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, nullptr);
}

TEST_F(NormalTest, KeyboardSizeStopsAtTheSmallestSizeAndEscapeLeavesEverything) {
    Window* w = Doc("W", 2, 1, 5, 14, ATTR_SIZABLE);
    SendMessage(w, SETFOCUS, 1, 0);
    const auto before = Cells();
    SendMessage(w, COMMAND, ID_SYSSIZE, 0);
    // For sizing the mouse goes to the bottom-right corner, here (15, 5).
    EXPECT_EQ(s.console.MouseColumn(), 15);
    EXPECT_EQ(s.console.MouseRow(), 5);
    // Six steps left would reach column 9, but the corner stops at 12, which is width 11. The step
    // up gives row 4, and Escape then drops both changes.
    Keys({KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_UP, KEY_ESC});
    Pump();
    EXPECT_EQ(normalState.sizeInProgress, 0);
    EXPECT_EQ(w->rect, MakeRect(2, 1, 15, 5));
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(messageSystem.keyboardCaptureWindow, nullptr);

    SendMessage(w, COMMAND, ID_SYSSIZE, 0);
    // The same six steps again stop at width 11; one step down takes the bottom from 5 to 6, a
    // height of 6.
    Keys({KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_DN, KEY_ENTER});
    Pump();
    EXPECT_EQ(w->width, 11);
    EXPECT_EQ(w->height, 6);
}

TEST_F(NormalTest, MouseDragKeepsAKeyboardCaptureHeldBefore) {
    Window* w = Doc("W", 2, 1, 4, 10, ATTR_MOVABLE);
    SendMessage(desk, CAPTURE_KEYBOARD, 0, 0);
    // Grabbed at window column 3 and released at column 8, so left becomes 5.
    s.console.Press(5, 1).MoveMouse(8, 2).Release();
    Pump();
    EXPECT_EQ(w->rect.left, 5);
    // A mouse drag never took the keyboard, so ending it must not release the desk's capture.
    EXPECT_EQ(messageSystem.keyboardCaptureWindow, desk);
}

// ---------------------------------------------------------------- close

std::vector<Window*> focusAtClose;
int FocusAtCloseProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    // Notes who has the focus when the close arrives, before DefaultProc acts on it.
    if (message == CLOSE_WINDOW) focusAtClose.push_back(focusWindow);
    return DefaultProc(w, message, p1, p2);
}

TEST_F(NormalTest, ClosingAWindowClosesItsChildrenWithTheFocusOnItself) {
    Window* other = Doc("Other", 20, 6, 4, 10);
    Window* w = Doc("W", 2, 1, 7, 16, ATTR_SHADOW);
    for (int i = 0; i < 2; ++i)
        CreateWindow(NORMAL, nullptr, 4 + i * 5, 3, 3, 5, nullptr, w, FocusAtCloseProc,
                     ATTR_VISIBLE | ATTR_BORDER);
    // The focus starts on a child, so the parent has to take it before it closes its children.
    Window* focused = LastChild(w);
    SendMessage(focused, SETFOCUS, 1, 0);
    focusAtClose.clear();
    const int before = LiveWindowCount();

    SendMessage(w, CLOSE_WINDOW, 0, 0);
    // One entry for each of the two children; both saw the focus on their parent, so it did not
    // wander from child to child.
    EXPECT_THAT(focusAtClose, ElementsAre(w, w));
    // The window and its two children are gone.
    EXPECT_EQ(LiveWindowCount(), before - 3);
    EXPECT_EQ(focusWindow, other);
    EXPECT_EQ(FirstChild(desk), other);
    EXPECT_EQ(NextSibling(desk, other), nullptr);
    // These rows and columns include the shadow in column 18 and on row 8; everything must be desk
    // again.
    for (int row = 1; row <= 8; ++row)
        for (int column = 2; column <= 18; ++column) {
            EXPECT_EQ(s.console.Char(column, row), '.') << column << "," << row;
            EXPECT_EQ(Attr(column, row), kDesk) << column << "," << row;
        }
}

// A dialog answers a plain close with Cancel and stays; one that closes itself goes.
int StubbornProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    // Refuses a close whose first parameter is 0 and lets any other through to DefaultProc.
    if (message == CLOSE_WINDOW && p1 == 0) return 1;
    return DefaultProc(w, message, p1, p2);
}
int RefusingProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    // Refuses every close, whatever its parameters.
    if (message == CLOSE_WINDOW) return 1;
    return DefaultProc(w, message, p1, p2);
}

TEST_F(NormalTest, ClosingAParentEndsEvenWhenAChildRefusesAPlainClose) {
    Window* w = Doc("W", 2, 1, 7, 16);
    CreateWindow(NORMAL, nullptr, 4, 3, 3, 5, nullptr, w, StubbornProc, ATTR_VISIBLE);
    Window* refusing = CreateWindow(NORMAL, nullptr, 9, 3, 3, 5, nullptr, w, RefusingProc, 0);
    const int before = LiveWindowCount();
    SendMessage(w, CLOSE_WINDOW, 0, 0);
    // The parent and the first child are gone, while the one that refuses every close is still
    // alive.
    EXPECT_EQ(LiveWindowCount(), before - 2);
    EXPECT_EQ(refusing->parentWindow, nullptr);  // cut loose rather than left pointing at W
}

TEST_F(NormalTest, CtrlF4ClosesTheWindowAndTheFocusMovesPastTheApplication) {
    Window* a = Doc("A", 1, 1, 4, 10);
    Window* b = Doc("B", 14, 4, 4, 10);
    // Column 25 on row 9 lies outside both windows, so the click goes to the desk.
    s.console.Click(25, 9);  // the desk takes the focus and comes to the front
    Pump();
    EXPECT_EQ(focusWindow, desk);
    s.console.Click(18, 5);
    Pump();
    EXPECT_EQ(focusWindow, b);
    // The desk is next below B. When B closes, the focus must pass over the application window and
    // reach A.
    EXPECT_EQ(b->zNext, desk);
    s.console.Key(KEY_CTRL_F4);
    Pump();
    EXPECT_EQ(focusWindow, a);
    EXPECT_EQ(LastChild(desk), a);
    EXPECT_EQ(s.console.RowUtf8(5), "..............................");
}

TEST_F(NormalTest, ControlBoxClickOpensTheSystemMenuAndDoubleClickCloses) {
    Window* w = Doc("W", 2, 1, 4, 10, ATTR_CONTROLBOX);
    // Window column 2 on the title row, the place of the control box.
    s.console.Click(4, 1);
    Pump();
    EXPECT_THAT(systemMenus, ElementsAre(w));
    const int before = LiveWindowCount();
    // The double click closes the window, and the count and the dots on its title row confirm it.
    s.console.Tick(10).DoubleClick(4, 1);
    Pump();
    EXPECT_EQ(LiveWindowCount(), before - 1);
    EXPECT_EQ(s.console.RowUtf8(1), "..............................");
}

TEST_F(NormalTest, ClosingReleasesCapturesWhereverTheWindowIsOnTheStack) {
    Window* bottom = Doc("B", 1, 1, 3, 8);
    Window* middle = Doc("M", 10, 1, 3, 8);
    Window* top = Doc("T", 20, 1, 3, 8);
    // Each capture displaces the one before, which builds the stack bottom, middle, top with the
    // last one as holder.
    SendMessage(bottom, CAPTURE_MOUSE, 0, 0);
    SendMessage(middle, CAPTURE_MOUSE, 0, 0);
    SendMessage(top, CAPTURE_MOUSE, 0, 0);
    SendMessage(middle, CLOSE_WINDOW, 0, 0);  // it displaced bottom and was displaced by top
    // Taking out the middle one must join its neighbours, or the capture would later return to a
    // closed window.
    EXPECT_EQ(top->displacedMouseCapture, bottom);
    SendMessage(top, CLOSE_WINDOW, 0, 0);  // the holder
    EXPECT_EQ(messageSystem.mouseCaptureWindow, bottom);
    SendMessage(bottom, RELEASE_MOUSE, 0, 0);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, nullptr);
}

// ---------------------------------------------------------------- keys, help, status

TEST_F(NormalTest, KeysNotTakenTravelToTheParentABlankIsSwallowed) {
    Window* parent = Doc("P", 1, 1, 8, 20, ATTR_CONTROLBOX);
    Window* w = Doc("W", 3, 3, 4, 10, ATTR_CONTROLBOX, parent);
    SendMessage(w, SETFOCUS, 1, 0);
    // Drops what creation and the focus change logged, so that the counts cover just the keys
    // below.
    messageLog.Clear();
    s.console.Type(" ").Key(KEY_F5);
    Pump();
    // The focused window gets both keys; the parent gets F5 and not the blank.
    EXPECT_EQ(messageLog.Count(KEYBOARD, w), 2);
    ASSERT_EQ(messageLog.Count(KEYBOARD, parent), 1);
    EXPECT_EQ(messageLog.Last(KEYBOARD, parent)->p1, KEY_F5);
    EXPECT_TRUE(systemMenus.empty());

    // With Alt held the same key opens the system menu of the focused window, not that of its
    // parent.
    s.console.Key(' ', SHIFT_ALT);
    Pump();
    EXPECT_THAT(systemMenus, ElementsAre(w));

    s.console.Key(KEY_F1);
    Pump();
    // F1 shows help under the class name, while a topic given with the message is used as it
    // stands.
    SendMessage(w, DISPLAY_HELP, PtrParam("EditKeys"), 0);
    EXPECT_THAT(helpTopics, ElementsAre("NORMAL", "EditKeys"));
    // Still the one F5: the window took both Alt with blank and F1 itself.
    EXPECT_EQ(messageLog.Count(KEYBOARD, parent), 1);
}

TEST_F(NormalTest, StatusTextAndShiftChangesArePostedToTheParent) {
    Window* parent = Doc("P", 1, 1, 8, 20);
    Window* w = Doc("W", 3, 3, 4, 10, 0, parent);
    // Static, because the posted message carries the pointer and is handled later, in the pump.
    static const char text[] = "Line 1";
    SendMessage(w, ADDSTATUS, PtrParam(text), 0);
    SendMessage(w, SHIFT_CHANGED, SHIFT_CTRL, 0);
    EXPECT_EQ(messageLog.Count(ADDSTATUS, parent), 0);  // posted, not sent
    Pump();
    ASSERT_EQ(messageLog.Count(ADDSTATUS, parent), 1);
    // The parent receives the same pointer that was sent to the child.
    EXPECT_EQ(messageLog.Last(ADDSTATUS, parent)->p1, PtrParam(text));
    EXPECT_EQ(messageLog.Last(SHIFT_CHANGED, parent)->p1, SHIFT_CTRL);
}

TEST_F(NormalTest, InsideWindowIsClippedByTheParentsClientAreaUnlessNoClip) {
    Window* parent = Doc("P", 1, 1, 5, 10);  // client columns 2..9, rows 2..4
    // Both windows cover (6, 3) to (13, 6), reaching past the parent on the right and below; they
    // differ only in ATTR_NOCLIP.
    Window* clipped = Doc(nullptr, 6, 3, 4, 8, 0, parent);
    Window* free = Doc(nullptr, 6, 3, 4, 8, ATTR_NOCLIP, parent);
    const struct {
        int column, row;
        bool clippedInside, freeInside;
    } cases[] = {{6, 3, true, true}, {9, 4, true, true}, {10, 4, false, true},
                 {7, 5, false, true}, {13, 6, false, true}, {14, 6, false, false}};
    // Cells (10, 4) and (7, 5) are on the parent's frame, (13, 6) is outside the parent, and (14,
    // 6) is one column past both windows.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(SendMessage(clipped, INSIDE_WINDOW, c.column, c.row) != 0, c.clippedInside);
        EXPECT_EQ(SendMessage(free, INSIDE_WINDOW, c.column, c.row) != 0, c.freeInside);
    }
}

}  // namespace
