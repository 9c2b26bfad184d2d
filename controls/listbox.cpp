/*
 * Runs a list box on top of the base class's text handling: an item is a line of text, and this
 * code adds a current item and, in multiple-selection lists, marks kept in the first character of
 * the lines. Messages enter through ListBoxProc, which finishes them or passes them to the base
 * class. Keys and clicks that pick an item go through LB_SELECTION, which lets MakeCurrent change
 * marks, anchor and highlight and then tells the parent. An index of -1 stands for no item.
 */
#include "controls/listbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/textbox.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/screen.h"
#include "platform/key_codes.h"

// Shared by the list boxes of the program: holds the client row last handled by a click, so that
// repeated button messages on it are ignored until the release sets it to -1.
ListBoxState listBoxState;

namespace {

constexpr char kAddSuffix[] = " (Add)";
constexpr char kAddModeStatus[] = "Add Mode";

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

bool IsMulti(const Window* window) { return window->attributes & ATTR_MULTILINE; }
bool ShiftHeld(MessageParam state) { return state & SHIFT_EITHER; }
bool ValidItem(const Window* window, int item) { return item >= 0 && item < window->lineCount; }

char FirstChar(const Window* window, int item) {
    return CharAt(window, LineStart(window, item));
}

// Writes the mark into the item's own text and counts it. An item already marked returns early, so
// markedCount rises once per item; repainting is left to the caller.
void Mark(Window* window, int item) {
    if (!IsMulti(window) || !ValidItem(window, item)) return;
    const auto position = static_cast<std::size_t>(LineStart(window, item));
    char& cell = window->textBuffer[position];
    // An empty item has no mark cell: its newline must stay.
    if (cell == kListMarkChar || cell == '\n' || cell == '\0') return;
    cell = kListMarkChar;
    ++window->markedCount;
}

void Unmark(Window* window, int item) {
    if (!ListItemMarked(window, item)) return;
    window->textBuffer[static_cast<std::size_t>(LineStart(window, item))] = kListUnmarkedChar;
    --window->markedCount;
}

void ClearAllMarks(Window* window) {
    for (int i = 0; i < window->lineCount; ++i) Unmark(window, i);
}

// Takes the ends in either order and includes both: 5 and 2 mark items 2, 3, 4 and 5.
void MarkRange(Window* window, int a, int b) {
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) Mark(window, i);
}

bool ItemShown(const Window* window, int item) {
    return item >= window->topLine && item < window->topLine + ClientHeight(window);
}

// Does nothing for -1, so callers can repaint the previous item without asking whether there was
// one.
void RepaintItem(Window* window, int item, bool highlighted) {
    if (!ValidItem(window, item) || !IsShownOnScreen(window)) return;
    PaintTextLine(window, nullptr, item, highlighted);
}

// In add mode the cursor stays visible on a marked item by showing it in the normal colours.
bool CurrentShownHighlighted(const Window* window) {
    return !(IsMulti(window) && window->addModeOn && ListItemMarked(window, window->currentItem));
}

std::vector<bool> MarkSnapshot(const Window* window) {
    std::vector<bool> marks(static_cast<std::size_t>(std::max<int>(0, window->lineCount)));
    for (int i = 0; i < window->lineCount; ++i) marks[static_cast<std::size_t>(i)] = ListItemMarked(window, i);
    return marks;
}

// Makes item n current (LB_SELECTION, LB_SETSELECTION). `force` applies the marking also
// when n is already current (a click on the current item of a multiple-selection list).
void MakeCurrent(Window* window, int n, MessageParam shift, bool force = false) {
    // -1 passes and takes the selection away; another index outside the list changes nothing.
    if (n != -1 && !ValidItem(window, n)) return;
    if (n == window->currentItem && !force) return;
    const int previous = window->currentItem;
    std::vector<bool> before;
    bool repaintedAll = false;
    if (IsMulti(window)) {
        before = MarkSnapshot(window);
        if (!window->addModeOn) ClearAllMarks(window);
        bool rangeMarked = false;
        // The range runs from the anchor, not from the previous item, so it can grow and shrink:
        // outside add mode, with anchor 2, moves to 4 and then 3 leave 2 and 3 marked, as the old
        // marks were cleared above.
        if (ShiftHeld(shift) && window->anchorItem != -1 && n != -1) {
            MarkRange(window, window->anchorItem, n);
            rangeMarked = n != window->anchorItem;
            // From three items on (anchor 2, n 4: 2 + 1 = 3) the window is painted whole.
            // currentItem still holds the previous item during that paint, so the two repaints
            // below are needed afterwards too.
            if (std::abs(n - window->anchorItem) + 1 > 2) {
                SendMessage(window, PAINT, 0, 0);
                repaintedAll = true;
            }
        }
        // The anchor moves here for a single item; after a range it stays where the range began,
        // so that the next Shift move extends from it.
        if (!rangeMarked && !window->addModeOn) {
            Unmark(window, previous);
            Mark(window, n);
            window->anchorItem = I16(n);
        }
    }
    RepaintItem(window, previous, ListItemMarked(window, previous));
    window->currentItem = I16(n);
    // Must follow the assignment, because CurrentShownHighlighted looks at currentItem.
    RepaintItem(window, n, CurrentShownHighlighted(window));
    if (!repaintedAll) {
        // Marks cleared or set away from the two items above must show as well.
        for (int i = 0; i < static_cast<int>(before.size()); ++i) {
            if (i == previous || i == n) continue;
            const bool marked = ListItemMarked(window, i);
            if (marked != before[static_cast<std::size_t>(i)]) RepaintItem(window, i, marked);
        }
    }
}

