// The editor's editing operations and cursor movement, shared by its keys, its mouse and
// the commands that reach it from outside.
#include "controls/editbox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/editbox_blocks.h"
#include "controls/editbox_detail.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/screen.h"
#include "platform/key_codes.h"

using namespace editbox_detail;

namespace {

bool IsSpaceOrNewline(char c) { return c == ' ' || c == '\n'; }

// On the last character of the text, or on its terminating NUL.
bool OnLastCharacter(const Window* w) {
    // Holds on the closing newline as well: in "ab\n" it is true at offsets 2 and 3, and in an
    // empty text at 0. Word movement uses it to stop there.
    const int p = CursorPosition(w);
    return CharAt(w, p) == '\0' || CharAt(w, p + 1) == '\0';
}

// Makes sure one more character fits in the block, growing it 64 bytes at a time up to the
// limit as typing does.
bool GrowForOne(Window* w, int length) {
    // The length is that of the text before the new character, without its NUL. On false nothing
    // has changed, so callers can refuse the key and leave the text as it is.
    if (length + 1 > w->textLimit) return false;
    // The unused part of the block is filled with NULs, so another character in its last byte
    // means the block is full.
    if (w->textCapacity == 0 || CharAt(w, w->textCapacity - 1) != '\0') {
        if (w->textCapacity >= w->textLimit && length + 1 > w->textCapacity) return false;
        // Growth stops at the limit: with a capacity of 64 and a limit of 100 the step of 64 gives
        // 100, not 128. The max below keeps a capacity already above the limit from shrinking.
        const int grown = std::min<int>(w->textCapacity + kCapacityStep, w->textLimit);
        w->textCapacity = static_cast<std::uint16_t>(std::max<int>(grown, w->textCapacity));
    }
    // Length plus 2 covers the new character and the terminating NUL. A resize may move the
    // buffer, so callers must fetch its pointer after this call.
    const std::size_t needed = std::max<std::size_t>(w->textCapacity + 2u, static_cast<std::size_t>(length) + 2);
    if (w->textBuffer.size() < needed) w->textBuffer.resize(needed, '\0');
    return true;
}

// Keeps the line index right without a rebuild when one line grows or shrinks. The cursor's own
// line start stays, since the change lies behind it. This suits changes that add or remove no line
// break; those need BuildLineIndex.
void ShiftFollowingLineStarts(Window* w, int delta) {
    for (int i = w->cursorLine + 1; i < w->lineCount; ++i) {
        auto& start = w->lineStarts[static_cast<std::size_t>(i)];
        start = static_cast<std::uint16_t>(start + delta);
    }
}

}  // namespace

bool IsMultiLineEditor(const Window* window) { return window->attributes & ATTR_MULTILINE; }

int CursorPosition(const Window* window) {
    return LineStart(window, window->cursorLine) + window->cursorColumn;
}

void SendCursor(Window* window) {
    // The column is derived from the scroll position here, but cursorRow is sent as stored, so
    // callers must have updated it first.
    SendMessage(window, KEYBOARD_CURSOR, ClientColumn(window), window->cursorRow);
}

// Adjusts just the scroll position and cursorRow. It neither paints nor sends the cursor, so that
// is left to the caller.
void PlaceCursorInView(Window* w) {
    const int H = ClientHeight(w);
    const int W = ClientWidth(w);
    if (w->cursorLine < w->topLine) {
        w->topLine = w->cursorLine;
    } else if (w->cursorLine >= w->topLine + H) {
        w->topLine = I16(std::max(0, w->cursorLine - H + 1));
    }
    w->cursorRow = I16(w->cursorLine - w->topLine);
    if (w->cursorColumn < w->leftColumn) {
        // Leaves up to four columns visible to the left of the cursor: column 20 gives leftColumn
        // 16, column 2 gives 0.
        w->leftColumn = I16(std::max(0, w->cursorColumn - 4));
    } else if (ClientColumn(w) >= W) {
        w->leftColumn = I16(w->cursorColumn - W + 1);
    }
}

