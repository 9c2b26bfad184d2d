/*
 * Keeps a window's text in one NUL-terminated buffer, indexes where its lines start, and paints
 * and scrolls the part in view. TextBoxProc receives the messages; keys and scroll bar clicks are
 * turned into scroll messages sent back to the same window, which change topLine or leftColumn and
 * then repaint. Text changes must be followed by BuildLineIndex, since painting, scrolling and the
 * thumb positions rely on lineCount, lineStarts and textWidth. Thumb dragging and held painting
 * are kept in two globals shared by the text boxes, so one window at a time can have either.
 */
#include "controls/textbox.h"

#include <algorithm>
#include <cstring>

#include "core/keyboard.h"
#include "core/messages.h"
#include "core/normal.h"
#include "core/screen.h"
#include "platform/key_codes.h"

TextBoxState textBoxState;
Window* textPaintingHeld = nullptr;

namespace {

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

constexpr char kTrackChar = static_cast<char>(0xB0);
constexpr char kThumbChar = static_cast<char>(0xB2);

// The direction is sent as p1 of the message. It is nonzero for down or right, but for SCROLLDOC
// nonzero means the beginning, which is why Home carries 1 and End 0.
struct ScrollKey {
    KeyCode key;
    int message;
    int direction;
};
constexpr ScrollKey kScrollKeys[] = {
    {KEY_UP, SCROLL, 0},          {KEY_DN, SCROLL, 1},          {KEY_PGUP, SCROLLPAGE, 0},
    {KEY_PGDN, SCROLLPAGE, 1},    {KEY_LEFT, HORIZSCROLL, 0},   {KEY_RIGHT, HORIZSCROLL, 1},
    {KEY_CTRL_PGUP, HORIZPAGE, 0}, {KEY_CTRL_PGDN, HORIZPAGE, 1}, {KEY_HOME, SCROLLDOC, 1},
    {KEY_END, SCROLLDOC, 0},
};

void UseFrameColors(const Window* window) {
    SetCurrentColors(window->colors[FRAME_COLOR].foreground, window->colors[FRAME_COLOR].background);
}

// Writes the text block's content from scratch; the bytes after the terminating NUL stay zero
// so that the "text is full" test of the editor reads the truth.
void StoreText(Window* window, const char* text, std::size_t length, std::size_t blockSize) {
    // The block gets at least length + 1 bytes, so a terminator follows the text whatever
    // blockSize says. The assign wipes the old content before the copy, so text must not point
    // into this same buffer.
    window->textBuffer.assign(std::max(blockSize, length + 1), '\0');
    std::memcpy(window->textBuffer.data(), text, length);
}

// Puts the colour state of the text at display column `startColumn` in front of the painted
// cells, so that a marked span that began further left shows from the first painted cell.
std::string BuildPaintedRow(const Window* window, const std::string& text, int startColumn,
                            int count, bool highlighted) {
    std::string row;
    row.reserve(static_cast<std::size_t>(count) + 16);
    const char selectedBackground =
        static_cast<char>(window->colors[SELECT_COLOR].background | 0x80);
    // Holds the last colour escape met left of the first painted column. COLOR_RESTORE in that
    // stretch empties it again, so a span that has already ended out of view leaves no colour
    // behind.
    std::string pending;
    bool started = false;
    int cells = 0;
    auto emitEscape = [&](char fg, char bg) {
        if (highlighted) {
            // A row that begins in colours of its own (a greyed menu row) keeps its
            // foreground over the selected background, so that it still looks greyed;
            // one that would vanish there starts in the selected colours.
            if (row.empty() && fg == selectedBackground) return;
            bg = selectedBackground;
        }
        row += COLOR_ESCAPE;
        row += fg;
        row += bg;
    };
    // Runs before the first output of the row and puts the pending colours there once; later calls
    // do nothing.
    auto start = [&] {
        if (started) return;
        started = true;
        if (!pending.empty()) emitEscape(pending[1], pending[2]);
    };
    int column = 0;
    const int end = startColumn + count;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == COLOR_ESCAPE) {
            // An escape without both of its colour bytes ends the text here instead of reading
            // past it.
            if (i + 2 >= text.size()) break;
            const char fg = text[i + 1];
            const char bg = text[i + 2];
            i += 2;
            // Escapes take no display column, so column stays as it is for them. Colour changes at
            // or beyond the right edge are dropped.
            if (column < startColumn) {
                pending = {COLOR_ESCAPE, fg, bg};
            } else if (column < end) {
                start();
                emitEscape(fg, bg);
            }
            continue;
        }
        if (ch == COLOR_RESTORE) {
            if (column < startColumn) {
                pending.clear();
            } else if (column < end) {
                start();
                row += COLOR_RESTORE;
            }
            continue;
        }
        if (column >= end) break;
        if (column >= startColumn) {
            start();
            row += ch;
            ++cells;
        }
        ++column;
    }
    // A line that ends left of the painted range has not started the row yet; the pending colours
    // must still come before the blanks.
    start();
    // Padding counts cells rather than row.size(), because the row also holds escape bytes: "abc"
    // in a count of 10 gets 7 blanks however many colour changes it has.
    row.append(static_cast<std::size_t>(std::max(0, count - cells)), ' ');
    return row;
}

