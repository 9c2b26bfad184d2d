/*
 * Turns the terminal's bytes into the keyboard and mouse state that a polling program asks for.
 * Feed() and CheckTimeout() run the decoder, and Take() sorts its events into a queue of keys and
 * modifier changes, a queue of mouse reports, and replies to queries. The readers then move
 * through the queues step by step, so a press and release that came in one read are still seen one
 * after the other. PrepareWait() marks the start of a new pass and releases what the last one held
 * back.
 */
#include "platform/terminal_input.h"

#include <algorithm>

namespace platform {

TerminalInput::TerminalInput(DecoderOptions options) : decoder_(options) {}

void TerminalInput::Feed(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    // An empty read leaves lastByte_ alone and so does not push the deadline back.
    if (bytes.empty()) return;
    lastByte_ = now;
    scratch_.clear();
    decoder_.Feed(bytes, scratch_);
    Take(scratch_);
}

void TerminalInput::CheckTimeout(Clock::time_point now) {
    auto deadline = Deadline();
    // With the last byte at 100 ms and a wait of 50, nothing happens at 149; at 150 the decoder
    // has to settle what it holds.
    if (!deadline || now < *deadline) return;
    scratch_.clear();
    decoder_.Expire(scratch_);
    Take(scratch_);
}

std::optional<TerminalInput::Clock::time_point> TerminalInput::Deadline() const {
    auto wait = decoder_.TimeoutNeeded();
    if (!wait) return std::nullopt;
    return lastByte_.value_or(Clock::time_point{}) + *wait;
}

void TerminalInput::Take(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEventType::Key:
                if (!e.fromPaste) {
                    // Typed keys beyond the limit are dropped. Pasted ones are neither limited nor
                    // counted.
                    if (typedKeys_ >= kTypeAheadLimit) break;
                    ++typedKeys_;
                }
                queue_.push_back({true, e.key, e.fromPaste, false, e.repeat});
                break;
            case InputEventType::Modifiers:
                // A modifier change queues among the keys, which keeps it in order with them.
                queue_.push_back({false, {0, e.shiftState}, false, false});
                break;
            case InputEventType::Mouse:
                TakeMouse(e);
                break;
            case InputEventType::FocusOut:
                // Releases that happen outside are never reported.
                if (reportedButtons_ != 0) {
                    reportedButtons_ = 0;
                    // Made up from the last report taken in, not from buttons_, which may lag
                    // behind it.
                    mousePending_.push_back({0, reportedColumn_, reportedRow_});
                }
                break;
            case InputEventType::KittyFlags:
            case InputEventType::DeviceAttributes:
            case InputEventType::CursorPosition:
            case InputEventType::ModeReport:
                replies_.push_back(e);
                break;
            case InputEventType::KeyRelease:
            case InputEventType::FocusIn:
                break;
        }
    }
}

void TerminalInput::TakeMouse(const InputEvent& e) {
    mouseSeen_ = true;
    int column = e.column, row = e.row;
    Clamp(column, row);
    int buttons = reportedButtons_;
    // Left gives 1, right 2, and other buttons 0, which changes nothing. With both down (3),
    // releasing the right leaves 3 & ~2 = 1.
    auto bit = [](int button) { return button == 0 ? 1 : button == 2 ? 2 : 0; };
    switch (e.mouseAction) {
        case MouseAction::Press:
            buttons |= bit(e.mouseButton);
            break;
        case MouseAction::Release:
            buttons = e.mouseButton < 0 ? 0 : buttons & ~bit(e.mouseButton);
            break;
        case MouseAction::Motion:
            // Motion names the button held: a lost release or press is healed by it.
            if (e.mouseButton < 0) buttons = 0;
            else buttons |= bit(e.mouseButton);
            break;
        case MouseAction::WheelUp:
        case MouseAction::WheelDown:
            // The wheel scrolls as the cursor keys do.
            if (typedKeys_ < kTypeAheadLimit) {
                ++typedKeys_;
                KeyCode code = e.mouseAction == MouseAction::WheelUp ? KEY_UP : KEY_DN;
                queue_.push_back({true, {code, 0}, false, false});
            }
            break;
    }
    reportedButtons_ = buttons;
    reportedColumn_ = column;
    reportedRow_ = row;
    // When full, the oldest goes. Each report holds the complete button state, so the newest still
    // ends up right.
    if (mousePending_.size() >= 256) mousePending_.pop_front();
    mousePending_.push_back({buttons, column, row});
}

bool TerminalInput::InputWaiting() const { return !queue_.empty() || !mousePending_.empty(); }

void TerminalInput::PrepareWait() {
    // A modifier change that waited through a whole pass unseen (a loop that never asks
    // for the shift state) is let go at the next, so the keys behind it are not held up.
    if (!queue_.empty() && !queue_.front().isKey) {
        Entry& head = queue_.front();
        // The first pass just counts; at the second the marker counts as seen and the next reader
        // drops it.
        if (head.passes > 0) head.reported = true;
        ++head.passes;
    }
    frozen_ = false;
}

// --- Keyboard --------------------------------------------------------------------------

void TerminalInput::DropReportedMarkers() {
    // Stops at a key or at a change not yet shown, and keeps the state of the last one dropped.
    while (!queue_.empty() && !queue_.front().isKey && queue_.front().reported) {
        realShift_ = queue_.front().key.shiftState;
        queue_.pop_front();
    }
}

