// NORMAL painting: the client area, the frame with title, control box, min/max markers,
// scroll bars and shadow, the saved screen under a window, and the repaint of what lies
// below a window that is hidden or behind one that comes to the front.
#include <algorithm>
#include <new>
#include <string>

#include "core/normal.h"
#include "core/normal_internal.h"
#include "core/screen.h"
#include "platform/console.h"

using normal_detail::HasAttr;

namespace {

struct FrameChars {
    char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};
constexpr FrameChars kFocusFrame{'\xCD', '\xBA', '\xC9', '\xBB', '\xC8', '\xBC'};
constexpr FrameChars kPlainFrame{'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9'};

constexpr char kControlBox = '\xF0';
constexpr char kMinimizeMarker = '\x19';
constexpr char kMaximizeMarker = '\x18';
constexpr char kRestoreMarker = '\x12';
constexpr char kUpArrow = '\x1E';
constexpr char kDownArrow = '\x1F';
constexpr char kLeftArrow = '\x11';
constexpr char kRightArrow = '\x10';
constexpr char kThumb = '\xB2';
constexpr char kTrack = '\xB0';
constexpr int kShadowForeground = 7;
constexpr int kShadowBackground = 0;

int Ch(char c) { return static_cast<unsigned char>(c); }

Rect WholeWindow(const Window* w) { return MakeRect(0, 0, w->width - 1, w->height - 1); }

// Writes `line` (index i lands in window column i + offset) for the window columns
// first..last on row `row`.
void WriteLineColumns(Window* w, const std::string& line, int offset, int first, int last,
                      int row) {
    first = std::max(first, offset);
    last = std::min(last, offset + static_cast<int>(line.size()) - 1);
    if (first > last) return;
    const std::string part =
        line.substr(static_cast<std::size_t>(first - offset), static_cast<std::size_t>(last - first + 1));
    WriteClientRow(w, part.c_str(), first, row, false);
}

void PutShadowChar(Window* w, int x, int y) {
    const int ch = platform::CellChar(ReadScreenCell(w->rect.left + x, w->rect.top + y));
    const auto fg = screenState.currentForeground;
    const auto bg = screenState.currentBackground;
    SetCurrentColors(kShadowForeground, kShadowBackground);
    PutCharInWindow(w, ch, x, y);
    SetCurrentColors(fg, bg);
}

// The shadow cell right of row i.
void ShadowCell(Window* w, int i) {
    if (HasAttr(w, ATTR_SHADOW)) PutShadowChar(w, w->width, i);
}

// The shadow row below the window, from column max(left, 1) to min(right, width). Written
// cell by cell through the covered-cell test, like a run in overlap mode, so that characters
// of the screen that look like colour escapes stay characters.
void ShadowRow(Window* w, const Rect& r) {
    if (!HasAttr(w, ATTR_SHADOW)) return;
    const int last = std::min<int>(r.right, w->width);
    for (int c = std::max<int>(r.left, 1); c <= last; ++c) PutShadowChar(w, c, w->height);
}

// The top border line of a window without title text or menu bar, within columns of r.
void TopLine(Window* w, const Rect& r, const FrameChars& fc) {
    if (HasAttr(w, ATTR_MENUBAR) || (HasAttr(w, ATTR_TITLEBAR) && !w->titleText.empty())) return;
    if (w->width < 2) return;
    std::string line(static_cast<std::size_t>(w->width - 1), fc.horizontal);
    if (HasAttr(w, ATTR_CONTROLBOX) && w->width >= 5) {
        line[1] = ' ';
        line[2] = kControlBox;
        line[3] = ' ';
    }
    WriteLineColumns(w, line, 0, std::max<int>(r.left, LeftInset(w)),
                     std::min<int>(r.right, w->width - 2), 0);
}

// The bottom border line (or horizontal scroll bar) between the corners, within columns of r.
void BottomLine(Window* w, const Rect& r, const FrameChars& fc) {
    const int width = w->width;
    if (width < 3) return;
    std::string line(static_cast<std::size_t>(width - 2), fc.horizontal);  // index i: column i + 1
    if (HasAttr(w, ATTR_HSCROLL)) {
        std::fill(line.begin(), line.end(), kTrack);
        line.front() = kLeftArrow;
        line.back() = kRightArrow;
        if (w->hThumbPos >= 0 && w->hThumbPos < width - 2) line[static_cast<std::size_t>(w->hThumbPos)] = kThumb;
    }
    WriteLineColumns(w, line, 1, std::max<int>(r.left, 1), std::min<int>(r.right, width - 2),
                     w->height - 1);
}

int RightFrameChar(const Window* w, int i, const FrameChars& fc) {
    if (!HasAttr(w, ATTR_VSCROLL)) return Ch(fc.vertical);
    if (i == 1) return Ch(kUpArrow);
    if (i == w->height - 2) return Ch(kDownArrow);
    if (i == w->vThumbPos + 1) return Ch(kThumb);
    return Ch(kTrack);
}

// rect widened by the shadow, except where it already touches the last column or row.
Rect ShadowRect(const Window* w) {
    Rect r = w->rect;
    if (HasAttr(w, ATTR_SHADOW)) {
        if (r.right < ScreenWidth() - 1) ++r.right;
        if (r.bottom < ScreenHeight() - 1) ++r.bottom;
    }
    return r;
}

void RepaintDescendants(Window* a) {
    for (Window* c = BottomChildZ(a); c != nullptr; c = NextChildUpZ(a, c)) {
        if (c == normalState.repaintExcluded) continue;
        normal_detail::RepaintOverlap(c);
        RepaintDescendants(c);
    }
}

}  // namespace