// Paints the window-relative rectangle p1 points to, or the whole window when p1 is 0. Rows with a
// line go to PaintTextLine; client rows below the last line are blanked, so that nothing of a
// longer text remains.
int PaintText(Window* window, MessageParam p1) {
    Rect r = p1 ? *ParamPtr<const Rect>(p1) : MakeRect(0, 0, window->width - 1, window->height - 1);
    // In a bordered window the last column belongs to the frame. A rectangle that lies wholly in
    // it has no text to paint.
    if ((window->attributes & ATTR_BORDER) && r.right >= window->width - 1) {
        if (r.left >= window->width - 1) return 0;
        r.right = I16(window->width - 2);
    }
    const int T = TopInset(window);
    const int B = BottomInset(window);
    const int S = LeftInset(window);
    const int W = ClientWidth(window);
    const int left = std::max(0, r.left - S);
    const int right = std::min(W - 1, r.right - S);
    for (int i = r.top; i <= r.bottom; ++i) {
        if (i < T || i >= window->height - B) continue;
        if (i - T < window->lineCount - window->topLine) {
            PaintTextLine(window, &r, window->topLine + i - T, false);
        } else if (right >= left) {
            UseNormalColors(window);
            const std::string blanks(static_cast<std::size_t>(right - left + 1), ' ');
            WriteClientRow(window, blanks.c_str(), S + left, i, false);
        }
    }
    if (window->attributes & (ATTR_VSCROLL | ATTR_HSCROLL)) {
        const int v = VerticalThumbPosition(window);
        const int h = HorizontalThumbPosition(window);
        // The border is redrawn just when a thumb has changed its cell. The new cells are stored
        // first, so BORDER already finds them in the window.
        if (v != window->vThumbPos || h != window->hThumbPos) {
            window->vThumbPos = I16(v);
            window->hThumbPos = I16(h);
            SendMessage(window, BORDER, p1, 0);
        }
    }
    return 0;
}

// Moves the view by one line and returns 0 when the text is already at that end. A hidden window
// also gives 0, although its topLine has moved by then.
int ScrollVertically(Window* window, bool down) {
    const int H = ClientHeight(window);
    if (down) {
        if (window->topLine + H >= window->lineCount) return 0;
        ++window->topLine;
    } else {
        if (window->topLine == 0) return 0;
        --window->topLine;
    }
    if (!IsShownOnScreen(window)) return 0;
    // While painting is held the new topLine is enough: ReleaseTextPainting repaints the window
    // from it.
    if (TextPaintingHeld(window)) return 1;
    const Rect clip = ClipToAncestors(window, ClientAreaRect(window));
    if (RectIsEmpty(clip)) return 1;
    if (window == focusWindow) {
        // The focused window lies on top: move the rows on the screen and paint the one
        // row that came into view.
        ScrollWindowArea(window, clip.left, clip.top, clip.right, clip.bottom, down);
        const int firstRow = window->rect.top + TopInset(window);
        const int line = down ? window->topLine + (clip.bottom - firstRow)
                              : window->topLine + (clip.top - firstRow);
        PaintTextLine(window, nullptr, line, false);
    } else {
        // The counter is raised for this one PAINT and must be lowered again right after it.
        ++screenState.overlapCheck;
        SendMessage(window, PAINT, 0, 0);
        --screenState.overlapCheck;
    }
    if (window->attributes & ATTR_VSCROLL) {
        const int cell = VerticalThumbPosition(window);
        if (cell != window->vThumbPos) MoveVerticalThumb(window, cell);
    }
    return 1;
}

