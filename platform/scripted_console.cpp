/*
 * Plays a queued script of input to a program through the console interface and keeps a copy of
 * what the program presents, so that a test can drive it and look at its screen. Queued items wait
 * in input_; TakeElapsedTicks takes them from the front and Apply turns them into mouse, shift and
 * time state or into keys in typeAhead_, which ReadKey hands out. Wait is where program and script
 * meet: it compares the drawn cells with the copy Present made, then returns, runs a queued step
 * or throws. The reading functions build strings from the cells for comparison.
 */
#include "platform/scripted_console.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/cp437.h"

namespace platform {

ScriptedConsole::ScriptedConsole(int width, int height) {
    Resize(width, height);
    travelRight_ = Width() - 1;
    travelBottom_ = Height() - 1;
    lineMode_ = Height();
}

ScriptedConsole& ScriptedConsole::Queue(Item item) {
    input_.push_back(item);
    return *this;
}

ScriptedConsole& ScriptedConsole::Key(KeyCode code, std::uint8_t shift) {
    return Queue({ItemKind::Key, code, shift});
}

ScriptedConsole& ScriptedConsole::Type(const std::string& text) {
    // The cast keeps bytes above 7Fh from being sign-extended where char is signed: E1h becomes
    // key code 225.
    for (char c : text) Key(static_cast<std::uint8_t>(c));
    return *this;
}

ScriptedConsole& ScriptedConsole::HoldKey(KeyCode code, std::uint8_t shift) {
    return Queue({ItemKind::HoldKey, code, shift});
}

ScriptedConsole& ScriptedConsole::LayoutKey(KeyCode code, std::uint8_t shift) {
    return Queue({ItemKind::LayoutKey, code, shift});
}

ScriptedConsole& ScriptedConsole::Paste(const std::string& text) {
    // Items don't record which call queued them, so two Paste calls in a row arrive as one burst;
    // any other item between them splits it.
    for (char c : text)
        Queue({ItemKind::PastedKey, c == '\n' ? KEY_ENTER : static_cast<KeyCode>(static_cast<unsigned char>(c)), 0});
    return *this;
}

ScriptedConsole& ScriptedConsole::ReleaseKey() { return Queue({ItemKind::ReleaseKey}); }

ScriptedConsole& ScriptedConsole::Shift(std::uint8_t state) {
    return Queue({ItemKind::Shift, state});
}

ScriptedConsole& ScriptedConsole::MoveMouse(int column, int row) {
    return Queue({ItemKind::Move, column, row});
}

ScriptedConsole& ScriptedConsole::Press(int column, int row) {
    return Queue({ItemKind::Press, column, row});
}

ScriptedConsole& ScriptedConsole::Release() { return Queue({ItemKind::Release}); }

// One item, so the move and the release reach the program in the same poll; MoveMouse followed by
// Release takes two.
ScriptedConsole& ScriptedConsole::Release(int column, int row) {
    return Queue({ItemKind::ReleaseAt, column, row});
}

ScriptedConsole& ScriptedConsole::Click(int column, int row) {
    return Press(column, row).Release();
}

// Four items with no Tick between them, so no virtual time passes from the first press to the last
// release.
ScriptedConsole& ScriptedConsole::DoubleClick(int column, int row) {
    return Click(column, row).Click(column, row);
}

ScriptedConsole& ScriptedConsole::RightPress(int column, int row) {
    return Queue({ItemKind::RightPress, column, row});
}

ScriptedConsole& ScriptedConsole::RightRelease() { return Queue({ItemKind::RightRelease}); }

ScriptedConsole& ScriptedConsole::Tick(int count) {
    // A negative count becomes 0, so virtual time can't run backwards; the item still uses up one
    // TakeElapsedTicks call.
    return Queue({ItemKind::Tick, count < 0 ? 0 : count});
}

// Steps have a queue of their own, so their place among the input calls doesn't matter:
// Then(f).Key(k) still delivers k before f runs.
ScriptedConsole& ScriptedConsole::Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    return *this;
}

// Device state already applied stays: shift state, a held key, pressed buttons and the mouse
// position.
void ScriptedConsole::ClearScript() {
    input_.clear();
    steps_.clear();
    typeAhead_.clear();
}

// std::clamp is undefined when its upper bound is below the lower, hence the max. With travel 0 to
// 79, column 100 lands on 79.
void ScriptedConsole::PlaceMouse(int column, int row) {
    mouseColumn_ = std::clamp(column, travelLeft_, std::max(travelLeft_, travelRight_));
    mouseRow_ = std::clamp(row, travelTop_, std::max(travelTop_, travelBottom_));
}

