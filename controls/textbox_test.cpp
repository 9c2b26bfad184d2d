/*
 * Googletest cases that drive a TEXTBOX through messages, keys and mouse actions, then compare its
 * fields and the cells of a test console with fixed results. The windows have known sizes, so
 * scroll limits, thumb cells and marked spans can be worked out by hand. Key and mouse input is
 * followed by Pump before anything is checked, while SendMessage results are checked directly.
 * Tests that write positions or block fields themselves send PAINT before they read the screen.
 */
#include <string>
#include <vector>

#include "controls/controls_test_fixture.h"
#include "controls/textbox.h"
#include "core/screen.h"
#include "platform/key_codes.h"

namespace {

std::string Lines(int count, const std::string& prefix = "line ") {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\n";
    return text;
}

class TextBoxTest : public ControlsTest {
protected:
    // A framed text window: client area 10 columns by 4 rows at screen (1, 1).
    Window* Box(const std::string& text, std::uint16_t extra = 0) {
        // Create takes left, top, height and width: 6 rows by 12 columns, less one cell of frame
        // on each side, leave the 4 by 10 client area.
        Window* w = Create(TEXTBOX, 0, 0, 6, 12, kFramed | extra);
        SendMessage(w, SETTEXT, PtrParam(text.c_str()), 0);
        SendMessage(w, PAINT, 0, 0);
        return w;
    }
};

// --- the text and its line index

TEST_F(TextBoxTest, LineIndexFollowsTheNewlines) {
    struct Case {
        const char* text;
        int lines;
        std::vector<int> starts;
        int width;
    };
    // A newline closes a line and opens no further one, so "a\nb\n" and "a\nb" both have two
    // lines. In "ab\n\ncde" the empty middle line starts at 3 and "cde" at 4.
    const Case cases[] = {
        {"", 0, {}, 0},
        {"\n", 1, {0}, 0},
        {"a\nb\n", 2, {0, 2}, 1},
        {"a\nb", 2, {0, 2}, 1},
        {"ab\n\ncde", 3, {0, 3, 4}, 3},
    };
    Window* w = Create(TEXTBOX, 0, 0, 6, 12, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SendMessage(w, SETTEXT, PtrParam(c.text), 0);
        EXPECT_EQ(w->lineCount, c.lines);
        EXPECT_EQ(w->textWidth, c.width);
        for (std::size_t i = 0; i < c.starts.size(); ++i) EXPECT_EQ(w->lineStarts[i], c.starts[i]);
    }
}

// ADDTEXT puts a newline after what it is given, so an empty string still adds a line. The limit
// counts the old text plus the new, without that newline.
TEST_F(TextBoxTest, AddTextAppendsALineAndRefusesWhatWouldPassTheLimit) {
    Window* w = Create(TEXTBOX, 0, 0, 6, 12, 0);
    SendMessage(w, ADDTEXT, PtrParam(""), 0);
    EXPECT_EQ(w->lineCount, 1);
    EXPECT_EQ(Text(w), "\n");
    SendMessage(w, ADDTEXT, PtrParam("two\nthree"), 0);
    EXPECT_EQ(Text(w), "\ntwo\nthree\n");
    EXPECT_EQ(w->lineCount, 3);

    const std::string tooLong(kMaxTextLength + 1, 'x');
    EXPECT_EQ(SendMessage(w, ADDTEXT, PtrParam(tooLong.c_str()), 0), 0);
    // The window holds 11 characters here: 65510 more would make 65521, one past the limit, while
    // the 65509 below make exactly 65520 and are accepted.
    const std::string fillsUp(kMaxTextLength - Text(w).size() + 1, 'x');
    EXPECT_EQ(SendMessage(w, ADDTEXT, PtrParam(fillsUp.c_str()), 0), 0);
    EXPECT_EQ(Text(w), "\ntwo\nthree\n");
    const std::string fits(kMaxTextLength - Text(w).size(), 'x');
    EXPECT_NE(SendMessage(w, ADDTEXT, PtrParam(fits.c_str()), 0), 0);
    EXPECT_EQ(static_cast<int>(Text(w).size()), kMaxTextLength + 1);  // the line's newline too
}

TEST_F(TextBoxTest, ClearTextEmptiesTheWindowAndItsClientArea) {
    Window* w = Box("one\ntwo\n");
    w->blockEndColumn = 2;
    w->topLine = 1;
    SendMessage(w, CLEARTEXT, 0, 0);
    EXPECT_TRUE(w->textBuffer.empty());
    EXPECT_EQ(w->lineCount, 0);
    EXPECT_EQ(w->topLine, 0);
    EXPECT_EQ(w->textCapacity, 0);
    EXPECT_FALSE(BlockExists(w));
    SendMessage(w, PAINT, 0, 0);
    EXPECT_EQ(ScreenRow(1, 1, 10), std::string(10, ' '));
}

TEST_F(TextBoxTest, AnOverlongTextStopsTheIndexAtTheLineBound) {
    Window* w = Create(TEXTBOX, 0, 0, 6, 12, 0);
    // 32777 characters are within kMaxTextLength, so it is the bound on lines that stops the count
    // at 32767.
    const std::string text(kMaxLines + 10, '\n');
    SendMessage(w, SETTEXT, PtrParam(text.c_str()), 0);
    EXPECT_EQ(w->lineCount, kMaxLines);
}

// --- painting

TEST_F(TextBoxTest, PaintsLinesFromTheHorizontalOffsetWithBlanksBelow) {
    Window* w = Box("line zero!\none\ntwo two two\n");
    EXPECT_EQ(ScreenRow(1, 0, 11), "\xB3line zero!\xB3");
    EXPECT_EQ(ScreenRow(2, 1, 10), "one       ");
    EXPECT_EQ(ScreenRow(4, 1, 10), std::string(10, ' '));
    w->leftColumn = 4;
    SendMessage(w, PAINT, 0, 0);
    EXPECT_EQ(ScreenRow(1, 1, 10), " zero!    ");
    EXPECT_EQ(ScreenRow(3, 1, 10), "two two   ");
    EXPECT_TRUE(console.AllAttrs(1, 1, 10, 4, kTextNormal));
}

TEST_F(TextBoxTest, BlockIsShownInTextOrderWhateverEndCameFirst) {
    Window* w = Box("line zero!\none\ntwo two two\nthree\n");
    w->blockStartLine = 2;
    w->blockStartColumn = 5;
    w->blockEndLine = 0;
    w->blockEndColumn = 3;
    SendMessage(w, PAINT, 0, 0);
    EXPECT_EQ(Marks(1, 1, 10, kTextSelected), "...SSSSSSS");
    EXPECT_EQ(Marks(2, 1, 10, kTextSelected), "SSS.......");
    EXPECT_EQ(Marks(3, 1, 10, kTextSelected), "SSSSS.....");
    EXPECT_EQ(Marks(4, 1, 10, kTextSelected), "..........");
    // Scrolled right, a span that began further left shows from the first painted cell.
    w->leftColumn = 4;
    SendMessage(w, PAINT, 0, 0);
    EXPECT_EQ(Marks(1, 1, 10, kTextSelected), "SSSSSS....");
    EXPECT_EQ(Marks(3, 1, 10, kTextSelected), "S.........");
}

TEST_F(TextBoxTest, AnchorAtTheOriginIsNoBlock) {
    Window* w = Box("abc\n");
    AnchorBlock(w, 0, 0);
    SendMessage(w, PAINT, 0, 0);
    EXPECT_FALSE(BlockExists(w));
    EXPECT_EQ(Marks(1, 1, 10, kTextSelected), "..........");
}

// The horizontal offset counts shown characters, not bytes: column 2 is "c", though five bytes
// precede it. The escape is then scrolled off, yet its colour must still apply, so the skipped
// text has to be read too.
TEST_F(TextBoxTest, ColourEscapesInTheTextTakeNoCellsAndCarryAcrossTheOffset) {
    const std::string text = std::string("a") + COLOR_ESCAPE + "\x8F\x81" + "bc" + COLOR_RESTORE + "d\n";
    Window* w = Box(text);
    EXPECT_EQ(ScreenRow(1, 1, 5), "abcd ");
    EXPECT_EQ(console.Attr(2, 1), 0x1F);
    EXPECT_EQ(console.Attr(3, 1), 0x1F);
    EXPECT_EQ(console.Attr(4, 1), kTextNormal);
    w->leftColumn = 2;
    SendMessage(w, PAINT, 0, 0);
    EXPECT_EQ(ScreenRow(1, 1, 3), "cd ");
    EXPECT_EQ(console.Attr(1, 1), 0x1F);
    EXPECT_EQ(console.Attr(2, 1), kTextNormal);
}

TEST_F(TextBoxTest, AHighlightedLineStartsInTheSelectedColours) {
    const std::string text = std::string(1, COLOR_ESCAPE) + "\x8F\x81" + "Open" + COLOR_RESTORE +
                             "x" + COLOR_ESCAPE + "\x8F\x81" + "y\n";
    Window* w = Box(text);
    PaintTextLine(w, nullptr, 0, true);
    EXPECT_EQ(ScreenRow(1, 1, 6), "Openxy");
    EXPECT_TRUE(console.AllAttrs(1, 1, 5, 1, kTextSelected));
    EXPECT_EQ(console.Attr(6, 1), 0x0F);  // the escape keeps its colour, on the selected background
}

TEST_F(TextBoxTest, AnyBytesInTheTextPaintWithinTheWindow) {
    // A document may hold the escape bytes themselves, also cut short at a line's end.
    std::string text;
    // Zero is left out because the text is passed as a C string and would end there. The breaks
    // after multiples of 7 make 36 lines of at most seven characters.
    for (int c = 1; c < 256; ++c) {
        if (c == '\n') continue;
        text += static_cast<char>(c);
        if (c % 7 == 0) text += '\n';
    }
    text += std::string("\xAE\n\xAE\x81\n\xAF\xAE");
    const platform::CellWord beyond = console.ReadCell(12, 2);
    Window* w = Box(text);
    w->blockStartLine = 1;
    w->blockStartColumn = 2;
    w->blockEndLine = 30;
    w->blockEndColumn = 1;
    for (int left = 0; left < 8; ++left) {
        for (int top = 0; top + 4 <= w->lineCount; top += 3) {
            w->leftColumn = static_cast<std::int16_t>(left);
            w->topLine = static_cast<std::int16_t>(top);
            SendMessage(w, PAINT, 0, 0);
            EXPECT_EQ(console.Char(0, 2), 0xB3);   // the frame stays whole
            EXPECT_EQ(console.Char(11, 2), 0xB3);
            EXPECT_EQ(console.ReadCell(12, 2), beyond);  // nothing beyond it
        }
    }
}

// --- scrolling

TEST_F(TextBoxTest, ScrollMessagesStopAtTheEndsOfTheText) {
    // 6 lines in 4 rows, the widest line 14 columns in 10.
    Window* w = Box("0\n1\n2\n3\n4\nfourteen chars\n");
    struct Step {
        int message;
        int direction;
        int result;
        int topLine;
        int leftColumn;
    };
    // Six lines in four rows stop the top line at 2. HORIZPAGE stops at 14 - 10 = 4, while
    // HORIZSCROLL goes one further, to 5, before it returns 0. Direction 1 means down or right,
    // but for SCROLLDOC it means the start of the text and 0 the end.
    const Step steps[] = {
        {SCROLL, 0, 0, 0, 0},      {SCROLL, 1, 1, 1, 0},      {SCROLL, 1, 1, 2, 0},
        {SCROLL, 1, 0, 2, 0},      {SCROLLPAGE, 0, 1, 0, 0},  {SCROLLPAGE, 1, 1, 2, 0},
        {HORIZSCROLL, 0, 0, 2, 0}, {HORIZPAGE, 1, 1, 2, 4},   {HORIZSCROLL, 1, 1, 2, 5},
        {HORIZSCROLL, 1, 0, 2, 5}, {HORIZSCROLL, 0, 1, 2, 4}, {SCROLLDOC, 1, 1, 0, 0},
        {SCROLLDOC, 0, 1, 2, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "message " << s.message << " direction " << s.direction);
        EXPECT_EQ(SendMessage(w, s.message, s.direction, 0), s.result);
        EXPECT_EQ(w->topLine, s.topLine);
        EXPECT_EQ(w->leftColumn, s.leftColumn);
    }
}

// Text smaller than the window would give negative limits (5 - 10 columns, 2 - 4 rows), so both
// positions must stay 0. The result is 1 although nothing moves.
TEST_F(TextBoxTest, ATextThatFitsDoesNotPageOrJump) {
    Window* w = Box("short\ntext\n");
    EXPECT_EQ(SendMessage(w, HORIZPAGE, 1, 0), 1);
    EXPECT_EQ(SendMessage(w, SCROLLDOC, 0, 0), 1);
    EXPECT_EQ(w->leftColumn, 0);
    EXPECT_EQ(w->topLine, 0);
}

TEST_F(TextBoxTest, KeysScrollTheFocusedWindowAsAFullRepaintWould) {
    Window* w = Box(Lines(12) + "a line that is wider\n");
    Focus(w);
    struct KeyCase {
        KeyCode key;
        int topLine;
        int leftColumn;
    };
    // Thirteen lines in four rows put the last top line at 9; the 20-column line in 10 columns
    // puts the last offset at 10. A page is four lines, as from 1 to 5.
    const KeyCase keys[] = {
        {KEY_DN, 1, 0},         {KEY_DN, 2, 0},   {KEY_UP, 1, 0},        {KEY_PGDN, 5, 0},
        {KEY_END, 9, 0},        {KEY_RIGHT, 9, 1}, {KEY_CTRL_PGDN, 9, 10}, {KEY_LEFT, 9, 9},
        {KEY_CTRL_PGUP, 9, 0},  {KEY_PGUP, 5, 0}, {KEY_HOME, 0, 0},
    };
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << k.key);
        console.Key(k.key);
        Pump();
        EXPECT_EQ(w->topLine, k.topLine);
        EXPECT_EQ(w->leftColumn, k.leftColumn);
        // The screen as the key left it must equal a full PAINT, which catches a row or column
        // left stale by scrolling.
        const auto shown = console.Lines(1, 1, 10, 4);
        SendMessage(w, PAINT, 0, 0);
        EXPECT_EQ(shown, console.Lines(1, 1, 10, 4));
    }
}