// Clears a marking of two or more items when a movement key comes without Shift outside add mode.
// It acts even if the current item then stays the same, where MakeCurrent would return before
// touching the marks.
void CollapseMarking(Window* window, MessageParam shift) {
    if (IsMulti(window) && !window->addModeOn && !ShiftHeld(shift) && window->markedCount >= 2) {
        ClearAllMarks(window);
        SendMessage(window, PAINT, 0, 0);
    }
}

void ToggleAddMode(Window* window) {
    window->addModeOn = I16(!window->addModeOn);
    SendMessage(window->parentWindow, ADDSTATUS, window->addModeOn ? PtrParam(kAddModeStatus) : 0, 0);
    // ListBoxProc answers BORDER with UpdateAddTitle, which adds the suffix to the title or
    // removes it.
    SendMessage(window, BORDER, 0, 0);
}

// Removes the old suffix before adding it, so repeated BORDER messages do not pile it up: "Files
// (Add)" becomes "Files" and then "Files (Add)" again, and the unchanged title returns without
// another repaint of the parent.
void UpdateAddTitle(Window* window) {
    Window* owner = nullptr;
    if (window->attributes & ATTR_TITLEBAR) {
        owner = window;
    } else if (window->parentWindow && !window->parentWindow->titleText.empty()) {
        owner = window->parentWindow;
    }
    if (!owner) return;
    std::string title = owner->titleText;
    const auto at = title.find(kAddSuffix);
    if (at != std::string::npos) title.erase(at);
    if (window->addModeOn) title += kAddSuffix;
    if (title == owner->titleText) return;
    owner->titleText = title;
    if (owner != window) SendMessage(owner, BORDER, 0, 0);
}

void SpaceKey(Window* window, MessageParam shift) {
    const int current = window->currentItem;
    if (current == -1) return;
    if (window->addModeOn) {
        if (ListItemMarked(window, current)) {
            Unmark(window, current);
        } else {
            Mark(window, current);
        }
    } else {
        ClearAllMarks(window);
        Mark(window, current);
    }
    // Without Shift the anchor comes here for a later range. With Shift it stays, and the items
    // from it to the current one are marked, unless add mode has just unmarked the current item.
    if (!ShiftHeld(shift)) window->anchorItem = I16(current);
    if (ListItemMarked(window, current) && ShiftHeld(shift) && window->anchorItem != -1) {
        MarkRange(window, window->anchorItem, current);
    }
    SendMessage(window, PAINT, 0, 0);
}

// Looks forward from the item after the current one and does not start again at the top; with no
// current item, -1 + 1 starts at item 0.
void FirstCharacterSearch(Window* window, int key, MessageParam selectionShift) {
    if (key <= 0 || key > 0xFF) return;
    for (int i = window->currentItem + 1; i < window->lineCount; ++i) {
        int position = LineStart(window, i);
        // The mark cell is skipped, except in an empty item, whose first character is its newline.
        // A leading '[' is skipped as well, so the key 'c' finds "[Clip]".
        if (IsMulti(window) && CharAt(window, position) != '\n') ++position;
        if (CharAt(window, position) == '[') ++position;
        char c = CharAt(window, position);
        if (c == '\n' || c == '\0') continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (static_cast<unsigned char>(c) != key) continue;
        SendMessage(window, LB_SELECTION, i, selectionShift);
        if (!ItemShown(window, i)) {
            window->topLine = I16(std::max(0, i - ClientHeight(window) + 1));
            SendMessage(window, PAINT, 0, 0);
        }
        return;
    }
}

