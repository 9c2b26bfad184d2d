/*
 * Carries out the commands that add, delete, link, unlink, rename and show one catalogue record. A
 * name from the command line goes through FindNamed to a copy of its record; link, unlink and
 * rename change that copy and store it after their checks, and Done then reports the result.
 * Additions and deleted programs travel through the shared globals catalogue and programData,
 * which must be filled before the storing function is called. Messages gather in output.err, and
 * the exit status is 1 after a refusal or error. The functions index options.names directly, so
 * the caller must have counted the arguments.
 */
#include "boot/command_make.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "boot/catalogue.h"
#include "boot/entry_files.h"
#include "boot/fixed_text.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/host_input.h"

namespace {

using Types = std::initializer_list<std::int16_t>;
// The order here is the order in which FindNamed lists records in its messages.
constexpr Types kEveryType = {ENTRY_AUTOEXEC, ENTRY_CONFIG, ENTRY_PROGRAM};

const char* KindWords(std::int16_t type) {
    switch (type) {
        case ENTRY_AUTOEXEC: return "autoexec entry";
        case ENTRY_CONFIG: return "config entry";
        default: return "program";
    }
}

// What a list of types is called in a message: "config entry", "entry or program".
std::string TypesWords(Types types) {
    if (types.size() == 1) return KindWords(*types.begin());
    if (std::find(types.begin(), types.end(), ENTRY_PROGRAM) == types.end()) return "autoexec or config entry";
    return "entry or program";
}

// "the autoexec entry "Games" (auto000.kv)".
std::string Named(const CatalogueRecord& record) {
    return std::string("the ") + KindWords(record.type) + " \"" + Shown(FieldText(record.description)) + "\" (" +
           Shown(FieldText(OwnFile(record))) + ")";
}

std::string Capital(std::string text) {
    if (!text.empty()) text[0] = Upper(text[0]);
    return text;
}

// The record of that type a NAME names: its description or its own file name, in any letter
// case. Unlike select, which takes several entries of one pair as one, a change must know
// which record it changes: more than one is refused with the file names to tell them apart.
std::optional<CatalogueRecord> FindNamed(std::string& err, const std::string& typed, Types types) {
    const std::string name = Cp437Of(typed);
    // Both lists are gathered in one pass: a name with no match prints all the candidates as a
    // help, a name with several prints only those that matched.
    std::vector<CatalogueRecord> all, found;
    for (std::int16_t type : types)
        for (const CatalogueRecord& r : Records(type)) {
            all.push_back(r);
            if (CalledSo(r, name)) found.push_back(r);
        }
    if (found.size() == 1) return found[0];
    const std::string what = TypesWords(types);
    if (found.empty())
        err += "kv: no " + what + " is called \"" + Shown(name) + "\"" +
               (all.empty() ? "; there is none\n" : "; there are:\n");
    else
        err += "kv: \"" + Shown(name) + "\" names more than one " + what + "; give its file name:\n";
    std::vector<std::vector<std::string>> rows;
    for (const CatalogueRecord& r : found.empty() ? all : found)
        rows.push_back({"", TypeName(r.type), Shown(FieldText(r.description)), Shown(FieldText(OwnFile(r)))});
    err += Table(rows);
    return std::nullopt;
}

// A text from the command line as the CP437 text a field stores. The dialogs' fields take
// no more than their field holds and no control character; a command refuses the same,
// and a character code page 437 has no glyph for, rather than store it cut or garbled.
std::optional<std::string> FieldTextOf(std::string& err, const std::string& what, const std::string& typed,
                                       std::size_t limit) {
    // The cast matters where char is signed: the UTF-8 bytes from 0x80 up would be negative, count
    // as less than 0x20 and have an umlaut refused as a control character.
    if (std::any_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        err += "kv: " + what + " holds a control character\n";
        return std::nullopt;
    }
    std::string text = Cp437Of(typed);
    // Converting there and back must return what was typed. A u with umlaut becomes 0x81 and comes
    // back the same; the euro sign has no place in code page 437, so something else would come
    // back and the text is refused.
    if (Shown(text) != typed) {
        err += "kv: " + what + " holds a character that DOS cannot show (code page 437)\n";
        return std::nullopt;
    }
    // Measured after the conversion, when a character is one byte, as in the field: an umlaut
    // takes 2 bytes in UTF-8 but counts as 1 here. A limit of npos lets a text of any length
    // through.
    if (text.size() > limit) {
        err += "kv: " + Capital(what) + " is longer than " + std::to_string(limit) + " characters\n";
        return std::nullopt;
    }
    return text;
}

// A description for a record of that type. An empty one, or one that another record of the
// type already answers to, would leave the record no name of its own for the commands.
std::optional<std::string> DescriptionOf(std::string& err, const std::string& typed, std::int16_t type,
                                         const CatalogueRecord* renamed = nullptr) {
    auto text = FieldTextOf(err, "the description", typed, DESCRIPTION_LENGTH);
    if (!text) return std::nullopt;
    if (text->find_first_not_of(' ') == std::string::npos) {
        err += "kv: the description is empty\n";
        return std::nullopt;
    }
    // Only records of the same type are compared, so an autoexec and a config entry may share a
    // description. CalledSo also matches file names: a new autoexec entry cannot be described as
    // auto000.kv while another one owns that file.
    for (const CatalogueRecord& r : Records(type)) {
        // The record being renamed does not stand in its own way, so work can become Work. It is
        // told by its position, since its text may be the very thing compared.
        if (renamed != nullptr && r.position == renamed->position) continue;
        if (CalledSo(r, *text)) {
            err += "kv: " + Named(r) + " is called so already; nothing changed\n";
            return std::nullopt;
        }
    }
    return text;
}

std::string EntryJson(const CatalogueRecord& r, const std::string& more = "") {
    return "{\"type\": " + Json(TypeName(r.type)) + ", \"description\": " + Json(FieldText(r.description)) +
           ", \"file\": " + JsonName(OwnFile(r)) + ", \"autoexec\": " + JsonName(r.autoexecFile) +
           ", \"config\": " + JsonName(r.configFile) + ", \"inForce\": " + (InForce(r) ? "true" : "false") + more +
           "}\n";
}

// What a change says: its sentence on standard error, and with --json the record as it now
// is on standard output. 1 when an error was reported along the way (a file that could not
// be removed), since the change is then not all it should be.
int Done(const Options& options, CommandOutput& output, std::size_t errorsBefore, const std::string& said,
         const CatalogueRecord& record) {
    // An error is noticed by the growth of err since the caller measured it, so errorsBefore must
    // be taken before the write. On such an error neither the sentence nor the JSON appears, and a
    // script sees status 1 with the messages already there.
    if (output.err.size() != errorsBefore) return 1;
    output.err += said + "\n";
    if (options.json) output.out += EntryJson(record);
    return 0;
}

bool Refused(std::string& err, const Options& options, std::initializer_list<const char*> allowed, const char* kind) {
    // Only options that carry a value are in this map; a flag such as --force has its own member
    // and must be refused by the caller.
    for (const auto& given : options.values) {
        const std::string& option = given.first;
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return option == a; }) == allowed.end()) {
            err += "kv: add " + std::string(kind) + " takes no option " + option + "; kv --help lists them\n";
            return true;
        }
    }
    return false;
}

