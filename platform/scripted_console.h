// A console for tests: the test queues input (keys with shift states, shift changes, mouse
// actions, ticks of virtual time) and reads the screen back as cells and text.
//
// Timing model. The message system polls the devices once per pass and calls
// TakeElapsedTicks() first in every poll. The scripted console makes exactly one queued
// input item happen at each TakeElapsedTicks() call, so every item is seen by its own poll:
// a Click is a press seen by one poll and a release seen by the next; Type("ab") gives one
// key per pass. A Paste is the exception: its keys all arrive in one call, as a terminal
// reads a paste in one burst. Virtual time only moves by Tick(n); nothing here reads the host clock.
//
// Shift state. ShiftState() is the modifiers of the key at the head of the type-ahead queue
// while one waits; otherwise the state the test set with Shift(). A key's modifiers are the
// ones given to Key() plus the state set with Shift() when the key is typed.
//
// Keys count as released at once (LastKeyReleased() is true) unless the test types one with
// HoldKey(); it stays down until ReleaseKey().
//
// Modal loops. When the program waits (WaitForInput) while no input is queued, the next
// step queued with Then() runs; it may check the screen and queue more input. When no step
// is left the wait throws ScriptExhausted, so a loop that would hang fails the test instead.
//
// Every wait first checks that what was last presented is what is drawn (cells, cursor
// position and shape): a user would see the screen as it was presented, and would answer a
// question that never reached the terminal. A difference throws NotPresented.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace platform {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the program waits for input but the script has ended") {}
};

struct NotPresented : std::logic_error {
    explicit NotPresented(const std::string& what) : std::logic_error(what) {}
};

class ScriptedConsole : public Console {
public:
    explicit ScriptedConsole(int width = 80, int height = 25);

    // --- Queuing input (each call queues one item, unless it says otherwise).
    ScriptedConsole& Key(KeyCode code, std::uint8_t shift = 0);
    ScriptedConsole& Type(const std::string& text);  // one plain key per character
    ScriptedConsole& HoldKey(KeyCode code, std::uint8_t shift = 0);  // typed, stays down
    // A character from a key of the layout, which a terminal tells from the keypad's keys.
    ScriptedConsole& LayoutKey(KeyCode code, std::uint8_t shift = 0);
    // Text pasted into the terminal: one pasted key per character, newlines as Enter, all
    // waiting from the same pass on.
    ScriptedConsole& Paste(const std::string& text);
    ScriptedConsole& ReleaseKey();
    ScriptedConsole& Shift(std::uint8_t state);  // the modifier keys alone change
    ScriptedConsole& MoveMouse(int column, int row);  // buttons stay as they are
    ScriptedConsole& Press(int column, int row);       // left button down at the cell
    ScriptedConsole& Release();                        // left button up where the mouse is
    ScriptedConsole& Release(int column, int row);     // moves and lets go at once
    ScriptedConsole& Click(int column, int row);       // Press, Release
    ScriptedConsole& DoubleClick(int column, int row); // Press, Release, Press, Release
    ScriptedConsole& RightPress(int column, int row);
    ScriptedConsole& RightRelease();
    ScriptedConsole& Tick(int count = 1);  // virtual time passes
    // A step run when the program next waits with nothing queued.
    ScriptedConsole& Then(std::function<void()> step);

    std::size_t PendingInput() const { return input_.size(); }
    std::size_t PendingSteps() const { return steps_.size(); }
    // Drops queued input, queued steps and waiting keys.
    void ClearScript();