// All checks come before the first write, so a refusal leaves text and capacity as they were. On
// success just the characters have changed: the line index, cursor, modified flag and screen are
// the caller's to update. The characters must not be a view into textBuffer, because the resize
// and the move below would disturb them.
bool InsertIntoText(Window* w, int position, std::string_view chars) {
    if (chars.empty()) return true;
    const int length = TextLength(w);
    position = std::clamp(position, 0, length);
    const int n = static_cast<int>(chars.size());
    if (length + n > w->textLimit || length + n > kMaxTextLength) {
        Beep();
        return false;
    }
    // The insertion is tried on a copy, because whether the result fits the line index can be told
    // only from the whole new text.
    std::string candidate(w->textBuffer.data(), static_cast<std::size_t>(length));
    candidate.insert(static_cast<std::size_t>(position), chars);
    if (!TextFitsIndex(candidate)) {
        Beep();
        return false;
    }
    const int total = length + n;
    if (w->textCapacity < total) w->textCapacity = static_cast<std::uint16_t>(total);
    const std::size_t needed = std::max<std::size_t>(w->textCapacity + 2u, static_cast<std::size_t>(total) + 1);
    if (w->textBuffer.size() < needed) w->textBuffer.resize(needed, '\0');
    char* text = w->textBuffer.data();
    // The extra 1 takes the terminating NUL along: inserting 2 characters at offset 3 of a text of
    // 5 moves 3 bytes. Source and target overlap, hence memmove.
    std::memmove(text + position + n, text + position, static_cast<std::size_t>(length - position + 1));
    std::memcpy(text + position, chars.data(), chars.size());
    return true;
}

