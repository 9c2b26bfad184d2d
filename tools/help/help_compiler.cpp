/*
 * Parses help source into topics with diagnostics, and packs help text into a compressed byte
 * stream. ParseHelpSource() collects topics and links first, then checks names across the whole
 * source. PrepareHelpText() cleans the text on its own path, without reporting errors, and makes
 * sure it closes with "<end>". CompressHelpText() needs that closing line in its input, because a
 * reader of the packed bits knows no other end.
 */
#include "tools/help/help_compiler.h"

#include <array>
#include <set>

#include "menus_dialogs/help_file.h"

namespace {

// The views point into the text, which must outlive them. A final newline adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The search starts at 4 to get past "[<<]", whose own "<" would otherwise match. "[<<]<Intro>"
// gives "Intro"; an empty "<>" gives an empty name, not nullopt.
std::optional<std::string> LinkLineName(std::string_view line) {
    const std::size_t open = line.find('<', 4);
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = line.find('>', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(open + 1, close - open - 1));
}

// Scans a text line for links as the help window does: "[", a marker "." or "*", one more
// marker character, the link text, "]", then the target between "<" and ">".
void ScanLinks(std::string_view line, int lineNumber, HelpSourceTopic& topic,
               std::vector<HelpDiagnostic>& errors) {
    std::size_t at = 0;
    while ((at = line.find('[', at)) != std::string_view::npos) {
        // A bracket without a marker is ordinary text, so the scan goes on with the next
        // character.
        if (at + 1 >= line.size() || (line[at + 1] != '.' && line[at + 1] != '*')) {
            ++at;
            continue;
        }
        const bool popup = line[at + 1] == '*';
        // Starts behind both marker characters, so a "]" used as the second one does not close the
        // link. A failed search passes npos down the chain, and one test after it covers all
        // three.
        const std::size_t close = at + 3 <= line.size() ? line.find(']', at + 3) : line.npos;
        const std::size_t open = close == std::string_view::npos ? close : line.find('<', close);
        const std::size_t end = open == std::string_view::npos ? open : line.find('>', open);
        // Where the link should end is unknown here, so the rest of the line is not scanned and
        // gives at most this one error.
        if (end == std::string_view::npos) {
            errors.push_back({lineNumber, "link not closed by \"]\" and a target in \"<\" \">\""});
            return;
        }
        const std::string target(line.substr(open + 1, end - open - 1));
        if (target.empty() || target.size() > HELP_LINK_NAME_MAX) {
            errors.push_back({lineNumber, "link target \"" + target + "\" must have 1 to " +
                                              std::to_string(HELP_LINK_NAME_MAX) + " characters"});
        } else {
            topic.links.push_back({target, popup, lineNumber});
        }
        at = end + 1;
    }
}

}  // namespace

// Returns the first match, so with a name given twice the earlier topic wins. The pointer is into
// topics and holds only until that vector changes.
const HelpSourceTopic* HelpSource::Find(std::string_view name) const {
    for (const HelpSourceTopic& topic : topics) {
        if (HelpNameMatch(topic.name, name)) return &topic;
    }
    return nullptr;
}

std::string PrepareHelpText(std::string_view source) {
    // Ctrl-Z marks the end of the text, as in DOS files; it and what follows are dropped.
    const std::size_t stop = source.find('\x1A');
    if (stop != std::string_view::npos) source = source.substr(0, stop);
    std::string plain;
    plain.reserve(source.size());
    for (char c : source) {
        if (c != '\r') plain += c;
    }
    std::string text;
    // Room for the closing "<end>\n" (6) and a newline missing after the last line (1).
    text.reserve(plain.size() + 8);
    for (std::string_view line : SplitLines(plain)) {
        if (StartsWith(line, ";")) continue;
        text += line;
        text += '\n';
        // The first "<end>" line closes the text and later lines are left out; without one, it is
        // added below.
        if (StartsWith(line, "<end>")) return text;
    }
    text += "<end>\n";
    return text;
}