void KeyUp(Window* window, MessageParam shift, MessageParam selectionShift) {
    const int current = window->currentItem;
    if (current <= 0) return;
    // Separators are skipped when the list fits its window exactly; the search stops at item 0
    // even if that is a separator.
    int next = current - 1;
    if (current == window->topLine) {
        RepaintItem(window, current, false);
        PassToBaseClass(LISTBOX, window, KEYBOARD, KEY_UP, shift);
    } else if (ClientHeight(window) == window->lineCount) {
        while (next > 0 && FirstChar(window, next) == kListSeparatorChar) --next;
    }
    PostMessage(window, LB_SELECTION, next, selectionShift);
}

void KeyDown(Window* window, MessageParam shift, MessageParam selectionShift) {
    const int current = window->currentItem;
    // Also covers an empty list, where -1 >= -1 holds.
    if (current >= window->lineCount - 1) return;
    int next = current + 1;
    if (current == window->topLine + ClientHeight(window) - 1) {
        RepaintItem(window, current, false);
        PassToBaseClass(LISTBOX, window, KEYBOARD, KEY_DN, shift);
    } else if (ClientHeight(window) == window->lineCount) {
        while (next < window->lineCount - 1 && FirstChar(window, next) == kListSeparatorChar) ++next;
    }
    PostMessage(window, LB_SELECTION, next, selectionShift);
}

// Result 0: the key goes on to the base class as well.
int ListKey(Window* window, int key, MessageParam shift) {
    const MessageParam selectionShift = IsMulti(window) ? shift : 0;
    switch (key) {
        case KEY_ENTER:
            if (window->currentItem != -1) {
                SendMessage(window, LB_SELECTION, window->currentItem, 1);
                SendMessage(window, LB_CHOOSE, window->currentItem, 0);
            }
            return 1;
        case ' ':
            if (IsMulti(window)) {
                SpaceKey(window, shift);
                return 0;
            }
            break;
        case KEY_UP:
            CollapseMarking(window, shift);
            KeyUp(window, shift, selectionShift);
            return 1;
        case KEY_DN:
            CollapseMarking(window, shift);
            KeyDown(window, shift, selectionShift);
            return 1;
        case KEY_HOME:
        case KEY_PGUP:
            CollapseMarking(window, shift);
            // The base class must scroll first, since topLine is read afterwards to find the new
            // item.
            PassToBaseClass(LISTBOX, window, KEYBOARD, key, shift);
            PostMessage(window, LB_SELECTION, window->topLine, selectionShift);
            return 1;
        case KEY_END:
        case KEY_PGDN:
            CollapseMarking(window, shift);
            PassToBaseClass(LISTBOX, window, KEYBOARD, key, shift);
            PostMessage(window, LB_SELECTION,
                        std::min(window->lineCount - 1, window->topLine + ClientHeight(window) - 1),
                        selectionShift);
            return 1;
        case KEY_SHIFT_F8:
            if (IsMulti(window)) {
                ToggleAddMode(window);
                return 1;
            }
            break;
        default:
            break;
    }
    FirstCharacterSearch(window, key, selectionShift);
    return 0;
}

bool InClientArea(const Window* window, MessageParam column, MessageParam row) {
    const Rect c = ClientAreaRect(window);
    return column >= c.left && column <= c.right && row >= c.top && row <= c.bottom;
}

int LeftButton(Window* window, MessageParam row) {
    int clientRow = static_cast<int>(row) - window->rect.top - TopInset(window);
    clientRow = std::min(clientRow, window->lineCount - window->topLine - 1);
    if (window->lineCount == 0 || clientRow == listBoxState.lastClickRow) return 1;
    const int item = std::max(0, window->topLine + clientRow);
    const std::uint8_t shift = GetShiftState();
    if (!ShiftHeld(shift)) {
        if (!(shift & SHIFT_CTRL) && IsMulti(window)) ClearAllMarks(window);
        window->anchorItem = I16(item);
        SendMessage(window, PAINT, 0, 0);
    }
    // LB_SELECTION leaves an item that is already current untouched, so its marking is forced here
    // first; the parent still hears of the click through LB_SELECTION.
    if (item == window->currentItem && IsMulti(window)) MakeCurrent(window, item, 1, true);
    SendMessage(window, LB_SELECTION, item, 1);
    listBoxState.lastClickRow = I16(clientRow);
    return 1;
}

int PaintList(Window* window, MessageParam p1) {
    // The base class draws the lines first, or it would paint over the highlights. The current
    // item comes last, since in add mode its colours differ from those of other marked items.
    PassToBaseClass(LISTBOX, window, PAINT, p1, 0);
    const Rect* r = ParamPtr<const Rect>(p1);
    if (IsMulti(window)) {
        const int last = std::min<int>(window->lineCount, window->topLine + ClientHeight(window));
        for (int i = window->topLine; i < last; ++i) {
            if (i != window->currentItem && ListItemMarked(window, i)) PaintTextLine(window, r, i, true);
        }
    }
    if (ValidItem(window, window->currentItem)) {
        PaintTextLine(window, r, window->currentItem, CurrentShownHighlighted(window));
    }
    return 1;
}

}  // namespace

