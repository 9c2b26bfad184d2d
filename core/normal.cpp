// The NORMAL class procedure: entering the lists, show and hide, focus, closing with the
// children, keys and the system-menu commands. Painting is in normal_paint.cpp, moving and
// sizing in normal_move.cpp.
#include "core/normal.h"

#include <algorithm>
#include <vector>

#include "core/command_ids.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/normal_internal.h"
#include "core/screen.h"

using normal_detail::HasAttr;

// Implements the default message handling for windows: NormalProc picks a case by message and
// either acts at once or calls a helper. The helpers mostly send further messages instead of
// calling each other, so a show becomes PAINT, BORDER and then SHOW_WINDOW for the children. They
// share the z-order list, focusWindow, the capture stacks and normalState, whose suppressShowHide
// turns showing and hiding into no-ops. Closing has a strict order: outline and captures go first,
// then the children, then focus and list links, and the record is freed last.
NormalState normalState;

namespace {

HelpDisplay helpDisplay = nullptr;
SystemMenuOpener systemMenuOpener = nullptr;

// A window alone in the list has both links null, so the head has to be compared as well.
bool InZOrder(const Window* w) {
    return w->zPrev != nullptr || w->zNext != nullptr || windowSystem.zHead == w;
}

Window* FirstChildInZ(const Window* parent) {
    for (Window* c = windowSystem.zHead; c != nullptr; c = c->zNext)
        if (c->parentWindow == parent) return c;
    return nullptr;
}

// Compares addresses while walking the list and never reads through child, so it can be asked
// about a record that may already be freed.
bool IsChildInZ(const Window* parent, const Window* child) {
    for (const Window* c = windowSystem.zHead; c != nullptr; c = c->zNext)
        if (c == child && c->parentWindow == parent) return true;
    return false;
}

// Edges are inclusive, and each ancestor's client area narrows the rectangle unless w has
// ATTR_NOCLIP. With w spanning columns 10 to 30 and a parent client area ending at 20, column 20
// is inside and 21 is not.
bool Inside(const Window* w, int column, int row) {
    int l = w->rect.left, t = w->rect.top, r = w->rect.right, b = w->rect.bottom;
    if (!HasAttr(w, ATTR_NOCLIP)) {
        for (const Window* a = w->parentWindow; a != nullptr; a = a->parentWindow) {
            const Rect c = ClientAreaRect(a);
            l = std::max<int>(l, c.left);
            t = std::max<int>(t, c.top);
            r = std::min<int>(r, c.right);
            b = std::min<int>(b, c.bottom);
        }
    }
    return column >= l && column <= r && row >= t && row <= b;
}

int Keyboard(Window* w, int key, MessageParam shift) {
    if (normal_detail::OutlineActive()) {
        normal_detail::OutlineKey(key);
        return 1;
    }
    // A space ends here even when no menu opens, so the parent does not receive it.
    if (key == ' ') {
        if ((shift & SHIFT_ALT) != 0 && HasAttr(w, ATTR_TITLEBAR) && HasAttr(w, ATTR_CONTROLBOX))
            normal_detail::OpenSystemMenuOf(w);
        return 1;
    }
    if (key == KEY_F1) {
        SendMessage(w, COMMAND, ID_HELP, 0);
        return 1;
    }
    if (key == KEY_CTRL_F4) {
        SendMessage(w, CLOSE_WINDOW, 0, 0);  // the record is gone after this
        FocusPastFrameWindows(false);
        return 1;
    }
    // Keys not handled above climb one parent at a time; a window without a parent drops them.
    if (w->parentWindow != nullptr) PostMessage(w->parentWindow, KEYBOARD, key, shift);
    return 1;
}

void Command(Window* w, MessageParam id) {
    switch (id) {
    case ID_SYSRESTORE: SendMessage(w, RESTORE, 0, 0); break;
    case ID_SYSMOVE: normal_detail::StartKeyboardOutline(w, false); break;
    case ID_SYSSIZE: normal_detail::StartKeyboardOutline(w, true); break;
    case ID_SYSMINIMIZE: SendMessage(w, MINIMIZE, 0, 0); break;
    case ID_SYSMAXIMIZE: SendMessage(w, MAXIMIZE, 0, 0); break;
    case ID_SYSCLOSE: SendMessage(w, CLOSE_WINDOW, 0, 0); break;
    case ID_HELP: ShowHelpTopic(ClassName(w->windowClass)); break;
    default: break;
    }
}

}  // namespace

