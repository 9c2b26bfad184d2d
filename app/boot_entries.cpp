#include "app/boot_entries.h"

#include <optional>
#include <string>
#include <vector>

#include "boot/boot_check.h"
#include "boot/boot_mark.h"
#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "app/command_hooks.h"
#include "app/dialog_templates.h"
#include "app/hand_edit_question.h"
#include "app/main_window.h"
#include "boot/entry_files.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "app/list_dialogs.h"
#include "boot/settings.h"
#include "core/command_ids.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_files.h"

namespace {

struct EntryKind {
    std::int16_t type;
    const char* addTitle;
    const char* deleteTitle;
    const char* editTitle;
    const char* linkTitle;
    const char* selectTitle;
    int (*choose)();
    int (*chooseToSelect)();
    CatalogueRecord CatalogueState::* workRecord;
    FileNameField CatalogueState::* chosenName;
    FileNameField CatalogueRecord::* ownFile;
    FileNameField CatalogueRecord::* partnerFile;
    const char* entryError;
    const char* notice;
};

constexpr EntryKind kAutoexec = {
    ENTRY_AUTOEXEC, "Add - Autoexec.bat", "Delete An Autoexec.bat Entry", "Edit An Autoexec.bat File",
    "Link - Autoexec.bat", "Select An Autoexec.bat Entry", ChooseAutoexec, ChooseAutoexecToSelect,
    &CatalogueState::autoexecRecord,
    &CatalogueState::chosenAutoexec, &CatalogueRecord::autoexecFile, &CatalogueRecord::configFile,
    "Cannot open autoexec.bat entry file", "Writing Autoexec.bat",
};
constexpr EntryKind kConfig = {
    ENTRY_CONFIG, "Add - Config.sys", "Delete A Config.sys Entry", "Edit A Config.sys File",
    "Link - Config.sys", "Select A Config.sys Entry", ChooseConfig, ChooseConfigToSelect,
    &CatalogueState::configRecord,
    &CatalogueState::chosenConfig, &CatalogueRecord::configFile, &CatalogueRecord::autoexecFile,
    "Cannot open config.sys entry file", "Writing Config.sys",
};

const EntryKind& Partner(const EntryKind& kind) { return kind.type == ENTRY_AUTOEXEC ? kConfig : kAutoexec; }

// The description field refuses what its record cannot hold, so nothing is cut unseen.
int DescriptionDialogProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    if (message == INITIATE_DIALOG) {
        if (Window* field = WindowOfControl(TemplateOf(dialog), ID_DESCADD))
            SendMessage(field, SETTEXTLENGTH, static_cast<MessageParam>(DESCRIPTION_LENGTH), 0);
    }
    return DefaultProc(dialog, message, p1, p2);
}

void AddEntry(const EntryKind& kind) {
    SetListTitle(kind.addTitle);
    CatalogueRecord& record = catalogue.*(kind.workRecord);
    ClearRecord(record);
    // Checked before the description is asked for. A boot file that is not there gives an
    // empty entry (a machine without CONFIG.SYS gets its first one so); one that is there
    // but cannot be read is refused.
    const std::string problem = BootFileProblem(kind.type);
    if (!problem.empty()) {
        ReportError(problem);
        return;
    }
    WriteTemplateText(&Description, ID_DESCADD, EDITBOX, record.description.data());
    if (!RunDialog(nullptr, &Description, true, DescriptionDialogProc)) return;
    const char* description = ReadTemplateText(&Description, ID_DESCADD, EDITBOX);
    AddBootEntry(kind.type, description != nullptr ? description : "");
}

void DeleteEntry(const EntryKind& kind) {
    SetListTitle(kind.deleteTitle);
    if (!kind.choose() || !ConfirmDeletion(catalogue.*(kind.workRecord))) return;
    DeleteBootEntry(kind.type, catalogue.*(kind.workRecord));
}

void EditEntry(const EntryKind& kind) {
    SetListTitle(kind.editTitle);
    if (!kind.choose()) return;
    const CatalogueRecord& record = catalogue.*(kind.workRecord);
    auto path = HomeEntryPath(FieldText(record.*(kind.ownFile)));
    // A name that gives no path, a missing file and a directory all get the same report.
    if (!path || !platform::FileExists(*path) || platform::IsDirectory(*path)) {
        ReportError(kind.entryError);
        return;
    }
    if (commandHooks.openDocumentFile) commandHooks.openDocumentFile(*path);
}

