// The PC as the window system sees it: a cell screen, a keyboard with shift states and key
// releases, a two-button mouse, the 18.2 Hz tick, the text cursor and the speaker.
// Two consoles stand behind this interface: the terminal (for users) and the scripted
// console (for tests). Nothing above platform/ touches a terminal or the host clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/key_codes.h"

namespace platform {

// A cell word as in text video memory: low byte the code page 437 character, high byte the
// attribute (background * 16 + foreground).
using CellWord = std::uint16_t;

constexpr CellWord MakeCell(std::uint8_t ch, std::uint8_t attr) {
    return static_cast<CellWord>(attr << 8 | ch);
}
constexpr std::uint8_t CellChar(CellWord w) { return static_cast<std::uint8_t>(w & 0xFF); }
constexpr std::uint8_t CellAttr(CellWord w) { return static_cast<std::uint8_t>(w >> 8); }

// Cursor shapes: BIOS start line in the high byte, end line in the low byte; bit 2000h of the
// word (20h of the start line) hides the cursor.
constexpr std::uint16_t CURSOR_UNDERLINE = 0x0607;
constexpr std::uint16_t CURSOR_BLOCK = 0x0106;
constexpr std::uint16_t CURSOR_HIDDEN_BIT = 0x2000;

// One tick of the PC timer: 1/18.2 s.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<10, 182>>;

struct KeyEvent {
    KeyCode code = 0;
    std::uint8_t shiftState = 0;  // the shift-flag byte while the key went down
    // The character came from a key of the layout, not from the numeric keypad: a digit or
    // '.' typed with Shift (as layouts with digits on Shift type them) stays what it is.
    bool layoutCharacter = false;
    bool pasted = false;  // part of a text pasted into the terminal, not typed
};

class Console {
public:
    virtual ~Console() = default;

    // --- Screen: a cell array of the current size; drawing never reaches the device
    // until Present().
    int Width() const { return width_; }
    int Height() const { return height_; }
    CellWord ReadCell(int column, int row) const;
    void WriteCell(int column, int row, CellWord cell);  // outside the screen: dropped
    std::span<CellWord> Cells() { return cells_; }
    std::span<const CellWord> Cells() const { return cells_; }
    // Sends what changed since the last Present (terminal); the scripted console keeps it.
    virtual void Present() = 0;
    // Line modes (25/43/50 rows). A terminal may be unable to change its size; then this
    // does nothing and Height() keeps the terminal's own row count.
    virtual void SetLineMode(int rows) { (void)rows; }
    // The display has no colours (as a monochrome adapter): the program takes its
    // monochrome scheme.
    virtual bool Monochrome() const { return false; }

    // --- Text cursor (position in screen cells, shape word as above).
    void SetCursorPosition(int column, int row) { cursorColumn_ = column, cursorRow_ = row; }
    int CursorColumn() const { return cursorColumn_; }
    int CursorRow() const { return cursorRow_; }
    void SetCursorShape(std::uint16_t shape) { cursorShape_ = shape; }
    std::uint16_t CursorShape() const { return cursorShape_; }

    // --- Keyboard. Keys wait in a type-ahead queue.
    virtual bool KeyWaiting() = 0;
    // Takes the oldest key; only called when KeyWaiting() was true.
    virtual KeyEvent ReadKey() = 0;
    // The shift-flag byte: the modifiers of the key at the head of the queue when a key
    // waits; otherwise the real modifier state where the terminal reports it (kitty key
    // protocol), else 0 (modifiers count as released with their key).
    virtual std::uint8_t ShiftState() = 0;
    // False while a non-modifier key is held down (only knowable with key releases).
    virtual bool LastKeyReleased() = 0;
    virtual void FlushTypeAhead() = 0;
    // Drops the keys that the held-down key just read has piled up behind itself. On the PC
    // that is the whole type-ahead buffer; a terminal delivers several different keys in one
    // burst (fast typing, a slow link), and those must not be lost with the repeats.
    virtual void FlushKeyRepeats() { FlushTypeAhead(); }

    // --- Mouse: two buttons (bit 0 left, bit 1 right), a cell position, and the count of
    // left-button releases since the previous LeftReleases() call.
    virtual bool MousePresent() = 0;
    virtual int MouseButtons() = 0;
    virtual void MousePosition(int& column, int& row) = 0;
    virtual int LeftReleases() = 0;
    virtual void SetMousePosition(int column, int row) = 0;
    virtual void SetMouseTravel(int left, int right, int top, int bottom) = 0;
    virtual void ShowMouse() {}
    virtual void HideMouse() {}

    // --- Time. Ticks that passed since the previous call (the tick timers count down by it).
    virtual int TakeElapsedTicks() = 0;
    // The idle wait of a modal loop: returns when input is waiting, when `timeout` has
    // passed, or at once when timeout is zero. A timeout of Ticks::max() waits for input only.
    // Whatever has been drawn is presented first, so no loop can wait with its screen
    // unsent. The scripted console hands control to the test here.
    void WaitForInput(Ticks timeout) {
        Present();
        Wait(timeout);
    }

    // --- Speaker.
    virtual void Beep() = 0;

protected:
    void Resize(int width, int height);  // clears the cells
    // The wait itself, after the Present of WaitForInput.
    virtual void Wait(Ticks timeout) = 0;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<CellWord> cells_;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    std::uint16_t cursorShape_ = CURSOR_UNDERLINE;
};

// The console the program runs on. Tests install a scripted console; kv installs the terminal.
Console& ActiveConsole();
void SetActiveConsole(Console* console);  // nullptr: none (using it then is a fault)

}  // namespace platform