int ScrollHorizontally(Window* window, bool right) {
    if (right) {
        // With 20 client columns and a widest line of 30, single steps go right as far as column
        // 11, one blank column past the widest line.
        if (window->leftColumn + ClientWidth(window) - 1 >= window->textWidth) return 0;
        ++window->leftColumn;
    } else {
        if (window->leftColumn == 0) return 0;
        --window->leftColumn;
    }
    SendMessage(window, PAINT, 0, 0);
    return 1;
}

int ScrollPage(Window* window, bool down) {
    const int H = ClientHeight(window);
    int top = window->topLine;
    if (down) {
        // The last page is aligned to the end of the text: with 25 lines and 10 rows the top goes
        // from 0 to 10 and then to 15, not 20. Unlike ScrollVertically, this repaints and returns
        // 1 even when the top stays put.
        if (top + H < window->lineCount) top = std::min(top + H, window->lineCount - H);
    } else if (top > 0) {
        top = std::max(0, top - H);
    }
    window->topLine = I16(top);
    SendMessage(window, PAINT, 0, 0);
    return 1;
}

int PageHorizontally(Window* window, bool right) {
    const int W = ClientWidth(window);
    int left = window->leftColumn;
    left = right ? std::min(left + W, window->textWidth - W) : left - W;
    // A text narrower than the window makes textWidth - W negative, and paging left can also run
    // below 0; both end at column 0.
    window->leftColumn = I16(std::max(0, left));
    SendMessage(window, PAINT, 0, 0);
    return 1;
}

int ScrollDocument(Window* window, bool toBeginning) {
    const int H = ClientHeight(window);
    if (toBeginning) {
        window->topLine = 0;
        window->leftColumn = 0;
    } else if (window->topLine + H < window->lineCount) {
        window->topLine = I16(window->lineCount - H);
        window->leftColumn = 0;
    }
    SendMessage(window, PAINT, 0, 0);
    return 1;
}

// Appends s as a line of its own by writing it over the old terminator and adding a newline.
// Returns 0 with the text unchanged when s, or the old text together with s, is longer than
// kMaxTextLength.
int AddText(Window* window, const char* s) {
    const std::size_t n = std::strlen(s);
    if (n > kMaxTextLength) return 0;
    std::size_t length = 0;
    if (HasTextBlock(window)) {
        length = static_cast<std::size_t>(TextLength(window));
        const std::size_t total = n + length;
        if (total > kMaxTextLength) return 0;
        if (window->textCapacity < total) {
            window->textBuffer.resize(total + 3, '\0');
            window->textCapacity = static_cast<std::uint16_t>(total + 1);
        }
    } else {
        window->textBuffer.assign(n + 3, '\0');
        window->textCapacity = static_cast<std::uint16_t>(n + 1);
    }
    // The total above leaves out the newline and the terminator. Adding "cd" to "ab\n" makes a
    // total of 5 but fills 7 bytes, so the buffer is checked against that size even when the
    // capacity was sufficient.
    if (window->textBuffer.size() < length + n + 2) window->textBuffer.resize(length + n + 2, '\0');
    std::memcpy(window->textBuffer.data() + length, s, n);
    window->textBuffer[length + n] = '\n';
    window->textBuffer[length + n + 1] = '\0';
    BuildLineIndex(window);
    return 1;
}

