/*
 * Runs kv's commands from a host shell and gathers their output, errors and exit status. A run
 * parses the arguments, settles the home directory, loads the settings, finishes an interrupted
 * change of the boot files and only then lets Command work. That order matters because the helpers
 * read the global settings and catalogue. Stored text stays CP437 while names are compared and
 * becomes UTF-8 when it is put into the output. RunCommandLineProgram writes the gathered text and
 * restarts the machine last.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/boot_check.h"
#include "app/boot_transaction.h"
#include "app/catalogue.h"
#include "app/entry_files.h"
#include "app/error_report.h"
#include "app/fixed_text.h"
#include "app/settings.h"
#include "app/unified_diff.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/utf8.h"

namespace {

constexpr const char kVersion[] = "kv (Kolvaran) 1.1\n";

// The options and exit statuses told here are carried out by kShapes in Parse, by Finish and by
// Check; a change to one of them needs a change here too.
constexpr const char kUsage[] =
    "Usage: kv [HOME]                 the full-screen program (HOME: C:\\KOLVARAN)\n"
    "       kv COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  list [--json]          the Autoexec and Config entries and the programs; * marks what is in force\n"
    "  status [--json]        boot drive, home directory, the entries in force, and whether the\n"
    "                         boot files still hold them\n"
    "  select NAME            copy the entry NAME (a description or an entry file name) and its\n"
    "                         linked partner over the boot files; --force even when a file it\n"
    "                         names does not exist; --restart runs KOLVARAN_RESTART after a change\n"
    "  check [NAME]           check the boot files and every entry (or NAME's); one line per finding\n"
    "  diff NAME              what select NAME would change, as a unified diff\n"
    "  restore                put back the boot files the last select or program run replaced;\n"
    "                         --restart as for select\n"
    "  --help, --version\n"
    "\n"
    "Options: --home C:\\DIR  the home directory; without it, the one the boot gives kv: the\n"
    "                       argument after KV.EXE in the boot drive's AUTOEXEC.BAT, or the folder\n"
    "                       KV.EXE lies in; C:\\KOLVARAN when no line starts KV.EXE\n"
    "\n"
    "Exit status: 0 done (select, restore: the boot files already held it); 1 an error, an\n"
    "unknown or ambiguous NAME, or findings of check; 3 the boot files were replaced (restart).\n"
    "See kv(1).\n";

// CP437 text as UTF-8 for a terminal: a control character shows as its glyph, as on the
// DOS screen, so that no byte of a stored file reaches the terminal as a control sequence
// or breaks a line or a column. The lines of a file keep their tabs and line ends.
std::string Shown(std::string_view text, bool lines = false) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Tab and line feed are the only control characters kept, and only with lines set. A
        // carriage return still becomes a glyph, and so does ESC (0x1b).
        if ((lines && (c == '\t' || c == '\n')) || (byte >= 0x20 && byte < 0x7f)) {
            out += c;
        } else {
            platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
        }
    }
    return out;
}

// A host path as the host names it (UTF-8 stays UTF-8), with its control characters, C1
// ones included, and bytes that are not UTF-8 as CP437 glyphs: its names may come from a
// stored file such as AUTOEXEC.BAT.
std::string ShownHost(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size();) {
        const auto lead = static_cast<std::uint8_t>(path[i]);
        const std::size_t length = platform::DecodeUtf8(path, i).length;
        const bool whole = length != 0;
        // The C1 controls U+0080 to U+009F are the UTF-8 bytes c2 80 to c2 9f, hence the test of
        // the second byte against a0. Only the lead byte is replaced in this turn; the second then
        // stands alone, is not valid UTF-8 and gets a glyph of its own, so c2 9b comes out as two
        // glyphs.
        const bool control = lead < 0x20 || lead == 0x7f ||
                             (whole && length == 2 && lead == 0xc2 && static_cast<std::uint8_t>(path[i + 1]) < 0xa0);
        if (!whole || control) {
            platform::AppendUtf8(out, platform::Cp437ToUnicode(lead));
            ++i;
            continue;
        }
        out.append(path.substr(i, length));
        i += length;
    }
    return out;
}

// Characters, not bytes: every CP437 glyph takes one column.
std::size_t Columns(std::string_view utf8) {
    // Counts the bytes that do not continue a UTF-8 character, which have the form 10xxxxxx. The
    // two bytes c3 a9 thus count as one column.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// A JSON string of CP437 text (or of a host path, whose bytes are the host's own):
// control characters escaped, the rest as UTF-8.
std::string Json(std::string_view text, bool cp437 = true) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // A host path's byte that is not UTF-8 would spoil the JSON: it shows as its glyph.
        if (byte >= 0x80 && (cp437 || platform::DecodeUtf8(text, i).length == 0)) {
            platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
        } else if (byte >= 0x80) {
            const std::size_t length = platform::DecodeUtf8(text, i).length;
            out.append(text.substr(i, length));
            // The loop's own step adds the last one: for a character of three bytes i moves by 2
            // here and by 1 there.
            i += length - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// An empty field becomes the bare word null, so that a reader can tell it from a string.
std::string JsonName(const FileNameField& field) { return FieldEmpty(field) ? "null" : Json(FieldText(field)); }

// Changes the letters A to Z only, whatever the locale; CP437 letters above 0x7f are compared as
// they stand.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Empty when the DOS path does not resolve; WithHost then leaves out the brackets, and the JSON
// output shows an empty string.
std::string HostOf(std::string_view dosPath) {
    auto resolved = platform::ResolvePath(dosPath);
    return resolved ? resolved->hostPath : std::string();
}

// The DOS path shown, with the host path as the host names it.
std::string WithHost(std::string_view dosPath) {
    // The two halves need different conversions: the DOS path is CP437, the host path is already
    // in the host's own encoding.
    const std::string host = HostOf(dosPath);
    return Shown(ShownPath(dosPath)) + (host.empty() ? "" : " (" + ShownHost(host) + ")");
}

// A NAME from the host's command line, in UTF-8, as the CP437 text the catalogue holds;
// bytes that are not UTF-8 are taken as they are.
std::string Cp437Of(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [code, length] = platform::DecodeUtf8(utf8, i);
        // A length of 1 is plain ASCII and 0 is not UTF-8; both are copied as they are. The bytes
        // c3 a9 become the single byte 82. A character that CP437 lacks, such as the euro sign, is
        // copied byte by byte over the following turns.
        const auto byte = length > 1 ? platform::UnicodeToCp437(code) : std::nullopt;
        if (!byte) {
            out += utf8[i++];
            continue;
        }
        out += static_cast<char>(*byte);
        i += length;
    }
    return out;
}

std::string HomeShown() { return ShownPath(HomeDirectoryPath()); }

const char* TypeName(std::int16_t type) {
    switch (type) {
        case ENTRY_AUTOEXEC: return "autoexec";
        case ENTRY_CONFIG: return "config";
        default: return "program";
    }
}

std::vector<CatalogueRecord> Records(std::int16_t type) {
    LoadRecords(type);
    // The copy is taken before the release because loadedRecords is shared. Callers can therefore
    // loop over the result and load other records inside the loop, as InForce or StateOf may need.
    std::vector<CatalogueRecord> records = catalogue.loadedRecords;
    ReleaseLoadedRecords();
    return records;
}

// The reference points into the record passed in, so it must not be kept longer than that record.
const FileNameField& OwnFile(const CatalogueRecord& record) {
    if (record.type == ENTRY_AUTOEXEC) return record.autoexecFile;
    if (record.type == ENTRY_CONFIG) return record.configFile;
    return record.programFile;
}

bool InForce(const CatalogueRecord& record) {
    if (record.type == ENTRY_AUTOEXEC) return SameLinkName(record.autoexecFile, settings.currentAutoexec);
    if (record.type == ENTRY_CONFIG) return SameLinkName(record.configFile, settings.currentConfig);
    // A program has no entry of its own in the settings, so it counts as in force when the
    // configuration does not differ from its links. One without links is never marked.
    const bool linked = !FieldEmpty(record.autoexecFile) || !FieldEmpty(record.configFile);
    return linked && !ConfigurationDiffers(record);
}

std::string Padded(std::string text, std::size_t width) {
    // The width is counted in columns because the text is UTF-8: padding by bytes would set rows
    // with accented letters out of line. Longer text is left whole.
    const std::size_t columns = Columns(text);
    if (columns < width) text.append(width - columns, ' ');
    return text;
}

// Rows of columns of shown text, each as wide as its widest cell, two blanks between.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    // The widths grow as longer rows turn up, so rows may differ in their number of cells.
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (widths.size() <= i) widths.push_back(0);
            widths[i] = std::max(widths[i], Columns(row[i]));
        }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string& cell = row[i];
            // The last cell of a row is not padded. With "autoexec" as the widest cell of a
            // column, 8 columns, the next cell starts 10 columns further on.
            line += i + 1 < row.size() ? Padded(cell, widths[i] + 2) : cell;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

// A host shell has neither the argument the boot passes to KV.EXE nor install.dat: the
// commands take the home from the boot drive's AUTOEXEC.BAT, as the boot would give it.
// The first line that starts KV.EXE counts: its argument as install writes it
// ("C:\TOOLS\KV\KV.EXE C:\TOOLS\KV"), or else the folder KV.EXE lies in, which is where an
// entry's own start line ("C:\TOOLS\KV\kv.exe") points. False, and the default home
// kept, when there is no such line.
bool TakeBootHome() {
    // The path depends on the boot drive in the settings, so the settings must have been reset
    // before this call.
    auto text = ReadTextFile(AutoexecBootPath());
    if (!text) return false;
    for (const std::string& line : SplitLines(*text)) {
        std::string_view arguments;
        const std::string_view program = AutoexecProgram(line, &arguments);
        // A colon ends the folder part as well, so that C:KV.EXE is recognised by its name. For
        // C:\TOOLS\KV\kv.exe the last separator is at index 11 and the folder is C:\TOOLS\KV.
        const std::size_t folder = program.find_last_of("\\:");
        const std::string name = Lower(folder == std::string_view::npos ? program : program.substr(folder + 1));
        if (name != "kv.exe" && name != "kv") continue;
        const std::string_view argument = arguments.substr(0, arguments.find_first_of(" \t"));
        // The first matching line decides. If neither its argument nor its folder is accepted the
        // answer is false, and later lines are not looked at.
        return TakeHomeArgument(argument) ||
               (folder != std::string_view::npos && TakeHomeArgument(program.substr(0, folder)));
    }
    return false;
}

// The command line after Parse has checked it: the command is known, the number of names fits it,
// and only options it takes are set. An empty home means that none was given.
struct Options {
    std::string command;
    std::vector<std::string> names;
    bool json = false, restart = false, force = false;
    std::string home;
};

// Carries out one parsed command. Each command adds its text to the caller's output and returns
// the exit status; messages that go to the error sink land in the same CommandOutput.
class Command {
public:
    explicit Command(CommandOutput& output) : out_(output.out), err_(output.err), output_(output) {}

    // Relies on Parse: select and diff have exactly one name, so names[0] exists, and the only
    // command left for the last line is restore.
    int Run(const Options& options) {
        const std::string& c = options.command;
        if (c == "list") return List(options.json);
        if (c == "status") return Status(options.json);
        if (c == "select") return Select(options);
        if (c == "check") return Check(options.names.empty() ? nullptr : &options.names[0]);
        if (c == "diff") return Diff(options.names[0]);
        return Restore(options.restart);
    }

private:
    int List(bool json) {
        std::vector<CatalogueRecord> all;
        for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG, ENTRY_PROGRAM})
            for (const CatalogueRecord& record : Records(type)) all.push_back(record);
        if (json) {
            out_ += "{\"entries\": [";
            for (std::size_t i = 0; i < all.size(); ++i) {
                const CatalogueRecord& r = all[i];
                out_ += std::string(i == 0 ? "\n" : ",\n") + "  {\"type\": " + Json(TypeName(r.type)) +
                        ", \"description\": " + Json(FieldText(r.description)) + ", \"file\": " +
                        JsonName(OwnFile(r)) + ", \"autoexec\": " + JsonName(r.autoexecFile) +
                        ", \"config\": " + JsonName(r.configFile) +
                        ", \"inForce\": " + (InForce(r) ? "true" : "false") + "}";
            }
            // With no records the output closes on the same line, as {"entries": []}.
            out_ += all.empty() ? "]}\n" : "\n]}\n";
            return 0;
        }
        std::vector<std::vector<std::string>> rows = {{"", "TYPE", "DESCRIPTION", "FILE", "LINKS"}};
        for (const CatalogueRecord& r : all) {
            // An entry's own file already stands in the FILE column, so it is left out here: an
            // Autoexec entry shows only its Config file, a program shows both.
            std::string links;
            if (r.type != ENTRY_AUTOEXEC && !FieldEmpty(r.autoexecFile)) links = FieldText(r.autoexecFile);
            if (r.type != ENTRY_CONFIG && !FieldEmpty(r.configFile))
                links += (links.empty() ? "" : " ") + FieldText(r.configFile);
            rows.push_back({InForce(r) ? "*" : "", TypeName(r.type), Shown(FieldText(r.description)),
                            Shown(FieldText(OwnFile(r))), Shown(links)});
        }
        out_ += Table(rows);
        return 0;
    }

    // One boot file together with the entry the settings record for it; the type tells StateOf
    // which records to search for the description.
    struct BootState {
        const char* key;
        std::string path;
        FileNameField current;
        std::int16_t type;
    };

    // held, changed, missing entry, no boot file, none.
    static std::pair<const char*, const char*> StateOf(const BootState& boot, std::string& description) {
        if (FieldEmpty(boot.current)) return {"none", "no entry recorded"};
        // The description is looked up before the files are read, so it is shown even when the
        // entry file is missing. If several records name the file, the last one gives the
        // description.
        for (const CatalogueRecord& r : Records(boot.type))
            if (SameLinkName(OwnFile(r), boot.current)) description = FieldText(r.description);
        auto entryPath = HomeEntryPath(FieldText(boot.current));
        std::optional<std::string> text;
        if (entryPath) text = ReadTextFile(*entryPath);
        if (!text) return {"missing-entry", "its entry file is missing"};
        auto bytes = platform::ReadFile(boot.path, platform::FileType::Binary);
        if (!bytes) return {"missing-boot-file", "the boot file is missing"};
        // The boot file is compared byte for byte with the encoded entry text, so a difference in
        // the line ends alone already counts as changed.
        if (*bytes == platform::EncodeText(*text)) return {"held", "as selected"};
        return {"changed", "changed since it was selected"};
    }

    // A report and not a check: the status is 0 even when a boot file has changed or an entry file
    // is missing.
    int Status(bool json) {
        const std::string drive = std::string(1, static_cast<char>(std::toupper(settings.bootDrive))) + ":";
        const BootState boots[] = {
            {"autoexec", AutoexecBootPath(), settings.currentAutoexec, ENTRY_AUTOEXEC},
            {"config", ConfigBootPath(), settings.currentConfig, ENTRY_CONFIG},
        };
        const std::string home = HomeShown();
        if (json) {
            out_ += "{\"bootDrive\": " + Json(drive) + ", \"bootDriveHost\": " + Json(HostOf(drive + "\\"), false) +
                    ",\n \"homeDirectory\": " + Json(home) + ", \"homeDirectoryHost\": " + Json(HostOf(home), false);
            for (const BootState& boot : boots) {
                std::string description;
                auto [state, said] = StateOf(boot, description);
                (void)said;
                out_ += ",\n \"" + std::string(boot.key) + "\": {\"bootFile\": " + Json(ShownPath(boot.path)) +
                        ", \"host\": " + Json(HostOf(boot.path), false) + ", \"entry\": " + JsonName(boot.current) +
                        ", \"description\": " + (description.empty() ? "null" : Json(description)) +
                        ", \"state\": " + Json(state) + "}";
            }
            out_ += "}\n";
            return 0;
        }
        std::vector<std::vector<std::string>> rows = {{"Boot drive:", WithHost(drive + "\\")},
                                                      {"Home directory:", WithHost(home)}};
        for (const BootState& boot : boots) {
            std::string description;
            auto [state, said] = StateOf(boot, description);
            (void)state;
            // Builds, for example, auto000.kv "Games", as selected. The parts are still CP437 and
            // are converted together when the row is added; converting one of them earlier would
            // convert it twice.
            std::string text = FieldEmpty(boot.current) ? said : FieldText(boot.current);
            if (!description.empty()) text += " \"" + description + "\"";
            if (!FieldEmpty(boot.current)) text += ", " + std::string(said);
            rows.push_back({Shown(ShownPath(boot.path)) + ":", Shown(text)});
        }
        out_ += Table(rows);
        return 0;
    }

    // The Autoexec or Config entry that NAME names: a description or an entry file name,
    // in any letter case. Several that select the same pair count as one.
    std::optional<CatalogueRecord> Find(const std::string& typed) {
        const std::string name = Cp437Of(typed);
        std::vector<CatalogueRecord> all, found;
        // Programs are not searched, so a program's description is no valid NAME.
        for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG})
            for (const CatalogueRecord& r : Records(type)) {
                all.push_back(r);
                if (Lower(FieldText(r.description)) == Lower(name) || Lower(FieldText(OwnFile(r))) == Lower(name))
                    found.push_back(r);
            }
        // Reads found[0], so it may be called only when something was found; the test below checks
        // that first. An Autoexec and a Config entry both called Work and linked to each other
        // hold the same two files, so they count as one, and the Autoexec entry, found first, is
        // returned.
        auto samePair = [&](const CatalogueRecord& r) {
            return r.autoexecFile == found[0].autoexecFile && r.configFile == found[0].configFile;
        };
        if (!found.empty() && std::all_of(found.begin(), found.end(), samePair)) return found[0];
        const std::vector<CatalogueRecord>& candidates = found.empty() ? all : found;
        err_ += found.empty() ? "kv: no entry is called \"" + Shown(name) + "\"" +
                                    (all.empty() ? "; there are no entries\n" : "; the entries are:\n")
                              : "kv: \"" + Shown(name) + "\" names more than one entry:\n";
        // The empty first cell has width 0 and is padded to 2, which indents the list under its
        // message.
        std::vector<std::vector<std::string>> rows;
        for (const CatalogueRecord& r : candidates)
            rows.push_back({"", TypeName(r.type), Shown(FieldText(r.description)), Shown(FieldText(OwnFile(r)))});
        err_ += Table(rows);
        return std::nullopt;
    }

    // The result is already UTF-8 and must not go through Shown again.
    static std::string Described(const CatalogueRecord& record) {
        std::string files = FieldText(record.autoexecFile);
        if (!FieldEmpty(record.configFile)) files += (files.empty() ? "" : ", ") + FieldText(record.configFile);
        return "\"" + Shown(FieldText(record.description)) + "\" (" + Shown(files) + ")";
    }

    int Select(const Options& options) {
        auto record = Find(options.names[0]);
        if (!record) return 1;
        auto pair = PairOfRecord(*record, record->type == ENTRY_CONFIG);
        if (!pair) return 1;
        // Only findings about missing files hold a selection back; others are neither shown nor
        // counted here. This comes before ChangeBootPair, so a refusal leaves the boot files as
        // they were.
        std::vector<BootFinding> missing;
        for (const BootFinding& finding : CheckEntriesOf(*record))
            if (finding.missingFile) missing.push_back(finding);
        if (!missing.empty() && !options.force) {
            for (const BootFinding& finding : missing) err_ += "kv: " + Shown(FormatFinding(finding)) + "\n";
            err_ += "kv: nothing changed; --force selects " + Described(*record) + " anyway\n";
            return 1;
        }
        const std::string what = Described(*record);
        return Finish(ChangeBootPair(*pair), "The boot files already hold " + what + ".",
                      "The boot files now hold " + what + "; restart to use them.", options.restart);
    }

    // Turns the result of a change into the exit status for both select and restore: 1 failed, 0
    // already held, 3 replaced. The restart is only noted here, and only after a replacement, so
    // --restart does nothing when the files already held the pair.
    int Finish(BootChange change, const std::string& held, const std::string& replaced, bool restart) {
        if (change == BootChange::Failed) return 1;
        if (change == BootChange::Unchanged) {
            out_ += held + "\n";
            return 0;
        }
        out_ += replaced + "\n";
        output_.restart = restart;
        return 3;
    }

    int Check(const std::string* name) {
        std::vector<BootFinding> findings;
        if (name != nullptr) {
            auto record = Find(*name);
            if (!record) return 1;
            // The whole record is checked, so a linked partner's findings are included.
            findings = CheckEntriesOf(*record);
        } else {
            for (const auto& [type, path] : {std::pair{ENTRY_AUTOEXEC, AutoexecBootPath()},
                                             std::pair{ENTRY_CONFIG, ConfigBootPath()}}) {
                // A boot file that cannot be read is passed over without a finding.
                if (auto bytes = platform::ReadFile(path, platform::FileType::Binary))
                    for (BootFinding& f : CheckBootText(type, ShownPath(path), *bytes)) findings.push_back(f);
            }
            for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG})
                for (const CatalogueRecord& r : Records(type)) {
                    // Holds the entry's own file and no link. The partner gets its own turn in
                    // this loop, and checking the full record would report its findings twice.
                    CatalogueRecord own;
                    (type == ENTRY_AUTOEXEC ? own.autoexecFile : own.configFile) = OwnFile(r);
                    for (BootFinding& f : CheckEntriesOf(own)) findings.push_back(f);
                }
        }
        for (const BootFinding& finding : findings) out_ += Shown(FormatFinding(finding)) + "\n";
        // Findings are the command's output and not error messages, yet they give status 1, so
        // that a script can act on them.
        return findings.empty() ? 0 : 1;
    }

    int Diff(const std::string& name) {
        auto record = Find(name);
        if (!record) return 1;
        auto pair = PairOfRecord(*record, record->type == ENTRY_CONFIG);
        if (!pair) return 1;
        const BootPair now = CurrentBootPair();
        struct File {
            std::string path;
            // A pointer to member picks the AUTOEXEC.BAT or CONFIG.SYS half of a pair, so that one
            // loop can compare both files.
            std::optional<std::string> BootPair::* bytes;
            const FileNameField* entry;
        };
        const File files[] = {{AutoexecBootPath(), &BootPair::autoexec, &record->autoexecFile},
                              {ConfigBootPath(), &BootPair::config, &record->configFile}};
        for (const auto& [path, bytes, entry] : files) {
            const auto& before = now.*bytes;
            const auto& after = (*pair).*bytes;
            // Two missing files are equal as well and give no output.
            if (before == after) continue;
            const std::string shown = Shown(ShownPath(path));
            // A missing file is compared as empty text, and its name is marked (none) in the
            // heading.
            const std::string from = before ? platform::DecodeText(*before) : "";
            const std::string to = after ? platform::DecodeText(*after) : "";
            // The text is converted with its line ends kept, as SplitLines still needs them.
            std::vector<std::string> a = SplitLines(Shown(from, true)), b = SplitLines(Shown(to, true));
            std::string diff = UnifiedDiff(a, b, shown + (before ? "" : " (none)"),
                                           shown + " (" + Shown(FieldText(*entry)) + ")");
            // The bytes differ at this point, so an empty diff means that the difference was lost
            // in decoding and splitting the lines.
            if (diff.empty()) diff = "# " + shown + ": only the line ends change\n";
            out_ += diff;
        }
        // The status is 0 whether or not there are differences, unlike that of the diff program.
        return 0;
    }

    int Restore(bool restart) {
        std::string why;
        // When no pair is kept, the reason comes back in why; otherwise the pair takes the same
        // way through ChangeBootPair and Finish as a selected one.
        auto kept = KeptBootPair(&why);
        if (!kept) {
            err_ += "kv: nothing to restore: " + Shown(why) + "\n";
            return 1;
        }
        return Finish(ChangeBootPair(*kept), "The boot files already hold what the last change replaced.",
                      "The boot files the last change replaced are back; restart to use them.", restart);
    }

    // out_ and err_ refer to members of the same object as output_, so the caller's CommandOutput
    // must outlive the Command.
    std::string& out_;
    std::string& err_;
    CommandOutput& output_;
};

// The arguments: a command, its names, and its options.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& err) {
    Options options;
    // The caller has made sure that there is at least one argument.
    options.command = args[0];
    // What each command accepts. --home is not listed because every command takes it; a new
    // command needs a row here and a branch in Command::Run.
    struct Shape {
        const char* command;
        std::size_t fewest, most;  // names
        bool json, restart, force;
    };
    constexpr Shape kShapes[] = {
        {"list", 0, 0, true, false, false},   {"status", 0, 0, true, false, false},
        {"select", 1, 1, false, true, true},  {"check", 0, 1, false, false, false},
        {"diff", 1, 1, false, false, false},  {"restore", 0, 0, false, true, false},
    };
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        if (options.command == s.command) shape = &s;
    if (shape == nullptr) {
        err += "kv: unknown command \"" + options.command + "\"; kv --help lists them\n";
        return std::nullopt;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option the command does not take fails its test here and falls through to the refusal
        // below, so "list --force" is an error.
        if (a == "--json" && shape->json) {
            options.json = true;
        } else if (a == "--restart" && shape->restart) {
            options.restart = true;
        } else if (a == "--force" && shape->force) {
            options.force = true;
        } else if (a == "--home" && i + 1 < args.size()) {
            // Steps over the value, so that the directory is not taken for a NAME in the next
            // turn.
            options.home = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            err += "kv: " + options.command + " takes no option " + a + "; kv --help lists them\n";
            return std::nullopt;
        } else {
            // Only words that start with two dashes are refused as options; a word with a single
            // dash is a NAME.
            options.names.push_back(a);
        }
    }
    // For example, "check a b" has two names where at most one is allowed, and "diff" alone has
    // none where one is needed.
    if (options.names.size() < shape->fewest || options.names.size() > shape->most) {
        err += std::string("kv: ") + options.command +
               (shape->most == 0 ? " takes no NAME" : shape->fewest == 1 ? " takes one NAME" : " takes at most one NAME") +
               "; kv --help shows how\n";
        return std::nullopt;
    }
    if (!options.home.empty() && (options.home.size() < 3 || options.home[1] != ':' || options.home[2] != '\\')) {
        err += "kv: --home takes a drive and a directory, such as C:\\KOLVARAN\n";
        return std::nullopt;
    }
    return options;
}

}  // namespace

bool IsCommandLine(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string_view first = argv[1];
    // A colon or a backslash marks the argument as the home directory for the full-screen program:
    // C:\KOLVARAN gives false, while list and --home give true.
    return first.find(':') == std::string_view::npos && first.find('\\') == std::string_view::npos;
}

int RunCommandLine(const std::vector<std::string>& given, CommandOutput& output) {
    // --home may come before the command as well as after it.
    std::vector<std::string> args = given;
    // Moves the first two arguments to the end: --home C:\KV list becomes list --home C:\KV, and
    // Parse finds the command in front. With fewer than three arguments there is no command to
    // move forward.
    if (args.size() >= 3 && args[0] == "--home") std::rotate(args.begin(), args.begin() + 2, args.end());
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        output.out += kUsage;
        // The usage text is shown in both cases, but a call without arguments counts as an error.
        return args.empty() ? 1 : 0;
    }
    if (args[0] == "--version") {
        output.out += kVersion;
        return 0;
    }
    auto options = Parse(args, output.err);
    if (!options) return 1;

    // The records as the full-screen program has them at its start.
    ResetSettings();
    if (!options->home.empty()) {
        // Taken as the boot's argument is: a drive letter, and no longer than the settings
        // hold it, or another folder would be the home.
        if (!TakeHomeArgument(options->home)) {
            output.err += "kv: --home takes a drive and a directory, such as C:\\KOLVARAN\n";
            return 1;
        }
    } else {
        // The result is not needed: when it is false, the default home from ResetSettings stays in
        // place.
        TakeBootHome();
    }
    const std::string homeGiven = HomeShown();
    // Tested before anything is loaded, removed or finished, so a wrong home ends the run with no
    // file changed.
    if (!platform::IsDirectory(homeGiven)) {
        output.err += "kv: there is no home directory " + WithHost(homeGiven) +
                      "; install Kolvaran there, or give --home\n";
        return 1;
    }
    // The home must be settled by now, as the settings and the catalogue are looked for there.
    LoadSettings();
    BuildCataloguePath();
    // Installed before the recovery steps, so that their errors reach the output too. The sink
    // holds a reference to output and is therefore taken out again before the return.
    SetErrorSink([&output](const std::string& text) { output.err += "kv: " + Shown(text, true) + "\n"; });
    // As at the start of the full-screen program: what a killed write left is removed (or
    // finished), and a change of the boot files cut short is carried out.
    platform::RemoveLeftoverNewFiles({std::string(1, settings.bootDrive) + ":\\", HomePath("")});
    // Must come before the command, or status, diff and select would work on a pair that is only
    // half replaced.
    FinishBootChange();
    const int status = Command(output).Run(*options);
    SetErrorSink({});
    return status;
}

int RunCommandLineProgram(int argc, char** argv) {
    CommandOutput output;
    int status = RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), output);
    // The output is written by its length, and before the errors, so that a failed write can still
    // add its own message to them.
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    // Output a script cannot have (a full disk) is an error, unless the boot files changed,
    // which the status must still say.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status != 3) {
        output.err += "kv: cannot write the output\n";
        status = 1;
    }
    std::fputs(output.err.c_str(), stderr);
    // Comes last, when the output and the errors have both been written.
    if (output.restart) platform::RestartMachine();
    return status;
}
