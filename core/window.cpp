/*
 * Keeps the window records, the class table and two linked orders, and works out the rectangles
 * windows may draw in. CreateWindow builds a record from the class chain, gives it to the record
 * map and announces it by messages; FreeWindowRecord takes it out of both orders and mends what
 * points to it before deleting it. The built list serves to find children, and the z-order,
 * topmost first, decides stacking, hit tests and focus steps. Both orders are threaded through the
 * records themselves, so a window must be unlinked before its record goes. Installed class
 * procedures survive ResetWindowSystem.
 */
#include "core/window.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>

#include "core/normal.h"
#include "core/screen.h"

WindowSystem windowSystem;

namespace {

// Base class, procedure (NORMAL's is built in; each layer installs its own), default
// attributes.
ClassEntry classTable[CLASS_COUNT] = {
    {-1, NormalProc, 0},                                                    // NORMAL
    {NORMAL, nullptr, ATTR_VISIBLE | ATTR_SAVESELF | ATTR_CONTROLBOX},      // APPLICATION
    {NORMAL, nullptr, 0},                                                   // TEXTBOX
    {TEXTBOX, nullptr, 0},                                                  // LISTBOX
    {TEXTBOX, nullptr, 0},                                                  // EDITBOX
    {NORMAL, nullptr, ATTR_NOCLIP},                                         // MENUBAR
    {LISTBOX, nullptr, ATTR_BORDER | ATTR_NOCLIP | ATTR_SAVESELF},          // POPDOWNMENU
    {TEXTBOX, nullptr, 0},                                                  // PICTUREBOX
    {NORMAL, nullptr,
     ATTR_BORDER | ATTR_NOCLIP | ATTR_CONTROLBOX | ATTR_MOVABLE | ATTR_SHADOW},  // DIALOG
    {NORMAL, nullptr, ATTR_BORDER},                                         // BOX
    {TEXTBOX, nullptr, ATTR_SHADOW},                                        // BUTTON
    {EDITBOX, nullptr, 0},                                                  // COMBOBOX
    {TEXTBOX, nullptr, 0},                                                  // TEXT
    {TEXTBOX, nullptr, 0},                                                  // RADIOBUTTON
    {TEXTBOX, nullptr, 0},                                                  // CHECKBOX
    {LISTBOX, nullptr, 0},                                                  // SPINBUTTON
    {DIALOG, nullptr, ATTR_BORDER | ATTR_SHADOW},                           // ERRORBOX
    {DIALOG, nullptr, ATTR_BORDER | ATTR_SHADOW},                           // MESSAGEBOX
    {DIALOG, nullptr,
     ATTR_BORDER | ATTR_NOCLIP | ATTR_CONTROLBOX | ATTR_SAVESELF | ATTR_MOVABLE},  // HELPBOX
    {TEXTBOX, nullptr, ATTR_NOCLIP},                                        // STATUSBAR
    {-1, nullptr, 0},                                                       // TITLEBAR
    {-1, nullptr, ATTR_BORDER},                                             // DUMMY
};

constexpr const char* kClassNames[CLASS_COUNT] = {
    "NORMAL",     "APPLICATION", "TEXTBOX",     "LISTBOX",  "EDITBOX",    "MENUBAR",
    "POPDOWNMENU", "PICTUREBOX", "DIALOG",      "BOX",      "BUTTON",     "COMBOBOX",
    "TEXT",       "RADIOBUTTON", "CHECKBOX",    "SPINBUTTON", "ERRORBOX", "MESSAGEBOX",
    "HELPBOX",    "STATUSBAR",   "TITLEBAR",    "DUMMY",
};

// The records made by CreateWindow, owned here until FreeWindowRecord or ResetWindowSystem.
std::unordered_map<Window*, std::unique_ptr<Window>>& Records() {
    static std::unordered_map<Window*, std::unique_ptr<Window>> records;
    return records;
}

// The base class -1 fails this test, which is how walks up the class chain end.
bool ValidClass(int windowClass) { return windowClass >= 0 && windowClass < CLASS_COUNT; }

// The procedure a class runs: its own, else the nearest base class's that is installed.
WindowProc ResolvedProcedure(int windowClass) {
    // SPINBUTTON, for example, falls back to LISTBOX, TEXTBOX and then NORMAL until a procedure is
    // found. The guard ends the walk after CLASS_COUNT steps, even if edited table rows form a
    // loop.
    for (int c = windowClass, guard = 0; ValidClass(c) && guard < CLASS_COUNT;
         c = classTable[c].baseClass, ++guard)
        if (classTable[c].procedure != nullptr) return classTable[c].procedure;
    return nullptr;
}

// A linked window is either the first one or has a predecessor. This works only because unlinking
// clears builtPrev.
bool InBuiltList(const Window* window) {
    return window == windowSystem.builtFirst || window->builtPrev != nullptr;
}

void CopyTitle(Window* window, const char* text) {
    try {
        // Null gives an empty title, and so does running out of memory, so a window can exist
        // without its title text.
        window->titleText = text != nullptr ? text : "";
    } catch (const std::bad_alloc&) {
        window->titleText.clear();
    }
}

}  // namespace