// Replaces the text and rebuilds the index; topLine, leftColumn and the marked block stay as they
// were. Returns 0 and keeps the old text when s is too long.
int SetText(Window* window, const char* s) {
    const std::size_t n = std::strlen(s);
    if (n > kMaxTextLength) return 0;
    std::size_t blockSize = window->textBuffer.size();
    // A block with enough capacity keeps its size, so a shorter text does not shrink it. Otherwise
    // it is sized for this text: 5 characters give a capacity of 6 and a block of 7 bytes.
    if (!HasTextBlock(window) || window->textCapacity < n + 1) {
        window->textCapacity = static_cast<std::uint16_t>(n + 1);
        blockSize = n + 2;
    }
    StoreText(window, s, n, blockSize);
    BuildLineIndex(window);
    return 1;
}

// Releases the buffer, so HasTextBlock is false afterwards, and sets the view and the block back
// to the origin so that no field refers to a line that is gone.
void ClearText(Window* window) {
    window->textBuffer.clear();
    window->textBuffer.shrink_to_fit();
    window->textCapacity = 0;
    window->lineCount = 0;
    window->textWidth = 0;
    window->leftColumn = 0;
    window->topLine = 0;
    ClearBlockFields(window);
    ResetLineIndex(window);
}

bool DraggingIn(const Window* window) {
    return (textBoxState.vThumbDragging || textBoxState.hThumbDragging) &&
           textBoxState.dragWindow == window;
}

// A click on a scroll bar; -1 when the click is not the scroll bars' (it goes to the base).
int ScrollBarClick(Window* window, int column, int row) {
    const int dx = column - window->rect.left;
    const int dy = row - window->rect.top;
    const int T = TopInset(window);
    const int B = BottomInset(window);
    const int S = LeftInset(window);
    if ((window->attributes & ATTR_VSCROLL) && dx == window->width - 1) {
        // Rows are counted from the window's top. With a height of 12 and insets of 1, rows 0 and
        // 11 are the corners, 1 and 10 the arrows, and thumb cell 1 lies at row 2, hence dy - 1
        // below.
        if (dy == 0 || dy == window->height - T - B + 1) return -1;
        if (dy == 1) return SendMessage(window, SCROLL, 0, 0);
        if (dy == window->height - T - B) return SendMessage(window, SCROLL, 1, 0);
        if (!textBoxState.vThumbDragging && dy - 1 == window->vThumbPos) {
            textBoxState.vThumbDragging = 1;
            textBoxState.dragWindow = window;
            const int x = window->rect.left + window->width - 1;
            // The rectangle covers the track between the two arrows, one column wide. It is a
            // local variable, so the pointer is good just for the duration of this call.
            const Rect travel = MakeRect(x, window->rect.top + 2, x, window->rect.bottom - 2);
            return SendMessage(nullptr, MOUSE_TRAVEL, PtrParam(&travel), 0);
        }
        // While the thumb is being dragged, the repeated presses belong to the drag.
        if (!DraggingIn(window)) {
            return SendMessage(window, SCROLLPAGE, dy - 1 > window->vThumbPos ? 1 : 0, 0);
        }
    }
    if ((window->attributes & ATTR_HSCROLL) && dy == window->height - 1) {
        // The horizontal bar is laid out the same way: at a width of 40 with side insets of 1,
        // columns 0 and 39 are corners, 1 and 38 the arrows.
        if (dx == 0 || dx == window->width - 2 * S + 1) return -1;
        if (dx == 1) return SendMessage(window, HORIZSCROLL, 0, 0);
        if (dx == window->width - 2) return SendMessage(window, HORIZSCROLL, 1, 0);
        if (!textBoxState.hThumbDragging && dx - 1 == window->hThumbPos) {
            const int y = window->rect.bottom;
            const Rect travel = MakeRect(window->rect.left + 2, y, window->rect.right - 2, y);
            SendMessage(nullptr, MOUSE_TRAVEL, PtrParam(&travel), 0);
            textBoxState.hThumbDragging = 1;
            textBoxState.dragWindow = window;
            return 1;
        }
        if (DraggingIn(window)) return -1;
        if (dx - 1 < window->hThumbPos) return SendMessage(window, HORIZPAGE, 0, 0);
        if (dx - 1 > window->hThumbPos) return SendMessage(window, HORIZPAGE, 1, 0);
    }
    return -1;
}

