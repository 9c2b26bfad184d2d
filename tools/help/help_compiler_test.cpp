/*
 * Checks the help compiler against the program's own reader: a source is coded, read back through
 * the help index or straight from memory, and compared with the parsed topics or the prepared
 * text. The index and the reader work on state shared by the whole process, such as helpFile, so
 * the round trip fixture resets it around each test. The last two tests need no reader and run
 * tables of small sources through the preparation and the checks.
 */
#include "tools/help/help_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "menus_dialogs/help_file.h"
#include "tools/help/help_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each piece keeps its newline, because the reader's text lines carry theirs too. A closing
// newline adds no empty piece: "a\nb\n" gives "a\n" and "b\n".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from + 1));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

// Takes off one newline at most, since parsed titles and lines hold none while the reader's lines
// end in one.
std::string Strip(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

class HelpRoundTrip : public testing::Test {
protected:
    void SetUp() override { ResetHelpFile(); }
    void TearDown() override { ResetHelpFile(); }
};

// Every topic, read back through the index and the decoder of the program, is the topic of
// the source: from the compressed file and from the plain one alike.
TEST_F(HelpRoundTrip, EveryTopicReadsBackAsWritten) {
    const std::string source = HelpSourceText();
    ASSERT_FALSE(source.empty());
    const HelpSource parsed = ParseHelpSource(source);
    // The streamed part is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().line << ": " << parsed.errors.front().message;
    const Bytes coded = CompressHelpText(PrepareHelpText(source));
    EXPECT_LT(coded.size(), source.size());

    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "Kolvaran.TXT" : "Kolvaran.HLP");
        // The fixture resets once for the whole test; this gives the second pass a fresh start as
        // well.
        ResetHelpFile();
        // Made anew in each pass, so the plain pass finds no coded file beside its text.
        ScratchDirectory dir;
        if (plain) {
            dir.Write("Kolvaran.TXT", source);
        } else {
            dir.Write("Kolvaran.HLP", std::string(coded.begin(), coded.end()));
        }
        SetHelpDirectory(dir.path.string());
        BuildHelpIndex();
        auto reader = OpenHelpFile();
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->helpIsPlainText(), plain);

        std::size_t count = 0;
        for (const HelpTopic* topic = helpFile.topicList; topic != nullptr; topic = topic->nextTopic) {
            // Stops at a surplus topic in the index before parsed.topics is read past its end; the
            // count after the loop catches missing ones.
            ASSERT_LT(count, parsed.topics.size());
            const HelpSourceTopic& want = parsed.topics[count++];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(topic->topicName, want.name);
            EXPECT_EQ(topic->prevTopicName, want.prevTopicName);
            EXPECT_EQ(topic->nextTopicName, want.nextTopicName);
            EXPECT_EQ(topic->lineCount, static_cast<int>(want.lines.size()));
            int widest = 0;
            // The title takes no part in the width, and a topic without lines expects 0.
            for (const std::string& line : want.lines) widest = std::max<int>(widest, HelpLineWidth(line));
            EXPECT_EQ(topic->widestLine, widest);

            // As a help window reads it: seek, the title, then the lines up to the next topic.
            ASSERT_TRUE(reader->HelpSeek(topic->Position()));
            const char* title = reader->ReadHelpLine();
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(Strip(title), want.title);
            std::vector<std::string> text;
            // A "<" in the first column belongs to the next topic line or to "<end>", so the text
            // of this topic is over.
            for (const char* line = reader->ReadHelpLine(); line != nullptr && line[0] != '<';
                 line = reader->ReadHelpLine()) {
                text.push_back(Strip(line));
            }
            EXPECT_EQ(text, want.lines);
        }
        EXPECT_EQ(count, parsed.topics.size());
    }
}

// The whole coded text decodes to the prepared text, and every position HelpTell gives on
// the way, at a byte boundary or inside a byte, leads back to the same line.
TEST_F(HelpRoundTrip, SeeksBackToEveryLineStart) {
    const std::string prepared = PrepareHelpText(HelpSourceText());
    const Bytes coded = CompressHelpText(prepared);
    HelpTree tree;
    auto reader = OpenHelpMemory(coded, false, tree);
    ASSERT_NE(reader, nullptr);

    const std::vector<std::string> expected = Lines(prepared);
    std::vector<std::pair<HelpPosition, std::string>> lines;
    std::array<char, HELP_LINE_SIZE> buffer{};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The position has to be taken before the read, which moves the reader on to the next
        // line.
        const HelpPosition at = reader->HelpTell();
        ASSERT_NE(reader->ReadHelpTextLine(buffer), nullptr) << "line " << i;
        lines.emplace_back(at, buffer.data());
    }
    ASSERT_EQ(lines.back().second, "<end>\n");
    std::vector<std::string> decoded;
    for (const auto& line : lines) decoded.push_back(line.second);
    EXPECT_EQ(decoded, expected);

    // A bits value of 8 marks a position at a byte boundary. Both kinds must occur, or the seeks
    // below would leave one of them untried.
    const auto atBoundary = std::count_if(lines.begin(), lines.end(),
                                          [](const auto& l) { return l.first.bits == 8; });
    EXPECT_GT(atBoundary, 0);
    EXPECT_LT(atBoundary, static_cast<long>(lines.size()));
    // Going from the last line to the first makes each seek a real move back: the reader stands
    // behind the wanted line every time.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        ASSERT_TRUE(reader->HelpSeek(it->first));
        ASSERT_NE(reader->ReadHelpTextLine(buffer), nullptr);
        ASSERT_EQ(std::string(buffer.data()), it->second)
            << "at " << it->first.offset << "," << it->first.bits;
    }
}

