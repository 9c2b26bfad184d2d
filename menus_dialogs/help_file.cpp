/*
 * Finds the help file, decodes it line by line and builds a linked index of its topics.
 * OpenHelpFile prefers the coded file, whose header yields a Huffman tree, and falls back to the
 * plain one; either way the caller gets a HelpReader over a byte source. BuildHelpIndexFrom reads
 * the text once and saves for each topic the bit-exact position of its title, to which a later
 * reader can seek. The tree, the start of the text and the index live in the global helpFile, and
 * readers of the coded file point into it, so that state must outlive them.
 */
#include "menus_dialogs/help_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/program_path.h"

HelpFileState helpFile;

// Empties the tree in place and drops the topics, so no reader of the coded file and no topic
// pointer may be in use at this time.
void ResetHelpFile() { helpFile = HelpFileState{}; }

// ---- The code tree

bool HelpTree::CanDecode() const {
    // Nodes 0 to 255 are leaves, so a usable root is numbered 256 or higher. The first test also
    // rejects -1 before the cast to an unsigned type.
    return helpRoot >= HELP_LEAF_COUNT && static_cast<std::size_t>(helpRoot) < helpNodes.size();
}

// Joins the two lightest free nodes until one is left. With weights a = 5, b = 2 and c = 3, b and
// c become node 256 with weight 5. That ties with a, which has the lower number and takes the zero
// side of root 257, so the codes are a = 0, b = 10 and c = 11.
HelpTree BuildHelpTree(const std::array<std::uint16_t, HELP_LEAF_COUNT>& weights) {
    HelpTree tree;
    tree.helpNodes.resize(HELP_LEAF_COUNT);
    for (int c = 0; c < HELP_LEAF_COUNT; ++c) {
        HelpNode& leaf = tree.helpNodes[static_cast<std::size_t>(c)];
        leaf.nodeChar = static_cast<std::uint8_t>(c);
        leaf.weight = weights[static_cast<std::size_t>(c)];
    }
    auto& nodes = tree.helpNodes;
    auto weight = [&nodes](int i) { return nodes[static_cast<std::size_t>(i)].weight; };
    for (;;) {
        // Strict comparisons in increasing node order decide every tie; a writer and the
        // reader agree on the code only because both run exactly this loop.
        int a = -1;  // lightest
        int b = -1;  // second lightest
        const int n = static_cast<int>(nodes.size());
        for (int i = 0; i < n; ++i) {
            const HelpNode& node = nodes[static_cast<std::size_t>(i)];
            // Characters that do not occur get no code, and a node that has a parent is already
            // joined.
            if (node.weight == 0 || node.parentNode != -1) continue;
            if (a == -1 || weight(i) < weight(a)) {
                // The former lightest node moves to second place unless the second is just as
                // light. While a is still -1, b is -1 too, so weight is not called with -1.
                if (b == -1 || weight(a) < weight(b)) b = a;
                a = i;
            } else if (b == -1 || weight(i) < weight(b)) {
                b = i;
            }
        }
        // Fewer than two free nodes remain. The root is then the last one, a leaf if just one
        // character occurs, or -1 if none does; CanDecode refuses both of these.
        if (b == -1) {
            tree.helpRoot = static_cast<std::int16_t>(a);
            return tree;
        }
        HelpNode parent;
        parent.weight = static_cast<std::uint16_t>(weight(a) + weight(b));
        parent.zeroChild = static_cast<std::int16_t>(a);
        parent.oneChild = static_cast<std::int16_t>(b);
        parent.parentNode = -1;
        // The new node is appended below and so gets number n, the size before the append. Nodes
        // are linked by number because push_back may move the vector's storage.
        nodes[static_cast<std::size_t>(a)].parentNode = static_cast<std::int16_t>(n);
        nodes[static_cast<std::size_t>(b)].parentNode = static_cast<std::int16_t>(n);
        nodes.push_back(parent);
    }
}

// ---- Lines and names

