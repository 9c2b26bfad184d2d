// The window record, the class table, the window lists and rectangle arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/messages.h"

struct Rect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect MakeRect(int left, int top, int right, int bottom) {
    return Rect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

using WindowProc = int (*)(Window* window, int message, MessageParam p1, MessageParam p2);

enum WindowClass : std::int16_t {
    NORMAL = 0,
    APPLICATION = 1,
    TEXTBOX = 2,
    LISTBOX = 3,
    EDITBOX = 4,
    MENUBAR = 5,
    POPDOWNMENU = 6,
    PICTUREBOX = 7,
    DIALOG = 8,
    BOX = 9,
    BUTTON = 10,
    COMBOBOX = 11,
    TEXT = 12,
    RADIOBUTTON = 13,
    CHECKBOX = 14,
    SPINBUTTON = 15,
    ERRORBOX = 16,
    MESSAGEBOX = 17,
    HELPBOX = 18,
    STATUSBAR = 19,
    TITLEBAR = 20,
    DUMMY = 21,
};
constexpr int CLASS_COUNT = 22;

enum WindowAttribute : std::uint16_t {
    ATTR_SHADOW = 0x0001,
    ATTR_MOVABLE = 0x0002,
    ATTR_SIZABLE = 0x0004,
    ATTR_MENUBAR = 0x0008,
    ATTR_VSCROLL = 0x0010,
    ATTR_HSCROLL = 0x0020,
    ATTR_VISIBLE = 0x0040,
    ATTR_SAVESELF = 0x0080,
    ATTR_TITLEBAR = 0x0100,
    ATTR_CONTROLBOX = 0x0200,
    ATTR_MINMAXBOX = 0x0400,
    ATTR_NOCLIP = 0x0800,
    ATTR_READONLY = 0x1000,
    ATTR_MULTILINE = 0x2000,
    ATTR_BORDER = 0x4000,
    ATTR_STATUSBAR = 0x8000,
};

struct ColorPair {
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
};
// The four colour pairs of a window: normal text, selected text, frame, highlight.
enum ColorPairIndex { STD_COLOR = 0, SELECT_COLOR = 1, FRAME_COLOR = 2, HILITE_COLOR = 3 };

struct Pulldown;
struct MenuBarTable;
struct ControlDef;

// One record for every class: the core fields, then the fields each class adds.
// Heap blocks are owned by the record (strings and vectors), so closing a window frees them.
// One step back in an editor: the whole text before a change and the cursor's offset in it.
// A run of typing is one step: `runEnd` and `runLength` are the cursor's offset and the
// text's length after its last key (-1: the step is no run).
struct EditorUndoStep {
    std::string text;
    std::int32_t cursor = 0;
    std::int32_t runEnd = -1;
    std::int32_t runLength = -1;
};

struct Window {
    // --- core
    std::int16_t windowClass = NORMAL;
    std::string titleText;  // empty when the window has no title text
    Window* parentWindow = nullptr;
    WindowProc procedure = nullptr;
    ColorPair colors[4] = {};
    Rect rect;
    std::int16_t height = 0;
    std::int16_t width = 0;
    Rect restoreRect;
    Window* zPrev = nullptr;
    Window* zNext = nullptr;
    Window* builtNext = nullptr;
    Window* builtPrev = nullptr;
    std::uint16_t attributes = 0;
    std::vector<std::uint16_t> savedScreen;  // empty when nothing is saved
    std::int16_t sizeState = 0;              // 0 normal, 1 minimised, 2 maximised, 3 closing
    std::int16_t previousSizeState = 0;
    std::uint16_t savedAttributes = 0;
    void* extensionData = nullptr;
    Window* displacedMouseCapture = nullptr;
    Window* displacedKeyboardCapture = nullptr;
    Window* menuBarWindow = nullptr;
    Window* statusBarWindow = nullptr;

    // --- TEXTBOX
    std::int16_t lineCount = 0;
    std::int16_t topLine = 0;
    // The text block: textCapacity + 1 or + 2 bytes, NUL-terminated; empty when there is
    // no block (never had text, or after CLEARTEXT).
    std::vector<char> textBuffer;
    std::uint16_t textCapacity = 0;
    std::int16_t leftColumn = 0;
    std::int16_t textWidth = 0;
    std::int16_t blockStartLine = 0;
    std::int16_t blockStartColumn = 0;
    std::int16_t blockEndLine = 0;
    std::int16_t blockEndColumn = 0;
    std::int16_t hThumbPos = 0;
    std::int16_t vThumbPos = 0;
    std::vector<std::uint16_t> lineStarts;

    // --- LISTBOX
    std::int16_t currentItem = 0;
    std::int16_t addModeOn = 0;
    std::int16_t anchorItem = 0;
    std::int16_t markedCount = 0;

