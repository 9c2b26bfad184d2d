// The byte parser of terminal input: the state machine, CSI and SS3 sequences, the legacy
// keys, mouse reports, bracketed paste, focus and the replies to queries.
#include "platform/input_decoder.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/input_decoder_internal.h"

namespace platform {

namespace {

// Looks up the number n of a CSI n ~ sequence. extraShift is cleared first, so the caller can OR
// it in whatever the result. Numbers without a key, such as 16 or 22, give None, which FinishCsi
// drops without an event.
TerminalKey TildeKey(int n, bool linuxConsole, std::uint8_t& extraShift) {
    extraShift = 0;
    switch (n) {
        case 1: case 7: return TerminalKey::Home;
        case 2: return TerminalKey::Insert;
        case 3: return TerminalKey::Delete;
        case 4: case 8: return TerminalKey::End;
        case 5: return TerminalKey::PageUp;
        case 6: return TerminalKey::PageDown;
        case 11: return TerminalKey::F1;
        case 12: return TerminalKey::F2;
        case 13: return TerminalKey::F3;
        case 14: return TerminalKey::F4;
        case 15: return TerminalKey::F5;
        case 17: return TerminalKey::F6;
        case 18: return TerminalKey::F7;
        case 19: return TerminalKey::F8;
        case 20: return TerminalKey::F9;
        case 21: return TerminalKey::F10;
        // The same number is a different key by terminal: on the Linux console 23 and 24 begin the
        // run of shifted function keys that 25 goes on with, elsewhere they are F11 and F12.
        case 23:
            if (!linuxConsole) return TerminalKey::F11;
            extraShift = SHIFT_LEFT;
            return TerminalKey::F1;
        case 24:
            if (!linuxConsole) return TerminalKey::F12;
            extraShift = SHIFT_LEFT;
            return TerminalKey::F2;
        // F13-F20 of the VT220 layout: Shift+F3 to Shift+F10 on the Linux console.
        case 25: extraShift = SHIFT_LEFT; return TerminalKey::F3;
        case 26: extraShift = SHIFT_LEFT; return TerminalKey::F4;
        case 28: extraShift = SHIFT_LEFT; return TerminalKey::F5;
        case 29: extraShift = SHIFT_LEFT; return TerminalKey::F6;
        case 31: extraShift = SHIFT_LEFT; return TerminalKey::F7;
        case 32: extraShift = SHIFT_LEFT; return TerminalKey::F8;
        case 33: extraShift = SHIFT_LEFT; return TerminalKey::F9;
        case 34: extraShift = SHIFT_LEFT; return TerminalKey::F10;
        case 57427: return TerminalKey::Begin;
        default: return TerminalKey::None;
    }
}

// Shared by both sequence kinds, so ESC [ A and ESC O A both give Up. None tells FinishSs3 to go
// on to its keypad and lower-case finals.
TerminalKey LetterKey(std::uint8_t final) {
    switch (final) {
        case 'A': return TerminalKey::Up;
        case 'B': return TerminalKey::Down;
        case 'C': return TerminalKey::Right;
        case 'D': return TerminalKey::Left;
        case 'E': return TerminalKey::Begin;
        case 'F': return TerminalKey::End;
        case 'H': return TerminalKey::Home;
        case 'P': return TerminalKey::F1;
        case 'Q': return TerminalKey::F2;
        case 'R': return TerminalKey::F3;
        case 'S': return TerminalKey::F4;
        default: return TerminalKey::None;
    }
}

}  // namespace

namespace input_internal {

// Splits what stood between ESC [ and the final byte. "1;5:3" gives two fields: the first holds 1,
// the second holds the sub-values 5 and 3. Slots start at -1, so a value left out can be told from
// a typed 0.
CsiParts ParseCsi(const std::string& body) {
    CsiParts p;
    for (auto& f : p.fields) f.fill(-1);
    std::size_t i = 0;
    // A marker (one of < = > ?) counts only as the first byte; later in the body it reaches the
    // last branch and makes the sequence bad.
    if (i < body.size() && body[i] >= 0x3C && body[i] <= 0x3F) p.marker = body[i++];
    for (; i < body.size(); ++i) {
        char c = body[i];
        // In ASCII this range is the digits, ':' and ';'.
        if (c >= '0' && c <= ';') {
            if (!p.intermediates.empty()) {  // parameters after intermediates
                p.bad = true;
                return p;
            }
            // The first parameter byte opens field 0, so fieldCount stays 0 only when there were
            // no parameters at all. FinishCsi relies on that to recognise focus reports and the
            // bare a to d finals.
            if (p.fieldCount == 0) {
                p.fieldCount = 1;
                p.subCount[0] = 1;
            }
        }
        if (c >= '0' && c <= '9') {
            auto& v = p.fields[static_cast<std::size_t>(p.fieldCount - 1)]
                              [static_cast<std::size_t>(p.subCount[static_cast<std::size_t>(p.fieldCount - 1)] - 1)];
            // The first digit replaces the -1. The value sticks at 0xFFFFFF, so a long run of
            // digits cannot overflow the int.
            long next = (v < 0 ? 0L : static_cast<long>(v)) * 10 + (c - '0');
            v = next > 0xFFFFFF ? 0xFFFFFF : static_cast<int>(next);
        } else if (c == ';') {
            // Checked before the new field is opened: a ninth field makes the whole sequence bad
            // instead of indexing past the last slot. Sub-values have the same limit below.
            if (p.fieldCount >= 8) { p.bad = true; return p; }
            p.subCount[static_cast<std::size_t>(p.fieldCount)] = 1;
            ++p.fieldCount;
        } else if (c == ':') {
            auto& n = p.subCount[static_cast<std::size_t>(p.fieldCount - 1)];
            if (n >= 8) { p.bad = true; return p; }
            ++n;
        } else if (c >= 0x20 && c <= 0x2F) {
            p.intermediates += c;
        } else {
            p.bad = true;  // a marker in the middle, or bytes out of order
            return p;
        }
    }
    return p;
}

// Code 0 means that no key exists for the input, so callers may pass the result of a lookup
// straight in and nothing is emitted for it.
void EmitKey(std::vector<InputEvent>& out, KeyCode code, std::uint8_t shift, bool repeat,
             std::uint32_t keyId) {
    if (code == 0) return;
    InputEvent e;
    e.type = InputEventType::Key;
    e.key = {code, shift};
    e.repeat = repeat;
    e.keyId = keyId;
    out.push_back(e);
}

void EmitLayoutCharacter(std::vector<InputEvent>& out, KeyCode code, std::uint8_t shift,
                         bool repeat, std::uint32_t keyId) {
    EmitKey(out, code, shift, repeat, keyId);
    // EmitKey pushes nothing for code 0; without this test back() would mark an earlier event, or
    // be called on an empty vector.
    if (code != 0) out.back().key.layoutCharacter = true;
}

}  // namespace input_internal

using input_internal::CsiParts;
using input_internal::EmitKey;
using input_internal::EmitLayoutCharacter;
using input_internal::ParseCsi;
using input_internal::ShiftFromModifierBits;
using input_internal::UnshiftedUs;

// --- Event text ----------------------------------------------------------------------------

std::string DescribeInputEvent(const InputEvent& e) {
    char buf[64];
    switch (e.type) {
        case InputEventType::Key:
            // Code 3B00h with no shift bits reads "K3B00/00"; a repeat adds "r" and a pasted key
            // "p".
            std::snprintf(buf, sizeof buf, "K%04X/%02X%s%s", e.key.code, e.key.shiftState,
                          e.repeat ? "r" : "", e.fromPaste ? "p" : "");
            break;
        case InputEventType::KeyRelease:
            std::snprintf(buf, sizeof buf, "U%04X", e.key.code);
            break;
        case InputEventType::Modifiers:
            std::snprintf(buf, sizeof buf, "M%02X", e.shiftState);
            break;
        case InputEventType::Mouse: {
            // Indexed by the value of MouseAction, so the order here must match the enumerators.
            const char* kinds[] = {"P", "R", "V", "W+", "W-"};
            const char* kind = kinds[static_cast<int>(e.mouseAction)];
            if (e.mouseAction == MouseAction::Press || e.mouseAction == MouseAction::Release) {
                // A negative button means that the report named none. A press of button 0 at
                // column 3, row 5 reads "P0@3,5", a release without a button "R@3,5".
                if (e.mouseButton >= 0)
                    std::snprintf(buf, sizeof buf, "%s%d@%d,%d", kind, e.mouseButton, e.column, e.row);
                else
                    std::snprintf(buf, sizeof buf, "%s@%d,%d", kind, e.column, e.row);
            } else {
                std::snprintf(buf, sizeof buf, "%s@%d,%d", kind, e.column, e.row);
            }
            break;
        }
        case InputEventType::FocusIn: return "FI";
        case InputEventType::FocusOut: return "FO";
        case InputEventType::KittyFlags:
            std::snprintf(buf, sizeof buf, "kitty=%d", e.value);
            break;
        case InputEventType::DeviceAttributes: return "DA";
        case InputEventType::CursorPosition:
            std::snprintf(buf, sizeof buf, "CPR%d,%d", e.column, e.row);
            break;
        case InputEventType::ModeReport:
            std::snprintf(buf, sizeof buf, "mode%d=%d", e.value, e.value2);
            break;
    }
    return buf;
}

// --- The decoder ---------------------------------------------------------------------------

InputDecoder::InputDecoder(DecoderOptions options) : options_(options) {}

// Turning modifier tracking off also forgets what was held, or AnyKeyHeld would go on reporting
// keys from before the change. No Modifiers event is sent for this.
void InputDecoder::SetOptions(const DecoderOptions& options) {
    options_ = options;
    if (!options_.trackModifiers) {
        heldKeys_.clear();
        heldModifierKeys_ = 0;
        modifierState_ = 0;
    }
}

bool InputDecoder::AnyKeyHeld() const { return !heldKeys_.empty(); }

void InputDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
    Feed(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out);
}