void Link(const EntryKind& first) {
    const EntryKind& second = Partner(first);
    ClearRecord(catalogue.configRecord);
    ClearRecord(catalogue.autoexecRecord);
    SetListTitle(first.linkTitle);
    if (!first.choose()) return;
    SetListTitle(second.linkTitle);
    if (!second.choose()) return;
    CatalogueRecord& record = catalogue.*(first.workRecord);
    // Both names are the ones picked in the lists: Plain (auto000.kv) linked to Big (cfg001.kv)
    // ends with auto000.kv and cfg001.kv. The second record is not written, so the link runs one
    // way.
    record.*(first.partnerFile) = catalogue.*(second.chosenName);
    record.*(first.ownFile) = catalogue.*(first.chosenName);
    WriteRecord(record);
}

// The title names the file that is unlinked, while kind is the list chosen from, so the title
// cannot come from the kind's own table.
void Unlink(const EntryKind& kind, const char* title) {
    SetListTitle(title);
    if (!kind.choose()) return;
    CatalogueRecord& record = catalogue.*(kind.workRecord);
    (record.*(kind.partnerFile)).fill('\0');
    WriteRecord(record);
}

int Select(const EntryKind& kind) {
    SetListTitle(kind.selectTitle);
    if (!kind.chooseToSelect()) return 0;
    const bool once = ChoseForNextBootOnly();
    const CatalogueRecord& record = catalogue.*(kind.workRecord);
    // Both entry files are read before either boot file is touched.
    if (FieldEmpty(record.*(kind.ownFile))) {
        ReportError(kind.entryError);
        return 0;
    }
    auto pair = PairOfRecord(record, kind.type == ENTRY_CONFIG);
    if (!pair) return 0;
    // A driver or program that is not there can hang the boot: asked before anything is written.
    const std::string question = MissingFileQuestion(CheckEntriesOf(record));
    if (!question.empty() && !YesNoQuestion(question.c_str())) return 0;

    // What another kv put in force since this one read the settings decides the restart.
    ReloadNamesInForce();
    const bool restart = ConfigurationDiffers(record);
    HandEditDecision handEdits;
    if (!DecideAboutHandEdits(*pair, handEdits)) return 0;
    // A Select that restarts closes the documents: their questions come before any change,
    // so that Esc at one leaves the boot files as they are.
    if (restart && !ReadyToEndProgram()) return 0;
    Window* notice = nullptr;
    auto show = [&notice](std::int16_t type, bool begins) {
        if (begins) {
            notice = OpenNoticeWindow(type == ENTRY_AUTOEXEC ? kAutoexec.notice : kConfig.notice);
        } else if (notice != nullptr) {
            SendMessage(notice, CLOSE_WINDOW, 0, 0);
            notice = nullptr;
        }
    };
    bool differs = restart;
    // Once: for the next boot only; the first start of kv after that boot puts back the pair.
    const BootChange change =
        once ? ChangeBootPairPending(PendingKind::Once, *pair, DescribeEntryPair(record), show, handEdits)
             : ChangeToRecord(record, kind.type == ENTRY_CONFIG, show, handEdits, &differs);
    if (change == BootChange::Failed) return 0;
    return differs ? 3 : 1;
}

}  // namespace

void AddAutoexecEntry() { AddEntry(kAutoexec); }
void AddConfigEntry() { AddEntry(kConfig); }
void DeleteAutoexecEntry() { DeleteEntry(kAutoexec); }
void DeleteConfigEntry() { DeleteEntry(kConfig); }
void EditAutoexecEntry() { EditEntry(kAutoexec); }
void EditConfigEntry() { EditEntry(kConfig); }
void LinkAutoexecToConfig() { Link(kAutoexec); }
void LinkConfigToAutoexec() { Link(kConfig); }
void UnlinkConfigFromAutoexec() { Unlink(kAutoexec, "Unlink Config.sys"); }
void UnlinkAutoexecFromConfig() { Unlink(kConfig, "Unlink Autoexec.bat"); }
int SelectAutoexec() { return Select(kAutoexec); }
int SelectConfig() { return Select(kConfig); }
