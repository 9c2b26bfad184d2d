// The help compiler: checks the help source (Kolvaran.TXT) and codes it into Kolvaran.HLP with
// the tree the reader rebuilds from the frequency table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HelpDiagnostic {
    int line = 0;  // line of the source, from 1; 0 for the whole file
    std::string message;
};

struct HelpSourceLink {
    std::string target;
    bool isPopup = false;
    int line = 0;
};

// A topic as the reader's index and help windows will see it.
struct HelpSourceTopic {
    std::string name;
    std::optional<std::string> prevTopicName;
    std::optional<std::string> nextTopicName;
    std::string title;               // without its newline
    std::vector<std::string> lines;  // the text lines, without newlines, comments left out
    std::vector<HelpSourceLink> links;
    int sourceLine = 0;
};

struct HelpSource {
    std::vector<HelpSourceTopic> topics;
    std::vector<HelpDiagnostic> errors;

    const HelpSourceTopic* Find(std::string_view name) const;  // by the reader's name matching
};

// The text the reader gets: line ends as DOS text mode delivers them (CR LF as a newline,
// Ctrl+Z ends), comment lines left out, and exactly one "<end>" line closing it.
std::string PrepareHelpText(std::string_view source);

// Reads the topics out of the help text and reports every fault that would show in the
// program: over-long lines, a topic line without ">", a topic without a title, links that are
// not closed or whose target names no topic, Prev and Next names that name no topic, and a
// topic name given twice.
HelpSource ParseHelpSource(std::string_view source);

// The compressed file: a 16-bit format number (1), the frequency table (N, then N entries of
// character and 16-bit frequency, in character order), and the coded text, most significant
// bit first. Frequencies are scaled down so that their sum fits 16 bits, which keeps every
// node weight of the tree exact.
std::vector<std::uint8_t> CompressHelpText(std::string_view preparedText);

constexpr std::uint16_t HELP_FORMAT_NUMBER = 1;