ClassEntry& ClassTableRow(int windowClass) {
    // An invalid class yields NORMAL's row, so a write through the reference then changes NORMAL.
    return classTable[ValidClass(windowClass) ? windowClass : NORMAL];
}

void RegisterClassProcedure(int windowClass, WindowProc procedure) {
    if (ValidClass(windowClass)) classTable[windowClass].procedure = procedure;
}

const char* ClassName(int windowClass) {
    return ValidClass(windowClass) ? kClassNames[windowClass] : "";
}

Window* CreateWindow(int windowClass, const char* title, int left, int top, int height, int width,
                     void* extension, Window* parent, WindowProc procedure,
                     std::uint16_t attributes) {
    if (!ValidClass(windowClass)) return nullptr;
    std::unique_ptr<Window> record(new (std::nothrow) Window{});
    if (!record) return nullptr;
    Window* window = record.get();

    // For a size -1 means the whole screen, for a position it means centred. Sizes are settled
    // first because centring uses them: width 20 on 80 columns gives left = 30.
    if (height == -1) height = ScreenHeight();
    if (width == -1) width = ScreenWidth();
    if (left == -1) left = (ScreenWidth() - width) / 2;
    if (top == -1) top = (ScreenHeight() - height) / 2;

    window->attributes = static_cast<std::uint16_t>(attributes | (title != nullptr ? ATTR_TITLEBAR : 0));
    window->procedure = procedure != nullptr ? procedure : ResolvedProcedure(windowClass);
    // Defaults of the whole class chain are added, so a caller cannot switch one off by leaving it
    // out. HELPBOX gets ATTR_SHADOW from DIALOG, although its own row lacks it.
    for (int c = windowClass, guard = 0; ValidClass(c) && guard < CLASS_COUNT;
         c = classTable[c].baseClass, ++guard)
        window->attributes |= classTable[c].defaultAttributes;

    // A child starts inside its parent's client area; its far edges may overhang.
    if (parent != nullptr && (window->attributes & ATTR_NOCLIP) == 0) {
        // Needs the merged attributes, as ATTR_NOCLIP may come from the class. Asking for 0, 0 in
        // a parent at 10, 2 that has only a border gives 11, 3; width and height stay as given.
        left = std::max(left, parent->rect.left + LeftInset(parent));
        top = std::max(top, parent->rect.top + TopInset(parent));
    }

    window->windowClass = static_cast<std::int16_t>(windowClass);
    window->extensionData = extension;
    window->rect = MakeRect(left, top, left + width - 1, top + height - 1);
    window->height = static_cast<std::int16_t>(height);
    window->width = static_cast<std::int16_t>(width);
    CopyTitle(window, title);
    window->zPrev = window->zNext = nullptr;
    window->parentWindow = parent;
    window->sizeState = 0;
    window->previousSizeState = 0;
    window->restoreRect = window->rect;
    window->displacedMouseCapture = window->displacedKeyboardCapture = nullptr;
    // The colours are copied, so later changes to the table leave existing windows as they are.
    const auto& row = CurrentColorTable().rows[windowClass];
    std::copy(std::begin(row), std::end(row), std::begin(window->colors));

    // The map owns the record before any message goes out, so handlers meet a window that
    // FreeWindowRecord knows. They must not free it during these messages, since it is used and
    // returned afterwards.
    Records().emplace(window, std::move(record));
    SendMessage(window, CREATE_WINDOW, 0, 0);
    if (IsShownOnScreen(window)) SendMessage(window, SHOW_WINDOW, 0, 0);
    return window;
}

void KeepOnScreen(int& left, int& top, int width, int height, bool shadow) {
    const int extra = shadow ? 1 : 0;
    // The outer max wins, so a window larger than the screen starts at 0. With 80 columns, width
    // 20 and a shadow, left 70 becomes 80 - 20 - 1 = 59.
    left = std::max(0, std::min(left, ScreenWidth() - width - extra));
    top = std::max(0, std::min(top, ScreenHeight() - height - extra));
}