    // --- Reading the screen.
    std::uint8_t Char(int column, int row) const { return CellChar(ReadCell(column, row)); }
    std::uint8_t Attr(int column, int row) const { return CellAttr(ReadCell(column, row)); }
    std::string Row(int row) const;  // code page 437 bytes as they are
    std::string Row(int row, int left, int right) const;  // columns left..right inclusive
    std::string RowUtf8(int row) const;
    // Rows top..bottom, columns left..right (inclusive), one string per row.
    std::vector<std::string> Lines(int left, int top, int right, int bottom) const;
    // The same rectangle as rows joined by '\n'.
    std::string Text(int left, int top, int right, int bottom) const;
    // Attributes as two hex digits per cell, one string per row.
    std::vector<std::string> AttrLines(int left, int top, int right, int bottom) const;
    // Every cell of the rectangle has this attribute.
    bool AllAttrs(int left, int top, int right, int bottom, std::uint8_t attr) const;
    // Fills the whole screen with one cell.
    void Fill(CellWord cell);
    bool CursorVisible() const { return (CursorShape() & CURSOR_HIDDEN_BIT) == 0; }
    int Beeps() const { return beeps_; }
    int Presents() const { return presents_; }
    // A row as the last Present() sent it to the device, empty before the first.
    std::string PresentedRow(int row) const;
    int Waits() const { return waits_; }
    Ticks LastWaitTimeout() const { return lastWaitTimeout_; }
    int LineMode() const { return lineMode_; }
    // A terminal resize: the screen takes the new size (and is cleared).
    void ResizeScreen(int width, int height) { Resize(width, height); }

    // --- Mouse as the program set it.
    void SetMousePresent(bool present) { mousePresent_ = present; }
    // A display without colours; a terminal that keeps its size whatever it is asked.
    void SetMonochrome(bool monochrome) { monochrome_ = monochrome; }
    void SetLineModeHonoured(bool honoured) { lineModeHonoured_ = honoured; }
    bool MouseShown() const { return mouseShown_ > 0; }
    int MouseColumn() const { return mouseColumn_; }
    int MouseRow() const { return mouseRow_; }
    void MouseTravel(int& left, int& right, int& top, int& bottom) const;
    bool KeyHeld() const { return keyHeld_; }
    std::uint8_t TestShiftState() const { return shift_; }

    // --- Console.
    void Present() override;
    void SetLineMode(int rows) override;
    bool Monochrome() const override { return monochrome_; }
    bool KeyWaiting() override { return !typeAhead_.empty(); }
    KeyEvent ReadKey() override;
    std::uint8_t ShiftState() override;
    bool LastKeyReleased() override { return !keyHeld_; }
    void FlushTypeAhead() override { typeAhead_.clear(); }
    bool MousePresent() override { return mousePresent_; }
    int MouseButtons() override { return mousePresent_ ? buttons_ : 0; }
    void MousePosition(int& column, int& row) override;
    int LeftReleases() override;
    void SetMousePosition(int column, int row) override;
    void SetMouseTravel(int left, int right, int top, int bottom) override;
    void ShowMouse() override { ++mouseShown_; }
    void HideMouse() override { --mouseShown_; }
    int TakeElapsedTicks() override;
    void Beep() override { ++beeps_; }

protected:
    void Wait(Ticks timeout) override;

private:
    enum class ItemKind { Key, HoldKey, LayoutKey, PastedKey, ReleaseKey, Shift, Move, Press, Release, RightPress,
                          RightRelease, ReleaseAt, Tick };
    struct Item {
        ItemKind kind;
        int a = 0;  // key code, shift state, column or tick count
        int b = 0;  // shift state or row
    };
    ScriptedConsole& Queue(Item item);
    void Apply(const Item& item);
    void PlaceMouse(int column, int row);
    void CheckPresented() const;

    std::deque<Item> input_;
    std::deque<std::function<void()>> steps_;
    std::deque<KeyEvent> typeAhead_;
    std::uint8_t shift_ = 0;
    bool keyHeld_ = false;
    bool mousePresent_ = true;
    std::vector<CellWord> presented_;
    int presentedWidth_ = 0;
    int presentedColumn_ = 0, presentedRow_ = 0;
    std::uint16_t presentedShape_ = 0;
    int mouseShown_ = 0;
    int buttons_ = 0;
    int mouseColumn_ = 0;
    int mouseRow_ = 0;
    int leftReleases_ = 0;
    int travelLeft_ = 0, travelTop_ = 0, travelRight_ = 0, travelBottom_ = 0;
    int elapsed_ = 0;
    int beeps_ = 0;
    int presents_ = 0;
    int waits_ = 0;
    int lineMode_ = 25;
    bool monochrome_ = false;
    bool lineModeHonoured_ = true;
    Ticks lastWaitTimeout_{0};
};

}  // namespace platform
