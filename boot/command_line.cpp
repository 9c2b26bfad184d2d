/*
 * Turns the words after kv into one command run on a home directory, and collects its output, its
 * messages and a restart request in a CommandOutput. Parse checks the words against the command's
 * row in kShapes; RunCommandLine then settles the home and the boot drive, locks the home, loads
 * the settings, finishes boot changes left open, and only then runs the command. A row with a
 * function pointer goes to that function, the others to a method of Command. The settings and the
 * two message sinks are shared by the whole process, so these steps depend on their order.
 * RunCommandLineProgram adds the real streams and the restart.
 */
#include "boot/command_line.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "boot/boot_check.h"
#include "boot/boot_transaction.h"
#include "boot/boot_mark.h"
#include "boot/catalogue.h"
#include "boot/command_boots.h"
#include "boot/command_export.h"
#include "boot/command_menu.h"
#include "boot/command_make.h"
#include "boot/command_run.h"
#include "boot/command_text.h"
#include "boot/dos_side.h"
#include "boot/entry_files.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "boot/unified_diff.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/folder_lock.h"
#include "platform/utf8.h"

namespace {

constexpr const char kVersion[] = "kv (Kolvaran) 1.1\n";

// Printed on standard output for --help (status 0) and for no arguments at all (status 1). Nothing
// ties this text to kShapes, so a new command or option has to be entered in both places.
constexpr const char kUsage[] =
    "Usage: kv [HOME]         the full-screen program (HOME: C:\\KOLVARAN)\n"
    "       kv HOME FILE...   the same, with the DOS text files FILE in the editor\n"
    "       kv COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  list [--json]          the Autoexec and Config entries and the programs;\n"
    "                         * marks what is in force\n"
    "  status [--json]        boot drive, home directory, the entries in force, and\n"
    "                         whether the boot files still hold them\n"
    "  select NAME            copy the entry NAME (a description or an entry file\n"
    "                         name) and its linked partner over the boot files;\n"
    "                         --force even when a file it names does not exist;\n"
    "                         --restart runs KOLVARAN_RESTART after a change; a boot\n"
    "                         file changed by hand is kept as an entry first, unless\n"
    "                         --discard\n"
    "  check [NAME]           check the boot files and every entry (or NAME's; NAME a\n"
    "                         program: its run and its entries); one line per finding\n"
    "  diff NAME              what select NAME would change, as a unified diff\n"
    "  run NAME               arm the program NAME to run once at the next boot; its\n"
    "                         entries go over the boot files when not in force (exit\n"
    "                         status 3); --force, --restart, --discard as for select\n"
    "  restore                put back the boot files the last select or program run\n"
    "                         replaced; --restart, --discard as for select\n"
    "  add autoexec|config NAME [--from FILE|-] [--json]\n"
    "                         a new entry called NAME, of the boot file in force, or\n"
    "                         of FILE, or of the standard input (-)\n"
    "  add program NAME --path C:\\DIR\\PROG.EXE [--options TEXT] [--before COMMAND]\n"
    "        [--after COMMAND] [--autoexec ENTRY] [--config ENTRY] [--force] [--json]\n"
    "                         a new program; --force even when PROG.EXE is not there\n"
    "  delete NAME [--json]   delete an entry or a program, asking nothing; --force\n"
    "                         even an entry in force\n"
    "  link NAME ENTRY... [--json]\n"
    "                         link an entry to its partner, or a program to the\n"
    "                         entries it needs\n"
    "  unlink NAME [--json]   remove the links of an entry or a program\n"
    "  rename NAME NEW [--json]\n"
    "                         give an entry or a program the description NEW\n"
    "  show NAME [--json]     the text of an entry, or the fields of a program\n"
    "  select NAME --once     for the next boot only: the first kv after that\n"
    "                         boot puts back the pair it replaced\n"
    "  select NAME --trial    on trial, until kv settle\n"
    "  settle                 after a trial boot: keep the pair if the boot\n"
    "                         reached the start line, else put back the one\n"
    "                         before; --restart and --discard as for select\n"
    "  menu export NAME...    one new entry pair offering the entries as a boot\n"
    "                         menu; --dialect msdos|freedos, --default NAME,\n"
    "                         --timeout SECONDS (0-90), --description TEXT\n"
    "  menu import NAME       one new entry pair per choice of NAME's boot menu\n"
    "  export dosbox NAME     a DOSBox profile of the entry pair, on standard output;\n"
    "                         --flavour dosbox|staging|x\n"
    "  --help, --version\n"
    "\n"
    "Options: --home C:\\DIR  the home directory; without it, the one the boot gives\n"
    "                       kv: the folder of the KVBOOT.BAT the start line calls (on\n"
    "                       an old KV.EXE line, its argument or its folder);\n"
    "                       C:\\KOLVARAN without one\n"
    "\n"
    "Exit status: 0 done (select, restore: the boot files already held it); 1 an\n"
    "error, an unknown or ambiguous NAME, or findings of check; 3 the boot files\n"
    "were replaced (restart).\n"
    "See kv(1).\n";


// Whether the program is the one armed for the next boot.
bool Armed(const CatalogueRecord& program) {
    // The armed name is put into a FileNameField first, because SameLinkName compares two fields.
    // With no armed program the field stays empty, and the test of file makes the answer false
    // whatever the record holds.
    auto file = ArmedProgramFile();
    FileNameField field{};
    if (file) SetFieldText(field, *file);
    return file && SameLinkName(field, program.programFile);
}

// Runs the commands whose row in kShapes has no function of its own. It keeps references into the
// caller's CommandOutput, so that object must outlive it; RunCommandLine makes a temporary Command
// for a single call.
class Command {
public:
    explicit Command(CommandOutput& output) : out_(output.out), err_(output.err), output_(output) {}

