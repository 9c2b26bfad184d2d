/*
 * Marks, deletes, clears and reformats blocks of text in the editor. Mouse and Shift+key marking
 * share one global state, while the block itself lives in the window's fields: marking anchors one
 * end, ExtendBlock moves the other, and NormaliseBlock puts the two in order once marking ends.
 * The text operations read the block through Ordered, turn its ends into text offsets and change
 * the buffer. After a change the line index must be rebuilt before lines and columns are looked up
 * again, and only then can the cursor be placed.
 */
#include "controls/editbox_blocks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/clipboard.h"
#include "controls/editbox.h"
#include "controls/editbox_detail.h"
#include "controls/textbox.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "platform/key_codes.h"

// One state serves all editors, so code that reads it for a window has to compare markingWindow as
// well.
MarkingState markingState;

namespace {

// Narrows without a range check; callers bound the value first.
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

void Repaint(Window* w) { SendMessage(w, PAINT, 0, 0); }

// A block with its start at or before its end, in text lines and columns. The end is exclusive.
struct OrderedBlock {
    int startLine, startColumn, endLine, endColumn;
};

// Works on a copy, so a block still being marked keeps its anchor in the window's fields. A block
// from (5,2) back to (3,7), as line and column, comes out as (3,7) to (5,2).
OrderedBlock Ordered(const Window* w) {
    OrderedBlock b{w->blockStartLine, w->blockStartColumn, w->blockEndLine, w->blockEndColumn};
    if (b.endLine < b.startLine || (b.endLine == b.startLine && b.endColumn < b.startColumn)) {
        std::swap(b.startLine, b.endLine);
        std::swap(b.startColumn, b.endColumn);
    }
    // Ends that lie beyond the text (a block left over from an older text) are pulled in.
    const int lastLine = std::max(0, w->lineCount - 1);
    b.startLine = std::clamp(b.startLine, 0, lastLine);
    // The end may stand one line past the last, where its column is forced to 0; the start may
    // not.
    b.endLine = std::clamp(b.endLine, 0, lastLine + 1);
    b.startColumn = std::clamp(b.startColumn, 0, LineLength(w, b.startLine));
    b.endColumn = b.endLine > lastLine ? 0 : std::clamp(b.endColumn, 0, LineLength(w, b.endLine));
    return b;
}

// Valid only while the line index matches the buffer.
int Position(const Window* w, int line, int column) { return LineStart(w, line) + column; }

void CursorToBlockStart(Window* w, const OrderedBlock& b) {
    w->cursorLine = I16(b.startLine);
    w->cursorColumn = I16(b.startColumn);
    PlaceCursorInView(w);
}

// An empty line is blank too; a tab makes a line non-blank.
bool LineIsBlank(const Window* w, int line) {
    const int start = LineStart(w, line);
    const int length = LineLength(w, line);
    for (int i = 0; i < length; ++i) {
        if (CharAt(w, start + i) != ' ') return false;
    }
    return true;
}

// Line breaks inside [a, z) become spaces, then new breaks go in at spaces so that each
// line holds at most width - 1 characters; a single longer word keeps a line of its own.
void JoinAndBreak(std::string& text, int a, int z, int width) {
    // Characters are only exchanged one for one, here and below, so the text keeps its length and
    // the callers' offsets stay valid.
    for (int p = a; p < z; ++p) {
        if (text[static_cast<std::size_t>(p)] == '\n') text[static_cast<std::size_t>(p)] = ' ';
    }
    int h = a;
    while (h + width - 1 < z) {
        // With width 10 and h 0, at is 9: a space there leaves characters 0 to 8, nine in all, on
        // the line. The search runs backwards to find the last space that fits, and stops short of
        // h because a break there would make an empty line.
        const int at = h + width - 1;
        int space = -1;
        for (int p = at; p > h; --p) {
            if (text[static_cast<std::size_t>(p)] == ' ') {
                space = p;
                break;
            }
        }
        // No space fits, so the word is too long and the first space after it is taken. With width
        // 5, "abcdefgh ij" breaks at offset 8. The h + 1 bound matters when the width is 0, where
        // at lies before h.
        for (int p = std::max(at + 1, h + 1); space < 0 && p < z; ++p) {
            if (text[static_cast<std::size_t>(p)] == ' ') space = p;
        }
        if (space < 0) break;
        text[static_cast<std::size_t>(space)] = '\n';
        h = space + 1;
    }
}

bool ReformatParagraphAtCursor(Window* w) {
    const int W = ClientWidth(w);
    const int first = w->cursorLine;
    // Remembered before CursorHome moves the cursor; a column outside the client width falls back
    // to 0.
    const int column = w->cursorColumn < W ? w->cursorColumn : 0;
    CursorHome(w);
    // Nothing to reformat here: the cursor steps down a line instead, and false tells
    // ReformatParagraph that the text is unchanged.
    if (first >= w->lineCount || LineIsBlank(w, first)) {
        SendMessage(w, KEYBOARD, KEY_DN, 0);
        return false;
    }
    int last = first;
    while (last + 1 < w->lineCount && !LineIsBlank(w, last + 1)) ++last;
    const int a = LineStart(w, first);
    int z = LineStart(w, last) + LineLength(w, last);
    // A following blank line of spaces is joined as well, from its first space on.
    if (last + 1 < w->lineCount && LineLength(w, last + 1) > 0) z = LineStart(w, last + 1);
    std::string text = WholeText(w);
    JoinAndBreak(text, a, z, W);
    // The length is unchanged, so what can fail here is the check of the line bounds. The text
    // then stays as it was.
    if (!ChangeFits(w, text)) {
        Beep();
        return false;
    }
    CommitText(w, text);
    BuildLineIndex(w);
    w->cursorLine = I16(first);
    w->cursorColumn = I16(std::min(column, LineLength(w, first)));
    if (w->topLine > first) w->topLine = I16(first);
    PlaceCursorInView(w);
    return true;
}

bool ReformatBlock(Window* w) {
    const OrderedBlock b = Ordered(w);
    const int start = Position(w, b.startLine, b.startColumn);
    const int end = Position(w, b.endLine, b.endColumn);
    const bool toTextEnd = CharAt(w, end) == '\0';
    // An empty line before the block, and after it; at the very end of the text the first
    // break after it closes the text, as typing there does.
    const std::string before = b.startColumn == 0 ? "\n" : "\n\n";
    const std::string after = toTextEnd ? "\n\n\n" : "\n\n";
    std::string text = WholeText(w);
    // The later insertion goes first, since inserting at start would shift end.
    text.insert(static_cast<std::size_t>(end), after);
    text.insert(static_cast<std::size_t>(start), before);
    const int k = static_cast<int>(before.size());
    // The inserted breaks lie outside the range, or they would be turned into spaces. With start
    // 4, end 10 and one break before, the block now spans 5 to 11.
    JoinAndBreak(text, start + k, end + k, ClientWidth(w));
    if (!ChangeFits(w, text)) {
        Beep();
        return false;
    }
    CommitText(w, text);
    ClearBlockFields(w);
    BuildLineIndex(w);
    // Two characters past the block's new end, behind the first two breaks inserted there. This
    // relies on JoinAndBreak keeping the length.
    const int cursor = end + k + 2;
    const int line = LineAtPosition(w, cursor);
    w->cursorLine = I16(line);
    w->cursorColumn = I16(cursor - LineStart(w, line));
    w->leftColumn = 0;
    PlaceCursorInView(w);
    return true;
}

}  // namespace

