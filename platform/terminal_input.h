// What the terminal console's keyboard and mouse look like to the window system: the
// type-ahead queue with the shift-state contract of Console, the mouse as a driver would
// report it, both fed from the input decoder. Pure (no device, the time is passed in), so
// the same model runs under tests.
//
// Keys and modifier changes wait in one queue in the order they happened. ShiftState()
// is the shift byte of the key at the head of the queue; with the kitty protocol a change
// of the real modifier state (Alt pressed alone, say) waits in the queue too and is shown
// by ShiftState() once, before the keys behind it, so that a quick Alt tap still reaches
// the program as a press and a release even when both arrive in one read.
//
// Mouse reports wait likewise. Each pass of the message loop sees at most one change of the
// buttons: LeftReleases() (the first mouse call of a pass) moves to the next change, and
// MouseButtons() does so too once the state has been read twice (a loop that waits for
// the buttons to come up), so a click that arrives whole still gives a press, then a
// release. Motion between changes is taken at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "platform/console.h"
#include "platform/input_decoder.h"

namespace platform {

class TerminalInput {
public:
    using Clock = std::chrono::steady_clock;

    explicit TerminalInput(DecoderOptions options = {});

    InputDecoder& Decoder() { return decoder_; }
    void SetDecoderOptions(const DecoderOptions& options) { decoder_.SetOptions(options); }

    // Bytes that arrived at `now`.
    void Feed(std::span<const std::uint8_t> bytes, Clock::time_point now);
    // Lets the decoder's wait for more bytes run out when its time has come.
    void CheckTimeout(Clock::time_point now);
    // When CheckTimeout next has work; nullopt when the decoder waits for nothing.
    std::optional<Clock::time_point> Deadline() const;

    // Something waits for the program (a key, a modifier change, a mouse report).
    bool InputWaiting() const;
    // Called when the program is about to sleep, before anything new is read: it has had
    // its pass, so the next mouse change may be shown.
    void PrepareWait();

    // --- The Console view.
    bool KeyWaiting();
    KeyEvent ReadKey();
    std::uint8_t ShiftState();
    bool LastKeyReleased() const { return !decoder_.AnyKeyHeld(); }
    void FlushTypeAhead();  // drops typed keys; pasted text and modifier changes stay
    // Drops the auto-repeats of the last key read that pile up behind it: only keys the
    // terminal marks as repeats (kitty protocol), and only while another of the same key
    // follows, so the last of a run still arrives. Keys typed again (a burst, a paste, a
    // macro) are never taken for repeats; any other key ends the run.
    void FlushKeyRepeats();

    bool MouseSeen() const { return mouseSeen_; }
    int MouseButtons();
    void MousePosition(int& column, int& row);
    int LeftReleases();
    void SetMousePosition(int column, int row);
    void SetMouseTravel(int left, int right, int top, int bottom);
    void SetScreenSize(int width, int height);

    // The terminal lost the focus or was left for a while: keys and modifiers held down
    // are forgotten, since their releases will not be seen.
    void ForgetHeldKeys();

    // Replies to the console's queries (kitty flags, DA1, cursor and mode reports) that
    // arrived since the previous call.
    std::vector<InputEvent> TakeReplies();

    // Typed keys waiting at most: room for text typed or sent faster than it is read (a
    // terminal without bracketed paste sends a pasted text as typed keys), bounded still.
    static constexpr std::size_t kTypeAheadLimit = 4096;

private:
    struct Entry {
        bool isKey = true;
        KeyEvent key;
        bool fromPaste = false;
        bool reported = false;  // a modifier change that ShiftState() has shown
        bool repeat = false;    // the terminal reports it as a typematic repeat
        int passes = 0;         // waits of the program it has stood at the head through
    };
    struct MouseReport {
        int buttons;
        int column;
        int row;
    };

    void Take(const std::vector<InputEvent>& events);
    void TakeMouse(const InputEvent& e);
    void DropReportedMarkers();
    // Applies waiting reports: motion always (unless a change is being held for its pass),
    // and one change of the buttons when allowed.
    void AdvanceMouse(bool allowChange);
    void Clamp(int& column, int& row) const;

    InputDecoder decoder_;
    std::vector<InputEvent> scratch_;
    std::optional<Clock::time_point> lastByte_;
    std::deque<Entry> queue_;
    std::size_t typedKeys_ = 0;
    std::optional<KeyEvent> lastRead_;  // the last typed key that ReadKey() handed out
    std::uint8_t realShift_ = 0;
    std::vector<InputEvent> replies_;

    bool mouseSeen_ = false;
    std::deque<MouseReport> mousePending_;
    int reportedButtons_ = 0;  // buttons after the last report taken in
    int reportedColumn_ = 0;
    int reportedRow_ = 0;
    int buttons_ = 0;
    int column_ = 0;
    int row_ = 0;
    int releases_ = 0;
    int readsSinceChange_ = 0;
    bool frozen_ = false;  // a change was just shown; motion after it waits for the next pass
    int travelLeft_ = 0, travelTop_ = 0, travelRight_ = 79, travelBottom_ = 24;
    int width_ = 80, height_ = 25;
};

}  // namespace platform