    // Reads names[0] for select and diff without a test, because Parse has already held them to
    // exactly one name; check may have none and gets a null pointer then. Whatever matches no line
    // falls through to Restore, which replaces boot files, so a new command without a run function
    // needs its own line above the last return.
    int Run(const Options& options) {
        const std::string& c = options.command;
        if (c == "list") return List(options.json);
        if (c == "status") return Status(options.json);
        if (c == "select") return Select(options);
        if (c == "check") return Check(options.names.empty() ? nullptr : &options.names[0]);
        if (c == "diff") return Diff(options.names[0]);
        return Restore(options);
    }

private:
    // Gathers the records in the order Autoexec, Config, program, and both forms of the output
    // keep that order. The JSON form gives both link fields of every record as they are, while the
    // table leaves out the one that only repeats the entry's own file.
    int List(bool json) {
        std::vector<CatalogueRecord> all;
        for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG, ENTRY_PROGRAM})
            for (const CatalogueRecord& record : Records(type)) all.push_back(record);
        if (json) {
            out_ += "{\"entries\": [";
            for (std::size_t i = 0; i < all.size(); ++i) {
                const CatalogueRecord& r = all[i];
                // The separator goes before each object, a bare line end for the first and a comma
                // for the others, so no comma trails the last one. The armed key is written for
                // programs only.
                out_ += std::string(i == 0 ? "\n" : ",\n") + "  {\"type\": " + Json(TypeName(r.type)) +
                        ", \"description\": " + Json(FieldText(r.description)) + ", \"file\": " +
                        JsonName(OwnFile(r)) + ", \"autoexec\": " + JsonName(r.autoexecFile) +
                        ", \"config\": " + JsonName(r.configFile) +
                        ", \"inForce\": " + (InForce(r) ? "true" : "false") +
                        (r.type == ENTRY_PROGRAM ? std::string(", \"armed\": ") + (Armed(r) ? "true" : "false") : "") +
                        "}";
            }
            // With no records this closes the bracket on the same line, giving {"entries": []}.
            out_ += all.empty() ? "]}\n" : "\n]}\n";
            return 0;
        }
        // The first row is the heading; its first column is blank because that column holds the *
        // of an entry in force.
        std::vector<std::vector<std::string>> rows = {{"", "TYPE", "DESCRIPTION", "FILE", "LINKS"}};
        for (const CatalogueRecord& r : all) {
            std::string links;
            // An Autoexec entry shows only its Config partner and a Config entry only its Autoexec
            // partner. A program can show both, with one blank between them: auto000.kv cfg000.kv.
            if (r.type != ENTRY_AUTOEXEC && !FieldEmpty(r.autoexecFile)) links = FieldText(r.autoexecFile);
            if (r.type != ENTRY_CONFIG && !FieldEmpty(r.configFile))
                links += (links.empty() ? "" : " ") + FieldText(r.configFile);
            rows.push_back({InForce(r) ? "*" : "", TypeName(r.type), Shown(FieldText(r.description)),
                            Shown(FieldText(OwnFile(r))), Shown(links)});
        }
        out_ += Table(rows);
        return 0;
    }

    // One boot file and what the settings record for it. The key is the name of its object in the
    // JSON; an empty current means that no entry is recorded.
    struct BootState {
        const char* key;
        std::string path;
        FileNameField current;
        std::int16_t type;
    };

    // held, changed, missing entry, no boot file, none.
    static std::pair<const char*, const char*> StateOf(const BootState& boot, std::string& description) {
        // Returns the state twice, as a fixed word for JSON and as a phrase for the table. The
        // tests go from the record to the entry file to the boot file, so the first thing missing
        // decides the answer. The description is filled in before the files are read, and so is
        // still given when the entry file is missing; it stays as it was when no record matches.
        if (FieldEmpty(boot.current)) return {"none", "no entry recorded"};
        for (const CatalogueRecord& r : Records(boot.type))
            if (SameLinkName(OwnFile(r), boot.current)) description = FieldText(r.description);
        auto entryPath = HomeEntryPath(FieldText(boot.current));
        std::optional<std::string> text;
        if (entryPath) text = ReadTextFile(*entryPath);
        // The text is empty both when the name gives no path in the home and when the file cannot
        // be read; the two cases count as the same state.
        if (!text) return {"missing-entry", "its entry file is missing"};
        auto bytes = platform::ReadFile(boot.path, platform::FileType::Binary);
        if (!bytes) return {"missing-boot-file", "the boot file is missing"};
        // The entry was read as text and the boot file as raw bytes, so the text is encoded again
        // before the two are compared. One differing byte in the boot file is enough for changed.
        if (*bytes == platform::EncodeText(*text)) return {"held", "as selected"};
        return {"changed", "changed since it was selected"};
    }

    // Builds the two boot file rows once and asks StateOf for each, in JSON or as a table. The
    // status is 0 even when a boot file is changed or missing, so a script has to read the state
    // and not the exit status.
    int Status(bool json) {
        const std::string drive = std::string(1, Upper(settings.bootDrive)) + ":";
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
            out_ += PendingJson() + ",\n \"armed\": " + ArmedJson() + "}\n";
            return 0;
        }
        std::vector<std::vector<std::string>> rows = {{"Boot drive:", WithHost(drive + "\\")},
                                                      {"Home directory:", WithHost(home)}};
        for (const BootState& boot : boots) {
            std::string description;
            auto [state, said] = StateOf(boot, description);
            (void)state;
            // With an entry recorded the row reads like auto000.kv "Games with EMS", as selected.
            // Without one the phrase no entry recorded stands alone, which is why it is appended
            // below only for a field that is not empty.
            std::string text = FieldEmpty(boot.current) ? said : FieldText(boot.current);
            if (!description.empty()) text += " \"" + description + "\"";
            if (!FieldEmpty(boot.current)) text += ", " + std::string(said);
            rows.push_back({Shown(ShownPath(boot.path)) + ":", Shown(text)});
        }
        // Whether something is armed is asked apart from the program's name, because a run can be
        // armed without a name to show; the row then says only that a program run comes next.
        bool armed = false;
        const auto program = ArmedProgramFile(&armed);
        if (armed) rows.push_back({"Next boot runs:", program ? Shown(*program) : "a program run"});
        AddPendingRows(rows);
        out_ += Table(rows);
        return 0;
    }


    // Finds the entry, works out the pair of boot files, and refuses if a file the entry names is
    // missing. That test comes before the branch for --once and --trial, so they are refused in
    // the same way and need --force too.
    int Select(const Options& options) {
        auto record = FindEntry(err_, options.names[0]);
        if (!record) return 1;
        auto pair = PairOfRecord(*record, record->type == ENTRY_CONFIG);
        if (!pair) return 1;
        std::vector<BootFinding> missing;
        // Only findings about missing files stop a select. Other findings are dropped here without
        // a word; kv check is the command that prints them.
        for (const BootFinding& finding : CheckEntriesOf(*record))
            if (finding.missingFile) missing.push_back(finding);
        if (!missing.empty() && !options.force) {
            for (const BootFinding& finding : missing) err_ += "kv: " + Shown(FormatFinding(finding)) + "\n";
            err_ += "kv: nothing changed; --force selects " + Described(*record) + " anyway\n";
            return 1;
        }
        if (options.Has("--once") || options.Has("--trial")) return SelectForNextBoot(options, output_, *record, *pair);
        const std::string what = Described(*record);
        // The change and its report are separate: ChangeBootPair does the writing, and
        // FinishChange gets its result with one sentence for boot files that already matched and
        // one for files that were replaced.
        return FinishChange(output_, ChangeBootPair(*pair, {}, HandEditsOf(options)),
                            "The boot files already hold " + what + ".",
                      "The boot files now hold " + what + "; restart to use them.", options.restart);
    }

    // A null name means check everything, a name means that entry or program alone. Findings go to
    // standard output, since they are the result of the command, and any finding makes the status
    // 1.
    int Check(const std::string* name) {
        std::vector<BootFinding> findings;
        if (name != nullptr) {
            // An entry first, as select finds it; else a program.
            std::string notEntry, notProgram;
            // Each search writes its message to a string of its own, so a name that turns out to
            // be a program leaves no complaint about a missing entry. When both searches fail,
            // only the message of the first is printed.
            if (auto record = FindEntry(notEntry, *name)) {
                findings = CheckEntriesOf(*record);
            } else if (auto program = FindProgram(notProgram, *name)) {
                findings = CheckProgram(*program, true);
            } else {
                err_ += notEntry;
                return 1;
            }
        } else {
            // The boot files come first, then the programs, then the entries, and the findings are
            // printed in that order.
            findings = CheckBootFiles();
            for (const CatalogueRecord& r : Records(ENTRY_PROGRAM))
                for (BootFinding& f : CheckProgram(r, false)) findings.push_back(f);
            for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG})
                for (const CatalogueRecord& r : Records(type)) {
                    // A blank record holding only the entry's own file is checked, without its
                    // link. With the link left in, a Config file that two Autoexec entries share
                    // would be checked for each of them and again as an entry itself.
                    CatalogueRecord own;
                    (type == ENTRY_AUTOEXEC ? own.autoexecFile : own.configFile) = OwnFile(r);
                    for (BootFinding& f : CheckEntriesOf(own)) findings.push_back(f);
                }
        }
        for (const BootFinding& finding : findings) out_ += Shown(FormatFinding(finding)) + "\n";
        return findings.empty() ? 0 : 1;
    }

    // Compares the pair select would write with the boot files as they are, and writes nothing to
    // the drive. The status is 0 with or without differences, unlike that of the usual diff
    // program.
    int Diff(const std::string& name) {
        auto record = FindEntry(err_, name);
        if (!record) return 1;
        auto pair = PairOfRecord(*record, record->type == ENTRY_CONFIG);
        if (!pair) return 1;
        const BootPair now = CurrentBootPair();
        struct File {
            std::string path;
            // A pointer to a member lets one loop take the same half of both pairs, the present
            // one and the new one.
            std::optional<std::string> BootPair::* bytes;
            const FileNameField* entry;
        };
        const File files[] = {{AutoexecBootPath(), &BootPair::autoexec, &record->autoexecFile},
                              {ConfigBootPath(), &BootPair::config, &record->configFile}};
        for (const auto& [path, bytes, entry] : files) {
            const auto& before = now.*bytes;
            const auto& after = (*pair).*bytes;
            // Compares the raw bytes and also whether each file exists; two absent files are equal
            // and are passed over.
            if (before == after) continue;
            const std::string shown = Shown(ShownPath(path));
            const std::string from = before ? platform::DecodeText(*before) : "";
            const std::string to = after ? platform::DecodeText(*after) : "";
            std::vector<std::string> a = SplitLines(Shown(from, true)), b = SplitLines(Shown(to, true));
            std::string diff = UnifiedDiff(a, b, shown + (before ? "" : " (none)"),
                                           shown + " (" + Shown(FieldText(*entry)) + ")");
            // The bytes differ here, yet the decoded lines came out the same, so the diff is
            // empty. Without this remark the command would print nothing, as if select had nothing
            // to change.
            if (diff.empty()) diff = "# " + shown + ": only the line ends change\n";
            out_ += diff;
        }
        return 0;
    }

    // Writes the kept pair back through the same ChangeBootPair that select uses, so --discard and
    // --restart act alike in both commands. With no kept pair it stops before any write and gives
    // the reason.
    int Restore(const Options& options) {
        std::string why;
        auto kept = KeptBootPair(&why);
        if (!kept) {
            err_ += "kv: nothing to restore: " + Shown(why) + "\n";
            return 1;
        }
        return FinishChange(output_, ChangeBootPair(*kept, {}, HandEditsOf(options)),
                            "The boot files already hold what the last change replaced.",
                            "The boot files the last change replaced are back; restart to use them.",
                            options.restart);
    }

    std::string& out_;
    std::string& err_;
    CommandOutput& output_;
};