// Replaces the whole text with `text`, keeping the block size rules of the editor.
void CommitText(Window* w, const std::string& text) {
    // Leaves at least two zero bytes behind the text. The size must already be known to fit,
    // through ChangeFits or because the text only got shorter, and the caller rebuilds the line
    // index afterwards.
    const std::size_t needed = std::max<std::size_t>(w->textCapacity + 2u, text.size() + 2);
    if (text.size() > w->textCapacity) w->textCapacity = static_cast<std::uint16_t>(text.size());
    // Clears the old text first, so that no tail of a longer one remains behind the new end.
    std::fill(w->textBuffer.begin(), w->textBuffer.end(), '\0');
    if (w->textBuffer.size() < needed) w->textBuffer.resize(needed, '\0');
    std::memcpy(w->textBuffer.data(), text.data(), text.size());
}

// A copy without the zero padding: callers edit it freely and drop it if ChangeFits refuses the
// result.
std::string WholeText(const Window* w) {
    return std::string(w->textBuffer.data(), static_cast<std::size_t>(TextLength(w)));
}

// Asked before CommitText, so that a refused change leaves the buffer untouched. A text of exactly
// textLimit characters fits.
bool ChangeFits(const Window* w, const std::string& text) {
    return static_cast<int>(text.size()) <= w->textLimit && TextFitsIndex(text);
}