void ScriptedConsole::Apply(const Item& item) {
    switch (item.kind) {
        case ItemKind::Key:
        case ItemKind::HoldKey:
            // shift_ is merged in when the key is applied, not when it is queued, so a Shift item
            // ahead of it in the queue counts.
            typeAhead_.push_back(KeyEvent{static_cast<KeyCode>(item.a),
                                          static_cast<std::uint8_t>(item.b | shift_)});
            // A plain key also ends an earlier hold: after HoldKey(a) and Key(b) no key counts as
            // held.
            keyHeld_ = item.kind == ItemKind::HoldKey;
            break;
        case ItemKind::LayoutKey:
            typeAhead_.push_back(KeyEvent{static_cast<KeyCode>(item.a),
                                          static_cast<std::uint8_t>(item.b | shift_), true});
            keyHeld_ = false;
            break;
        case ItemKind::PastedKey:
            // A pasted key carries no modifiers, even while shift_ is set.
            typeAhead_.push_back(KeyEvent{static_cast<KeyCode>(item.a), 0, false, true});
            keyHeld_ = false;
            break;
        case ItemKind::ReleaseKey: keyHeld_ = false; break;
        case ItemKind::Shift: shift_ = static_cast<std::uint8_t>(item.a); break;
        case ItemKind::Move: PlaceMouse(item.a, item.b); break;
        case ItemKind::Press:
            PlaceMouse(item.a, item.b);
            buttons_ |= 1;
            break;
        case ItemKind::ReleaseAt:
        case ItemKind::Release:
            if (item.kind == ItemKind::ReleaseAt) PlaceMouse(item.a, item.b);
            // Counted only if the left button was down, so a release without a press adds nothing.
            // This must come before the bit is cleared.
            if (buttons_ & 1) ++leftReleases_;
            buttons_ &= ~1;
            break;
        case ItemKind::RightPress:
            PlaceMouse(item.a, item.b);
            buttons_ |= 2;
            break;
        case ItemKind::RightRelease: buttons_ &= ~2; break;
        case ItemKind::Tick: elapsed_ += item.a; break;
    }
}

// A Tick item is returned by the call that takes it: Tick(2).Tick(3) gives 2, then 3, then 0.
int ScriptedConsole::TakeElapsedTicks() {
    if (!input_.empty()) {
        // A copy, because pop_front destroys the element and the paste loop still needs its kind.
        Item item = input_.front();
        input_.pop_front();
        Apply(item);
        // A paste reaches the terminal's input as one burst: all of it waits at once.
        while (item.kind == ItemKind::PastedKey && !input_.empty() && input_.front().kind == ItemKind::PastedKey) {
            Apply(input_.front());
            input_.pop_front();
        }
    }
    int ticks = elapsed_;
    elapsed_ = 0;
    return ticks;
}

void ScriptedConsole::CheckPresented() const {
    // The width is compared too, since 80 by 25 and 40 by 50 both hold 2000 cells. The size test
    // must precede std::equal, which reads as many drawn cells as were presented.
    const bool sameCells = presentedWidth_ == Width() && presented_.size() == Cells().size() &&
                           std::equal(presented_.begin(), presented_.end(), Cells().begin());
    if (!sameCells) {
        int row = 0;
        while (row < Height() && PresentedRow(row) == Row(row)) ++row;
        throw NotPresented("the program waits with row " + std::to_string(row) +
                           " drawn but not presented: \"" + Row(row) + "\"");
    }
    // A hidden cursor is held to this as well: moving it without presenting still throws.
    if (presentedColumn_ != CursorColumn() || presentedRow_ != CursorRow() ||
        presentedShape_ != CursorShape())
        throw NotPresented("the program waits with the cursor moved but not presented");
}

void ScriptedConsole::Wait(Ticks timeout) {
    CheckPresented();
    ++waits_;
    lastWaitTimeout_ = timeout;
    // A zero timeout is a mere poll: it neither uses up a step nor ends the script. Waiting input
    // is left in place for TakeElapsedTicks and ReadKey to take.
    if (timeout == Ticks::zero() || !input_.empty() || !typeAhead_.empty()) return;
    if (steps_.empty()) throw ScriptExhausted();
    // The step leaves the queue before it runs, because it may itself call Then or ClearScript;
    // clearing the queue would otherwise destroy the function while it executes.
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
}

KeyEvent ScriptedConsole::ReadKey() {
    if (typeAhead_.empty()) return {};
    KeyEvent event = typeAhead_.front();
    typeAhead_.pop_front();
    return event;
}

std::uint8_t ScriptedConsole::ShiftState() {
    return typeAhead_.empty() ? shift_ : typeAhead_.front().shiftState;
}