// What each command takes. A command of its own file has its `run`; the ones above run
// through Command. `flags` and `valued` list its own options, blank-separated.
struct Shape {
    const char* command;
    // Both limits are inclusive. Parse counts every word that is not an option or its value, so a
    // second word such as dosbox in kv export dosbox NAME is one of the names.
    std::size_t fewest, most;  // names
    // Whether the command accepts --json, --restart and --force. These have fields of their own in
    // Options and do not belong in flags.
    bool json, restart, force;
    const char* flags = "";   // switches: "--once --trial"
    const char* valued = "";  // options with a value: "--from --path"
    // Null sends the command to Command::Run, which must then know its name.
    int (*run)(const Options&, CommandOutput&) = nullptr;
};
// The three booleans stand for json, restart and force, in that order: select has false, true,
// true, so it refuses --json and takes the other two. Leaving valued or run out keeps the
// defaults, but a row that sets run must fill in both strings before it, if only with "".
constexpr Shape kShapes[] = {
    {"list", 0, 0, true, false, false},   {"status", 0, 0, true, false, false},
    {"select", 1, 1, false, true, true, "--discard --once --trial"},  {"check", 0, 1, false, false, false},
    {"diff", 1, 1, false, false, false},  {"restore", 0, 0, false, true, false, "--discard"},
    {"run", 1, 1, false, true, true, "--discard", "", RunProgramCommand},
    {"add", 2, 2, true, false, true, "", "--from --path --options --before --after --autoexec --config", RunAdd},
    {"delete", 1, 1, true, false, true, "", "", RunDelete},
    {"link", 2, 3, true, false, false, "", "", RunLink},
    {"unlink", 1, 1, true, false, false, "", "", RunUnlink},
    {"rename", 2, 2, true, false, false, "", "", RunRename},
    {"show", 1, 1, true, false, false, "", "", RunShow},
    {"settle", 0, 0, false, true, false, "--discard", "", RunSettle},
    {"export", 1, 2, false, false, false, "", "--flavour", RunExport},
    {"menu", 0, 65, false, false, false, "", "--dialect --default --timeout --description", RunMenu},
};

