/*
 * Lets the user pick one catalogue record from a modal list, and asks before a record is deleted.
 * A table row ties each dialog template to its list control, record type and result fields, so one
 * procedure and one Choose serve them all. Choose runs the dialog; ListDialogProc fills the list
 * when it opens and leaves the selected line in catalogue.listSelection on OK. Choose then copies
 * that record out and releases the loaded ones. The list title must be set before Choose is
 * called.
 */
#include "app/list_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "app/dialog_templates.h"
#include "boot/fixed_text.h"
#include "boot/error_report.h"
#include "controls/listbox.h"
#include "core/command_ids.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_files.h"

namespace {

// The member pointers name the fields a choice fills, so Choose copies the result without a switch
// on the type.
struct ListKind {
    DialogTemplate* dialogTemplate;
    int listCommand;
    std::int16_t type;
    CatalogueRecord CatalogueState::* workRecord;
    FileNameField CatalogueRecord::* ownFile;
    FileNameField CatalogueState::* chosenName;
};

// The two Select rows differ from their plain counterparts only in the template. The first row is
// also what KindOfType falls back to.
constexpr ListKind kListKinds[] = {
    {&AutoList, ID_AUTOLIST, ENTRY_AUTOEXEC, &CatalogueState::autoexecRecord,
     &CatalogueRecord::autoexecFile, &CatalogueState::chosenAutoexec},
    {&ConfigList, ID_CONFIGLIST, ENTRY_CONFIG, &CatalogueState::configRecord,
     &CatalogueRecord::configFile, &CatalogueState::chosenConfig},
    {&ProgList, ID_PROGLIST, ENTRY_PROGRAM, &CatalogueState::programRecord,
     &CatalogueRecord::programFile, &CatalogueState::chosenProgram},
    {&AutoSelect, ID_AUTOLIST, ENTRY_AUTOEXEC, &CatalogueState::autoexecRecord,
     &CatalogueRecord::autoexecFile, &CatalogueState::chosenAutoexec},
    {&ConfigSelect, ID_CONFIGLIST, ENTRY_CONFIG, &CatalogueState::configRecord,
     &CatalogueRecord::configFile, &CatalogueState::chosenConfig},
};

// Whether the last Select list ended with Once rather than OK.
bool choseOnce = false;

// The focus moves after ConfirmBoxHandler has dealt with the opening, so nothing it does there can
// take the focus from No.
int DeletionQuestionProc(Window* box, int message, MessageParam p1, MessageParam p2) {
    const int result = ConfirmBoxHandler(box, message, p1, p2);
    if (message == INITIATE_DIALOG)
        if (Window* no = WindowOfControl(TemplateOf(box), ID_CANCEL)) SendMessage(no, SETFOCUS, 1, 0);
    return result;
}

const ListKind* KindOfDialog(const Window* dialog) {
    const DialogTemplate* shown = TemplateOf(dialog);
    for (const ListKind& kind : kListKinds)
        if (kind.dialogTemplate == shown) return &kind;
    return nullptr;
}

// A type alone can fit two rows: ENTRY_CONFIG with select passes over ConfigList and returns the
// ConfigSelect row.
const ListKind& KindOfType(std::int16_t type, bool select = false) {
    for (const ListKind& kind : kListKinds)
        if (kind.type == type && (kind.dialogTemplate == &AutoSelect || kind.dialogTemplate == &ConfigSelect) == select)
            return kind;
    return kListKinds[0];
}

void FillList(Window* dialog, const ListKind& kind) {
    Window* list = WindowOfControl(TemplateOf(dialog), kind.listCommand);
    if (list == nullptr) return;
    SendMessage(list, CLEARTEXT, 0, 0);
    LoadRecords(kind.type);
    // Lines are added in the order of loadedRecords, so line n stands for loadedRecords[n]; Choose
    // relies on that when it turns the selection into a record.
    for (const CatalogueRecord& record : catalogue.loadedRecords) {
        const std::string line = ListLine(record);
        SendMessage(list, ADDTEXT, PtrParam(line.c_str()), 0);
    }
    list->attributes |= ATTR_HSCROLL;
    // A list 12 high with insets of 1 and 1 shows 10 rows, so the eleventh record brings the
    // vertical scroll bar.
    const int rows = list->height - TopInset(list) - BottomInset(list);
    if (list->lineCount > rows) list->attributes |= ATTR_VSCROLL;
    SendMessage(list, BORDER, 0, 0);
    SendMessage(list, SHOW_WINDOW, 0, 0);
}

int Choose(std::int16_t type, bool select = false) {
    const ListKind& kind = KindOfType(type, select);
    // Cleared on every run, so a Once from an earlier list does not carry over to this one.
    choseOnce = false;
    if (CountRecords(type) > static_cast<int>(MAX_LOADED_RECORDS))
        ReportError("Only the first 256 entries can be listed");
    // Read when the dialog window is made; the title is not changed while the list runs.
    kind.dialogTemplate->caption = catalogue.listTitle.c_str();
    const int confirmed = RunDialog(nullptr, kind.dialogTemplate, true, ListDialogProc);
    const int selection = catalogue.listSelection;
    int chosen = 0;
    // OK on an empty list leaves listSelection without a record behind it: nothing chosen.
    if (confirmed && selection >= 0 && static_cast<std::size_t>(selection) < catalogue.loadedRecords.size()) {
        const CatalogueRecord& record = catalogue.loadedRecords[static_cast<std::size_t>(selection)];
        // The record is a reference into loadedRecords, so both copies must be made before
        // ReleaseLoadedRecords.
        catalogue.*(kind.workRecord) = record;
        catalogue.*(kind.chosenName) = record.*(kind.ownFile);
        chosen = 1;
    }
    ReleaseLoadedRecords();
    return chosen;
}

}  // namespace

