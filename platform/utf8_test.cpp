#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// Each case: bytes, and the characters read from them one after another, a byte that
// begins none standing as '?' (the reader moves on by one byte there).
struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};
// The case's name in the test log, not a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::u32string ReadAll(std::string_view bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Character c = DecodeUtf8(bytes, i);
        out += c.length == 0 ? U'?' : c.code;
        i += c.length == 0 ? 1 : c.length;
    }
    return out;
}

// The same bytes fed one at a time, as the input decoder does: an interrupted character is
// dropped and the byte that interrupted it read afresh.
std::u32string FeedAll(std::string_view bytes) {
    std::u32string out;
    Utf8Decoder d;
    for (char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        auto step = d.Feed(b);
        if (step == Utf8Decoder::Step::Interrupted) {
            out += U'?';
            step = d.Feed(b);
        }
        if (step == Utf8Decoder::Step::Character) out += d.Character();
        if (step == Utf8Decoder::Step::Invalid) out += U'?';
    }
    if (d.Pending()) out += U'?';
    return out;
}

const Case kCases[] = {
    {"ascii", "a\x01\x7f", U"a\x01\x7f"},
    {"two bytes, lowest and highest", "\xc2\x80\xdf\xbf", U"\u0080\u07ff"},
    {"three bytes, lowest and highest", "\xe0\xa0\x80\xef\xbf\xbf", U"\u0800\uffff"},
    {"around the surrogates", "\xed\x9f\xbf\xee\x80\x80", U"\ud7ff\ue000"},
    {"four bytes, lowest and highest", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", U"\U00010000\U0010ffff"},
    {"overlong two bytes", "\xc0\x80\xc1\xbf" "a", U"????a"},
    {"overlong escape", "\xc0\x9b[2J", U"??[2J"},
    {"overlong three bytes", "\xe0\x9f\xbf" "a", U"???a"},
    {"overlong four bytes", "\xf0\x8f\xbf\xbf" "a", U"????a"},
    {"surrogate halves", "\xed\xa0\x80\xed\xbf\xbf", U"??????"},
    {"past 10FFFFh", "\xf4\x90\x80\x80", U"????"},
    {"lead bytes F5h to FFh", "\xf5\x80\xff" "a", U"???a"},
    {"stray continuation bytes", "\x80\xbf" "a", U"??a"},
    {"cut short by ascii", "\xe2\x94" "a", U"??a"},
    {"cut short by a lead byte", "\xc3\xc3\xa9", U"?\u00e9"},
    {"cut short by the end", "a\xf0\x9f\x98", U"a???"},
};

class Utf8Cases : public testing::TestWithParam<Case> {};

TEST_P(Utf8Cases, DecodeAndFeedAgree) {
    const Case& c = GetParam();
    EXPECT_EQ(ReadAll(c.bytes), c.expected) << c.name;
    // Feeding drops what a cut-short character had read as one, where reading a whole
    // text steps over its bytes one by one: the characters read agree.
    auto chars = [](std::u32string s) { return std::erase(s, U'?'), s; };
    EXPECT_EQ(chars(FeedAll(c.bytes)), chars(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Cases, testing::ValuesIn(kCases));

TEST(Utf8Decoder, ByteThatInterruptsIsNotTaken) {
    Utf8Decoder d;
    EXPECT_EQ(d.Feed(0xe2), Utf8Decoder::Step::Pending);
    EXPECT_EQ(d.Feed('a'), Utf8Decoder::Step::Interrupted);
    EXPECT_FALSE(d.Pending());
    EXPECT_EQ(d.Feed('a'), Utf8Decoder::Step::Character);
    EXPECT_EQ(d.Character(), U'a');
    // A lead byte that narrowed the next byte's range leaves no trace on the next character.
    EXPECT_EQ(d.Feed(0xe0), Utf8Decoder::Step::Pending);
    EXPECT_EQ(d.Feed(0xc3), Utf8Decoder::Step::Interrupted);
    EXPECT_EQ(d.Feed(0xc3), Utf8Decoder::Step::Pending);
    EXPECT_EQ(d.Feed(0x80), Utf8Decoder::Step::Character);
    EXPECT_EQ(d.Character(), U'\u00c0');
}

TEST(Utf8Decoder, NothingBeginsPastTheEnd) {
    EXPECT_EQ(DecodeUtf8("a", 1).length, 0u);
    EXPECT_EQ(DecodeUtf8("", 0).length, 0u);
    EXPECT_EQ(DecodeUtf8("x\xc3\xa9", 1).length, 2u);
}

}  // namespace
}  // namespace platform