// The match is exact, case included. The pointer leads into the constant table and stays good for
// the whole run; null means an unknown command.
const Shape* ShapeOf(const std::string& command) {
    for (const Shape& s : kShapes)
        if (command == s.command) return &s;
    return nullptr;
}

// Whether a blank-separated list holds the word.
bool Listed(std::string_view list, std::string_view word) {
    // Cuts one word off the front each time round. For --trial in "--once --trial" the first blank
    // is at 6, so --once is compared and 7 characters go; no blank is left then, end becomes the
    // size, 7, and --trial matches. The min on the removal keeps it from running past the end
    // after the last word.
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(' '), list.size());
        if (list.substr(0, end) == word) return true;
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

// The arguments: a command, its names, and its options.
std::optional<Options> Parse(const std::vector<std::string>& args, std::string& err) {
    // Reads the words from left to right, so options and names may be mixed. It judges only the
    // form of the command line; whether a name or a home exists is found out later. On failure it
    // adds one message to err and returns nothing.
    Options options;
    options.command = args[0];
    const Shape* shape = ShapeOf(options.command);
    if (shape == nullptr) {
        err += "kv: unknown command \"" + options.command + "\"; kv --help lists them\n";
        return std::nullopt;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A shared switch the command does not take fails this test and falls on to the branch for
        // unknown options, so kv list --force is an error and is not quietly ignored.
        if (a == "--json" && shape->json) {
            options.json = true;
        } else if (a == "--restart" && shape->restart) {
            options.restart = true;
        } else if (a == "--force" && shape->force) {
            options.force = true;
        } else if (a == "--home" && i + 1 < args.size()) {
            options.home = args[++i];
        } else if (Listed(shape->flags, a)) {
            options.flags.insert(a);
        } else if (Listed(shape->valued, a) && i + 1 < args.size()) {
            // Takes the next word as the value whatever it looks like, even one that begins with
            // --, so program options such as --fast can be passed on. If the option is given
            // twice, the last value stands.
            options.values[a] = args[++i];
        } else if (Listed(shape->valued, a)) {
            err += "kv: " + a + " takes a value; kv --help shows how\n";
            return std::nullopt;
        } else if (a.rfind("--", 0) == 0) {
            err += "kv: " + options.command + " takes no option " + a + "; kv --help lists them\n";
            return std::nullopt;
        } else {
            options.names.push_back(a);
        }
    }
    // The tests run from the narrowest wording to the widest. For link, which takes 2 to 3 names,
    // one name gives needs more NAMEs and four give takes fewer NAMEs.
    if (options.names.size() < shape->fewest || options.names.size() > shape->most) {
        err += std::string("kv: ") + options.command +
               (shape->most == 0                            ? " takes no NAME"
                : shape->fewest == 1 && shape->most == 1    ? " takes one NAME"
                : shape->fewest == 0 && shape->most == 1    ? " takes at most one NAME"
                : options.names.size() < shape->fewest      ? " needs more NAMEs"
                                                            : " takes fewer NAMEs") +
               "; kv --help shows how\n";
        return std::nullopt;
    }
    if (!options.home.empty() && (options.home.size() < 3 || options.home[1] != ':' || options.home[2] != '\\')) {
        err += "kv: --home takes a drive and a directory, such as C:\\KOLVARAN\n";
        return std::nullopt;
    }
    return options;
}

