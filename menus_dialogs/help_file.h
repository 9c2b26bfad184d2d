// The help file: Kolvaran.HLP (Huffman-coded) or Kolvaran.TXT (plain), its decoder, bit-exact
// text positions, and the index of topics built from it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Window;

// ---- The code tree

struct HelpNode {
    std::uint8_t nodeChar = 0;
    std::uint16_t weight = 0;  // for an internal node the 16-bit (wrapping) sum of its children
    std::int16_t parentNode = -1;
    std::int16_t zeroChild = -1;  // -1 for a leaf
    std::int16_t oneChild = -1;
};

constexpr int HELP_LEAF_COUNT = 256;

struct HelpTree {
    std::vector<HelpNode> helpNodes;  // leaves 0..255 (node number = character), then internal nodes
    std::int16_t helpRoot = -1;

    // A tree decodes only when its root is an internal node: with no character, or only one,
    // every character would take no bits and a reader would never reach the end of the file.
    bool CanDecode() const;
};

// Builds the tree from the frequency of every character, pairing the two lightest parentless
// nodes with the lowest node numbers winning ties, exactly as the reader does. A help file
// writer must use this same function so that the reader rebuilds its code.
HelpTree BuildHelpTree(const std::array<std::uint16_t, HELP_LEAF_COUNT>& weights);

// ---- Positions and the text format

// A place in the help text: the byte holding the next bit and how many of its bits are
// already consumed (8: none of the next byte; the plain file always has 0).
struct HelpPosition {
    std::int32_t offset = 0;
    std::int16_t bits = 0;
    friend bool operator==(const HelpPosition&, const HelpPosition&) = default;
};

constexpr std::size_t HELP_LINE_SIZE = 160;  // a line of at most 158 characters, its newline, NUL
constexpr std::size_t HELP_LINK_NAME_MAX = 49;
constexpr std::string_view HELP_FILE_BASE = "Kolvaran";
constexpr std::string_view HELP_COMPRESSED_EXTENSION = ".HLP";
constexpr std::string_view HELP_PLAIN_EXTENSION = ".TXT";

// Characters a line shows: its length without the newline, less 4 for every "[" and less
// every group from a "<" to the next ">" (both brackets counted).
std::int16_t HelpLineWidth(std::string_view line);

// Same length, and at each position equal ignoring letter case or either character is "?".
bool HelpNameMatch(std::string_view topicName, std::string_view name);

// ---- Reading an opened help file

// Where the bytes of an opened help file come from: a host file, or memory (tests, fuzzing).
class HelpByteSource {
public:
    virtual ~HelpByteSource() = default;
    virtual int ReadByte() = 0;  // -1 at the end
    virtual std::int64_t Tell() const = 0;
    virtual bool Seek(std::int64_t offset) = 0;
};

// One opened help file. Closing the file is destroying the reader.
class HelpReader {
public:
    HelpReader(std::unique_ptr<HelpByteSource> source, bool plainText, const HelpTree* tree);

    // One line, newline included, into the buffer (NUL-terminated); nullptr at the end of
    // the data. A line longer than the buffer arrives in pieces, in both forms of the file.
    char* ReadHelpTextLine(std::span<char, HELP_LINE_SIZE> buffer);
    // Reads into helpLine until a line does not begin with ";"; nullptr at the end.
    const char* ReadHelpLine();

    HelpPosition HelpTell() const;
    // False for a position no HelpTell can give (negative offset, bit count above 8).
    bool HelpSeek(HelpPosition position);

    bool helpIsPlainText() const { return plainText; }

    std::array<char, HELP_LINE_SIZE> helpLine{};

private:
    int NextPlainByte();

    std::unique_ptr<HelpByteSource> source;
    bool plainText;
    const HelpTree* tree;
    std::uint16_t bitBuffer = 0;  // its bit 0x80 is the next bit
    int bitsUsed = 8;             // 8: the next bit needs a new byte
};

// Reads the header of a compressed help file (the ignored word, N, and N entries of character
// and frequency) from the start of the source and builds the tree. False when the header is
// cut short or gives a tree that cannot decode.
// The source is left at the start of the coded text.
bool ReadHelpHeader(HelpByteSource& source, HelpTree& tree);

// A reader over help bytes in memory: the compressed form builds its own tree from the header
// (nullptr when the header gives no usable tree). The bytes and the tree must outlive the
// reader. Used by the tests and the fuzz target.
std::unique_ptr<HelpReader> OpenHelpMemory(std::span<const std::uint8_t> bytes, bool plainText,
                                           HelpTree& tree);

// ---- The topic index

struct HelpTopic {
    std::string topicName;
    std::optional<std::string> nextTopicName;  // from the "[>>]" line
    std::optional<std::string> prevTopicName;  // from the "[<<]" line
    std::int32_t textOffset = 0;  // position of the title line
    std::int16_t textBit = 0;
    std::int16_t lineCount = 0;    // text lines after the title
    std::int16_t widestLine = 0;   // the largest HelpLineWidth of those lines
    Window* shownIn = nullptr;     // the help window showing this topic
    HelpTopic* nextTopic = nullptr;

    HelpPosition Position() const { return HelpPosition{textOffset, textBit}; }
};

// Program-wide help file state. Tests reset it with ResetHelpFile().
struct HelpFileState {
    // Where Kolvaran.HLP and Kolvaran.TXT are looked for; empty: beside the running program.
    std::string directory;
    HelpTree tree;               // built the first time the compressed file is opened
    bool treeBuilt = false;
    std::int64_t textStart = 0;  // where the coded text begins, after the header
    bool compressedUnusable = false;  // its header gives no tree: the plain file is used
    std::deque<HelpTopic> topics;     // storage of the index, in file order
    HelpTopic* topicList = nullptr;
    HelpTopic* currentTopic = nullptr;
    bool helpOpen = false;  // a help window exists: the index is not rebuilt meanwhile
};
extern HelpFileState helpFile;
void ResetHelpFile();

// The directory tests point the help file at; empty goes back to the program's own.
void SetHelpDirectory(std::string directory);
std::string HelpDirectory();

// Opens Kolvaran.HLP, else Kolvaran.TXT; nullptr when there is no help. The file is
// positioned at the start of its text (after the header of the compressed file, each time:
// the index may be built again later), and callers seek to saved positions from there.
std::unique_ptr<HelpReader> OpenHelpFile();

void BuildHelpIndex();
// The index of an already opened reader (BuildHelpIndex opens the file itself).
void BuildHelpIndexFrom(HelpReader& reader);
void FreeHelpIndex();
// The first topic whose name matches; it also becomes currentTopic. nullptr when none does.
HelpTopic* FindHelpTopic(std::string_view name);