    // --- EDITBOX
    std::int16_t cursorColumn = 0;
    std::int16_t cursorLine = 0;
    std::int16_t cursorRow = 0;
    std::int16_t textModified = 0;
    // The editor's undo history, oldest first (controls/editbox_undo.h).
    std::vector<EditorUndoStep> undoSteps;
    std::int16_t changeDepth = 0;  // changes under way; only the outermost is recorded
    std::int16_t insertOn = 0;
    std::int16_t wrapOn = 0;
    std::uint16_t textLimit = 0;

    // --- MENUBAR
    std::string barText;

    // --- POPDOWNMENU
    Pulldown* sourcePulldown = nullptr;
    MenuBarTable* savedMenuBar = nullptr;  // the system menu's pop-down

    // --- DIALOG, and the controls inside a dialog
    ControlDef* focusedControl = nullptr;
    std::int16_t dialogResult = 0;
    std::int16_t isModal = 0;
    ControlDef* controlDef = nullptr;

    // --- STATUSBAR
    std::int16_t clockShown = 0;
};

struct ClassEntry {
    std::int16_t baseClass;  // -1: none
    WindowProc procedure;    // may be null
    std::uint16_t defaultAttributes;
};

// The class table. Rows whose class is not built point at their base class's procedure;
// each layer installs its procedure with RegisterClassProcedure at start.
ClassEntry& ClassTableRow(int windowClass);
void RegisterClassProcedure(int windowClass, WindowProc procedure);
const char* ClassName(int windowClass);  // also the help topic of the class

// Creation and class dispatch.
Window* CreateWindow(int windowClass, const char* title, int left, int top, int height, int width,
                     void* extension, Window* parent, WindowProc procedure,
                     std::uint16_t attributes);
// Moves a window about to open (menus, dialogs, boxes) left and up as far as it needs to lie
// wholly on the screen, with its shadow when it has one; never past the top-left corner.
void KeepOnScreen(int& left, int& top, int width, int height, bool shadow);
void SetWindowTitle(Window* window, const char* text);
int DefaultProc(Window* window, int message, MessageParam p1, MessageParam p2);
int PassToBaseClass(int windowClass, Window* window, int message, MessageParam p1,
                    MessageParam p2);
bool ClassInheritsFrom(const Window* window, int windowClass);

// Queries.
bool IsShownOnScreen(const Window* window);
Window* DocumentAncestor(Window* window);
Window* WindowAt(int column, int row);

// Insets of the client area, from the attributes alone.
int LeftInset(const Window* window);
int RightInset(const Window* window);
int TopInset(const Window* window);
int BottomInset(const Window* window);

// Lists.
void AppendBuilt(Window* window);
void UnlinkBuilt(Window* window);
void PushZTop(Window* window);
void PushZBottom(Window* window);
void UnlinkZ(Window* window);
bool IsInZOrder(const Window* window);
Window* FirstChild(Window* parent);
Window* NextSibling(Window* parent, Window* window);
Window* LastChild(Window* parent);
Window* PreviousSibling(Window* parent, Window* window);
Window* BottomChildZ(Window* parent);
Window* NextChildUpZ(Window* parent, Window* window);
// `excepted` may be a window, null, or NoParentRecursion().
void BringToTop(Window* window, Window* excepted);
Window* NoParentRecursion();
void FocusNextSibling(Window* window);
void FocusPreviousSibling(Window* window);
void FocusPastFrameWindows(bool forwards);

// Rectangles.
Rect RectIntersection(const Rect& a, const Rect& b);
Rect ClientAreaRect(const Window* window);
Rect RelativeRect(const Window* window, const Rect& screenRect);
Rect ClipToAncestors(const Window* window, const Rect& screenRect);
Rect OccupiedArea(const Window* window);
bool RectIsEmpty(const Rect& r);  // the all-zero Rect

// Program-wide window state. Tests reset it with ResetWindowSystem().
struct WindowSystem {
    Window* zHead = nullptr;  // topmost
    Window* zTail = nullptr;
    Window* builtFirst = nullptr;
    Window* builtLast = nullptr;
    Window* focusWindow = nullptr;
};
extern WindowSystem windowSystem;
inline Window*& focusWindow = windowSystem.focusWindow;

// Frees every window record still alive and empties the lists (tests, and the end of kv).
void ResetWindowSystem();
// The record is freed by the NORMAL class at the end of CLOSE_WINDOW. It also leaves both
// lists, loses the focus, and the message system forgets it (captures, clock, posted
// messages), so that nothing keeps a pointer to the freed record. A window that was not
// made by CreateWindow (the static outline window) is left alone.
void FreeWindowRecord(Window* window);
// The number of window records alive.
int LiveWindowCount();
