#include "app/location_dialogs.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "app/dialog_templates.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "core/command_ids.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_files.h"

namespace {

constexpr int kHomeDirectoryLength = static_cast<int>(sizeof(Settings::homeDirectory)) - 1;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "d", "D" or "D:", blanks after it allowed.
bool IsDriveAnswer(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty() && text.back() == ':') text.pop_back();
    return text.size() == 1 && IsLetter(text[0]);
}

int BootDriveDialogProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    if (message == COMMAND && p1 == ID_OK && p2 == 0) {
        const std::string answer = FetchControlText(dialog, ID_BOOTDRIVE, 80);
        if (!IsDriveAnswer(answer)) {
            ReportError("The boot drive must be a letter from A to Z");
            // Back in the field with the answer selected, so that typing replaces it.
            ShowControlText(dialog, ID_BOOTDRIVE, answer.c_str());
            if (Window* field = WindowOfControl(TemplateOf(dialog), ID_BOOTDRIVE)) SendMessage(field, SETFOCUS, 1, 0);
            return 1;
        }
    }
    return DefaultProc(dialog, message, p1, p2);
}

int HomeDirDialogProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    if (message == INITIATE_DIALOG) {
        if (Window* field = WindowOfControl(TemplateOf(dialog), ID_HOMEDIR))
            SendMessage(field, SETTEXTLENGTH, kHomeDirectoryLength, 0);
    }
    return DefaultProc(dialog, message, p1, p2);
}

// The files of the catalogue's entries and programs, each once: the files a copy of the
// catalogue needs beside it.
std::vector<std::string> CatalogueFiles(const std::string& bytes) {
    std::vector<std::string> names;
    for (std::size_t offset = 0; offset + CATALOGUE_RECORD_SIZE <= bytes.size(); offset += CATALOGUE_RECORD_SIZE) {
        RecordBytes raw{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), CATALOGUE_RECORD_SIZE, raw.begin());
        const CatalogueRecord record = DecodeRecord(raw);
        const FileNameField* own = record.type == ENTRY_AUTOEXEC ? &record.autoexecFile
                                   : record.type == ENTRY_CONFIG ? &record.configFile
                                   : record.type == ENTRY_PROGRAM ? &record.programFile
                                                                  : nullptr;
        if (own == nullptr || FieldEmpty(*own) || !HomeEntryPath(FieldText(*own))) continue;
        const std::string name = FieldText(*own);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

// Copies the catalogue with the files of its entries and programs into `home` ("D:\NEW").
// The catalogue goes last, so that a copy cut short leaves no catalogue there that names
// missing files; a file already there with other contents is never written over. On a
// failure what was copied is removed again.
bool CopyEntriesTo(const std::string& home) {
    const std::string failure = "Cannot copy the entries and programs to\n" + home;
    auto bytes = platform::ReadFile(catalogue.cataloguePath, platform::FileType::Binary);
    if (!bytes) {
        ReportError(failure);
        return false;
    }
    std::vector<std::string> copied;
    auto undo = [&] {
        for (const std::string& path : copied) platform::DeleteFile(path);
        ReportError(failure);
        return false;
    };
    for (const std::string& name : CatalogueFiles(*bytes)) {
        const std::string from = HomePath(name);
        const std::string to = home + "\\" + name;
        auto source = platform::ReadFile(from, platform::FileType::Binary);
        if (!source) continue;  // a record whose file is gone: nothing to take along
        if (platform::FileExists(to)) {
            if (platform::ReadFile(to, platform::FileType::Binary) == source) continue;
            return undo();
        }
        if (!platform::CopyFile(from, to)) return undo();
        copied.push_back(to);
    }
    // The pair the last Select replaced goes along, so that it can still be put back; one the
    // new home already keeps stays as it is. The files go as a whole: mixed with another
    // pair's, neither pair would be whole.
    constexpr const char* kKept[] = {KEPT_AUTOEXEC_FILE, KEPT_CONFIG_FILE, KEPT_RECORD_FILE};
    const bool keepsOwn = std::any_of(std::begin(kKept), std::end(kKept),
                                      [&](const char* kept) { return platform::FileExists(home + "\\" + kept); });
    for (const char* kept : kKept) {
        const std::string to = home + "\\" + kept;
        if (keepsOwn || !platform::FileExists(HomePath(kept))) continue;
        if (!platform::CopyFile(HomePath(kept), to)) return undo();
        copied.push_back(to);
    }
    if (!platform::ReplaceFile(home + "\\desc.kv", *bytes, platform::FileType::Binary)) return undo();
    return true;
}

// Every file of kv follows the home to its new place: the catalogue, the entry and program
// files, the settings, kv.run and tmp.run. A new home without a catalogue gets a copy of
// the entries and programs, or starts empty. False, with nothing changed, when the new
// home is not an existing directory or its catalogue cannot be made.
bool MoveHome(char drive, const std::string& directory) {
    const std::string home = std::string(1, drive) + ":" + directory;
    if (!platform::IsDirectory(home)) {
        char failed = 0;
        platform::TakeDiskError(failed);  // a drive without its folder: said here already
        ReportError("This directory does not exist:\n" + home);
        return false;
    }
    const bool samePlace = platform::SameFile(home, HomeDirectoryPath());
    if (!samePlace && !platform::FileExists(home + "\\desc.kv")) {
        const std::string question = "No catalogue in " + home + "\nCopy the entries and programs there?";
        if (YesNoQuestion(question.c_str())) {
            if (!CopyEntriesTo(home)) return false;
        } else if (!platform::ReplaceFile(home + "\\desc.kv", "", platform::FileType::Binary)) {
            ReportError("Cannot create the catalogue\n" + home + "\\desc.kv");
            return false;
        }
    }
    settings.bootDrive = drive;
    SetFieldText(settings.homeDirectory, directory);
    BuildCataloguePath();
    return true;
}

std::string TemplateText(DialogTemplate& dialog, int command) {
    const char* text = ReadTemplateText(&dialog, command, EDITBOX);
    std::string result = text != nullptr ? text : "";
    StripLineEnd(result);
    return result;
}

}  // namespace

int ChangeBootDrive() {
    const char drive[2] = {settings.bootDrive, '\0'};
    WriteTemplateText(&BootDrive, ID_BOOTDRIVE, EDITBOX, drive);
    const int result = RunDialog(nullptr, &BootDrive, true, BootDriveDialogProc);
    if (result) {
        const std::string answer = TemplateText(BootDrive, ID_BOOTDRIVE);
        if (!answer.empty() && MoveHome(answer[0], FieldText(settings.homeDirectory))) SaveOptions();
    }
    return result;
}

int ChangeHomeDirectory() {
    WriteTemplateText(&HomeDir, ID_HOMEDIR, EDITBOX, FieldText(settings.homeDirectory).c_str());
    const int result = RunDialog(nullptr, &HomeDir, true, HomeDirDialogProc);
    if (result && MoveHome(settings.bootDrive, TemplateText(HomeDir, ID_HOMEDIR))) SaveOptions();
    return result;
}