void InputDecoder::Feed(std::span<const std::uint8_t> bytes, std::vector<InputEvent>& out) {
    // All parsing state lives in members, so a sequence, a character or a paste may be split
    // anywhere between two calls.
    for (std::uint8_t b : bytes) Byte(b, out);
}

// Tells how long to wait for another byte before Expire settles what is pending; nullopt means
// that nothing is. Paste is asked first because state_ is already Ground while a paste runs and
// would report no wait.
std::optional<std::chrono::milliseconds> InputDecoder::TimeoutNeeded() const {
    if (inPaste_) return options_.pasteWait;
    switch (state_) {
        case State::Ground: return std::nullopt;
        case State::Escape: return options_.escapeWait;
        case State::Csi:
        case State::Ss3:
            // A bare ESC [ or ESC O is as likely Alt+[ or Alt+Shift+O as the start of a
            // sequence, which a terminal sends in one piece: it waits no longer than an ESC,
            // so a key typed right after it is not read as the sequence's end.
            if (sequence_.empty()) return options_.escapeWait;
            return options_.sequenceWait;
        default: return options_.sequenceWait;
    }
}

// Drops everything collected so far, the Alt prefix included. The Finish methods, Expire and
// CutSequence therefore copy what they need before calling this. Paste mode, held keys and
// expected cursor reports are left alone.
void InputDecoder::ToGround() {
    state_ = State::Ground;
    altPrefix_ = false;
    sequence_.clear();
    sequenceOverflow_ = false;
    x10Count_ = 0;
    utf8_.Reset();
}

