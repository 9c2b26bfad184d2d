/*
 * Feeds byte strings to the input decoder and compares the resulting events, written out as one
 * line of text, with an expected string. A table holds the sequences that are complete in
 * themselves and runs each one under several ways of cutting the input into reads. The separate
 * tests after it cover what a table row can't express: waiting and expiry, an awaited cursor
 * report, the paste limit, held keys, and modifiers supplied from outside. They share a small
 * wrapper that owns a decoder and collects its events between checks. The last test skips the byte
 * parser and checks the key-code functions directly.
 */
#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// Joins the events with single spaces, so one string comparison checks their number, order and
// content together. An empty list gives "", which is how a case states that its bytes must produce
// nothing.
std::string Describe(const std::vector<InputEvent>& events) {
    std::string s;
    for (const auto& e : events) {
        if (!s.empty()) s += ' ';
        s += DescribeInputEvent(e);
    }
    return s;
}

// The mode only selects decoder options, not a parser: kitty-style sequences also occur in LEGACY
// rows, such as CSI 97;5u, which must still come out as Ctrl+A.
enum Mode { LEGACY, KITTY, LINUX };

// Fields not set here keep their defaults, so the waits and the paste limit are the same in the
// three modes.
DecoderOptions OptionsFor(Mode mode) {
    DecoderOptions o;
    o.trackModifiers = mode == KITTY;
    o.linuxConsole = mode == LINUX;
    return o;
}