void PlaceCursorAtOffset(Window* w, int offset) {
    int line = 0;
    while (line + 1 < w->lineCount && LineStart(w, line + 1) <= offset) ++line;
    w->cursorLine = I16(line);
    w->cursorColumn = I16(offset - LineStart(w, line));
    PlaceCursorInView(w);
}

bool ShiftMarkingIn(const Window* window) {
    return markingState.shiftMarking && markingState.markingWindow == window;
}

// markingActive is set for Shift marking too, so shiftMarking has to be ruled out.
bool MouseMarkingIn(const Window* window) {
    return markingState.markingActive && !markingState.shiftMarking &&
           markingState.markingWindow == window;
}

// Gives the half-open range [start, end) of text offsets and leaves the window's fields alone.
void BlockPositions(const Window* window, int& start, int& end) {
    const OrderedBlock b = Ordered(window);
    start = Position(window, b.startLine, b.startColumn);
    end = std::max(start, Position(window, b.endLine, b.endColumn));
}

// Reorders the window's own fields, which loses track of the anchor, so it is called only when
// marking ends.
void NormaliseBlock(Window* window) {
    markingState.markingActive = 0;
    if (window->blockEndLine < window->blockStartLine) {
        std::swap(window->blockStartLine, window->blockEndLine);
        std::swap(window->blockStartColumn, window->blockEndColumn);
    }
    // Compares columns only within one line; after the swap above the lines differ and this does
    // not undo it.
    if (window->blockStartLine == window->blockEndLine &&
        window->blockEndColumn < window->blockStartColumn) {
        std::swap(window->blockStartColumn, window->blockEndColumn);
    }
    // Marking that ended where it began leaves no block.
    if (window->blockStartLine == window->blockEndLine &&
        window->blockStartColumn == window->blockEndColumn) {
        ClearBlockFields(window);
    }
}

// Takes view coordinates and moves only the block's end, which may pass in front of the start
// while marking goes on.
void ExtendBlock(Window* window, int column, int row) {
    const int oldFirst = std::min(window->blockStartLine, window->blockEndLine);
    const int oldLast = std::max(window->blockStartLine, window->blockEndLine);
    const int line = std::clamp(window->topLine + row, 0, std::max(0, window->lineCount - 1));
    // Stops at the line's end: with leftColumn 10 and a line of 15 characters, column 8 is cut to
    // 5, which is text column 15.
    const int limited = std::min(column, LineLength(window, line) - window->leftColumn);
    window->blockEndColumn = I16(std::max(0, limited + window->leftColumn));
    window->blockEndLine = I16(line);
    const int newFirst = std::min(window->blockStartLine, window->blockEndLine);
    const int newLast = std::max(window->blockStartLine, window->blockEndLine);
    // The lines that left the block, the block's lines, and those that joined it.
    const int from = std::max<int>(std::min(oldFirst, newFirst), window->topLine);
    const int to = std::min(std::max(oldLast, newLast), window->topLine + ClientHeight(window) - 1);
    for (int l = from; l <= to; ++l) PaintTextLine(window, nullptr, l, false);
}

