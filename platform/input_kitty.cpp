// Key events of the kitty keyboard protocol and the functional keys: the real modifier
// state, held keys, repeats and releases.
#include "platform/input_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/input_decoder_internal.h"

namespace platform {

namespace {

// Kitty key numbers.
constexpr std::uint32_t kKittyLeftShift = 57441;
constexpr std::uint32_t kKittyLeftAlt = 57443;
constexpr std::uint32_t kKittyRightShift = 57447;
constexpr std::uint32_t kKittyRightAlt = 57449;
constexpr std::uint32_t kKittyFirstModifier = 57441;
constexpr std::uint32_t kKittyLastModifier = 57454;  // ISO_LEVEL5_SHIFT
constexpr std::uint32_t kKittyLevel3Shift = 57453;   // AltGr on many layouts
constexpr std::uint32_t kKittyFirstLock = 57358;     // Caps, Scroll, Num Lock
constexpr std::uint32_t kKittyLastLock = 57360;
// Key identities for keys that come in the functional (non-u) forms.
constexpr std::uint32_t kFunctionalKeyId = 0x110000;

// Keys of the kitty protocol's private range and the C0 keys of its u form.
TerminalKey KittyFunctionalKey(std::uint32_t code, char32_t& character) {
    character = 0;
    switch (code) {
        case 9: return TerminalKey::Tab;
        case 13: return TerminalKey::Enter;
        case 27: return TerminalKey::Escape;
        case 8:
        case 127: return TerminalKey::Backspace;
        case 57414: return TerminalKey::Enter;  // KP_ENTER
        case 57417: return TerminalKey::Left;
        case 57418: return TerminalKey::Right;
        case 57419: return TerminalKey::Up;
        case 57420: return TerminalKey::Down;
        case 57421: return TerminalKey::PageUp;
        case 57422: return TerminalKey::PageDown;
        case 57423: return TerminalKey::Home;
        case 57424: return TerminalKey::End;
        case 57425: return TerminalKey::Insert;
        case 57426: return TerminalKey::Delete;
        case 57427: return TerminalKey::Begin;
        default: break;
    }
    if (code >= 57399 && code <= 57408) {  // KP_0 .. KP_9
        character = U'0' + (code - 57399);
        return TerminalKey::None;
    }
    constexpr char32_t kKeypadOps[] = U"./*-+\0=,";  // KP_DECIMAL .. KP_SEPARATOR
    if (code >= 57409 && code <= 57416 && code != 57414) {
        character = kKeypadOps[code - 57409];
        return TerminalKey::None;
    }
    return TerminalKey::None;
}

bool IsKittyPrivate(std::uint32_t code) { return code >= 57344 && code <= 63743; }

}  // namespace

using input_internal::CsiParts;
using input_internal::EmitKey;
using input_internal::EmitLayoutCharacter;
using input_internal::ShiftFromModifierBits;

bool KittyDecoding::Held(std::uint32_t code) const {
    return code >= kKittyFirstModifier && code <= kKittyLastModifier &&
           (d.heldModifierKeys_ & (1u << (code - kKittyFirstModifier)));
}

// The shift byte of a key event: Shift, Ctrl and Alt from the event's modifiers, the
// side of Shift from which Shift keys are held.
std::uint8_t KittyDecoding::KeyShift(int bits) const {
    std::uint8_t s = ShiftFromModifierBits(bits);
    if (s & SHIFT_LEFT) {
        bool left = Held(kKittyLeftShift), right = Held(kKittyRightShift);
        if (right) s = static_cast<std::uint8_t>((s & ~SHIFT_LEFT) | SHIFT_RIGHT | (left ? SHIFT_LEFT : 0));
    }
    return s;
}

bool KittyDecoding::AltGrHeld() const {
    return Held(kKittyLevel3Shift) || (Held(kKittyRightAlt) && !Held(kKittyLeftAlt));
}

// The real state: as KeyShift, but Alt only for the left Alt key, since the right one is
// AltGr on many layouts and must not open the menu bar on its own.
void KittyDecoding::UpdateState(int bits) {
    if (!d.options_.trackModifiers) return;
    std::uint8_t s = KeyShift(bits);
    if ((s & SHIFT_ALT) && AltGrHeld()) s = static_cast<std::uint8_t>(s & ~SHIFT_ALT);
    if (s != d.modifierState_) {
        d.modifierState_ = s;
        InputEvent e;
        e.type = InputEventType::Modifiers;
        e.shiftState = s;
        out.push_back(e);
    }
}

// Returns false for a release (the caller emits no key).
bool KittyDecoding::TrackKey(std::uint32_t keyId, int type) {
    if (!d.options_.trackModifiers) return type != 3;
    auto it = std::find(d.heldKeys_.begin(), d.heldKeys_.end(), keyId);
    if (type == 3) {
        if (it != d.heldKeys_.end()) d.heldKeys_.erase(it);
        return false;
    }
    if (it == d.heldKeys_.end() && d.heldKeys_.size() < 32) d.heldKeys_.push_back(keyId);
    return true;
}

void KittyDecoding::Release(KeyCode code, std::uint32_t keyId) {
    InputEvent e;
    e.type = InputEventType::KeyRelease;
    e.key = {code, 0};
    e.keyId = keyId;
    out.push_back(e);
}

// A functional key (cursor block, F-keys, Enter ...) with modifier bits and event type.
void KittyDecoding::Functional(TerminalKey key, int bits, int type, std::uint8_t extraShift,
                               bool fromKitty) {
    std::uint32_t keyId = kFunctionalKeyId + static_cast<std::uint32_t>(key);
    if (fromKitty) UpdateState(bits);
    std::uint8_t shift = static_cast<std::uint8_t>((fromKitty ? KeyShift(bits) : ShiftFromModifierBits(bits)) | extraShift);
    KeyCode code = KeyCodeFor(key, shift);
    if (fromKitty) {
        if (!TrackKey(keyId, type)) {
            if (type == 3) Release(code, keyId);
            return;
        }
    } else if (type == 3) {
        return;
    }
    EmitKey(out, code, shift, type == 2, fromKitty ? keyId : 0);
}

// A kitty u-form event: code[:shifted[:base]] ; mods[:type] ; text.
void KittyDecoding::KeyU(const CsiParts& p) {
    int codeField = p.Get(0, 0, 0);
    if (codeField <= 0) return;
    auto code = static_cast<std::uint32_t>(codeField);
    int shiftedKey = p.Get(0, 1);
    int baseKey = p.Get(0, 2);
    int bits = std::max(0, p.Get(1, 0, 1) - 1);
    int type = p.Get(1, 1, 1);

    if (code >= kKittyFirstModifier && code <= kKittyLastModifier) {
        std::uint32_t bit = 1u << (code - kKittyFirstModifier);
        if (type == 3) d.heldModifierKeys_ &= ~bit;
        else d.heldModifierKeys_ |= bit;
        UpdateState(bits);
        return;
    }
    if ((code >= kKittyFirstLock && code <= kKittyLastLock)) {
        UpdateState(bits);
        return;
    }
    char32_t keypadChar = 0;
    TerminalKey key = KittyFunctionalKey(code, keypadChar);
    if (key != TerminalKey::None) {
        Functional(key, bits, type, 0, true);
        return;
    }
    if (IsKittyPrivate(code) && keypadChar == 0) {  // F13.., media keys, menu ...
        UpdateState(bits);
        TrackKey(code, type);
        return;
    }

    UpdateState(bits);
    std::uint8_t shift = KeyShift(bits);
    TrackKey(code, type);
    bool repeat = type == 2;

    // Typed text: a key that produced characters without Ctrl, and without an Alt that
    // is not AltGr.
    bool ctrl = shift & SHIFT_CTRL, alt = shift & SHIFT_ALT;
    bool hasText = p.fieldCount >= 3 && p.Get(2, 0) > 0;
    const char32_t pressed = keypadChar ? keypadChar : static_cast<char32_t>(code);
    if (type == 3) {
        Release(KeyCodeForCharacter(pressed, 0), code);
        return;
    }
    // Only the keypad's own keys are keypad keys; every other character is the layout's.
    auto emit = [&](KeyCode k) {
        if (keypadChar != 0) EmitKey(out, k, shift, repeat, code);
        else EmitLayoutCharacter(out, k, shift, repeat, code);
    };
    if (hasText && !ctrl && (!alt || AltGrHeld())) {
        if (alt) shift = static_cast<std::uint8_t>(shift & ~SHIFT_ALT);
        for (int i = 0; i < p.subCount[2]; ++i) {
            int cp = p.Get(2, i);
            if (cp <= 0) continue;
            if (auto b = UnicodeToCp437(static_cast<char32_t>(cp))) emit(*b);
        }
        return;
    }
    char32_t c = pressed;
    if ((ctrl || alt) && c >= 0x80 && baseKey > 0 && baseKey < 0x80)
        c = static_cast<char32_t>(baseKey);  // a shortcut on a non-Latin layout
    if ((shift & SHIFT_EITHER) && !ctrl && !alt) {
        if (shiftedKey > 0) c = static_cast<char32_t>(shiftedKey);
        else if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    }
    emit(KeyCodeForCharacter(c, shift));
}

}  // namespace platform
