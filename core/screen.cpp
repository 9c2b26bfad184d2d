/*
 * Draws text and cells on the text console on behalf of windows, and keeps the colour state those
 * writes use. Callers set the current colours in screenState, and the character and string writers
 * turn them into an attribute byte for every cell they build. Window-relative positions become
 * screen positions by adding the window's rect, then get clipped against its ancestors, the screen
 * and, in overlap mode, windows above. All cell traffic ends at the active console. Colour tables
 * are separate from the current colours: one replaceable table is current, and the built-in
 * schemes are constants to copy into it.
 */
#include "core/screen.h"

#include <algorithm>
#include <string>

#include "platform/console.h"

// Shared by all writers: PutCharInWindow and WriteColoredString take no colour argument, so
// whatever was set last applies to the next write, whichever window it goes to.
ScreenState screenState;

namespace {

// Foreground/background of the normal, selected, frame and highlight pairs per class.
constexpr ColorTable kColorScheme = {{
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // NORMAL
    {{7, 1}, {7, 1}, {7, 1}, {7, 1}},  // APPLICATION
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // TEXTBOX
    {{0, 7}, {7, 0}, {7, 1}, {0, 7}},  // LISTBOX
    {{0, 7}, {7, 0}, {7, 1}, {0, 7}},  // EDITBOX
    {{0, 7}, {0, 3}, {0, 7}, {8, 4}},  // MENUBAR
    {{0, 3}, {0, 7}, {0, 3}, {8, 4}},  // POPDOWNMENU
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // PICTUREBOX
    {{7, 1}, {0, 7}, {7, 1}, {7, 1}},  // DIALOG
    {{7, 1}, {7, 1}, {7, 1}, {7, 1}},  // BOX
    {{0, 3}, {15, 3}, {0, 3}, {8, 4}},  // BUTTON
    {{0, 7}, {7, 0}, {7, 0}, {0, 7}},  // COMBOBOX
    {{7, 1}, {0, 7}, {7, 1}, {7, 1}},  // TEXT
    {{7, 1}, {0, 7}, {7, 1}, {7, 1}},  // RADIOBUTTON
    {{7, 1}, {0, 7}, {7, 1}, {7, 1}},  // CHECKBOX
    {{0, 7}, {0, 7}, {7, 0}, {0, 7}},  // SPINBUTTON
    {{14, 4}, {14, 4}, {14, 4}, {14, 4}},  // ERRORBOX
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // MESSAGEBOX
    {{0, 7}, {7, 1}, {0, 7}, {1, 7}},  // HELPBOX: links blue, readable on grey
    {{0, 3}, {0, 3}, {0, 3}, {0, 3}},  // STATUSBAR
    {{0, 3}, {0, 3}, {0, 3}, {15, 3}},  // TITLEBAR
    {{2, 7}, {2, 7}, {2, 7}, {2, 7}},  // DUMMY
}};

// Rows are found by class number and pairs by colour index, so their order must follow those
// constants. Only the values 0, 7, 8 and 15 occur here.
constexpr ColorTable kMonoScheme = {{
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // NORMAL
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // APPLICATION
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // TEXTBOX
    {{0, 7}, {7, 0}, {7, 0}, {0, 7}},  // LISTBOX
    {{7, 0}, {0, 7}, {7, 0}, {0, 7}},  // EDITBOX
    {{7, 0}, {0, 7}, {0, 7}, {8, 15}},  // MENUBAR
    {{0, 7}, {7, 0}, {0, 7}, {8, 15}},  // POPDOWNMENU
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // PICTUREBOX
    {{7, 0}, {0, 7}, {7, 0}, {7, 0}},  // DIALOG
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // BOX
    {{0, 7}, {15, 7}, {0, 7}, {8, 15}},  // BUTTON
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // COMBOBOX
    {{7, 0}, {0, 7}, {7, 0}, {7, 0}},  // TEXT
    {{7, 0}, {0, 7}, {7, 0}, {7, 0}},  // RADIOBUTTON
    {{7, 0}, {0, 7}, {7, 0}, {7, 0}},  // CHECKBOX
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // SPINBUTTON
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // ERRORBOX
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // MESSAGEBOX
    {{7, 0}, {15, 0}, {7, 0}, {0, 7}},  // HELPBOX: links in reverse
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // STATUSBAR
    {{0, 7}, {0, 7}, {0, 7}, {15, 7}},  // TITLEBAR
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // DUMMY
}};

// Same layout as the other two tables. HELPBOX keeps one foreground of 1 so that its highlight
// pair differs from its normal pair, which is 0 on the same background.
constexpr ColorTable kReverseScheme = {{
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // NORMAL
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // APPLICATION
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // TEXTBOX
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // LISTBOX
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // EDITBOX
    {{0, 7}, {7, 0}, {7, 0}, {8, 15}},  // MENUBAR
    {{7, 0}, {0, 7}, {7, 0}, {8, 15}},  // POPDOWNMENU
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // PICTUREBOX
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // DIALOG
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // BOX
    {{7, 0}, {15, 0}, {7, 0}, {8, 15}},  // BUTTON
    {{0, 7}, {7, 0}, {7, 0}, {0, 7}},  // COMBOBOX
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // TEXT
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // RADIOBUTTON
    {{0, 7}, {7, 0}, {0, 7}, {0, 7}},  // CHECKBOX
    {{7, 0}, {7, 0}, {7, 0}, {0, 7}},  // SPINBUTTON
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // ERRORBOX
    {{0, 7}, {0, 7}, {0, 7}, {0, 7}},  // MESSAGEBOX
    {{0, 7}, {7, 0}, {0, 7}, {1, 7}},  // HELPBOX: links blue
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // STATUSBAR
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // TITLEBAR
    {{7, 0}, {7, 0}, {7, 0}, {7, 0}},  // DUMMY
}};

// Holds none of the built-in schemes until a caller assigns one through CurrentColorTable().
ColorTable coreColorTable;
// Never null, because SetCurrentColorTable turns null into the core's table; CurrentColorTable can
// therefore dereference it unchecked.
ColorTable* currentColorTable = &coreColorTable;

// WriteClientRow keeps its line below this many bytes, and a byte gives at most one cell, so the
// string it passes on fits the cell array of WriteColoredString.
constexpr int RUN_LIMIT = 200;  // cells of one WriteColoredString, bytes of one client row

// Asked for on each call instead of being stored once, so output goes to whichever console is
// active at that moment.
platform::Console& Con() { return platform::ActiveConsole(); }

// Background goes in the high four bits, foreground in the low four: 14 on 1 gives 0x1E. The masks
// matter because an escape can set values up to 127, which would otherwise spill into the other
// half.
std::uint8_t AttributeOf(unsigned foreground, unsigned background) {
    return static_cast<std::uint8_t>((background & 0x0F) << 4 | (foreground & 0x0F));
}

std::uint8_t CurrentAttribute() {
    return AttributeOf(screenState.currentForeground, screenState.currentBackground);
}

// All four edges belong to the rectangle, so a rectangle with left == right is one column wide.
bool Inside(const Rect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Narrows r to its overlap with b; false when they do not overlap (r is then meaningless).
bool Narrow(Rect& r, const Rect& b) {
    Rect n = MakeRect(std::max(r.left, b.left), std::max(r.top, b.top),
                      std::min(r.right, b.right), std::min(r.bottom, b.bottom));
    // Edges are inclusive, so an overlap of a single cell has left == right and still counts. r is
    // assigned only after this test and keeps its old value on failure.
    if (n.left > n.right || n.top > n.bottom) return false;
    r = n;
    return true;
}

// Walks up the parent chain starting at the parent, so a window is not its own ancestor. The
// window must not be null.
bool IsAncestor(const Window* candidate, const Window* window) {
    for (const Window* a = window->parentWindow; a != nullptr; a = a->parentWindow)
        if (a == candidate) return true;
    return false;
}

}  // namespace

const ColorTable& BuiltInScheme(ColorScheme scheme) {
    switch (scheme) {
        case SCHEME_MONO: return kMonoScheme;
        case SCHEME_REVERSE: return kReverseScheme;
        case SCHEME_COLOR: break;
    }
    // Any value without a table of its own ends up with the colour scheme.
    return kColorScheme;
}

// The reference is writable: assigning a built-in scheme to it replaces the contents of the
// current table, not the choice of table.
ColorTable& CurrentColorTable() { return *currentColorTable; }

// Eight bytes per class: pair p of class c starts at c * 8 + p * 2, so the foreground of pair 2 in
// class 3 is byte 28. Changing this order would change the meaning of stored settings.
std::array<std::uint8_t, CLASS_COUNT * 4 * 2> ColorTableBytes(const ColorTable& table) {
    std::array<std::uint8_t, CLASS_COUNT * 4 * 2> bytes{};
    std::size_t offset = 0;
    for (const auto& row : table.rows) {
        for (const auto& pair : row) {
            bytes[offset++] = pair.foreground;
            bytes[offset++] = pair.background;
        }
    }
    return bytes;
}

// Only the pointer is kept. The caller still owns the table, which must live until another one is
// set.
void SetCurrentColorTable(ColorTable* table) {
    currentColorTable = table != nullptr ? table : &coreColorTable;
}

// The pointer goes back to the core's table as well, so a table supplied by a caller is detached
// but not altered.
void ResetScreenState() {
    screenState = ScreenState{};
    coreColorTable = ColorTable{};
    currentColorTable = &coreColorTable;
}

int ScreenWidth() { return Con().Width(); }
int ScreenHeight() { return Con().Height(); }

// Cells are stored row by row, left to right, with both edges included: columns 2 to 4 of rows 0
// and 1 need 6 entries. A shorter buffer ends the copy early.
void CopyScreenRect(const Rect& r, std::span<std::uint16_t> buffer) {
    std::size_t i = 0;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int column = r.left; column <= r.right; ++column) {
            if (i >= buffer.size()) return;
            buffer[i++] = Con().ReadCell(column, row);
        }
}