bool IsShiftMarkingKey(int key) {
    switch (key) {
        case KEY_CTRL_PGUP:
        case KEY_HOME:
        case KEY_UP:
        case KEY_PGUP:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_END:
        case KEY_DN:
        case KEY_PGDN:
            return true;
        default:
            // The same range of Ctrl codes that CtrlKeyTaken lets through to the editor.
            return key >= KEY_CTRL_LEFT && key <= KEY_CTRL_HOME;
    }
}

// EditKey calls this before the movement key acts, so the anchor is the cursor's old place;
// ExtendBlock follows after the move. Further keys return at once and keep the anchor.
void StartShiftMarking(Window* window) {
    if (ShiftMarkingIn(window)) return;
    markingState = MarkingState{};
    markingState.shiftMarking = 1;
    markingState.markingActive = 1;
    markingState.markingWindow = window;
    if (BlockExists(window)) {
        // A block whose end stands at the cursor grows on from its other end: where Shift
        // counts as released with every key, each key would otherwise start a new block.
        const OrderedBlock b = Ordered(window);
        const int line = window->cursorLine;
        const int column = window->cursorColumn;
        if (line == b.endLine && column == b.endColumn) {
            window->blockStartLine = I16(b.startLine);
            window->blockStartColumn = I16(b.startColumn);
        } else if (line == b.startLine && column == b.startColumn) {
            // At the front end the block is turned round: for columns 0 to 5 with the cursor at 0,
            // the anchor becomes 5 and the end 0.
            window->blockStartLine = I16(b.endLine);
            window->blockStartColumn = I16(b.endColumn);
        } else {
            // The cursor stands at neither end, so the old block is given up for a new one.
            AnchorBlock(window, column, line);
            return;
        }
        window->blockEndLine = I16(line);
        window->blockEndColumn = I16(column);
        return;
    }
    AnchorBlock(window, window->cursorColumn, window->cursorLine);
}

// Marking goes on while either Shift key is still down. Afterwards the block remains in the
// window; only the marking state is reset.
void EndShiftMarking(Window* window, MessageParam shiftState) {
    if ((shiftState & SHIFT_EITHER) || !ShiftMarkingIn(window)) return;
    NormaliseBlock(window);
    markingState = MarkingState{};
}

void ForgetMarking(const Window* window) {
    if (markingState.markingWindow != window) return;
    // Lifts the mouse confinement set by MarkingMouseMoved. It must come before the reset, which
    // would make MouseMarkingIn false.
    if (MouseMarkingIn(window)) SendMessage(nullptr, MOUSE_TRAVEL, 0, 0);
    markingState = MarkingState{};
}

// Only records the press, in view coordinates. The block starts with the first mouse move, so a
// plain click marks nothing.
void NoteButtonPress(Window* window, int pressColumn, int pressRow) {
    markingState = MarkingState{};
    markingState.buttonDown = 1;
    markingState.pressColumn = I16(pressColumn);
    markingState.pressRow = I16(pressRow);
    markingState.markingWindow = window;
}

// Returns 1 when the move was used for marking, and -1 to let EditBoxProc pass it to the base
// class.
int MarkingMouseMoved(Window* window, MessageParam x, MessageParam y) {
    const Rect c = ClientAreaRect(window);
    if (x < c.left || x > c.right || y < c.top || y > c.bottom) return -1;
    const int column = static_cast<int>(x) - window->rect.left - LeftInset(window);
    const int row = static_cast<int>(y) - window->rect.top - TopInset(window);
    if (row >= window->lineCount - window->topLine) return -1;
    // The press must still be held: a release elsewhere never reached this editor.
    if (markingState.buttonDown && markingState.markingWindow == window && (GetMouseButtons() & 1)) {
        // Adding the scroll offsets turns the press into a text position: press column 3 with
        // leftColumn 10 anchors at 13.
        AnchorBlock(window, markingState.pressColumn + window->leftColumn,
                    markingState.pressRow + window->topLine);
        markingState.markingActive = 1;
        // Cleared so that later moves extend the block instead of anchoring it again.
        markingState.buttonDown = 0;
        const Rect travel = window->rect;
        SendMessage(nullptr, MOUSE_TRAVEL, PtrParam(&travel), 0);
    }
    if (MouseMarkingIn(window) && !MoveOrSizeInProgress()) {
        ExtendBlock(window, column, row);
        return 1;
    }
    return -1;
}