bool ListItemMarked(const Window* window, int item) {
    return IsMulti(window) && ValidItem(window, item) && FirstChar(window, item) == kListMarkChar;
}

// A case that breaks hands the message to the base class at the bottom, one that returns ends it
// here; cases that need the base class's work done first call PassToBaseClass themselves.
int ListBoxProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case CREATE_WINDOW:
            PassToBaseClass(LISTBOX, window, message, p1, p2);
            window->currentItem = -1;
            window->anchorItem = -1;
            return 1;
        case CLOSE_WINDOW:
            if (IsMulti(window) && window->addModeOn) {
                window->addModeOn = 0;
                SendMessage(window->parentWindow, ADDSTATUS, 0, 0);
            }
            break;
        case PAINT:
            if (IsShownOnScreen(window) && window->lineCount > 0) return PaintList(window, p1);
            break;
        case BORDER:
            if (IsMulti(window)) UpdateAddTitle(window);
            break;
        case KEYBOARD:
            if (!MoveOrSizeInProgress() && ListKey(window, static_cast<int>(p1), p2)) return 1;
            break;
        case LEFT_BUTTON:
            if (MoveOrSizeInProgress() || !InClientArea(window, p1, p2)) break;
            return LeftButton(window, p2);
        case DOUBLE_CLICK:
            if (MoveOrSizeInProgress()) break;
            if (window->lineCount == 0) return 1;
            PassToBaseClass(LISTBOX, window, message, p1, p2);
            if (InClientArea(window, p1, p2)) SendMessage(window, LB_CHOOSE, window->currentItem, 0);
            return 1;
        case BUTTON_RELEASED:
            // During a thumb drag the release must reach the base class. Otherwise it ends here,
            // and the next click on the same row counts again.
            if (!MoveOrSizeInProgress() && !textBoxState.hThumbDragging && !textBoxState.vThumbDragging) {
                listBoxState.lastClickRow = -1;
                return 1;
            }
            break;
        case ADDTEXT: {
            const char* text = ParamPtr<const char>(p1);
            const bool marked = IsMulti(window) && text && text[0] == kListMarkChar;
            const int result = PassToBaseClass(LISTBOX, window, message, p1, p2);
            if (!result) return 0;
            if (marked) ++window->markedCount;
            // The first item added becomes current, but through LB_SETSELECTION, so the parent is
            // not told.
            if (window->currentItem == -1) SendMessage(window, LB_SETSELECTION, 0, 0);
            return result;
        }
        case CLEARTEXT:
            // Old indexes would point into the new items, and the count would include marks that
            // went with the text.
            window->currentItem = -1;
            window->anchorItem = -1;
            window->markedCount = 0;
            break;
        case SCROLL:
            PassToBaseClass(LISTBOX, window, message, p1, p2);
            if (p2 == 0) {
                // A marked item that scrolled into view must show its mark.
                if (IsMulti(window)) {
                    const int last = std::min<int>(window->lineCount, window->topLine + ClientHeight(window));
                    for (int i = window->topLine; i < last; ++i) {
                        if (i != window->currentItem && ListItemMarked(window, i)) RepaintItem(window, i, true);
                    }
                }
                RepaintItem(window, window->currentItem, CurrentShownHighlighted(window));
            }
            return 1;
        case HORIZSCROLL:
            return 1;
        case LB_SELECTION:
            MakeCurrent(window, static_cast<int>(p1), p2);
            // Sends currentItem, not p1: after an invalid index the parent hears the old item. The
            // message goes out even if nothing changed.
            SendMessage(window->parentWindow, LB_SELECTION, window->currentItem, 0);
            return 1;
        case LB_CHOOSE:
            SendMessage(window->parentWindow, LB_CHOOSE, p1, p2);
            break;
        case LB_CURRENTSELECTION:
            return window->currentItem;
        case LB_GETTEXT: {
            const int item = static_cast<int>(p2);
            if (ValidItem(window, item)) {
                const std::string text = CopyTextLine(window, item);
                // No size is passed, so the caller's buffer must hold the item and its closing
                // zero. For an item that does not exist it stays as it was, with the same result
                // 1.
                std::memcpy(ParamPtr<char>(p1), text.c_str(), text.size() + 1);
            }
            return 1;
        }
        case LB_SETSELECTION:
            MakeCurrent(window, static_cast<int>(p1), 0);
            return 1;
        default:
            break;
    }
    return PassToBaseClass(LISTBOX, window, message, p1, p2);
}