// The buffer carries no dimensions, so the rectangle must be as wide as the one copied from;
// otherwise rows break at the wrong column. A short buffer leaves the remaining cells untouched.
void PasteScreenRect(const Rect& r, std::span<const std::uint16_t> buffer) {
    std::size_t i = 0;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int column = r.left; column <= r.right; ++column) {
            if (i >= buffer.size()) return;
            Con().WriteCell(column, row, buffer[i++]);
        }
}

std::uint16_t ReadScreenCell(int column, int row) { return Con().ReadCell(column, row); }

void WriteScreenCell(int column, int row, std::uint16_t cell) {
    Con().WriteCell(column, row, cell);  // the console drops cells off the screen
}

// Moves a screen area by one row. The coordinates are screen positions, not window-relative ones;
// the window only supplies the fill colour and may be null.
void ScrollWindowArea(Window* window, int left, int top, int right, int bottom, bool upward) {
    // Clamping first keeps the reads and writes below on the screen; an area entirely outside ends
    // up inverted and is skipped.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, ScreenWidth() - 1);
    bottom = std::min(bottom, ScreenHeight() - 1);
    if (left > right || top > bottom) return;
    std::uint8_t fill = window != nullptr
                            ? AttributeOf(window->colors[STD_COLOR].foreground,
                                          window->colors[STD_COLOR].background)
                            : 0x07;
    platform::Console& con = Con();
    if (upward) {
        // Rows are copied in the direction that reads each source row before it is overwritten:
        // top to bottom when moving up, bottom to top when moving down. The opposite order would
        // repeat one row through the whole area.
        for (int row = top; row < bottom; ++row)
            for (int column = left; column <= right; ++column)
                con.WriteCell(column, row, con.ReadCell(column, row + 1));
    } else {
        for (int row = bottom; row > top; --row)
            for (int column = left; column <= right; ++column)
                con.WriteCell(column, row, con.ReadCell(column, row - 1));
    }
    // The row whose content moved away has no source of its own. An area one row high skips the
    // copying and is simply blanked.
    int blankRow = upward ? bottom : top;
    for (int column = left; column <= right; ++column)
        con.WriteCell(column, blankRow, platform::MakeCell(' ', fill));
}

