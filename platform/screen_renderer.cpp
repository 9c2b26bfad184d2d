#include "platform/screen_renderer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

namespace {

// PC colour numbers are BGR, ANSI ones RGB; bit 3 is brightness in both.
int AnsiColor(int pc) { return (pc & 0xA) | ((pc & 1) << 2) | ((pc >> 2) & 1); }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

constexpr std::uint8_t kUnknown = 0xFF;  // a shown cell whose look the terminal keeps unknown

// A frame this small reaches the terminal in one read and is shown whole, so the cursor
// cannot be seen passing over its cells; larger ones spanning rows hide it meanwhile.
constexpr std::size_t kSmallFrame = 256;

// Style bits of a look.
constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kDim = 2;
constexpr std::uint8_t kUnderline = 4;

// Box characters with a double stroke: the focused window's frame.
bool HasDoubleLine(std::uint8_t ch) { return (ch >= 0xB5 && ch <= 0xBE) || (ch >= 0xC6 && ch <= 0xD8); }

// Half blocks: button shadows and the pressed button.
bool IsHalfBlock(std::uint8_t ch) { return ch >= 0xDC && ch <= 0xDF; }

// The 16 colours of the text palette, to find the nearest of the first eight.
constexpr int kPaletteRgb[16][3] = {
    {0, 0, 0},    {0, 0, 170},    {0, 170, 0},    {0, 170, 170},    {170, 0, 0},    {170, 0, 170},
    {170, 85, 0}, {170, 170, 170}, {85, 85, 85},  {85, 85, 255},    {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};

// A bright background on a terminal with eight: the nearest dim colour that is not the
// foreground itself, so that no text vanishes which the cell shows.
std::uint8_t DimBackground(std::uint8_t fg, std::uint8_t bg) {
    if (bg < 8) return bg;
    const auto dim = static_cast<std::uint8_t>(bg & 7);
    if (dim != fg || fg == bg) return dim;
    std::uint8_t best = dim;
    int bestDistance = -1;
    for (std::uint8_t c = 0; c < 8; ++c) {
        if (c == fg) continue;
        int d = 0;
        for (int i = 0; i < 3; ++i) {
            int delta = kPaletteRgb[bg][i] - kPaletteRgb[c][i];
            d += delta * delta;
        }
        if (bestDistance < 0 || d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

}  // namespace

CursorState CursorFromShape(int column, int row, std::uint16_t shape, int width, int height) {
    CursorState c;
    c.column = column;
    c.row = row;
    c.visible = !(shape & CURSOR_HIDDEN_BIT) && column >= 0 && row >= 0 && column < width && row < height;
    c.block = ((shape >> 8) & 0x1F) <= 3;
    return c;
}

ScreenRenderer::ScreenRenderer(RendererFeatures features) : features_(std::move(features)) {}

void ScreenRenderer::SetFeatures(const RendererFeatures& features) {
    features_ = features;
    Invalidate();
}

void ScreenRenderer::Invalidate() {
    full_ = true;
    termRow_ = termColumn_ = -1;
    fg_ = bg_ = -1;
    style_ = 0;
    graphics_ = false;
    cursorVisible_ = cursorBlock_ = -1;
}

ScreenRenderer::Look ScreenRenderer::LookOf(CellWord cell) const {
    std::uint8_t ch = CellChar(cell);
    std::uint8_t attr = CellAttr(cell);
    std::uint8_t fg = attr & 0x0F, bg = attr >> 4;
    bool emphasis = false;
    if (features_.charset != RendererFeatures::Charset::Utf8) {
        // Without double lines the focused frame is told apart by its colour; a shadow is
        // a cell in the shadow colour rather than a stand-in character.
        emphasis = HasDoubleLine(ch);
        const bool block =
            ch == 0xDB && !(features_.charset == RendererFeatures::Charset::DecGraphics && features_.graphicsMap['0']);
        if (block || IsHalfBlock(ch)) {
            ch = ' ';  // the block as a space in reverse video
            bg = fg;
        }
    }
    std::uint8_t style = 0;
    switch (features_.colors) {
        case RendererFeatures::Colors::Sixteen:
        case RendererFeatures::Colors::DimBackgrounds:
            if (emphasis) {
                if (fg >= 1 && fg <= 7) fg = static_cast<std::uint8_t>(fg | 8);
                else style = kBold;
            }
            if (features_.colors == RendererFeatures::Colors::DimBackgrounds) bg = DimBackground(fg, bg);
            break;
        case RendererFeatures::Colors::None: {
            // As on a monochrome adapter: a light background is reverse video, bright text
            // bold, dark grey text dim (underlined where the terminal cannot dim), blue
            // text on black underlined.
            const bool reverse = bg != 0;
            if (fg >= 9 || emphasis) style = kBold;
            else if (fg == 8) style = features_.dim ? kDim : kUnderline;
            else if (fg == 1 && !reverse) style = kUnderline;
            if (!features_.bold) style &= static_cast<std::uint8_t>(~kBold);
            if (!features_.underline) style &= static_cast<std::uint8_t>(~kUnderline);
            fg = style;
            bg = reverse ? 1 : 0;
            style = 0;
            break;
        }
    }
    if (ch == 0x00 || ch == 0x20 || ch == 0xFF) {
        ch = ' ';  // a blank shows only its background
        fg = 0;
        style = 0;
    }
    return {ch, fg, bg, style};
}

bool ScreenRenderer::Blank(const Look& look) const { return look.ch == ' ' && look.fg == 0; }

void ScreenRenderer::MoveTo(int row, int column, std::string& out) {
    if (row == termRow_ && column == termColumn_) return;
    if (row == termRow_ && termColumn_ >= 0 && column > termColumn_) {
        out += "\x1b[";
        if (column - termColumn_ > 1) AppendNumber(out, column - termColumn_);
        out += 'C';
    } else if (column == 0 && termRow_ >= 0 && row == termRow_ + 1) {
        out += "\r\n";
    } else {
        out += "\x1b[";
        if (row > 0 || column > 0) {
            AppendNumber(out, row + 1);
            if (column > 0) {
                out += ';';
                AppendNumber(out, column + 1);
            }
        }
        out += 'H';
    }
    termRow_ = row;
    termColumn_ = column;
}

void ScreenRenderer::SetColors(std::uint8_t fg, std::uint8_t bg, std::uint8_t style, std::string& out) {
    if (fg == fg_ && bg == bg_ && style == style_) return;
    if (features_.colors == RendererFeatures::Colors::None) {
        out += "\x1b[0";
        if (fg & kBold) out += ";1";
        if (fg & kDim) out += ";2";
        if (fg & kUnderline) out += ";4";
        if (bg) out += ";7";
        out += 'm';
        fg_ = fg;
        bg_ = bg;
        style_ = 0;
        return;
    }
    auto fgCode = [](int c) { int a = AnsiColor(c); return a < 8 ? 30 + a : 90 + (a & 7); };
    auto bgCode = [](int c) { int a = AnsiColor(c); return a < 8 ? 40 + a : 100 + (a & 7); };
    out += "\x1b[";
    if (fg_ < 0 || bg_ < 0 || style != style_) {
        // After SGR 0 both colours are given: the terminal's own defaults are never used.
        out += (style & kBold) ? "0;1;" : "0;";
        AppendNumber(out, fgCode(fg));
        out += ';';
        AppendNumber(out, bgCode(bg));
    } else if (fg != fg_ && bg != bg_) {
        AppendNumber(out, fgCode(fg));
        out += ';';
        AppendNumber(out, bgCode(bg));
    } else if (fg != fg_) {
        AppendNumber(out, fgCode(fg));
    } else {
        AppendNumber(out, bgCode(bg));
    }
    out += 'm';
    fg_ = fg;
    bg_ = bg;
    style_ = style;
}

// A blank shows only its background: the foreground in force may stay, unless it would
// underline the blank.
void ScreenRenderer::SetColorsFor(const Look& look, std::string& out) {
    const bool keep = Blank(look) && fg_ >= 0 &&
                      !(features_.colors == RendererFeatures::Colors::None && (fg_ & kUnderline));
    if (keep) SetColors(static_cast<std::uint8_t>(fg_), look.bg, static_cast<std::uint8_t>(style_), out);
    else SetColors(look.fg, look.bg, look.style, out);
}

void ScreenRenderer::SetGraphics(bool on, std::string& out) {
    if (on == graphics_) return;
    out += on ? features_.enterGraphics : features_.exitGraphics;
    graphics_ = on;
}

void ScreenRenderer::Glyph(std::uint8_t ch, std::string& out) {
    switch (features_.charset) {
        case RendererFeatures::Charset::Utf8:
            AppendUtf8(out, Cp437ToUnicode(ch));
            return;
        case RendererFeatures::Charset::DecGraphics: {
            char g = Cp437ToDecGraphics(ch);
            char mapped = g ? features_.graphicsMap[static_cast<std::size_t>(g)] : 0;
            if (mapped) {
                SetGraphics(true, out);
                out += mapped;
                return;
            }
            SetGraphics(false, out);
            out += Cp437ToAscii(ch);
            return;
        }
        case RendererFeatures::Charset::Ascii:
            out += Cp437ToAscii(ch);
            return;
    }
}

void ScreenRenderer::WriteRow(std::span<const CellWord> row, int y, std::string& out) {
    const int w = width_;
    Look* shown = &shown_[static_cast<std::size_t>(y * w)];
    std::vector<Look>& want = want_;
    want.resize(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) want[static_cast<std::size_t>(x)] = LookOf(row[static_cast<std::size_t>(x)]);
    auto dirty = [&](int x) { return !(want[static_cast<std::size_t>(x)] == shown[x]); };
    auto glyphBytes = [&](const Look& l) {
        if (features_.charset != RendererFeatures::Charset::Utf8) return 1;
        char32_t c = Cp437ToUnicode(l.ch);
        return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    };
    // Blank cells with one background from x to the end of the row (0 when x is not blank).
    std::vector<int>& blankToEnd = blankToEnd_;
    blankToEnd.assign(static_cast<std::size_t>(w) + 1, 0);
    for (int x = w - 1; x >= 0; --x) {
        const Look& l = want[static_cast<std::size_t>(x)];
        bool same = x + 1 == w || (Blank(want[static_cast<std::size_t>(x) + 1]) &&
                                   want[static_cast<std::size_t>(x) + 1].bg == l.bg);
        blankToEnd[static_cast<std::size_t>(x)] =
            Blank(l) && same ? 1 + (x + 1 < w ? blankToEnd[static_cast<std::size_t>(x) + 1] : 0) : 0;
    }

    int x = 0;
    while (x < w) {
        if (!dirty(x)) {
            ++x;
            continue;
        }
        // A run of changed cells; short stretches of unchanged ones in one colour are sent
        // again when that is cheaper than moving past them.
        int end = x + 1;
        while (end < w) {
            if (dirty(end)) {
                ++end;
                continue;
            }
            int k = end, cost = 0;
            const Look& before = want[static_cast<std::size_t>(end) - 1];
            auto sameColors = [&](const Look& l) {
                return l.bg == before.bg && (Blank(l) || (l.fg == before.fg && l.style == before.style));
            };
            while (k < w && !dirty(k) && cost <= 4 && sameColors(want[static_cast<std::size_t>(k)])) {
                cost += glyphBytes(want[static_cast<std::size_t>(k)]);
                ++k;
            }
            if (k < w && dirty(k) && cost <= 4) {
                end = k;
                continue;
            }
            break;
        }
        MoveTo(y, x, out);
        while (x < end) {
            const Look& l = want[static_cast<std::size_t>(x)];
            int blanks = blankToEnd[static_cast<std::size_t>(x)];
            // Erasing paints the background colour but not reverse video.
            const bool erasable = features_.backgroundErase &&
                                  !(features_.colors == RendererFeatures::Colors::None && l.bg != 0);
            if (erasable && x + blanks == w && end - x >= 4) {
                // The rest of the row is blank and mostly changed: erase to its end.
                SetGraphics(false, out);
                SetColorsFor(l, out);
                out += "\x1b[K";
                for (int i = x; i < w; ++i) shown[i] = want[static_cast<std::size_t>(i)];
                x = end = w;
                break;
            }
            int same = 0;
            while (x + same < end && Blank(want[static_cast<std::size_t>(x + same)]) &&
                   want[static_cast<std::size_t>(x + same)].bg == l.bg)
                ++same;
            if (erasable && same >= 12 && x + same < w) {
                SetGraphics(false, out);
                SetColorsFor(l, out);
                out += "\x1b[";
                AppendNumber(out, same);
                out += 'X';
                for (int i = x; i < x + same; ++i) shown[i] = want[static_cast<std::size_t>(i)];
                x += same;
                if (x < end) MoveTo(y, x, out);
                continue;
            }
            SetColorsFor(l, out);
            Glyph(l.ch, out);
            shown[x] = l;
            ++x;
            // With autowrap off the cursor stays on the last column; its column is not
            // relied on there.
            termColumn_ = x < w ? x : -1;
        }
        x = end;
    }
}

void ScreenRenderer::Render(std::span<const CellWord> cells, int width, int height, const CursorState& cursor,
                            std::string& out) {
    if (width <= 0 || height <= 0 || cells.size() < static_cast<std::size_t>(width * height)) return;
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        Invalidate();
    }
    std::string body;
    const bool wholeFrame = full_;
    if (full_) {
        SetColors(LookOf(MakeCell(' ', 0x07)).fg, 0, 0, body);
        body += "\x1b[H\x1b[2J";
        termRow_ = termColumn_ = 0;
        Look cleared = features_.backgroundErase ? LookOf(MakeCell(' ', 0x07)) : Look{0, kUnknown, kUnknown};
        shown_.assign(static_cast<std::size_t>(width * height), cleared);
        full_ = false;
    }
    const auto rowSize = static_cast<std::size_t>(width);
    const bool compare = lastCells_.size() == cells.size() && !wholeFrame;
    int rowsDrawn = 0;
    for (int y = 0; y < height; ++y) {
        auto row = cells.subspan(static_cast<std::size_t>(y) * rowSize, rowSize);
        // A row whose cells are the words sent last time needs no look at all.
        if (compare && std::equal(row.begin(), row.end(), lastCells_.begin() + static_cast<std::ptrdiff_t>(y * width)))
            continue;
        const std::size_t before = body.size();
        WriteRow(row, y, body);
        if (body.size() != before) ++rowsDrawn;
    }
    lastCells_.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(width * height));
    SetGraphics(false, body);

    bool drew = !body.empty();
    bool synchronized = false;
    if (drew) {
        const bool small = !wholeFrame && (rowsDrawn <= 1 || body.size() <= kSmallFrame);
        if (features_.synchronizedOutput && !small) {
            out += "\x1b[?2026h";
            synchronized = true;
        } else if (cursorVisible_ != 0 && !small) {
            out += "\x1b[?25l";  // no cursor flying across the screen while cells are sent
            cursorVisible_ = 0;
        }
        out += body;
    }
    if (cursor.visible) {
        MoveTo(cursor.row, cursor.column, out);
        int block = cursor.block ? 1 : 0;
        if (block != cursorBlock_) {
            const std::string& s = cursor.block ? features_.cursorBlock : features_.cursorUnderline;
            out += s;
            cursorBlock_ = block;
        }
        if (cursorVisible_ != 1) {
            out += "\x1b[?25h";
            cursorVisible_ = 1;
        }
    } else if (cursorVisible_ != 0) {
        out += "\x1b[?25l";
        cursorVisible_ = 0;
    }
    if (synchronized) out += "\x1b[?2026l";
}

}  // namespace platform