// Leaves altPrefix_ as it is: in ESC ESC [ A the first ESC must still be known when FinishCsi
// runs, to give Alt+Up.
void InputDecoder::StartSequence(State state) {
    state_ = state;
    sequence_.clear();
    sequenceOverflow_ = false;
}

// Settles input that no further byte completed: a lone ESC becomes the Esc key, a bare introducer
// its Alt key, and a started sequence or character is dropped. A paste whose end marker never came
// is closed.
void InputDecoder::Expire(std::vector<InputEvent>& out) {
    if (inPaste_) {
        std::string tail;
        // The tail must be empty before its bytes go back in, since PasteByte appends to a tail
        // that is not. Index 0 is the ESC, which is dropped as for any failed end marker.
        tail.swap(pasteTail_);
        for (std::size_t i = 1; i < tail.size(); ++i) PasteByte(static_cast<std::uint8_t>(tail[i]), out);
        pasteTail_.clear();
        EndPaste(out);
        return;
    }
    bool alt = altPrefix_;
    State s = state_;
    bool empty = sequence_.empty();
    ToGround();
    switch (s) {
        case State::Escape:
            EmitKey(out, KEY_ESC, legacyModifiers_);
            // ESC ESC with nothing after it was the Esc key pressed twice.
            if (alt) EmitKey(out, KEY_ESC, legacyModifiers_);
            break;
        case State::Csi:
        case State::Ss3:
            // ESC [ alone becomes Alt+[, while ESC [ 1 has begun a real sequence and yields
            // nothing.
            if (empty) EmitIntroducerKey(s, alt, out);
            break;
        default:
            break;  // half a sequence or character: dropped
    }
}

// ESC [ or ESC O that no sequence followed was Alt+[ or Alt+Shift+O; an ESC before it was
// an Esc key of its own.
void InputDecoder::EmitIntroducerKey(State s, bool escBefore, std::vector<InputEvent>& out) {
    // The earlier ESC was typed first, so its key goes out first.
    if (escBefore) EmitKey(out, KEY_ESC, legacyModifiers_);
    if (s == State::Csi) EmitKey(out, KeyCodeForCharacter('[', SHIFT_ALT), SHIFT_ALT);
    else EmitKey(out, KEY_ALT_O, SHIFT_ALT | SHIFT_LEFT);
}