// One table row. The expected text must list the whole output, including the Modifiers events that
// KITTY mode adds: CSI 127;3u gives "M08 K10C5/08" there, because the modifier change is reported
// before the key.
struct Case {
    const char* name;
    Mode mode;
    // A std::string rather than a char pointer, so that a row can hold a NUL byte. Such a row must
    // give the length itself, as the Ctrl+Space one does with a length of 2; built from the bare
    // literal, the string would end before its first byte.
    std::string bytes;
    const char* expected;
};
// The case's name in the test log, not a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Captured byte strings and what each must become. Shift bytes: 01 right Shift, 02 left
// Shift, 04 Ctrl, 08 Alt.
const Case kCases[] = {
    // xterm, cursor block and editing keys, plain and with modifiers.
    {"up", LEGACY, "\x1b[A", "K10C8/00"},
    {"up, cursor-key application mode", LEGACY, "\x1bOA", "K10C8/00"},
    {"home/end (xterm)", LEGACY, "\x1b[H\x1b[F", "K10C7/00 K10CF/00"},
    {"home/end (application mode)", LEGACY, "\x1bOH\x1bOF", "K10C7/00 K10CF/00"},
    {"ins del pgup pgdn", LEGACY, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "K10D2/00 K10D3/00 K10C9/00 K10D1/00"},
    {"ctrl+left/right", LEGACY, "\x1b[1;5D\x1b[1;5C", "K10F3/04 K10F4/04"},
    {"ctrl+home/end", LEGACY, "\x1b[1;5H\x1b[1;5F", "K10F7/04 K10F5/04"},
    {"ctrl+pgup/pgdn", LEGACY, "\x1b[5;5~\x1b[6;5~", "K1084/04 K10F6/04"},
    {"ctrl+up: no BIOS code, plain key with ctrl", LEGACY, "\x1b[1;5A", "K10C8/04"},
    {"alt+left: plain key with alt", LEGACY, "\x1b[1;3D", "K10CB/08"},
    {"shift+down", LEGACY, "\x1b[1;2B", "K10D0/02"},
    {"ctrl+shift+left", LEGACY, "\x1b[1;6D", "K10F3/06"},
    {"ctrl+alt+up", LEGACY, "\x1b[1;7A", "K10C8/0C"},
    {"ctrl+ins", LEGACY, "\x1b[2;5~", "K10BA/04"},
    {"shift+ins", LEGACY, "\x1b[2;2~", "K10B9/02"},
    {"shift+del", LEGACY, "\x1b[3;2~", "K10C6/02"},
    {"shift+tab", LEGACY, "\x1b[Z", "K108F/02"},
    // Function keys.
    {"f1-f4 (SS3)", LEGACY, "\x1bOP\x1bOQ\x1bOR\x1bOS", "K10BB/00 K10BC/00 K10BD/00 K10BE/00"},
    {"f5-f10", LEGACY, "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     "K10BF/00 K10C0/00 K10C1/00 K10C2/00 K10C3/00 K10C4/00"},
    {"alt+f4", LEGACY, "\x1b[1;3S", "K10EB/08"},
    {"ctrl+f4", LEGACY, "\x1b[1;5S", "K10E1/04"},
    {"shift+f1", LEGACY, "\x1b[1;2P", "K10D4/02"},
    {"ctrl+f1", LEGACY, "\x1b[1;5P", "K10DE/04"},
    {"ctrl+f3 (xterm R form, no report awaited)", LEGACY, "\x1b[1;5R", "K10E0/04"},
    {"ctrl+f3 (tilde form)", LEGACY, "\x1b[13;5~", "K10E0/04"},
    {"shift+f8", LEGACY, "\x1b[19;2~", "K10DB/02"},
    {"alt+f6", LEGACY, "\x1b[17;3~", "K10ED/08"},
    {"shift/ctrl/alt+f10", LEGACY, "\x1b[21;2~\x1b[21;5~\x1b[21;3~", "K10DD/02 K10E7/04 K10F1/08"},
    {"ctrl+alt+f4: alt wins", LEGACY, "\x1b[1;7S", "K10EB/0C"},
    {"f11/f12 with modifiers", LEGACY, "\x1b[23~\x1b[24;2~\x1b[23;5~\x1b[24;3~",
     "K1085/00 K1088/02 K1089/04 K108C/08"},
    {"old xterm SS3 modifier form", LEGACY, "\x1bO5P", "K10DE/04"},
    // Characters, control keys and Alt as an ESC prefix.
    {"letters", LEGACY, "aZ", "K0061/00 K005A/00"},
    {"enter tab backspace", LEGACY, "\r\t\x7f\x08", "K000D/00 K0009/00 K0008/00 K0008/00"},
    {"ctrl+letters (no SIGINT for ctrl+c)", LEGACY, "\x01\x03\x1a", "K0001/04 K0003/04 K001A/04"},
    {"ctrl+space, ctrl+backslash", LEGACY, std::string("\x00\x1c", 2), "K0020/04 K001C/04"},
    {"alt+letter", LEGACY, "\x1b" "f\x1bx", "K10A1/08 K10AD/08"},
    {"alt+shift+letter", LEGACY, "\x1b" "F", "K10A1/0A"},
    {"alt+digits", LEGACY, "\x1b" "0\x1b" "1\x1b" "8\x1b" "9", "K1081/08 K10F8/08 K10FF/08 K1080/08"},
    {"alt+minus, alt+equals", LEGACY, "\x1b-\x1b=", "K1082/08 K1083/08"},
    {"alt+backspace", LEGACY, "\x1b\x7f", "K10C5/08"},
    {"alt+ctrl+letter", LEGACY, "\x1b\x01", "K109E/0C"},
    {"alt+shifted digit is alt+digit", LEGACY, "\x1b!", "K10F8/0A"},
    {"alt+enter: enter with alt", LEGACY, "\x1b\r", "K000D/08"},
    {"alt+up as ESC prefix", LEGACY, "\x1b\x1b[A", "K10C8/08"},
    {"esc then alt+key", LEGACY, "\x1b\x1bq", "K001B/00 K1090/08"},
    {"utf-8 characters as CP437", LEGACY, "\xc3\xa9\xe2\x94\x80\xc2\xa0", "K0082/00 K00C4/00 K00FF/00"},
    {"characters CP437 lacks are dropped", LEGACY, "\xe2\x82\xac" "a", "K0061/00"},
    {"typed glyphs never become control keys", LEGACY, "\xe2\x98\xba\xe2\x8c\x82", ""},
    {"alt+accented letter", LEGACY, "\x1b\xc3\xa9", "K0082/08"},
    {"broken utf-8 is dropped", LEGACY, "\xc3(\xff" "b", "K0028/00 K0062/00"},
    {"overlong and surrogate utf-8 is dropped", LEGACY, "\xe0\x83\xa9\xed\xa0\x80" "b", "K0062/00"},
    // xterm modifyOtherKeys and formatOtherKeys.
    {"modifyOtherKeys ctrl+tab", LEGACY, "\x1b[27;5;9~", "K0009/04"},
    {"modifyOtherKeys ctrl+a, ctrl+shift+a", LEGACY, "\x1b[27;5;97~\x1b[27;6;65~", "K0001/04 K0001/06"},
    {"modifyOtherKeys alt+f", LEGACY, "\x1b[27;3;102~", "K10A1/08"},
    {"modifyOtherKeys shift+enter", LEGACY, "\x1b[27;2;13~", "K000D/02"},
    {"formatOtherKeys ctrl+a", LEGACY, "\x1b[97;5u", "K0001/04"},
    // Linux console.
    {"console f1-f5", LINUX, "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "K10BB/00 K10BC/00 K10BD/00 K10BE/00 K10BF/00"},
    {"console home/end", LINUX, "\x1b[1~\x1b[4~", "K10C7/00 K10CF/00"},
    {"console shift+f1/f2 (its F11/F12)", LINUX, "\x1b[23~\x1b[24~", "K10D4/02 K10D5/02"},
    {"console shift+f3..f10", LINUX, "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
     "K10D6/02 K10D7/02 K10D8/02 K10D9/02 K10DA/02 K10DB/02 K10DC/02 K10DD/02"},
    {"console alt+f1", LINUX, "\x1b\x1b[[A", "K10E8/08"},
    // rxvt.
    {"rxvt home/end, f1", LEGACY, "\x1b[7~\x1b[8~\x1b[11~", "K10C7/00 K10CF/00 K10BB/00"},
    {"rxvt ctrl+pgup, ctrl+shift+f1", LEGACY, "\x1b[5^\x1b[11@", "K1084/04 K10DE/06"},
    {"rxvt ctrl+left, shift+up", LEGACY, "\x1bOd\x1b[a", "K10F3/04 K10C8/02"},
    // Kitty keyboard protocol (flags 31: releases and modifier keys alone).
    {"kitty left alt tap", KITTY, "\x1b[57443;3u\x1b[57443;1:3u", "M08 M00"},
    {"kitty alt+f with releases", KITTY, "\x1b[57443;3u\x1b[102;3u\x1b[102;3:3u\x1b[57443;1:3u",
     "M08 K10A1/08 U0066 M00"},
    {"kitty ctrl+c is a key", KITTY, "\x1b[57442;5u\x1b[99;5u\x1b[99;5:3u\x1b[57442;1:3u",
     "M04 K0003/04 U0063 M00"},
    {"kitty shift side from the held key", KITTY, "\x1b[57447;2u\x1b[97:65;2;65u", "M01 K0041/01"},
    {"kitty both shifts, one released", KITTY, "\x1b[57441;2u\x1b[57447;2u\x1b[57441;2:3u", "M02 M03 M01"},
    {"kitty text key, repeat, release", KITTY, "\x1b[97;;97u\x1b[97;1:2;97u\x1b[97;1:3u", "K0061/00 K0061/00r U0061"},
    {"kitty enter esc backspace tab", KITTY, "\x1b[13u\x1b[27u\x1b[127u\x1b[9u", "K000D/00 K001B/00 K0008/00 K0009/00"},
    {"kitty alt+backspace", KITTY, "\x1b[127;3u", "M08 K10C5/08"},
    {"kitty shift+tab", KITTY, "\x1b[9;2u", "M02 K108F/02"},
    {"kitty f3 and ctrl+f3", KITTY, "\x1b[13~\x1b[13;5~", "K10BD/00 M04 K10E0/04"},
    {"kitty alt+f4 and its release", KITTY, "\x1b[1;3S\x1b[1;3:3S", "M08 K10EB/08 U10EB"},
    {"kitty up press and release", KITTY, "\x1b[A\x1b[1;1:3A", "K10C8/00 U10C8"},
    {"kitty ctrl+ins, shift+del", KITTY, "\x1b[2;5~\x1b[3;2~", "M04 K10BA/04 M02 K10C6/02"},
    {"kitty alt+digit, alt+minus", KITTY, "\x1b[49;3u\x1b[45;3u", "M08 K10F8/08 K1082/08"},
    {"kitty altgr (level 3) types text", KITTY, "\x1b[57453;1u\x1b[113;1;64u", "K0040/00"},
    {"kitty right alt as altgr: text, no alt", KITTY, "\x1b[57449;3u\x1b[113;3;64u\x1b[57449;1:3u", "K0040/00"},
    {"kitty alt+letter on a non-Latin layout", KITTY, "\x1b[1072::102;3u", "M08 K10A1/08"},
    {"kitty keypad digit and keypad cursor", KITTY, "\x1b[57400;;49u\x1b[57417u", "K0031/00 K10CB/00"},
    {"kitty caps lock changes nothing", KITTY, "\x1b[57358;65u\x1b[97;65;97u", "K0061/00"},
    {"kitty focus out forgets held modifiers", KITTY, "\x1b[57442;5u\x1b[O", "M04 FO M00"},
    // Mouse (SGR and X10).
    {"sgr press and release", LEGACY, "\x1b[<0;3;4M\x1b[<0;3;4m", "P0@2,3 R0@2,3"},
    {"sgr drag and motion", LEGACY, "\x1b[<32;5;4M\x1b[<35;6;4M", "V@4,3 V@5,3"},
    {"sgr right button", LEGACY, "\x1b[<2;1;1M\x1b[<2;1;1m", "P2@0,0 R2@0,0"},
    {"sgr modifiers do not hide the button", LEGACY, "\x1b[<16;3;4M", "P0@2,3"},
    {"sgr wheel", LEGACY, "\x1b[<64;1;1M\x1b[<65;2;2M", "W+@0,0 W-@1,1"},
    {"sgr sideways wheel and extra buttons ignored", LEGACY, "\x1b[<66;1;1M\x1b[<128;1;1M", ""},
    {"sgr beyond column 223", LEGACY, "\x1b[<0;300;60M", "P0@299,59"},
    {"x10 press and release", LEGACY, "\x1b[M #$\x1b[M##$", "P0@2,3 R@2,3"},
    {"x10 bytes are not utf-8", LEGACY, "\x1b[M \xc3\xa9" "a", "P0@162,136 K0061/00"},
    // Bracketed paste.
    {"paste", LEGACY, "\x1b[200~hi\x1b[201~", "K0068/00p K0069/00p"},
    {"paste line ends", LEGACY, "\x1b[200~a\r\nb\nc\x1b[201~", "K0061/00p K000D/00p K0062/00p K000D/00p K0063/00p"},
    {"paste is literal", LEGACY, "\x1b[200~\x1b[A\x1b\x1b[201~x", "K005B/00p K0041/00p K0078/00"},
    {"paste utf-8 and controls", LEGACY, "\x1b[200~\xc3\xa9\x01\t\x1b[201~", "K0082/00p K0009/00p"},
    {"paste drops overlong utf-8", LEGACY, "\x1b[200~\xc0\x8d\xc1\x81" "b\x1b[201~", "K0062/00p"},
    // Focus and the replies to queries.
    {"focus in/out", LEGACY, "\x1b[I\x1b[O", "FI FO"},
    {"kitty flags reply", LEGACY, "\x1b[?31u", "kitty=31"},
    {"device attributes", LEGACY, "\x1b[?62;22;52c", "DA"},
    {"mode report", LEGACY, "\x1b[?2026;2$y", "mode2026=2"},
    {"extended cursor report", LEGACY, "\x1b[?3;5R", "CPR4,2"},
    // Unknown sequences are swallowed whole.
    {"unknown CSI", LEGACY, "\x1b[99;99zq", "K0071/00"},
    {"secondary DA reply", LEGACY, "\x1b[>1;4000;29cq", "K0071/00"},
    {"unknown private CSI", LEGACY, "\x1b[?1;2;3xq", "K0071/00"},
    {"unknown SS3", LEGACY, "\x1bO~q", "K0071/00"},
    {"unknown tilde key", LEGACY, "\x1b[99~q", "K0071/00"},
    {"too many sub-parameters", LEGACY, "\x1b[1;1:1:1:1:1:1:1:1:1:1Aq", "K0071/00"},
    {"overlong sequence", LEGACY, "\x1b[" + std::string(400, '1') + "Aq", "K0071/00"},
    {"urxvt mouse", LEGACY, "\x1b[32;3;4Mq", "K0071/00"},
    {"control byte inside a sequence", LEGACY, "\x1b[1;\rq", "K000D/00 K0071/00"},
    // ESC prefixes meeting the next key at once.
    {"alt+f, then f1", LEGACY, "\x1b" "f\x1bOP", "K10A1/08 K10BB/00"},
    {"esc, then alt+o", LEGACY, "\x1b\x1bo", "K001B/00 K1098/08"},
    {"alt+shift+o, then f1", LEGACY, "\x1bO\x1bOP", "K1098/0A K10BB/00"},
    {"esc, alt+shift+o, then f1", LEGACY, "\x1b\x1bO\x1bOP", "K001B/00 K1098/0A K10BB/00"},
    {"alt+[, then up", LEGACY, "\x1b[\x1b[A", "K109A/08 K10C8/00"},
    {"alt+shift+o, then enter", LEGACY, "\x1bO\r", "K1098/0A K000D/00"},
};

class DecoderTable : public ::testing::TestWithParam<Case> {};

// Where the reads are cut must not change the result. The decoder has no clock, so a pause between
// two Feed calls means nothing until Expire() is called, and the splits can be tried without
// sleeping. Each run builds a new decoder, because state left by one run would change the next.
TEST_P(DecoderTable, WholeByteByByteAndSplitAtEveryOffset) {
    const Case& c = GetParam();
    {
        InputDecoder d(OptionsFor(c.mode));
        std::vector<InputEvent> out;
        d.Feed(c.bytes, out);
        EXPECT_EQ(Describe(out), c.expected) << "whole";
        // This makes completeness a condition for being in the table: a row ending in a lone ESC
        // or half a sequence fails here even if its events match. Such input belongs in the expiry
        // tests below.
        EXPECT_FALSE(d.TimeoutNeeded()) << "nothing may be left waiting";
    }
    {
        InputDecoder d(OptionsFor(c.mode));
        std::vector<InputEvent> out;
        // The view points at the loop's own copy of the byte and is valid only during this call,
        // so the decoder has to store whatever it still needs. For C3 A9, the first call must keep
        // C3 for the second to yield code 82h.
        for (char ch : c.bytes) d.Feed(std::string_view(&ch, 1), out);
        EXPECT_EQ(Describe(out), c.expected) << "byte by byte";
    }
    // A string of n bytes has n - 1 inner cuts. ESC [ A is tried as ESC then [A, and as ESC [ then
    // A; both must give the Up key and not Esc or Alt+[ followed by text.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
        InputDecoder d(OptionsFor(c.mode));
        std::vector<InputEvent> out;
        d.Feed(std::string_view(c.bytes).substr(0, split), out);
        d.Feed(std::string_view(c.bytes).substr(split), out);
        // ASSERT leaves the test at the first bad offset, so one fault doesn't repeat its message
        // for each later split.
        ASSERT_EQ(Describe(out), c.expected) << "split at " << split;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique. Other characters become '_', and the row index is appended because different names can
// collapse to the same text: "ctrl+left/right", the sixth row, becomes "ctrl_left_right_5".
// Inserting a row therefore renames the ones after it, which matters to saved test filters.
INSTANTIATE_TEST_SUITE_P(Captured, DecoderTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string n;
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values, which a plain char may hold.
                             for (const char* p = param.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n + "_" + std::to_string(param.index);
                         });

// A decoder together with the events it has produced but no check has taken yet. The decoder's
// state lives on across checks; only the event list is emptied.
struct Fed {
    InputDecoder d;
    std::vector<InputEvent> out;
    explicit Fed(DecoderOptions o = {}) : d(o) {}
    // A char pointer passed here is measured up to its first NUL, so input containing a zero byte
    // needs a string_view with an explicit length.
    Fed& operator<<(std::string_view bytes) {
        d.Feed(bytes, out);
        return *this;
    }
    // Returns everything not yet taken, not just what the expiry added. Call Take() first when the
    // two must be told apart.
    std::string Expire() {
        d.Expire(out);
        return Take();
    }
    // Clears the list after describing it, so the next check sees only events that came later.
    std::string Take() {
        std::string s = Describe(out);
        out.clear();
        return s;
    }
};

// A lone ESC is ambiguous until time passes: it may be the Esc key or the first byte of a
// sequence. Nothing may come out before Expire(), and afterwards no wait may remain, or the caller
// would keep expiring an idle decoder.
TEST(DecoderEscape, LoneEscWaitsThenBecomesEsc) {
    Fed f;
    f << "\x1b";
    EXPECT_EQ(f.Take(), "");
    // ASSERT rather than EXPECT, since the next line dereferences the optional, which is undefined
    // when it is empty.
    ASSERT_TRUE(f.d.TimeoutNeeded());
    EXPECT_EQ(*f.d.TimeoutNeeded(), DecoderOptions{}.escapeWait);
    EXPECT_EQ(f.Expire(), "K001B/00");
    EXPECT_FALSE(f.d.TimeoutNeeded());
}

// The finished 'x' must not be held back by the ESC behind it, while that ESC must still join the
// next read to form the Up key.
TEST(DecoderEscape, EscAtAReadBoundaryJoinsTheNextRead) {
    Fed f;
    f << "x\x1b";
    EXPECT_EQ(f.Take(), "K0078/00");
    f << "[A";
    EXPECT_EQ(f.Take(), "K10C8/00");
}

// Expiry is final. The same two bytes that completed an Up key in the test above are plain '['
// (5Bh) and 'A' (41h) once the ESC has been given out as Esc.
TEST(DecoderEscape, AfterTheWaitTheNextBytesAreTypedText) {
    Fed f;
    f << "\x1b";
    EXPECT_EQ(f.Expire(), "K001B/00");
    f << "[A";
    EXPECT_EQ(f.Take(), "K005B/00 K0041/00");
}

TEST(DecoderEscape, WhatExpiresIsDecidedByWhatCame) {
    struct {
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"\x1b\x1b", "K001B/00 K001B/00"},  // Esc pressed twice
        {"\x1b[", "K109A/08"},              // Alt+[
        {"\x1bO", "K1098/0A"},              // Alt+Shift+O
        {"\x1b\x1bO", "K001B/00 K1098/0A"},  // Esc, then Alt+Shift+O
        {"\x1b\x1b[", "K001B/00 K109A/08"},  // Esc, then Alt+[
        {"\x1b[1;5", ""},                   // half a sequence is never typed
        {"\x1b[<0;3", ""},
        {"\xe2\x94", ""},
        {"\x1b[M ", ""},
    };
    for (const auto& c : cases) {
        Fed f;
        f << c.bytes;
        // The failure text skips the first byte, which keeps a raw ESC from reaching the terminal
        // that shows the log. This relies on each string having at least one byte.
        EXPECT_EQ(f.Take(), "") << c.bytes + 1;
        EXPECT_TRUE(f.d.TimeoutNeeded());
        EXPECT_EQ(f.Expire(), c.expected) << c.bytes + 1;
        // A plain letter shows what state is left. A remaining Alt prefix would turn 'q' into
        // K1090/08, and an unfinished CSI sequence would swallow it as its final byte.
        f << "q";
        EXPECT_EQ(f.Take(), "K0071/00") << "decoder back in its ground state";
    }
}

// Once a parameter digit follows ESC [, the bytes can no longer be just Alt+[, so the decoder can
// allow a slow line more time. With the defaults that is 300 ms against 30 ms.
TEST(DecoderEscape, HalfASequenceWaitsLongerThanALoneEsc) {
    Fed f;
    f << "\x1b[1";
    ASSERT_TRUE(f.d.TimeoutNeeded());
    EXPECT_GT(*f.d.TimeoutNeeded(), DecoderOptions{}.escapeWait);
}

// ESC O and ESC [ are also what Alt+Shift+O and Alt+[ send. They get the short wait so that those
// keys don't lag by the time allowed for half a sequence.
TEST(DecoderEscape, BareIntroducerWaitsNoLongerThanALoneEsc) {
    for (const char* bytes : {"\x1bO", "\x1b[", "\x1b\x1bO"}) {
        Fed f;
        f << bytes;
        ASSERT_TRUE(f.d.TimeoutNeeded()) << bytes + 1;
        EXPECT_EQ(*f.d.TimeoutNeeded(), DecoderOptions{}.escapeWait) << bytes + 1;
    }
}

// The same bytes have two meanings. As a report, 1;5 is row 1, column 5, which is column 4, row 0
// when counted from zero. As a key, parameter 5 minus 1 is 4, the Ctrl bit, on F3. One expected
// report covers one reply, so the second copy is the key again.
TEST(DecoderCursorReport, CtrlF3IsAReportOnlyWhileOneIsAwaited) {
    Fed f;
    f.d.ExpectCursorReport();
    f << "\x1b[1;5R";
    EXPECT_EQ(f.Take(), "CPR4,0");
    f << "\x1b[1;5R";
    EXPECT_EQ(f.Take(), "K10E0/04");
}

// Characters past the limit are dropped, but the end marker after them must still be seen. Here
// 'd' and 'e' vanish, while 'f' arrives as a typed key without the "p" suffix.
TEST(DecoderPaste, LongPasteIsCutAtTheLimit) {
    DecoderOptions o;
    o.pasteLimit = 3;
    Fed f(o);
    f << "\x1b[200~abcde\x1b[201~f";
    EXPECT_EQ(f.Take(), "K0061/00p K0062/00p K0063/00p K0066/00");
}

TEST(DecoderPaste, PasteWithoutEndEndsAfterItsWait) {
    Fed f;
    // ESC [ 2 0 is the beginning of the end marker ESC [ 2 0 1 ~, so it is held back rather than
    // delivered. The wait is still the paste's own, not the shorter one for half a sequence.
    f << "\x1b[200~ab\x1b[20";
    EXPECT_EQ(f.Take(), "K0061/00p K0062/00p");
    ASSERT_TRUE(f.d.TimeoutNeeded());
    EXPECT_EQ(*f.d.TimeoutNeeded(), DecoderOptions{}.pasteWait);
    // The held bytes turn out to be pasted text. The ESC is dropped, as in other pastes, and '[',
    // '2' and '0' come out still marked as pasted.
    EXPECT_EQ(f.Expire(), "K005B/00p K0032/00p K0030/00p");
    f << "\x1b[A";
    EXPECT_EQ(f.Take(), "K10C8/00") << "keys are keys again";
}

TEST(DecoderKitty, HeldKeysFollowPressAndRelease) {
    DecoderOptions o;
    o.trackModifiers = true;
    Fed f(o);
    f << "\x1b[97;;97u";
    EXPECT_TRUE(f.d.AnyKeyHeld());
    f << "\x1b[57441;2u";  // Shift alone is not a held key
    // The release of 'a' carries Shift (2 - 1 = 1) and event type 3. It must match the press
    // although the modifiers differ from those at the time 'a' went down, and it leaves Shift in
    // force.
    f << "\x1b[97;2:3u";
    EXPECT_FALSE(f.d.AnyKeyHeld());
    EXPECT_EQ(f.d.ModifierState(), SHIFT_LEFT);
    // Enter goes down and no release follows, because the terminal reports nothing more once the
    // focus has gone. Without the reset on ESC [ O it would count as held for good.
    f << "\x1b[13u\x1b[O";
    EXPECT_FALSE(f.d.AnyKeyHeld()) << "focus out forgets what was held";
    EXPECT_EQ(f.d.ModifierState(), 0);
}

// With tracking on, the Alt press would first give "M08". Here that key alone yields nothing, and
// F still gets Alt from its own parameter, 3 - 1 = 2.
TEST(DecoderKitty, WithoutTrackingModifiersStayInsideTheirKeys) {
    Fed f;  // kitty flags without event types: no Modifiers events, nothing held
    f << "\x1b[57443;3u\x1b[102;3u";
    EXPECT_EQ(f.Take(), "K10A1/08");
    EXPECT_FALSE(f.d.AnyKeyHeld());
    EXPECT_EQ(f.d.ModifierState(), 0);
}

// A digit made with Shift on the main keys and one from the keypad share the same code and shift
// byte, so only the layoutCharacter flag tells them apart.
TEST(DecoderKitty, OnlyTheKeypadsOwnKeysAreKeypadKeys) {
    struct KeypadCase {
        const char* name;
        const char* bytes;
        const char* expected;
        // True when the character comes from the keyboard layout, false when it comes from one of
        // the keypad's own keys.
        bool layout;
    };
    const KeypadCase cases[] = {
        // A French layout: the key of '&' gives '1' with Shift, of ';' gives '.'.
        {"shift+1 on a layout with digits on shift", "\x1b[38:49:49;2;49u", "K0031/02", true},
        {"shift+0 without text reported", "\x1b[224:48:48;2u", "K0030/02", true},
        {"shift+. on a layout with . on shift", "\x1b[59:46:44;2;46u", "K002E/02", true},
        {"keypad 1 with shift", "\x1b[57400;2u", "K0031/02", false},
        {"keypad 0 with shift and text", "\x1b[57399;2;48u", "K0030/02", false},
        {"keypad decimal with shift", "\x1b[57409;2u", "K002E/02", false},
        {"a plain terminal's digit", "1", "K0031/00", true},
    };
    for (const KeypadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fed f(OptionsFor(KITTY));
        f << "\x1b[57441;2u";  // Shift held, where the case has it
        // Drops the M02 event of the Shift press, so that the count below covers the tested key
        // alone.
        f.out.clear();
        f << c.bytes;
        // Has to stop the test on failure, since out[0] is read next. It also shows that no second
        // Modifiers event appears. The last row expects shift byte 00 even with Shift held, as a
        // plain text byte carries no modifiers of its own.
        ASSERT_EQ(f.out.size(), 1u);
        // Checked on the event itself because the text form doesn't show it: Shift+1 and keypad 1
        // with Shift both read "K0031/02".
        EXPECT_EQ(f.out[0].key.layoutCharacter, c.layout);
        EXPECT_EQ(f.Take(), c.expected);
    }
}

// The value set by SetLegacyModifiers() stays in force until it is replaced; one call covers both
// keys of each Feed.
TEST(DecoderLinuxConsole, LiveModifiersReachKeysThatCarryNone) {
    DecoderOptions o;
    o.linuxConsole = true;
    Fed f(o);
    f.d.SetLegacyModifiers(SHIFT_CTRL);
    // The second '[' decides what D means: ESC [ D is the Left arrow, while ESC [ [ D is the
    // console's F4.
    f << "\x1b[D\x1b[[D";
    EXPECT_EQ(f.Take(), "K10F3/04 K10E1/04");
    f.d.SetLegacyModifiers(SHIFT_LEFT);
    f << "\t\x1b[3~";
    EXPECT_EQ(f.Take(), "K108F/02 K10C6/02");
}

// The rows also fix what happens without a direct match: Ctrl+Shift+Tab gives the Shift+Tab code,
// Ctrl+Down falls back to the plain Down code and leaves Ctrl to the shift byte, and Begin gives
// 0.
TEST(KeyTable, EveryNamedCombinationHasItsCode) {
    struct {
        TerminalKey key;
        std::uint8_t shift;
        KeyCode code;
    } rows[] = {
        {TerminalKey::F4, SHIFT_ALT, KEY_ALT_F4},
        {TerminalKey::F4, SHIFT_CTRL, KEY_CTRL_F4},
        {TerminalKey::F8, SHIFT_RIGHT, KEY_SHIFT_F8},
        {TerminalKey::Insert, SHIFT_CTRL, KEY_CTRL_INS},
        {TerminalKey::Insert, SHIFT_RIGHT, KEY_SHIFT_INS},
        {TerminalKey::Delete, SHIFT_LEFT, KEY_SHIFT_DEL},
        {TerminalKey::Backspace, SHIFT_ALT, KEY_ALT_BS},
        {TerminalKey::Tab, SHIFT_LEFT, KEY_SHIFT_TAB},
        {TerminalKey::Tab, SHIFT_LEFT | SHIFT_CTRL, KEY_SHIFT_TAB},
        {TerminalKey::PageUp, SHIFT_CTRL, KEY_CTRL_PGUP},
        {TerminalKey::Down, SHIFT_CTRL, KEY_DN},
        {TerminalKey::Begin, 0, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(KeyCodeFor(r.key, r.shift), r.code) << static_cast<int>(r.key) << " " << int(r.shift);
    // Stops at F10 because F11 and F12 don't continue the run: F10 is 10C4h but F11 is 1085h.
    // Within the run, F4 (i = 3) is 10BBh + 3 = 10BEh plain and 10E8h + 3 = 10EBh with Alt. This
    // also relies on the enum listing F1 to F10 in order.
    for (int i = 0; i < 10; ++i) {
        auto key = static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + i);
        EXPECT_EQ(KeyCodeFor(key, 0), KEY_F1 + i);
        EXPECT_EQ(KeyCodeFor(key, SHIFT_LEFT), KEY_SHIFT_F1 + i);
        EXPECT_EQ(KeyCodeFor(key, SHIFT_CTRL), KEY_CTRL_F1 + i);
        EXPECT_EQ(KeyCodeFor(key, SHIFT_ALT), KEY_ALT_F1 + i);
    }
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(KeyCodeForCharacter(U'a' + i, SHIFT_ALT), kAltLetterKeys[i]);
        // Alt combinations name the key, not the character, so 'A' with Shift must give the code
        // of 'a'. Only the shift byte of the event tells them apart.
        EXPECT_EQ(KeyCodeForCharacter(U'A' + i, SHIFT_ALT | SHIFT_LEFT), kAltLetterKeys[i]);
        // Ctrl+letter is the ASCII control code, from 1 for A to 26 (1Ah) for Z.
        EXPECT_EQ(KeyCodeForCharacter(U'a' + i, SHIFT_CTRL), i + 1);
    }
    // Compared through a table because the codes don't run in digit order: Alt+0 is 1081h, while
    // Alt+1 is 10F8h.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(KeyCodeForCharacter(U'0' + i, SHIFT_ALT), kAltDigitKeys[i]);
}

}  // namespace
}  // namespace platform