std::int16_t HelpLineWidth(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    int width = static_cast<int>(line.size());
    // Four characters go for each "[" whatever follows it, so a line holding just "[" has the
    // width 1 - 4 = -3. The index takes the maximum starting from 0, so negative widths have no
    // effect there.
    width -= 4 * static_cast<int>(std::count(line.begin(), line.end(), '['));
    // Takes out the bracketed groups: "Press <F1> now" has 14 characters and shows 10. A "<" that
    // is not closed ends the search and the rest counts in full.
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = line.find('<', from);
        if (open == std::string_view::npos) break;
        const std::size_t close = line.find('>', open + 1);
        if (close == std::string_view::npos) break;
        width -= static_cast<int>(close - open + 1);
        from = close + 1;
    }
    return static_cast<std::int16_t>(width);
}

namespace {

// Folds just the ASCII letters, whatever the locale; other bytes stay as they are.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWith(const char* line, std::string_view prefix) {
    return std::string_view(line).substr(0, prefix.size()) == prefix;
}

// The name between the first "<" and the next ">" after the four marker characters of a
// "[<<]" or "[>>]" line.
std::optional<std::string> LinkLineName(std::string_view line) {
    if (line.size() <= 4) return std::nullopt;
    // Starting at index 4 passes over the "<<" or ">>" of the marker itself. From "[<<]<Intro>" it
    // finds the bracket at 4 and returns Intro.
    const std::size_t open = line.find('<', 4);
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = line.find('>', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(open + 1, close - open - 1));
}

}  // namespace

bool HelpNameMatch(std::string_view topicName, std::string_view name) {
    if (topicName.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char t = topicName[i];
        const char n = name[i];
        // One "?" stands for exactly one character, so F? matches f1 but not F10, which the length
        // test has already turned away.
        if (t == '?' || n == '?') continue;
        if (FoldCase(t) != FoldCase(n)) return false;
    }
    return true;
}

// ---- Byte sources

namespace {

// Owns the open file and closes it when destroyed. Copying is ruled out because two copies would
// close the same file twice.
class FileByteSource final : public HelpByteSource {
public:
    explicit FileByteSource(std::FILE* f) : file(f) {}
    ~FileByteSource() override { std::fclose(file); }
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    int ReadByte() override {
        const int c = std::fgetc(file);
        return c == EOF ? -1 : c;
    }
    std::int64_t Tell() const override { return std::ftell(file); }
    bool Seek(std::int64_t offset) override {
        // long has 32 bits on some platforms, and the cast below would then cut a large offset
        // short.
        if (offset < 0 || offset > std::numeric_limits<long>::max()) return false;
        return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
    }

private:
    std::FILE* file;
};

// Borrows the bytes, which must stay alive. A seek beyond the end is accepted, as fseek does, and
// the next read then reports the end.
class MemoryByteSource final : public HelpByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> b) : bytes(b) {}
    int ReadByte() override {
        if (position >= static_cast<std::int64_t>(bytes.size())) return -1;
        return bytes[static_cast<std::size_t>(position++)];
    }
    std::int64_t Tell() const override { return position; }
    bool Seek(std::int64_t offset) override {
        if (offset < 0) return false;
        position = offset;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes;
    std::int64_t position = 0;
};

bool ReadWord(HelpByteSource& source, std::uint16_t& word) {
    const int low = source.ReadByte();
    if (low < 0) return false;
    const int high = source.ReadByte();
    if (high < 0) return false;
    // The low byte comes first: the bytes 0x34 0x12 give 0x1234. If either byte is missing, word
    // is left unchanged.
    word = static_cast<std::uint16_t>(low | high << 8);
    return true;
}

}  // namespace