// Shared by the whole process and read when RunCommandLine takes the lock, so a new value has to
// be set before that call.
std::chrono::milliseconds lockWait{10000};

}  // namespace

void SetCommandLockWait(std::chrono::milliseconds wait) { lockWait = wait; }

// kv and kv C:\KOLVARAN give false and mean the full-screen program; kv list gives true. So does
// kv --home C:\KOLVARAN list, because only the first word is looked at. A mistyped command also
// gives true and is reported by Parse.
bool IsCommandLine(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string_view first = argv[1];
    return first.find(':') == std::string_view::npos && first.find('\\') == std::string_view::npos;
}

int RunCommandLine(const std::vector<std::string>& given, CommandOutput& output) {
    // --home may come before the command as well as after it.
    std::vector<std::string> args = given;
    // Moves the first two words to the end: --home C:\KV list --json becomes list --json --home
    // C:\KV, which Parse can read with the command in front. It needs a third word, or there would
    // be no command to bring forward.
    if (args.size() >= 3 && args[0] == "--home") std::rotate(args.begin(), args.begin() + 2, args.end());
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        output.out += kUsage;
        return args.empty() ? 1 : 0;
    }
    // Help and version are answered before any settings, drive or lock are touched, so they work
    // without a home directory.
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
        TakeBootHome();
    }
    // Taken once, before the settings are loaded; the directory test, the lock and the messages
    // below all use this same path.
    const std::string homeGiven = HomeShown();
    // A drive whose folder is gone is what must be fixed, not the home inside it.
    if (!platform::IsDirectory(std::string(1, settings.bootDrive) + ":\\")) {
        char ignored = 0;
        platform::TakeDiskError(ignored);
        output.err += "kv: cannot use the boot drive: " + ShownHost(platform::DescribeDrive(settings.bootDrive)) +
                      ", which does not exist or cannot be read\n";
        return 1;
    }
    if (!platform::IsDirectory(homeGiven)) {
        output.err += "kv: there is no home directory " + WithHost(homeGiven) +
                      "; install Kolvaran there, or give --home\n";
        return 1;
    }
    // One command at a time on a home: two adds would take the same file name and slot, and
    // two starts would both carry out a change cut short. The command sees and changes the
    // home as one step; the changes it makes take the same lock again, nested.
    platform::FolderLock lock(homeGiven, lockWait);
    if (lock.result() == platform::FolderLock::Result::Busy) {
        output.err += "kv: another kv is working on " + WithHost(homeGiven) + "; nothing changed, try again\n";
        return 1;
    }
    // Read only once the lock is held, so the command starts from what the kv before it left and
    // not from a half-made change.
    LoadSettings();
    BuildCataloguePath();
    // An image an emulator runs from is read, with a warning; the writes of a command fail.
    for (char drive : {homeGiven[0], settings.bootDrive}) {
        // Stops after the first warning, so a home on the boot drive, the usual case, is not
        // reported twice.
        if (auto held = platform::DriveHeldElsewhere(drive)) {
            output.err += "kv: " + *held + "; it is read but not written\n";
            break;
        }
    }
    // Set before the clean-up below, so that what it reports reaches the command's messages too.
    // Both sinks hold a reference to output.
    SetErrorSink([&output](const std::string& text) { output.err += "kv: " + Shown(text, true) + "\n"; });
    SetNoteSink([&output](const std::string& text) {
        for (const std::string& line : SplitLines(text)) output.err += "kv: " + Shown(line) + "\n";
    });
    // As at the start of the full-screen program: what a killed write left is removed (or
    // finished), and a change of the boot files cut short is carried out.
    platform::RemoveLeftoverNewFiles({std::string(1, settings.bootDrive) + ":\\", HomePath("")});
    // The order matters: a change cut short is completed first, then a select --once whose boot
    // has passed is undone, and only then does the command look at the boot files. Even kv list
    // can therefore write to them.
    FinishBootChange();
    if (auto undone = UndoOneShotAfterBoot()) output.err += Shown(*undone) + "\n";
    const Shape* shape = ShapeOf(options->command);
    // The pointer is not null here, because Parse has already found the row of this same command.
    const int status = shape->run != nullptr ? shape->run(*options, output) : Command(output).Run(*options);
    // Without these two lines the sinks would go on pointing at the caller's output after it is
    // gone.
    SetErrorSink({});
    SetNoteSink({});
    return status;
}

// Expects at least the program's name in argv. The text is gathered first and written at the end,
// so nothing appears while the command is still at work.
int RunCommandLineProgram(int argc, char** argv) {
    CommandOutput output;
    int status = RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), output);
    // Written by length, so a zero byte in the output would not cut it short.
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    // Output a script cannot have (a full disk) is an error, unless the boot files changed,
    // which the status must still say.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status != 3) {
        output.err += "kv: cannot write the output\n";
        status = 1;
    }
    std::fputs(output.err.c_str(), stderr);
    // Comes last, after both streams are written, because a machine that restarts would take
    // unwritten messages with it.
    if (output.restart) platform::RestartMachine();
    return status;
}
