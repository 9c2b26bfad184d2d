// What the host commands share: their text for a terminal or for JSON, the records they
// read, and the home the boot gives kv.
#include "boot/command_text.h"

#include <algorithm>
#include <cctype>

#include "boot/boot_check.h"
#include "boot/boot_transaction.h"
#include "boot/dos_side.h"
#include "boot/entry_files.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "boot/unified_diff.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/utf8.h"

// CP437 text as UTF-8 for a terminal: a control character shows as its glyph, as on the
// DOS screen, so that no byte of a stored file reaches the terminal as a control sequence
// or breaks a line or a column. The lines of a file keep their tabs and line ends.
std::string Shown(std::string_view text, bool lines) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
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
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// A JSON string of CP437 text (or of a host path, whose bytes are the host's own):
// control characters escaped, the rest as UTF-8.
std::string Json(std::string_view text, bool cp437) {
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

std::string JsonName(const FileNameField& field) { return FieldEmpty(field) ? "null" : Json(FieldText(field)); }

std::string HostOf(std::string_view dosPath) {
    auto resolved = platform::ResolvePath(dosPath);
    return resolved ? resolved->hostPath : std::string();
}

// The DOS path shown, with the host path as the host names it.
std::string WithHost(std::string_view dosPath) {
    const std::string host = HostOf(dosPath);
    return Shown(ShownPath(dosPath)) + (host.empty() ? "" : " (" + ShownHost(host) + ")");
}

// A NAME from the host's command line, in UTF-8, as the CP437 text the catalogue holds;
// bytes that are not UTF-8 are taken as they are.
std::string Cp437Of(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [code, length] = platform::DecodeUtf8(utf8, i);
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
    std::vector<CatalogueRecord> records = catalogue.loadedRecords;
    ReleaseLoadedRecords();
    return records;
}

const FileNameField& OwnFile(const CatalogueRecord& record) {
    if (record.type == ENTRY_AUTOEXEC) return record.autoexecFile;
    if (record.type == ENTRY_CONFIG) return record.configFile;
    return record.programFile;
}

bool CalledSo(const CatalogueRecord& record, std::string_view name) {
    const std::string lower = Lower(name);
    return Lower(FieldText(record.description)) == lower || Lower(FieldText(OwnFile(record))) == lower;
}

bool InForce(const CatalogueRecord& record) {
    if (record.type == ENTRY_AUTOEXEC) return SameLinkName(record.autoexecFile, settings.currentAutoexec);
    if (record.type == ENTRY_CONFIG) return SameLinkName(record.configFile, settings.currentConfig);
    const bool linked = !FieldEmpty(record.autoexecFile) || !FieldEmpty(record.configFile);
    return linked && !ConfigurationDiffers(record);
}

std::string Padded(std::string text, std::size_t width) {
    const std::size_t columns = Columns(text);
    if (columns < width) text.append(width - columns, ' ');
    return text;
}

// Rows of columns of shown text, each as wide as its widest cell, two blanks between.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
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
            line += i + 1 < row.size() ? Padded(cell, widths[i] + 2) : cell;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

// A host shell has neither the argument the boot once passed to KV.EXE nor install.dat:
// the commands take the home from the boot drive's AUTOEXEC.BAT, as the boot would give it.
// The first start line counts: the folder of KVBOOT.BAT it calls, or, on an old line, the
// argument after KV.EXE, else the folder KV.EXE lies in. False, and the default home kept,
// when there is no such line.
bool TakeBootHome() {
    auto text = ReadTextFile(AutoexecBootPath());
    if (!text) return false;
    for (const std::string& line : SplitLines(*text)) {
        const StartLine start = ReadStartLine(line);
        if (start.kind == StartLineKind::None) continue;
        return TakeHomeArgument(start.home);
    }
    return false;
}


std::optional<CatalogueRecord> FindEntry(std::string& err, const std::string& typed) {
    const std::string name = Cp437Of(typed);
    std::vector<CatalogueRecord> all, found;
    for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG})
        for (const CatalogueRecord& r : Records(type)) {
            all.push_back(r);
            if (CalledSo(r, name)) found.push_back(r);
        }
    auto samePair = [&](const CatalogueRecord& r) {
        return r.autoexecFile == found[0].autoexecFile && r.configFile == found[0].configFile;
    };
    if (!found.empty() && std::all_of(found.begin(), found.end(), samePair)) return found[0];
    const std::vector<CatalogueRecord>& candidates = found.empty() ? all : found;
    err += found.empty() ? "kv: no entry is called \"" + Shown(name) + "\"" +
                               (all.empty() ? "; there are no entries\n" : "; the entries are:\n")
                         : "kv: \"" + Shown(name) + "\" names more than one entry:\n";
    std::vector<std::vector<std::string>> rows;
    for (const CatalogueRecord& r : candidates)
        rows.push_back({"", TypeName(r.type), Shown(FieldText(r.description)), Shown(FieldText(OwnFile(r)))});
    err += Table(rows);
    return std::nullopt;
}

std::string Described(const CatalogueRecord& record) {
    std::string files = FieldText(record.autoexecFile);
    if (!FieldEmpty(record.configFile)) files += (files.empty() ? "" : ", ") + FieldText(record.configFile);
    return "\"" + Shown(FieldText(record.description)) + "\" (" + Shown(files) + ")";
}

int FinishChange(CommandOutput& output, BootChange change, const std::string& held, const std::string& replaced,
                 bool restart) {
    if (change == BootChange::Failed) return 1;
    // Messages, not output a script asked for: standard error.
    if (change == BootChange::Unchanged) {
        output.err += held + "\n";
        return 0;
    }
    output.err += replaced + "\n";
    output.restart = restart;
    return 3;
}

HandEditDecision HandEditsOf(const Options& options) {
    return {options.Has("--discard") ? HandEditChoice::Discard : HandEditChoice::Keep, std::nullopt};
}
