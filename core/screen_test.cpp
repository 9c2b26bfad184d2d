/*
 * Checks the screen output against a scripted console, comparing characters and attribute bytes
 * cell by cell. Most tests create windows, fill the console with dots and then write, so an
 * untouched cell shows up as a dot. They cover colour escapes, clipping by parents and the screen,
 * overlap, client-area limits, scrolling and the saving of cell rectangles. The last two tests
 * deal with colour tables: which one is current, and whether the help colours contrast enough.
 */
#include "core/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/test_support.h"

namespace {

using platform::MakeCell;

// Gives each test its own session and console. Make takes height before width, the order
// CreateWindow expects, and creates a visible window without a border unless told otherwise.
class ScreenTest : public ::testing::Test {
protected:
    Window* Make(int left, int top, int height, int width, Window* parent = nullptr,
                 std::uint16_t attributes = ATTR_VISIBLE, const char* title = nullptr) {
        return CreateWindow(NORMAL, title, left, top, height, width, nullptr, parent, nullptr,
                            attributes);
    }
    // Blank the screen to dots after the windows painted themselves, so that a test sees
    // exactly the cells it wrote.
    void Dots() { console.Fill(MakeCell('.', 0x07)); }

    // Must stay declared before console: members are initialised in this order, and the reference
    // binds to a member of the session.
    CoreTestSession session;
    platform::ScriptedConsole& console = session.console;
};

TEST(DisplayLengthTest, EscapesTakeNoCells) {
    // The literal is split because a hex escape takes in all following hex digits; joined up, \x87
    // would swallow the c and d.
    EXPECT_EQ(DisplayLength("ab\xAE\x81\x87" "cd\xAF" "e"), 5);
    EXPECT_EQ(DisplayLength(""), 0);
    EXPECT_EQ(DisplayLength("ab\xAE\x81"), 2);  // a cut-off escape ends the text
}

TEST_F(ScreenTest, ColourEscapesChangeAndRestoreTheCurrentColours) {
    Window* w = Make(0, 0, 1, 20);
    Dots();
    SetCurrentColors(7, 1);
    // 0x80 and 0x8F stand for colours 0 and 15, giving attribute F0; 0x8E and 0x84 stand for 14
    // and 4, giving 4E. The restore byte returns to 7 on 1, which is 17.
    WriteColoredString(w, "a\xAE\x80\x8F" "b\xAE\x8E\x84" "c\xAF" "d", 2, 0);
    EXPECT_EQ(console.Row(0, 0, 6), "..abcd.");
    EXPECT_EQ(console.AttrLines(2, 0, 5, 0), std::vector<std::string>{"17F04E17"});
    // The last colours set in the text must not leak into later writes.
    EXPECT_EQ(screenState.currentForeground, 7);
    EXPECT_EQ(screenState.currentBackground, 1);
}

TEST_F(ScreenTest, ARunIsClippedToTheParentsClientArea) {
    Window* parent = Make(10, 2, 5, 20, nullptr, ATTR_VISIBLE | ATTR_BORDER);  // client 11..28
    Window* child = Make(11, 3, 1, 40, parent);
    Dots();
    // The run starts at column 8, three columns left of the client area, so A to C are lost.
    // Column 28 is the last one allowed and receives U.
    WriteColoredString(child, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", -3, 0);
    EXPECT_EQ(console.Row(3, 5, 32), "......DEFGHIJKLMNOPQRSTU....");

    // A window that is not clipped by its parent, only by the screen.
    child->attributes |= ATTR_NOCLIP;
    Dots();
    // Starts at column 61, which leaves 19 cells up to the screen edge: A to S. The child's own
    // width does not limit it in this mode.
    WriteColoredString(child, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 50, 0);
    EXPECT_EQ(console.Row(3, 58, 79), "...ABCDEFGHIJKLMNOPQRS");

    // Nothing of a child that lies wholly outside the client area, not even cell (0, 0).
    Window* outside = Make(11, 3, 1, 5, parent);
    // The rect is set directly to put the child at columns 0 to 4, where it shares no column with
    // the parent's client area.
    outside->rect = MakeRect(0, 0, 4, 0);
    Dots();
    WriteColoredString(outside, "xxxxx", 0, 0);
    EXPECT_EQ(console.Row(0, 0, 5), "......");
}

TEST_F(ScreenTest, HiddenWindowsAndRunsOffTheScreenWriteNothing) {
    Window* parent = Make(0, 0, 10, 40);
    Window* child = Make(0, 0, 3, 10, parent);
    Window* edge = Make(70, 5, 1, 20, nullptr, ATTR_VISIBLE | ATTR_NOCLIP);
    Dots();
    // Only the parent is hidden; the child keeps its own visible flag and must still write
    // nothing.
    parent->attributes &= static_cast<std::uint16_t>(~ATTR_VISIBLE);
    WriteColoredString(child, "hidden", 0, 0);
    WriteColoredString(edge, "x", 10, 0);  // column 80
    WriteColoredString(edge, "y", 0, 20);  // row 25
    EXPECT_TRUE(console.AllAttrs(0, 0, 79, 24, 0x07));
    EXPECT_EQ(console.Row(0, 0, 9), "..........");
    // Ten cells remain from column 70 to the edge, so the letters are cut off.
    WriteColoredString(edge, "0123456789ABCDEFGHIJ", 0, 0);
    EXPECT_EQ(console.Row(5, 68, 79), "..0123456789");
}

TEST_F(ScreenTest, OverlapModeLeavesTheCellsOfHigherWindowsAlone) {
    Window* under = Make(0, 5, 3, 40);
    Make(10, 4, 3, 5, nullptr, ATTR_VISIBLE | ATTR_SHADOW);  // above; its shadow hides nothing
    const std::string run(40, 'x');

    Dots();
    WriteColoredString(under, run.c_str(), 0, 1);
    // Without overlap mode the run passes straight over the higher window.
    EXPECT_EQ(console.Row(6, 0, 39), run);

    Dots();
    screenState.overlapCheck = 1;
    WriteColoredString(under, run.c_str(), 0, 1);
    screenState.overlapCheck = 0;
    // The higher window covers columns 10 to 14 of this row, and those five cells keep their dots.
    EXPECT_EQ(console.Row(6, 0, 39), std::string(10, 'x') + "....." + std::string(25, 'x'));
}

TEST_F(ScreenTest, CellVisibility) {
    Window* parent = Make(0, 0, 10, 30, nullptr, ATTR_VISIBLE | ATTR_BORDER);
    Window* child = Make(1, 1, 3, 40, parent);
    Window* cover = Make(5, 2, 2, 4);
    BringToTop(parent, nullptr);  // the parent lies above its child: it does not hide it
    PushZTop(cover);
    struct Case {
        int x, y;
        bool visible;
    };
    // The child starts at (1, 1), so (4, 1) is screen cell (5, 2), the cover's corner. The
    // parent's client area ends at column 28: x = 27 is the last visible one and x = 28 falls on
    // the frame.
    const Case cases[] = {
        {0, 0, true},   {3, 0, true},   {4, 1, false},  // under the cover
        {28, 0, false},                                  // beyond the parent's client area
        {27, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellVisibleInWindow(child, c.x, c.y), c.visible) << c.x << "," << c.y;
    // Without parent clipping the frame column becomes visible, and only the screen edge and the
    // window's own flag still matter.
    child->attributes |= ATTR_NOCLIP;
    EXPECT_TRUE(CellVisibleInWindow(child, 28, 0));
    EXPECT_FALSE(CellVisibleInWindow(child, 79, 0));  // column 80
    child->attributes &= static_cast<std::uint16_t>(~ATTR_VISIBLE);
    EXPECT_FALSE(CellVisibleInWindow(child, 0, 0));
}

TEST_F(ScreenTest, ClientCharactersStayInsideTheFrame) {
    Window* w = Make(0, 0, 5, 10, nullptr, ATTR_VISIBLE | ATTR_BORDER);
    Dots();
    // The client area is 8 columns by 3 rows, so 7 and 2 are the last valid positions. The
    // characters b and d lie one step further and must not reach the frame.
    PutClientChar(w, 'a', 7, 0);
    PutClientChar(w, 'b', 8, 0);
    PutClientChar(w, 'c', 0, 2);
    PutClientChar(w, 'd', 0, 3);
    EXPECT_EQ(console.Text(0, 0, 9, 4), "..........\n........a.\n..........\n.c........\n..........");
}

TEST_F(ScreenTest, ClientRowsAreCutAndPaddedToTheClientWidth) {
    Window* w = Make(0, 0, 4, 12, nullptr, ATTR_VISIBLE | ATTR_BORDER);  // 10 client columns
    Dots();
    SetCurrentColors(7, 0);
    // Ten characters fit, from column 1 to column 10; the rest are cut.
    WriteClientRow(w, "abcdefghijklmno", 1, 1, false);
    // Blanks continue until x plus the shown count reaches 10, so columns 3 to 9 are filled.
    WriteClientRow(w, "ab", 1, 2, true);
    // The five bytes of colour coding and text before the restore byte show just two characters, a
    // and b in 1F; c is back in 07. Padding still counts three characters.
    WriteClientRow(w, "\xAE\x8F\x81" "ab\xAF" "c", 3, 3, true);
    EXPECT_EQ(console.Row(1, 0, 11), ".abcdefghij.");
    EXPECT_EQ(console.Row(2, 0, 11), ".ab       ..");
    EXPECT_EQ(console.Row(3, 0, 11), "...abc    ..");
    EXPECT_EQ(console.AttrLines(3, 3, 5, 3), std::vector<std::string>{"1F1F07"});
}

TEST(BorderAdjustedRectTest, Table) {
    Window framed;
    framed.attributes = ATTR_BORDER;
    framed.width = 20;
    framed.height = 10;
    Window titled = framed;
    titled.attributes = ATTR_TITLEBAR;
    Window plain = framed;
    plain.attributes = 0;
    struct Case {
        const Window* window;
        Rect in, out;
    };
    // Covers both edge cases and the limits. For (0, 0, 30, 30) the far edges first become 29 and
    // are then limited to 20 and 10. The titled window keeps its horizontal edges, and the plain
    // one is only limited.
    const Case cases[] = {
        {&framed, MakeRect(0, 0, 19, 9), MakeRect(0, 0, 18, 8)},
        {&framed, MakeRect(5, 3, 10, 6), MakeRect(4, 2, 10, 6)},
        {&framed, MakeRect(5, 5, 5, 5), MakeRect(5, 5, 5, 5)},
        {&framed, MakeRect(0, 0, 30, 30), MakeRect(0, 0, 20, 10)},
        {&titled, MakeRect(0, 0, 19, 9), MakeRect(0, 0, 19, 8)},
        {&titled, MakeRect(3, 4, 8, 6), MakeRect(3, 3, 8, 6)},
        {&plain, MakeRect(3, 3, 30, 30), MakeRect(3, 3, 20, 10)},
    };
    for (const Case& c : cases) {
        Rect r = BorderAdjustedRect(c.window, c.in);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << ","
                            << c.in.bottom << " -> " << r.left << "," << r.top << "," << r.right
                            << "," << r.bottom;
    }
}

TEST_F(ScreenTest, ScrollingMovesOneLineAndBlanksTheFreedOne) {
    Window* w = Make(0, 0, 1, 1);
    w->colors[STD_COLOR] = ColorPair{14, 1};
    // Each row is filled with its own digit, so the result shows which row every cell came from.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 8; ++column)
            console.WriteCell(column, row, MakeCell(static_cast<std::uint8_t>('0' + row), 0x07));
    // Only columns 2 to 5 of rows 1 to 3 move; the digits around them prove that the neighbours
    // stay in place.
    ScrollWindowArea(w, 2, 1, 5, 3, true);
    EXPECT_EQ(console.Text(0, 0, 7, 4), "00000000\n11222211\n22333322\n33    33\n44444444");
    // The blanks use the window's normal pair: 14 on 1 gives 1E.
    EXPECT_EQ(console.Attr(2, 3), 0x1E);
    ScrollWindowArea(w, 2, 1, 5, 3, false);
    // Moving down brings back the 2s and 3s, but the 1s were lost in the first scroll, so row 1 is
    // now blank.
    EXPECT_EQ(console.Text(0, 0, 7, 4), "00000000\n11    11\n22222222\n33333333\n44444444");
}

TEST_F(ScreenTest, RectanglesOfCellsCopyAndPasteBack) {
    for (int column = 0; column < 10; ++column)
        console.WriteCell(column, 1, MakeCell(static_cast<std::uint8_t>('a' + column), 0x1F));
    std::vector<std::uint16_t> saved(6);
    CopyScreenRect(MakeRect(2, 0, 4, 1), saved);
    // Three columns per row put the start of the second row at index 3, which is column 2 of row
    // 1.
    EXPECT_EQ(platform::CellChar(saved[3]), 'c');
    Dots();
    PasteScreenRect(MakeRect(5, 2, 7, 3), saved);
    EXPECT_EQ(console.Row(3, 4, 8), ".cde.");
    EXPECT_EQ(console.Attr(5, 3), 0x1F);
    std::vector<std::uint16_t> tooSmall(2);
    // The rectangle has 100 cells and the buffer two, so both calls must stop after two.
    CopyScreenRect(MakeRect(0, 0, 9, 9), tooSmall);  // stops at the end of the buffer
    PasteScreenRect(MakeRect(0, 0, 9, 9), tooSmall);
}

TEST_F(ScreenTest, SchemesFillTheCurrentTable) {
    // Copies the scheme into the current table before the window is created, because the window
    // gets its colours from there.
    CurrentColorTable() = BuiltInScheme(SCHEME_REVERSE);
    Window* status = CreateWindow(STATUSBAR, nullptr, 0, 24, 1, 80, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(status->colors[STD_COLOR].foreground, 7);
    EXPECT_EQ(status->colors[STD_COLOR].background, 0);
    ColorTable own = BuiltInScheme(SCHEME_MONO);
    SetCurrentColorTable(&own);
    EXPECT_EQ(&CurrentColorTable(), &own);
    EXPECT_EQ(CurrentColorTable().rows[HELPBOX][SELECT_COLOR].foreground, 15);
    // Detaches the local table before it goes out of scope; otherwise the current table would be a
    // dangling pointer.
    SetCurrentColorTable(nullptr);
    EXPECT_NE(&CurrentColorTable(), &own);
}

// The help window's text, its links and the selected link can each be read in every
// scheme (a contrast of at least 4.5 between their colours, on the usual VGA palette) and
// the links stand out from the text.
TEST(ColorSchemeTest, HelpLinksAreReadableInEveryScheme) {
    const auto luminance = [](int colour) {
        static constexpr int kRgb[16][3] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},    {0, 170, 170},
                                            {170, 0, 0},     {170, 0, 170},   {170, 85, 0},   {170, 170, 170},
                                            {85, 85, 85},    {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                                            {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
        // Turns an 8-bit sRGB channel into linear light, as the usual relative luminance formula
        // requires before the weighted sum.
        const auto linear = [](int c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const int* rgb = kRgb[colour & 15];
        return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
    };
    // The lighter colour goes on top, so text and background can be swapped without changing the
    // ratio. Blue on light grey, 1 on 7, comes to about 5.7.
    const auto contrast = [&](const ColorPair& p) {
        const double a = luminance(p.foreground), b = luminance(p.background);
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    for (ColorScheme scheme : {SCHEME_COLOR, SCHEME_MONO, SCHEME_REVERSE}) {
        SCOPED_TRACE(scheme);
        const ColorPair* help = BuiltInScheme(scheme).rows[HELPBOX];
        for (int pair : {STD_COLOR, SELECT_COLOR, HILITE_COLOR}) EXPECT_GE(contrast(help[pair]), 4.5) << pair;
        // Links may share one colour with the normal text, but not both.
        EXPECT_FALSE(help[HILITE_COLOR].foreground == help[STD_COLOR].foreground &&
                     help[HILITE_COLOR].background == help[STD_COLOR].background);
    }
}

}  // namespace