int MarkingLeftButton(Window* window, MessageParam x, MessageParam y) {
    const Rect c = ClientAreaRect(window);
    // A press inside the text is consumed, so that LeftButton does not drop the block being
    // marked.
    if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) return 1;
    // The mouse is confined to the window: this is the frame, which scrolls the text.
    const int column = static_cast<int>(x) - window->rect.left - LeftInset(window);
    const int row = static_cast<int>(y) - window->rect.top - TopInset(window);
    // The block grows only if the scroll succeeded. The four tests are independent, so a corner
    // can scroll both ways.
    if (x == window->rect.left && SendMessage(window, HORIZSCROLL, 0, 0)) ExtendBlock(window, column - 1, row);
    if (x == window->rect.right && SendMessage(window, HORIZSCROLL, 1, 0)) ExtendBlock(window, column + 1, row);
    // Pulls the row back into the view: with a top inset of 1 the border is row -1, and row 0 is
    // the line just scrolled in.
    if (y == window->rect.top && SendMessage(window, SCROLL, 0, 0)) ExtendBlock(window, column, row + 1);
    if (y == window->rect.bottom && SendMessage(window, SCROLL, 1, 0)) ExtendBlock(window, column, row - 1);
    Repaint(window);
    return 1;
}

int MarkingButtonReleased(Window* window) {
    // Done even if no marking began, or a later move could still start a block from this press.
    if (markingState.markingWindow == window) markingState.buttonDown = 0;
    if (MouseMarkingIn(window) && !MoveOrSizeInProgress()) {
        SendMessage(nullptr, MOUSE_TRAVEL, 0, 0);
        NormaliseBlock(window);
        markingState = MarkingState{};
        return 1;
    }
    return -1;
}

void DeleteBlockText(Window* w) {
    if (!BlockExists(w)) return;
    const OrderedBlock b = Ordered(w);
    const int start = Position(w, b.startLine, b.startColumn);
    const int end = std::max(start, Position(w, b.endLine, b.endColumn));
    w->textModified = 1;
    const int length = TextLength(w);
    char* text = w->textBuffer.data();
    // Moves the terminating zero along with the tail. Deleting offsets 1 to 3 of "abcdef" moves
    // four bytes and gives "adef"; the fill then zeroes bytes 5 and 6, the leftovers of the old
    // text.
    std::memmove(text + start, text + end, static_cast<std::size_t>(length - end + 1));
    std::fill(text + length - (end - start) + 1, text + length + 1, '\0');
    ClearBlockFields(w);
    BuildLineIndex(w);
    // The block's start is still valid, as nothing before it changed.
    CursorToBlockStart(w, b);
    SendCursor(w);
    Repaint(w);
}

void ClearBlockText(Window* w) {
    if (!BlockExists(w)) return;
    const OrderedBlock b = Ordered(w);
    const int start = Position(w, b.startLine, b.startColumn);
    const int end = std::max(start, Position(w, b.endLine, b.endColumn));
    // The block's characters go; the line breaks between them stay.
    std::string text = WholeText(w);
    // Clearing offsets 1 to 4 of "ab\ncd" keeps the one break and gives "a\nd", so the number of
    // lines stays the same.
    std::string kept;
    for (int p = start; p < end; ++p) {
        if (text[static_cast<std::size_t>(p)] == '\n') kept += '\n';
    }
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), kept);
    CommitText(w, text);
    ClearBlockFields(w);
    BuildLineIndex(w);
    CursorToBlockStart(w, b);
    w->textModified = 1;
    SendCursor(w);
    Repaint(w);
}

void ReformatParagraph(Window* w) {
    if (!HasTextBlock(w)) return;
    // False means that the text was left unchanged, so it is neither flagged as modified nor
    // repainted.
    if (!(BlockExists(w) ? ReformatBlock(w) : ReformatParagraphAtCursor(w))) return;
    w->textModified = 1;
    Repaint(w);
    SendCursor(w);
}