std::optional<std::string> Value(const Options& options, const char* option) {
    auto found = options.values.find(option);
    if (found == options.values.end()) return std::nullopt;
    return found->second;
}

// The text of a new entry from a host file: UTF-8 (or bytes that are not, taken as CP437)
// with either line end. kv show prints a control byte as its glyph, so a glyph of the
// control range is that byte again and what show printed gives back the same entry.
std::string EntryTextOf(const std::string& bytes) {
    std::string text = platform::DecodeText(bytes);
    // The range has a gap: after 0x1f the next byte is 0x7f, then 0x80 ends the loop, so printable
    // ASCII is not touched. Zero is left out at the start.
    for (std::uint8_t byte = 1; byte < 0x80; byte = byte == 0x1f ? 0x7f : static_cast<std::uint8_t>(byte + 1)) {
        if (byte == '\t' || byte == '\n') continue;
        std::string glyph;
        platform::AppendUtf8(glyph, platform::Cp437ToUnicode(byte));
        // For 0x1b the glyph is the left arrow, three bytes in UTF-8, replaced by one byte. The
        // search goes on at the position after it, as the replaced byte cannot begin the same
        // glyph.
        for (std::size_t at = text.find(glyph); at != std::string::npos; at = text.find(glyph, at + 1))
            text.replace(at, glyph.size(), 1, static_cast<char>(byte));
    }
    return Cp437Of(text);
}