HelpSource ParseHelpSource(std::string_view source) {
    HelpSource result;
    auto& errors = result.errors;
    // Line numbers refer to the source as written, so comments are skipped here, not removed.
    std::string plain;
    const std::size_t stop = source.find('\x1A');
    for (char c : source.substr(0, stop)) {
        if (c != '\r') plain += c;
    }
    const auto all = SplitLines(plain);
    std::size_t i = 0;
    // Leaves i just behind the line it returns. As i counts from 0 and line numbers from 1,
    // number() is then the number of that line.
    auto nextLine = [&]() -> std::optional<std::string_view> {
        while (i < all.size()) {
            const std::string_view line = all[i++];
            if (!StartsWith(line, ";")) return line;
        }
        return std::nullopt;
    };
    auto number = [&]() { return static_cast<int>(i); };

    // Looks at the raw lines, so comments and lines behind "<end>" are measured too.
    for (std::size_t n = 0; n < all.size(); ++n) {
        if (all[n].size() > HELP_LINE_SIZE - 2) {
            errors.push_back({static_cast<int>(n + 1),
                              "line longer than " + std::to_string(HELP_LINE_SIZE - 2) +
                                  " characters"});
        }
    }

    auto line = nextLine();
    while (line && !StartsWith(*line, "<")) line = nextLine();
    // Each round begins with line at a "<" line, and each way through the body must move it
    // forward to the next one or to the end.
    while (line && StartsWith(*line, "<") && !StartsWith(*line, "<end>")) {
        const int topicLineNumber = number();
        const std::size_t close = line->find('>');
        if (close == std::string_view::npos) {
            errors.push_back({topicLineNumber, "topic line without \">\""});
            // Steps before it tests, because the faulty line itself begins with "<" and would stop
            // a plain while at once, leaving the outer loop on the same line for ever.
            do {
                line = nextLine();
            } while (line && !StartsWith(*line, "<"));
            continue;
        }
        HelpSourceTopic topic;
        topic.name = std::string(line->substr(1, close - 1));
        topic.sourceLine = topicLineNumber;
        line = nextLine();
        while (line && StartsWith(*line, "[")) {
            if (StartsWith(*line, "[<<]")) {
                topic.prevTopicName = LinkLineName(*line);
                if (!topic.prevTopicName) errors.push_back({number(), "\"[<<]\" without a <name>"});
            } else if (StartsWith(*line, "[>>]")) {
                topic.nextTopicName = LinkLineName(*line);
                if (!topic.nextTopicName) errors.push_back({number(), "\"[>>]\" without a <name>"});
            } else {
                // Another "[" line is passed over and ends the links at the top, so the line after
                // it is taken as the title.
                line = nextLine();
                break;
            }
            line = nextLine();
        }
        if (!line || StartsWith(*line, "<")) {
            errors.push_back({topicLineNumber, "topic \"" + topic.name + "\" has no title line"});
            // Kept even without a title, so links to this topic do not bring up further errors.
            // line already stands at the next topic or at the end.
            result.topics.push_back(std::move(topic));
            continue;
        }
        topic.title = std::string(*line);
        line = nextLine();
        while (line && !StartsWith(*line, "<")) {
            ScanLinks(*line, number(), topic, errors);
            topic.lines.emplace_back(*line);
            line = nextLine();
        }
        result.topics.push_back(std::move(topic));
    }

    // Runs once all topics are known, since a link may point to a topic further down.
    std::set<std::string> seen;
    for (const HelpSourceTopic& topic : result.topics) {
        std::string folded;
        // Folds ASCII letters to capitals, so "Intro" and "INTRO" count as the same name.
        for (char c : topic.name) folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (!seen.insert(folded).second) {
            errors.push_back({topic.sourceLine, "topic \"" + topic.name + "\" given twice"});
        }
        auto checkName = [&](const std::optional<std::string>& name, const char* what) {
            if (name && result.Find(*name) == nullptr) {
                // The names carry no line number of their own, so the error points to the topic
                // line; links below report their own line.
                errors.push_back({topic.sourceLine, std::string(what) + " topic \"" + *name +
                                                        "\" of \"" + topic.name + "\" does not exist"});
            }
        };
        checkName(topic.prevTopicName, "previous");
        checkName(topic.nextTopicName, "next");
        for (const HelpSourceLink& link : topic.links) {
            if (result.Find(link.target) == nullptr) {
                errors.push_back({link.line, "link to \"" + link.target + "\", which is no topic"});
            }
        }
    }
    return result;
}