// Moves just the thumb on the screen and its stored cell; the text stays where it is until
// EndThumbDrag turns the cell into a scroll position.
void DragThumb(Window* window, int column, int row) {
    UseFrameColors(window);
    if (textBoxState.vThumbDragging) {
        const int track = ClientHeight(window) - 2;
        // The cell is held within the track. In a window at screen row 5 with 10 client rows, a
        // mouse at row 9 gives cell 3 of 8. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires.
        const int cell = std::clamp(row - window->rect.top - 1, 1, std::max(1, track));
        if (cell != window->vThumbPos) {
            PutCharInWindow(window, kTrackChar, window->width - 1, window->vThumbPos + 1);
            PutCharInWindow(window, kThumbChar, window->width - 1, cell + 1);
            window->vThumbPos = I16(cell);
        }
    } else {
        const int track = ClientWidth(window) - 2;
        const int cell = std::clamp(column - window->rect.left - 1, 1, std::max(1, track));
        if (cell != window->hThumbPos) {
            PutCharInWindow(window, kTrackChar, window->hThumbPos + 1, window->height - 1);
            PutCharInWindow(window, kThumbChar, cell + 1, window->height - 1);
            window->hThumbPos = I16(cell);
        }
    }
}

void EndThumbDrag(Window* window) {
    SendMessage(nullptr, MOUSE_TRAVEL, 0, 0);
    // The drag flag tells which thumb was moved, so it is read before the state is reset. The
    // PAINT that follows then finds the drag over and the new position in place.
    if (textBoxState.vThumbDragging) {
        window->topLine = I16(TopLineFromThumb(window));
    } else {
        window->leftColumn = I16(LeftColumnFromThumb(window));
    }
    textBoxState = TextBoxState{};
    SendMessage(window, PAINT, 0, 0);
    SendMessage(window, KEYBOARD_CURSOR, 0, 0);
}

// Lines per thumb cell; the quotient is used as such also when the track is the longer.
int ThumbRatio(int span, int track) { return track < span ? span / track : track / span; }

// Turns a scroll offset into a thumb cell from 1 to track. With 100 lines, 20 rows and topLine 10,
// the span is 80, the track 18 and the ratio 4, which gives cell 3. The last cell is used when the
// end is in view or when rounding would pass the track, as offset 79 would with cell 20. The test
// for positive sizes also keeps ThumbRatio from dividing by zero.
int ThumbPosition(int offset, int span, int track, bool endShown) {
    if (span <= 0 || track <= 0) return 1;
    const int position = offset / ThumbRatio(span, track) + 1;
    if (position <= track && !endShown) return position;
    return track;
}

// Goes back from a cell to the first offset it stands for. Because ThumbPosition rounds down, the
// way there and back is not exact: in a span of 80 and a track of 18, offset 10 gives cell 3, and
// cell 3 gives 8. The last cell gives the full span, so dragging to the end reaches the end of the
// text.
int OffsetFromThumb(int cell, int span, int track, int visible, int total) {
    if (span <= 0 || track <= 0) return 0;
    if (cell == track) return span;
    int offset = ThumbRatio(span, track) * (cell - 1);
    if (offset + visible > total) offset = span;
    return std::max(0, offset);
}

}  // namespace

int ClientHeight(const Window* window) {
    return window->height - TopInset(window) - BottomInset(window);
}

// The left inset is counted twice: the right side is taken to be as wide as the left.
int ClientWidth(const Window* window) { return window->width - 2 * LeftInset(window); }

// An empty buffer means there is no text block. A text of length 0 set by SetText still has one,
// since its terminator takes up room.
bool HasTextBlock(const Window* window) { return !window->textBuffer.empty(); }

int TextLength(const Window* window) {
    if (!HasTextBlock(window)) return 0;
    return static_cast<int>(strnlen(window->textBuffer.data(), window->textBuffer.size()));
}