namespace normal_detail {

bool IsAncestorOf(const Window* ancestor, const Window* window) {
    if (ancestor == nullptr || window == nullptr) return false;
    for (const Window* p = window->parentWindow; p != nullptr; p = p->parentWindow)
        if (p == ancestor) return true;
    return false;
}

void RepaintOverlap(Window* x) {
    const Window* excluded = normalState.repaintExcluded;
    if (x == nullptr || excluded == nullptr) return;
    const Rect r = RectIntersection(ShadowRect(excluded), ShadowRect(x));
    if (RectIsEmpty(r)) return;
    RepaintWindowPart(x, RelativeRect(x, r));
}

}  // namespace normal_detail

void ClearClientArea(Window* w, const Rect* relative, int ch) {
    if (w == nullptr || !IsShownOnScreen(w)) return;
    const Rect r = relative != nullptr ? *relative : WholeWindow(w);
    // The client columns and rows of the rectangle only, so that the frame stays.
    const int left = std::max<int>(r.left, LeftInset(w));
    const int right = std::min<int>(r.right, w->width - 1 - RightInset(w));
    const int top = std::max<int>(r.top, TopInset(w));
    const int bottom = std::min<int>(r.bottom, w->height - 1 - BottomInset(w));
    if (left > right || top > bottom) return;
    UseNormalColors(w);
    const std::string line(static_cast<std::size_t>(right - left + 1), static_cast<char>(ch));
    for (int row = top; row <= bottom; ++row) WriteClientRow(w, line.c_str(), left, row, false);
}