// Writes the format number, the number of entries, a character and its weight for each entry, and
// then the codes as one run of bits. Words go out low byte first: 0x1234 becomes 34 12.
std::vector<std::uint8_t> CompressHelpText(std::string_view text) {
    std::array<std::uint32_t, HELP_LEAF_COUNT> counts{};
    std::uint64_t total = 0;
    for (char c : text) {
        // The cast keeps characters from 0x80 up from becoming negative indexes where char is
        // signed.
        ++counts[static_cast<std::uint8_t>(c)];
        ++total;
    }
    // Keep the sum of all frequencies within 16 bits: every internal weight is then exact,
    // and no character's node can drop out of the tree through a sum that wraps to 0.
    constexpr std::uint64_t limit = 0xFFFF - HELP_LEAF_COUNT;
    std::array<std::uint16_t, HELP_LEAF_COUNT> weights{};
    for (std::size_t c = 0; c < counts.size(); ++c) {
        if (counts[c] == 0) continue;
        // Scaling rounds down, so the scaled weights add up to at most limit, and raising zeros to
        // 1 adds at most one for each leaf: the sum stays within 0xFFFF. A character seen once
        // among 100000 would scale to 0 and lose its code, hence the 1.
        std::uint64_t w = total <= 0xFFFF ? counts[c] : counts[c] * limit / total;
        weights[c] = static_cast<std::uint16_t>(w == 0 ? 1 : w);
    }
    // Built from the very weights written to the output, not from the raw counts, so that a reader
    // can rebuild the same tree from them.
    const HelpTree tree = BuildHelpTree(weights);

    std::vector<std::uint8_t> out;
    auto putWord = [&out](std::uint16_t w) {
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    };
    std::uint16_t entries = 0;
    for (std::uint16_t w : weights) entries = static_cast<std::uint16_t>(entries + (w != 0));
    putWord(HELP_FORMAT_NUMBER);
    putWord(entries);
    for (std::size_t c = 0; c < weights.size(); ++c) {
        if (weights[c] == 0) continue;
        out.push_back(static_cast<std::uint8_t>(c));
        putWord(weights[c]);
    }

    // Each character's code, read from its leaf up to the root and then reversed.
    std::array<std::vector<bool>, HELP_LEAF_COUNT> codes;
    for (std::size_t c = 0; c < weights.size(); ++c) {
        if (weights[c] == 0) continue;
        std::vector<bool>& code = codes[c];
        // A leaf has the index of its character, so the walk starts at node c. A bit is 1 where
        // the node is its parent's oneChild.
        for (int node = static_cast<int>(c); node != tree.helpRoot;) {
            const int parent = tree.helpNodes[static_cast<std::size_t>(node)].parentNode;
            code.push_back(tree.helpNodes[static_cast<std::size_t>(parent)].oneChild == node);
            node = parent;
        }
        // A decoder goes from the root down, so the root's bit has to come first.
        code = std::vector<bool>(code.rbegin(), code.rend());
    }
    std::uint8_t byte = 0;
    int filled = 0;
    for (char c : text) {
        for (bool bit : codes[static_cast<std::uint8_t>(c)]) {
            // New bits enter at the low end, so the first of eight ends up highest. A rest of 101
            // stands as 00000101 and is moved up by 5 to 10100000 at the end.
            byte = static_cast<std::uint8_t>(byte << 1 | (bit ? 1 : 0));
            if (++filled == 8) {
                out.push_back(byte);
                byte = 0;
                filled = 0;
            }
        }
    }
    // The reader stops at "<end>", so the bits that fill the last byte are never decoded.
    if (filled > 0) out.push_back(static_cast<std::uint8_t>(byte << (8 - filled)));
    return out;
}
