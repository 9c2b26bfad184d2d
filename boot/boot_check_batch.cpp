// What a line of AUTOEXEC.BAT may do wrong in DOS besides naming a missing file: a % that
// the batch processor drops, and a command by a bare name that no folder of the PATH holds.
#include <array>

#include "boot/ascii_text.h"
#include "boot/boot_check.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

// COMMAND.COM's own commands (and FreeDOS's and the emulator shells'), which no folder holds.
constexpr std::array<std::string_view, 46> kInternal = {
    "BREAK", "CALL",    "CD",     "CHDIR",  "CHCP",   "CLS",   "COPY",    "CTTY",    "DATE",     "DEL",
    "DIR",   "ECHO",    "ERASE",  "EXIT",   "FOR",    "GOTO",  "IF",      "LH",      "LOADHIGH", "LOCK",
    "MD",    "MKDIR",   "PATH",   "PAUSE",  "PROMPT", "RD",    "REM",     "REN",     "RENAME",   "RMDIR",
    "SET",   "SHIFT",   "TIME",   "TYPE",   "UNLOCK", "VER",   "VERIFY",  "VOL",     "TRUENAME", "ALIAS",
    "BEEP",  "CDD",     "DIRS",   "PUSHD",  "POPD",   "HISTORY"};

bool Internal(std::string_view word) {
    // "ECHO." and "CD\" are the command with its argument glued on.
    const std::string upper = Upper(word.substr(0, word.find_first_of(".,;=(+[]\\\"")));
    for (std::string_view name : kInternal)
        if (upper == name) return true;
    return false;
}

// "SET NAME=value", "PATH value", "PATH=value" or "PATH;": the upper-case name and the value
// as written; false for any other line ("PATH" alone shows it).
bool Assignment(std::string_view line, std::string& name, std::string_view& value) {
    std::string_view rest = Trim(line);
    if (!rest.empty() && rest.front() == '@') rest.remove_prefix(1);
    const std::string upper = Upper(rest);
    if (upper.starts_with("SET ")) {
        rest = Trim(rest.substr(4));
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos || equals == 0) return false;
        name = Upper(Trim(rest.substr(0, equals)));
        value = rest.substr(equals + 1);
        return true;
    }
    if (!upper.starts_with("PATH")) return false;
    rest.remove_prefix(4);
    if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t' && rest.front() != '=' && rest.front() != ';'))
        return false;
    rest = Trim(rest);
    if (rest.empty()) return false;
    if (rest.front() == '=' || rest.front() == ';') rest.remove_prefix(1);
    name = "PATH";
    value = rest;
    return true;
}

// The value with each %NAME% replaced; nothing when it names a variable the lines before
// did not set (CONFIG.SYS or a boot menu may have) or a batch argument.
std::optional<std::string> Expanded(std::string_view raw, const BatchVariables& variables) {
    std::string value;
    for (std::size_t at = 0; at < raw.size(); ++at) {
        if (raw[at] != '%') {
            value += raw[at];
            continue;
        }
        if (at + 1 < raw.size() && raw[at + 1] == '%') {
            value += '%';
            ++at;
            continue;
        }
        const std::size_t close = raw.find('%', at + 1);
        if (close == std::string_view::npos) continue;  // dropped by DOS
        const auto known = variables.values.find(Upper(raw.substr(at + 1, close - at - 1)));
        if (known == variables.values.end() || !known->second) return std::nullopt;
        value += *known->second;
        at = close;
    }
    return std::string(Trim(value));
}

}  // namespace

std::optional<std::string> LonePercent(std::string_view line) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '%') continue;
        if (at + 1 < line.size() && (line[at + 1] == '%' || (line[at + 1] >= '0' && line[at + 1] <= '9'))) {
            ++at;
            continue;
        }
        const std::size_t close = line.find('%', at + 1);
        if (close == std::string_view::npos)
            return "a lone % at column " + std::to_string(at + 1) + ", which DOS drops; %% stands for a % sign";
        at = close;
    }
    return std::nullopt;
}

std::optional<std::string> BareNameNotFound(std::string_view line, BatchVariables& variables) {
    std::string name;
    std::string_view value;
    if (Assignment(line, name, value)) {
        variables.values[name] = Expanded(value, variables);
        return std::nullopt;
    }
    const std::string_view program = AutoexecProgram(line);
    if (program.empty() || program.front() == ':' || program.find_first_of("%\\:") != std::string_view::npos ||
        Internal(program))
        return std::nullopt;
    const auto set = variables.values.find("PATH");
    if (set != variables.values.end() && !set->second) return std::nullopt;  // a PATH we cannot know
    const std::string path = set == variables.values.end() ? std::string() : *set->second;
    // The boot runs in the root of the boot drive, which DOS searches before the PATH.
    const std::string root = std::string(1, static_cast<char>(settings.bootDrive & ~0x20)) + ":";
    std::vector<std::string> folders = {root};
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find(';', at), path.size());
        const std::string folder(Trim(std::string_view(path).substr(at, end - at)));
        if (!folder.empty()) folders.push_back(folder.back() == '\\' ? folder.substr(0, folder.size() - 1) : folder);
        at = end + 1;
    }
    for (const std::string& folder : folders) {
        // A folder without its drive is looked up on the boot drive.
        if (!MissingNamedFile(folder + "\\" + std::string(program), true)) return std::nullopt;
    }
    return "runs " + std::string(program) + ", which is in no folder of the PATH (" +
           (path.empty() ? std::string("none set") : path) + ") nor in " + root + "\\";
}