// Replaces the text and sends BORDER, but does not set ATTR_TITLEBAR on a window created without a
// title.
void SetWindowTitle(Window* window, const char* text) {
    if (window == nullptr) return;
    CopyTitle(window, text);
    SendMessage(window, BORDER, 0, 0);
}

int DefaultProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (window == nullptr) return 1;
    // Goes by class and not by window->procedure, so a window's own procedure can call this
    // without being handed the message again.
    WindowProc procedure = ResolvedProcedure(window->windowClass);
    return procedure != nullptr ? procedure(window, message, p1, p2) : 1;
}

// A procedure passes the class it is written for, not the window's class. Otherwise TEXTBOX code
// running for a LISTBOX window would get the same message again without end. NORMAL has no base
// class, so the result there is 1.
int PassToBaseClass(int windowClass, Window* window, int message, MessageParam p1,
                    MessageParam p2) {
    if (!ValidClass(windowClass)) return 1;
    WindowProc procedure = ResolvedProcedure(classTable[windowClass].baseClass);
    return procedure != nullptr ? procedure(window, message, p1, p2) : 1;
}

bool ClassInheritsFrom(const Window* window, int windowClass) {
    if (window == nullptr) return false;
    for (int c = window->windowClass, guard = 0; ValidClass(c) && guard < CLASS_COUNT;
         c = classTable[c].baseClass, ++guard)
        if (c == windowClass) return true;
    return false;
}

bool IsShownOnScreen(const Window* window) {
    if (window == nullptr) return false;
    for (const Window* w = window; w != nullptr; w = w->parentWindow)
        if ((w->attributes & ATTR_VISIBLE) == 0) return false;
    return true;
}

Window* DocumentAncestor(Window* window) {
    if (window == nullptr) return nullptr;
    // An APPLICATION parent ends the climb, so the result is the window directly below it, or the
    // outermost ancestor if there is none.
    while (window->parentWindow != nullptr && window->parentWindow->windowClass != APPLICATION)
        window = window->parentWindow;
    return window;
}

Window* WindowAt(int column, int row) {
    // Goes from the topmost window down, and each window's procedure decides through INSIDE_WINDOW
    // whether it is hit. Children are tried from the last built to the first, not by z-order.
    for (Window* w = windowSystem.zHead; w != nullptr; w = w->zNext) {
        if (!IsShownOnScreen(w) || !SendMessage(w, INSIDE_WINDOW, column, row)) continue;
        // Only one level of children below the window found.
        for (Window* c = LastChild(w); c != nullptr; c = PreviousSibling(w, c))
            if (SendMessage(c, INSIDE_WINDOW, column, row) && IsShownOnScreen(c)) return c;
        return w;
    }
    return nullptr;
}

int LeftInset(const Window* window) { return (window->attributes & ATTR_BORDER) ? 1 : 0; }
int RightInset(const Window* window) { return LeftInset(window); }

int TopInset(const Window* window) {
    std::uint16_t a = window->attributes;
    // Border and title bar share the top row, so only a title bar together with a menu bar takes
    // two rows.
    if ((a & ATTR_TITLEBAR) && (a & ATTR_MENUBAR)) return 2;
    return (a & (ATTR_BORDER | ATTR_TITLEBAR | ATTR_MENUBAR)) ? 1 : 0;
}

int BottomInset(const Window* window) {
    return (window->attributes & (ATTR_STATUSBAR | ATTR_BORDER)) ? 1 : 0;
}

// --- Lists

void AppendBuilt(Window* window) {
    if (window == nullptr) return;
    // Appending a window that is already listed moves it to the end; linking it twice would break
    // the chain.
    if (InBuiltList(window)) UnlinkBuilt(window);
    window->builtNext = nullptr;
    window->builtPrev = windowSystem.builtLast;
    if (windowSystem.builtLast != nullptr)
        windowSystem.builtLast->builtNext = window;
    else
        windowSystem.builtFirst = window;
    windowSystem.builtLast = window;
}

void UnlinkBuilt(Window* window) {
    if (window == nullptr || !InBuiltList(window)) return;
    if (window->builtPrev != nullptr)
        window->builtPrev->builtNext = window->builtNext;
    else
        windowSystem.builtFirst = window->builtNext;
    if (window->builtNext != nullptr)
        window->builtNext->builtPrev = window->builtPrev;
    else
        windowSystem.builtLast = window->builtPrev;
    // InBuiltList reads builtPrev, so a link left behind would make an unlinked window look
    // linked.
    window->builtNext = window->builtPrev = nullptr;
}

bool IsInZOrder(const Window* window) {
    return window != nullptr && (window == windowSystem.zHead || window->zPrev != nullptr);
}