// Tells whether a window-relative cell would be seen on the screen. The window's own size is not
// tested here; PutClientChar does that before its call gets this far.
bool CellVisibleInWindow(const Window* window, int x, int y) {
    if (window == nullptr) return false;
    int column = window->rect.left + x;
    int row = window->rect.top + y;
    if ((window->attributes & ATTR_VISIBLE) == 0) return false;
    if ((window->attributes & ATTR_NOCLIP) == 0) {
        // Every ancestor must be visible and contain the cell in its client area, since a
        // grandparent may cut off more than the parent does.
        for (const Window* a = window->parentWindow; a != nullptr; a = a->parentWindow) {
            if ((a->attributes & ATTR_VISIBLE) == 0) return false;
            if (!Inside(ClientAreaRect(a), column, row)) return false;
        }
    }
    // zPrev leads to the windows above. Ancestors are skipped because a parent raised over its
    // child must not hide it.
    for (const Window* o = window->zPrev; o != nullptr; o = o->zPrev) {
        if (!IsShownOnScreen(o) || o == window || IsAncestor(o, window)) continue;
        // The shadow of a window above does not hide the cell.
        Rect covered = o->rect;
        // A higher window hides only the part of itself that its own ancestors let through, so its
        // rect is narrowed first. Without this, a clipped sibling would hide cells it never draws
        // on.
        bool covers = true;
        if ((o->attributes & ATTR_NOCLIP) == 0)
            for (const Window* a = o->parentWindow; a != nullptr && covers; a = a->parentWindow)
                covers = Narrow(covered, ClientAreaRect(a));
        if (covers && Inside(covered, column, row)) return false;
    }
    return column >= 0 && row >= 0 && column < ScreenWidth() && row < ScreenHeight();
}

