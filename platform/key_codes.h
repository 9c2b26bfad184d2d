// Key codes and the shift-state byte, as the PC keyboard BIOS reports them: a character key
// is its character (1..255); any other key is 1080h | scan code (masked with 10FFh).
#pragma once
#include <cstdint>

using KeyCode = std::uint16_t;

// Bit 7 is forced on, so two scan codes that differ only there share one key code: 78h gives
// 10F8h, and F8h would too. The operand is a byte, so the result stays within 1080h..10FFh, clear
// of the character codes 1..255.
constexpr KeyCode ExtendedKey(std::uint8_t scanCode) {
    return static_cast<KeyCode>((0x1080 | scanCode) & 0x10FF);
}

// These four are also control characters: KeyCodeForCharacter gives KEY_ESC for Ctrl+[, and
// characters 8, 9, 13 and 27 go through the key table before Ctrl is looked at.
constexpr KeyCode KEY_BS = 0x08;
constexpr KeyCode KEY_TAB = 0x09;
constexpr KeyCode KEY_ENTER = 0x0D;
constexpr KeyCode KEY_ESC = 0x1B;
// Ctrl with a letter is the letter's control character.
constexpr KeyCode CtrlLetter(char letter) { return static_cast<KeyCode>(letter & 0x1F); }
constexpr KeyCode KEY_CTRL_C = CtrlLetter('C');
constexpr KeyCode KEY_CTRL_F = CtrlLetter('F');
constexpr KeyCode KEY_CTRL_O = CtrlLetter('O');
constexpr KeyCode KEY_CTRL_Q = CtrlLetter('Q');
constexpr KeyCode KEY_CTRL_S = CtrlLetter('S');
constexpr KeyCode KEY_CTRL_V = CtrlLetter('V');
constexpr KeyCode KEY_CTRL_X = CtrlLetter('X');
constexpr KeyCode KEY_CTRL_Z = CtrlLetter('Z');

// The codes follow the key row 1..9, 0, minus, not the digit values, and bit 7 breaks the run:
// Alt+8 (7Fh) is 10FFh but Alt+9 (80h) is 1080h. Use kAltDigitKeys rather than adding to a base.
constexpr KeyCode KEY_ALT_0 = 0x1081;
constexpr KeyCode KEY_ALT_1 = 0x10F8;
constexpr KeyCode KEY_ALT_2 = 0x10F9;
constexpr KeyCode KEY_ALT_3 = 0x10FA;
constexpr KeyCode KEY_ALT_4 = 0x10FB;
constexpr KeyCode KEY_ALT_5 = 0x10FC;
constexpr KeyCode KEY_ALT_6 = 0x10FD;
constexpr KeyCode KEY_ALT_7 = 0x10FE;
constexpr KeyCode KEY_ALT_8 = 0x10FF;
constexpr KeyCode KEY_ALT_9 = 0x1080;
constexpr KeyCode KEY_ALT_MINUS = 0x1082;
constexpr KeyCode KEY_CTRL_PGUP = 0x1084;
// Tab itself is character 9, so a test for KEY_TAB does not catch Shift+Tab.
constexpr KeyCode KEY_SHIFT_TAB = 0x108F;

// Letters are numbered by keyboard position: Q..P is 1090h..1099h, A..L is 109Eh..10A6h, Z..M is
// 10ACh..10B2h. KEY_ALT_A + n is therefore not the nth letter.
constexpr KeyCode KEY_ALT_A = 0x109E;
constexpr KeyCode KEY_ALT_B = 0x10B0;
constexpr KeyCode KEY_ALT_C = 0x10AE;
constexpr KeyCode KEY_ALT_D = 0x10A0;
constexpr KeyCode KEY_ALT_E = 0x1092;
constexpr KeyCode KEY_ALT_F = 0x10A1;
constexpr KeyCode KEY_ALT_G = 0x10A2;
constexpr KeyCode KEY_ALT_H = 0x10A3;
constexpr KeyCode KEY_ALT_I = 0x1097;
constexpr KeyCode KEY_ALT_J = 0x10A4;
constexpr KeyCode KEY_ALT_K = 0x10A5;
constexpr KeyCode KEY_ALT_L = 0x10A6;
constexpr KeyCode KEY_ALT_M = 0x10B2;
constexpr KeyCode KEY_ALT_N = 0x10B1;
constexpr KeyCode KEY_ALT_O = 0x1098;
constexpr KeyCode KEY_ALT_P = 0x1099;
constexpr KeyCode KEY_ALT_Q = 0x1090;
constexpr KeyCode KEY_ALT_R = 0x1093;
constexpr KeyCode KEY_ALT_S = 0x109F;
constexpr KeyCode KEY_ALT_T = 0x1094;
constexpr KeyCode KEY_ALT_U = 0x1096;
constexpr KeyCode KEY_ALT_V = 0x10AF;
constexpr KeyCode KEY_ALT_W = 0x1091;
constexpr KeyCode KEY_ALT_X = 0x10AD;
constexpr KeyCode KEY_ALT_Y = 0x1095;
constexpr KeyCode KEY_ALT_Z = 0x10AC;

