// What runs inside DOS at a boot. kv is a host program, so the boot never starts it: the
// start line at the end of AUTOEXEC.BAT calls a permanent batch file in the home directory,
// which marks the boot and carries out, once, a program run that kv armed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/boot_check.h"
#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "boot/program_file.h"

// In the home directory, 8.3 names.
constexpr const char kBootBatchName[] = "KVBOOT.BAT";   // the permanent batch the start line calls
constexpr const char kBootMarkName[] = "BOOTED.KV";     // written by every boot, first of all
constexpr const char kArmedRunName[] = "KVRUN.BAT";     // a program run for the next boot
constexpr const char kRunningRunName[] = "KVRUNNOW.BAT";  // the run taken by the boot: never again
// The longest line COMMAND.COM reads whole.
constexpr std::size_t kDosLineLimit = 127;

// The home as DOS names it in a batch line: "C:\KOLVARAN".
std::string DosHomePath();
// The permanent batch for the home ("\n" line ends; written as text).
std::string BootBatchText(std::string_view dosHome);
// "CALL C:\KOLVARAN\KVBOOT.BAT".
std::string StartLineFor(std::string_view dosHome);

enum class StartLineKind { None, Current, Old };
struct StartLine {
    StartLineKind kind = StartLineKind::None;
    std::string program;  // as written: "C:\KOLVARAN\KVBOOT.BAT", "C:\TOOLS\KV\KV.EXE"
    std::string home;     // the home it names, empty when it names none
};
// Whether an AUTOEXEC.BAT line starts Kolvaran, and which home it names: the current line
// "CALL D:\HOME\KVBOOT.BAT" names D:\HOME; the old "D:\HOME\KV.EXE [D:\OTHER]", in any
// letter case, names its argument, else its folder.
StartLine ReadStartLine(std::string_view line);

// Whether the boot drive's AUTOEXEC.BAT has the start line that calls this home's batch.
bool BootCallsBootBatch();
// Writes the permanent batch of the home in force when it is missing or not what this kv
// writes. False when it cannot be written (nothing reported).
bool RefreshBootBatch();
// The same at a start, only where the batch is in use: when it is there, or when the boot
// drive's AUTOEXEC.BAT calls the one of this home.
void RefreshBootBatchInUse();

// The armed run: the pre-command, the program (CALLed when it is a batch file, so that the
// post-command still runs; its options with each % doubled, as DOS then passes them on
// literally), the post-command. The first line names the program file.
std::string ArmedRunText(std::string_view programFile, const ProgramData& data);
// The longest line of the armed run, as DOS reads it.
std::size_t LongestRunLine(const ProgramData& data);
// "The command line of "Games" is 131 bytes long; DOS reads at most 127" when a line is too
// long for DOS, else nothing.
std::optional<std::string> RunLineTooLong(std::string_view description, const ProgramData& data);
// The program file named in an armed run, or nothing when none is armed. `armed` tells
// whether a run is armed at all (its first line may name no program file).
std::optional<std::string> ArmedProgramFile(bool* armed = nullptr);

// Arms the chosen program (chosenProgram, programRecord) for the next boot. Before anything
// is changed it refuses (reported) a program file that is damaged, a program that is not on
// the drive, and a line too long for DOS; it then asks `goOn` about the files the program's
// entries name that are missing (not asked when there are none; false changes nothing).
// Then the permanent batch, tmp.run and kv.run are written, the boot files when the
// program's configuration is not in force, and the armed run last. 0 not armed (a failure
// is reported, kv.run says "exit" again and the boot files are as they were), 1 armed, 3
// armed and the boot files replaced. `ready`, last before anything is written, decides what
// becomes of a boot file changed by hand (kept as an entry unless it says otherwise) and
// may still call the run off (false).
using MissingFilesAnswer = std::function<bool(const std::vector<BootFinding>& missing)>;
using ReadyToArm = std::function<bool(HandEditDecision& handEdits)>;
int ArmChosenProgram(const MissingFilesAnswer& goOn, const ReadyToArm& ready = {});
