// Fuzz target for the help file reader: any bytes as Kolvaran.HLP (or, when the first byte is
// odd, as Kolvaran.TXT after it): header, frequency table and coded text. The reader must not
// crash, read or write out of bounds, or loop without end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "menus_dialogs/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool plain = (data[0] & 1) != 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    HelpTree tree;
    auto reader = OpenHelpMemory(bytes, plain, tree);
    if (!reader) return 0;

    // The whole text line by line, remembering where each line began.
    std::vector<HelpPosition> positions;
    std::vector<std::string> lines;
    std::array<char, HELP_LINE_SIZE> buffer{};
    for (;;) {
        positions.push_back(reader->HelpTell());
        const char* line = reader->ReadHelpTextLine(buffer);
        if (line == nullptr) break;
        lines.emplace_back(line);
    }
    // Back to every position: the same line again.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!reader->HelpSeek(positions[i])) __builtin_trap();
        const char* line = reader->ReadHelpTextLine(buffer);
        if (line == nullptr || lines[i] != line) __builtin_trap();
    }

    ResetHelpFile();
    reader->HelpSeek(positions.front());
    BuildHelpIndexFrom(*reader);
    for (const HelpTopic* topic = helpFile.topicList; topic != nullptr; topic = topic->nextTopic) {
        FindHelpTopic(topic->topicName);
        if (!reader->HelpSeek(topic->Position())) continue;
        // A help window reads the title and the lines up to the next topic.
        for (const char* line = reader->ReadHelpLine(); line != nullptr && line[0] != '<';
             line = reader->ReadHelpLine()) {
            HelpLineWidth(line);
        }
    }
    ResetHelpFile();
    return 0;
}