namespace normal_detail {

bool OnCaptureStack(Window* holder, const Window* w, bool mouse) {
    // Bounded, in case the links ever form a loop.
    for (int steps = 0; holder != nullptr && steps < 1000; ++steps) {
        if (holder == w) return true;
        holder = mouse ? holder->displacedMouseCapture : holder->displacedKeyboardCapture;
    }
    return false;
}

void OpenSystemMenuOf(Window* w) {
    if (systemMenuOpener != nullptr) systemMenuOpener(w);
}

void ShowWindow(Window* w, MessageParam p1, MessageParam p2) {
    // Returning here leaves ATTR_VISIBLE as it was.
    if ((w->parentWindow != nullptr && !IsShownOnScreen(w->parentWindow)) ||
        normalState.suppressShowHide != 0)
        return;
    // Must precede painting, or the saved cells would hold the window's own image. The empty test
    // keeps an earlier save when the window is shown again.
    if (HasAttr(w, ATTR_SAVESELF) && w->savedScreen.empty()) SaveScreenUnder(w);
    // Set before the messages below, because PAINT and BORDER draw nothing for a window that is
    // not shown.
    w->attributes |= ATTR_VISIBLE;
    SendMessage(w, PAINT, 0, 0);
    SendMessage(w, BORDER, 0, 0);
    // Goes from the bottom up so that higher siblings paint over lower ones. A sizeState of 3
    // marks a child that CloseWindow is already taking down.
    for (Window* c = BottomChildZ(w); c != nullptr; c = NextChildUpZ(w, c))
        if (IsShownOnScreen(c) && c->sizeState != 3) SendMessage(c, SHOW_WINDOW, p1, p2);
}

void HideWindow(Window* w) {
    if (!IsShownOnScreen(w) || normalState.suppressShowHide != 0) return;
    w->attributes &= static_cast<std::uint16_t>(~ATTR_VISIBLE);
    if (!w->savedScreen.empty())
        RestoreScreenUnder(w);
    else
        RepaintUnder(w);
}

void SetFocus(Window* w, bool take) {
    if (!take) {
        // Focus is cleared before BORDER so that the frame is drawn as unfocused; a window without
        // the focus ignores the request.
        if (w == focusWindow) {
            focusWindow = nullptr;
            SendMessage(w, BORDER, 0, 0);
        }
        return;
    }
    if (w == focusWindow) return;
    Window* parent = w->parentWindow;
    // Has to be worked out before the next line sets ATTR_VISIBLE, which would hide the fact that
    // the window was not yet shown.
    bool repaintOnly = !HasAttr(w, ATTR_SAVESELF) && IsShownOnScreen(w);
    w->attributes |= ATTR_VISIBLE;
    if (parent != nullptr && parent->windowClass == APPLICATION && !InZOrder(w)) repaintOnly = false;
    // The old holder must be told while focusWindow still names it, since its SETFOCUS handling
    // does nothing otherwise.
    SendMessage(focusWindow, SETFOCUS, 0, 0);
    focusWindow = w;
    if (repaintOnly) {
        RepaintCovered(DocumentAncestor(w));
        BringToTop(w, nullptr);
        SendMessage(w, BORDER, 0, 0);  // double lines now
        return;
    }
    BringToTop(w, nullptr);
    // For such a parent the whole parent is shown again, and ShowWindow reaches w through its loop
    // over the children.
    if (parent != nullptr && !ClassInheritsFrom(parent, DIALOG) &&
        !ClassInheritsFrom(parent, APPLICATION))
        SendMessage(parent, SHOW_WINDOW, 0, 0);
    else
        SendMessage(w, SHOW_WINDOW, 0, 0);
}

void CloseWindow(Window* w) {
    if (OutlineOwner() == w) CancelOutline();
    w->sizeState = 3;
    // Anywhere on a capture stack, not only at its top: a window left in the middle of the
    // stack would be handed the capture back after it is freed.
    if (w->displacedMouseCapture != nullptr || OnCaptureStack(MouseCaptureWindow(), w, true))
        SendMessage(w, RELEASE_MOUSE, 0, 0);
    if (w->displacedKeyboardCapture != nullptr ||
        OnCaptureStack(KeyboardCaptureWindow(), w, false))
        SendMessage(w, RELEASE_KEYBOARD, 0, 0);
    SendMessage(w, HIDE_WINDOW, 0, 0);

    // Children first. A child that refuses a plain close (a dialog answers it with Cancel)
    // is asked once more as one that closes itself; one that still stays is cut loose, so
    // that nothing is left pointing at this record.
    std::vector<Window*> asked;
    // The search restarts from the head each round because closing a child changes the list. A
    // child that refuses gets p1 = 0 in its first round and 1 in its second, then loses its parent
    // link, so the loop ends.
    while (Window* c = FirstChildInZ(w)) {
        // Focus moves to w directly because a SETFOCUS message would set ATTR_VISIBLE and show the
        // closing window again.
        if (c == focusWindow) {
            UnlinkZ(w);
            PushZTop(w);
            focusWindow = w;
        }
        const bool askedBefore = std::find(asked.begin(), asked.end(), c) != asked.end();
        if (!askedBefore) asked.push_back(c);
        SendMessage(c, CLOSE_WINDOW, askedBefore ? 1 : 0, 0);
        // c may have been freed by the message, so it is looked up in the list before being
        // written to.
        if (askedBefore && IsChildInZ(w, c)) c->parentWindow = nullptr;
    }

    FocusNextSibling(w);
    // Covers the case where no other window took the focus.
    if (focusWindow == w) focusWindow = nullptr;
    if (normalState.repaintExcluded == w) normalState.repaintExcluded = nullptr;
    UnlinkBuilt(w);
    UnlinkZ(w);
    FreeWindowRecord(w);
}

}  // namespace normal_detail

