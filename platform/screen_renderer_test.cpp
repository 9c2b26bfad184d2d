/*
 * Checks the renderer from two sides: the exact bytes it sends for small frames, and what a
 * terminal shows after it has run those bytes. The byte tests depend on the order of their frames,
 * because each Render starts from the position, colours and cursor that the previous one left. The
 * look tests send one cell or row through TerminalModel, which also covers the reduced character
 * sets and colour modes. At the end a fixed-seed random test feeds hundreds of frames to a small
 * terminal of its own and compares each cell after each frame.
 */
#include "platform/screen_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_model.h"

namespace platform {
namespace {

// Joins the rows into one row-major array. The rows must have equal length, the width later given
// to Render, or the cells after a short row shift.
std::vector<CellWord> Screen(const std::vector<std::string>& rows, std::uint8_t attr) {
    std::vector<CellWord> cells;
    for (const auto& r : rows)
        for (char c : r) cells.push_back(MakeCell(static_cast<std::uint8_t>(c), attr));
    return cells;
}

// The bytes of one frame alone, as out starts empty. The default cursor is hidden, so tests that
// do not pass one see no cursor move or shape at the end.
std::string Render(ScreenRenderer& r, const std::vector<CellWord>& cells, int w, int h, CursorState cursor = {}) {
    std::string out;
    r.Render(cells, w, h, cursor, out);
    return out;
}

TEST(ScreenRenderer, FirstFrameClearsAndSendsEveryCellThenOnlyChanges) {
    ScreenRenderer r;
    std::vector<CellWord> cells = Screen({"AB ", "\xda\xc4\xbf"}, 0x07);
    cells[0] = MakeCell('A', 0x1F);
    cells[1] = MakeCell('B', 0x1F);
    cells[2] = MakeCell(' ', 0x1F);
    // The clear goes out in 30;40 because a blank's foreground is reduced to 0. The blank third
    // cell keeps 97;44, and the next row starts with CR LF since it begins at column 0 just below.
    EXPECT_EQ(Render(r, cells, 3, 2),
              "\x1b[?25l\x1b[0;30;40m\x1b[H\x1b[2J"
              "\x1b[97;44mAB \r\n\x1b[37;40m\u250c\u2500\u2510");
    EXPECT_EQ(Render(r, cells, 3, 2), "") << "nothing changed, nothing sent";
    cells[4] = MakeCell('x', 0x07);
    EXPECT_EQ(Render(r, cells, 3, 2), "\x1b[2;2Hx") << "one cell, colours already right";
    // The foreground 7 is still in force from the x before it, so going from 0x07 to 0x17 needs
    // only the background code.
    cells[0] = MakeCell('Q', 0x17);
    EXPECT_EQ(Render(r, cells, 3, 2), "\x1b[H\x1b[44mQ") << "only the background changed";
}

TEST(ScreenRenderer, PcColoursMapToAnsiWithBrightBackgrounds) {
    struct {
        std::uint8_t attr;
        const char* sent;  // after a frame that left the terminal at 30;40
    } cases[] = {
        {0x06, "\x1b[33mx"},       // brown is ANSI yellow
        {0x41, "\x1b[34;41mx"},    // blue on red
        {0x3E, "\x1b[93;46mx"},    // yellow on cyan
        {0xC9, "\x1b[94;101mx"},   // light blue on bright red background
        {0xF0, "\x1b[107mx"},      // black on white
    };
    // A new renderer for each case, so that each starts at 30;40. The first blank equals the
    // cleared screen and is not written, which leaves the position known at 0,0: the expected
    // bytes hold no cursor move.
    for (const auto& c : cases) {
        ScreenRenderer r;
        Render(r, {MakeCell(' ', 0x07)}, 1, 1);
        EXPECT_EQ(Render(r, {MakeCell('x', c.attr)}, 1, 1), c.sent) << int(c.attr);
    }
    RendererFeatures f;
    f.colors = RendererFeatures::Colors::DimBackgrounds;
    ScreenRenderer console(f);
    Render(console, {MakeCell(' ', 0x07)}, 1, 1);
    EXPECT_EQ(Render(console, {MakeCell('x', 0xC9)}, 1, 1), "\x1b[94;41mx")
        << "the Linux console draws bright backgrounds dim";
}

// One cell as a terminal shows it after the first frame.
TerminalModel::Cell ShownCell(const RendererFeatures& f, std::uint8_t ch, std::uint8_t attr) {
    // A new renderer sends a full frame, so the model starts from a clear and the result depends
    // on nothing but the features and this one cell.
    ScreenRenderer r(f);
    std::string out;
    r.Render(std::vector<CellWord>{MakeCell(ch, attr)}, 1, 1, {}, out);
    TerminalModel m(1, 1);
    m.Run(out);
    EXPECT_EQ(m.Unknown(), "");
    return m.At(0, 0);
}

// Swaps bits 0 and 2 and keeps bits 1 and 3: blue 1 becomes 4, brown 6 becomes 3, light red 12
// becomes 9. The test needs its own copy, as the renderer's lies in an unnamed namespace.
int AnsiOf(int pc) { return (pc & 0xA) | ((pc & 1) << 2) | ((pc >> 2) & 1); }

// On eight colours a bright background takes the nearest dim one, but never the colour of
// the text on it: no attribute whose text shows on sixteen colours vanishes on eight.
TEST(ScreenRenderer, EightColourBackgroundsNeverHideTheirText) {
    RendererFeatures f;
    f.colors = RendererFeatures::Colors::DimBackgrounds;
    for (int attr = 0; attr < 256; ++attr) {
        const int fg = attr & 15, bg = attr >> 4;
        // Text in the colour of its own background shows on no terminal, so these 16 attributes
        // have nothing to keep visible.
        if (fg == bg) continue;
        const TerminalModel::Look look = ShownCell(f, 'x', static_cast<std::uint8_t>(attr)).look;
        ASSERT_TRUE(look.bg >= 40 && look.bg <= 47) << "attribute " << attr;
        // A bright or bold foreground differs from a dim background of the same hue, so only a
        // plain foreground can vanish.
        const bool brightText = look.fg >= 90 || look.bold;
        EXPECT_FALSE(!brightText && look.fg - 30 == look.bg - 40) << "text vanishes, attribute " << attr;
        // When the dim hue is the text's own colour, the renderer picks another: for 0xC4, red on
        // light red, the nearest is brown, sent as 43. Which one it picks is not checked here,
        // only that the text shows.
        if ((bg & 7) != fg) {
            EXPECT_EQ(look.bg - 40, AnsiOf(bg & 7)) << "the same hue, dim, attribute " << attr;
        }
    }
}

// Without colours the attributes of the monochrome scheme become reverse, bold, dim and
// underline, as a monochrome adapter shows them; where the terminal cannot dim, underline.
TEST(ScreenRenderer, WithoutColoursAttributesBecomeReverseBoldDimAndUnderline) {
    struct {
        std::uint8_t attr;
        bool reverse, bold, dim, underline;
    } cases[] = {
        {0x07, false, false, false, false},  // normal text
        {0x70, true, false, false, false},   // the selection
        {0x7F, true, true, false, false},    // a hot letter in a menu
        {0x78, true, false, true, false},    // an inactive menu row
        {0x0F, false, true, false, false},
        {0x08, false, false, true, false},
        {0x01, false, false, false, true},
    };
    RendererFeatures f;
    f.colors = RendererFeatures::Colors::None;
    for (const auto& c : cases) {
        const TerminalModel::Look look = ShownCell(f, 'x', c.attr).look;
        EXPECT_EQ(look.reverse, c.reverse) << int(c.attr);
        EXPECT_EQ(look.bold, c.bold) << int(c.attr);
        EXPECT_EQ(look.dim, c.dim) << int(c.attr);
        EXPECT_EQ(look.underline, c.underline) << int(c.attr);
        EXPECT_EQ(look.fg, 39) << "no colour is ever sent";
    }
    // Without dim, the dark grey text of 0x78 falls back to underline, while its light background
    // still gives reverse.
    f.dim = false;
    const TerminalModel::Look inactive = ShownCell(f, 'x', 0x78).look;
    EXPECT_TRUE(inactive.reverse && inactive.underline && !inactive.dim);
    // A blank after underlined text is not underlined.
    ScreenRenderer r(f);
    std::string out;
    r.Render(std::vector<CellWord>{MakeCell('x', 0x01), MakeCell(' ', 0x01)}, 2, 1, {}, out);
    TerminalModel m(2, 1);
    m.Run(out);
    EXPECT_FALSE(m.At(1, 0).look.underline) << out;
}

// Erasing paints only the background colour, never reverse video: without colours a
// reversed blank stretch (a menu row, a selection) is written out, or it would show as a
// hole of plain cells.
TEST(ScreenRenderer, WithoutColoursReversedBlanksAreWrittenNotErased) {
    RendererFeatures f;
    f.colors = RendererFeatures::Colors::None;
    // The two cases match the two erase sequences: 29 blanks up to the end would qualify for EL,
    // and 28 blanks before the bar, over the limit of 12, for ECH.
    for (const bool toTheEnd : {false, true}) {
        SCOPED_TRACE(toTheEnd ? "blanks to the end of the row" : "blanks inside the row");
        ScreenRenderer r(f);
        std::vector<CellWord> cells(30, MakeCell(' ', 0x07));
        std::string out;
        r.Render(cells, 30, 1, {}, out);
        cells[0] = MakeCell('C', 0x78);  // an inactive menu row: dim on reverse
        for (int i = 1; i < 30; ++i) cells[static_cast<std::size_t>(i)] = MakeCell(' ', 0x70);
        if (!toTheEnd) cells[29] = MakeCell('|', 0x70);
        // Appended to the first frame in the same string, so the model runs the clear and then the
        // change, as a terminal would.
        r.Render(cells, 30, 1, {}, out);
        TerminalModel m(30, 1);
        m.Run(out);
        for (int x = 0; x < 30; ++x) EXPECT_TRUE(m.At(x, 0).look.reverse) << "column " << x << ": " << out;
    }
}

// Without double lines the focused frame stands out by a bright colour (bold where it is
// bright already), and shadows are cells of the shadow colour.
TEST(ScreenRenderer, WithoutDoubleLinesTheFocusedFrameIsBrightAndShadowsAreShade) {
    RendererFeatures f;
    f.charset = RendererFeatures::Charset::Ascii;
    // 0xCD is a double line, so foreground 7 gets the brightness bit and becomes 15. In 0x1F it is
    // 15 already, and only bold is left to mark the frame.
    EXPECT_EQ(ShownCell(f, 0xCD, 0x17).look.fg, 97) << "light grey on blue becomes white";
    EXPECT_TRUE(ShownCell(f, 0xCD, 0x1F).look.bold);
    EXPECT_FALSE(ShownCell(f, 0xC4, 0x17).look.bold || ShownCell(f, 0xC4, 0x17).look.fg == 97)
        << "single lines as they are";
    // The two ends of the half-block range. Each becomes a space whose background is the old
    // foreground: 0x10 has black on blue, so the cell turns black.
    for (std::uint8_t halfBlock : {std::uint8_t{0xDC}, std::uint8_t{0xDF}}) {
        const TerminalModel::Cell shadow = ShownCell(f, halfBlock, 0x10);
        EXPECT_EQ(shadow.ch, U' ');
        EXPECT_EQ(shadow.look.bg, 40) << "black, the shadow colour";
    }
    // Without colours the brightness bit cannot be shown as a colour, so the double line is marked
    // by bold even at foreground 7.
    f.colors = RendererFeatures::Colors::None;
    EXPECT_TRUE(ShownCell(f, 0xBA, 0x07).look.bold);
}

TEST(ScreenRenderer, BlanksKeepTheForegroundAndEraseTheRestOfARow) {
    ScreenRenderer r;
    std::vector<CellWord> cells(20, MakeCell(' ', 0x07));
    Render(r, cells, 20, 1);
    cells[0] = MakeCell('a', 0x1E);
    for (int i = 1; i < 20; ++i) cells[static_cast<std::size_t>(i)] = MakeCell(' ', 0x1E);
    // The blanks keep foreground 93 from the letter, and the 19 changed cells up to the end of the
    // row go out as one EL.
    EXPECT_EQ(Render(r, cells, 20, 1), "\x1b[93;44ma\x1b[K");
    // A long blank stretch inside a row is erased and stepped over.
    for (int i = 0; i < 20; ++i) cells[static_cast<std::size_t>(i)] = MakeCell(' ', 0x20);
    // The z keeps the blanks from reaching the end of the row, so ECH is used instead of EL. ECH
    // does not move the cursor, hence the 19C after it; foreground 93 stays in force until the z
    // needs 97.
    cells[19] = MakeCell('z', 0x2F);
    EXPECT_EQ(Render(r, cells, 20, 1), "\x1b[H\x1b[42m\x1b[19X\x1b[19C\x1b[97mz");
}

TEST(ScreenRenderer, ShortUnchangedGapsAreResentInsteadOfMovedOver) {
    ScreenRenderer r;
    std::vector<CellWord> cells = Screen({"abcdefghij"}, 0x07);
    Render(r, cells, 10, 1);
    cells[1] = MakeCell('B', 0x07);
    cells[3] = MakeCell('D', 0x07);
    cells[9] = MakeCell('J', 0x07);
    // The unchanged c costs one byte and is sent again to join B and D. The gap from e to i costs
    // five, over the limit of four, so the cursor moves 5 columns instead.
    EXPECT_EQ(Render(r, cells, 10, 1), "\x1b[1;2HBcD\x1b[5CJ");
}

TEST(ScreenRenderer, CursorShapeVisibilityAndPosition) {
    ScreenRenderer r;
    std::vector<CellWord> cells = Screen({"abcd", "efgh"}, 0x07);
    Render(r, cells, 4, 2);
    // Position, shape and visibility are tracked apart: this frame sends all three, the next one
    // only the shape.
    EXPECT_EQ(Render(r, cells, 4, 2, CursorFromShape(2, 1, CURSOR_BLOCK, 4, 2)), "\x1b[2;3H\x1b[1 q\x1b[?25h");
    EXPECT_EQ(Render(r, cells, 4, 2, CursorFromShape(2, 1, CURSOR_UNDERLINE, 4, 2)), "\x1b[3 q");
    cells[0] = MakeCell('X', 0x07);
    // Writing the X took the cursor to the first row, so it must be put back to 2;3 although the
    // caller's cursor did not change.
    EXPECT_EQ(Render(r, cells, 4, 2, CursorFromShape(2, 1, CURSOR_UNDERLINE, 4, 2)), "\x1b[HX\x1b[2;3H")
        << "a small update is sent with the cursor left on";
    EXPECT_EQ(Render(r, cells, 4, 2, CursorFromShape(2, 1, CURSOR_UNDERLINE | CURSOR_HIDDEN_BIT, 4, 2)),
              "\x1b[?25l");
    // Column 9 is outside the width of 4, which makes the cursor invisible, and the frame before
    // has already hidden it.
    EXPECT_EQ(Render(r, cells, 4, 2, CursorFromShape(9, 1, CURSOR_UNDERLINE, 4, 2)), "")
        << "off the screen it stays hidden";
}

// Only an update over several rows, too big to be shown whole, is wrapped (synchronized
// output) or has the cursor hidden while it is sent; a small one is sent as it is.
TEST(ScreenRenderer, OnlyLargeMultiRowUpdatesHideTheCursorOrAreSynchronized) {
    const int w = 80, h = 4;
    // Each row holds 20 letters in turn and no blanks. Pages starting at a and at A differ in each
    // cell, so going from one to the other sends at least 320 bytes over four rows, above the
    // 256-byte limit for a small frame.
    auto page = [&](char first) {
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) row += static_cast<char>(first + (x + y) % 20);
            rows.push_back(row);
        }
        return Screen(rows, 0x07);
    };
    const CursorState cursor = CursorFromShape(0, 0, CURSOR_UNDERLINE, w, h);
    for (bool synchronized : {false, true}) {
        RendererFeatures f;
        f.synchronizedOutput = synchronized;
        ScreenRenderer r(f);
        std::vector<CellWord> cells = page('a');
        Render(r, cells, w, h, cursor);

        std::vector<CellWord> two = cells;  // a typed character: its row and the status row
        two[5] = MakeCell('X', 0x07);
        two[3 * w + 70] = MakeCell('9', 0x07);
        // Two rows change, but the cells take 13 bytes, so the frame counts as small. The bytes
        // are therefore the same with and without synchronized output.
        EXPECT_EQ(Render(r, two, w, h, cursor), "\x1b[5CX\x1b[4;71H9\x1b[H") << synchronized;

        std::vector<CellWord> all = page('A');  // a new page
        const std::string out = Render(r, all, w, h, cursor);
        const std::string open = synchronized ? "\x1b[?2026h" : "\x1b[?25l";
        // The cursor's return to its place comes before the closing sequence in both modes: inside
        // the synchronized frame, or before the cursor is shown again.
        const std::string close = synchronized ? "\x1b[?2026l" : "\x1b[?25h";
        // The first check wants the opening sequence at the very start, the second the closing one
        // at the very end, so nothing is sent outside the pair.
        EXPECT_EQ(out.rfind(open, 0), 0u) << synchronized << ": " << out;
        EXPECT_EQ(out.size() - out.rfind(close), close.size()) << synchronized << ": " << out;
    }
}