int AddEntry(const Options& options, CommandOutput& output, std::int16_t type) {
    std::string& err = output.err;
    const char* kind = TypeName(type);
    if (Refused(err, options, {"--from"}, kind)) return 1;
    if (options.force) {
        err += "kv: add " + std::string(kind) + " takes no option --force; kv --help lists them\n";
        return 1;
    }
    auto description = DescriptionOf(err, options.names[1], type);
    if (!description) return 1;
    // Stays unset without --from. The text then comes from the boot file itself, which is why that
    // file is checked for problems only in that branch.
    std::optional<std::string> text;
    if (auto from = Value(options, "--from")) {
        auto bytes = platform::ReadHostInput(*from);
        if (!bytes) {
            err += "kv: cannot read " + (*from == "-" ? std::string("the standard input") : ShownHost(*from)) +
                   "; nothing changed\n";
            return 1;
        }
        text = EntryTextOf(*bytes);
    } else if (const std::string problem = BootFileProblem(type); !problem.empty()) {
        err += "kv: " + Shown(problem) + "\n";
        return 1;
    }
    // A reference into the shared catalogue: AddBootEntry is handed no record and works on this
    // one, so Named and the JSON below read what it filled in, such as the new file name. Clearing
    // it first drops links left from an earlier record.
    CatalogueRecord& record = type == ENTRY_AUTOEXEC ? catalogue.autoexecRecord : catalogue.configRecord;
    ClearRecord(record);
    // As the full-screen program makes it at its start: a home just made has none.
    CreateCatalogueIfMissing();
    const std::size_t before = err.size();
    if (!AddBootEntry(type, *description, text)) return 1;
    return Done(options, output, before, "Added " + Named(record) + ".", record);
}

int AddProgram(const Options& options, CommandOutput& output) {
    std::string& err = output.err;
    if (Refused(err, options, {"--path", "--options", "--before", "--after", "--autoexec", "--config"}, "program"))
        return 1;
    auto description = DescriptionOf(err, options.names[1], ENTRY_PROGRAM);
    if (!description) return 1;
    auto typedPath = Value(options, "--path");
    if (!typedPath) {
        err += "kv: add program needs --path, the program's DOS path such as C:\\GAMES\\DOOM.EXE\n";
        return 1;
    }
    auto path = FieldTextOf(err, "the program's path", *typedPath, std::string::npos);
    if (!path) return 1;
    // DOS takes either separator; the path is stored with backslashes, as DOS shows it.
    std::replace(path->begin(), path->end(), '/', '\\');
    // Characters 1 and 2 must be a colon and a backslash, and the size test comes first so that
    // compare does not throw on an empty text. C:/GAMES/DOOM.EXE passes after the replacement
    // above; C:DOOM.EXE and GAMES\DOOM.EXE do not.
    if (path->size() < 3 || path->compare(1, 2, ":\\") != 0) {
        err += "kv: --path takes the program's whole DOS path with its drive, such as C:\\GAMES\\DOOM.EXE\n";
        return 1;
    }
    // As the file dialog gives it: whole, with the spelling of what exists.
    auto resolved = platform::ResolvePath(*path);
    // A directory of that name is no program. When the path resolves, its resolved form is kept
    // even if the file is missing, so --force stores that form as well.
    const bool found = resolved && resolved->exists && !platform::IsDirectory(resolved->dosPath);
    if (resolved) *path = resolved->dosPath;
    if (!found && !options.force) {
        err += "kv: there is no program " + Shown(*path) + "; nothing changed; --force adds it anyway\n";
        return 1;
    }
    // This refusal holds with --force as well, which excuses only a missing file.
    if (const std::string problem = ProgramPathProblem(*path); !problem.empty()) {
        err += "kv: " + problem + "\n";
        return 1;
    }
    struct Text {
        const char* option;
        const char* what;
        ProgramField ProgramData::* field;
    };
    constexpr Text texts[] = {
        {"--options", "the text of --options", &ProgramData::options},
        {"--before", "the text of --before", &ProgramData::preCommand},
        {"--after", "the text of --after", &ProgramData::postCommand},
    };
    // Everything is gathered in locals first and copied to the globals after the last check, so a
    // refusal on the way leaves programData and the catalogue's record as they were.
    ProgramData data;
    SetFieldText(data.programPath, *path);
    for (const Text& t : texts)
        if (auto typed = Value(options, t.option)) {
            auto text = FieldTextOf(err, t.what, *typed, PROGRAM_TEXT_LENGTH);
            if (!text) return 1;
            SetFieldText(data.*(t.field), *text);
        }
    CatalogueRecord record;
    ClearRecord(record);
    // The name is looked up among one type only, so a config entry given to --autoexec is not
    // found. What is stored is the entry's file name and not its description, so a later rename
    // does not break the link.
    for (const auto& [option, type] : {std::pair{"--autoexec", ENTRY_AUTOEXEC}, std::pair{"--config", ENTRY_CONFIG}})
        if (auto name = Value(options, option)) {
            auto linked = FindNamed(err, *name, {type});
            if (!linked) return 1;
            (type == ENTRY_AUTOEXEC ? record.autoexecFile : record.configFile) = OwnFile(*linked);
        }
    SetFieldText(record.description, *description);
    record.type = ENTRY_PROGRAM;
    catalogue.programRecord = record;
    programData = data;
    CreateCatalogueIfMissing();
    const std::size_t before = err.size();
    if (!AddProgramEntry()) return 1;
    // Reads the global and not the local record, which has no file name of its own;
    // AddProgramEntry sets that.
    return Done(options, output, before, "Added " + Named(catalogue.programRecord) + ".", catalogue.programRecord);
}

