/*
 * Composes the batch text DOS runs at a boot and arms one program run for the next boot.
 * ArmChosenProgram is the main path: it loads the chosen program into the shared programData,
 * makes its checks, then goes through RefreshBootBatch, the host-side run files, the boot files
 * and last the armed run. The link to the boot is the disk alone: the permanent batch acts on the
 * presence of KVRUN.BAT in the home. ReadStartLine and ArmedProgramFile go the other way and
 * recover a home or a program file name from lines already written.
 */
#include "boot/dos_side.h"

#include <algorithm>

#include "boot/ascii_text.h"
#include "boot/boot_transaction.h"
#include "boot/entry_files.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

// A batch line takes % as the start of a variable; doubled, DOS reads it as itself.
std::string Literal(std::string_view text) {
    // "/v 50%" comes out as "/v 50%%", so the result can be longer than the field it came from;
    // length checks must look at this form.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// The views point into the caller's text, which must outlive them. A final "\n" adds no empty line
// at the end, but an empty line in the middle is kept.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Only `program` is put in upper case, so `name` must be passed in upper case. The character
// before the name has to be a separator, which keeps "C:\KOLVARAN\MYKVBOOT.BAT" from matching
// KVBOOT.BAT.
bool EndsWithName(std::string_view program, std::string_view name) {
    const std::string upper = Upper(program);
    if (upper == name) return true;
    return upper.size() > name.size() && upper.ends_with(name) &&
           (upper[upper.size() - name.size() - 1] == '\\' || upper[upper.size() - name.size() - 1] == ':');
}

// Cuts at the last separator and keeps the letter case: "d:\tools\kv\kvboot.bat" gives
// "d:\tools\kv", a bare "KV.EXE" gives nothing.
std::string Folder(std::string_view program) {
    const std::size_t folder = program.find_last_of("\\:");
    if (folder == std::string_view::npos) return {};
    // "C:KV.EXE" lies in the current folder of C:, which names no home.
    if (program[folder] == ':') return {};
    return std::string(program.substr(0, folder));
}

// The line DOS runs for the program: a batch file only returns to the line after it when
// it is CALLed.
std::string ProgramLine(const ProgramData& data) {
    const std::string path = FieldText(data.programPath);
    std::string line = Upper(path).ends_with(".BAT") ? "CALL " + path : path;
    const std::string options = FieldText(data.options);
    if (!options.empty()) line += " " + Literal(options);
    return line;
}

// True when no run is armed afterwards, including when there was none to delete.
bool Disarm() {
    const std::string armed = HomePath(kArmedRunName);
    return !platform::FileExists(armed) || platform::DeleteFile(armed);
}

}  // namespace

std::string DosHomePath() { return Upper(HomeDirectoryPath()); }

std::string BootBatchText(std::string_view dosHome) {
    // REN takes a bare name as its target, so the home is left out there, and it fails when the
    // target exists, so a leftover KVRUNNOW.BAT must be deleted before the rename.
    const std::string home = Literal(dosHome);
    const std::string running = home + "\\" + kRunningRunName;
    const std::string armed = home + "\\" + kArmedRunName;
    // No line prints or fails when nothing is armed. The run is renamed before it starts, so
    // that a program that hangs or restarts the machine is not run again by the next boot,
    // which only removes what is left of it.
    return "@ECHO OFF\n"
           "ECHO Kolvaran>" + home + "\\" + kBootMarkName + "\n"
           "REM Written by Kolvaran's kv, which rewrites it when it differs.\n"
           "IF NOT EXIST " + running + " GOTO KVARMED\n"
           "DEL " + running + "\n"
           ":KVARMED\n"
           "IF NOT EXIST " + armed + " GOTO KVEND\n"
           "REN " + armed + " " + kRunningRunName + "\n"
           "CALL " + running + "\n"
           "IF NOT EXIST " + running + " GOTO KVEND\n"
           "DEL " + running + "\n"
           ":KVEND\n";
}

std::string StartLineFor(std::string_view dosHome) { return "CALL " + std::string(dosHome) + "\\" + kBootBatchName; }

StartLine ReadStartLine(std::string_view line) {
    std::string_view arguments;
    const std::string_view program = AutoexecProgram(line, &arguments);
    StartLine start;
    if (EndsWithName(program, kBootBatchName)) {
        start.kind = StartLineKind::Current;
        start.home = Folder(program);
    } else if (EndsWithName(program, "KV.EXE") || EndsWithName(program, "KV")) {
        start.kind = StartLineKind::Old;
        // Only the first word counts, and only when it looks like a rooted path: "\TOOLS\KV" is
        // taken as the home, while "/X" is a switch and leaves the program's own folder.
        const std::string_view argument = arguments.substr(0, arguments.find_first_of(" \t"));
        const bool home = argument.size() >= 3 && argument[1] == ':' && argument[2] == '\\';
        start.home = home || (!argument.empty() && argument[0] == '\\') ? std::string(argument) : Folder(program);
    } else {
        return start;
    }
    start.program = std::string(program);
    return start;
}

bool RefreshBootBatch() {
    const std::string path = HomePath(kBootBatchName);
    const std::string wanted = BootBatchText(DosHomePath());
    // Compared as bytes on disk, so wrong line ends count as a difference too. A file that cannot
    // be read equals nothing and is written anew.
    if (platform::ReadFile(path, platform::FileType::Binary) == platform::EncodeText(wanted)) return true;
    return platform::ReplaceFile(path, wanted, platform::FileType::Text);
}

