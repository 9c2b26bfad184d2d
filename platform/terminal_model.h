// Test support: a small terminal that reads what the renderer sends (cursor moves, erases,
// SGR colours and text attributes, the DEC line set, UTF-8) and keeps each cell's character
// and look, so that tests can check what the user would see on a given terminal.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace platform {

class TerminalModel {
public:
    struct Look {
        // 39 and 49 are the SGR codes for the default colours, so a fresh look equals one after a
        // reset.
        int fg = 39, bg = 49;  // SGR colour numbers
        bool bold = false, dim = false, underline = false, reverse = false;
        bool operator==(const Look&) const = default;
    };
    struct Cell {
        char32_t ch = ' ';
        bool lineSet = false;  // drawn from the DEC special graphics set
        Look look;
    };

    TerminalModel(int width, int height) : width_(width), height_(height), cells_(Size()) {}

    const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
    // The characters of a row as sent (line-set letters as their letters).
    std::string Row(int row) const {
        std::string text;
        for (int c = 0; c < width_; ++c) {
            char32_t ch = At(c, row).ch;
            // Gives one char for each cell, so an index into the string is also the column; a
            // character beyond ASCII shows as "?".
            text += ch < 0x80 ? static_cast<char>(ch) : '?';
        }
        return text;
    }
    // Sequences it did not understand, for the test to report.
    const std::string& Unknown() const { return unknown_; }

    void Run(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
                if (j >= bytes.size()) return;
                Csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
                i = j + 1;
            } else if (b == 0x1b && i + 2 < bytes.size() && bytes[i + 1] == '(') {
                lineSet_ = bytes[i + 2] == '0';
                i += 3;
            } else if (b == 0x0E || b == 0x0F) {  // SO/SI: the vt100's own switch
                lineSet_ = b == 0x0E;
                ++i;
            } else if (b == '\r') {
                column_ = 0;
                ++i;
            } else if (b == '\n') {
                if (row_ + 1 < height_) ++row_;
                ++i;
            } else if (b < 0x20) {
                ++i;
            } else {
                const Utf8Character c = DecodeUtf8(bytes, i);  // a broken one shows as U+FFFD
                i += c.length == 0 ? 1 : c.length;
                cells_[Index(column_, row_)] = {c.length == 0 ? U'\uFFFD' : c.code, lineSet_, look_};
                if (column_ < width_ - 1) ++column_;  // autowrap off
            }
        }
    }

private:
    std::size_t Size() const { return static_cast<std::size_t>(width_ * height_); }
    // Cells lie row by row, counted from 0. Nothing is checked here, so callers must keep within
    // the size.
    std::size_t Index(int column, int row) const { return static_cast<std::size_t>(row * width_ + column); }
    // A blank takes the current colours but no bold, underline or reverse, as on a terminal that
    // erases with the background colour.
    void Erase(int column, int row) { cells_[Index(column, row)] = {' ', false, {look_.fg, look_.bg}}; }

    void Csi(const std::string& params, char final) {
        std::vector<int> n;
        // Private sequences such as "?25h", and those with a space before the final byte such as
        // "2 q", are not split into numbers; n stays empty for them.
        const bool plain = params.empty() || (params[0] >= '0' && params[0] <= '9') || params[0] == ';';
        if (plain && !params.empty() && params.back() != ' ') {
            // An omitted number counts as 0: "1;31" gives 1 and 31, ";5" gives 0 and 5.
            int v = 0;
            for (char c : params) {
                if (c == ';') n.push_back(v), v = 0;
                else v = v * 10 + (c - '0');
            }
            n.push_back(v);
        }
        // A missing parameter and a 0 both mean the default, so a bare "H" goes to the top left
        // cell.
        auto arg = [&](std::size_t k, int d) { return k < n.size() && n[k] ? n[k] : d; };
        switch (final) {
            // Parameters count from 1: "3;5H" sets row 2, column 4.
            case 'H': row_ = arg(0, 1) - 1, column_ = arg(1, 1) - 1; break;
            case 'C': column_ = std::min(width_ - 1, column_ + arg(0, 1)); break;
            case 'K': for (int c = column_; c < width_; ++c) Erase(c, row_); break;
            case 'X': for (int c = column_; c < std::min(width_, column_ + arg(0, 1)); ++c) Erase(c, row_); break;
            case 'J': for (int r = 0; r < height_; ++r) for (int c = 0; c < width_; ++c) Erase(c, r); break;
            case 'm':
                // A bare "m" is a reset, the same as "0m".
                if (n.empty()) n.push_back(0);
                for (int v : n) {
                    if (v == 0) look_ = {};
                    else if (v == 1) look_.bold = true;
                    else if (v == 2) look_.dim = true;
                    else if (v == 4) look_.underline = true;
                    else if (v == 7) look_.reverse = true;
                    else if (v == 27) look_.reverse = false;
                    else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) look_.fg = v;
                    else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) look_.bg = v;
                    else unknown_ += "SGR " + std::to_string(v) + " ";
                }
                break;
            // Modes, cursor shape and queries change no cell, so they are passed over without
            // being reported.
            case 'h': case 'l': case 'q': case 'c': case 't': break;
            default: unknown_ += "CSI " + params + final + " "; break;
        }
    }

    int width_, height_;
    std::vector<Cell> cells_;
    int row_ = 0, column_ = 0;
    bool lineSet_ = false;
    Look look_;
    std::string unknown_;
};

}  // namespace platform