bool TerminalInput::KeyWaiting() {
    DropReportedMarkers();
    // An unseen modifier change at the front hides the keys behind it until ShiftState() or
    // PrepareWait() has marked it.
    return !queue_.empty() && queue_.front().isKey;
}

KeyEvent TerminalInput::ReadKey() {
    while (!queue_.empty()) {
        Entry e = queue_.front();
        queue_.pop_front();
        // Reading does not wait for markers to be seen: it takes in their state on the way to the
        // key. Without a key the result is an empty event.
        if (!e.isKey) {
            realShift_ = e.key.shiftState;
            continue;
        }
        if (!e.fromPaste) {
            if (typedKeys_ > 0) --typedKeys_;
            lastRead_ = e.key;
        }
        return e.key;
    }
    return {};
}

std::uint8_t TerminalInput::ShiftState() {
    DropReportedMarkers();
    if (queue_.empty()) return realShift_;
    Entry& head = queue_.front();
    // Alt pressed and released in one read: this call gives Alt and marks it, the next drops it
    // and gives 0. A waiting key answers with its own state.
    if (!head.isKey) head.reported = true;
    return head.key.shiftState;
}

void TerminalInput::FlushTypeAhead() {
    // Pasted keys and modifier changes stay, so the count of typed keys is exactly 0.
    std::erase_if(queue_, [](const Entry& e) { return e.isKey && !e.fromPaste; });
    typedKeys_ = 0;
}

void TerminalInput::FlushKeyRepeats() {
    if (!lastRead_) return;
    auto same = [&](const Entry& e) {
        return e.isKey && !e.fromPaste && e.key.code == lastRead_->code &&
               e.key.shiftState == lastRead_->shiftState;
    };
    // Thins a run of repeats of the last key read to its final one: A A A B becomes A B.
    while (queue_.size() >= 2 && same(queue_[0]) && queue_[0].repeat && same(queue_[1])) {
        queue_.pop_front();
        if (typedKeys_ > 0) --typedKeys_;
    }
}

// --- Mouse -----------------------------------------------------------------------------

void TerminalInput::AdvanceMouse(bool allowChange) {
    if (frozen_) return;
    bool moved = false;
    while (!mousePending_.empty()) {
        const MouseReport& r = mousePending_.front();
        if (r.buttons != buttons_) {
            // The motion before a change is shown for a pass of its own, so a drag reaches
            // its last cell with the button still down.
            if (moved || !allowChange) break;
            if ((buttons_ & 1) && !(r.buttons & 1)) ++releases_;
            buttons_ = r.buttons;
            column_ = r.column;
            row_ = r.row;
            mousePending_.pop_front();
            readsSinceChange_ = 0;
            frozen_ = true;
            return;
        }
        column_ = r.column;
        row_ = r.row;
        mousePending_.pop_front();
        moved = true;
    }
    if (moved && !mousePending_.empty()) {
        readsSinceChange_ = 0;
        frozen_ = true;
    }
}

int TerminalInput::MouseButtons() {
    // Serves loops that poll without PrepareWait(): a change is returned by two calls, and the
    // third moves on.
    if (frozen_ && readsSinceChange_ >= 2) frozen_ = false;
    AdvanceMouse(true);
    ++readsSinceChange_;
    return buttons_;
}

void TerminalInput::MousePosition(int& column, int& row) {
    // Does not take in a button change, so asking for the position cannot use up a press.
    AdvanceMouse(false);
    column = column_;
    row = row_;
}

int TerminalInput::LeftReleases() {
    // Goes past the hold, but takes in at most one button change per call.
    frozen_ = false;
    AdvanceMouse(true);
    int n = releases_;
    releases_ = 0;
    return n;
}

void TerminalInput::SetMousePosition(int column, int row) {
    Clamp(column, row);
    // The reported position follows too, since a release made up on focus loss uses it.
    column_ = reportedColumn_ = column;
    row_ = reportedRow_ = row;
}

void TerminalInput::SetMouseTravel(int left, int right, int top, int bottom) {
    travelLeft_ = std::min(left, right);
    travelRight_ = std::max(left, right);
    travelTop_ = std::min(top, bottom);
    travelBottom_ = std::max(top, bottom);
    Clamp(column_, row_);
}

void TerminalInput::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // A new size resets the travel range to the whole screen.
    travelLeft_ = 0;
    travelTop_ = 0;
    travelRight_ = width_ - 1;
    travelBottom_ = height_ - 1;
    Clamp(column_, row_);
}

void TerminalInput::Clamp(int& column, int& row) const {
    auto limit = [](int v, int lo, int hi, int size) {
        // Travel 90 to 100 on 80 columns makes both limits 79. Keeping lo at or below hi matters,
        // as std::clamp is undefined otherwise.
        hi = std::clamp(hi, 0, size - 1);
        lo = std::min(std::max(lo, 0), hi);
        return std::clamp(v, lo, std::max(lo, hi));
    };
    column = limit(column, travelLeft_, travelRight_, width_);
    row = limit(row, travelTop_, travelBottom_, height_);
}

void TerminalInput::ForgetHeldKeys() {
    scratch_.clear();
    decoder_.ForgetHeldKeys(scratch_);
    // The added FocusOut releases the mouse buttons through the same branch of Take().
    InputEvent focusOut;
    focusOut.type = InputEventType::FocusOut;
    scratch_.push_back(focusOut);
    Take(scratch_);
}

std::vector<InputEvent> TerminalInput::TakeReplies() {
    std::vector<InputEvent> r;
    // The swap empties replies_, so a reply is handed out once.
    r.swap(replies_);
    return r;
}

}  // namespace platform