// Returns 1 for every message except INSIDE_WINDOW, which answers 1 or 0. A null window is
// accepted and does nothing.
int NormalProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    using namespace normal_detail;
    if (w == nullptr) return 1;
    switch (message) {
    case CREATE_WINDOW:
        AppendBuilt(w);
        PushZTop(w);
        // Without a mouse the scroll bar attributes are dropped at creation.
        if (SendMessage(nullptr, MOUSE_INSTALLED, 0, 0) == 0)
            w->attributes &= static_cast<std::uint16_t>(~(ATTR_VSCROLL | ATTR_HSCROLL));
        if (HasAttr(w, ATTR_SAVESELF) && IsShownOnScreen(w)) SaveScreenUnder(w);
        return 1;
    case SHOW_WINDOW: ShowWindow(w, p1, p2); return 1;
    case HIDE_WINDOW: HideWindow(w); return 1;
    case CLOSE_WINDOW: CloseWindow(w); return 1;
    case SETFOCUS: SetFocus(w, p1 != 0); return 1;
    case PAINT:
        if (IsShownOnScreen(w)) ClearClientArea(w, ParamPtr<const Rect>(p1), ' ');
        return 1;
    case BORDER:
        if (IsShownOnScreen(w)) {
            if (HasAttr(w, ATTR_BORDER))
                PaintFrame(w, ParamPtr<const Rect>(p1));
            else if (HasAttr(w, ATTR_TITLEBAR))
                PaintTitleBar(w, ParamPtr<const Rect>(p1));
            if (w->statusBarWindow != nullptr) SendMessage(w->statusBarWindow, PAINT, p1, 0);
        }
        return 1;
    case MOVE: MoveWindow(w, static_cast<int>(p1), static_cast<int>(p2)); return 1;
    case SIZE: SizeWindow(w, static_cast<int>(p1), static_cast<int>(p2)); return 1;
    case MAXIMIZE:
        if (w->sizeState != 2) MaximizeWindow(w);
        return 1;
    case MINIMIZE:
        if (w->sizeState != 1) MinimizeWindow(w);
        return 1;
    case RESTORE:
        if (w->sizeState != 0) {
            // With sizeState 1 and previousSizeState 2, restoring goes back to maximized instead
            // of to the normal size.
            if (w->previousSizeState == 2)
                SendMessage(w, MAXIMIZE, 0, 0);
            else
                RestoreWindow(w);
        }
        return 1;
    case INSIDE_WINDOW: return Inside(w, static_cast<int>(p1), static_cast<int>(p2)) ? 1 : 0;
    case KEYBOARD: return Keyboard(w, static_cast<int>(p1), p2);
    case SHIFT_CHANGED:
    case ADDSTATUS:
        if (w->parentWindow != nullptr) PostMessage(w->parentWindow, message, p1, p2);
        return 1;
    case COMMAND: Command(w, p1); return 1;
    case LEFT_BUTTON: FrameLeftButton(w, static_cast<int>(p1), static_cast<int>(p2)); return 1;
    case DOUBLE_CLICK:
        // Matches one cell: with rect.left 10 and rect.top 5, that is column 12, row 5. The close
        // is posted so that the record is not freed inside this handler.
        if (HasAttr(w, ATTR_CONTROLBOX) && !OutlineActive() && p2 == w->rect.top &&
            p1 - w->rect.left == 2)
            PostMessage(w, CLOSE_WINDOW, 0, 0);
        return 1;
    case MOUSE_MOVED:
        if (OutlineActive()) OutlineMouseMoved(static_cast<int>(p1), static_cast<int>(p2));
        return 1;
    case BUTTON_RELEASED:
        if (OutlineActive()) OutlineButtonReleased();
        return 1;
    case DISPLAY_HELP: ShowHelpTopic(ParamPtr<const char>(p1)); return 1;
    default: return 1;
    }
}

void SetHelpDisplay(HelpDisplay display) { helpDisplay = display; }

void ShowHelpTopic(const char* topic) {
    if (helpDisplay != nullptr && topic != nullptr) helpDisplay(topic);
}

void SetSystemMenuOpener(SystemMenuOpener opener) { systemMenuOpener = opener; }

// The help display and the system menu opener stay installed; they are not part of this reset.
void ResetNormalState() {
    normalState = NormalState{};
    normal_detail::ResetOutline();
}
