/*
 * Reads boot text line by line, as DOS would, and collects what would go wrong as BootFinding
 * values. CheckBootText cuts the bytes into lines, takes the file a line names through
 * AutoexecProgram or ConfigPath, and has MissingNamedFile look it up on the mapped drives. Lines
 * go through in file order because the batch variables set by earlier ones decide how later ones
 * are judged. CheckEntriesOf feeds a record's entry files through the same check, and
 * MissingFileQuestion turns the first missing file into a prompt. The parsing helpers return views
 * into the caller's line, which must outlive them.
 */
#include "boot/boot_check.h"

#include <array>

#include "boot/ascii_text.h"
#include "boot/dos_side.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

// A file name ends where a switch or a redirection begins: no DOS name holds these.
std::string_view NameOnly(std::string_view word) { return word.substr(0, word.find_first_of("/<>|")); }

// The first word and the rest after it.
std::string_view TakeWord(std::string_view& text) {
    // Blanks go first, so an empty word means that nothing is left; the loops that call this stop
    // on it. "LH C:\X" gives "LH" and leaves " C:\X".
    text = Trim(text);
    std::size_t end = text.find_first_of(" \t");
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    return word;
}

// "C:\\X", "C:X" or "\\X": a path DOS would look up, not a word such as CD\ or ECHO.
bool IsPath(std::string_view word) {
    // A word with a % depends on variables not expanded here, so it is not looked up as a path.
    // The test for empty also guards front() below.
    if (word.find('%') != std::string_view::npos || word.empty()) return false;
    // Three characters at least: "C:" alone only changes the drive and names no file.
    const bool drive = word.size() >= 3 && word[1] == ':' &&
                       ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
    return drive || word.front() == '\\';
}

// A directory of that name does not count as the file.
bool NamesFile(const std::string& dosPath) {
    auto resolved = platform::ResolvePath(dosPath);
    return resolved && resolved->exists && !platform::IsDirectory(dosPath);
}

}  // namespace

// A name without a drive is looked up from the root of the boot drive, where the boot
// reads CONFIG.SYS; a program named without its extension is found as DOS finds it, as
// .COM, .EXE or .BAT.
std::optional<std::string> MissingNamedFile(std::string_view written, bool program) {
    std::string path(written);
    // Must come before path.front() below, which needs at least one character.
    if (path.empty()) return "names no file";
    const bool hasDrive = path.size() >= 2 && path[1] == ':';
    // With boot drive C, "DOS\X.SYS" and "\DOS\X.SYS" both become "C:\DOS\X.SYS".
    if (!hasDrive) path = std::string(1, Upper(settings.bootDrive)) + ":" + (path.front() == '\\' ? "" : "\\") + path;
    const char drive = Upper(path[0]);
    // Tested before the lookup, so that an unmapped drive gets its own message instead of "does
    // not exist".
    if (!platform::DriveExists(drive))
        return "names " + std::string(written) + ", on drive " + std::string(1, drive) + ":, which is not mapped";
    // The path has a colon by now, so a separator is found. The dot is sought after the last one:
    // "C:\A.B\X" has no extension, though its folder has.
    const std::size_t name = path.find_last_of("\\:") + 1;
    const bool extension = path.find('.', name) != std::string::npos;
    if (NamesFile(path)) return std::nullopt;
    if (program && !extension)
        for (const char* ext : {".COM", ".EXE", ".BAT"})
            if (NamesFile(path + ext)) return std::nullopt;
    return "names " + std::string(written) + ", which does not exist";
}

