// What the host commands share: their text for a terminal or for JSON, the records they
// read, and the home the boot gives kv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "boot/ascii_text.h"
#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "boot/command_line.h"

// A command as given: its names and options. Options beyond the common ones are kept by
// name, so that a command of its own file needs no field here.
struct Options {
    std::string command;
    std::vector<std::string> names;
    bool json = false, restart = false, force = false;
    std::string home;
    std::set<std::string> flags;                 // "--once", ...: the command's own switches
    std::map<std::string, std::string> values;   // "--from" -> "FILE", ...: its own options with a value
    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// CP437 text as UTF-8 for a terminal: a control character shows as its glyph, as on the
// DOS screen, so that no byte of a stored file reaches the terminal as a control sequence
// or breaks a line or a column. With lines, the lines of a file keep their tabs and ends.
std::string Shown(std::string_view text, bool lines = false);
// A host path as the host names it (UTF-8 stays UTF-8), with its control characters, C1
// ones included, and bytes that are not UTF-8 as CP437 glyphs: its names may come from a
// stored file such as AUTOEXEC.BAT.
std::string ShownHost(std::string_view path);
// Characters, not bytes: every CP437 glyph takes one column.
std::size_t Columns(std::string_view utf8);
// A JSON string of CP437 text (or of a host path, whose bytes are the host's own):
// control characters escaped, the rest as UTF-8.
std::string Json(std::string_view text, bool cp437 = true);
std::string JsonName(const FileNameField& field);  // null for an empty field
std::string HostOf(std::string_view dosPath);
// The DOS path shown, with the host path as the host names it.
std::string WithHost(std::string_view dosPath);
// A NAME from the host's command line, in UTF-8, as the CP437 text the catalogue holds;
// bytes that are not UTF-8 are taken as they are.
std::string Cp437Of(std::string_view utf8);
std::string HomeShown();
const char* TypeName(std::int16_t type);
std::vector<CatalogueRecord> Records(std::int16_t type);
// The entry's own file: its Autoexec, Config or program file by its type.
const FileNameField& OwnFile(const CatalogueRecord& record);
// Whether a CP437 name is the record's description or its own file name, in any letter case.
bool CalledSo(const CatalogueRecord& record, std::string_view name);
bool InForce(const CatalogueRecord& record);
std::string Padded(std::string text, std::size_t width);
// Rows of columns of shown text, each as wide as its widest cell, two blanks between.
std::string Table(const std::vector<std::vector<std::string>>& rows);
// The home named on the boot drive's start line: the folder of "CALL C:\TOOLS\KV\KVBOOT.BAT",
// or on an old line ("C:\TOOLS\KV\KV.EXE C:\TOOLS\KV") its argument, else the folder the
// started program lies in. False, and the default home kept, when there is no such line.
bool TakeBootHome();
// The Autoexec or Config entry that NAME names: a description or an entry file name, in
// any letter case. Several that select the same pair count as one. None, and the entries
// that might be meant listed in err, when it names none or more than one.
std::optional<CatalogueRecord> FindEntry(std::string& err, const std::string& typed);
// "\"Games\" (auto000.kv, cfg000.kv)".
std::string Described(const CatalogueRecord& record);
// The status and message of a change of the boot files: 0 and `held` when they already
// held it, 3 and `replaced` (and the restart when asked) when they were replaced, 1 when
// the change failed (its error already reported).
int FinishChange(CommandOutput& output, BootChange change, const std::string& held, const std::string& replaced,
                 bool restart);
// Keep a boot file changed by hand as an entry before replacing it, unless --discard.
HandEditDecision HandEditsOf(const Options& options);
