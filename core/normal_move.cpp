// NORMAL geometry: MOVE, SIZE, maximise, minimise to an icon and restore, and moving and
// sizing with the outline window by mouse (title drag, corner drag) and by keyboard.
#include <algorithm>
#include <vector>

#include "core/keyboard.h"
#include "core/messages.h"
#include "core/normal.h"
#include "core/normal_internal.h"
#include "core/screen.h"

using normal_detail::HasAttr;

namespace {

// Moves, sizes and changes the state of windows, and runs the drag that precedes a move or size. A
// press on the frame or a keyboard start leads to StartOutline, which takes the captures and sets
// a flag in normalState; pointer moves then redraw the outline, and the release posts MOVE or SIZE
// to the owner, whose rectangle stays as it was until then. The one outline object is shared by
// all these steps, so a second drag is refused while one runs. Maximise, minimise and restore send
// MOVE and SIZE themselves between one hide and one show.
constexpr int kIconWidth = 10;
constexpr int kIconHeight = 3;
// Lower limits for a drag or keyboard size, applied in OutlineSize. SizeWindow itself goes down to
// one cell, which the 10 by 3 icons depend on.
constexpr int kMinimumWidth = 11;
constexpr int kMinimumHeight = 4;

struct SavedCell {
    int column;
    int row;
    std::uint16_t cell;
};

// The outline shown while a window is moved or sized, and what it keeps.
struct Outline {
    Window window;              // the DUMMY window that is drawn; keeps the displaced captures
    Window* owner = nullptr;    // the window being moved or sized
    std::vector<SavedCell> saved;  // the screen under the outline's four edges
    // Last accepted corner: top-left while moving, bottom-right while sizing, -1 when idle. An
    // unchanged corner skips the redraw.
    int lastColumn = -1;
    int lastRow = -1;
    // Distance from the window's left edge to the pressed title column; 0 for sizing and for a
    // keyboard move.
    int grabColumn = 0;
    bool mouseCaptured = false;
    bool keyboardCaptured = false;
};
Outline outline;

// Scoped suppressShowHide: moves and sizes inside maximise, minimise and restore only
// change the rectangle; the caller shows the window once at the end.
class SuppressShowHide {
public:
    SuppressShowHide() : previous_(normalState.suppressShowHide) { normalState.suppressShowHide = 1; }
    ~SuppressShowHide() { normalState.suppressShowHide = previous_; }
    // A copy would put the old value back a second time, possibly in the middle of another scope.
    SuppressShowHide(const SuppressShowHide&) = delete;
    SuppressShowHide& operator=(const SuppressShowHide&) = delete;

private:
    std::int16_t previous_;
};

// Clearing the list makes a second call harmless. SaveOutlineCells stores a cell once, so the
// order of writing back does not matter.
void PutBackOutlineCells() {
    for (const SavedCell& s : outline.saved) WriteScreenCell(s.column, s.row, s.cell);
    outline.saved.clear();
}

// Takes the top and bottom rows with their corners, then the sides between them; a 10 by 4 outline
// gives 10 + 10 + 2 * 2 = 24 cells. Cells off the screen are skipped, since an outline may hang
// over the right or bottom edge.
void SaveOutlineCells(const Rect& r) {
    const int sw = ScreenWidth(), sh = ScreenHeight();
    auto save = [&](int column, int row) {
        if (column >= 0 && row >= 0 && column < sw && row < sh)
            outline.saved.push_back({column, row, ReadScreenCell(column, row)});
    };
    for (int c = r.left; c <= r.right; ++c) {
        save(c, r.top);
        if (r.bottom != r.top) save(c, r.bottom);
    }
    for (int row = r.top + 1; row < r.bottom; ++row) {
        save(r.left, row);
        if (r.right != r.left) save(r.right, row);
    }
}

void DrawOutline(int left, int top, int width, int height) {
    // The old outline must go before the new cells are read, or its border would be saved as if it
    // were screen content and stay behind later.
    PutBackOutlineCells();
    Window& o = outline.window;
    o.windowClass = DUMMY;
    o.procedure = NormalProc;
    o.rect = MakeRect(left, top, left + width - 1, top + height - 1);
    o.width = static_cast<std::int16_t>(width);
    o.height = static_cast<std::int16_t>(height);
    o.parentWindow = outline.owner->parentWindow;
    // No shadow or title bar here: SaveOutlineCells keeps just the four edges, so anything painted
    // outside them would not be put back.
    o.attributes = ATTR_BORDER | ATTR_NOCLIP | ATTR_VISIBLE;
    for (int i = 0; i < 4; ++i) o.colors[i] = CurrentColorTable().rows[DUMMY][i];
    SaveOutlineCells(o.rect);
    PaintFrame(&o, nullptr);
}

// Ends a drag for both release and cancel; it does not change the owner's rectangle. The owner is
// null afterwards, so a caller that still needs it must read it first.
void EndOutline() {
    outline.lastColumn = -1;
    outline.lastRow = -1;
    outline.grabColumn = 0;
    // Only what this mode captured is given back, so that a capture held before (a dialog's
    // keyboard) survives a mouse drag.
    if (outline.mouseCaptured) SendMessage(&outline.window, RELEASE_MOUSE, 1, 0);
    if (outline.keyboardCaptured) SendMessage(&outline.window, RELEASE_KEYBOARD, 1, 0);
    PutBackOutlineCells();
    normalState.moveInProgress = 0;
    normalState.sizeInProgress = 0;
    outline.owner = nullptr;
    outline.mouseCaptured = false;
    outline.keyboardCaptured = false;
}

// Needs a non-null owner. The first outline is drawn exactly over the window, and the last corner
// starts at the window's own, so a pointer move that changes nothing draws nothing.
void StartOutline(Window* owner, bool sizing, int grabColumn, bool keyboard) {
    outline.owner = owner;
    outline.grabColumn = grabColumn;
    Window* keeper = &outline.window;
    outline.mouseCaptured = SendMessage(owner, CAPTURE_MOUSE, 1, PtrParam(keeper)) != 0;
    // A mouse drag leaves the keyboard capture alone. A keyboard start also puts the mouse on the
    // corner that will move, because OutlineKey reports its steps as mouse positions.
    if (keyboard) {
        outline.keyboardCaptured = SendMessage(owner, CAPTURE_KEYBOARD, 1, PtrParam(keeper)) != 0;
        if (sizing)
            SendMessage(owner, MOUSE_CURSOR, owner->rect.right, owner->rect.bottom);
        else
            SendMessage(owner, MOUSE_CURSOR, owner->rect.left, owner->rect.top);
    }
    if (sizing)
        normalState.sizeInProgress = 1;
    else
        normalState.moveInProgress = 1;
    outline.lastColumn = sizing ? owner->rect.right : owner->rect.left;
    outline.lastRow = sizing ? owner->rect.bottom : owner->rect.top;
    DrawOutline(owner->rect.left, owner->rect.top, owner->width, owner->height);
}

// Limits the top-left corner, not the whole outline: on a 30 column screen left may reach 28,
// which keeps two columns in view. Inside a parent the corner may go as far as the last client
// cell.
void OutlineMove(int x, int y) {
    Window* owner = outline.owner;
    int minLeft = 0, maxLeft = ScreenWidth() - 2, minTop = 0, maxTop = ScreenHeight() - 2;
    if (owner->parentWindow != nullptr && !HasAttr(owner, ATTR_NOCLIP)) {
        const Window* p = owner->parentWindow;
        minLeft = std::max(minLeft, p->rect.left + LeftInset(p));
        maxLeft = std::min(maxLeft, p->rect.right - RightInset(p));
        minTop = std::max(minTop, p->rect.top + TopInset(p));
        maxTop = std::min(maxTop, p->rect.bottom - BottomInset(p));
    }
    // std::clamp needs its low limit not above the high one, which a parent with a tiny client
    // area could break.
    maxLeft = std::max(maxLeft, minLeft);
    maxTop = std::max(maxTop, minTop);
    int left = x - outline.grabColumn;
    int top = y;
    if (left < minLeft || left > maxLeft || top < minTop || top > maxTop) {
        left = std::clamp(left, minLeft, maxLeft);
        top = std::clamp(top, minTop, maxTop);
        // Pulls the mouse back with the outline. With grab column 2, a mouse at column 0 and a
        // limit of 3, left goes from -2 to 3 and the mouse to 5.
        SendMessage(owner, MOUSE_CURSOR, left + outline.grabColumn, top);
    }
    if (left == outline.lastColumn && top == outline.lastRow) return;
    outline.lastColumn = left;
    outline.lastRow = top;
    DrawOutline(left, top, owner->width, owner->height);
}

void OutlineSize(int x, int y) {
    Window* owner = outline.owner;
    int limitRight = ScreenWidth() - 1, limitBottom = ScreenHeight() - 1;
    if (const Window* p = owner->parentWindow) {
        limitRight = std::min(limitRight, p->rect.right - RightInset(p));
        limitBottom = std::min(limitBottom, p->rect.bottom - BottomInset(p));
    }
    // The minimum is applied last and so wins over the parent's limit. For a window at (2, 1) the
    // corner stops at 2 + 11 - 1 = 12 and 1 + 4 - 1 = 4.
    const int right = std::max(std::min(x, limitRight), owner->rect.left + kMinimumWidth - 1);
    const int bottom = std::max(std::min(y, limitBottom), owner->rect.top + kMinimumHeight - 1);
    SendMessage(owner, MOUSE_CURSOR, right, bottom);
    if (right == outline.lastColumn && bottom == outline.lastRow) return;
    outline.lastColumn = right;
    outline.lastRow = bottom;
    DrawOutline(owner->rect.left, owner->rect.top, right - owner->rect.left + 1,
                bottom - owner->rect.top + 1);
}

}  // namespace

