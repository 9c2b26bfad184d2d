// The decoder of raw terminal input: bytes in, complete events out. It knows the xterm
// key encodings with modifiers (CSI 1;m X, CSI n;m ~, SS3), Alt as an ESC prefix, the Linux
// console's function keys, rxvt's variants, modifyOtherKeys, the kitty keyboard protocol
// (press, repeat, release, modifier keys alone), SGR and X10 mouse reports, bracketed paste,
// focus reports and the replies to the console's queries. Keys come out as the PC key codes
// with the BIOS shift-flag byte.
//
// It is pure: no clock and no device. A sequence cut by a read boundary is kept for the
// next Feed. When the input ends on something that may still grow (a lone ESC, half a
// sequence, the middle of a paste), TimeoutNeeded() says how long to wait for more bytes;
// when that time passes without any, the caller calls Expire() and a lone ESC becomes the
// Esc key. Unknown sequences are swallowed whole, never typed.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/utf8.h"

namespace platform {

enum class InputEventType : std::uint8_t {
    Key,               // a key went down (or repeats): key, repeat, fromPaste, keyId
    KeyRelease,        // a key went up (kitty only): key, keyId
    Modifiers,         // the real modifier state changed (kitty only): shiftState
    Mouse,             // mouse report: mouseAction, mouseButton, column, row
    FocusIn,
    FocusOut,
    KittyFlags,        // reply CSI ? flags u: value
    DeviceAttributes,  // reply to DA1 (CSI c)
    CursorPosition,    // reply to CSI 6n: column, row (0-based)
    ModeReport,        // reply to DECRQM: value = mode, value2 = state
};

enum class MouseAction : std::uint8_t { Press, Release, Motion, WheelUp, WheelDown };

struct InputEvent {
    InputEventType type = InputEventType::Key;
    KeyEvent key;                 // Key, KeyRelease
    bool repeat = false;          // Key: a typematic repeat (kitty)
    bool fromPaste = false;       // Key: a character of a bracketed paste
    std::uint32_t keyId = 0;      // Key, KeyRelease: the physical key (kitty), else 0
    std::uint8_t shiftState = 0;  // Modifiers
    MouseAction mouseAction = MouseAction::Press;
    int mouseButton = -1;         // 0 left, 1 middle, 2 right, -1 none (motion, legacy release)
    int column = 0;               // Mouse, CursorPosition: 0-based cells
    int row = 0;
    int value = 0;
    int value2 = 0;
};

// A short text form of an event, for tests and for the fuzz target's checks:
// "K10EB/08" key 10EBh with shift byte 08h (suffix "r" repeat, "p" from paste),
// "U10C8" release, "M0C" modifiers, "P0@3,4" / "R2@3,4" / "V@3,4" / "W+@3,4" / "W-@3,4"
// mouse press, release, motion and wheel, "FI" / "FO" focus, "kitty=31", "DA",
// "CPR3,1", "mode2026=2".
std::string DescribeInputEvent(const InputEvent& event);

struct DecoderOptions {
    bool utf8 = true;  // characters are UTF-8; else each byte is a Latin-1 character
    // The Linux console: CSI 23~ and 24~ are Shift+F1 and Shift+F2 (its keymap gives F11
    // and F12 no keys of their own).
    bool linuxConsole = false;
    // The terminal reports modifier keys alone and key releases (kitty flags 2 and 8 in
    // force): the real modifier state is followed and reported as Modifiers events.
    bool trackModifiers = false;
    std::chrono::milliseconds escapeWait{30};     // a lone ESC, then Esc
    std::chrono::milliseconds sequenceWait{300};  // half a sequence, then dropped
    std::chrono::milliseconds pasteWait{2000};    // a paste whose end never came
    std::size_t pasteLimit = 65536;               // characters kept of one paste
};

class InputDecoder {
public:
    explicit InputDecoder(DecoderOptions options = {});

    void SetOptions(const DecoderOptions& options);
    const DecoderOptions& Options() const { return options_; }

    // Decodes what arrived and appends the complete events.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<InputEvent>& out);
    void Feed(std::string_view bytes, std::vector<InputEvent>& out);