// A byte that cannot go on with the sequence: the partial sequence is dropped, except a
// bare introducer, which was a key (so Alt+Shift+O typed just before F1 is not lost), and
// the byte is taken afresh.
void InputDecoder::CutSequence(std::uint8_t b, std::vector<InputEvent>& out) {
    bool alt = altPrefix_;
    State s = state_;
    bool empty = sequence_.empty();
    ToGround();
    if (empty) EmitIntroducerKey(s, alt, out);
    // The state is Ground by now, so the byte is read as a fresh start and cannot come back to the
    // same cut.
    Byte(b, out);
}

// Used when focus is lost, after which key releases may go to another window. A Modifiers event
// with 0 is sent only if tracking is on and something was held, so the receiver does not keep a
// stuck Shift or Ctrl.
void InputDecoder::ForgetHeldKeys(std::vector<InputEvent>& out) {
    heldKeys_.clear();
    heldModifierKeys_ = 0;
    if (modifierState_ != 0 && options_.trackModifiers) {
        modifierState_ = 0;
        InputEvent e;
        e.type = InputEventType::Modifiers;
        e.shiftState = 0;
        out.push_back(e);
    }
    modifierState_ = 0;
}

// Paste comes before the state machine, so escape sequences inside pasted text are not carried
// out; PasteByte looks only for the end marker.
void InputDecoder::Byte(std::uint8_t b, std::vector<InputEvent>& out) {
    if (inPaste_) {
        PasteByte(b, out);
        return;
    }
    switch (state_) {
        case State::Ground:
            GroundByte(b, out);
            return;
        case State::Escape:
            if (b == '[') {
                StartSequence(State::Csi);
            } else if (b == 'O') {
                StartSequence(State::Ss3);
            } else if (b == 0x1B) {
                // With three ESCs the oldest is an Esc key of its own; the other two stay pending,
                // as they may still be the Alt prefix and the start of a sequence.
                if (altPrefix_) EmitKey(out, KEY_ESC, legacyModifiers_);  // ESC ESC ESC
                altPrefix_ = true;
            } else {
                if (altPrefix_) EmitKey(out, KEY_ESC, legacyModifiers_);  // ESC, then Alt+key
                // The byte is replayed as ordinary input with the prefix set, so ESC x becomes
                // Alt+x. For a UTF-8 lead byte the prefix lasts until the character is complete.
                state_ = State::Ground;
                altPrefix_ = true;
                GroundByte(b, out);
            }
            return;
        case State::Csi:
            if (b >= 0x40 && b <= 0x7E) {
                // '[' lies in the range of final bytes, so it has to be caught here, before
                // FinishCsi would end the sequence. It is kept in the body as the mark for the
                // console form.
                if (b == '[' && sequence_.empty()) {  // Linux console F1-F5: CSI [ A..E
                    sequence_ += '[';
                    return;
                }
                // A bare CSI M starts the old mouse report, whose three raw bytes follow and must
                // not be read as keys. An SGR report already has its '<' in the body and so goes
                // on to FinishCsi.
                if (b == 'M' && sequence_.empty()) {
                    state_ = State::X10Mouse;
                    x10Count_ = 0;
                    return;
                }
                FinishCsi(b, out);
                return;
            }
            // After the console's second '[' only a final byte may follow, so parameter bytes are
            // refused there and the sequence is cut.
            if (b >= 0x20 && b <= 0x3F && !(sequence_.size() == 1 && sequence_[0] == '[')) {
                // Bytes past the limit are still swallowed and only flagged. The sequence is then
                // dropped at its final byte, instead of its rest showing up as typed characters.
                if (sequence_.size() < kMaxSequence) sequence_ += static_cast<char>(b);
                else sequenceOverflow_ = true;
                return;
            }
            CutSequence(b, out);  // not part of a CSI
            return;
        case State::Ss3:
            if ((b >= '0' && b <= '9') || b == ';') {
                if (sequence_.size() < 16) sequence_ += static_cast<char>(b);
                else sequenceOverflow_ = true;
                return;
            }
            if (b >= 0x40 && b <= 0x7E) {
                FinishSs3(b, out);
                return;
            }
            CutSequence(b, out);
            return;
        case State::X10Mouse:
            // The count starts at 0 and FinishX10 clears it after the third byte, so the index
            // stays within 0 to 2.
            x10_[x10Count_++] = b;
            if (x10Count_ == 3) FinishX10(out);
            return;
        case State::Utf8:
            switch (utf8_.Feed(b)) {
                case Utf8Decoder::Step::Pending: return;
                case Utf8Decoder::Step::Character:
                    // Only the state is set here: ToGround would clear the Alt prefix and reset
                    // utf8_ before Character has read either.
                    state_ = State::Ground;
                    Character(utf8_.Character(), out);
                    altPrefix_ = false;
                    return;
                default:
                    // The byte that broke the character is then taken afresh, so an ESC or a
                    // letter after a truncated character is not lost.
                    ToGround();  // a broken character is dropped
                    Byte(b, out);
                    return;
            }
        default:
            ToGround();
            return;
    }
}