TEST(ScreenRenderer, WithoutUtf8LinesAreDecGraphicsOrAscii) {
    // Two double lines, a medium shade, the full block and an accented letter: each takes a
    // different way through the reduced character sets.
    std::vector<CellWord> cells = Screen({"\xc9\xcd\xb1\xdb\x82"}, 0x1F);
    RendererFeatures ascii;
    ascii.charset = RendererFeatures::Charset::Ascii;
    ScreenRenderer a(ascii);
    std::string out = Render(a, cells, 5, 1);
    // The blank made from the full block changes only the background to 107 and leaves 97 in
    // force, so the letter after it needs just 44.
    EXPECT_NE(out.find("\x1b[0;1;97;44m+=\x1b[0;97;44m:\x1b[107m \x1b[44me"), std::string::npos)
        << "the double frame in bold, the full block a space in reverse video: " << out;

    RendererFeatures dec;
    dec.charset = RendererFeatures::Charset::DecGraphics;
    // Only these letters are mapped. The entry for the block, '0', stays 0, so the full block is
    // sent as a space here too.
    for (char c : std::string("lqa")) dec.graphicsMap[static_cast<std::size_t>(c)] = c;
    ScreenRenderer d(dec);
    out = Render(d, cells, 5, 1);
    EXPECT_NE(out.find("\x1b[0;1;97;44m\x1b(0lq\x1b[0;97;44ma"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b(B \x1b[44me"), std::string::npos) << "graphics set left before text: " << out;
}

// A scroll bar is arrows, a light-shade track and a dark-shade thumb: the thumb must not
// look like the track, with or without the terminal's block character.
TEST(ScreenRenderer, DecGraphicsScrollBarThumbStandsOutFromItsTrack) {
    std::vector<CellWord> cells = Screen({"\x11\xb2\xb0\x10"}, 0x70);
    RendererFeatures dec;
    dec.charset = RendererFeatures::Charset::DecGraphics;
    for (char c : std::string(",+a")) dec.graphicsMap[static_cast<std::size_t>(c)] = c;
    ScreenRenderer withoutBlock(dec);
    std::string out = Render(withoutBlock, cells, 4, 1);
    // With no entry for the block, the thumb becomes the ASCII #. That takes a switch out of the
    // graphics set and back in, around one character.
    EXPECT_NE(out.find("\x1b(0,\x1b(B#\x1b(0a+"), std::string::npos) << out;

    // Once the block is mapped, the thumb is a graphics character as well, and all four cells go
    // out in one stretch without a switch.
    dec.graphicsMap['0'] = '0';
    ScreenRenderer withBlock(dec);
    out = Render(withBlock, cells, 4, 1);
    EXPECT_NE(out.find("\x1b(0,0a+"), std::string::npos) << out;
}

TEST(ScreenRenderer, ResizeStartsAgainWithAFullFrame) {
    ScreenRenderer r;
    Render(r, Screen({"ab"}, 0x07), 2, 1);
    std::string out = Render(r, Screen({"ab", "cd"}, 0x07), 2, 2);
    // The hide sequence appears again although the first frame hid the cursor: after a change of
    // size the cursor's state counts as unknown.
    EXPECT_EQ(out.find("\x1b[?25l\x1b[0;30;40m\x1b[H\x1b[2J"), 0u) << out;
    EXPECT_NE(out.find("ab\r\ncd"), std::string::npos) << out;
}

// A small terminal that understands what the renderer sends, to check that any sequence
// of frames leaves the terminal showing exactly the cells.
struct MiniTerminal {
    struct Cell {
        char32_t ch = ' ';
        int fg = 37, bg = 40;
    };
    // Position and colours persist between calls of Run, as on a real terminal. The renderer
    // relies on that when it leaves out moves and colour codes.
    int w, h, row = 0, col = 0, fg = 37, bg = 40;
    std::vector<Cell> cells;
    MiniTerminal(int width, int height) : w(width), h(height), cells(static_cast<std::size_t>(width * height)) {}

    // Row first, then column; TerminalModel::At, used above, takes the column first.
    Cell& At(int r, int c) { return cells[static_cast<std::size_t>(r * w + c)]; }
    // Erased cells take the current background, which is what the default backgroundErase feature
    // promises the renderer.
    void Erase(int r, int c) { At(r, c) = {' ', fg, bg}; }

    // Expects whole sequences: one cut off at the end of the bytes is a failure and is not carried
    // over to the next call.
    void Run(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                // Only CSI sequences are accepted. The random test uses the default UTF-8
                // features, so a character set switch would be an error.
                ASSERT_EQ(bytes[i + 1], '[');
                std::size_t j = i + 2;
                std::string params;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) params += bytes[j++];
                ASSERT_LT(j, bytes.size());
                Csi(params, bytes[j]);
                i = j + 1;
                continue;
            }
            if (b == '\r') { col = 0; ++i; continue; }
            // A line feed on the last row would scroll a real terminal and shift its whole
            // contents, so it fails the test.
            if (b == '\n') { ASSERT_LT(row + 1, h) << "scrolled"; ++row; ++i; continue; }
            char32_t c = b;
            int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
            // The mask keeps the payload bits of the lead byte. For E2 94 80, extra is 2 and the
            // mask 0x0F, giving 2; the two following bytes bring it to 0x2500.
            if (extra) c = b & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            i += static_cast<std::size_t>(extra) + 1;
            At(row, col) = {c, fg, bg};
            // On the last column the position stays put, so the renderer has to send a move or a
            // CR LF before it writes elsewhere.
            if (col < w - 1) ++col;  // autowrap off
        }
    }
    void Csi(const std::string& params, char final) {
        std::vector<int> n;
        // Private modes and the cursor shape, whose parameter ends in a space, are not lists of
        // numbers. They are left unparsed, and n stays empty.
        if (!params.empty() && params[0] != '?' && params.back() != ' ') {
            int v = 0;
            bool any = false;
            for (char c : params) {
                if (c == ';') { n.push_back(any ? v : 0); v = 0; any = false; }
                else { v = v * 10 + (c - '0'); any = true; }
            }
            n.push_back(any ? v : 0);
        }
        // An absent or zero parameter means the default, so a bare H goes to the top left and a
        // bare C moves one column.
        auto arg = [&](std::size_t k, int d) { return k < n.size() && n[k] ? n[k] : d; };
        switch (final) {
            case 'H': row = arg(0, 1) - 1; col = arg(1, 1) - 1; break;
            case 'C': col = std::min(w - 1, col + arg(0, 1)); break;
            case 'K': for (int c = col; c < w; ++c) Erase(row, c); break;
            case 'X': for (int c = col; c < std::min(w, col + arg(0, 1)); ++c) Erase(row, c); break;
            // Clears everything whatever the parameter, which is enough since 2J is the only form
            // the renderer sends.
            case 'J': for (int r = 0; r < h; ++r) for (int c = 0; c < w; ++c) Erase(r, c); break;
            case 'm':
                for (int v : n) {
                    // Zero gives 37 and 40 as this terminal's defaults. The renderer names both
                    // colours after a reset, so no cell should depend on them.
                    if (v == 0) fg = 37, bg = 40;
                    else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v;
                    else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v;
                    else ADD_FAILURE() << "SGR " << v;
                }
                break;
            // Modes and cursor shape change no cell, so they are accepted without effect.
            case 'h': case 'l': case 'q': break;
            default: ADD_FAILURE() << "CSI " << params << final;
        }
    }
};

TEST(ScreenRenderer, RandomFramesLeaveTheTerminalShowingTheCells) {
    // The fixed seed repeats the same frames in each run, so a failure can be found again by its
    // frame number.
    std::mt19937 rng(1234);
    const int w = 17, h = 6;
    ScreenRenderer r;
    MiniTerminal term(w, h);
    std::vector<CellWord> cells(static_cast<std::size_t>(w * h), MakeCell(' ', 0x07));
    // 0x00, 0x20 and 0xFF are all drawn as blanks, and space is listed three times to make blanks
    // common.
    const std::uint8_t chars[] = {' ', ' ', ' ', 'a', 'b', 0xC4, 0xB0, 0x00, 0xFF, 0xDB};
    const std::uint8_t attrs[] = {0x07, 0x17, 0x1F, 0x70, 0x4E, 0xC9};
    for (int frame = 0; frame < 300; ++frame) {
        // Most frames change few cells, to exercise the moves and gaps. Each tenth may make up to
        // 102 changes, so that large updates occur too.
        int changes = std::uniform_int_distribution<int>(0, frame % 10 == 0 ? w * h : 8)(rng);
        for (int k = 0; k < changes; ++k) {
            auto i = std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng);
            std::uint8_t attr = attrs[rng() % std::size(attrs)];
            // Blank runs one colour, so that the erase paths are taken.
            std::size_t len = rng() % 4 == 0 ? std::min<std::size_t>(cells.size() - i, 14) : 1;
            std::uint8_t ch = len > 1 ? ' ' : chars[rng() % std::size(chars)];
            // The run goes by index and may continue on the next row. Its length of up to 14 in a
            // row of 17 passes the limits of both erase sequences.
            for (std::size_t j = i; j < i + len; ++j) cells[j] = MakeCell(ch, attr);
        }
        std::string out;
        r.Render(cells, w, h, CursorFromShape(frame % w, frame % h, CURSOR_UNDERLINE, w, h), out);
        term.Run(out);
        // The cursor is visible and within the screen in each frame, so the terminal must end
        // where the cursor was asked for, even when nothing was drawn.
        ASSERT_EQ(term.row, frame % h);
        ASSERT_EQ(term.col, frame % w);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                CellWord c = cells[static_cast<std::size_t>(y * w + x)];
                auto& t = term.At(y, x);
                int a = CellAttr(c), pcf = a & 15, pcb = a >> 4;
                auto ansi = [](int pc) { return (pc & 0xA) | ((pc & 1) << 2) | ((pc >> 2) & 1); };
                // For 0xC9, foreground 9 maps to 12 and is expected as 94, and background 12 maps
                // to 9 and is expected as 101.
                int wantFg = ansi(pcf) < 8 ? 30 + ansi(pcf) : 90 + (ansi(pcf) & 7);
                int wantBg = ansi(pcb) < 8 ? 40 + ansi(pcb) : 100 + (ansi(pcb) & 7);
                char32_t want = Cp437ToUnicode(CellChar(c));
                // 0xA0 is the no-break space that 0xFF stands for in CP437. The renderer sends a
                // plain space for it, so the two count as equal.
                bool blank = want == ' ' || want == 0xA0;
                ASSERT_EQ(t.ch == ' ' || t.ch == 0xA0, blank) << "frame " << frame << " at " << x << "," << y;
                // The foreground is compared only where there is a glyph: under a blank the
                // renderer leaves whichever one is in force. The background must match for each
                // cell.
                if (!blank) {
                    ASSERT_EQ(t.ch, want) << "frame " << frame << " at " << x << "," << y;
                    ASSERT_EQ(t.fg, wantFg) << "frame " << frame << " at " << x << "," << y;
                }
                ASSERT_EQ(t.bg, wantBg) << "frame " << frame << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace platform