// Works in stages: refuse what cannot fit, close an unterminated text, make room, store the
// character, then break the line, wrap or scroll. A code the editor does not store is ignored
// without a beep.
void InsertCharacter(Window* w, int c) {
    if (!Insertable(c) || !HasTextBlock(w)) return;
    const char ch = static_cast<char>(c);
    int length = TextLength(w);
    int position = CursorPosition(w);
    const bool onEnd = CharAt(w, position) == '\0';
    // Overtype never overwrites a line end.
    const bool makeRoom = ch == '\n' || w->insertOn || onEnd || CharAt(w, position) == '\n';
    // Bytes the text will gain: 2 at the very end, for the closing newline and the character, 1
    // for an insertion elsewhere and 0 for overtyping.
    const int grow = (onEnd ? 1 : 0) + (makeRoom ? 1 : 0);
    // A newline is exempt because it splits the line instead of lengthening it.
    const bool lineTooLong = makeRoom && ch != '\n' && LineLength(w, w->cursorLine) + 1 > kMaxLineLength;
    const bool tooManyLines = ch == '\n' && w->lineCount >= kMaxLines;
    if (length + grow > w->textLimit || lineTooLong || tooManyLines) {
        editorState.lastRefusal = lineTooLong    ? EditRefusal::LineTooLong
                                  : tooManyLines ? EditRefusal::TooManyLines
                                                 : EditRefusal::TextFull;
        Beep();
        return;
    }
    if (onEnd) {
        // Typing at the very end first closes the text with a newline.
        if (!GrowForOne(w, length)) {
            editorState.lastRefusal = EditRefusal::TextFull;
            Beep();
            return;
        }
        // The position now points at the new newline, so the character goes in front of it: typing
        // x into an empty text gives "\n" and then "x\n".
        w->textBuffer[static_cast<std::size_t>(position)] = '\n';
        w->textBuffer[static_cast<std::size_t>(position) + 1] = '\0';
        ++length;
        BuildLineIndex(w);
    }
    if (makeRoom) {
        if (!GrowForOne(w, length)) {
            editorState.lastRefusal = EditRefusal::TextFull;
            Beep();
            return;
        }
        char* text = w->textBuffer.data();
        std::memmove(text + position + 1, text + position, static_cast<std::size_t>(length - position + 1));
        ++length;
        ShiftFollowingLineStarts(w, 1);
        const int widest = IsMultiLineEditor(w) && w->lineCount > 1 ? LineLength(w, w->cursorLine) : length;
        w->textWidth = I16(std::max<int>(w->textWidth, std::min(widest, kMaxLineLength)));
        // The new character is not stored yet. This paints the rest of the line shifted, and the
        // character's own cell is drawn at the end of the function.
        PaintTextLine(w, nullptr, w->cursorLine, false);
    }
    w->textBuffer[static_cast<std::size_t>(position)] = ch;
    w->textModified = 1;
    if (ch == '\n') {
        w->leftColumn = 0;
        BuildLineIndex(w);
        // The old line now ends at the new break, so CursorEnd stands on it and CursorRight steps
        // to the next line. CursorRight refuses the closing newline, but another one follows here
        // even at the end of the text: "ab" has become "ab\n\n".
        CursorEnd(w);
        CursorRight(w);
        Repaint(w);
        return;
    }
    const int W = ClientWidth(w);
    if (ClientColumn(w) == W - 1) {
        // Word wrap: the partial word moves to a new line.
        const int lineStart = LineStart(w, w->cursorLine);
        int space = -1;
        for (int col = w->cursorColumn - 1; col > 0; --col) {
            if (CharAt(w, lineStart + col) == ' ') {
                space = col;
                break;
            }
        }
        // The break needs a line more, and after a space one character more: where the
        // text cannot take it, the line scrolls on instead of losing the space before the word.
        const bool roomForBreak = w->lineCount < kMaxLines && (ch != ' ' || TextLength(w) < w->textLimit);
        if (IsMultiLineEditor(w) && w->wrapOn && space > 0 && roomForBreak) {
            int k = 0;
            if (ch != ' ') {
                // Counts the characters of the word before the typed one. With the cursor on
                // column 9 and the space on 6, k is 2. The space is deleted and Enter breaks the
                // line there, so the typed character stands on column 2 of the new line and the
                // cursor ends on 3.
                k = w->cursorColumn - space - 1;
                w->cursorColumn = I16(space);
                SendMessage(w, KEYBOARD, KEY_DEL, 0);
            }
            SendMessage(w, KEYBOARD, KEY_ENTER, 0);
            w->cursorColumn = I16(k);
            if (ch == ' ') return;
        } else {
            // Without a wrap the view moves one column, so the cursor stays inside the window
            // after the step below.
            SendMessage(w, HORIZSCROLL, 1, 0);
        }
    }
    if (!TextPaintingHeld(w)) {
        UseNormalColors(w);
        PutClientChar(w, static_cast<unsigned char>(ch), ClientColumn(w), w->cursorRow);
    }
    ++w->cursorColumn;
}

void DeleteCharacter(Window* w) {
    if (BlockExists(w)) {
        SendMessage(w, COMMAND, ID_DELETETEXT, 0);
        Repaint(w);
        return;
    }
    const int position = CursorPosition(w);
    const char c = CharAt(w, position);
    // The closing newline is never deleted here, just as CursorRight never passes it.
    if (c == '\0' || (c == '\n' && CharAt(w, position + 1) == '\0')) return;
    // Deleting a line break joins two lines, which is refused if the joined line would be too
    // long.
    if (c == '\n' && LineLength(w, w->cursorLine) + LineLength(w, w->cursorLine + 1) > kMaxLineLength) {
        Beep();
        return;
    }
    const int length = TextLength(w);
    char* text = w->textBuffer.data();
    // Moves the tail together with its NUL: deleting offset 1 of "abc" moves 2 bytes.
    std::memmove(text + position, text + position + 1, static_cast<std::size_t>(length - position));
    w->textModified = 1;
    if (c == '\n') {
        BuildLineIndex(w);
        Repaint(w);
    } else {
        ShiftFollowingLineStarts(w, -1);
        PaintTextLine(w, nullptr, w->cursorLine, false);
    }
}

