// The editor control's window procedure: keys, mouse, scrolling and the text messages.
#include "controls/editbox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/clipboard.h"
#include "controls/editbox_blocks.h"
#include "controls/editbox_undo.h"
#include "controls/editbox_detail.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/screen.h"
#include "platform/key_codes.h"

// Both objects are shared by all editors, not kept per window; ResetControlState gives them their
// default values again.
EditorSettings editorSettings;
EditorState editorState;

using namespace editbox_detail;

namespace {

bool ReadOnly(const Window* w) { return w->attributes & ATTR_READONLY; }
// Repaints only when there was a block, so plain cursor movement costs no painting.
void DropBlock(Window* w) {
    if (!BlockExists(w)) return;
    ClearBlockFields(w);
    Repaint(w);
}

// The cursor at the start of the text, the view on its first cell, no block.
void HomeCursorAndView(Window* w) {
    w->cursorLine = 0;
    w->cursorColumn = 0;
    w->cursorRow = 0;
    w->leftColumn = 0;
    w->topLine = 0;
    // Only fields change here. Neither ResetText nor SetText repaints after it, so the new view
    // shows at the next PAINT.
    ClearBlockFields(w);
}

void ResetText(Window* w) {
    w->textBuffer.assign((IsMultiLineEditor(w) ? kMultiLineCapacity : kSingleLineCapacity) + 2u, '\0');
    w->lineCount = 0;
    w->textWidth = 0;
    w->textModified = 0;
    ForgetUndoSteps(w);
    ResetLineIndex(w);
    HomeCursorAndView(w);
}

// --- keys

constexpr KeyCode kKeysForTheBase[] = {KEY_ESC, KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6,
                                       KEY_F7,  KEY_F8, KEY_F9, KEY_F10, KEY_SHIFT_INS,
                                       KEY_SHIFT_DEL, KEY_INS};

// These keys go to the base class whatever the shift state, so the editor never stores them or
// moves on them.
bool GoesToBase(int key) {
    return std::find(std::begin(kKeysForTheBase), std::end(kKeysForTheBase), key) !=
           std::end(kKeysForTheBase);
}

bool CtrlKeyTaken(int key) {
    // Relies on the key codes from KEY_CTRL_LEFT to KEY_CTRL_HOME being consecutive: a new code
    // placed between them would be taken by the editor too.
    return key == KEY_CTRL_PGUP || (key >= KEY_CTRL_LEFT && key <= KEY_CTRL_HOME);
}

// The movement keys; false when the key is none of them.
bool MovementKey(Window* w, int key, MessageParam shift) {
    // A single-line field still answers true for Up, Down and the page keys. They count as handled
    // without moving anything, and EditKey does not go on to treat them as editing keys.
    const bool multi = IsMultiLineEditor(w);
    switch (key) {
        case KEY_LEFT: CursorLeft(w); return true;
        case KEY_RIGHT: CursorRight(w); return true;
        case KEY_UP: if (multi) CursorUp(w); return true;
        case KEY_DN: if (multi) CursorDown(w); return true;
        case KEY_HOME: CursorHome(w); return true;
        case KEY_END: CursorEnd(w); return true;
        case KEY_PGUP:
        case KEY_PGDN:
            if (multi) PassToBaseClass(EDITBOX, w, KEYBOARD, key, shift);
            return true;
        case KEY_CTRL_PGUP:
        case KEY_CTRL_PGDN:
            PassToBaseClass(EDITBOX, w, KEYBOARD, key, shift);
            return true;
        case KEY_CTRL_LEFT: WordLeft(w); return true;
        case KEY_CTRL_RIGHT: WordRight(w); return true;
        case KEY_CTRL_HOME:
            if (multi) {
                SendMessage(w, SCROLLDOC, 1, 0);
                w->cursorLine = 0;
                w->cursorRow = 0;
            }
            CursorHome(w);
            return true;
        case KEY_CTRL_END:
            if (multi && w->lineCount > 0 && w->cursorLine != w->lineCount - 1) {
                SendMessage(w, SCROLLDOC, 0, 0);
                w->cursorLine = I16(w->lineCount - 1);
                w->cursorRow = I16(w->cursorLine - w->topLine);
                // The column still belongs to the old line, so it is set to the line's start
                // before CursorEnd moves along the new one.
                CursorHome(w);
            }
            CursorEnd(w);
            return true;
        default:
            return false;
    }
}

// A character typed over the marked block replaces it, as one change with the typing that
// follows.
void TypeOverBlock(Window* w) {
    SendMessage(w, COMMAND, ID_DELETETEXT, 0);
    Repaint(w);
}

void EditingKey(Window* w, int key, MessageParam shift) {
    switch (key) {
        case KEY_BS:
            // Nothing stands before the start of the text: deleting the first character
            // instead would lose it.
            if (!BlockExists(w) && AtBeginning(w)) {
                Beep();
                return;
            }
            // Backspace is a step to the left and then a Delete: with the cursor between b and c
            // of "abc", it is b that goes.
            CursorLeft(w);
            DeleteCharacter(w);
            return;
        case KEY_DEL:
            DeleteCharacter(w);
            return;
        case KEY_ENTER:
            if (!IsMultiLineEditor(w)) {
                // Posted, not sent, because EditKey still uses this window after the return, while
                // the parent may close it on Enter.
                PostMessage(w->parentWindow, KEYBOARD, KEY_ENTER, shift);
                return;
            }
            if (BlockExists(w)) TypeOverBlock(w);
            InsertCharacter(w, '\n');
            return;
        case KEY_TAB:
            InsertTab(w, shift);
            return;
        case KEY_SHIFT_TAB:
            if (shift & SHIFT_EITHER) InsertTab(w, shift);
            return;
        default:
            // A key the editor does not store must not cost the user the marked block.
            if (!Insertable(key)) return;
            if (BlockExists(w)) TypeOverBlock(w);
            InsertCharacter(w, key);
            return;
    }
}

// A one-line field of a dialog has no Edit menu: Ctrl+C, Ctrl+X and Ctrl+V copy, cut and
// paste there, the paste taking the clipboard's first line. False for any other key.
bool FieldClipboardKey(Window* w, int key) {
    if (key != KEY_CTRL_C && key != KEY_CTRL_X && key != KEY_CTRL_V) return false;
    if (key != KEY_CTRL_V) {
        CopyBlockToClipboard(w);
        if (key == KEY_CTRL_X && !ReadOnly(w) && BlockExists(w)) SendMessage(w, COMMAND, ID_DELETETEXT, 0);
    } else if (!ReadOnly(w) && clipboard.holdsText) {
        const std::string_view held(clipboard.clipboardText.data(), clipboard.clipboardText.size());
        const std::string_view line = held.substr(0, held.find('\n'));
        if (BlockExists(w)) SendMessage(w, COMMAND, ID_DELETETEXT, 0);
        if (InsertTextAtCursor(w, line.data(), static_cast<int>(line.size()))) {
            w->cursorColumn = I16(w->cursorColumn + static_cast<int>(line.size()));
            PlaceCursorInView(w);
        }
    }
    Repaint(w);
    SendCursor(w);
    return true;
}

int EditKey(Window* w, int key, MessageParam shift) {
    if (!IsMultiLineEditor(w) && (shift & SHIFT_CTRL) && HasTextBlock(w) && !MoveOrSizeInProgress() &&
        FieldClipboardKey(w, key))
        return 1;
    if (MoveOrSizeInProgress() || (shift & SHIFT_ALT) || GoesToBase(key) ||
        ((shift & SHIFT_CTRL) && !CtrlKeyTaken(key)) || !HasTextBlock(w)) {
        return PassToBaseClass(EDITBOX, w, KEYBOARD, key, shift);
    }
    if (IsMultiLineEditor(w) && (shift & SHIFT_EITHER) && IsShiftMarkingKey(key)) StartShiftMarking(w);
    if (MovementKey(w, key, shift)) {
        if (ShiftMarkingIn(w)) {
            ExtendBlock(w, ClientColumn(w), w->cursorRow);
        } else {
            DropBlock(w);
        }
        SendCursor(w);
    } else if (!ReadOnly(w)) {
        {
            // Typing on at one place (line breaks and Backspace included) is undone as one.
            EditorChange change(w, UndoGrouping::Typing);
            EditingKey(w, key, shift);
        }
        SendCursor(w);
    }
    return 1;
}

// --- messages

bool InClientArea(const Window* w, MessageParam column, MessageParam row) {
    // Takes screen coordinates; the last column and the last row count as inside.
    const Rect c = ClientAreaRect(w);
    return column >= c.left && column <= c.right && row >= c.top && row <= c.bottom;
}

int LeftButton(Window* w, MessageParam x, MessageParam y) {
    // While Shift is marking a block, a press is swallowed, so the mouse cannot move the cursor
    // away from the end being extended.
    if (ShiftMarkingIn(w)) return 1;
    if (MoveOrSizeInProgress()) return PassToBaseClass(EDITBOX, w, LEFT_BUTTON, x, y);
    // From screen cells to cells of the client area; the view's scroll is added further down.
    const int col = static_cast<int>(x) - w->rect.left - LeftInset(w);
    const int row = static_cast<int>(y) - w->rect.top - TopInset(w);
    if (IsMultiLineEditor(w)) {
        if (MouseMarkingIn(w)) return MarkingLeftButton(w, x, y);
        if (!InClientArea(w, x, y)) return PassToBaseClass(EDITBOX, w, LEFT_BUTTON, x, y);
        DropBlock(w);
        if (w->lineCount > 0) {
            // A press below the last line leaves the cursor alone, though the block is already
            // dropped. With 5 lines and topLine 2, rows 0 to 2 hold text and row 3 is ignored.
            if (row >= w->lineCount - w->topLine) return 1;
            const int line = w->topLine + row;
            w->cursorLine = I16(line);
            w->cursorRow = I16(row);
            // A press beyond the line's end goes to the end: column 10 on a line of 4 characters
            // gives 4.
            w->cursorColumn = I16(std::min(col + w->leftColumn, LineLength(w, line)));
            // A line shorter than the horizontal scroll: its end is brought into view.
            FitCursorColumn(w);
            // Comes after FitCursorColumn, which may scroll the view and so change the cursor's
            // column within it.
            NoteButtonPress(w, ClientColumn(w), row);
        } else {
            w->cursorLine = 0;
            w->cursorRow = 0;
            w->cursorColumn = 0;
        }
    } else if (!BlockExists(w) && col >= 0 && col + w->leftColumn <= LineLength(w, 0)) {
        // In a single-line field a press past the end of the text, or while a block is marked,
        // leaves the cursor where it is.
        w->cursorColumn = I16(col + w->leftColumn);
    }
    SendCursor(w);
    return 1;
}

int KeyboardCursor(Window* w, MessageParam p1, MessageParam p2) {
    // The cursor never stands beyond its line's end: a placement there (after a thumb drag
    // onto short lines) is moved to the line's end and into view.
    const int wantedLine = static_cast<int>(p2) + w->topLine;
    // The message gives a cell of the view; adding the scroll turns it into a place in the text.
    const int wantedColumn = static_cast<int>(p1) + w->leftColumn;
    const int line = std::clamp(wantedLine, 0, std::max(0, w->lineCount - 1));
    const int column = std::clamp(wantedColumn, 0, LineLength(w, line));
    if (line != wantedLine || column != wantedColumn) {
        // Line and column are made valid before SendCursor, so a placement message that follows
        // from it passes the check above. Asked for column 30 on a line of 5 characters, the
        // cursor goes to column 5.
        w->cursorLine = I16(line);
        w->cursorColumn = I16(column);
        // The old view is kept so that the text is repainted only when bringing the cursor into
        // view has scrolled it.
        const int top = w->topLine;
        const int left = w->leftColumn;
        PlaceCursorInView(w);
        if (w->topLine != top || w->leftColumn != left) Repaint(w);
        SendCursor(w);
        return 0;  // the placement above is the one in force
    }
    w->cursorColumn = I16(wantedColumn);
    w->cursorRow = I16(static_cast<int>(p2));
    w->cursorLine = I16(wantedLine);
    const int result = PassToBaseClass(EDITBOX, w, KEYBOARD_CURSOR, p1, p2);
    // The cursor belongs to the focused window: repainting another editor leaves it alone
    // (losing the focus hides it, see SETFOCUS).
    if (w != focusWindow) return result;
    // The test wants a cell counted from the window's corner, so the insets are added to the
    // client cell. A cursor on a cell that is not visible is hidden.
    if (CellVisibleInWindow(w, static_cast<int>(p1) + LeftInset(w), static_cast<int>(p2) + TopInset(w))) {
        SendMessage(nullptr, SHOW_CURSOR, w->insertOn, 0);
    } else {
        SendMessage(nullptr, HIDE_CURSOR, 0, 0);
    }
    return result;
}

int AddText(Window* w, MessageParam p1) {
    const char* s = ParamPtr<const char>(p1);
    const int n = static_cast<int>(std::strlen(s));
    // The line's newline counts toward the limit as a typed one does.
    if (w->textLimit < n + w->textCapacity || TextLength(w) + n + 1 > w->textLimit) return 0;
    // The text is tried out in a copy, so one that the line index cannot hold is refused before
    // the window has changed.
    std::string candidate(w->textBuffer.data(), static_cast<std::size_t>(TextLength(w)));
    candidate.append(s).append(1, '\n');
    if (!TextFitsIndex(candidate)) return 0;
    const int result = PassToBaseClass(EDITBOX, w, ADDTEXT, p1, 0);
    if (!result || IsMultiLineEditor(w)) return result;
    // A field filled by ADDTEXT shows its whole text marked, the cursor at its end, so that
    // typing replaces it.
    const int length = std::min(n, LineLength(w, 0));
    w->cursorLine = 0;
    w->cursorRow = 0;
    w->blockStartLine = 0;
    w->blockStartColumn = 0;
    w->blockEndLine = 0;
    // The end column is exclusive, so the block covers columns 0 to length - 1.
    w->blockEndColumn = I16(length);
    w->cursorColumn = I16(length);
    const int W = ClientWidth(w);
    if (length - w->leftColumn >= W) {
        // The cursor stands after the last character and needs a cell of its own. With a width of
        // 10 and a length of 12 the view starts at column 3, and the cursor at 12 is in its last
        // cell.
        w->leftColumn = I16(length - W + 1);
        Repaint(w);
    }
    SendCursor(w);
    return result;
}

int SetText(Window* w, MessageParam p1) {
    const char* s = ParamPtr<const char>(p1);
    if (w->textLimit < std::strlen(s) || !TextFitsIndex(s)) return 0;
    const int result = PassToBaseClass(EDITBOX, w, SETTEXT, p1, 0);
    if (!result) return 0;
    // A new text starts with the cursor at its beginning, and no way back into the old one.
    ForgetUndoSteps(w);
    HomeCursorAndView(w);
    return result;
}

int GetText(const Window* w, MessageParam p1, MessageParam p2) {
    if (!HasTextBlock(w)) return 0;
    // Only the first line is read. The destination needs room for one byte more than p2: "hello"
    // with p2 = 3 writes "hel" and a terminator.
    const int count = std::clamp<int>(static_cast<int>(p2), 0, LineLength(w, 0));
    char* destination = ParamPtr<char>(p1);
    std::memcpy(destination, w->textBuffer.data(), static_cast<std::size_t>(count));
    destination[count] = '\0';
    return 1;
}

int SetTextLength(Window* w, MessageParam p1) {
    // The limit is one more than asked for, so 22 allows 23 characters. Accepted values run from 1
    // to 64999, which fits the 16-bit fields.
    const MessageParam n = p1 + 1;
    if (n >= 65000 || n < 1) return 0;
    // A text longer than the new limit is not cut: the limit is refused.
    if (TextLength(w) > n) return 0;
    w->textLimit = static_cast<std::uint16_t>(n);
    // A limit below the capacity shrinks the buffer as well; a higher limit leaves the capacity as
    // it is. The check above has made sure that the text fits, so only unused bytes are cut off.
    if (n < w->textCapacity) {
        const auto size = static_cast<std::size_t>(n);
        w->textBuffer.resize(size + 2, '\0');
        w->textCapacity = static_cast<std::uint16_t>(n);
        w->textBuffer[size] = '\0';
        w->textBuffer[size + 1] = '\0';
        BuildLineIndex(w);
    }
    return 1;
}

int Command(Window* w, MessageParam p1, MessageParam p2) {
    switch (p1) {
        case ID_DELETETEXT:
        case ID_CLEAR:
        case ID_PARAGRAPH: {
            if (ReadOnly(w)) return 1;
            EditorChange change(w);
            if (p1 == ID_DELETETEXT) DeleteBlockText(w);
            else if (p1 == ID_CLEAR) ClearBlockText(w);
            else ReformatParagraph(w);
            return 1;
        }
        case ID_UNDO: if (!ReadOnly(w)) UndoLastChange(w); return 1;
        default: return PassToBaseClass(EDITBOX, w, COMMAND, p1, p2);
    }
}

int FollowScroll(Window* w, MessageParam p1, MessageParam p2) {
    if (!IsMultiLineEditor(w)) return 0;
    // The base class scrolls first, and the cursor follows only if the view really moved.
    const int result = PassToBaseClass(EDITBOX, w, SCROLL, p1, p2);
    if (!result) return 0;
    if (p1) {
        if (w->cursorRow > 0) {
            --w->cursorRow;
        } else {
            ++w->cursorLine;
            FitCursorColumn(w);
        }
    } else if (w->cursorRow == ClientHeight(w) - 1) {
        // The same at the bottom edge when the text moves down: the cursor keeps the last row and
        // takes the line before. That line may be shorter, so the column is fitted again.
        w->cursorLine = I16(std::max(0, w->cursorLine - 1));
        FitCursorColumn(w);
    } else {
        ++w->cursorRow;
    }
    SendCursor(w);
    return result;
}

int FollowHorizontalScroll(Window* w, MessageParam p1, MessageParam p2) {
    // The cursor sits at the view's left edge on its line's end: it cannot follow further.
    const char c = CursorChar(w);
    if (p1 && ClientColumn(w) <= 0 && (c == '\n' || c == '\0')) return 0;
    const int result = PassToBaseClass(EDITBOX, w, HORIZSCROLL, p1, p2);
    if (result) {
        // One scroll moves the view by a column, so a cursor just outside it is brought back by
        // one step.
        if (w->cursorColumn < w->leftColumn) {
            ++w->cursorColumn;
        } else if (ClientColumn(w) == ClientWidth(w)) {
            --w->cursorColumn;
        }
        SendCursor(w);
    }
    return result;
}

int FollowPage(Window* w, MessageParam p1, MessageParam p2) {
    if (!IsMultiLineEditor(w)) return 0;
    const int result = PassToBaseClass(EDITBOX, w, SCROLLPAGE, p1, p2);
    // The cursor keeps its row and takes the line now shown there, but not beyond the last. With
    // topLine 20, row 9 and 25 lines, 29 becomes 24, and the row is corrected to 4.
    w->cursorLine = I16(std::clamp(w->topLine + w->cursorRow, 0, std::max(0, w->lineCount - 1)));
    w->cursorRow = I16(w->cursorLine - w->topLine);
    FitCursorColumn(w);
    SendCursor(w);
    return result;
}

int FollowHorizontalPage(Window* w, MessageParam p1, MessageParam p2) {
    const int result = PassToBaseClass(EDITBOX, w, HORIZPAGE, p1, p2);
    // When the view moves right the cursor may fall off its left edge, and when it moves left off
    // its right edge; it is pulled back to that edge. With leftColumn 0 and a width of 20 the
    // column is at most 19.
    if (p1) {
        w->cursorColumn = std::max(w->cursorColumn, w->leftColumn);
    } else {
        w->cursorColumn = I16(std::min<int>(w->cursorColumn, w->leftColumn + ClientWidth(w) - 1));
    }
    // On a line shorter than the new view the cursor stays at the line's end, in view.
    FitCursorColumn(w);
    SendCursor(w);
    return result;
}

void Resize(Window* w) {
    const int W = ClientWidth(w);
    const int H = ClientHeight(w);
    // The cursor keeps its place in the text; the view follows it. An icon shows no text,
    // so its view is left for the restore.
    if (w->sizeState != 1 && W > 0 && H > 0) PlaceCursorInView(w);
    SendCursor(w);
}

}  // namespace

int EditBoxProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case COMMAND:
            return Command(window, p1, p2);
        case CREATE_WINDOW: {
            const int result = PassToBaseClass(EDITBOX, window, message, p1, p2);
            window->textLimit = kEditorTextLimit;
            window->textCapacity = IsMultiLineEditor(window) ? kMultiLineCapacity : kSingleLineCapacity;
            window->insertOn = 1;
            ResetText(window);
            return result;
        }
        case CLOSE_WINDOW:
            SendMessage(nullptr, HIDE_CURSOR, 0, 0);
            ForgetUndoSteps(window);
            ForgetMarking(window);
            break;
        case SETFOCUS:
        case PAINT:
        case MOVE: {
            const bool hadFocus = window == focusWindow;
            const int result = PassToBaseClass(EDITBOX, window, message, p1, p2);
            if (message == SETFOCUS && p1 == 0 && hadFocus) SendMessage(nullptr, HIDE_CURSOR, 0, 0);
            SendCursor(window);
            return result;
        }
        case SIZE: {
            const int result = PassToBaseClass(EDITBOX, window, message, p1, p2);
            Resize(window);
            return result;
        }
        case KEYBOARD:
            return EditKey(window, static_cast<int>(p1), p2);
        case KEYBOARD_CURSOR:
            return KeyboardCursor(window, p1, p2);
        case SHIFT_CHANGED:
            EndShiftMarking(window, p1);
            break;
        case LEFT_BUTTON:
            return LeftButton(window, p1, p2);
        case MOUSE_MOVED:
            if (IsMultiLineEditor(window)) {
                const int result = MarkingMouseMoved(window, p1, p2);
                if (result >= 0) return result;
            }
            break;
        case BUTTON_RELEASED:
            if (IsMultiLineEditor(window)) {
                const int result = MarkingButtonReleased(window);
                if (result >= 0) return result;
            }
            break;
        case ADDTEXT:
            return AddText(window, p1);
        case CLEARTEXT:
            ResetText(window);
            break;
        case SETTEXT:
            return SetText(window, p1);
        case SCROLL:
            return FollowScroll(window, p1, p2);
        case HORIZSCROLL:
            return FollowHorizontalScroll(window, p1, p2);
        case SCROLLPAGE:
            return FollowPage(window, p1, p2);
        case HORIZPAGE:
            return FollowHorizontalPage(window, p1, p2);
        case GETTEXT:
            return GetText(window, p1, p2);
        case SETTEXTLENGTH:
            return SetTextLength(window, p1);
        default:
            break;
    }
    return PassToBaseClass(EDITBOX, window, message, p1, p2);
}
