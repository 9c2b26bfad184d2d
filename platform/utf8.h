// UTF-8 in its strict form: the shortest encoding of each character only, no surrogate
// halves (D800h-DFFFh) and nothing past 10FFFFh. Every reader of UTF-8 (typed and pasted
// keys, the host's names, the command line) decodes through this one rule, so that a
// byte sequence is a character for all of them or for none: an overlong form of a
// control character cannot slip through one reader that another would have refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// One byte at a time, for input that arrives in pieces.
class Utf8Decoder {
public:
    enum class Step : std::uint8_t {
        Pending,      // the byte begins a character or goes on with it
        Character,    // the byte ends a character (ASCII is one by itself): see Character()
        Invalid,      // the byte begins no character: a stray continuation byte, C0h, C1h, F5h-FFh
        Interrupted,  // the byte cannot go on with the pending character, which is dropped;
                      // the byte itself was not taken and is to be fed again
    };

    Step Feed(std::uint8_t byte);
    char32_t Character() const { return code_; }
    bool Pending() const { return remaining_ != 0; }
    void Reset() { remaining_ = 0; }

private:
    char32_t code_ = 0;
    int remaining_ = 0;
    // The range of the next continuation byte; narrower than 80h-BFh after the lead bytes
    // whose next byte tells an overlong form, a surrogate or a character past 10FFFFh.
    std::uint8_t low_ = 0x80;
    std::uint8_t high_ = 0xBF;
};

struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;  // in bytes; 0 when no whole character begins there
};

// The character that begins at `at` (an ASCII byte is one of length 1).
Utf8Character DecodeUtf8(std::string_view text, std::size_t at);

}  // namespace platform