TEST_F(TextBoxTest, AnUnfocusedWindowScrollsWithoutPaintingOverAWindowAboveIt) {
    Window* w = Box(Lines(12));
    Window* cover = Create(NORMAL, 6, 2, 2, 10, ATTR_VISIBLE);
    Focus(cover);
    ASSERT_NE(focusWindow, w);
    EXPECT_EQ(SendMessage(w, SCROLL, 1, 0), 1);
    EXPECT_EQ(ScreenRow(1, 1, 6), "line 1");
    EXPECT_EQ(ScreenRow(2, 1, 5), "line ");
    EXPECT_EQ(ScreenRow(2, 6, 11), "      ");  // '2' would stand at column 6, under the cover
    EXPECT_TRUE(console.AllAttrs(6, 2, 11, 3, 0x07));
}

// --- scroll bars

TEST_F(TextBoxTest, ThumbArithmetic) {
    // Client height 10: a track of 8 cells.
    Window* w = Create(TEXTBOX, 0, 0, 12, 20, ATTR_BORDER);
    struct Case {
        int lines;
        int topLine;
        int thumb;
    };
    const Case positions[] = {{100, 0, 1}, {100, 44, 5}, {100, 90, 8}, {12, 1, 1}, {12, 2, 8}, {5, 0, 1}};
    for (const Case& c : positions) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, top " << c.topLine);
        const std::string text = Lines(c.lines);
        SendMessage(w, SETTEXT, PtrParam(text.c_str()), 0);
        w->topLine = static_cast<std::int16_t>(c.topLine);
        EXPECT_EQ(VerticalThumbPosition(w), c.thumb);
    }
    // The way back: cell 5 gives 4 * 11 = 44, but cell 8 gives 90, not 7 * 11 = 77, so that the
    // end can be reached. Eight lines fit the window, so even cell 5 gives 0.
    const Case released[] = {{100, 44, 5}, {100, 90, 8}, {100, 0, 1}, {8, 0, 5}};
    for (const Case& c : released) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, thumb " << c.thumb);
        const std::string text = Lines(c.lines);
        SendMessage(w, SETTEXT, PtrParam(text.c_str()), 0);
        w->vThumbPos = static_cast<std::int16_t>(c.thumb);
        EXPECT_EQ(TopLineFromThumb(w), c.topLine);
    }
}

