// Checks of boot files and entry files before they boot: every file that a CONFIG.SYS names
// by DEVICE=, DEVICEHIGH=, INSTALL=, SHELL= or SHELLHIGH= (FreeDOS's "1?" and "!" before
// them too), and every program an AUTOEXEC.BAT starts by its path (after LH, LOADHIGH or
// CALL too) or by a bare name along its PATH, exists on the mapped drives; the lines end
// with CR LF, are no longer than DOS reads, hold no NUL byte or lone %, and nothing follows
// a Ctrl+Z. The old start line, which DOS cannot run, is a finding of its own.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/catalogue.h"

struct BootFinding {
    std::string file;  // the DOS path shown ("C:\\CONFIG.SYS", "C:\\kolvaran\\cfg000.kv")
    int line = 0;      // from 1; 0 for the whole file
    std::string what;  // "names C:\\DOS\\EMM386.EXE, which does not exist"
    bool missingFile = false;  // a named file is not there (the finding Select asks about)
    std::int16_t kind = 0;     // ENTRY_AUTOEXEC or ENTRY_CONFIG: what the file is
    std::string entry;         // the entry file's name, when an entry was checked
};

// "FILE:LINE: what" (or "FILE: what" for the whole file).
std::string FormatFinding(const BootFinding& finding);

// The findings in the bytes of a boot file of the kind (ENTRY_AUTOEXEC, ENTRY_CONFIG), as
// stored on the drive; `file` labels them.
std::vector<BootFinding> CheckBootText(std::int16_t kind, std::string_view file, std::string_view bytes);

// The findings of the entry files a Select of the record writes (its autoexecFile and its
// configFile, where not empty); an entry file that cannot be read is one finding.
std::vector<BootFinding> CheckEntriesOf(const CatalogueRecord& record);

// The findings of the boot files on the drive: AUTOEXEC.BAT, CONFIG.SYS, and FDCONFIG.SYS,
// which FreeDOS reads in place of CONFIG.SYS when it is there (itself one finding).
std::vector<BootFinding> CheckBootFiles();

// The findings of a program's run (kind ENTRY_PROGRAM, on its program file): a file that
// cannot be read or is damaged, a program not on the drive, a line longer than DOS reads, a
// lone % in its commands; with its entries, those of CheckEntriesOf too.
std::vector<BootFinding> CheckProgram(const CatalogueRecord& record, bool withEntries);

// The program an AUTOEXEC.BAT line starts (its first word, after @, and after LH, LOADHIGH
// or CALL and their switches), without a switch or redirection glued to it; `arguments`,
// when given, gets what follows it.
std::string_view AutoexecProgram(std::string_view line, std::string_view* arguments = nullptr);

// Whether a file named in a boot file is missing: a name without a drive is looked up from
// the root of the boot drive; a program without its extension as .COM, .EXE or .BAT. What
// is wrong ("names C:\\X.SYS, which does not exist"), or nothing when the file is there.
std::optional<std::string> MissingNamedFile(std::string_view written, bool program);
// A % in a batch line that is no %%, %0 to %9 or %NAME%: DOS drops it.
std::optional<std::string> LonePercent(std::string_view line);
// The variables the lines of a batch file have set so far, by upper-case name (PATH among
// them); nothing for a value that named one they did not set.
struct BatchVariables {
    std::map<std::string, std::optional<std::string>> values;
};
// A batch line that runs a program by a bare name that neither the root of the boot drive
// nor a folder of the PATH holds (COMMAND.COM's own commands aside; nothing when the PATH
// cannot be known). A line that sets a variable sets it in `variables` instead.
std::optional<std::string> BareNameNotFound(std::string_view line, BatchVariables& variables);

// A DOS path as shown to people: the host's spelling of what exists, the drive in upper case.
std::string ShownPath(std::string_view dosPath);

// The full-screen Select's question about the first named file that does not exist among the
// findings, or nothing when every named file is there:
// "CONFIG.SYS entry cfg000.kv, line 3,\nnames C:\\DOS\\EMM386.EXE, which does not exist.\nSelect anyway?"
// A program run asks "Run anyway?" (`action` "Run").
std::string MissingFileQuestion(const std::vector<BootFinding>& findings, std::string_view action = "Select");
