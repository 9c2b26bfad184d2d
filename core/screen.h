// Screen output: cells and rectangles of cells, clipped window-relative writes, the colour
// model with its in-text escapes, and the colour schemes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/window.h"

constexpr char COLOR_ESCAPE = static_cast<char>(0xAE);
constexpr char COLOR_RESTORE = static_cast<char>(0xAF);

// The colours of all 22 classes: per class four (foreground, background) pairs.
struct ColorTable {
    ColorPair rows[CLASS_COUNT][4] = {};
};
enum ColorScheme { SCHEME_COLOR = 0, SCHEME_MONO = 1, SCHEME_REVERSE = 2 };
const ColorTable& BuiltInScheme(ColorScheme scheme);
// The current table (kept in the settings record by the application; here by default).
ColorTable& CurrentColorTable();
void SetCurrentColorTable(ColorTable* table);  // nullptr: the core's own table
// The table as the settings file stores it: class by class, each pair foreground first.
std::array<std::uint8_t, CLASS_COUNT * 4 * 2> ColorTableBytes(const ColorTable& table);

// Current colours used by every write.
struct ScreenState {
    std::uint16_t currentForeground = 7;
    std::uint16_t currentBackground = 0;
    std::uint16_t overlapCheck = 0;
};
extern ScreenState screenState;
// The current colours, overlap mode and the current table as at program start (tests).
void ResetScreenState();

int ScreenWidth();
int ScreenHeight();

void CopyScreenRect(const Rect& r, std::span<std::uint16_t> buffer);
void PasteScreenRect(const Rect& r, std::span<const std::uint16_t> buffer);
std::uint16_t ReadScreenCell(int column, int row);
void WriteScreenCell(int column, int row, std::uint16_t cell);
void ScrollWindowArea(Window* window, int left, int top, int right, int bottom, bool upward);

bool CellVisibleInWindow(const Window* window, int x, int y);
void PutCharInWindow(Window* window, int ch, int x, int y);
void PutClientChar(Window* window, int ch, int x, int y);
void WriteColoredString(Window* window, const char* text, int x, int y);
void WriteClientRow(Window* window, const char* text, int x, int y, bool pad);
Rect BorderAdjustedRect(const Window* window, const Rect& relative);
void UseNormalColors(const Window* window);
void UseSelectedColors(const Window* window);
void SetCurrentColors(int foreground, int background);
int DisplayLength(const char* text);
