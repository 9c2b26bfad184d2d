/*
 * Tests the help file reader from the code tree up to the topic index, then how the file is found
 * on disk. Small trees, bit positions and widths are compared with values worked out by hand.
 * Longer texts are coded by Compress, which builds its tree with the same BuildHelpTree as the
 * reader, so one text can be read in both forms and must give the same lines. Decoder and index
 * tests read bytes in memory, while the location tests write real files to a temporary folder. The
 * index lives in the program-wide helpFile, so tests that build one reset that state before and
 * after.
 */
#include "menus_dialogs/help_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_test_drives.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The two children of an internal node by node number: below 256 a character, from 256 on another
// internal node. The comparison lets whole trees be checked as vectors.
struct InternalNode {
    int zero;
    int one;
    friend bool operator==(const InternalNode&, const InternalNode&) = default;
};

// Internal nodes follow the 256 leaves in the order they were made, so entry k of the result is
// node 256 + k and the list also records the order of the pairings.
std::vector<InternalNode> InternalNodes(const HelpTree& tree) {
    std::vector<InternalNode> nodes;
    for (std::size_t i = HELP_LEAF_COUNT; i < tree.helpNodes.size(); ++i) {
        nodes.push_back({tree.helpNodes[i].zeroChild, tree.helpNodes[i].oneChild});
    }
    return nodes;
}

// Characters left out of the map keep weight 0, which means they do not occur and take no part in
// the pairing.
HelpTree TreeOf(const std::map<int, std::uint16_t>& weights) {
    std::array<std::uint16_t, HELP_LEAF_COUNT> table{};
    for (auto [c, w] : weights) table[static_cast<std::size_t>(c)] = w;
    return BuildHelpTree(table);
}

TEST(HelpTree, PairsTheTwoLightestWithTiesGoingByNodeOrder) {
    struct Case {
        const char* what;
        std::map<int, std::uint16_t> weights;
        std::vector<InternalNode> expected;
        int root;
    };
    // The last case, traced: 97 and 98 weigh 1 each and become node 256 with weight 2. Leaf 10
    // also weighs 2 and wins the tie by its lower number, so it is the zero child of the root 257.
    // A changed tie rule would still give a valid tree, but one that misreads existing coded
    // files.
    const Case cases[] = {
        // The lightest is a, the second lightest b; a lighter node pushes a down to b only
        // when a was strictly lighter than b.
        {"3, 3, 1 at 10, 11, 12", {{10, 3}, {11, 3}, {12, 1}}, {{12, 11}, {10, 256}}, 257},
        {"all equal", {{65, 1}, {66, 1}, {67, 1}, {68, 1}}, {{65, 66}, {67, 68}, {256, 257}}, 258},
        {"lighter pair after a heavy one", {{1, 5}, {2, 2}, {3, 2}}, {{2, 3}, {256, 1}}, 257},
        {"a tie keeps the earlier second", {{0, 2}, {1, 2}, {2, 2}, {3, 1}},
         {{3, 1}, {0, 2}, {256, 257}}, 258},
        {"an internal node ties with a leaf", {{10, 2}, {97, 1}, {98, 1}}, {{97, 98}, {10, 256}}, 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HelpTree tree = TreeOf(c.weights);
        EXPECT_EQ(InternalNodes(tree), c.expected);
        EXPECT_EQ(tree.helpRoot, c.root);
        EXPECT_TRUE(tree.CanDecode());
        for (std::size_t i = HELP_LEAF_COUNT; i < tree.helpNodes.size(); ++i) {
            const HelpNode& node = tree.helpNodes[i];
            // The sum is computed as int, so the cast is needed to wrap it to 16 bits as the
            // stored weight does.
            EXPECT_EQ(node.weight, static_cast<std::uint16_t>(
                                       tree.helpNodes[static_cast<std::size_t>(node.zeroChild)].weight +
                                       tree.helpNodes[static_cast<std::size_t>(node.oneChild)].weight));
        }
    }
}

TEST(HelpTree, TreesThatCannotDecode) {
    EXPECT_EQ(TreeOf({}).helpRoot, -1);
    EXPECT_FALSE(TreeOf({}).CanDecode());
    // One character alone would take no bits at all: a reader would never reach the end.
    EXPECT_EQ(TreeOf({{'\n', 7}}).helpRoot, '\n');
    EXPECT_FALSE(TreeOf({{'\n', 7}}).CanDecode());
    // 16-bit weights wrap: the pair's node weighs 0 and drops out, leaving no root.
    const HelpTree wrapped = TreeOf({{0, 0x8000}, {1, 0x8000}});
    // The pair is still joined into node 256, but 0x8000 + 0x8000 is 0x10000, which leaves 0 in 16
    // bits.
    EXPECT_EQ(wrapped.helpNodes[256].weight, 0);
    EXPECT_FALSE(wrapped.CanDecode());
}

// A file made by hand: weights a 1, b 1, newline 2 give the codes newline 0, a 10, b 11
// (see "an internal node ties with a leaf"). The text "a\n", "ab\n", "b\n" is 100 10110 110:
// the second line ends exactly on the byte boundary. The five zero bits that fill the last
// byte decode as newlines.
const Bytes kHandMade = {0x00, 0x00, 0x03, 0x00, 0x0A, 0x02, 0x00, 0x61, 0x01,
                         0x00, 0x62, 0x01, 0x00, 0x96, 0xC0};
// The header takes 4 bytes (the ignored word and the count), then 3 entries of 3 bytes each: 4 + 9
// = 13.
constexpr std::int32_t kTextStart = 13;

// Reads from the current position until the reader reports the end, so it finishes only with a
// tree whose characters take at least one bit each. Lines keep their newline, and an overlong line
// gives several entries.
std::vector<std::string> ReadAll(HelpReader& reader) {
    std::vector<std::string> lines;
    std::array<char, HELP_LINE_SIZE> buffer{};
    while (const char* line = reader.ReadHelpTextLine(buffer)) lines.emplace_back(line);
    return lines;
}

TEST(HelpDecoder, DecodesBitsFromTheMostSignificantDownAndStopsAtTheEnd) {
    // The tree is declared before the reader because the reader keeps using it and must be
    // destroyed first.
    HelpTree tree;
    auto reader = OpenHelpMemory(kHandMade, false, tree);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader->HelpSeek({kTextStart, 8}));
    // Three lines were coded; the other five are the zero fill bits of 0xC0, each a complete code
    // for a newline.
    const std::vector<std::string> expected = {"a\n", "ab\n", "b\n", "\n", "\n", "\n", "\n", "\n"};
    EXPECT_EQ(ReadAll(*reader), expected);
}

