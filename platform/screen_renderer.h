// Turns the console's cell array into terminal output: given the cells now and what the
// terminal shows from the previous frame, the bytes that send only the changed cells, with
// colour changes only where the attribute changes, then the text cursor. Pure: it writes
// into a string, the console writes that in one go.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

struct RendererFeatures {
    enum class Charset : std::uint8_t {
        Utf8,         // CP437 glyphs as Unicode
        DecGraphics,  // lines and shades from the DEC special graphics set, else ASCII
        Ascii,        // ASCII stand-ins
    };
    enum class Colors : std::uint8_t {
        Sixteen,      // SGR 30-37/90-97 and 40-47/100-107
        DimBackgrounds,  // the Linux console: bright foregrounds, backgrounds 8-15 drawn dim
        None,         // no colour: the attributes as reverse, bold, dim and underline
    };
    Charset charset = Charset::Utf8;
    Colors colors = Colors::Sixteen;
    // Text attributes the terminal has besides reverse video (terminfo bold, dim, smul).
    bool bold = true;
    bool dim = true;
    bool underline = true;
    // DEC graphics: the switch in and out, and for each letter of the VT100 set the byte
    // the terminal wants (terminfo acsc); 0 where the terminal lacks it.
    std::string enterGraphics = "\x1b(0";
    std::string exitGraphics = "\x1b(B";
    std::array<char, 128> graphicsMap{};
    // Erasing (EL, ECH) paints the current background (terminfo bce).
    bool backgroundErase = true;
    bool synchronizedOutput = false;  // frames between CSI ?2026h and l
    // Cursor shapes; empty when the terminal has no way to change them.
    std::string cursorBlock = "\x1b[1 q";
    std::string cursorUnderline = "\x1b[3 q";
};

struct CursorState {
    int column = 0;
    int row = 0;
    bool visible = false;
    bool block = false;
};

// The cursor as the window system sets it: the shape word's hidden bit, a start line of 3
// or less for the block (insert) shape, positions off the screen hidden.
CursorState CursorFromShape(int column, int row, std::uint16_t shape, int width, int height);

class ScreenRenderer {
public:
    explicit ScreenRenderer(RendererFeatures features = {});

    void SetFeatures(const RendererFeatures& features);
    const RendererFeatures& Features() const { return features_; }

    // What the terminal shows is unknown (start, resize, return from a child process): the
    // next frame clears the screen and sends every cell, colours and cursor anew.
    void Invalidate();

    // Appends what brings the terminal from the previous frame to these cells and this
    // cursor; nothing when nothing changed.
    void Render(std::span<const CellWord> cells, int width, int height, const CursorState& cursor,
                std::string& out);

private:
    struct Look {
        std::uint8_t ch;
        std::uint8_t fg;  // without colours: the style bits besides reverse
        std::uint8_t bg;  // without colours: 1 for reverse video
        std::uint8_t style = 0;  // with colours: bold for a frame that lost its double lines
        bool operator==(const Look&) const = default;
    };
    Look LookOf(CellWord cell) const;
    bool Blank(const Look& look) const;
    void MoveTo(int row, int column, std::string& out);
    void SetColors(std::uint8_t fg, std::uint8_t bg, std::uint8_t style, std::string& out);
    void SetColorsFor(const Look& look, std::string& out);
    void Glyph(std::uint8_t ch, std::string& out);
    void SetGraphics(bool on, std::string& out);
    void WriteRow(std::span<const CellWord> row, int y, std::string& out);

    RendererFeatures features_;
    std::vector<Look> shown_;
    int width_ = 0;
    int height_ = 0;
    bool full_ = true;
    // What the terminal is in, as far as known (-1: unknown).
    int termRow_ = -1;
    int termColumn_ = -1;
    int fg_ = -1;
    int bg_ = -1;
    int style_ = 0;
    bool graphics_ = false;
    int cursorVisible_ = -1;
    int cursorBlock_ = -1;
    std::vector<CellWord> lastCells_;  // the cells of the previous frame
    std::vector<Look> want_;           // scratch of WriteRow
    std::vector<int> blankToEnd_;
};

}  // namespace platform
