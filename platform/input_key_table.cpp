// The one table of PC key combinations: a key or character with modifiers to its key code.
#include "platform/input_decoder.h"

#include <iterator>

#include "platform/cp437.h"
#include "platform/input_decoder_internal.h"

namespace platform {

namespace {

// --- The one table of PC key combinations -----------------------------------------------

// The codes the BIOS (and the message system, for Shift+Ins, Ctrl+Ins, Shift+Del and
// Alt+Backspace) gives a key plain and under Shift, Ctrl and Alt; 0 where it gives none,
// and the key then arrives as its plain code with the modifier bits in the shift byte.
struct KeyRow {
    KeyCode plain, shifted, ctrl, alt;
};

constexpr KeyCode Fn(int base, int n) { return static_cast<KeyCode>(base + n); }

constexpr KeyRow kKeyTable[] = {
    {0, 0, 0, 0},                                            // None
    {KEY_UP, 0, 0, 0},                                       // Up
    {KEY_DN, 0, 0, 0},                                       // Down
    {KEY_LEFT, 0, KEY_CTRL_LEFT, 0},                         // Left
    {KEY_RIGHT, 0, KEY_CTRL_RIGHT, 0},                       // Right
    {KEY_HOME, 0, KEY_CTRL_HOME, 0},                         // Home
    {KEY_END, 0, KEY_CTRL_END, 0},                           // End
    {KEY_PGUP, 0, KEY_CTRL_PGUP, 0},                         // PageUp
    {KEY_PGDN, 0, KEY_CTRL_PGDN, 0},                         // PageDown
    {KEY_INS, KEY_SHIFT_INS, KEY_CTRL_INS, 0},               // Insert
    {KEY_DEL, KEY_SHIFT_DEL, 0, 0},                          // Delete
    {0, 0, 0, 0},                                            // Begin (keypad 5)
    {Fn(KEY_F1, 0), Fn(KEY_SHIFT_F1, 0), Fn(KEY_CTRL_F1, 0), Fn(KEY_ALT_F1, 0)},
    {Fn(KEY_F1, 1), Fn(KEY_SHIFT_F1, 1), Fn(KEY_CTRL_F1, 1), Fn(KEY_ALT_F1, 1)},
    {Fn(KEY_F1, 2), Fn(KEY_SHIFT_F1, 2), Fn(KEY_CTRL_F1, 2), Fn(KEY_ALT_F1, 2)},
    {Fn(KEY_F1, 3), Fn(KEY_SHIFT_F1, 3), Fn(KEY_CTRL_F1, 3), Fn(KEY_ALT_F1, 3)},
    {Fn(KEY_F1, 4), Fn(KEY_SHIFT_F1, 4), Fn(KEY_CTRL_F1, 4), Fn(KEY_ALT_F1, 4)},
    {Fn(KEY_F1, 5), Fn(KEY_SHIFT_F1, 5), Fn(KEY_CTRL_F1, 5), Fn(KEY_ALT_F1, 5)},
    {Fn(KEY_F1, 6), Fn(KEY_SHIFT_F1, 6), Fn(KEY_CTRL_F1, 6), Fn(KEY_ALT_F1, 6)},
    {Fn(KEY_F1, 7), Fn(KEY_SHIFT_F1, 7), Fn(KEY_CTRL_F1, 7), Fn(KEY_ALT_F1, 7)},
    {Fn(KEY_F1, 8), Fn(KEY_SHIFT_F1, 8), Fn(KEY_CTRL_F1, 8), Fn(KEY_ALT_F1, 8)},
    {Fn(KEY_F1, 9), Fn(KEY_SHIFT_F1, 9), Fn(KEY_CTRL_F1, 9), Fn(KEY_ALT_F1, 9)},
    {ExtendedKey(0x85), ExtendedKey(0x87), ExtendedKey(0x89), ExtendedKey(0x8B)},  // F11
    {ExtendedKey(0x86), ExtendedKey(0x88), ExtendedKey(0x8A), ExtendedKey(0x8C)},  // F12
    {KEY_TAB, KEY_SHIFT_TAB, 0, 0},                          // Tab
    {KEY_ENTER, 0, 0, 0},                                    // Enter
    {KEY_ESC, 0, 0, 0},                                      // Escape
    {KEY_BS, 0, 0, KEY_ALT_BS},                              // Backspace
};
static_assert(std::size(kKeyTable) == static_cast<std::size_t>(TerminalKey::Backspace) + 1);

// Alt with the punctuation keys of the main block, as the enhanced BIOS gives them.
struct AltPunctuation {
    char ch;
    KeyCode code;
};
constexpr AltPunctuation kAltPunctuation[] = {
    {'-', KEY_ALT_MINUS},      {'=', ExtendedKey(0x83)}, {'[', ExtendedKey(0x1A)},
    {']', ExtendedKey(0x1B)},  {';', ExtendedKey(0x27)}, {'\'', ExtendedKey(0x28)},
    {'`', ExtendedKey(0x29)},  {'\\', ExtendedKey(0x2B)}, {',', ExtendedKey(0x33)},
    {'.', ExtendedKey(0x34)},  {'/', ExtendedKey(0x35)},
};

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

namespace input_internal {

char32_t UnshiftedUs(char32_t c, bool& shifted) {
    constexpr char kShiftedChars[] = "~!@#$%^&*()_+{}|:\"<>?";
    constexpr char kBaseChars[] = "`1234567890-=[]\\;',./";
    shifted = false;
    if (c >= 'A' && c <= 'Z') {
        shifted = true;
        return c - 'A' + 'a';
    }
    for (std::size_t i = 0; i + 1 < sizeof kShiftedChars; ++i) {
        if (c == static_cast<char32_t>(kShiftedChars[i])) {
            shifted = true;
            return static_cast<char32_t>(kBaseChars[i]);
        }
    }
    return c;
}

std::uint8_t ShiftFromModifierBits(int bits) {
    std::uint8_t s = 0;
    if (bits & 1) s |= SHIFT_LEFT;
    if (bits & 2) s |= SHIFT_ALT;
    if (bits & 4) s |= SHIFT_CTRL;
    return s;
}

}  // namespace input_internal

using input_internal::UnshiftedUs;

// --- Key code lookup ----------------------------------------------------------------------

KeyCode KeyCodeFor(TerminalKey key, std::uint8_t shiftState) {
    const KeyRow& row = kKeyTable[static_cast<std::size_t>(key)];
    if ((shiftState & SHIFT_ALT) && row.alt) return row.alt;
    if ((shiftState & SHIFT_CTRL) && row.ctrl) return row.ctrl;
    if ((shiftState & SHIFT_EITHER) && row.shifted) return row.shifted;
    return row.plain;
}

KeyCode KeyCodeForCharacter(char32_t c, std::uint8_t shiftState) {
    switch (c) {
        case 8:
        case 0x7F: return KeyCodeFor(TerminalKey::Backspace, shiftState);
        case 9: return KeyCodeFor(TerminalKey::Tab, shiftState);
        case 13: return KeyCodeFor(TerminalKey::Enter, shiftState);
        case 27: return KeyCodeFor(TerminalKey::Escape, shiftState);
        default: break;
    }
    if (shiftState & SHIFT_ALT) {
        bool shifted = false;
        char32_t base = UnshiftedUs(c, shifted);
        if (base >= 'a' && base <= 'z') return kAltLetterKeys[base - 'a'];
        if (base >= '0' && base <= '9') return kAltDigitKeys[base - '0'];
        for (const auto& p : kAltPunctuation)
            if (base == static_cast<char32_t>(p.ch)) return p.code;
    }
    if (shiftState & SHIFT_CTRL) {
        if (IsAsciiLetter(c)) return static_cast<KeyCode>(c & 0x1F);
        switch (c) {
            case '[': return KEY_ESC;
            case '\\': return 0x1C;
            case ']': return 0x1D;
            case '^':
            case '6': return 0x1E;
            case '_':
            case '-':
            case '/': return 0x1F;
            default: break;
        }
    }
    if (c > 0 && c < 0x20) return static_cast<KeyCode>(c);
    if (auto b = UnicodeToCp437(c)) return *b;
    return 0;
}

}  // namespace platform