TEST(HelpDecoder, PositionsAreBitExactAndSeekingReturnsToThem) {
    HelpTree tree;
    auto reader = OpenHelpMemory(kHandMade, false, tree);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader->HelpSeek({kTextStart, 8}));
    std::array<char, HELP_LINE_SIZE> buffer{};
    std::vector<HelpPosition> positions;
    for (int i = 0; i < 4; ++i) {
        // The position is taken before the read, so entry i is where line i begins.
        positions.push_back(reader->HelpTell());
        ASSERT_NE(reader->ReadHelpTextLine(buffer), nullptr);
    }
    // Before the first line no bit is read; after "ab\n" the next byte is untouched.
    const std::vector<HelpPosition> expected = {{13, 8}, {13, 3}, {14, 8}, {14, 3}};
    // "a\n" takes 3 bits, so the second line starts at {13, 3}. Its 5 bits use up byte 13, and the
    // third line starts at {14, 8}: byte 14 comes next and none of it has been read.
    EXPECT_EQ(positions, expected);

    // The seeks run backwards through the text and land both inside bytes and on their boundaries,
    // so bits left over from the previous read would show up as a wrong line.
    const std::vector<std::pair<HelpPosition, std::string>> seeks = {
        {{14, 3}, "\n"}, {{14, 8}, "b\n"}, {{13, 3}, "ab\n"}, {{13, 8}, "a\n"},
        // No bit of byte 14 consumed, said the other way.
        {{14, 0}, "b\n"},
    };
    for (const auto& [position, line] : seeks) {
        SCOPED_TRACE(testing::Message() << position.offset << "," << position.bits);
        ASSERT_TRUE(reader->HelpSeek(position));
        ASSERT_NE(reader->ReadHelpTextLine(buffer), nullptr);
        EXPECT_EQ(std::string(buffer.data()), line);
    }
    // A position taken at a byte boundary reads no byte until a bit is needed.
    ASSERT_TRUE(reader->HelpSeek({14, 8}));
    EXPECT_EQ(reader->HelpTell(), (HelpPosition{14, 8}));
    ASSERT_TRUE(reader->HelpSeek({14, 3}));
    EXPECT_EQ(reader->HelpTell(), (HelpPosition{14, 3}));

    EXPECT_FALSE(reader->HelpSeek({14, 9}));
    EXPECT_FALSE(reader->HelpSeek({-1, 8}));
    // Past the end there is nothing to read, whichever bit count.
    ASSERT_TRUE(reader->HelpSeek({99, 2}));
    // The seek past the end is accepted; it is the read that reports the end.
    EXPECT_EQ(reader->ReadHelpTextLine(buffer), nullptr);
}

