#include "platform/utf8.h"

namespace platform {

Utf8Decoder::Step Utf8Decoder::Feed(std::uint8_t byte) {
    if (remaining_ != 0) {
        if (byte < low_ || byte > high_) {
            remaining_ = 0;
            return Step::Interrupted;
        }
        code_ = (code_ << 6) | (byte & 0x3Fu);
        low_ = 0x80;  // only the byte after the lead is narrowed
        high_ = 0xBF;
        return --remaining_ == 0 ? Step::Character : Step::Pending;
    }
    if (byte < 0x80) {
        code_ = byte;
        return Step::Character;
    }
    low_ = 0x80;
    high_ = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        code_ = byte & 0x1Fu;
        remaining_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        code_ = byte & 0x0Fu;
        remaining_ = 2;
        low_ = byte == 0xE0 ? 0xA0 : 0x80;   // E0h 80h-9Fh would be overlong
        high_ = byte == 0xED ? 0x9F : 0xBF;  // EDh A0h-BFh would be a surrogate half
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        code_ = byte & 0x07u;
        remaining_ = 3;
        low_ = byte == 0xF0 ? 0x90 : 0x80;   // F0h 80h-8Fh would be overlong
        high_ = byte == 0xF4 ? 0x8F : 0xBF;  // F4h 90h and above is past 10FFFFh
    } else {
        return Step::Invalid;
    }
    return Step::Pending;
}

Utf8Character DecodeUtf8(std::string_view text, std::size_t at) {
    Utf8Decoder decoder;
    for (std::size_t i = at; i < text.size(); ++i) {
        switch (decoder.Feed(static_cast<std::uint8_t>(text[i]))) {
            case Utf8Decoder::Step::Pending: continue;
            case Utf8Decoder::Step::Character: return {decoder.Character(), i - at + 1};
            default: return {};
        }
    }
    return {};  // cut short
}

}  // namespace platform