// Alt+letter codes in alphabetical order, then Alt+0 .. Alt+9.
constexpr KeyCode kAltLetterKeys[26] = {
    KEY_ALT_A, KEY_ALT_B, KEY_ALT_C, KEY_ALT_D, KEY_ALT_E, KEY_ALT_F, KEY_ALT_G,
    KEY_ALT_H, KEY_ALT_I, KEY_ALT_J, KEY_ALT_K, KEY_ALT_L, KEY_ALT_M, KEY_ALT_N,
    KEY_ALT_O, KEY_ALT_P, KEY_ALT_Q, KEY_ALT_R, KEY_ALT_S, KEY_ALT_T, KEY_ALT_U,
    KEY_ALT_V, KEY_ALT_W, KEY_ALT_X, KEY_ALT_Y, KEY_ALT_Z};
// Indexed by digit value, so Alt+0 comes first. Alt with '!' is first turned back into '1' and
// yields entry 1, 10F8h.
constexpr KeyCode kAltDigitKeys[10] = {KEY_ALT_0, KEY_ALT_1, KEY_ALT_2, KEY_ALT_3, KEY_ALT_4,
                                       KEY_ALT_5, KEY_ALT_6, KEY_ALT_7, KEY_ALT_8, KEY_ALT_9};

// kKeyTable adds 0..9 to this base and to the Shift, Ctrl and Alt ones, so each block must stay
// consecutive. F11 cannot continue it: 10BBh + 10 is KEY_ALT_BS.
constexpr KeyCode KEY_F1 = 0x10BB;  // .. KEY_F10 = 0x10C4
constexpr KeyCode KEY_F2 = 0x10BC;
constexpr KeyCode KEY_F3 = 0x10BD;
constexpr KeyCode KEY_F4 = 0x10BE;
constexpr KeyCode KEY_F5 = 0x10BF;
constexpr KeyCode KEY_F6 = 0x10C0;
constexpr KeyCode KEY_F7 = 0x10C1;
constexpr KeyCode KEY_F8 = 0x10C2;
constexpr KeyCode KEY_F9 = 0x10C3;
constexpr KeyCode KEY_F10 = 0x10C4;
constexpr KeyCode KEY_HOME = 0x10C7;
constexpr KeyCode KEY_UP = 0x10C8;
constexpr KeyCode KEY_PGUP = 0x10C9;
constexpr KeyCode KEY_LEFT = 0x10CB;
constexpr KeyCode KEY_RIGHT = 0x10CD;
constexpr KeyCode KEY_END = 0x10CF;
constexpr KeyCode KEY_DN = 0x10D0;
constexpr KeyCode KEY_PGDN = 0x10D1;
constexpr KeyCode KEY_INS = 0x10D2;
constexpr KeyCode KEY_DEL = 0x10D3;
// The Shift, Ctrl and Alt blocks adjoin, so an offset of 10 lands on the next one: 10D4h + 10 is
// KEY_CTRL_F1.
constexpr KeyCode KEY_SHIFT_F1 = 0x10D4;  // .. Shift+F10 = 0x10DD
constexpr KeyCode KEY_SHIFT_F8 = 0x10DB;
constexpr KeyCode KEY_CTRL_F1 = 0x10DE;  // .. KEY_CTRL_F10 = 0x10E7
constexpr KeyCode KEY_CTRL_F4 = 0x10E1;
constexpr KeyCode KEY_CTRL_F10 = 0x10E7;
constexpr KeyCode KEY_ALT_F1 = 0x10E8;  // .. KEY_ALT_F10 = 0x10F1
constexpr KeyCode KEY_ALT_F4 = 0x10EB;
constexpr KeyCode KEY_ALT_F6 = 0x10ED;
constexpr KeyCode KEY_ALT_F10 = 0x10F1;
constexpr KeyCode KEY_CTRL_LEFT = 0x10F3;
constexpr KeyCode KEY_CTRL_RIGHT = 0x10F4;
constexpr KeyCode KEY_CTRL_END = 0x10F5;
constexpr KeyCode KEY_CTRL_PGDN = 0x10F6;
constexpr KeyCode KEY_CTRL_HOME = 0x10F7;

// Combinations the BIOS gives no code for; the message system reports them itself.
constexpr KeyCode KEY_SHIFT_INS = 0x10B9;
constexpr KeyCode KEY_CTRL_INS = 0x10BA;
// This pair and the two Insert codes fit directly around F1..F10 (10BBh..10C4h), where no other
// key code here lies.
constexpr KeyCode KEY_ALT_BS = 0x10C5;
constexpr KeyCode KEY_SHIFT_DEL = 0x10C6;

// The shift-state byte (BIOS shift flags).
constexpr std::uint8_t SHIFT_RIGHT = 0x01;
constexpr std::uint8_t SHIFT_LEFT = 0x02;
// Test Shift with this mask: the bits may be 1, 2 or 3, and ShiftFromModifierBits sets the left
// one without knowing the side.
constexpr std::uint8_t SHIFT_EITHER = SHIFT_RIGHT | SHIFT_LEFT;
constexpr std::uint8_t SHIFT_CTRL = 0x04;
// KeyCodeFor tries Alt before Ctrl before Shift, so Ctrl+Alt+F1 is KEY_ALT_F1.
constexpr std::uint8_t SHIFT_ALT = 0x08;
// From here up the bits are not Shift, Ctrl or Alt; mask them out before comparing the whole byte,
// as left Shift with Caps Lock is 42h, not 02h.
constexpr std::uint8_t SHIFT_SCROLL_LOCK = 0x10;
constexpr std::uint8_t SHIFT_NUM_LOCK = 0x20;
constexpr std::uint8_t SHIFT_CAPS_LOCK = 0x40;
constexpr std::uint8_t SHIFT_INSERT = 0x80;