// An ESC emits nothing yet, since it may be the Esc key, an Alt prefix or the start of a sequence;
// the next byte or Expire decides.
void InputDecoder::GroundByte(std::uint8_t b, std::vector<InputEvent>& out) {
    if (b == 0x1B) {
        state_ = State::Escape;
        return;
    }
    if (b >= 0x80) {
        // Without UTF-8 each high byte is a whole character, passed on with its own value as the
        // code.
        if (!options_.utf8) {
            Character(b, out);
            altPrefix_ = false;
            return;
        }
        if (utf8_.Feed(b) != Utf8Decoder::Step::Pending) {
            altPrefix_ = false;  // a stray byte is dropped
            return;
        }
        state_ = State::Utf8;
        return;
    }
    Character(b, out);
    altPrefix_ = false;
}

// A character from the keyboard (not a paste): control bytes are Ctrl+key, ESC before it
// is Alt.
void InputDecoder::Character(char32_t c, std::vector<InputEvent>& out) {
    // These bytes carry no modifiers of their own, so legacyModifiers_ supplies them.
    std::uint8_t shift = legacyModifiers_;
    if (altPrefix_) shift |= SHIFT_ALT;
    altPrefix_ = false;
    // Tested before the control range below, or 08h would come out as Ctrl+H. Tab and Enter are
    // taken out next for the same reason; 0Ah is not, and becomes Ctrl+J.
    if (c == 0x7F || c == 0x08) {
        EmitKey(out, KeyCodeFor(TerminalKey::Backspace, shift), shift);
        return;
    }
    if (c == 0x09 || c == 0x0D) {
        EmitKey(out, KeyCodeFor(c == 0x09 ? TerminalKey::Tab : TerminalKey::Enter, shift), shift);
        return;
    }
    // Control bytes are turned back into the key that made them: 0 is Ctrl+Space, 03h gives 3 - 1
    // + 'a' = 'c', 1Ch gives '\'. 1Bh is missing because GroundByte keeps it as ESC.
    if (c == 0x00) c = ' ', shift |= SHIFT_CTRL;
    else if (c >= 0x01 && c <= 0x1A) c = c - 1 + 'a', shift |= SHIFT_CTRL;
    else if (c >= 0x1C && c <= 0x1F) c = U"\\]^_"[c - 0x1C], shift |= SHIFT_CTRL;
    // With Alt, Shift shows only in the character itself, so left Shift is added when UnshiftedUs
    // reports a shifted one.
    if (shift & SHIFT_ALT) {
        bool shifted = false;
        UnshiftedUs(c, shifted);
        if (shifted) shift |= SHIFT_LEFT;
    }
    // Plain printable characters keep their code; the modifiers go into the shift byte only.
    KeyCode code = (shift & (SHIFT_CTRL | SHIFT_ALT)) ? KeyCodeForCharacter(c, shift)
                                                       : KeyCodeForCharacter(c, 0);
    // A plain terminal sends the keypad's digits as the characters themselves; they are
    // taken as typed (with Num Lock off the keypad sends cursor keys of its own).
    EmitLayoutCharacter(out, code, shift);
}