TEST(HelpDecoder, DamagedHeadersGiveNoReader) {
    // The first three headers stop before the data they promise: in the third, the count says 3
    // but the second entry ends after its character. The last three are complete but give a tree
    // without an internal root. In the final one the low byte comes first, so 0x00, 0x80 is the
    // weight 0x8000.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"no count", {0x00, 0x00, 0x03}},
        {"table cut short", {0x00, 0x00, 0x03, 0x00, 0x0A, 0x02, 0x00, 0x61}},
        {"no character", {0x00, 0x00, 0x00, 0x00, 0x55}},
        {"one character", {0x00, 0x00, 0x01, 0x00, 0x0A, 0x05, 0x00, 0xFF}},
        {"weights wrap to nothing", {0x00, 0x00, 0x02, 0x00, 0x41, 0x00, 0x80, 0x42, 0x00, 0x80}},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        HelpTree tree;
        EXPECT_EQ(OpenHelpMemory(bytes, false, tree), nullptr);
    }
}

// Codes a text the way a help file writer must: the tree from the text's own counts.
Bytes Compress(const std::string& text) {
    std::array<std::uint16_t, HELP_LEAF_COUNT> weights{};
    for (char c : text) ++weights[static_cast<std::uint8_t>(c)];
    const HelpTree tree = BuildHelpTree(weights);
    // Room for the ignored word and the count, which is filled in once the entries are known. Its
    // low byte is enough as long as the text has fewer than 256 different characters.
    Bytes out = {0x00, 0x00, 0x00, 0x00};
    int entries = 0;
    for (int c = 0; c < HELP_LEAF_COUNT; ++c) {
        const std::uint16_t w = weights[static_cast<std::size_t>(c)];
        if (w == 0) continue;
        ++entries;
        out.insert(out.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(w & 0xFF),
                               static_cast<std::uint8_t>(w >> 8)});
    }
    out[2] = static_cast<std::uint8_t>(entries);
    std::vector<bool> bits;
    for (char c : text) {
        std::vector<bool> code;
        // Climbs from the leaf to the root, noting at each step whether the node was its parent's
        // one child. This yields the last bit first, so the code is appended in reverse: for b in
        // the hand-made file above, the steps are 98, 256, 257.
        for (int node = static_cast<std::uint8_t>(c); node != tree.helpRoot;) {
            const int parent = tree.helpNodes[static_cast<std::size_t>(node)].parentNode;
            code.push_back(tree.helpNodes[static_cast<std::size_t>(parent)].oneChild == node);
            node = parent;
        }
        bits.insert(bits.end(), code.rbegin(), code.rend());
    }
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        std::uint8_t byte = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            // The first bit ends up in 0x80, the order in which the reader takes them. Positions
            // past the last bit count as 0 and fill the byte.
            byte = static_cast<std::uint8_t>(byte << 1 | (i + j < bits.size() && bits[i + j]));
        }
        out.push_back(byte);
    }
    return out;
}

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(HelpDecoder, DropsCarriageReturnsAndCutsOverlongLinesInBothForms) {
    const std::string longLine(200, 'x');
    const std::string text = "one\r\ntwo\n" + longLine + "\n<end>\n";
    for (bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain" : "compressed");
        const Bytes bytes = plain ? AsBytes(text) : Compress(text);
        HelpTree tree;
        auto reader = OpenHelpMemory(bytes, plain, tree);
        ASSERT_NE(reader, nullptr);
        auto lines = ReadAll(*reader);
        // If fewer than five lines were read, this adds empty strings, which still fail the
        // comparison.
        if (!plain) lines.resize(5);  // the fill bits of the last byte follow "<end>"
        // The buffer holds 160 characters including the NUL, so the 200 x's arrive as 159 and then
        // 41 with the newline. Nothing is lost between the pieces.
        const std::vector<std::string> expected = {"one\n", "two\n", std::string(159, 'x'),
                                                   std::string(41, 'x') + "\n", "<end>\n"};
        EXPECT_EQ(lines, expected);
    }
}