bool BootCallsBootBatch() {
    const std::string home = DosHomePath();
    const std::string text = ReadTextFile(AutoexecBootPath()).value_or("");
    for (std::string_view line : Lines(text)) {
        const StartLine start = ReadStartLine(line);
        // DosHomePath is in upper case and the line may be in any case, hence Upper on this side
        // only.
        if (start.kind == StartLineKind::Current && Upper(start.home) == home) return true;
    }
    return false;
}

// A failed write is dropped here.
void RefreshBootBatchInUse() {
    if (platform::FileExists(HomePath(kBootBatchName)) || BootCallsBootBatch()) RefreshBootBatch();
}

std::string ArmedRunText(std::string_view programFile, const ProgramData& data) {
    // DOS skips the REM line; ArmedProgramFile reads the name back from it.
    std::string text = "REM " + std::string(programFile) + "\n";
    const std::string pre = FieldText(data.preCommand), post = FieldText(data.postCommand);
    if (!pre.empty()) text += pre + "\n";
    text += ProgramLine(data) + "\n";
    if (!post.empty()) text += post + "\n";
    return text;
}

std::size_t LongestRunLine(const ProgramData& data) {
    std::size_t longest = 0;
    // With an empty name the REM line counts 4 bytes, so the result comes from the commands.
    for (std::string_view line : Lines(ArmedRunText("", data))) longest = std::max(longest, line.size());
    return longest;
}

std::optional<std::string> RunLineTooLong(std::string_view description, const ProgramData& data) {
    const std::size_t length = LongestRunLine(data);
    if (length <= kDosLineLimit) return std::nullopt;
    return "The command line of \"" + std::string(description) + "\" is " + std::to_string(length) +
           " bytes long; DOS reads at most " + std::to_string(kDosLineLimit);
}

std::optional<std::string> ArmedProgramFile(bool* armed) {
    auto text = platform::ReadFile(HomePath(kArmedRunName), platform::FileType::Text);
    if (armed != nullptr) *armed = text.has_value();
    if (!text) return std::nullopt;
    // The vector is gone after this statement, but the view stays good because it points into
    // `text`.
    const std::string_view first = Lines(*text).empty() ? std::string_view() : Lines(*text).front();
    // A bare "REM " names no file: the result is empty although *armed is already true.
    if (!first.starts_with("REM ") || first.size() == 4) return std::nullopt;
    return std::string(first.substr(4));
}

int ArmChosenProgram(const MissingFilesAnswer& goOn, const ReadyToArm& ready) {
    const std::string name = FieldText(catalogue.chosenProgram);
    const CatalogueRecord& record = catalogue.programRecord;
    const std::string description = FieldText(record.description);
    // Fills programData, which the checks and both run texts below read.
    switch (LoadProgramFile(name, programData)) {
        case ProgramFileState::Missing: ReportError("Unable to open program data file"); return 0;
        case ProgramFileState::Damaged: ReportError(DamagedProgramText(name)); return 0;
        case ProgramFileState::Whole: break;
    }
    const std::string program = FieldText(programData.programPath);
    // MissingNamedFile gives the rest of the sentence, such as "names C:\G\NONE.EXE, which does
    // not exist".
    if (auto missing = MissingNamedFile(program, true)) {
        ReportError("The program of \"" + description + "\" " + *missing);
        return 0;
    }
    if (auto tooLong = RunLineTooLong(description, programData)) {
        ReportError(*tooLong);
        return 0;
    }
    std::vector<BootFinding> missing;
    for (const BootFinding& finding : CheckEntriesOf(record))
        if (finding.missingFile) missing.push_back(finding);
    // Without a `goOn` to ask, missing files count as a No.
    if (!missing.empty() && (!goOn || !goOn(missing))) return 0;
    HandEditDecision handEdits;
    if (ready && !ready(handEdits)) return 0;

    // The first write. An armed run is only picked up by this batch, so there is no use going on
    // without it.
    if (!RefreshBootBatch()) {
        ReportError("Cannot write " + HomePath(kBootBatchName));
        return 0;
    }
    // tmp.run comes first because kv.run names it; the other order could leave kv.run pointing at
    // a batch that is not there.
    if (!WriteTextFile(RunBatchText(programData), HomePath("tmp.run")) ||
        !platform::ReplaceFile(HomePath("kv.run"), HomePath("tmp.run") + "\n", platform::FileType::Text)) {
        ReportError("Unable to create execution file");
        WriteExitRunBatch();
        return 0;
    }
    // The configuration comes before the run is armed: a kill between the two leaves a run
    // that waits for nothing, never one that would start in the configuration it does not need.
    // What another kv put in force since this one read the settings decides.
    ReloadNamesInForce();
    bool differs = false;
    // Taken before ChangeToRecord, so that a failure to arm can put this pair back.
    const BootPair before = CurrentBootPair();
    if (ConfigurationDiffers(record)) {
        // Only the boot files the program's links name change, and with them their records.
        differs = true;
        if (ChangeToRecord(record, false, {}, handEdits, &differs) == BootChange::Failed) {
            WriteExitRunBatch();
            return 0;
        }
    }
    // The older run goes first: if the new one then cannot be written, the next boot does not
    // start the wrong program.
    if (!Disarm() ||
        !platform::ReplaceFile(HomePath(kArmedRunName), ArmedRunText(name, programData), platform::FileType::Text)) {
        ReportError("Unable to create execution file");
        if (differs) ChangeBootPair(before);
        WriteExitRunBatch();
        return 0;
    }
    // 3 tells the caller that the new boot files need a restart to take effect; with 1 the
    // configuration in force already fits.
    return differs ? 3 : 1;
}