// The partner field of an entry: the link it holds.
FileNameField& PartnerOf(CatalogueRecord& record) {
    return record.type == ENTRY_AUTOEXEC ? record.configFile : record.autoexecFile;
}

}  // namespace

int RunAdd(const Options& options, CommandOutput& output) {
    const std::string& kind = options.names[0];
    if (kind == "autoexec") return AddEntry(options, output, ENTRY_AUTOEXEC);
    if (kind == "config") return AddEntry(options, output, ENTRY_CONFIG);
    if (kind == "program") return AddProgram(options, output);
    output.err += "kv: add makes an autoexec, config or program entry, not \"" + Shown(Cp437Of(kind)) +
                  "\"; kv --help shows how\n";
    return 1;
}

int RunDelete(const Options& options, CommandOutput& output) {
    auto record = FindNamed(output.err, options.names[0], kEveryType);
    if (!record) return 1;
    // The boot files still hold it: deleting it would leave the records in force naming
    // nothing, and kv restore or select the only way back.
    if (record->type != ENTRY_PROGRAM && InForce(*record) && !options.force) {
        output.err += "kv: " + Named(*record) + " is in force; nothing changed; --force deletes it anyway\n";
        return 1;
    }
    // Put together while the record still exists, since it can only be said after the deletion has
    // worked.
    const std::string said = "Deleted " + Named(*record) + ".";
    const std::size_t before = output.err.size();
    // DeleteBootEntry gets a copy, so whatever it does to the record, the JSON from Done shows the
    // entry as it was.
    CatalogueRecord deleted = *record;
    if (record->type == ENTRY_PROGRAM) {
        catalogue.programRecord = *record;
        if (!DeleteProgramEntry()) return 1;
    } else if (!DeleteBootEntry(record->type, deleted)) {
        return 1;
    }
    return Done(options, output, before, said, *record);
}

int RunLink(const Options& options, CommandOutput& output) {
    std::string& err = output.err;
    auto record = FindNamed(err, options.names[0], kEveryType);
    if (!record) return 1;
    const std::vector<std::string> partners(options.names.begin() + 1, options.names.end());
    std::vector<CatalogueRecord> linked;
    if (record->type == ENTRY_PROGRAM) {
        for (const std::string& name : partners) {
            auto partner = FindNamed(err, name, {ENTRY_AUTOEXEC, ENTRY_CONFIG});
            if (!partner) return 1;
            // Two partners of one type would compete for the same field, and the later would
            // silently replace the earlier. Checked before anything is written.
            for (const CatalogueRecord& other : linked)
                if (other.type == partner->type) {
                    err += "kv: a program links to one autoexec entry and one config entry; nothing changed\n";
                    return 1;
                }
            linked.push_back(*partner);
        }
    } else {
        if (partners.size() != 1) {
            err += "kv: " + Named(*record) + " links to one " +
                   KindWords(record->type == ENTRY_AUTOEXEC ? ENTRY_CONFIG : ENTRY_AUTOEXEC) + "; nothing changed\n";
            return 1;
        }
        auto partner = FindNamed(err, partners[0], {record->type == ENTRY_AUTOEXEC ? ENTRY_CONFIG : ENTRY_AUTOEXEC});
        if (!partner) return 1;
        linked.push_back(*partner);
    }
    std::string to;
    // Only the links named are set: a program linked to just a config entry keeps the autoexec
    // link it had. The partner's own record is not changed.
    for (const CatalogueRecord& partner : linked) {
        (partner.type == ENTRY_AUTOEXEC ? record->autoexecFile : record->configFile) = OwnFile(partner);
        to += (to.empty() ? "" : " and ") + Named(partner);
    }
    const std::size_t before = err.size();
    if (!WriteRecord(*record)) return 1;
    return Done(options, output, before, "Linked " + Named(*record) + " to " + to + ".", *record);
}