// Uses the current colours, not the window's; call UseNormalColors or UseSelectedColors first to
// get those.
void PutCharInWindow(Window* window, int ch, int x, int y) {
    if (!CellVisibleInWindow(window, x, y)) return;
    WriteScreenCell(window->rect.left + x, window->rect.top + y,
                    platform::MakeCell(static_cast<std::uint8_t>(ch), CurrentAttribute()));
}

// Takes client coordinates and adds the insets. Positions outside the client area are dropped, so
// the frame cannot be overwritten; the width test counts the left inset twice, for both sides.
void PutClientChar(Window* window, int ch, int x, int y) {
    if (window == nullptr) return;
    int left = LeftInset(window);
    int top = TopInset(window);
    if (x < 0 || y < 0 || x >= window->width - 2 * left ||
        y >= window->height - top - BottomInset(window))
        return;
    PutCharInWindow(window, ch, x + left, y + top);
}

// Builds the whole run in memory, then clips and writes it. Text beyond RUN_LIMIT cells is
// dropped, and x and y count from the window's corner, not its client area.
void WriteColoredString(Window* window, const char* text, int x, int y) {
    if (window == nullptr || text == nullptr) return;
    const int x0 = window->rect.left + x;
    const int row = window->rect.top + y;
    const int screenWidth = ScreenWidth();
    if (x0 >= screenWidth || row >= ScreenHeight() || !IsShownOnScreen(window)) return;

    // Overlap mode tests each cell against the windows above. Otherwise the run is clipped as a
    // rectangle against the ancestors only, which is cheaper but draws over higher windows.
    const bool overlap = screenState.overlapCheck != 0;
    const std::uint16_t startForeground = screenState.currentForeground;
    const std::uint16_t startBackground = screenState.currentBackground;
    std::uint16_t cells[RUN_LIMIT];
    int n = 0;
    // Bytes are read as unsigned so that the remainders below cannot be negative where plain char
    // is signed.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && n < RUN_LIMIT;) {
        if (*p == static_cast<unsigned char>(COLOR_ESCAPE)) {
            if (p[1] == 0 || p[2] == 0) break;  // a cut-off escape ends the text
            // A zero byte would end the text, so colour 0 has to be written as 128; the remainder
            // brings 128 back to 0 and 143 to 15.
            screenState.currentForeground = static_cast<std::uint16_t>(p[1] % 128);
            screenState.currentBackground = static_cast<std::uint16_t>(p[2] % 128);
            p += 3;
            continue;
        }
        if (*p == static_cast<unsigned char>(COLOR_RESTORE)) {
            screenState.currentForeground = startForeground;
            screenState.currentBackground = startBackground;
            ++p;
            continue;
        }
        std::uint16_t cell = platform::MakeCell(*p, CurrentAttribute());
        // A hidden cell takes what the screen already shows there, so the run stays unbroken and
        // writing it back changes nothing.
        if (overlap && !CellVisibleInWindow(window, x + n, y))
            cell = ReadScreenCell(x0 + n, row);
        cells[n++] = cell;
        ++p;
    }
    // Colours set inside the text end with it, even if no restore byte was present.
    screenState.currentForeground = startForeground;
    screenState.currentBackground = startBackground;
    if (x0 + n > screenWidth) n = screenWidth - x0;

    int first = 0;
    if (!overlap && (window->attributes & ATTR_NOCLIP) == 0) {
        // The run stays within the window's own rect as well as its ancestors' client areas. A
        // hidden ancestor or an empty overlap sets n to 0, which also ends the walk.
        Rect clip = window->rect;
        for (const Window* a = window->parentWindow; a != nullptr && n > 0; a = a->parentWindow) {
            if ((a->attributes & ATTR_VISIBLE) == 0 || !Narrow(clip, ClientAreaRect(a))) n = 0;
        }
        if (row < clip.top || row > clip.bottom) n = 0;
        // With clip columns 10 to 19, x0 = 7 and 20 cells, first is 3 and n becomes 13, so cells 3
        // to 12 land on columns 10 to 19.
        first = std::max(0, clip.left - x0);
        n = std::min(n, clip.right - x0 + 1);
    }
    for (int i = first; i < n; ++i) WriteScreenCell(x0 + i, row, cells[i]);
}

