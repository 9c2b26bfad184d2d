// Code page 437 as the terminal shows it: each of the 256 characters as its Unicode
// equivalent, ASCII stand-ins for terminals without UTF-8, DEC line drawing where the
// terminal has it, and the way back from a typed Unicode character to a CP437 byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character shown for a CP437 byte (0 is shown as a space, FFh is NBSP).
char32_t Cp437ToUnicode(std::uint8_t ch);

// The CP437 byte for a typed character: printable ASCII as itself, other characters that
// code page 437 holds (accented letters, box drawing, ...) as their byte. Control characters
// and the symbols of 01h-1Fh and 7Fh are never produced, so typing a glyph cannot turn into
// a control key.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// The ASCII stand-in for a CP437 byte on a terminal without UTF-8 ('-' for a horizontal
// line, '+' for corners, ...). Printable ASCII stays as it is.
char Cp437ToAscii(std::uint8_t ch);

// The DEC special-graphics letter for a CP437 byte (single lines, with doubles drawn as
// singles; 'a' for the light shades, '0' the block for the dark one), or 0 when there is none.
char Cp437ToDecGraphics(std::uint8_t ch);

// Appends the UTF-8 encoding of a character.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