TEST(HelpPlainText, ReadsAsDosTextModeWithByteOffsets) {
    // The literal is split after \x1A because the "a" and "f" of "after" would otherwise be read
    // as more hex digits.
    const std::string text = "ab\r\nc\rd\n\x1A" "after\n";
    const Bytes bytes = AsBytes(text);
    HelpTree tree;
    auto reader = OpenHelpMemory(bytes, true, tree);
    ASSERT_NE(reader, nullptr);
    std::array<char, HELP_LINE_SIZE> buffer{};
    ASSERT_NE(reader->ReadHelpTextLine(buffer), nullptr);
    EXPECT_EQ(std::string(buffer.data()), "ab\n");
    // Offsets count bytes of the file, not characters delivered: a, b, CR and LF make 4, although
    // the CR was dropped from the line.
    EXPECT_EQ(reader->HelpTell(), (HelpPosition{4, 0}));
    ASSERT_NE(reader->ReadHelpTextLine(buffer), nullptr);
    EXPECT_EQ(std::string(buffer.data()), "c\rd\n");  // a lone CR is text
    // Ctrl+Z ends the file, also on every later read.
    EXPECT_EQ(reader->ReadHelpTextLine(buffer), nullptr);
    EXPECT_EQ(reader->ReadHelpTextLine(buffer), nullptr);
    // Reaching Ctrl+Z does not spoil the reader: a seek to an earlier position makes it readable
    // again.
    ASSERT_TRUE(reader->HelpSeek({4, 0}));
    ASSERT_NE(reader->ReadHelpTextLine(buffer), nullptr);
    EXPECT_EQ(std::string(buffer.data()), "c\rd\n");
}

TEST(HelpNames, MatchIgnoringCaseWithQuestionMarksForAnyCharacter) {
    struct Case {
        const char* topic;
        const char* name;
        bool match;
    };
    // "?" counts on either side, in the topic name or in the name looked for, but it stands for
    // exactly one character: "ID_TAB?" does not match "ID_TAB".
    const Case cases[] = {
        {"File", "File", true},          {"file", "FILE", true},      {"File", "Files", false},
        {"ID_TAB?", "ID_TAB2", true},    {"ID_TAB?", "ID_TAB8", true}, {"ID_TAB?", "ID_TAB", false},
        {"ID_TAB?", "ID_TABS", true},    {"abc", "a?c", true},        {"abc", "abd", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HelpNameMatch(c.topic, c.name), c.match) << c.topic << " / " << c.name;
    }
}

TEST(HelpNames, LineWidthLeavesOutLinkMarkupAndTheNewline) {
    // The second case: 25 characters without the newline, less 4 for the one "[" and 9 for
    // "<ID_OPEN>", leaves 12.
    const std::pair<const char*, int> cases[] = {
        {"plain text\n", 10},
        {"see [..Open]<ID_OPEN> now\n", 12},
        {"[*.entries]<TermEntry> and [..links]<TermLink>\n", 17},
        {"a < b\n", 5},  // no ">": nothing is cut
        {"\n", 0},
    };
    for (const auto& [line, width] : cases) EXPECT_EQ(HelpLineWidth(line), width) << line;
}

// ---- The index, over both forms of the file

const char kIndexSource[] =
    "Text before the first topic is ignored\n"
    "; a comment\n"
    "<First>\n"
    "[<<]<Zero>\n"
    "[>>]<Second> trailing\n"
    "Title One\n"
    "line one\n"
    "; a comment inside a topic is no text line\n"
    "[..link]<Second> here\n"
    "<Second>\n"
    "Title Two\n"
    "<Third>\n"
    "[other bracket line\n"
    "Title Three\n"
    "text\n"
    "<Lacks the closing bracket\n"
    "passed over\n"
    "<ID_TAB?>\n"
    "Tab stops\n"
    "a\n"
    "bb\n"
    "<end>\n"
    "<AfterTheEnd>\n"
    "Never indexed\n";

