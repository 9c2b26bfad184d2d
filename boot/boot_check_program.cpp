// Checks of what DOS will read at the next boot beyond one file's lines: the boot files with
// FreeDOS's FDCONFIG.SYS, and a program's run.
#include "boot/boot_check.h"
#include "boot/dos_side.h"
#include "boot/fixed_text.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

std::vector<BootFinding> CheckBootFiles() {
    std::vector<BootFinding> findings;
    const std::string fdconfig = std::string(1, settings.bootDrive) + ":\\fdconfig.sys";
    const std::pair<std::int16_t, std::string> files[] = {
        {ENTRY_AUTOEXEC, AutoexecBootPath()}, {ENTRY_CONFIG, ConfigBootPath()}, {ENTRY_CONFIG, fdconfig}};
    for (const auto& [kind, path] : files) {
        auto bytes = platform::ReadFile(path, platform::FileType::Binary);
        // A boot file that cannot be read is passed over without a finding, unlike an entry file
        // in CheckEntriesOf, which a record names.
        if (!bytes) continue;
        const std::string shown = ShownPath(path);
        // The kind cannot tell the two CONFIG files apart, so the path does. The file's own lines
        // are still checked after this finding.
        if (path == fdconfig)
            // FreeDOS reads it in place of CONFIG.SYS: what a Select writes there does nothing.
            findings.push_back({shown, 0,
                                "FreeDOS reads this file in place of " + ShownPath(ConfigBootPath()) +
                                    ", so the CONFIG.SYS entries kv selects do not take effect there",
                                false, ENTRY_CONFIG, {}});
        for (BootFinding& f : CheckBootText(kind, shown, *bytes)) findings.push_back(std::move(f));
    }
    return findings;
}

std::vector<BootFinding> CheckProgram(const CatalogueRecord& record, bool withEntries) {
    std::vector<BootFinding> findings;
    const std::string name = FieldText(record.programFile);
    auto path = HomeEntryPath(name);
    const std::string shown = path ? ShownPath(*path) : name;
    // These findings concern the whole file and are not marked as a missing file, so
    // MissingFileQuestion does not ask about them, even when the program itself is not there.
    auto add = [&](std::string what) { findings.push_back({shown, 0, std::move(what), false, ENTRY_PROGRAM, name}); };
    ProgramData data;
    // The fields of data are read in the Whole case alone; the other two states add one finding
    // each.
    switch (LoadProgramFile(name, data)) {
        case ProgramFileState::Missing: add("cannot be read"); break;
        case ProgramFileState::Damaged: add("is damaged"); break;
        case ProgramFileState::Whole: {
            const std::string program = FieldText(data.programPath);
            // The message already begins with "names", so the finding reads "the program names
            // C:\X.EXE, which does not exist".
            if (auto missing = MissingNamedFile(program, true)) add("the program " + *missing);
            if (LongestRunLine(data) > kDosLineLimit)
                add("the program's line is " + std::to_string(LongestRunLine(data)) + " bytes long; DOS reads at most " +
                    std::to_string(kDosLineLimit));
            const std::pair<const char*, const ProgramField*> commands[] = {
                {"the pre-command", &data.preCommand}, {"the post-command", &data.postCommand}};
            // The column counts from 1 within the command: "DIR %" as the pre-command gives "the
            // pre-command has a lone % at column 5".
            for (const auto& [label, field] : commands)
                if (auto percent = LonePercent(FieldText(*field))) add(std::string(label) + " has " + *percent);
            break;
        }
    }
    // Runs even when the program file is missing or damaged, and these findings come after the
    // program's own. They can carry the missing-file mark.
    if (withEntries)
        for (BootFinding& f : CheckEntriesOf(record)) findings.push_back(std::move(f));
    return findings;
}