void PushZTop(Window* window) {
    if (window == nullptr) return;
    if (IsInZOrder(window)) UnlinkZ(window);
    window->zPrev = nullptr;
    window->zNext = windowSystem.zHead;
    if (windowSystem.zHead != nullptr)
        windowSystem.zHead->zPrev = window;
    else
        windowSystem.zTail = window;
    windowSystem.zHead = window;
}

void PushZBottom(Window* window) {
    if (window == nullptr) return;
    if (IsInZOrder(window)) UnlinkZ(window);
    window->zNext = nullptr;
    window->zPrev = windowSystem.zTail;
    if (windowSystem.zTail != nullptr)
        windowSystem.zTail->zNext = window;
    else
        windowSystem.zHead = window;
    windowSystem.zTail = window;
}

void UnlinkZ(Window* window) {
    if (!IsInZOrder(window)) return;
    if (window->zPrev != nullptr)
        window->zPrev->zNext = window->zNext;
    else
        windowSystem.zHead = window->zNext;
    if (window->zNext != nullptr)
        window->zNext->zPrev = window->zPrev;
    else
        windowSystem.zTail = window->zPrev;
    window->zNext = window->zPrev = nullptr;
}

Window* FirstChild(Window* parent) {
    if (parent == nullptr) return nullptr;
    for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
        if (w->parentWindow == parent) return w;
    return nullptr;
}

Window* NextSibling(Window* parent, Window* window) {
    if (parent == nullptr || window == nullptr) return nullptr;
    // Starts from the window's own link, so fetch the next sibling before unlinking the current
    // one.
    for (Window* w = window->builtNext; w != nullptr; w = w->builtNext)
        if (w->parentWindow == parent) return w;
    return nullptr;
}

Window* LastChild(Window* parent) {
    if (parent == nullptr) return nullptr;
    for (Window* w = windowSystem.builtLast; w != nullptr; w = w->builtPrev)
        if (w->parentWindow == parent) return w;
    return nullptr;
}

Window* PreviousSibling(Window* parent, Window* window) {
    if (parent == nullptr || window == nullptr) return nullptr;
    for (Window* w = window->builtPrev; w != nullptr; w = w->builtPrev)
        if (w->parentWindow == parent) return w;
    return nullptr;
}

Window* BottomChildZ(Window* parent) {
    if (parent == nullptr) return nullptr;
    for (Window* w = windowSystem.zTail; w != nullptr; w = w->zPrev)
        if (w->parentWindow == parent) return w;
    return nullptr;
}

Window* NextChildUpZ(Window* parent, Window* window) {
    if (parent == nullptr || window == nullptr) return nullptr;
    for (Window* w = window->zPrev; w != nullptr; w = w->zPrev)
        if (w->parentWindow == parent) return w;
    return nullptr;
}

Window* NoParentRecursion() {
    // Only the address matters: it differs from that of every created window, so BringToTop can
    // tell it from a real exception.
    static Window marker;
    return &marker;
}

// Pushes windows to the top one after another, so the last one pushed ends highest. For a window w
// that means its parent's other children, then the parent, then w's children and at last w. Read
// from the top, the order is w, its children, the parent, the siblings. Windows that were not in
// the z-order are added to it on the way.
void BringToTop(Window* window, Window* excepted) {
    if (window == nullptr || window == NoParentRecursion()) return;
    Window* parent = window->parentWindow;
    if (excepted != NoParentRecursion() && parent != nullptr && parent->windowClass != APPLICATION)
        BringToTop(parent, window);
    // The excepted child is left out because the call that raises it is still under way. The
    // marker keeps the other children from raising this window again, which would never end.
    for (Window* c = FirstChild(window); c != nullptr; c = NextSibling(window, c))
        if (c != excepted) BringToTop(c, NoParentRecursion());
    UnlinkZ(window);
    PushZTop(window);
}

void FocusNextSibling(Window* window) {
    if (window == nullptr || window != focusWindow || !IsInZOrder(window)) return;
    // Takes the next window down, whatever its parent, and wraps from the lowest to the topmost.
    Window* next = window->zNext != nullptr ? window->zNext : windowSystem.zHead;
    if (next != window) SendMessage(next, SETFOCUS, 1, 0);
}