// Ends an ESC O sequence. The final is tried as a cursor or function key first, then as one of the
// lower-case and keypad forms; an unknown final emits nothing.
void InputDecoder::FinishSs3(std::uint8_t final, std::vector<InputEvent>& out) {
    bool alt = altPrefix_;
    bool overflow = sequenceOverflow_;
    std::string body = sequence_;
    ToGround();
    if (overflow) return;
    int bits = -1;
    if (!body.empty()) {
        std::size_t semi = body.rfind(';');
        std::string m = semi == std::string::npos ? body : body.substr(semi + 1);
        // The modifier is the last number, sent as bits plus one: both "5" and "1;5" give bits 4.
        // Byte lets only digits and ';' into the body, and the length limit keeps stoi in range.
        if (!m.empty() && m.size() < 4) bits = std::max(0, std::stoi(m) - 1);
    }
    // Bits of 0 mean that the sequence said "no modifiers" and are used as such; -1 means that it
    // said nothing, and only then does legacyModifiers_ apply.
    std::uint8_t shift = bits >= 0 ? ShiftFromModifierBits(bits) : legacyModifiers_;
    if (alt) shift |= SHIFT_ALT;
    TerminalKey key = LetterKey(final);
    if (key != TerminalKey::None) {
        EmitKey(out, KeyCodeFor(key, shift), shift);
        return;
    }
    switch (final) {
        // The finals a to d are rxvt's Ctrl+cursor keys, in the order of A to D.
        case 'a': shift |= SHIFT_CTRL; EmitKey(out, KeyCodeFor(TerminalKey::Up, shift), shift); return;
        case 'b': shift |= SHIFT_CTRL; EmitKey(out, KeyCodeFor(TerminalKey::Down, shift), shift); return;
        case 'c': shift |= SHIFT_CTRL; EmitKey(out, KeyCodeFor(TerminalKey::Right, shift), shift); return;
        case 'd': shift |= SHIFT_CTRL; EmitKey(out, KeyCodeFor(TerminalKey::Left, shift), shift); return;
        case 'M': EmitKey(out, KeyCodeFor(TerminalKey::Enter, shift), shift); return;
        case 'I': EmitKey(out, KeyCodeFor(TerminalKey::Tab, shift), shift); return;
        default: break;
    }
    // The keypad in application mode: SS3 j..y, X, space.
    char32_t c = 0;
    // The string runs in step with the finals: 'j' is index 0, '*', 'p' is index 6, '0', and 'y'
    // is index 15, '9'.
    if (final >= 'j' && final <= 'y') c = U"*+,-./0123456789"[final - 'j'];
    else if (final == 'X') c = '=';
    else if (final == ' ') c = ' ';
    if (c) EmitKey(out, KeyCodeForCharacter(c, shift), shift);
}

void InputDecoder::FinishX10(std::vector<InputEvent>& out) {
    ToGround();
    // Each byte is sent with 32 added and cells count from 1, so 33 is taken off a position to
    // make it 0-based. Bytes 32, 33, 33 are a press of button 0 at column 0, row 0.
    int b = x10_[0] - 32, x = x10_[1] - 33, y = x10_[2] - 33;
    if (b < 0) return;
    InputEvent e;
    e.type = InputEventType::Mouse;
    e.column = std::max(0, x);
    e.row = std::max(0, y);
    // The low two bits mean a wheel direction, a moving button or a pressed button depending on
    // bits 64 and 32, so those are tested first. Values 2 and 3 with the wheel bit are sideways
    // scrolling and are dropped.
    if (b & 64) {
        if ((b & 3) > 1) return;
        e.mouseAction = (b & 3) == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    } else if (b & 32) {
        e.mouseAction = MouseAction::Motion;
        e.mouseButton = (b & 3) == 3 ? -1 : (b & 3);
    } else if ((b & 3) == 3) {
        e.mouseAction = MouseAction::Release;  // legacy releases do not name the button
    } else {
        e.mouseAction = MouseAction::Press;
        e.mouseButton = b & 3;
    }
    out.push_back(e);
}