void InsertTab(Window* w, MessageParam shift) {
    if (!IsMultiLineEditor(w)) {
        PostMessage(w->parentWindow, KEYBOARD, KEY_TAB, shift);
        return;
    }
    const int tab = std::max(1, editorSettings.tabWidth);
    // The test comes last, so a cursor already on a tab stop goes on to the next: with a width of
    // 4, both column 4 and column 5 lead to 8. Overtype mode moves over the text and inserts
    // nothing.
    do {
        if (!w->insertOn && OnLastCharacter(w)) break;
        if (w->insertOn && TextLength(w) + 1 > w->textLimit) break;
        const int line = w->cursorLine;
        const int column = w->cursorColumn;
        SendMessage(w, KEYBOARD, w->insertOn ? ' ' : KEY_RIGHT, 0);
        // A refused key leaves the cursor where it was, and without this exit the loop would not
        // end.
        if (w->cursorLine == line && w->cursorColumn == column) break;
    } while (w->cursorColumn % tab != 0);
}

void CursorLeft(Window* w) {
    if (w->cursorColumn > 0) {
        const int old = w->cursorColumn--;
        // The value from before the step is compared: leaving column 5 with leftColumn 5 would put
        // the cursor left of the view.
        if (old <= w->leftColumn && w->leftColumn > 0) SendMessage(w, HORIZSCROLL, 0, 0);
    } else if (IsMultiLineEditor(w) && w->cursorLine > 0) {
        CursorUp(w);
        CursorEnd(w);
    }
}

void CursorRight(Window* w) {
    const int position = CursorPosition(w);
    const char c = CharAt(w, position);
    // Never past the closing newline; onto the end of a last line that has none.
    if (c == '\0' || (c == '\n' && CharAt(w, position + 1) == '\0')) return;
    if (c == '\n') {
        // The column is cleared before the line changes, so the cursor arrives at the start of the
        // next line.
        CursorHome(w);
        CursorDown(w);
        return;
    }
    ++w->cursorColumn;
    if (ClientColumn(w) == ClientWidth(w)) SendMessage(w, HORIZSCROLL, 1, 0);
}

void CursorUp(Window* w) {
    if (!IsMultiLineEditor(w) || w->cursorLine <= 0) return;
    const int target = w->cursorLine - 1;
    if (target < w->topLine) SendMessage(w, SCROLL, 0, 0);
    // Repeats the test because the line must be visible even if the SCROLL message did not move
    // topLine. The row below is computed from the final value.
    if (target < w->topLine) w->topLine = I16(target);
    w->cursorLine = I16(target);
    w->cursorRow = I16(target - w->topLine);
    FitCursorColumn(w);
}

void CursorDown(Window* w) {
    if (!IsMultiLineEditor(w) || w->cursorLine + 1 >= w->lineCount) return;
    const int target = w->cursorLine + 1;
    const int H = ClientHeight(w);
    if (target >= w->topLine + H) SendMessage(w, SCROLL, 1, 0);
    if (target >= w->topLine + H) w->topLine = I16(std::max(0, target - H + 1));
    w->cursorLine = I16(target);
    w->cursorRow = I16(target - w->topLine);
    FitCursorColumn(w);
}

void CursorHome(Window* w) {
    w->cursorColumn = 0;
    if (w->leftColumn != 0) {
        w->leftColumn = 0;
        Repaint(w);
    }
}

void CursorEnd(Window* w) {
    w->cursorColumn = I16(LineLength(w, w->cursorLine));
    const int W = ClientWidth(w);
    if (ClientColumn(w) >= W) {
        w->leftColumn = I16(w->cursorColumn - W + 1);
        Repaint(w);
    }
}

