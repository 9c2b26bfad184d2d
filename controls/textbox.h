// TEXTBOX: a window holding a text of many lines, scrollable in both directions, with scroll
// bars in the frame and an optional marked block shown in the selected colours. Every class
// that shows text derives from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/window.h"

int TextBoxProc(Window* window, int message, MessageParam p1, MessageParam p2);

// The largest text ADDTEXT and SETTEXT accept: line offsets are 16-bit.
constexpr int kMaxTextLength = 65520;
// Line numbers and columns are 16-bit signed: no text may hold more lines than this, nor a
// line longer than this (editors refuse such changes; a plain text stops indexing there).
constexpr int kMaxLines = 32767;
constexpr int kMaxLineLength = 32767;

// Rebuilds lineStarts, lineCount and textWidth from textBuffer.
void BuildLineIndex(Window* window);
// Shrinks the line index to one entry that holds 0.
void ResetLineIndex(Window* window);
// The text of one line without its newline (empty for a line that does not exist).
std::string CopyTextLine(const Window* window, int line);
// Paints one line of the text; `relative` is window-relative, or null for the whole window.
void PaintTextLine(Window* window, const Rect* relative, int line, bool highlighted);
// While held, a text box paints nothing of its text (its PAINT, its lines, its scrolling), so
// that many edits in one go cost one repaint; releasing repaints it. One window at a time.
void HoldTextPainting(Window* window);
bool TextPaintingHeld(const Window* window);
void ReleaseTextPainting(Window* window);
// Drops any block (repainting) and sets both ends to (line, column).
void AnchorBlock(Window* window, int column, int line);
// The line that holds the character at offset `position` of textBuffer.
int LineAtPosition(const Window* window, int position);

// Scroll-bar arithmetic.
int VerticalThumbPosition(const Window* window);
int HorizontalThumbPosition(const Window* window);
int TopLineFromThumb(const Window* window);
int LeftColumnFromThumb(const Window* window);
void MoveVerticalThumb(Window* window, int cell);

// Helpers shared by the derived classes.
int ClientHeight(const Window* window);
int ClientWidth(const Window* window);
bool HasTextBlock(const Window* window);  // a text block is allocated
int TextLength(const Window* window);
// Offset of the first character of `line`; for the line after the last, the text's end.
int LineStart(const Window* window, int line);
// Characters of `line` before its newline (or the end of the text).
int LineLength(const Window* window, int line);
char CharAt(const Window* window, int position);  // NUL at or beyond the end
bool BlockExists(const Window* window);           // any of the four block fields nonzero
void ClearBlockFields(Window* window);
// True when a text obeys the line-count and line-length bounds above.
bool TextFitsIndex(std::string_view text);
// Which of those bounds a text passes first, so that a refusal can name it.
enum class TextIndexFit { Fits, LineTooLong, TooManyLines };
TextIndexFit CheckTextIndex(std::string_view text);
bool MoveOrSizeInProgress();

// Scroll-bar drag state: only one mouse exists, so one drag at a time.
struct TextBoxState {
    std::int16_t hThumbDragging = 0;
    std::int16_t vThumbDragging = 0;
    Window* dragWindow = nullptr;  // the window whose thumb is dragged
};
extern TextBoxState textBoxState;
// The window whose painting is held (HoldTextPainting), else null.
extern Window* textPaintingHeld;
