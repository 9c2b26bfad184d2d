#include "app/location_dialogs.h"

#include <string>

#include "app/catalogue.h"
#include "app/dialog_templates.h"
#include "app/error_report.h"
#include "app/fixed_text.h"
#include "app/settings.h"
#include "core/command_ids.h"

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
        if (!answer.empty()) settings.bootDrive = answer[0];
        SaveSettings();
    }
    return result;
}

int ChangeHomeDirectory() {
    WriteTemplateText(&HomeDir, ID_HOMEDIR, EDITBOX, FieldText(settings.homeDirectory).c_str());
    const int result = RunDialog(nullptr, &HomeDir, true, HomeDirDialogProc);
    if (result) {
        SetFieldText(settings.homeDirectory, TemplateText(HomeDir, ID_HOMEDIR));
        SaveSettings();
    }
    return result;
}