void FitCursorColumn(Window* w) {
    // The earlier column is not remembered: going from column 4 through a line of three characters
    // leaves the cursor on column 3 from then on.
    w->cursorColumn = I16(std::min<int>(w->cursorColumn, LineLength(w, w->cursorLine)));
    const int old = w->leftColumn;
    if (w->cursorColumn < w->leftColumn) {
        w->leftColumn = I16(std::max(0, w->cursorColumn - 4));
    } else if (ClientColumn(w) >= ClientWidth(w)) {
        w->leftColumn = I16(w->cursorColumn - ClientWidth(w) + 1);
    }
    if (w->leftColumn != old) Repaint(w);
}

namespace {

// Word movement paints nothing during its single steps.
class PaintingSuspended {
public:
    explicit PaintingSuspended(Window* w) : window_(w), wasVisible_(w->attributes & ATTR_VISIBLE) {
        window_->attributes = static_cast<std::uint16_t>(window_->attributes & ~ATTR_VISIBLE);
    }
    ~PaintingSuspended() {
        // A window that was hidden before stays hidden. Copying is ruled out because a copy's
        // destructor would turn painting on again too early.
        if (wasVisible_) window_->attributes = static_cast<std::uint16_t>(window_->attributes | ATTR_VISIBLE);
    }
    PaintingSuspended(const PaintingSuspended&) = delete;
    PaintingSuspended& operator=(const PaintingSuspended&) = delete;

private:
    Window* window_;
    bool wasVisible_;
};

// One step; false when the cursor did not move.
bool Step(Window* w, void (*move)(Window*)) {
    // Comparing the position before and after lets the word loops stop at a move that had no
    // effect.
    const int line = w->cursorLine;
    const int column = w->cursorColumn;
    move(w);
    return w->cursorLine != line || w->cursorColumn != column;
}

}  // namespace

void WordRight(Window* w) {
    const int oldTop = w->topLine;
    const int oldLeft = w->leftColumn;
    {
        // The inner scope ends before the repaint below, which needs the window visible again. The
        // first loop leaves the current word, the second crosses spaces and line breaks: in "one
        // two" column 0 leads to 3 and then to 4.
        PaintingSuspended suspended(w);
        while (!IsSpaceOrNewline(CursorChar(w)) && !OnLastCharacter(w) && Step(w, CursorRight)) {
        }
        while (IsSpaceOrNewline(CursorChar(w)) && !OnLastCharacter(w) && Step(w, CursorRight)) {
        }
    }
    SendCursor(w);
    if (w->topLine != oldTop || w->leftColumn != oldLeft) Repaint(w);
}

void WordLeft(Window* w) {
    const int oldTop = w->topLine;
    const int oldLeft = w->leftColumn;
    {
        PaintingSuspended suspended(w);
        // The first step leaves the start of a word, so that repeated calls get further. The loops
        // then cross the gap and the word before it, stopping on the space in front or at the
        // beginning of the text.
        bool moved = Step(w, CursorLeft);
        while (moved && IsSpaceOrNewline(CursorChar(w)) && !AtBeginning(w)) moved = Step(w, CursorLeft);
        while (!IsSpaceOrNewline(CursorChar(w)) && !AtBeginning(w) && Step(w, CursorLeft)) {
        }
        if (IsSpaceOrNewline(CursorChar(w))) CursorRight(w);
    }
    const int W = ClientWidth(w);
    // Crossing a line end may have scrolled sideways on the way. If the cursor still fits the old
    // view, that view is kept: with 20 columns and oldLeft 5, columns 5 to 24 do.
    if (w->leftColumn != oldLeft && w->cursorColumn >= oldLeft && w->cursorColumn < oldLeft + W) {
        w->leftColumn = I16(oldLeft);
    }
    w->cursorRow = I16(w->cursorLine - w->topLine);
    SendCursor(w);
    if (w->topLine != oldTop || w->leftColumn != oldLeft) Repaint(w);
}