// What the index should hold for one topic. A null prev or next means the topic has no such link
// line; the title keeps its newline, as ReadHelpLine returns it.
struct ExpectedTopic {
    const char* name;
    const char* prev;
    const char* next;
    const char* title;
    int lineCount;
    int widestLine;
};
// The widest line of "First" is "[..link]<Second> here": 21 characters, less 4 and less 8, gives
// 9. Title, link and comment lines are not counted. The "<" line without ">" ends "Third" but
// starts no topic, so "passed over" belongs to none.
const ExpectedTopic kIndexTopics[] = {
    {"First", "Zero", "Second", "Title One\n", 2, 9},
    {"Second", nullptr, nullptr, "Title Two\n", 0, 0},
    {"Third", nullptr, nullptr, "Title Three\n", 1, 4},
    {"ID_TAB?", nullptr, nullptr, "Tab stops\n", 2, 2},
};

// The parameter is true for the plain form and false for the compressed one.
class HelpIndexTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { ResetHelpFile(); }
    void TearDown() override { ResetHelpFile(); }
};

TEST_P(HelpIndexTest, BuildsTopicsWithLinksCountsAndTitlePositions) {
    const bool plain = GetParam();
    const Bytes bytes = plain ? AsBytes(kIndexSource) : Compress(kIndexSource);
    HelpTree tree;
    auto reader = OpenHelpMemory(bytes, plain, tree);
    ASSERT_NE(reader, nullptr);
    BuildHelpIndexFrom(*reader);

    std::vector<const HelpTopic*> topics;
    for (const HelpTopic* t = helpFile.topicList; t != nullptr; t = t->nextTopic) topics.push_back(t);
    ASSERT_EQ(topics.size(), std::size(kIndexTopics));
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const HelpTopic& topic = *topics[i];
        const ExpectedTopic& want = kIndexTopics[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(topic.topicName, want.name);
        EXPECT_EQ(topic.prevTopicName.value_or("(none)"), want.prev ? want.prev : "(none)");
        EXPECT_EQ(topic.nextTopicName.value_or("(none)"), want.next ? want.next : "(none)");
        EXPECT_EQ(topic.lineCount, want.lineCount);
        EXPECT_EQ(topic.widestLine, want.widestLine);
        EXPECT_EQ(topic.shownIn, nullptr);
        // Only the plain form has a fixed bit count; in the coded form a title can start at any
        // bit.
        if (plain) {
            EXPECT_EQ(topic.textBit, 0);
        }
        // Seeking to the saved position must give the title itself, not the "<name>" line or the
        // link lines before it.
        ASSERT_TRUE(reader->HelpSeek(topic.Position()));
        const char* title = reader->ReadHelpLine();
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title, want.title);
    }

    EXPECT_EQ(FindHelpTopic("second"), topics[1]);
    EXPECT_EQ(helpFile.currentTopic, topics[1]);
    // The "?" in the indexed name lets one topic serve a family of names.
    EXPECT_EQ(FindHelpTopic("ID_TAB6"), topics[3]);
    EXPECT_EQ(FindHelpTopic("AfterTheEnd"), nullptr);
    EXPECT_EQ(helpFile.currentTopic, topics[3]);  // a failed lookup leaves it
    FreeHelpIndex();
    EXPECT_EQ(helpFile.topicList, nullptr);
    EXPECT_EQ(helpFile.currentTopic, nullptr);
    EXPECT_EQ(FindHelpTopic("First"), nullptr);
}

// Where the data simply stop; the coded form always closes with "<end>" before its fill bits.
TEST(HelpIndex, EndOfThePlainFileEndsTopicAndIndex) {
    // The numbers are the line counts of the topics expected. A topic cut off before its title is
    // still indexed, with no lines.
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"", {}},
        {"no topic at all\n", {}},
        {"<Alone>\n", {0}},         // ends before its title
        {"<A>\nTitle\nx\ny", {2}},  // the last line lacks its newline
        {"<A>\nTitle\nx\n<B>\nT\n", {1, 0}},
    };
    for (const auto& [source, counts] : cases) {
        SCOPED_TRACE(source);
        ResetHelpFile();
        const Bytes bytes = AsBytes(source);
        HelpTree tree;
        auto reader = OpenHelpMemory(bytes, true, tree);
        ASSERT_NE(reader, nullptr);
        BuildHelpIndexFrom(*reader);
        std::vector<int> got;
        for (const HelpTopic* t = helpFile.topicList; t != nullptr; t = t->nextTopic) {
            got.push_back(t->lineCount);
        }
        EXPECT_EQ(got, counts);
    }
    ResetHelpFile();
}