void ScriptedConsole::MousePosition(int& column, int& row) {
    column = mousePresent_ ? mouseColumn_ : 0;
    row = mousePresent_ ? mouseRow_ : 0;
}

// Reading resets the count even while the mouse is absent, so those releases don't turn up once it
// is present again.
int ScriptedConsole::LeftReleases() {
    int count = mousePresent_ ? leftReleases_ : 0;
    leftReleases_ = 0;
    return count;
}

void ScriptedConsole::SetMousePosition(int column, int row) { PlaceMouse(column, row); }

// Takes the limits in either order: 60 and 20 give 20 to 60. The mouse is placed again so that one
// outside the new limits moves to the nearest edge at once.
void ScriptedConsole::SetMouseTravel(int left, int right, int top, int bottom) {
    travelLeft_ = std::min(left, right);
    travelRight_ = std::max(left, right);
    travelTop_ = std::min(top, bottom);
    travelBottom_ = std::max(top, bottom);
    PlaceMouse(mouseColumn_, mouseRow_);
}

void ScriptedConsole::MouseTravel(int& left, int& right, int& top, int& bottom) const {
    left = travelLeft_, top = travelTop_, right = travelRight_, bottom = travelBottom_;
}

void ScriptedConsole::SetLineMode(int rows) {
    // Kept even when the request isn't honoured, so LineMode() tells what the program asked for.
    lineMode_ = rows;
    if (lineModeHonoured_) Resize(Width(), rows);
}

std::string ScriptedConsole::Row(int row) const { return Row(row, 0, Width() - 1); }

std::string ScriptedConsole::Row(int row, int left, int right) const {
    std::string text;
    for (int column = left; column <= right; ++column)
        text += static_cast<char>(Char(column, row));
    return text;
}

void ScriptedConsole::Present() {
    ++presents_;
    // A copy, so that later drawing shows up as a difference in CheckPresented.
    presented_.assign(Cells().begin(), Cells().end());
    presentedWidth_ = Width();
    presentedColumn_ = CursorColumn();
    presentedRow_ = CursorRow();
    presentedShape_ = CursorShape();
}

std::string ScriptedConsole::PresentedRow(int row) const {
    std::string text;
    // Negative rows must be turned away before the cast to size_t, which would wrap them to huge
    // values.
    if (row < 0 || presentedWidth_ <= 0) return text;
    // Uses the width at the time of Present, as the screen may have been resized since: at width
    // 80, row 2 starts at cell 160. A row past the end comes back empty.
    const auto start = static_cast<std::size_t>(row) * static_cast<std::size_t>(presentedWidth_);
    for (std::size_t i = start; i < start + static_cast<std::size_t>(presentedWidth_) && i < presented_.size(); ++i)
        text += static_cast<char>(CellChar(presented_[i]));
    return text;
}

std::string ScriptedConsole::RowUtf8(int row) const {
    std::string text;
    for (int column = 0; column < Width(); ++column) {
        // FFh is a blank here like 00h, so that rows compare as plain spaces.
        std::uint8_t ch = Char(column, row);
        AppendUtf8(text, ch == 0xFF ? U' ' : Cp437ToUnicode(ch));
    }
    return text;
}

std::vector<std::string> ScriptedConsole::Lines(int left, int top, int right, int bottom) const {
    std::vector<std::string> lines;
    for (int row = top; row <= bottom; ++row) lines.push_back(Row(row, left, right));
    return lines;
}

std::string ScriptedConsole::Text(int left, int top, int right, int bottom) const {
    std::string text;
    for (int row = top; row <= bottom; ++row) {
        if (row != top) text += '\n';
        text += Row(row, left, right);
    }
    return text;
}

std::vector<std::string> ScriptedConsole::AttrLines(int left, int top, int right,
                                                    int bottom) const {
    std::vector<std::string> lines;
    for (int row = top; row <= bottom; ++row) {
        std::string line;
        for (int column = left; column <= right; ++column) {
            // Two digits and the terminating null; an attribute is 8 bits, so 1Fh gives "1F" and
            // the nth column of the rectangle, from 0, starts at character 2n.
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", Attr(column, row));
            line += hex;
        }
        lines.push_back(line);
    }
    return lines;
}

// An empty rectangle, with right below left or bottom below top, gives true.
bool ScriptedConsole::AllAttrs(int left, int top, int right, int bottom,
                               std::uint8_t attr) const {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            if (Attr(column, row) != attr) return false;
    return true;
}

// Changes the drawn cells only; Wait treats them as not presented until the next Present.
void ScriptedConsole::Fill(CellWord cell) {
    for (CellWord& c : Cells()) c = cell;
}

}  // namespace platform
