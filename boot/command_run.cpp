/*
 * Resolves the typed name to one catalogue record, arms that program through ArmChosenProgram and
 * turns the result into an exit status. The choice travels through the shared catalogue, while two
 * callbacks decide about missing files and hand-edited boot files. Messages go to output.err, so
 * standard output stays empty. ArmedJson is separate: it asks ArmedProgramFile what is armed.
 */
#include "boot/command_run.h"

#include <vector>

#include "boot/boot_check.h"
#include "boot/dos_side.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"

namespace {

std::string DescribedProgram(const CatalogueRecord& record) {
    return "\"" + Shown(FieldText(record.description)) + "\" (" + Shown(FieldText(record.programFile)) + ")";
}

}  // namespace

std::optional<CatalogueRecord> FindProgram(std::string& err, const std::string& typed) {
    const std::string name = Cp437Of(typed);
    std::vector<CatalogueRecord> all = Records(ENTRY_PROGRAM), found;
    for (const CatalogueRecord& r : all)
        if (CalledSo(r, name)) found.push_back(r);
    if (found.size() == 1) return found[0];
    const std::vector<CatalogueRecord>& candidates = found.empty() ? all : found;
    err += found.empty() ? "kv: no program is called \"" + Shown(name) + "\"" +
                               (all.empty() ? "; there are no programs\n" : "; the programs are:\n")
                         : "kv: \"" + Shown(name) + "\" names more than one program:\n";
    // The empty first cell indents the list, as Table pads all columns but the last by two blanks.
    std::vector<std::vector<std::string>> rows;
    for (const CatalogueRecord& r : candidates)
        rows.push_back({"", Shown(FieldText(r.description)), Shown(FieldText(r.programFile))});
    err += Table(rows);
    return std::nullopt;
}

int RunProgramCommand(const Options& options, CommandOutput& output) {
    auto record = FindProgram(output.err, options.names[0]);
    if (!record) return 1;
    // ArmChosenProgram takes only the callbacks, so both fields must be set before the call.
    catalogue.programRecord = *record;
    catalogue.chosenProgram = record->programFile;
    const std::string what = DescribedProgram(*record);
    const int result = ArmChosenProgram([&](const std::vector<BootFinding>& missing) {
        // True arms despite the missing files; false leaves everything unchanged.
        if (options.force) return true;
        for (const BootFinding& finding : missing) output.err += "kv: " + Shown(FormatFinding(finding)) + "\n";
        output.err += "kv: nothing changed; --force runs " + what + " anyway\n";
        return false;
    }, [&](HandEditDecision& handEdits) {
        handEdits = HandEditsOf(options);
        return true;
    });
    // Zero covers failure and refusal alike; one means the boot files stayed as they were.
    if (result == 0) return 1;
    // Armed all the same: the user may be about to put the line back.
    if (!BootCallsBootBatch())
        output.err += "kv: " + Shown(ShownPath(AutoexecBootPath())) + " has no line " +
                      Shown(StartLineFor(DosHomePath())) + ", so no boot runs it; install puts it back\n";
    // Messages, not output a script asked for: standard error.
    if (result == 1) {
        output.err += "Armed " + what + "; it runs at the next boot.\n";
        return 0;
    }
    output.err += "Armed " + what + "; the boot files now hold its entries; restart to use them.\n";
    // Set only on this path, so --restart does nothing when the boot files already held the
    // entries.
    output.restart = options.restart;
    return 3;
}

std::string ArmedJson() {
    bool armed = false;
    const auto file = ArmedProgramFile(&armed);
    if (!armed) return "null";
    std::string description;
    // Without a file both values are null; a file that no record names keeps its name and loses
    // only the description.
    if (file) {
        FileNameField field{};
        SetFieldText(field, *file);
        for (const CatalogueRecord& r : Records(ENTRY_PROGRAM))
            if (SameLinkName(r.programFile, field)) description = FieldText(r.description);
    }
    return std::string("{\"program\": ") + (file ? Json(*file) : "null") +
           ", \"description\": " + (description.empty() ? "null" : Json(description)) + "}";
}