INSTANTIATE_TEST_SUITE_P(BothForms, HelpIndexTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Plain" : "Compressed";
                         });

// ---- Finding the file

class HelpFileLocation : public testing::Test {
protected:
    void SetUp() override {
        ResetHelpFile();
        directory = platform::FreshTemporaryFolder("kv_help");
        SetHelpDirectory(directory.string());
    }
    void TearDown() override {
        ResetHelpFile();
        std::filesystem::remove_all(directory);
    }
    // Binary mode keeps CR LF pairs and coded bytes unchanged. An existing file of that name is
    // replaced.
    void Write(const char* name, const Bytes& bytes) {
        std::ofstream out(directory / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Indexes the file, then opens it a second time and seeks to the first topic, so a saved
    // position has to hold for a reader other than the one that built the index.
    std::string FirstTitle() {
        BuildHelpIndex();
        auto reader = OpenHelpFile();
        if (!reader || helpFile.topicList == nullptr) return "(no help)";
        reader->HelpSeek(helpFile.topicList->Position());
        const char* title = reader->ReadHelpLine();
        return title ? title : "(no title)";
    }
    std::filesystem::path directory;
};

TEST_F(HelpFileLocation, PrefersTheCompressedFileThenThePlainOne) {
    EXPECT_EQ(OpenHelpFile(), nullptr);
    EXPECT_EQ(FirstTitle(), "(no help)");

    Write("Kolvaran.TXT", AsBytes("<T>\r\nFrom the plain file\r\n<end>\r\n"));
    auto plain = OpenHelpFile();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->helpIsPlainText());
    // Destroying the reader closes the file before FirstTitle opens it again.
    plain.reset();
    EXPECT_EQ(FirstTitle(), "From the plain file\n");

    // The plain file is still there, so the title read next shows which of the two is preferred.
    Write("Kolvaran.HLP", Compress("<T>\nFrom the coded file\n<end>\n"));
    auto coded = OpenHelpFile();
    ASSERT_NE(coded, nullptr);
    EXPECT_FALSE(coded->helpIsPlainText());
    coded.reset();
    EXPECT_EQ(FirstTitle(), "From the coded file\n");
    // Opened again, the tree is kept and the file starts from its beginning.
    EXPECT_EQ(FirstTitle(), "From the coded file\n");
}

TEST_F(HelpFileLocation, AnUnusableCompressedFileLeavesThePlainOne) {
    // The header is complete but lists a single character, so no usable tree comes of it.
    // FirstTitle opens the file twice, and both times the plain one must be chosen.
    Write("Kolvaran.HLP", {0x00, 0x00, 0x01, 0x00, 0x0A, 0x01, 0x00});
    Write("Kolvaran.TXT", AsBytes("<T>\nPlain\n"));
    EXPECT_EQ(FirstTitle(), "Plain\n");
}

TEST_F(HelpFileLocation, TheIndexIsNotRebuiltWhileAHelpWindowIsOpen) {
    Write("Kolvaran.TXT", AsBytes("<Old>\nOld\n"));
    BuildHelpIndex();
    ASSERT_NE(FindHelpTopic("Old"), nullptr);
    Write("Kolvaran.TXT", AsBytes("<New>\nNew\n"));
    // Stands in for an open help window. A rebuild would replace the topics such a window refers
    // to, so "Old" must still be found although the file now holds "New".
    helpFile.helpOpen = true;
    BuildHelpIndex();
    EXPECT_NE(FindHelpTopic("Old"), nullptr);
    helpFile.helpOpen = false;
    BuildHelpIndex();
    EXPECT_EQ(FindHelpTopic("Old"), nullptr);
    EXPECT_NE(FindHelpTopic("New"), nullptr);
}

}  // namespace