    // How long to wait after the last byte before calling Expire(); nullopt when nothing
    // is pending.
    std::optional<std::chrono::milliseconds> TimeoutNeeded() const;
    // No more bytes came in time: a lone ESC becomes Esc (ESC [ and ESC O become Alt+[ and
    // Alt+O), half a sequence or character is dropped, an unfinished paste ends.
    void Expire(std::vector<InputEvent>& out);

    // A cursor-position report is awaited (the console sent CSI 6n). Until it arrives,
    // CSI row;col R is that report and not Ctrl/Alt/Shift+F3.
    void ExpectCursorReport() { ++cursorReportsExpected_; }
    // The reports asked for cannot come any more (a later reply came without them).
    void ForgetCursorReports() { cursorReportsExpected_ = 0; }

    // Modifiers of legacy keys that carry none (the Linux console, where the console reads
    // the live shift state before each read); 0 elsewhere.
    void SetLegacyModifiers(std::uint8_t shiftState) { legacyModifiers_ = shiftState; }

    // The focus left the terminal: held keys and modifiers are forgotten (their releases
    // will not be seen); a Modifiers event follows when the state changes.
    void ForgetHeldKeys(std::vector<InputEvent>& out);

    // The real modifier state (kitty), and whether a non-modifier key is held down.
    std::uint8_t ModifierState() const { return modifierState_; }
    bool AnyKeyHeld() const;

private:
    enum class State : std::uint8_t {
        Ground, Escape, Csi, Ss3, X10Mouse, String, StringEscape, Utf8
    };
    static constexpr std::size_t kMaxSequence = 256;

    void Byte(std::uint8_t b, std::vector<InputEvent>& out);
    void GroundByte(std::uint8_t b, std::vector<InputEvent>& out);
    void PasteByte(std::uint8_t b, std::vector<InputEvent>& out);
    void StartSequence(State state);
    void FinishCsi(std::uint8_t final, std::vector<InputEvent>& out);
    void FinishSs3(std::uint8_t final, std::vector<InputEvent>& out);
    void EmitIntroducerKey(State s, bool escBefore, std::vector<InputEvent>& out);
    void CutSequence(std::uint8_t b, std::vector<InputEvent>& out);
    void FinishX10(std::vector<InputEvent>& out);
    void Character(char32_t c, std::vector<InputEvent>& out);
    void PasteCharacter(char32_t c, std::vector<InputEvent>& out);
    void EndPaste(std::vector<InputEvent>& out);
    void ToGround();

    DecoderOptions options_;
    State state_ = State::Ground;
    bool altPrefix_ = false;  // an ESC came before the sequence or character being read
    std::string sequence_;    // bytes of the sequence being read, after its introducer
    bool sequenceOverflow_ = false;
    std::array<std::uint8_t, 3> x10_{};
    std::size_t x10Count_ = 0;
    Utf8Decoder utf8_;  // the character being read, typed or pasted
    bool inPaste_ = false;
    std::string pasteTail_;  // bytes of a paste that may start its end marker
    std::size_t pasteCount_ = 0;
    bool pasteLastWasCr_ = false;
    int cursorReportsExpected_ = 0;
    std::uint8_t legacyModifiers_ = 0;
    std::uint8_t modifierState_ = 0;
    std::vector<std::uint32_t> heldKeys_;  // kitty key numbers of keys held down
    std::uint32_t heldModifierKeys_ = 0;   // bit per modifier key (kitty numbers 57441..)

    friend struct KittyDecoding;
};

// The key code of a key with modifiers, from the one table of PC key combinations; used by
// the decoder and exposed for the consoles that get keys in another form.
enum class TerminalKey : std::uint8_t {
    None, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Begin,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Tab, Enter, Escape, Backspace,
};
// shiftState holds the modifiers (SHIFT_*, SHIFT_CTRL, SHIFT_ALT); the result is 0 for a
// key without a code (the Begin key).
KeyCode KeyCodeFor(TerminalKey key, std::uint8_t shiftState);
// The key code of a character key typed with modifiers: Alt+letter, Alt+digit, Ctrl+letter
// and the like; 0 when the character has no key code (no CP437 equivalent).
KeyCode KeyCodeForCharacter(char32_t c, std::uint8_t shiftState);

}  // namespace platform
