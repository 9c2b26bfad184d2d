// Shared between the input decoder's own files (the byte parser, the key table, the kitty
// key events); nothing outside platform/ includes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input_decoder.h"

namespace platform::input_internal {

// The unshifted key of a shifted character on the US layout; Alt combinations are named
// by the key, whatever Shift makes of it.
char32_t UnshiftedUs(char32_t c, bool& shifted);

// xterm and kitty modifier parameters (value - 1): 1 Shift, 2 Alt, 4 Ctrl. Super, Hyper,
// Meta and the lock states have no place in the PC shift byte (a lock bit there would
// stop the Alt key alone from opening the menu bar).
std::uint8_t ShiftFromModifierBits(int bits);

// One CSI sequence taken apart: an optional private marker, fields split by ';' and
// sub-fields by ':' (empty ones are -1), intermediates and the final byte.
struct CsiParts {
    char marker = 0;
    int fieldCount = 0;
    std::array<std::array<int, 8>, 8> fields{};
    std::array<int, 8> subCount{};
    std::string intermediates;
    bool bad = false;

    int Get(int field, int sub = 0, int fallback = -1) const {
        if (field >= fieldCount || sub >= subCount[static_cast<std::size_t>(field)]) return fallback;
        int v = fields[static_cast<std::size_t>(field)][static_cast<std::size_t>(sub)];
        return v < 0 ? fallback : v;
    }
};

CsiParts ParseCsi(const std::string& body);

void EmitKey(std::vector<InputEvent>& out, KeyCode code, std::uint8_t shift, bool repeat = false,
             std::uint32_t keyId = 0);
// A character of the keyboard layout: only the keypad's own keys are keypad keys.
void EmitLayoutCharacter(std::vector<InputEvent>& out, KeyCode code, std::uint8_t shift,
                         bool repeat = false, std::uint32_t keyId = 0);

}  // namespace platform::input_internal

namespace platform {

// The kitty and legacy key paths share this: modifier tracking, held keys, event types.
struct KittyDecoding {
    InputDecoder& d;
    std::vector<InputEvent>& out;

    bool Held(std::uint32_t code) const;
    std::uint8_t KeyShift(int bits) const;
    bool AltGrHeld() const;
    void UpdateState(int bits);
    bool TrackKey(std::uint32_t keyId, int type);
    void Release(KeyCode code, std::uint32_t keyId);
    void Functional(TerminalKey key, int bits, int type, std::uint8_t extraShift, bool fromKitty);
    void KeyU(const input_internal::CsiParts& p);
};

}  // namespace platform