// Sorts a finished CSI sequence by its form: console function keys, SGR mouse, replies marked with
// '?', and last the unmarked keys, focus and paste. Whatever fits none of them is dropped without
// an event.
void InputDecoder::FinishCsi(std::uint8_t final, std::vector<InputEvent>& out) {
    bool alt = altPrefix_;
    bool overflow = sequenceOverflow_;
    std::string body = sequence_;
    ToGround();
    if (overflow) return;

    // Handled before ParseCsi, which would call the '[' bad.
    if (!body.empty() && body[0] == '[') {  // Linux console F1-F5
        if (final >= 'A' && final <= 'E') {
            std::uint8_t shift = legacyModifiers_ | (alt ? SHIFT_ALT : 0);
            // Needs F1 to F5 to be consecutive enumerators: 'C' is F1 + 2, thus F3.
            auto key = static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + (final - 'A'));
            EmitKey(out, KeyCodeFor(key, shift), shift);
        }
        return;
    }

    CsiParts p = ParseCsi(body);
    if (p.bad) return;

    if (p.marker == '<') {  // SGR mouse
        // "<0;10;5" with final M is a press of button 0 at column 9, row 4; the same with m is its
        // release. Unlike the older report, this release names its button.
        if ((final != 'M' && final != 'm') || !p.intermediates.empty() || p.fieldCount != 3) return;
        int b = p.Get(0, 0, 0), x = p.Get(1, 0, 1), y = p.Get(2, 0, 1);
        if (b & 128) return;  // buttons 8-11
        InputEvent e;
        e.type = InputEventType::Mouse;
        e.column = std::max(0, x - 1);
        e.row = std::max(0, y - 1);
        if (b & 64) {
            if ((b & 3) > 1 || final == 'm') return;  // sideways wheel
            e.mouseAction = (b & 3) == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
        } else if (b & 32) {
            e.mouseAction = MouseAction::Motion;
            e.mouseButton = (b & 3) == 3 ? -1 : (b & 3);
        } else {
            if ((b & 3) == 3) return;
            e.mouseAction = final == 'M' ? MouseAction::Press : MouseAction::Release;
            e.mouseButton = b & 3;
        }
        out.push_back(e);
        return;
    }
    // The '?' marks answers to queries, which cannot be mistaken for keys. "?1006;1$" with final y
    // becomes a ModeReport with value 1006 and value2 1.
    if (p.marker == '?') {
        InputEvent e;
        if (final == 'u' && p.intermediates.empty()) {
            e.type = InputEventType::KittyFlags;
            e.value = p.Get(0, 0, 0);
        } else if (final == 'c' && p.intermediates.empty()) {
            e.type = InputEventType::DeviceAttributes;
        } else if (final == 'y' && p.intermediates == "$") {
            e.type = InputEventType::ModeReport;
            e.value = p.Get(0, 0, 0);
            e.value2 = p.Get(1, 0, 0);
        } else if (final == 'R' && p.intermediates.empty()) {
            e.type = InputEventType::CursorPosition;
            e.row = p.Get(0, 0, 1) - 1;
            e.column = p.Get(1, 0, 1) - 1;
            // This form is accepted even when no report was expected, so the count must not fall
            // below 0.
            if (cursorReportsExpected_ > 0) --cursorReportsExpected_;
        } else {
            return;
        }
        out.push_back(e);
        return;
    }
    if (p.marker != 0 || !p.intermediates.empty()) return;

    KittyDecoding kitty{*this, out};
    // Modifier bits and event type of the xterm / kitty functional forms: field 1.
    int bits = p.Get(1, 0) > 0 ? p.Get(1, 0) - 1 : -1;
    // In ESC [ 1;5:3 A the second field gives bits 4 (Ctrl) and event type 3 (release). Without a
    // sub-value the type is 1, a press.
    int type = p.Get(1, 1, 1);
    bool fromKitty = options_.trackModifiers || p.Get(1, 1) > 0;
    // Common end of the cursor and function keys. Modifiers in the sequence win; legacyModifiers_
    // fills in only when there were none, and an ESC prefix adds Alt in both cases.
    auto functional = [&](TerminalKey key, std::uint8_t extraShift) {
        if (key == TerminalKey::None) return;
        int b = bits;
        std::uint8_t extra = extraShift;
        if (b < 0) {
            b = 0;
            extra |= legacyModifiers_;
        }
        if (alt) extra |= SHIFT_ALT;
        kitty.Functional(key, b, type, extra, fromKitty);
    };

    switch (final) {
        case '~':
        case '^':
        case '@': {
            int n = p.Get(0, 0, 0);
            // From the next byte on, Byte hands everything to PasteByte. The count starts anew, so
            // pasteLimit holds for each paste by itself.
            if (final == '~' && n == 200) {
                inPaste_ = true;
                pasteCount_ = 0;
                pasteLastWasCr_ = false;
                return;
            }
            // The fields are 27, the modifiers plus one and the character: 27;5;9 gives modifier
            // bits 4 and character 9.
            if (final == '~' && n == 27 && p.fieldCount >= 3) {  // modifyOtherKeys
                int m = std::max(0, p.Get(1, 0, 1) - 1);
                int c = p.Get(2, 0, 0);
                if (c <= 0) return;
                std::uint8_t shift = ShiftFromModifierBits(m) | (alt ? SHIFT_ALT : 0);
                EmitKey(out, KeyCodeForCharacter(static_cast<char32_t>(c), shift), shift);
                return;
            }
            std::uint8_t extra = 0;
            TerminalKey key = TildeKey(n, options_.linuxConsole, extra);
            if (final == '^') extra |= SHIFT_CTRL;  // rxvt
            if (final == '@') extra |= SHIFT_CTRL | SHIFT_LEFT;
            functional(key, extra);
            return;
        }
        case 'u': {
            if (p.fieldCount == 0) return;
            // Alt is merged into the modifier field of a copy: 5 becomes (5 - 1 | 2) + 1 = 7. A
            // missing field counts as 1 and becomes 3, and is opened first so that it is counted
            // as present.
            if (alt) {  // ESC before a u-form key: Alt, as the prefix says
                CsiParts q = p;
                int m = std::max(0, q.Get(1, 0, 1) - 1) | 2;
                if (q.fieldCount < 2) q.fieldCount = 2, q.subCount[1] = 1;
                q.fields[1][0] = m + 1;
                kitty.KeyU(q);
                return;
            }
            kitty.KeyU(p);
            return;
        }
        case 'I':
        case 'O':
            // Only the bare forms are focus reports. FocusOut goes out before the Modifiers event
            // that ForgetHeldKeys may add.
            if (p.fieldCount == 0) {
                InputEvent e;
                e.type = final == 'I' ? InputEventType::FocusIn : InputEventType::FocusOut;
                out.push_back(e);
                if (final == 'O') ForgetHeldKeys(out);
            }
            return;
        case 'R':
            // CSI 1;5 R can be a cursor report or Ctrl+F3. It is read as a report, row 0 and
            // column 4, only while one is expected; a sub-value in the second field always makes
            // it the key.
            if (cursorReportsExpected_ > 0 && p.fieldCount == 2 && p.Get(1, 1) < 0) {
                --cursorReportsExpected_;
                InputEvent e;
                e.type = InputEventType::CursorPosition;
                e.row = p.Get(0, 0, 1) - 1;
                e.column = p.Get(1, 0, 1) - 1;
                out.push_back(e);
                return;
            }
            functional(TerminalKey::F3, 0);
            return;
        case 'Z':
            // CSI Z is back-tab: the Shift is implied by the final and has to be added here.
            functional(TerminalKey::Tab, SHIFT_LEFT);
            return;
        case 'a':
        case 'b':
        case 'c':
        case 'd':
            if (p.fieldCount == 0) {  // rxvt Shift+cursor
                TerminalKey keys[] = {TerminalKey::Up, TerminalKey::Down, TerminalKey::Right, TerminalKey::Left};
                functional(keys[final - 'a'], SHIFT_LEFT);
            }
            return;
        default:
            functional(LetterKey(final), 0);
            return;
    }
}

