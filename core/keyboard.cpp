/*
 * Gives the rest of the program plain functions for keys, cursor, line modes, mouse and sound,
 * nearly all of which pass straight to the active platform console. What is kept here is
 * keyboardState: a small stack of saved cursors and the choice of bright or blinking backgrounds.
 * Key codes are also translated, to characters for Alt keys and to and from the labels of one
 * table. Reading a key blocks, but keeps the tick timers going.
 */
#include "core/keyboard.h"

#include <cstring>
#include <utility>

#include "core/messages.h"
#include "platform/console.h"

KeyboardState keyboardState;

// Saved cursors are forgotten, not restored: the console's own cursor stays as it is.
void ResetKeyboardState() { keyboardState = KeyboardState{}; }

namespace {

// Looked up afresh on each call, so a change of the active console takes effect at once.
platform::Console& Con() { return platform::ActiveConsole(); }

}  // namespace

// --- Keyboard

bool KeyWaiting() { return Con().KeyWaiting(); }

KeyCode ReadKey() { return ReadKeyEvent().code; }

platform::KeyEvent ReadKeyEvent() {
    // The tick timers keep running while a caller waits here for a key.
    while (!Con().KeyWaiting()) {
        // The wait may end without a key, so the loop tests again after advancing the timers. If a
        // key is already waiting, neither step runs.
        Con().WaitForInput(platform::Ticks::max());
        AdvanceTicks();
    }
    return Con().ReadKey();
}

std::uint8_t GetShiftState() { return Con().ShiftState(); }

char AltKeyChar(KeyCode code) {
    // The index in the table gives the character: entry 2 of the letters is 'c', in lower case,
    // and entry 0 of the digits is '0'. A code in neither table gives the value 0, not the digit.
    for (int i = 0; i < 26; ++i)
        if (kAltLetterKeys[i] == code) return static_cast<char>('a' + i);
    for (int i = 0; i < 10; ++i)
        if (kAltDigitKeys[i] == code) return static_cast<char>('0' + i);
    return 0;
}

// 75 rows and the end row. 10CBh and 10F3h carry the labels "BS" and "Ctrl+BS".
const KeyLabel keyLabels[] = {
    {0x10BB, "F1"},        {0x10BC, "F2"},        {0x10BD, "F3"},
    {0x10BE, "F4"},        {0x10BF, "F5"},        {0x10C0, "F6"},
    {0x10C1, "F7"},        {0x10C2, "F8"},        {0x10C3, "F9"},
    {0x10C4, "F10"},       {0x10DE, "Ctrl+F1"},   {0x10DF, "Ctrl+F2"},
    {0x10E0, "Ctrl+F3"},   {0x10E1, "Ctrl+F4"},   {0x10E2, "Ctrl+F5"},
    {0x10E3, "Ctrl+F6"},   {0x10E4, "Ctrl+F7"},   {0x10E5, "Ctrl+F8"},
    {0x10E6, "Ctrl+F9"},   {0x10E7, "Ctrl+F10"},  {0x10E8, "Alt+F1"},
    {0x10E9, "Alt+F2"},    {0x10EA, "Alt+F3"},    {0x10EB, "Alt+F4"},
    {0x10EC, "Alt+F5"},    {0x10ED, "Alt+F6"},    {0x10EE, "Alt+F7"},
    {0x10EF, "Alt+F8"},    {0x10F0, "Alt+F9"},    {0x10F1, "Alt+F10"},
    {0x10C7, "Home"},      {0x10C8, "Up"},        {0x10C9, "PgUp"},
    {0x10CB, "BS"},        {0x10CF, "End"},       {0x10D0, "Dn"},
    {0x10D1, "PgDn"},      {0x10D2, "Ins"},       {0x10D3, "Del"},
    {0x10F7, "Ctrl+Home"}, {0x1084, "Ctrl+PgUp"}, {0x10F3, "Ctrl+BS"},
    {0x10F5, "Ctrl+End"},  {0x10F6, "Ctrl+PgDn"}, {0x108F, "Shift+Tab"},
    {0x10C5, "Alt+BS"},    {0x10C6, "Shift+Del"}, {0x10B9, "Shift+Ins"},
    {0x10BA, "Ctrl+Ins"},  {KEY_ALT_A, "Alt+A"},  {KEY_ALT_B, "Alt+B"},
    {KEY_ALT_C, "Alt+C"},  {KEY_ALT_D, "Alt+D"},  {KEY_ALT_E, "Alt+E"},
    {KEY_ALT_F, "Alt+F"},  {KEY_ALT_G, "Alt+G"},  {KEY_ALT_H, "Alt+H"},
    {KEY_ALT_I, "Alt+I"},  {KEY_ALT_J, "Alt+J"},  {KEY_ALT_K, "Alt+K"},
    {KEY_ALT_L, "Alt+L"},  {KEY_ALT_M, "Alt+M"},  {KEY_ALT_N, "Alt+N"},
    {KEY_ALT_O, "Alt+O"},  {KEY_ALT_P, "Alt+P"},  {KEY_ALT_Q, "Alt+Q"},
    {KEY_ALT_R, "Alt+R"},  {KEY_ALT_S, "Alt+S"},  {KEY_ALT_T, "Alt+T"},
    {KEY_ALT_U, "Alt+U"},  {KEY_ALT_V, "Alt+V"},  {KEY_ALT_W, "Alt+W"},
    {KEY_ALT_X, "Alt+X"},  {KEY_ALT_Y, "Alt+Y"},  {KEY_ALT_Z, "Alt+Z"},
    {0xFFFF, nullptr},
};