void FocusPreviousSibling(Window* window) {
    if (window == nullptr || window != focusWindow || !IsInZOrder(window)) return;
    auto previous = [](Window* w) { return w->zPrev != nullptr ? w->zPrev : windowSystem.zTail; };
    Window* found = nullptr;
    // Looks upwards for a window with the same parent; wrapping brings the walk back to its start,
    // which ends it. If there is none, the neighbour above is used, and a lone window keeps the
    // focus.
    for (Window* w = previous(window); w != window; w = previous(w))
        if (w->parentWindow == window->parentWindow) {
            found = w;
            break;
        }
    if (found == nullptr && previous(window) != window) found = previous(window);
    if (found != nullptr) SendMessage(found, SETFOCUS, 1, 0);
}

void FocusPastFrameWindows(bool forwards) {
    // At most three steps, so this ends even when only such windows exist. The focus is read
    // afresh each time because the step before may have moved it.
    for (int i = 0; i < 3; ++i) {
        Window* f = focusWindow;
        if (f == nullptr ||
            (f->windowClass != APPLICATION && f->windowClass != MENUBAR &&
             f->windowClass != STATUSBAR))
            return;
        if (forwards)
            FocusNextSibling(f);
        else
            FocusPreviousSibling(f);
    }
}

// --- Rectangles

Rect RectIntersection(const Rect& a, const Rect& b) {
    int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
    int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    // Edges are inclusive, so rectangles that share one column still overlap. Columns 0 to 4
    // against 11 to 28 give left 11 and right 4, which becomes the empty value.
    if (left > right || top > bottom) return Rect{};
    return MakeRect(left, top, right, bottom);
}

Rect ClientAreaRect(const Window* window) {
    return MakeRect(window->rect.left + LeftInset(window), window->rect.top + TopInset(window),
                    window->rect.right - RightInset(window),
                    window->rect.bottom - BottomInset(window));
}

Rect RelativeRect(const Window* window, const Rect& screenRect) {
    return MakeRect(screenRect.left - window->rect.left, screenRect.top - window->rect.top,
                    screenRect.right - window->rect.left, screenRect.bottom - window->rect.top);
}

Rect ClipToAncestors(const Window* window, const Rect& screenRect) {
    Rect r = screenRect;
    // Only the window's own ATTR_NOCLIP counts; one on an ancestor does not end the climb.
    if (window != nullptr && (window->attributes & ATTR_NOCLIP) == 0)
        for (const Window* a = window->parentWindow; a != nullptr; a = a->parentWindow) {
            r = RectIntersection(r, ClientAreaRect(a));
            // Going on would intersect the empty value as if it were real coordinates.
            if (RectIsEmpty(r)) return r;  // nothing is left to clip
        }
    return RectIntersection(r, MakeRect(0, 0, ScreenWidth() - 1, ScreenHeight() - 1));
}

Rect OccupiedArea(const Window* window) {
    Rect r = window->rect;
    if (window->attributes & ATTR_SHADOW) {
        ++r.right;
        ++r.bottom;
    }
    return ClipToAncestors(window, r);
}

// Recognises the one value RectIntersection returns for no overlap, not a rectangle whose left
// lies beyond its right.
bool RectIsEmpty(const Rect& r) { return r == Rect{}; }

// --- Records

void FreeWindowRecord(Window* window) {
    auto& records = Records();
    auto found = records.find(window);
    // Null, unknown pointers and windows already freed end here, since the pointer has so far
    // served only as a key.
    if (found == records.end()) return;
    UnlinkBuilt(window);
    UnlinkZ(window);
    if (focusWindow == window) focusWindow = nullptr;
    // Children are not freed, they just lose their parent. If window A displaced this one's
    // capture and this one had displaced B's, A now falls back to B.
    for (auto& [other, record] : records) {
        if (other->parentWindow == window) other->parentWindow = nullptr;
        if (other->displacedMouseCapture == window)
            other->displacedMouseCapture = window->displacedMouseCapture;
        if (other->displacedKeyboardCapture == window)
            other->displacedKeyboardCapture = window->displacedKeyboardCapture;
    }
    ForgetWindowInMessageSystem(window);
    // Deletes the window, so it must follow every use of it, such as the capture links read above.
    records.erase(found);
}

void ResetWindowSystem() {
    auto& records = Records();
    // All windows are forgotten while every record still exists; deleting in the same pass could
    // leave a capture pointing to a window already gone.
    for (auto& [window, record] : records) ForgetWindowInMessageSystem(window);
    // Every record goes: no capture may fall back to one of them.
    messageSystem.keyboardCaptureWindow = messageSystem.mouseCaptureWindow = nullptr;
    messageSystem.keyboardCaptureExclusive = messageSystem.mouseCaptureExclusive = 0;
    records.clear();
    windowSystem = WindowSystem{};
}

int LiveWindowCount() { return static_cast<int>(Records().size()); }