// A line past the last one starts at the end of the text, so the result stays a usable offset;
// negative lines give 0.
int LineStart(const Window* window, int line) {
    if (line <= 0) return 0;
    if (line < window->lineCount && static_cast<std::size_t>(line) < window->lineStarts.size()) {
        return window->lineStarts[static_cast<std::size_t>(line)];
    }
    return TextLength(window);
}

int LineLength(const Window* window, int line) {
    if (!HasTextBlock(window) || line < 0 || (line >= window->lineCount && line > 0)) return 0;
    return static_cast<int>(std::strcspn(window->textBuffer.data() + LineStart(window, line), "\n"));
}

char CharAt(const Window* window, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= window->textBuffer.size()) return '\0';
    return window->textBuffer[static_cast<std::size_t>(position)];
}

bool BlockExists(const Window* window) {
    return window->blockStartLine || window->blockStartColumn || window->blockEndLine ||
           window->blockEndColumn;
}

void ClearBlockFields(Window* window) {
    window->blockStartLine = 0;
    window->blockStartColumn = 0;
    window->blockEndLine = 0;
    window->blockEndColumn = 0;
}

// Tests whether a text can be indexed in full, splitting lines as BuildLineIndex does: a newline
// at the very end opens no further line, so "a\n" is one line, and an empty text fits with none.
TextIndexFit CheckTextIndex(std::string_view text) {
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        if (++lines > kMaxLines) return TextIndexFit::TooManyLines;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end - start > static_cast<std::size_t>(kMaxLineLength)) return TextIndexFit::LineTooLong;
        start = end + 1;
    }
    return TextIndexFit::Fits;
}

bool TextFitsIndex(std::string_view text) { return CheckTextIndex(text) == TextIndexFit::Fits; }

bool MoveOrSizeInProgress() { return normalState.moveInProgress || normalState.sizeInProgress; }

void ResetLineIndex(Window* window) { window->lineStarts.assign(1, 0); }

// Rebuilds lineStarts, lineCount and textWidth from the buffer. For "ab\ncde" the starts are 0 and
// 3, the count 2 and the width 3. Lines beyond kMaxLines stay in the buffer but are not indexed.
void BuildLineIndex(Window* window) {
    window->lineCount = 0;
    window->textWidth = 0;
    if (window->lineStarts.empty()) ResetLineIndex(window);
    if (!HasTextBlock(window)) return;
    const char* text = window->textBuffer.data();
    int position = 0;
    // Starting at 100 makes the first line allocate. The vector then grows in steps of 100, so 250
    // lines leave it with 300 entries; readers must go by lineCount, not by its size.
    int room = 100;
    int count = 0;
    int widest = 0;
    while (text[position] != '\0' && count < kMaxLines) {
        if (room == 100) {
            window->lineStarts.resize(static_cast<std::size_t>(count) + 100);
            room = 0;
        }
        // Starts are stored in 16 bits, so a line must begin at or below offset 65535 to be found
        // again.
        window->lineStarts[static_cast<std::size_t>(count)] = static_cast<std::uint16_t>(position);
        ++count;
        ++room;
        const int length = static_cast<int>(std::strcspn(text + position, "\n"));
        widest = std::max(widest, std::min(length, kMaxLineLength));
        position += length;
        if (text[position] == '\n') ++position;
    }
    window->lineCount = I16(count);
    window->textWidth = I16(widest);
}

std::string CopyTextLine(const Window* window, int line) {
    if (line < 0 || line >= window->lineCount) return {};
    const int start = LineStart(window, line);
    return std::string(window->textBuffer.data() + start,
                       static_cast<std::size_t>(LineLength(window, line)));
}

// Holds one window at a time: a second call with another window takes the place of the first,
// which then paints again as usual.
void HoldTextPainting(Window* window) { textPaintingHeld = window; }

bool TextPaintingHeld(const Window* window) { return window != nullptr && textPaintingHeld == window; }

void ReleaseTextPainting(Window* window) {
    if (!TextPaintingHeld(window)) return;
    // The hold must be lifted before PAINT is sent, or TextBoxProc would ignore the message.
    textPaintingHeld = nullptr;
    SendMessage(window, PAINT, 0, 0);
}