namespace {

// The file a CONFIG.SYS line loads, or nothing.
std::string_view ConfigPath(std::string_view line) {
    line = Trim(line);
    // The first "=" splits the line; later ones belong to the arguments.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    std::string key = Upper(Trim(line.substr(0, equals)));
    if (!key.empty() && key.back() == '?') key.pop_back();  // asked line by line at the boot
    // FreeDOS: "!" runs the line without asking, "1?" or "234?" only for those menu choices.
    if (!key.empty() && key.front() == '!') key.erase(0, 1);
    // "12?DEVICE" has its first non-digit at 2, a "?", so three characters go and "DEVICE" is
    // left. Digits without a "?" after them stay, and the key then matches no loader.
    const std::size_t digits = key.find_first_not_of("0123456789");
    if (digits != std::string::npos && digits > 0 && key[digits] == '?') key.erase(0, digits + 1);
    // The prefix may have left blanks in front, as in "1? DEVICE", and options may follow the key
    // before the "=": "DEVICEHIGH /L:1" is cut to "DEVICEHIGH". This view points into key, while
    // the result returned below points into line.
    std::string_view firstKey = Trim(key);
    firstKey = firstKey.substr(0, firstKey.find_first_of(" \t/"));
    constexpr std::array<std::string_view, 6> kLoaders = {"DEVICE",      "DEVICEHIGH", "INSTALL",
                                                          "INSTALLHIGH", "SHELL",      "SHELLHIGH"};
    bool loads = false;
    for (std::string_view loader : kLoaders) loads = loads || firstKey == loader;
    if (!loads) return {};
    std::string_view rest = line.substr(equals + 1);
    // For "/L:1 SIZE=20 C:\X.SYS/P" the first two words are skipped and "C:\X.SYS" is returned.
    // Each pass shortens rest, so the loop ends at the latest with an empty word, which the caller
    // takes as no file named.
    for (;;) {
        std::string_view word = TakeWord(rest);
        if (word.empty()) return {};
        // DEVICEHIGH's region and size options come before the file.
        if (word.front() == '/' || Upper(word).rfind("SIZE=", 0) == 0) continue;
        return NameOnly(word);
    }
}

}  // namespace

std::string_view AutoexecProgram(std::string_view line, std::string_view* arguments) {
    line = Trim(line);
    if (!line.empty() && line.front() == '@') line.remove_prefix(1);
    std::string_view rest = line;
    std::string_view word = TakeWord(rest);
    // Prefixes may be stacked, as in "LH /L:1 CALL C:\A.BAT". An empty word matches none of them
    // and ends the loop.
    for (;;) {
        const std::string upper = Upper(word);
        if (upper != "LH" && upper != "LOADHIGH" && upper != "CALL") break;
        word = TakeWord(rest);
        while (!word.empty() && word.front() == '/') word = TakeWord(rest);
    }
    // What NameOnly cuts off the word is not put here: "C:\A.EXE/X foo" gives the program
    // "C:\A.EXE" and the arguments "foo", without "/X".
    if (arguments != nullptr) *arguments = Trim(rest);
    return NameOnly(word);
}

std::string FormatFinding(const BootFinding& finding) {
    if (finding.line == 0) return finding.file + ": " + finding.what;
    return finding.file + ":" + std::to_string(finding.line) + ": " + finding.what;
}

std::string ShownPath(std::string_view dosPath) {
    if (auto resolved = platform::ResolvePath(dosPath)) return resolved->dosPath;
    // A path that does not resolve keeps its spelling, apart from the first character, taken to be
    // the drive letter.
    std::string path(dosPath);
    if (!path.empty()) path[0] = Upper(path[0]);
    return path;
}