bool ReadHelpHeader(HelpByteSource& source, HelpTree& tree) {
    // Clearing the tree first means that a header cut short leaves one that cannot decode, not the
    // tree of an earlier file.
    tree = HelpTree{};
    if (!source.Seek(0)) return false;
    std::uint16_t ignored = 0;
    std::uint16_t count = 0;
    if (!ReadWord(source, ignored) || !ReadWord(source, count)) return false;
    std::array<std::uint16_t, HELP_LEAF_COUNT> weights{};
    // An entry takes three bytes, so the text starts at byte 4 + 3 * count, byte 10 for two
    // entries. If a character is listed twice, the later frequency counts.
    for (unsigned entry = 0; entry < count; ++entry) {
        const int c = source.ReadByte();
        std::uint16_t frequency = 0;
        if (c < 0 || !ReadWord(source, frequency)) return false;
        weights[static_cast<std::size_t>(c)] = frequency;
    }
    tree = BuildHelpTree(weights);
    return tree.CanDecode();
}

// ---- The reader

HelpReader::HelpReader(std::unique_ptr<HelpByteSource> s, bool plain, const HelpTree* t)
    : source(std::move(s)), plainText(plain), tree(t) {}

// DOS text mode: CR LF arrives as one newline and a Ctrl+Z ends the file.
int HelpReader::NextPlainByte() {
    const int c = source->ReadByte();
    if (c == 0x1A) {
        source->Seek(source->Tell() - 1);  // stays the end on every later read
        return -1;
    }
    if (c != '\r') return c;
    const int next = source->ReadByte();
    if (next == '\n') return '\n';
    // A lone CR stays a CR, and the byte read to find that out is given back. At the end of the
    // file nothing was read, so there is nothing to give back.
    if (next >= 0) source->Seek(source->Tell() - 1);
    return '\r';
}