void PaintTitleBar(Window* w, const Rect* relative) {
    if (w == nullptr || w->titleText.empty() || w->width < 1) return;
    const int width = w->width;
    const int inset = LeftInset(w);
    const int titleLength = std::clamp(static_cast<int>(w->titleText.size()), 0, std::max(width - 2, 0));
    const int m = width - 3 - inset;  // the minimise marker; the other one follows it
    Rect r = relative != nullptr ? *relative : WholeWindow(w);
    if (SendMessage(w, TITLE, PtrParam(&r), 0) == 0) return;

    const ColorPair pair =
        CurrentColorTable().rows[TITLEBAR][w == focusWindow ? HILITE_COLOR : STD_COLOR];
    SetCurrentColors(pair.foreground, pair.background);

    std::string line(static_cast<std::size_t>(width), ' ');  // index i: column i + inset
    auto put = [&line](int index, char c) {
        if (index >= 0 && index < static_cast<int>(line.size())) line[static_cast<std::size_t>(index)] = c;
    };
    if (w->sizeState != 1) {
        const int start = (width - 2 - titleLength) / 2;
        for (int i = 0; i < titleLength; ++i) put(start + i, w->titleText[static_cast<std::size_t>(i)]);
    }
    if (HasAttr(w, ATTR_CONTROLBOX)) put(2 - inset, kControlBox);
    if (HasAttr(w, ATTR_MINMAXBOX)) {
        switch (w->sizeState) {
        case 0: put(m, kMinimizeMarker); put(m + 1, kMaximizeMarker); break;
        case 1: put(m + 1, kMaximizeMarker); break;
        case 2: put(m, kMinimizeMarker); put(m + 1, kRestoreMarker); break;
        default: break;
        }
    }
    line.resize(static_cast<std::size_t>(std::max(m + 3, 0)));  // nothing past the right marker
    // Between the corners of a frame, the whole row otherwise; only within the rectangle.
    WriteLineColumns(w, line, inset, std::max<int>(r.left, inset),
                     std::min<int>(r.right, width - 1 - RightInset(w)), 0);
}

void PaintFrame(Window* w, const Rect* relative) {
    if (w == nullptr || !HasAttr(w, ATTR_BORDER)) return;
    const int width = w->width;
    const int height = w->height;
    const int shadow = HasAttr(w, ATTR_SHADOW) ? 1 : 0;
    Rect r = relative != nullptr ? *relative
                                 : MakeRect(0, 0, width - 1 + shadow, height - 1 + shadow);
    r.left = std::max<std::int16_t>(r.left, 0);
    r.top = std::max<std::int16_t>(r.top, 0);
    const FrameChars& fc = w == focusWindow ? kFocusFrame : kPlainFrame;

    if (HasAttr(w, ATTR_TITLEBAR) && r.top == 0 && r.left < width - 1) PaintTitleBar(w, &r);
    const ColorPair frame = w->colors[FRAME_COLOR];
    SetCurrentColors(frame.foreground, frame.background);

    const bool leftEdge = r.left == 0;
    const bool rightEdge = r.left < width && r.right >= width - 1;
    const bool shadowColumn = r.right >= width;
    if (r.top == 0) {
        if (leftEdge) PutCharInWindow(w, Ch(fc.topLeft), 0, 0);
        if (r.left < width) {
            if (r.right >= width - 1) PutCharInWindow(w, Ch(fc.topRight), width - 1, 0);
            TopLine(w, r, fc);
        }
    }
    const int lastSide = std::min<int>(r.bottom, height - 2);
    for (int i = std::max<int>(r.top, 1); i <= lastSide; ++i) {
        if (leftEdge) PutCharInWindow(w, Ch(fc.vertical), 0, i);
        if (rightEdge) PutCharInWindow(w, RightFrameChar(w, i, fc), width - 1, i);
        if (shadowColumn) ShadowCell(w, i);
    }
    if (height >= 2 && r.top <= height - 1 && r.bottom >= height - 1) {
        if (leftEdge) PutCharInWindow(w, Ch(fc.bottomLeft), 0, height - 1);
        if (rightEdge) PutCharInWindow(w, Ch(fc.bottomRight), width - 1, height - 1);
        if (w->statusBarWindow == nullptr) BottomLine(w, r, fc);
        if (shadowColumn) ShadowCell(w, height - 1);
    }
    if (r.bottom >= height) ShadowRow(w, r);
}