class ScrollBarTest : public TextBoxTest {
protected:
    // 100 lines of 60 columns in a window at (10, 2), 12 rows by 30 columns: client 10 by 28.
    void SetUp() override {
        w = Create(TEXTBOX, 10, 2, 12, 30, kFramed | ATTR_VSCROLL | ATTR_HSCROLL);
        std::string text;
        // substr(1) turns 100 to 199 into "00" to "99"; two digits, 57 dots and the bar make 60
        // columns.
        for (int i = 0; i < 100; ++i) text += std::to_string(100 + i).substr(1) + std::string(57, '.') + "|\n";
        SendMessage(w, SETTEXT, PtrParam(text.c_str()), 0);
        SendMessage(w, PAINT, 0, 0);
    }
    int Right() const { return w->rect.right; }
    int Top() const { return w->rect.top; }
    // Searches the eight track cells between the two arrows, from Top() + 2 to bottom - 2; -1
    // means no thumb is painted there.
    int ThumbRow() const {
        for (int r = Top() + 2; r < w->rect.bottom - 1; ++r)
            if (console.Char(Right(), r) == kThumbChar) return r;
        return -1;
    }
    Window* w = nullptr;
};

TEST_F(ScrollBarTest, ArrowsAndTrackClicksScroll) {
    struct Click {
        int column;
        int row;
        int topLine;
        int leftColumn;
    };
    // Each click starts from the position the one before left. A page is the client size: 10 lines
    // from 1 to 11, 28 columns from 1 to 29.
    const Click clicks[] = {
        {Right(), Top() + 1, 0, 0},    // up arrow at the top
        {Right(), Top() + 10, 1, 0},   // down arrow
        {Right(), Top() + 8, 11, 0},    // track below the thumb: a page down
        {Right(), Top() + 2, 1, 0},    // track above the thumb: a page up
        {Right() - 1, Top() + 11, 1, 1},  // right arrow
        {20, Top() + 11, 1, 29},       // bottom track right of the thumb: a page right
        {11, Top() + 11, 1, 28},       // left arrow
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(testing::Message() << "click at " << c.column << "," << c.row);
        console.Click(c.column, c.row);
        Pump();
        EXPECT_EQ(w->topLine, c.topLine);
        EXPECT_EQ(w->leftColumn, c.leftColumn);
    }
    const std::string line1 = "01" + std::string(57, '.') + "|";
    EXPECT_EQ(ScreenRow(Top() + 1, 11, 38), line1.substr(28, 28));
}