char* HelpReader::ReadHelpTextLine(std::span<char, HELP_LINE_SIZE> buffer) {
    std::size_t length = 0;
    if (plainText) {
        while (length < HELP_LINE_SIZE - 1) {
            const int c = NextPlainByte();
            if (c < 0) break;
            buffer[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        buffer[length] = '\0';
        // A last line without a newline is still delivered here; nullptr means that not one
        // character was left.
        return length == 0 ? nullptr : buffer.data();
    }
    const auto& nodes = tree->helpNodes;
    // A line that does not end within the buffer is given back in pieces, as the plain form
    // does, so a damaged file can never write past the buffer.
    while (length < HELP_LINE_SIZE - 1) {
        // Each character starts again at the root. The root must be an internal node, or the inner
        // loop would use up no bits and the end of the data would not be noticed.
        std::size_t node = static_cast<std::size_t>(tree->helpRoot);
        while (nodes[node].zeroChild != -1) {
            // A byte is fetched when a bit is needed and not earlier, which is what lets HelpTell
            // work out its position from the source's offset.
            if (bitsUsed == 8) {
                const int c = source->ReadByte();
                // If the data ends inside a character, the part of the line decoded so far is
                // dropped, unlike in the plain form.
                if (c < 0) {
                    buffer[0] = '\0';
                    return nullptr;
                }
                bitBuffer = static_cast<std::uint16_t>(c);
                bitsUsed = 0;
            }
            node = static_cast<std::size_t>((bitBuffer & 0x80) != 0 ? nodes[node].oneChild
                                                                     : nodes[node].zeroChild);
            // Brings the next bit to 0x80. Bits pushed above it are harmless, as the test masks
            // them out.
            bitBuffer = static_cast<std::uint16_t>(bitBuffer << 1);
            ++bitsUsed;
        }
        const char c = static_cast<char>(nodes[node].nodeChar);
        // The CR of a line end is dropped without taking up room in the buffer.
        if (c == '\r') continue;
        buffer[length++] = c;
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    return buffer.data();
}

// Skips comment lines. The pointer leads into helpLine and the next call overwrites the text, so
// callers copy what they want to keep.
const char* HelpReader::ReadHelpLine() {
    for (;;) {
        const char* line = ReadHelpTextLine(helpLine);
        if (line == nullptr) return nullptr;
        if (line[0] != ';') return line;
    }
}

HelpPosition HelpReader::HelpTell() const {
    const auto offset = static_cast<std::int32_t>(source->Tell());
    if (plainText) return HelpPosition{offset, 0};
    // The byte in use has already been read, so the source stands one past it. With 3 bits used of
    // byte 10, the source tells 11 and the position is 10 with 3 bits.
    if (bitsUsed < 8) return HelpPosition{offset - 1, static_cast<std::int16_t>(bitsUsed)};
    return HelpPosition{offset, 8};
}

bool HelpReader::HelpSeek(HelpPosition position) {
    if (position.offset < 0 || position.bits < 0 || position.bits > 8) return false;
    if (!source->Seek(position.offset)) return false;
    if (plainText) return true;
    bitsUsed = position.bits;
    if (position.bits <= 7) {
        const int c = source->ReadByte();
        if (c < 0) {
            bitsUsed = 8;  // the next bit meets the end of the file
            return true;
        }
        // Reads the shared byte again and shifts out the bits already used, so that bit 0x80 is
        // the next one. With 8 bits used nothing is loaded, and the next decode fetches the byte
        // at the offset.
        bitBuffer = static_cast<std::uint16_t>(c << position.bits);
    }
    return true;
}

std::unique_ptr<HelpReader> OpenHelpMemory(std::span<const std::uint8_t> bytes, bool plainText,
                                           HelpTree& tree) {
    auto source = std::make_unique<MemoryByteSource>(bytes);
    // Reading the header leaves the source at the start of the coded text, so the reader can begin
    // there without a seek.
    if (!plainText && !ReadHelpHeader(*source, tree)) return nullptr;
    return std::make_unique<HelpReader>(std::move(source), plainText, &tree);
}

// ---- Locating and opening the file

void SetHelpDirectory(std::string directory) { helpFile.directory = std::move(directory); }

namespace {

bool HoldsHelpFile(const std::string& directory) {
    for (std::string_view extension : {HELP_COMPRESSED_EXTENSION, HELP_PLAIN_EXTENSION}) {
        const std::string path = directory + "/" + std::string(HELP_FILE_BASE) + std::string(extension);
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string HelpDirectory() {
    if (!helpFile.directory.empty()) return helpFile.directory;
    const std::string beside = platform::ProgramDirectory();
    // A kv installed on a PATH (PREFIX/bin) finds the help in the distribution folder that
    // cmake --install puts beside it (PREFIX/share/kolvaran/dist).
    const std::string installed = beside + "/../share/kolvaran/dist";
    // The installed folder is chosen only if it holds a help file and the program's own does not.
    // If neither has one the result is still the program's folder, and opening the file fails
    // there.
    return !HoldsHelpFile(beside) && HoldsHelpFile(installed) ? installed : beside;
}

namespace {

std::string HelpFilePath(std::string_view extension) {
    std::string path = HelpDirectory();
    if (!path.empty() && path.back() != '/') path += '/';
    path += HELP_FILE_BASE;
    path += extension;
    return path;
}

std::unique_ptr<HelpByteSource> OpenForReading(const std::string& path) {
    // Binary mode keeps offsets equal to byte positions in the file, on which HelpTell and
    // HelpSeek rely; NextPlainByte deals with line ends and Ctrl+Z itself.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return nullptr;
    return std::make_unique<FileByteSource>(f);
}

}  // namespace

std::unique_ptr<HelpReader> OpenHelpFile() {
    // A bad header is remembered and the coded file is passed over until the state is reset. A
    // file that merely cannot be opened is tried again at the next call.
    if (!helpFile.compressedUnusable) {
        if (auto source = OpenForReading(HelpFilePath(HELP_COMPRESSED_EXTENSION))) {
            if (!helpFile.treeBuilt) {
                // The tree is built once; a header that gives none leaves the plain file.
                if (ReadHelpHeader(*source, helpFile.tree)) {
                    helpFile.treeBuilt = true;
                    helpFile.textStart = source->Tell();
                } else {
                    helpFile.compressedUnusable = true;
                }
            } else {
                // Also when the index is built again: the header is no text to decode.
                source->Seek(helpFile.textStart);
            }
            if (!helpFile.compressedUnusable) {
                return std::make_unique<HelpReader>(std::move(source), false, &helpFile.tree);
            }
        }
    }
    if (auto source = OpenForReading(HelpFilePath(HELP_PLAIN_EXTENSION))) {
        return std::make_unique<HelpReader>(std::move(source), true, nullptr);
    }
    return nullptr;
}

// ---- The topic index

void FreeHelpIndex() {
    // Destroys the topics, so pointers got from FindHelpTopic end here, and the two global
    // pointers are cleared with them.
    helpFile.topics.clear();
    helpFile.topicList = nullptr;
    helpFile.currentTopic = nullptr;
}

void BuildHelpIndex() {
    // An open help window may refer to topics of the present index, which a rebuild would destroy.
    if (helpFile.helpOpen) return;
    FreeHelpIndex();
    auto reader = OpenHelpFile();
    if (!reader) return;
    BuildHelpIndexFrom(*reader);
}

// Runs through the text once. A topic is a "<name>" line, optional "[" lines, a title and then
// text up to the next line that starts with "<"; "<end>" or the end of the data stops it.
void BuildHelpIndexFrom(HelpReader& reader) {
    FreeHelpIndex();
    const char* line = nullptr;
    do {
        line = reader.ReadHelpLine();
        if (line == nullptr) return;
    } while (line[0] != '<');

    HelpTopic* last = nullptr;
    while (line != nullptr && line[0] == '<' && !StartsWith(line, "<end>")) {
        const std::string_view topicLine(line);
        const std::size_t close = topicLine.find('>');
        if (close == std::string_view::npos) {
            // A topic line without its ">" names nothing: its lines are passed over.
            do {
                line = reader.ReadHelpLine();
            } while (line != nullptr && line[0] != '<');
            continue;
        }
        HelpTopic topic;
        topic.topicName = std::string(topicLine.substr(1, close - 1));
        // Taken before the line is read, since a position taken afterwards would already be past
        // the title. If comment lines come in between, the position is that of the comment, and
        // ReadHelpLine skips it again after a seek.
        HelpPosition title = reader.HelpTell();
        line = reader.ReadHelpLine();
        while (line != nullptr && line[0] == '[') {
            title = reader.HelpTell();
            if (StartsWith(line, "[<<]")) {
                topic.prevTopicName = LinkLineName(line);
            } else if (StartsWith(line, "[>>]")) {
                topic.nextTopicName = LinkLineName(line);
            } else {
                // Any other "[" line ends the link lines and is skipped: the title follows.
                line = reader.ReadHelpLine();
                break;
            }
            line = reader.ReadHelpLine();
        }
        topic.textOffset = title.offset;
        topic.textBit = title.bits;
        // A deque keeps its elements in place when it grows at the end, so topicList, last and the
        // nextTopic links stay valid as more topics are added.
        HelpTopic& stored = helpFile.topics.emplace_back(std::move(topic));
        if (last == nullptr) {
            helpFile.topicList = &stored;
        } else {
            last->nextTopic = &stored;
        }
        last = &stored;
        if (line == nullptr) break;  // the file ended before the title
        // Until now line held the title, which is left out of both the line count and the widest
        // line.
        line = reader.ReadHelpLine();
        while (line != nullptr && line[0] != '<') {
            stored.widestLine = std::max(stored.widestLine, HelpLineWidth(line));
            // Stops at 32767 instead of overflowing the 16-bit count.
            if (stored.lineCount < std::numeric_limits<std::int16_t>::max()) ++stored.lineCount;
            line = reader.ReadHelpLine();
        }
    }
}

// Searches in file order, so among several matches the earliest topic wins. If there is no match,
// currentTopic keeps its old value.
HelpTopic* FindHelpTopic(std::string_view name) {
    for (HelpTopic* topic = helpFile.topicList; topic != nullptr; topic = topic->nextTopic) {
        if (HelpNameMatch(topic->topicName, name)) {
            helpFile.currentTopic = topic;
            return topic;
        }
    }
    return nullptr;
}