void SaveScreenUnder(Window* w) {
    if (w == nullptr) return;
    const Rect area = OccupiedArea(w);
    // An all-zero area is "nothing on the screen" unless the window really covers (0, 0).
    if (RectIsEmpty(area) && !(w->rect.left <= 0 && w->rect.top <= 0 && w->rect.right >= 0 &&
                               w->rect.bottom >= 0))
        return;
    const int cells = (area.right - area.left + 1) * (area.bottom - area.top + 1);
    if (cells <= 0) return;
    try {
        w->savedScreen.assign(static_cast<std::size_t>(cells), 0);
    } catch (const std::bad_alloc&) {
        w->savedScreen = {};  // hiding then repaints what lies below instead
        return;
    }
    CopyScreenRect(area, w->savedScreen);
}

void RestoreScreenUnder(Window* w) {
    if (w == nullptr || w->savedScreen.empty()) return;
    const Rect area = OccupiedArea(w);
    const auto cells =
        static_cast<std::size_t>((area.right - area.left + 1) * (area.bottom - area.top + 1));
    // The area is recomputed; if it no longer matches what was saved, pasting would put the
    // cells in the wrong places, so they are dropped.
    if (cells == w->savedScreen.size()) PasteScreenRect(area, w->savedScreen);
    w->savedScreen = {};
}

void RepaintWindowPart(Window* w, const Rect& rel) {
    if (w == nullptr || !IsShownOnScreen(w)) return;
    const int l = rel.left, t = rel.top, r = rel.right, b = rel.bottom;
    const int width = w->width, height = w->height;
    bool frame = false;
    if (HasAttr(w, ATTR_BORDER)) {
        frame = (l == 0 && t < height) || (l < width && r >= width - 1 && t < height) ||
                (t == 0 && l < width) || (t < height && b >= height - 1 && l < width);
        if (HasAttr(w, ATTR_SHADOW) && (r == width || b == height)) frame = true;
    }
    const bool titleOnly = !HasAttr(w, ATTR_BORDER) && HasAttr(w, ATTR_TITLEBAR) && t == 0 &&
                           l >= 0 && l < width;
    const bool client = !(l >= width - LeftInset(w) || t >= height - BottomInset(w) ||
                          (HasAttr(w, ATTR_BORDER) && (r == 0 || b == 0)));
    Rect part = rel;
    if (client) SendMessage(w, PAINT, PtrParam(&part), 0);
    part = rel;
    if (frame)
        SendMessage(w, BORDER, PtrParam(&part), 0);
    else if (titleOnly)
        PaintTitleBar(w, &part);
}

void RepaintUnder(Window* w) {
    if (w == nullptr) return;
    normalState.repaintExcluded = w;
    if (w->parentWindow == nullptr) return;  // top-level windows rely on a saved screen
    // The top-level ancestor and all its descendants, bottom first; this covers every
    // ancestor of the window and what lies in them.
    Window* top = w->parentWindow;
    while (top->parentWindow != nullptr) top = top->parentWindow;
    normal_detail::RepaintOverlap(top);
    RepaintDescendants(top);
}

void RepaintCovered(Window* w) {
    if (w == nullptr) return;
    for (Window* p = w->zPrev; p != nullptr; p = p->zPrev) {
        if (p == w) continue;
        const bool frameLevel =
            p->parentWindow == nullptr || p->parentWindow->windowClass == APPLICATION;
        if (!frameLevel || !IsShownOnScreen(p) || normal_detail::IsAncestorOf(w, p) ||
            normal_detail::IsAncestorOf(p, w))
            continue;
        Window* excluded = DocumentAncestor(p);
        normalState.repaintExcluded = excluded;
        // While it counts as hidden it no longer blocks this window's frame characters.
        excluded->attributes &= static_cast<std::uint16_t>(~ATTR_VISIBLE);
        normal_detail::RepaintOverlap(w);
        excluded->attributes |= ATTR_VISIBLE;
    }
    for (Window* c = BottomChildZ(w); c != nullptr; c = NextChildUpZ(w, c)) RepaintCovered(c);
}