// --- Bracketed paste ----------------------------------------------------------------------

void InputDecoder::PasteByte(std::uint8_t b, std::vector<InputEvent>& out) {
    static constexpr std::string_view kEnd = "\x1b[201~";
    // Collects bytes from an ESC on for as long as they match the start of the end marker. The
    // tail may span several Feed calls, and Expire settles it if the rest never comes.
    if (!pasteTail_.empty() || b == 0x1B) {
        pasteTail_ += static_cast<char>(b);
        if (kEnd.substr(0, pasteTail_.size()) == pasteTail_) {
            if (pasteTail_.size() == kEnd.size()) {
                pasteTail_.clear();
                EndPaste(out);
            }
            return;
        }
        // Not the end marker: its ESC is dropped and the rest is pasted text.
        std::string tail;
        tail.swap(pasteTail_);
        // The ESC also broke off any half-read character, so the text after it must not complete
        // that one.
        utf8_.Reset();
        // ESC [ 2 x in a paste gives the text "[2x". An ESC among the replayed bytes starts a new
        // tail, so an end marker right behind a false start is still found.
        for (std::size_t i = 1; i < tail.size(); ++i) PasteByte(static_cast<std::uint8_t>(tail[i]), out);
        return;
    }
    if (!options_.utf8) {
        utf8_.Reset();
        PasteCharacter(b, out);
        return;
    }
    auto step = utf8_.Feed(b);
    // Interrupted means that the byte ended a broken character without being used itself, so it is
    // fed again to start the next one.
    if (step == Utf8Decoder::Step::Interrupted) step = utf8_.Feed(b);  // a broken character is dropped
    if (step == Utf8Decoder::Step::Character) PasteCharacter(utf8_.Character(), out);
}

void InputDecoder::PasteCharacter(char32_t c, std::vector<InputEvent>& out) {
    // CR LF gives one Enter, while a lone CR or LF gives one each. The flag is updated before
    // anything can be dropped, so it always describes the character just before.
    bool afterCr = pasteLastWasCr_;
    pasteLastWasCr_ = c == '\r';
    KeyCode code = 0;
    if (c == '\r') code = KEY_ENTER;
    else if (c == '\n') code = afterCr ? 0 : KEY_ENTER;
    else if (c == '\t') code = KEY_TAB;
    else if (c >= 0x20 && c != 0x7F) code = UnicodeToCp437(c).value_or(0);
    // Other control characters and those without a CP437 code are skipped and do not count. Past
    // the limit the text is still consumed up to the end marker, so the excess is not typed as
    // keys.
    if (code == 0 || pasteCount_ >= options_.pasteLimit) return;
    ++pasteCount_;
    InputEvent e;
    e.type = InputEventType::Key;
    e.key = {code, 0};
    e.key.pasted = true;
    e.fromPaste = true;
    out.push_back(e);
}

// Reached from the end marker and from Expire. inPaste_ has to be cleared here, since ToGround
// does not touch it and later keys would go on being read as pasted text.
void InputDecoder::EndPaste(std::vector<InputEvent>&) {
    inPaste_ = false;
    pasteTail_.clear();
    utf8_.Reset();
    ToGround();
}

}  // namespace platform