// Cuts text to the client width, counting displayed characters only, and optionally fills up with
// blanks. x and y are passed on unchanged, so they are relative to the window, frame included.
void WriteClientRow(Window* window, const char* text, int x, int y, bool pad) {
    if (window == nullptr || text == nullptr) return;
    const int limit = window->width - 2 * LeftInset(window);
    std::string line;
    int shown = 0;
    const char* p = text;
    while (*p != 0 && shown < limit) {
        int size = 1;
        bool displayed = true;
        if (*p == COLOR_ESCAPE) {
            if (p[1] == 0 || p[2] == 0) break;
            size = 3;
            displayed = false;
        } else if (*p == COLOR_RESTORE) {
            displayed = false;
        }
        // An escape is added whole or not at all; stopping here keeps a colour change from being
        // split at the limit.
        if (static_cast<int>(line.size()) + size >= RUN_LIMIT) break;
        line.append(p, static_cast<std::size_t>(size));
        p += size;
        if (displayed) ++shown;
    }
    // The fill counts x too: with a limit of 10, x = 1 and two characters shown, seven blanks
    // follow. They take the colours in force at the end of the text.
    if (pad)
        while (x + shown < limit && static_cast<int>(line.size()) + 1 < RUN_LIMIT) {
            line += ' ';
            ++shown;
        }
    WriteColoredString(window, line.c_str(), x, y);
}

// Adjusts a relative rectangle for the frame. An edge at 0 pulls the opposite edge in by one; any
// other start moves out by one. A title bar without a border affects only the vertical direction.
Rect BorderAdjustedRect(const Window* window, const Rect& relative) {
    int l = relative.left, t = relative.top, r = relative.right, b = relative.bottom;
    if (window->attributes & ATTR_BORDER) {
        if (l == 0)
            --r;
        else if (l < r && l < window->width + 1)
            --l;
    }
    if (window->attributes & (ATTR_BORDER | ATTR_TITLEBAR)) {
        if (t == 0)
            --b;
        else if (t < b && t < window->height + 1)
            --t;
    }
    // The upper bound is applied first and the start last, so the result never becomes inverted: a
    // start of 25 in a window 20 wide gives an end of 25.
    r = std::max(l, std::min<int>(r, window->width));
    b = std::max(t, std::min<int>(b, window->height));
    return MakeRect(l, t, r, b);
}

// A null window leaves the current colours as they were.
void UseNormalColors(const Window* window) {
    if (window == nullptr) return;
    SetCurrentColors(window->colors[STD_COLOR].foreground, window->colors[STD_COLOR].background);
}

void UseSelectedColors(const Window* window) {
    if (window == nullptr) return;
    SetCurrentColors(window->colors[SELECT_COLOR].foreground,
                     window->colors[SELECT_COLOR].background);
}

// Values are stored in 16 bits, but only the low four of each reach the screen, through
// AttributeOf.
void SetCurrentColors(int foreground, int background) {
    screenState.currentForeground = static_cast<std::uint16_t>(foreground);
    screenState.currentBackground = static_cast<std::uint16_t>(background);
}

// Counts cells, not bytes, by the same escape rules as WriteColoredString, so callers can measure
// coloured text before placing it. Null counts as empty.
int DisplayLength(const char* text) {
    if (text == nullptr) return 0;
    int length = 0;
    for (const char* p = text; *p != 0;) {
        if (*p == COLOR_ESCAPE) {
            if (p[1] == 0 || p[2] == 0) break;
            p += 3;
        } else {
            if (*p != COLOR_RESTORE) ++length;
            ++p;
        }
    }
    return length;
}