// Paints the part of one line that lies in the window-relative rectangle, or the full row when
// relative is null. Lines out of view or past the end of the text are skipped, so callers need not
// check.
void PaintTextLine(Window* window, const Rect* relative, int line, bool highlighted) {
    if (TextPaintingHeld(window)) return;
    const int H = ClientHeight(window);
    const int W = ClientWidth(window);
    if (line < window->topLine || line >= window->topLine + H || line >= window->lineCount) return;
    const bool border = window->attributes & ATTR_BORDER;
    Rect r = relative ? *relative : MakeRect(0, 0, window->width - 1, window->height - 1);
    if (!relative && border) r.right = I16(window->width - 2);
    if (border ? (r.left >= window->width - 1 || r.right == 0) : r.left >= window->width) return;
    // The rectangle in client cells.
    const int S = LeftInset(window);
    const int T = TopInset(window);
    const int clientRow = line - window->topLine;
    if (clientRow < r.top - T || clientRow > r.bottom - T) return;
    const int left = std::max(0, r.left - S);
    const int right = std::min(W - 1, r.right - S);
    if (right < left) return;

    // Marks are put into a copy, so the window's own text does not receive the colour bytes.
    std::string text = CopyTextLine(window, line);
    if (BlockExists(window)) {
        int sl = window->blockStartLine, sc = window->blockStartColumn;
        int el = window->blockEndLine, ec = window->blockEndColumn;
        // A block can be marked backwards, with its end before its start. The local ends are
        // swapped for painting, while the window's fields keep the order in which they were set.
        if (el < sl || (el == sl && ec < sc)) {
            std::swap(sl, el);
            std::swap(sc, ec);
        }
        if (line >= sl && line <= el) {
            const int size = static_cast<int>(text.size());
            const int from = std::clamp(line == sl ? sc : 0, 0, size);
            const int to = std::clamp(line == el ? ec : size, from, size);
            // The closing mark goes in first: inserting the three opening bytes at from would
            // shift to. For "abcdefg" marked from 2 to 5, the opening bytes land before "c" and
            // the restore before "f".
            text.insert(static_cast<std::size_t>(to), 1, COLOR_RESTORE);
            // The high bit keeps a colour of 0 from becoming a NUL byte, which would cut the row
            // short when it is passed on as a C string.
            const char escape[3] = {
                COLOR_ESCAPE, static_cast<char>(window->colors[SELECT_COLOR].foreground | 0x80),
                static_cast<char>(window->colors[SELECT_COLOR].background | 0x80)};
            text.insert(static_cast<std::size_t>(from), escape, 3);
        }
    }
    const std::string row =
        BuildPaintedRow(window, text, window->leftColumn + left, right - left + 1, highlighted);
    if (highlighted) {
        UseSelectedColors(window);
    } else {
        UseNormalColors(window);
    }
    WriteClientRow(window, row.c_str(), S + left, clientRow + T, false);
}

void AnchorBlock(Window* window, int column, int line) {
    if (BlockExists(window)) {
        // The old block is cleared before the repaint, so that its marks disappear from the
        // screen. Without an old block nothing needs repainting, since the new one is still empty.
        ClearBlockFields(window);
        SendMessage(window, PAINT, 0, 0);
    }
    window->blockStartLine = window->blockEndLine = I16(line);
    window->blockStartColumn = window->blockEndColumn = I16(column);
}

int LineAtPosition(const Window* window, int position) {
    if (window->lineCount <= 0) return 0;
    const auto begin = window->lineStarts.begin();
    const auto end = begin + window->lineCount;
    const auto it = std::upper_bound(begin, end, position,
                                     [](int p, std::uint16_t start) { return p < start; });
    return it == begin ? 0 : static_cast<int>(it - begin) - 1;
}

int VerticalThumbPosition(const Window* window) {
    // The track is two cells shorter than the client height, which leaves out the arrows at its
    // ends.
    const int H = ClientHeight(window);
    return ThumbPosition(window->topLine, window->lineCount - H, H - 2,
                         window->topLine + H >= window->lineCount);
}