std::vector<BootFinding> CheckBootText(std::int16_t kind, std::string_view file, std::string_view bytes) {
    std::vector<BootFinding> findings;
    // The entry name stays empty here, since this function knows just a label; CheckEntriesOf
    // fills it in. Findings are not marked as a missing file unless the caller of add says so.
    auto add = [&](int line, std::string what, bool missing = false) {
        findings.push_back({std::string(file), line, std::move(what), missing, kind, {}});
    };
    // DOS reads a text file up to its Ctrl+Z.
    const std::size_t end = bytes.find('\x1a');
    std::string_view text = bytes.substr(0, end);
    int line = 1;
    std::size_t start = 0;
    BatchVariables variables;  // as the lines so far set them
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        const bool last = lf == std::string_view::npos;
        std::string_view raw = text.substr(start, last ? std::string_view::npos : lf - start);
        // Has to look at raw before the next line strips its CR.
        if (!last && (raw.empty() || raw.back() != '\r')) add(line, "the line ends with LF alone, not CR LF");
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // One ending CR is gone by now, so "X\r\r\n" is reported here too.
        if (raw.find('\r') != std::string_view::npos) add(line, "a CR without LF inside the line");
        if (raw.find('\0') != std::string_view::npos) add(line, "a NUL byte");
        if (last && !Trim(raw).empty()) add(line, "the last line has no line end");
        if (raw.size() > kDosLineLimit)
            add(line, "the line is " + std::to_string(raw.size()) + " bytes long; DOS reads at most " +
                          std::to_string(kDosLineLimit));
        const bool batch = kind == ENTRY_AUTOEXEC;
        std::string_view named = batch ? AutoexecProgram(raw) : ConfigPath(raw);
        const StartLine kvLine = batch ? ReadStartLine(raw) : StartLine{};
        // CONFIG.SYS names are looked up however they are written, but a batch word must be a
        // path; a bare one is left to BareNameNotFound.
        if (batch && !IsPath(named)) named = {};  // found through PATH: below
        const bool plain = raw.find('\0') == std::string_view::npos;
        // AutoexecProgram sees past the "@", so "@REM" is left out as well as "REM".
        if (plain && batch && !Trim(raw).empty() && Upper(AutoexecProgram(raw)) != "REM") {
            if (auto percent = LonePercent(raw)) add(line, *percent);
            // This call also records what SET and PATH lines assign, so it must run on the lines
            // in order, whatever else was found on them.
            if (auto bare = BareNameNotFound(raw, variables)) add(line, *bare);
        }
        if (kvLine.kind == StartLineKind::Old && plain) {
            // kv is a program of the host: DOS finds no KV.EXE unless one is really there.
            if (MissingNamedFile(kvLine.program, true))
                add(line, "starts " + kvLine.program + ", which is not on the drive (kv runs on the host); " +
                              "run install again, or write " +
                              StartLineFor(kvLine.home.empty() ? DosHomePath() : Upper(kvLine.home)) +
                              " in its place");
        } else if (kvLine.kind == StartLineKind::Current && plain) {
            // Not marked as a missing file, so MissingFileQuestion passes over it.
            if (auto missing = MissingNamedFile(named, true))
                add(line, *missing + "; kv writes it when it arms a run, or install");
        } else if (!named.empty() && plain) {
            // A batch line may leave out the extension, so batch doubles as the program flag; a
            // CONFIG.SYS file must be there under the name written.
            if (auto missing = MissingNamedFile(named, batch)) add(line, *missing, true);
        }
        // Must leave before the next step: lf is npos here, and npos + 1 wraps to 0, which would
        // start the text over.
        if (last) break;
        start = lf + 1;
        ++line;
    }
    // A Ctrl+Z as the very last byte is no finding. The line counter still stands on the line that
    // holds it.
    if (end != std::string_view::npos && end + 1 < bytes.size())
        add(line, "text after a Ctrl+Z, which DOS does not read");
    return findings;
}

std::vector<BootFinding> CheckEntriesOf(const CatalogueRecord& record) {
    std::vector<BootFinding> findings;
    const std::pair<std::int16_t, const FileNameField*> entries[] = {
        {ENTRY_AUTOEXEC, &record.autoexecFile}, {ENTRY_CONFIG, &record.configFile}};
    for (auto [kind, field] : entries) {
        if (FieldEmpty(*field)) continue;
        const std::string name = FieldText(*field);
        auto path = HomeEntryPath(name);
        std::optional<std::string> bytes;
        if (path) bytes = platform::ReadFile(*path, platform::FileType::Binary);
        // Without a path the bare entry name labels the finding, and bytes stays empty, so it is
        // reported as unreadable.
        const std::string shown = path ? ShownPath(*path) : name;
        if (!bytes) {
            findings.push_back({shown, 0, "cannot be read", false, kind, name});
            continue;
        }
        for (BootFinding& finding : CheckBootText(kind, shown, *bytes)) {
            finding.entry = name;
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

// Stops at the first marked finding. CheckEntriesOf lists the AUTOEXEC entry first, so its missing
// file is asked about before one of the CONFIG entry. An empty result means there is nothing to
// ask.
std::string MissingFileQuestion(const std::vector<BootFinding>& findings, std::string_view action) {
    for (const BootFinding& finding : findings) {
        if (!finding.missingFile) continue;
        return std::string(finding.kind == ENTRY_CONFIG ? "CONFIG.SYS" : "AUTOEXEC.BAT") + " entry " + finding.entry +
               ", line " + std::to_string(finding.line) + ",\n" + finding.what + ".\n" + std::string(action) + " anyway?";
    }
    return {};
}