// A text longer than 65535 characters has its frequencies scaled so that the sum, and so
// every weight of the tree, fits 16 bits; a rare character keeps a code.
TEST_F(HelpRoundTrip, LargeTextsKeepEveryCharacter) {
    // The text has 12 + 3000 * 41 + 8 = 123020 characters, 120000 of them "x", so even one
    // frequency overflows 16 bits unscaled. The single "q" is the rare one: halving its count of 1
    // in whole numbers would give 0 and leave it without a code.
    std::string text = "<Big>\nTitle\n";
    for (int i = 0; i < 3000; ++i) text += std::string(40, 'x') + "\n";
    text += "q\n<end>\n";
    const Bytes coded = CompressHelpText(text);
    const unsigned entries = coded[2] | coded[3] << 8u;
    unsigned sum = 0;
    for (unsigned e = 0; e < entries; ++e) {
        // Entries start at byte 4, after the format number and the count, and take three bytes
        // each: the character, then the frequency with its low byte first. For entry 1 the
        // frequency is in bytes 8 and 9.
        const unsigned frequency = coded[4 + 3 * e + 1] | coded[4 + 3 * e + 2] << 8u;
        EXPECT_GT(frequency, 0u);
        sum += frequency;
    }
    EXPECT_LE(sum, 0xFFFFu);
    HelpTree tree;
    auto reader = OpenHelpMemory(coded, false, tree);
    ASSERT_NE(reader, nullptr);
    std::string decoded;
    std::array<char, HELP_LINE_SIZE> buffer{};
    while (const char* line = reader->ReadHelpTextLine(buffer)) {
        decoded += line;
        // Leaves the loop at the closing line, so nothing is decoded from bits after it. An
        // "<end>" met too early still fails, as decoded would then be shorter than text.
        if (std::string(line) == "<end>\n") break;
    }
    EXPECT_EQ(decoded, text);
}

// The cases cover CR LF and a ";" line, text after "<end>", Ctrl+Z in the middle of a line, and a
// last line without a newline. In the last two the broken-off line gets its newline before "<end>"
// is added.
TEST(HelpPrepare, GivesTheTextAsTheReaderSeesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"<A>\r\nTitle\r\n; note\r\ntext\r\n", "<A>\nTitle\ntext\n<end>\n"},
        {"<A>\nT\n<end>\nafter the end\n", "<A>\nT\n<end>\n"},
        {"<A>\nT\nx\x1Ay\n", "<A>\nT\nx\n<end>\n"},
        {"<A>\nT\nlast line without end", "<A>\nT\nlast line without end\n<end>\n"},
    };
    for (const auto& [source, prepared] : cases) EXPECT_EQ(PrepareHelpText(source), prepared) << source;
}

TEST(HelpCheck, ReportsWhatWouldShowWrongInTheProgram) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    };
    // One character over the limit of 158. The string must outlive the table, which keeps only a
    // pointer to its characters.
    const std::string longLine = "<A>\nT\n" + std::string(159, 'x') + "\n";
    const Case cases[] = {
        {longLine.c_str(), 3, "line longer than 158 characters"},
        {"<A\nT\n<B>\nT\n", 1, "topic line without \">\""},
        {"<A>\n<B>\nT\n", 1, "topic \"A\" has no title line"},
        {"<A>\n[<<]<A>\n", 1, "topic \"A\" has no title line"},
        {"<A>\nT\nsee [..this]<Nowhere>\n", 3, "link to \"Nowhere\", which is no topic"},
        {"<A>\nT\nsee [..this without end\n", 3, "link not closed by \"]\" and a target in \"<\" \">\""},
        {"<A>\nT\nsee [*.this] and no target\n", 3, "link not closed by \"]\" and a target in \"<\" \">\""},
        {"<A>\nT\n[..x]<>\n", 3, "link target \"\" must have 1 to 49 characters"},
        {"<A>\n[>>]<Missing>\nT\n", 1, "next topic \"Missing\" of \"A\" does not exist"},
        {"<A>\n[<<]<Missing>\nT\n", 1, "previous topic \"Missing\" of \"A\" does not exist"},
        {"<A>\n[>>]Missing\nT\n", 2, "\"[>>]\" without a <name>"},
        {"<A>\nT\n<a>\nT\n", 3, "topic \"a\" given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const HelpSource parsed = ParseHelpSource(c.source);
        // Each source holds one fault and must give one message, so a fault may not set off
        // others. A missing title or a bad Prev or Next name is reported at the topic line, a
        // fault in the text at its own line, and a repeated name at its second use.
        ASSERT_EQ(parsed.errors.size(), 1u) << parsed.errors.front().message;
        EXPECT_EQ(parsed.errors[0].line, c.line);
        EXPECT_EQ(parsed.errors[0].message, c.message);
    }
    // Links match topic names as the program does, "?" included; other brackets are text.
    const HelpSource good = ParseHelpSource(
        "<ID_TAB?>\nTabs\nsee [*.two]<id_tab2>, [x] and [.y]<ID_TAB8>\n<end>\n<Gone>\n");
    EXPECT_TRUE(good.errors.empty());
    // "<Gone>" stands after "<end>" and so is no topic.
    ASSERT_EQ(good.topics.size(), 1u);
    // Both targets, "id_tab2" and "ID_TAB8", find "ID_TAB?", whatever their case; "[x]" gives no
    // link. The "*" after the bracket makes the first a pop-up, the "." makes the second a plain
    // link.
    ASSERT_EQ(good.topics[0].links.size(), 2u);
    EXPECT_TRUE(good.topics[0].links[0].isPopup);
    EXPECT_FALSE(good.topics[0].links[1].isPopup);
}

}  // namespace