namespace normal_detail {

bool OutlineActive() { return normalState.moveInProgress != 0 || normalState.sizeInProgress != 0; }

Window* OutlineOwner() { return OutlineActive() ? outline.owner : nullptr; }

void CancelOutline() {
    if (OutlineActive()) EndOutline();
}

// Turns a left press at screen position x, y into an action. The control box and the markers are
// tested before the title drag, as they lie on the same row.
void FrameLeftButton(Window* w, int x, int y) {
    if (OutlineActive()) return;
    const int c = x - w->rect.left;
    if (HasAttr(w, ATTR_CONTROLBOX) && c == 2 && y == w->rect.top) {
        OpenSystemMenuOf(w);
        return;
    }
    bool moving = false;
    if (y == w->rect.top && c >= 0 && c < w->width) {
        if (HasAttr(w, ATTR_MINMAXBOX) && HasAttr(w, ATTR_TITLEBAR)) {
            // The column where PaintTitleBar draws the right marker; the minimise marker is one to
            // its left. In a window 14 wide these are columns 12 and 11.
            if (c == w->width - 2) {
                SendMessage(w, w->sizeState == 1 || w->sizeState == 2 ? RESTORE : MAXIMIZE, 0, 0);
                return;
            }
            if (c == w->width - 3) {
                if (w->sizeState != 1) SendMessage(w, MINIMIZE, 0, 0);
                return;
            }
        }
        // A maximised window cannot be dragged, an icon can.
        moving = w->sizeState != 2 && HasAttr(w, ATTR_MOVABLE);
    }
    if (moving) {
        StartOutline(w, false, c, false);
        return;
    }
    if (c == w->width - 1 && y == w->rect.bottom && w->sizeState != 1 && HasAttr(w, ATTR_SIZABLE)) {
        Window* owner = w;
        if (w->sizeState == 2) {
            // A maximised window fills its parent: the corner sizes the parent, unless the
            // parent's own frame has the corner.
            owner = w->parentWindow;
            if (owner == nullptr || HasAttr(owner, ATTR_BORDER)) return;
        }
        StartOutline(owner, true, 0, false);
    }
}

void OutlineMouseMoved(int x, int y) {
    if (normalState.moveInProgress != 0)
        OutlineMove(x, y);
    else if (normalState.sizeInProgress != 0)
        OutlineSize(x, y);
}

// Call it only while an outline is active. The message is posted, so EndOutline puts the screen
// back before the window moves; the saved cells would otherwise be pasted over the window in its
// new place.
void OutlineButtonReleased() {
    Window* owner = outline.owner;
    const Rect r = outline.window.rect;
    if (normalState.moveInProgress != 0)
        PostMessage(owner, MOVE, r.left, r.top);
    else
        PostMessage(owner, SIZE, r.right, r.bottom);
    EndOutline();
}

// Steps the current corner by one cell and reports it as a mouse move, so that the limits and the
// redraw are those of a drag. Enter likewise acts as a button release.
void OutlineKey(int key) {
    Window* owner = outline.owner;
    const bool moving = normalState.moveInProgress != 0;
    const Rect r = outline.window.rect;
    int a = moving ? r.left : r.right;
    int b = moving ? r.top : r.bottom;
    switch (key) {
    case KEY_ENTER: SendMessage(owner, BUTTON_RELEASED, a, b); return;
    case KEY_ESC: EndOutline(); return;
    case KEY_UP: if (b > 0) --b; break;
    case KEY_LEFT: if (a > 0) --a; break;
    case KEY_RIGHT: if (a < ScreenWidth() - 1) ++a; break;
    case KEY_DN: if (b < ScreenHeight() - 1) ++b; break;
    default: return;  // taken, nothing happens
    }
    // During a title drag the mouse sits at the grab column, not at the left edge.
    const int column = moving ? a + outline.grabColumn : a;
    // The cursor is set before the move is reported: OutlineMove and OutlineSize may correct it,
    // and a later cursor message would undo that.
    SendMessage(owner, MOUSE_CURSOR, column, b);
    SendMessage(owner, MOUSE_MOVED, column, b);
}

void StartKeyboardOutline(Window* w, bool sizing) {
    if (OutlineActive()) return;
    StartOutline(w, sizing, 0, true);
}

// Forgets the outline without writing the saved cells back or releasing captures; CancelOutline is
// the orderly end.
void ResetOutline() {
    outline.saved.clear();
    outline = Outline{};
}

void MoveWindow(Window* w, int x, int y) {
    if (x == w->rect.left && y == w->rect.top) return;
    const bool wasVisible = IsShownOnScreen(w);
    if (wasVisible) SendMessage(w, HIDE_WINDOW, 0, 0);
    const int oldLeft = w->rect.left, oldTop = w->rect.top;
    w->rect = MakeRect(x, y, x + w->width - 1, y + w->height - 1);
    // An icon or a maximised window keeps the rectangle it is to be restored to.
    if (w->sizeState == 0) w->restoreRect = w->rect;
    // Children keep their place relative to the parent: a move from (1, 1) to (5, 2) takes a child
    // at (3, 3) to (7, 4). A child passes the move on to its own children in the same way.
    for (Window* c = BottomChildZ(w); c != nullptr; c = NextChildUpZ(w, c))
        SendMessage(c, MOVE, c->rect.left + x - oldLeft, c->rect.top + y - oldTop);
    if (wasVisible) SendMessage(w, SHOW_WINDOW, 0, 0);
}

void SizeWindow(Window* w, int x, int y) {
    if (x == w->rect.right && y == w->rect.bottom) return;
    // A window keeps at least one cell; a corner left of or above the top-left is taken as it.
    x = std::max<int>(x, w->rect.left);
    y = std::max<int>(y, w->rect.top);
    const bool wasVisible = IsShownOnScreen(w);
    if (wasVisible) SendMessage(w, HIDE_WINDOW, 0, 0);
    w->rect.right = static_cast<std::int16_t>(x);
    w->rect.bottom = static_cast<std::int16_t>(y);
    w->height = static_cast<std::int16_t>(y - w->rect.top + 1);
    w->width = static_cast<std::int16_t>(x - w->rect.left + 1);
    if (w->sizeState == 0) w->restoreRect = w->rect;
    // Read after the new size is stored, since maximised children must fill the new client area.
    // Other children, icons included, stay where they are.
    const Rect client = ClientAreaRect(w);
    for (Window* c = BottomChildZ(w); c != nullptr; c = NextChildUpZ(w, c))
        if (c->sizeState == 2) SendMessage(c, SIZE, client.right, client.bottom);
    if (wasVisible) SendMessage(w, SHOW_WINDOW, 0, 0);
}

void MaximizeWindow(Window* w) {
    const Rect remembered = w->restoreRect;
    const Rect target = w->parentWindow != nullptr
                            ? ClientAreaRect(w->parentWindow)
                            : MakeRect(0, 0, ScreenWidth() - 1, ScreenHeight() - 1);
    w->previousSizeState = w->sizeState;
    // Set before the moves, so that MoveWindow and SizeWindow do not take the maximised rectangle
    // for the one to restore.
    w->sizeState = 2;
    SendMessage(w, HIDE_WINDOW, 0, 0);
    {
        // The scope must end before SHOW_WINDOW below.
        SuppressShowHide quiet;
        SendMessage(w, MOVE, target.left, target.top);
        SendMessage(w, SIZE, target.right, target.bottom);
    }
    // Zero means that nothing is saved yet.
    if (w->savedAttributes == 0)
        w->savedAttributes = w->attributes;
    else
        w->attributes = w->savedAttributes;  // an icon gets its scroll bars and sizing back
    w->attributes &= static_cast<std::uint16_t>(~ATTR_SHADOW);
    SendMessage(w, SHOW_WINDOW, 0, 0);
    w->restoreRect = remembered;
}

void MinimizeWindow(Window* w) {
    const Rect remembered = w->restoreRect;
    const Rect target = IconRect(w);
    w->previousSizeState = w->sizeState;
    w->sizeState = 1;
    SendMessage(w, HIDE_WINDOW, 0, 0);
    {
        SuppressShowHide quiet;
        SendMessage(w, MOVE, target.left, target.top);
        SendMessage(w, SIZE, target.right, target.bottom);
        FocusNextSibling(w);
    }
    // Coming from the maximised state the normal attributes are already saved; saving again would
    // lose the shadow for good.
    if (w->savedAttributes == 0) w->savedAttributes = w->attributes;
    w->attributes &= static_cast<std::uint16_t>(
        ~(ATTR_SHADOW | ATTR_SIZABLE | ATTR_MENUBAR | ATTR_VSCROLL | ATTR_HSCROLL));
    SendMessage(w, SHOW_WINDOW, 0, 0);
    w->restoreRect = remembered;
}

void RestoreWindow(Window* w) {
    const Rect remembered = w->restoreRect;
    w->previousSizeState = w->sizeState;
    w->sizeState = 0;
    SendMessage(w, HIDE_WINDOW, 0, 0);
    w->attributes = w->savedAttributes;
    w->savedAttributes = 0;
    {
        SuppressShowHide quiet;
        SendMessage(w, MOVE, remembered.left, remembered.top);
        w->restoreRect = remembered;  // the move has overwritten it
        SendMessage(w, SIZE, remembered.right, remembered.bottom);
        // The focus is set before the window is shown, so its frame is painted with the focus
        // characters at once.
        SendMessage(w, SETFOCUS, 1, 0);
    }
    SendMessage(w, SHOW_WINDOW, 0, 0);
}

Rect IconRect(const Window* w) {
    const Window* parent = w->parentWindow;
    if (parent == nullptr) {
        const int sw = ScreenWidth(), sh = ScreenHeight();
        return MakeRect(sw - kIconWidth, sh - kIconHeight, sw - 1, sh - 1);
    }
    const Rect p = parent->rect;
    // Inside a one-cell frame: a parent covering (0, 0) to (29, 9) gives (19, 6) to (28, 8).
    const Rect first = MakeRect(p.right - kIconWidth, p.bottom - kIconHeight, p.right - 1, p.bottom - 1);
    Rect pos = first;
    // Each step moves to a free place further on and scans the icons again.
    for (bool moved = true; moved;) {
        moved = false;
        for (Window* c = FirstChild(const_cast<Window*>(parent)); c != nullptr;
             c = NextSibling(const_cast<Window*>(parent), c)) {
            if (c == w || c->sizeState != 1 || c->rect.left != pos.left || c->rect.top != pos.top)
                continue;
            pos.left = static_cast<std::int16_t>(pos.left - kIconWidth);
            pos.right = static_cast<std::int16_t>(pos.right - kIconWidth);
            // In that parent left goes 19, 9, then -1, which is below 1, so the search continues
            // at (19, 3). The row after that would start at 0, on the frame, and ends the search.
            if (pos.left < p.left + 1) {
                pos = MakeRect(first.left, pos.top - kIconHeight, first.right, pos.bottom - kIconHeight);
                if (pos.top < p.top + 1) return first;  // no room: over another icon
            }
            moved = true;
            break;
        }
    }
    return pos;
}

}  // namespace normal_detail