TEST_F(ScrollBarTest, DraggingTheThumbScrollsOnRelease) {
    ASSERT_EQ(ThumbRow(), Top() + 2);
    // Pressing the thumb confines the mouse to the track, one column wide and without the arrows.
    console.Press(Right(), Top() + 2);
    Pump();
    int left, top, right, bottom;
    console.MouseTravel(left, right, top, bottom);
    EXPECT_EQ(left, Right());
    EXPECT_EQ(right, Right());
    EXPECT_EQ(top, Top() + 2);
    EXPECT_EQ(bottom, w->rect.bottom - 2);
    // The second move aims beyond the track and is held at its last row, Top() + 9, which is thumb
    // cell 8.
    console.MoveMouse(Right(), Top() + 6).MoveMouse(Right() + 5, Top() + 20);
    Pump();
    // The mouse stays on the track; the thumb follows, the text waits for the release.
    EXPECT_EQ(ThumbRow(), Top() + 9);
    EXPECT_EQ(w->topLine, 0);
    console.Release();
    Pump();
    EXPECT_EQ(w->topLine, 90);
    EXPECT_EQ(console.Row(Top() + 1, 11, 12), "90");
    console.MouseTravel(left, right, top, bottom);
    EXPECT_EQ(right - left, 79);
    console.Tick(10).Press(Right(), Top() + 9).MoveMouse(Right(), Top() + 6).Release();
    Pump();
    EXPECT_EQ(w->topLine, 44);
    EXPECT_EQ(ThumbRow(), Top() + 6);
}

TEST_F(ScrollBarTest, DraggingTheHorizontalThumb) {
    // Column 12 is the first track cell, after the left arrow. The move to 50 is held at column
    // 37, the last cell, where the offset is 60 - 28 = 32.
    console.Press(12, w->rect.bottom).MoveMouse(50, w->rect.bottom).Release();
    Pump();
    EXPECT_EQ(w->leftColumn, 32);  // the last cell: the widest line's end is shown
    EXPECT_EQ(console.Char(37, w->rect.bottom), kThumbChar);
    EXPECT_EQ(ScreenRow(Top() + 1, 37, 38), ".|");
}

}  // namespace
