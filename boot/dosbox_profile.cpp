/*
 * Builds the text of an emulator configuration from a boot entry's CONFIG.SYS and AUTOEXEC.BAT.
 * DosboxProfile refuses an unusable folder name first, then has MemoryOf reduce CONFIG.SYS to a
 * Memory value, and writes the [dos] section from that value. What has no setting travels as
 * finished text in the same value and comes out as comments under [dos]. The [autoexec] section
 * with the mount and the batch lines follows, and the whole text is returned without touching a
 * file.
 */
#include "boot/dosbox_profile.h"

#include <vector>

#include "boot/ascii_text.h"
#include "boot/unified_diff.h"

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ',' || c == ';') {
            if (!word.empty()) words.push_back(Upper(word));
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator behind it; without this step "HIGH,UMB" would give HIGH
    // alone.
    if (!word.empty()) words.push_back(Upper(word));
    return words;
}

// The program a DEVICE line loads, without its folder: "EMM386.EXE".
std::string DeviceName(std::string_view value, std::string_view& arguments) {
    value = Trimmed(value);
    // find_first_of gives npos when no option follows the path; cut down to the size it leaves
    // `arguments` empty, where substr(npos) would throw.
    const std::size_t end = std::min(value.find_first_of(" \t"), value.size());
    const std::string_view path = value.substr(0, end);
    arguments = value.substr(end);
    // The colon counts as a separator too, so "C:HIMEM.SYS" gives HIMEM.SYS.
    const std::size_t folder = path.find_last_of("\\:/");
    return Upper(folder == std::string_view::npos ? path : path.substr(folder + 1));
}

// What the memory lines of CONFIG.SYS ask for.
struct Memory {
    bool himem = false;
    bool emm386 = false, noems = false, ram = false, novcpi = false;
    bool dosUmb = false;
    std::vector<std::string> unmatched;  // comments: lines and options with no setting
};

Memory MemoryOf(const std::string& config, DosboxFlavour flavour) {
    Memory m;
    int number = 0;
    for (const std::string& line : SplitLines(config)) {
        // Counted before blank lines and remarks are skipped, so a comment gives the line's true
        // place in CONFIG.SYS.
        ++number;
        const std::string_view trimmed = Trimmed(line);
        const std::size_t eq = trimmed.find('=');
        // The keyword ends at the first "=" or blank, whichever comes first: "DOS = UMB" gives
        // DOS. With neither, min gives npos and the whole line is the keyword.
        const std::string keyword = Upper(Trimmed(trimmed.substr(0, std::min(eq, trimmed.find_first_of(" \t")))));
        // The empty test has to stand before front(), which is undefined on an empty view.
        if (trimmed.empty() || keyword == "REM" || trimmed.front() == ';') continue;
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : trimmed.substr(eq + 1);
        const std::string where = "CONFIG.SYS line " + std::to_string(number) + ", " + std::string(trimmed) + ": ";
        if (keyword == "DEVICE" || keyword == "DEVICEHIGH") {
            std::string_view arguments;
            const std::string device = DeviceName(value, arguments);
            if (device == "HIMEM.SYS") {
                m.himem = true;
                if (!Trimmed(arguments).empty()) m.unmatched.push_back(where + "its options have no setting");
                continue;
            }
            if (device == "EMM386.EXE" || device == "EMM386.SYS") {
                m.emm386 = true;
                for (const std::string& word : Words(arguments)) {
                    if (word == "NOEMS") {
                        m.noems = true;
                    } else if (word == "RAM") {
                        m.ram = true;
                    } else if (word == "NOVCPI") {
                        m.novcpi = true;
                        // The flag is set for each flavour, but DosboxProfile writes a vcpi line
                        // for X alone, so the others get the word as a comment.
                        if (flavour != DosboxFlavour::X) m.unmatched.push_back(where + "NOVCPI has no setting");
                    } else {
                        m.unmatched.push_back(where + word + " has no setting");
                    }
                }
                continue;
            }
        }
        if (keyword == "DOS") {
            for (const std::string& word : Words(value)) {
                // NOUMB needs no comment: dosUmb starts as false.
                if (word == "UMB") {
                    m.dosUmb = true;
                } else if (word != "NOUMB") {
                    m.unmatched.push_back(where + word + " has no setting: the emulator places its DOS itself");
                }
            }
            continue;
        }
        // Unknown keywords end here, and so do DEVICE lines that load some other driver.
        m.unmatched.push_back(where + "no setting");
    }
    return m;
}

const char* Program(DosboxFlavour flavour) {
    switch (flavour) {
        case DosboxFlavour::Staging: return "dosbox-staging";
        case DosboxFlavour::X: return "dosbox-x";
        default: return "dosbox";
    }
}

const char* Flag(bool on) { return on ? "true" : "false"; }

}  // namespace

std::optional<std::string> DosboxProfile(const DosboxProfileInput& input, DosboxFlavour flavour, std::string& error) {
    // The cast matters where char is signed: without it bytes from 0x80 up would be negative, so
    // below 0x20, and a folder with an accented letter would be refused.
    for (char c : input.hostFolder)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            error = "the boot drive's folder has a quote or a control character in its name, which a mount line "
                    "cannot hold";
            return std::nullopt;
        }
    const Memory m = MemoryOf(input.config, flavour);
    std::string out;
    // The header is one comment line; text after a line end in the description would be read as
    // configuration.
    for (char c : input.description) out += c == '\n' || c == '\r' ? ' ' : c;
    out = "# " + std::string(Program(flavour)) + " profile of " + out + ", written by kv export dosbox.\n" +
          "# Give it after your own configuration, whose other sections ([cpu], [sblaster], ...) stay:\n" +
          "#   " + Program(flavour) + " -conf YOUR.conf -conf THIS.conf\n\n[dos]\n";
    // Expanded memory needs EMM386 without NOEMS; upper memory needs DOS=UMB and a provider
    // (EMM386 with RAM or NOEMS) on top of the XMS driver.
    out += std::string("xms=") + Flag(m.himem) + "\n";
    out += std::string("ems=") + Flag(m.emm386 && !m.noems) + "\n";
    out += std::string("umb=") + Flag(m.himem && m.emm386 && (m.ram || m.noems) && m.dosUmb) + "\n";
    if (flavour == DosboxFlavour::X && m.emm386 && !m.noems) out += std::string("vcpi=") + Flag(!m.novcpi) + "\n";
    for (const std::string& comment : m.unmatched) {
        out += "# ";
        for (char c : comment) out += c == '\r' ? ' ' : c;
        out += "\n";
    }
    out += "\n[autoexec]\n";
    // The quotes keep a folder with spaces in one piece, and the check at the top ensures that no
    // quote inside it ends the name early.
    out += "mount " + std::string(1, Lower(input.drive)) +
           " \"" + input.hostFolder + "\"\n";
    out += std::string(1, Lower(input.drive)) + ":\n";
    for (const std::string& line : SplitLines(input.autoexec)) {
        // The configuration reader drops a line that starts with "%" or "#" and takes one that
        // starts with "[" for a section; an "@" before it changes nothing for the batch.
        const std::string_view trimmed = Trimmed(line);
        // Tested on the trimmed line, which is also what gets written, so indentation is lost: "
        // SET A=1" becomes "SET A=1", and "%GAMES%\GO.BAT" becomes "@%GAMES%\GO.BAT".
        const bool misread = !trimmed.empty() && (trimmed.front() == '%' || trimmed.front() == '#' ||
                                                  trimmed.front() == '[');
        out += (misread ? "@" : "") + std::string(trimmed) + "\n";
    }
    return out;
}