int RunUnlink(const Options& options, CommandOutput& output) {
    auto record = FindNamed(output.err, options.names[0], kEveryType);
    if (!record) return 1;
    const bool program = record->type == ENTRY_PROGRAM;
    const bool linked = program ? !FieldEmpty(record->autoexecFile) || !FieldEmpty(record->configFile)
                                : !FieldEmpty(PartnerOf(*record));
    // Nothing to do counts as success: the status is 0 and --json still prints the record, though
    // no write takes place.
    if (!linked) return Done(options, output, output.err.size(), Capital(Named(*record)) + " is linked to nothing.", *record);
    if (program) {
        record->autoexecFile.fill('\0');
        record->configFile.fill('\0');
    } else {
        PartnerOf(*record).fill('\0');
    }
    const std::size_t before = output.err.size();
    if (!WriteRecord(*record)) return 1;
    return Done(options, output, before, "Unlinked " + Named(*record) + ".", *record);
}

int RunRename(const Options& options, CommandOutput& output) {
    auto record = FindNamed(output.err, options.names[0], kEveryType);
    if (!record) return 1;
    auto description = DescriptionOf(output.err, options.names[1], record->type, &*record);
    if (!description) return 1;
    // Kept before the change, because the message gives the old name and the new one. The file
    // name is not touched, so links to this entry still hold.
    const std::string old = Named(*record);
    SetFieldText(record->description, *description);
    const std::size_t before = output.err.size();
    if (!WriteRecord(*record)) return 1;
    return Done(options, output, before, "Renamed " + old + " to \"" + Shown(*description) + "\".", *record);
}

int RunShow(const Options& options, CommandOutput& output) {
    auto record = FindNamed(output.err, options.names[0], kEveryType);
    if (!record) return 1;
    const std::string own = FieldText(OwnFile(*record));
    if (record->type != ENTRY_PROGRAM) {
        auto path = HomeEntryPath(own);
        std::optional<std::string> text;
        if (path && !platform::IsDirectory(*path)) text = ReadTextFile(*path);
        if (!text) {
            output.err += std::string("kv: Cannot open ") +
                          (record->type == ENTRY_AUTOEXEC ? "autoexec.bat" : "config.sys") + " entry file\n";
            return 1;
        }
        // JSON takes the stored text; the plain form shows control bytes as glyphs, which add
        // --from turns back into bytes.
        output.out += options.json ? EntryJson(*record, ", \"text\": " + Json(*text)) : Shown(*text, true);
        return 0;
    }
    ProgramData data;
    // Missing ends the command. Damaged does not: what could be read is printed first, then the
    // error follows at the end with status 1, so a script still learns of it.
    const ProgramFileState state = LoadProgramFile(own, data);
    if (state == ProgramFileState::Missing) {
        output.err += "kv: Unable to open program data file\n";
        return 1;
    }
    struct Field {
        const char* key;
        const char* label;
        const ProgramField& text;
    };
    const Field fields[] = {{"path", "Path:", data.programPath},
                            {"options", "Options:", data.options},
                            {"before", "Before:", data.preCommand},
                            {"after", "After:", data.postCommand}};
    if (options.json) {
        std::string more;
        for (const Field& f : fields) more += ", \"" + std::string(f.key) + "\": " + Json(FieldText(f.text));
        output.out += EntryJson(*record, more);
    } else {
        // A link gives one of three texts: (none) for an empty field, auto000.kv "Games with EMS"
        // when a record of that type has the file, or the bare name with (no such entry) when none
        // does.
        auto linkText = [](const FileNameField& link, std::int16_t type) {
            if (FieldEmpty(link)) return std::string("(none)");
            std::string text = Shown(FieldText(link));
            for (const CatalogueRecord& r : Records(type))
                if (SameLinkName(OwnFile(r), link)) return text + " \"" + Shown(FieldText(r.description)) + "\"";
            return text + " (no such entry)";
        };
        std::vector<std::vector<std::string>> rows = {{"Description:", Shown(FieldText(record->description))},
                                                      {"File:", Shown(own)}};
        for (const Field& f : fields) rows.push_back({f.label, Shown(FieldText(f.text))});
        rows.push_back({"Autoexec:", linkText(record->autoexecFile, ENTRY_AUTOEXEC)});
        rows.push_back({"Config:", linkText(record->configFile, ENTRY_CONFIG)});
        output.out += Table(rows);
    }
    if (state == ProgramFileState::Damaged) {
        output.err += "kv: " + Shown(DamagedProgramText(own)) + "\n";
        return 1;
    }
    return 0;
}