int HorizontalThumbPosition(const Window* window) {
    const int W = ClientWidth(window);
    return ThumbPosition(window->leftColumn, window->textWidth - W, W - 2,
                         window->leftColumn + W >= window->textWidth);
}

int TopLineFromThumb(const Window* window) {
    const int H = ClientHeight(window);
    return OffsetFromThumb(window->vThumbPos, window->lineCount - H, H - 2, H, window->lineCount);
}

int LeftColumnFromThumb(const Window* window) {
    const int W = ClientWidth(window);
    return OffsetFromThumb(window->hThumbPos, window->textWidth - W, W - 2, W, window->textWidth);
}

// Erases the thumb at the stored cell before drawing the new one, so vThumbPos must still hold the
// cell shown on the screen. Cell 1 lies at window row 2, below the arrow.
void MoveVerticalThumb(Window* window, int cell) {
    UseFrameColors(window);
    PutCharInWindow(window, kTrackChar, window->width - 1, window->vThumbPos + 1);
    PutCharInWindow(window, kThumbChar, window->width - 1, cell + 1);
    window->vThumbPos = I16(cell);
}

// Cases that return have dealt with the message; those that break hand it on to the base class. A
// text that is refused returns 0 before that, so the base class does not get the message.
int TextBoxProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case CREATE_WINDOW:
            window->hThumbPos = 1;
            window->vThumbPos = 1;
            ResetLineIndex(window);
            break;
        case CLOSE_WINDOW:
            // Both globals may still point to this window, so the hold and the drag are dropped
            // before it goes away.
            if (TextPaintingHeld(window)) textPaintingHeld = nullptr;
            if (DraggingIn(window)) {
                SendMessage(nullptr, MOUSE_TRAVEL, 0, 0);
                textBoxState = TextBoxState{};
            }
            SendMessage(window, CLEARTEXT, 0, 0);
            // This comes after CLEARTEXT because ClearText puts one entry back into lineStarts.
            window->lineStarts.clear();
            window->lineStarts.shrink_to_fit();
            break;
        case PAINT:
            if (TextPaintingHeld(window)) return 0;
            // A window without lines goes to the base class instead, so PaintText can count on at
            // least one line.
            if (IsShownOnScreen(window) && window->lineCount > 0) return PaintText(window, p1);
            break;
        case KEYBOARD:
            if (!MoveOrSizeInProgress()) {
                for (const ScrollKey& k : kScrollKeys) {
                    if (k.key == p1) {
                        SendMessage(window, k.message, k.direction, 0);
                        return 1;
                    }
                }
            }
            break;
        case LEFT_BUTTON: {
            if (MoveOrSizeInProgress()) return 0;
            const int result = ScrollBarClick(window, static_cast<int>(p1), static_cast<int>(p2));
            // ScrollBarClick gives -1 for a press it does not handle, and 0 or more is a final
            // answer, including a 0 from a scroll that could not move.
            if (result >= 0) return result;
            break;
        }
        case MOUSE_MOVED:
            if (DraggingIn(window)) {
                DragThumb(window, static_cast<int>(p1), static_cast<int>(p2));
                return 1;
            }
            break;
        case BUTTON_RELEASED:
            if (DraggingIn(window)) EndThumbDrag(window);
            break;
        case ADDTEXT:
            if (!AddText(window, ParamPtr<const char>(p1))) return 0;
            break;
        case CLEARTEXT:
            ClearText(window);
            break;
        case SETTEXT:
            if (!SetText(window, ParamPtr<const char>(p1))) return 0;
            break;
        case SCROLL:
            return ScrollVertically(window, p1 != 0);
        case HORIZSCROLL:
            return ScrollHorizontally(window, p1 != 0);
        case SCROLLPAGE:
            return ScrollPage(window, p1 != 0);
        case HORIZPAGE:
            return PageHorizontally(window, p1 != 0);
        case SCROLLDOC:
            return ScrollDocument(window, p1 != 0);
        default:
            break;
    }
    return PassToBaseClass(TEXTBOX, window, message, p1, p2);
}
