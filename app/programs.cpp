#include "app/programs.h"

#include <string_view>

#include "boot/boot_check.h"
#include "boot/catalogue.h"
#include "boot/dos_side.h"
#include "app/command_hooks.h"
#include "app/dialog_templates.h"
#include "app/hand_edit_question.h"
#include "app/main_window.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "app/list_dialogs.h"
#include "app/statusbar.h"
#include "boot/entry_files.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "core/command_ids.h"
#include "menus_dialogs/message_box.h"

namespace {

constexpr int kDescriptionLength = static_cast<int>(DESCRIPTION_LENGTH);
constexpr int kFieldLength = static_cast<int>(PROGRAM_TEXT_LENGTH);

struct ProgramText {
    int command;
    int length;  // the most characters its field holds
};
constexpr ProgramText kProgramTexts[] = {
    {ID_DESCADD, kDescriptionLength},
    {ID_PROGPRE, kFieldLength},
    {ID_PROGCMD, kFieldLength},
    {ID_PROGPOST, kFieldLength},
};

// Each field refuses what its part of the program file cannot hold, so nothing is cut unseen.
int ProgramDialogProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    // The limits are set as the dialog starts, before a key can reach a field. The message still
    // goes on to DefaultProc, which does the dialog's usual work.
    if (message == INITIATE_DIALOG) {
        for (const ProgramText& text : kProgramTexts)
            if (Window* field = WindowOfControl(TemplateOf(dialog), text.command))
                SendMessage(field, SETTEXTLENGTH, text.length, 0);
    }
    return DefaultProc(dialog, message, p1, p2);
}

std::string TemplateText(int command) {
    const char* text = ReadTemplateText(&ProgramCommand, command, EDITBOX);
    std::string result = text != nullptr ? text : "";
    StripLineEnd(result);
    return result;
}

// The member pointer selects which of the two links is emptied, so both unlink commands share one
// path. The record is written back whole, its other link as chosen.
void UnlinkFromProgram(FileNameField CatalogueRecord::* link, const char* title) {
    SetListTitle(title);
    if (!ChooseProgram()) return;
    (catalogue.programRecord.*link).fill('\0');
    WriteRecord(catalogue.programRecord);
}

}  // namespace

int EditProgramDialog(const std::string& spec) {
    CatalogueRecord& record = catalogue.programRecord;
    WriteTemplateText(&ProgramCommand, ID_PROGPRE, EDITBOX, FieldText(programData.preCommand).c_str());
    WriteTemplateText(&ProgramCommand, ID_DESCADD, EDITBOX, FieldText(record.description).c_str());
    WriteTemplateText(&ProgramCommand, ID_PROGCMD, EDITBOX, FieldText(programData.options).c_str());
    WriteTemplateText(&ProgramCommand, ID_PROGPOST, EDITBOX, FieldText(programData.postCommand).c_str());
    if (!RunDialog(nullptr, &ProgramCommand, true, ProgramDialogProc)) return 0;
    SetFieldText(record.description, TemplateText(ID_DESCADD).substr(0, kDescriptionLength));
    SetFieldText(programData.preCommand, TemplateText(ID_PROGPRE));
    SetFieldText(programData.options, TemplateText(ID_PROGCMD));
    SetFieldText(programData.postCommand, TemplateText(ID_PROGPOST));
    record.type = ENTRY_PROGRAM;

    std::string path;
    if (!commandHooks.chooseFileToOpen || !commandHooks.chooseFileToOpen(spec, path)) return 0;
    if (const std::string problem = ProgramPathProblem(path); !problem.empty()) {
        ReportError(problem);
        return 0;
    }
    SetFieldText(programData.programPath, path);
    // Kept as typed, so nothing is lost; a run refuses it until it is shorter.
    if (auto tooLong = RunLineTooLong(FieldText(record.description), programData))
        ReportError(*tooLong + ".\nShorten it to run the program.");
    return 1;
}

void AddProgram() {
    SetListTitle("Add - Program");
    ClearRecord(catalogue.programRecord);
    ResetProgramData();
    if (!EditProgramDialog("*.exe")) return;
    if (AddProgramEntry())
        ShowNotice("Added the program \"" + FieldText(catalogue.programRecord.description) + "\" (" +
                   FieldText(catalogue.programRecord.programFile) + ")");
}

void EditProgram() {
    SetListTitle("Edit a Program");
    if (!ChooseProgram()) return;
    if (!ReadProgramFile(FieldText(catalogue.programRecord.programFile), programData)) {
        ReportError("Unable to open program data file");
        return;
    }
    std::string spec = FieldText(programData.programPath);
    if (!EditProgramDialog(spec.empty() ? "*.exe" : spec)) return;
    SaveEditedProgram();
}

void DeleteProgram() {
    SetListTitle("Delete A Program");
    if (!ChooseProgram() || !ConfirmDeletion(catalogue.programRecord)) return;
    const std::string description = FieldText(catalogue.programRecord.description);
    if (DeleteProgramEntry()) ShowNotice("Deleted the program \"" + description + "\"");
}

void LinkProgram() {
    ClearRecord(catalogue.autoexecRecord);
    ClearRecord(catalogue.configRecord);
    ClearRecord(catalogue.programRecord);
    SetListTitle("Link - Program");
    if (!ChooseProgram()) return;
    CatalogueRecord& record = catalogue.programRecord;
    bool changed = false;
    SetListTitle("Link - Autoexec.bat");
    if (ChooseAutoexec()) {
        record.autoexecFile = catalogue.chosenAutoexec;
        changed = true;
    }
    SetListTitle("Link - Config.sys");
    if (ChooseConfig()) {
        record.configFile = catalogue.chosenConfig;
        changed = true;
    }
    // One write covers both links, and with both lists cancelled the record is not written.
    if (changed) WriteRecord(record);
}

void UnlinkAutoexecFromProgram() { UnlinkFromProgram(&CatalogueRecord::autoexecFile, "Unlink Autoexec.bat"); }
void UnlinkConfigFromProgram() { UnlinkFromProgram(&CatalogueRecord::configFile, "Unlink Config.sys"); }

int RunProgram() {
    SetListTitle("Run A Program");
    if (!ChooseProgram()) return 0;
    return ArmChosenProgram(
        [](const std::vector<BootFinding>& missing) {
            return YesNoQuestion(MissingFileQuestion(missing, "Run").c_str()) != 0;
        },
        // Every question before anything is written: Cancel or Esc at one runs nothing.
        [](HandEditDecision& handEdits) {
            ReloadNamesInForce();
            if (ConfigurationDiffers(catalogue.programRecord)) {
                auto pair = PairOfRecord(catalogue.programRecord);  // one that cannot be read is reported
                if (!pair || !DecideAboutHandEdits(*pair, handEdits)) return false;
            }
            return ReadyToEndProgram();
        });
}