const char* KeyLabelFor(std::uint16_t code) {
    // The end row is tested before it is compared, so looking up 0xFFFF gives nullptr like any
    // unknown code.
    for (const KeyLabel* row = keyLabels; row->code != 0xFFFF; ++row)
        if (row->code == code) return row->label;
    return nullptr;
}

// Labels must match exactly, capitals included: "Ctrl+F4" is found, "ctrl+f4" gives 0. Stopping at
// the end row also keeps its null label from strcmp.
std::uint16_t KeyCodeForLabel(const char* label) {
    if (label == nullptr) return 0;
    for (const KeyLabel* row = keyLabels; row->code != 0xFFFF; ++row)
        if (std::strcmp(row->label, label) == 0) return row->code;
    return 0;
}

// --- Cursor

void SetCursorPosition(int column, int row) { Con().SetCursorPosition(column, row); }

void GetCursor(std::uint16_t& position, std::uint16_t& shape) {
    // The row goes in the high byte and the column in the low one: column 5, row 2 is 0x0205.
    // RestoreCursor unpacks the same layout.
    position = static_cast<std::uint16_t>((Con().CursorRow() & 0xFF) << 8 |
                                          (Con().CursorColumn() & 0xFF));
    shape = Con().CursorShape();
}

void GetCursorPosition(int& column, int& row) {
    column = Con().CursorColumn();
    row = Con().CursorRow();
}

void SetCursorShape(std::uint16_t shape) { Con().SetCursorShape(shape); }

// Sets one bit and leaves the rest of the shape alone, so that ShowCursor can bring the same shape
// back by clearing it.
void HideCursor() {
    Con().SetCursorShape(static_cast<std::uint16_t>(Con().CursorShape() | platform::CURSOR_HIDDEN_BIT));
}

void ShowCursor() {
    Con().SetCursorShape(
        static_cast<std::uint16_t>(Con().CursorShape() & ~platform::CURSOR_HIDDEN_BIT));
}

void UnderlineCursor() { Con().SetCursorShape(platform::CURSOR_UNDERLINE); }

void SaveCursor() {
    // A full stack drops the save silently, yet the matching RestoreCursor would still pop an
    // older entry, so pairs must not nest deeper than CURSOR_STACK_SIZE. cursorDepth is both the
    // number of entries and the next free index.
    if (keyboardState.cursorDepth >= CURSOR_STACK_SIZE) return;
    SavedCursor& saved = keyboardState.cursorStack[keyboardState.cursorDepth++];
    GetCursor(saved.position, saved.shape);
}

void RestoreCursor() {
    if (keyboardState.cursorDepth == 0) return;
    const SavedCursor& saved = keyboardState.cursorStack[--keyboardState.cursorDepth];
    SetCursorPosition(saved.position & 0xFF, saved.position >> 8);
    SetCursorShape(saved.shape);
}

// Exchanges the two newest entries, so the next RestoreCursor takes the older one. The cursor on
// screen does not change, and with fewer than two entries nothing happens.
void SwapSavedCursors() {
    int depth = keyboardState.cursorDepth;
    if (depth < 2) return;
    std::swap(keyboardState.cursorStack[depth - 1], keyboardState.cursorStack[depth - 2]);
}

// --- Adapter and line modes. The console stands for a VGA: it shows bright backgrounds
// and changes its row count where the terminal can.

bool AdapterIsVGA() { return true; }
bool AdapterIsEGA() { return false; }
bool MonochromeVideoMode() { return Con().Monochrome(); }
// Records the choice in keyboardState without calling the console.
void BrightBackgrounds() { keyboardState.brightBackgrounds = true; }
void BlinkingBackgrounds() { keyboardState.brightBackgrounds = false; }
void SwitchTo25Lines() { Con().SetLineMode(25); }
void SwitchTo43Lines() { Con().SetLineMode(43); }
void SwitchTo50Lines() { Con().SetLineMode(50); }

// --- Mouse: every operation does nothing without a mouse.

bool MousePresent() { return Con().MousePresent(); }

void ResetMouse() {}

void ShowMouse() {
    if (MousePresent()) Con().ShowMouse();
}

void HideMouse() {
    if (MousePresent()) Con().HideMouse();
}

int GetMouseButtons() { return MousePresent() ? Con().MouseButtons() & 3 : 0; }

void GetMousePosition(int& column, int& row) {
    // Cleared first, so that a caller without a mouse gets (0, 0) and not unset values.
    column = 0;
    row = 0;
    if (MousePresent()) Con().MousePosition(column, row);
}

void SetMousePosition(int column, int row) {
    if (MousePresent()) Con().SetMousePosition(column, row);
}

int LeftReleases() { return MousePresent() ? Con().LeftReleases() : 0; }

void SetMouseTravel(int left, int right, int top, int bottom) {
    if (MousePresent()) Con().SetMouseTravel(left, right, top, bottom);
}

// --- Sound

void Beep() { Con().Beep(); }