std::string ListLine(const CatalogueRecord& record) {
    char line[64];
    // The line is 25 + 1 + 11 + 1 + 11 = 49 characters, which fits the buffer with its terminator.
    // The precisions also stop the reading at those widths.
    std::snprintf(line, sizeof line, "%-25.25s %-11.11s %-11.11s", record.description.data(),
                  record.autoexecFile.data(), record.configFile.data());
    std::string text = line;
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int ListDialogProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    const ListKind* kind = KindOfDialog(dialog);
    if (kind != nullptr) {
        switch (message) {
        case INITIATE_DIALOG:
            FillList(dialog, *kind);
            break;
        case COMMAND:
            // The selection is read while the list window still exists, then the message goes on
            // to DefaultProc. Without a list the selection is -1, which Choose rejects.
            if (p1 == ID_OK && p2 == 0) {
                Window* list = WindowOfControl(TemplateOf(dialog), kind->listCommand);
                catalogue.listSelection = list ? SendMessage(list, LB_CURRENTSELECTION, 0, 0) : -1;
            } else if (p1 == ID_ONCE && p2 == 0) {
                // The flag is set first and the message sent again as OK, so Once stores its
                // selection by the same path.
                choseOnce = true;
                SendMessage(dialog, COMMAND, ID_OK, 0);
                return 1;
            } else if (p1 == kind->listCommand) {
                // Only LB_CHOOSE acts as OK; the list's other notices stop here and do not reach
                // DefaultProc.
                if (p2 == LB_CHOOSE) SendMessage(dialog, COMMAND, ID_OK, 0);
                return 1;
            }
            break;
        default:
            break;
        }
    }
    return DefaultProc(dialog, message, p1, p2);
}

int ChooseAutoexec() { return Choose(ENTRY_AUTOEXEC); }
int ChooseConfig() { return Choose(ENTRY_CONFIG); }
int ChooseProgram() { return Choose(ENTRY_PROGRAM); }
int ChooseAutoexecToSelect() { return Choose(ENTRY_AUTOEXEC, true); }
int ChooseConfigToSelect() { return Choose(ENTRY_CONFIG, true); }
// Holds for the latest list only, since each Choose clears the flag.
bool ChoseForNextBootOnly() { return choseOnce; }

void ShowAutoexecList() {
    SetListTitle("List - Autoexec.bat");
    ChooseAutoexec();
}

void ShowConfigList() {
    SetListTitle("List - Config.sys");
    ChooseConfig();
}

void ShowProgramList() {
    SetListTitle("List - Programs");
    ChooseProgram();
}

int CountRecords(std::int16_t type) {
    // Reads the file record by record and leaves loadedRecords alone, so Choose can call it before
    // the dialog loads its list.
    auto file = platform::DosFile::Open(catalogue.cataloguePath, platform::FileMode::Read,
                                        platform::FileType::Binary);
    if (!file) return 0;
    int count = 0;
    RecordBytes bytes{};
    std::span<char> buffer(reinterpret_cast<char*>(bytes.data()), bytes.size());
    // A short read ends the count, so an incomplete record at the end of the file is not counted.
    while (file->Read(buffer) == bytes.size())
        if (DecodeRecord(bytes).type == type) ++count;
    return count;
}

bool ConfirmDeletion(const CatalogueRecord& record) {
    // One line, as in the list: a damaged description's line ends become blanks.
    std::string description = FieldText(record.description);
    std::replace_if(description.begin(), description.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const std::string question = "Delete \"" + description + "\" and its file?";
    // Yes answers ID_OK and No ID_CANCEL; a result other than 1 counts as a refusal.
    return ShowMessageBox(nullptr, nullptr, question.c_str(), 2, DeletionQuestionProc, kYesButton, kNoButton, ID_OK,
                          ID_CANCEL, true) == 1;
}
