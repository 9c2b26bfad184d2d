// The file dialogs and the directory lists.
#include "menus_dialogs/file_dialogs.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/command_ids.h"
#include "core/messages.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/shared_templates.h"
#include "platform/dos_files.h"

FileDialogState fileDialogState;

void ResetFileDialogState() { fileDialogState = FileDialogState{}; }

namespace {

constexpr unsigned kSearchAttributeBits = 0x3F;
// The file-name field holds at most this many characters.
constexpr int kFileNameLength = 64;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool HasDrive(std::string_view text) { return text.size() >= 2 && text[1] == ':'; }

// A disk error recorded by a step whose failure is handled without the report (a test of a
// path, a directory put back) must not surface at the next report.
void ForgetDiskError() {
    char drive = 0;
    platform::TakeDiskError(drive);
}

// The current drive and the current directory of every drive, put back on request or when
// the keeper goes out of scope.
class DirectoryKeeper {
public:
    DirectoryKeeper() : drive_(platform::CurrentDrive()) {
        for (const platform::DriveEntry& entry : platform::ListDrives()) {
            directories_.emplace_back(entry.letter, platform::CurrentDirectoryOf(entry.letter));
        }
    }
    ~DirectoryKeeper() {
        if (armed_) Restore();
    }
    DirectoryKeeper(const DirectoryKeeper&) = delete;
    DirectoryKeeper& operator=(const DirectoryKeeper&) = delete;

    void Restore() const {
        for (const auto& [letter, directory] : directories_) {
            // Only drives that moved: touching a drive that cannot be read records an error.
            if (platform::CurrentDirectoryOf(letter) != directory) {
                platform::ChangeDirectory(std::string(1, letter) + ":" + directory);
            }
        }
        platform::SelectDrive(drive_);
        ForgetDiskError();
    }
    void Disarm() { armed_ = false; }

private:
    char drive_;
    std::vector<std::pair<char, std::string>> directories_;
    bool armed_ = true;
};

// The standard DOS split of a path into drive (with its colon), directory (with its final
// backslash), name and extension (with its dot). A last component "." or ".." is a directory.
struct SpecParts {
    std::string drive;
    std::string directory;
    std::string name;
    std::string extension;
};

SpecParts SplitFileSpec(std::string_view pattern) {
    SpecParts parts;
    if (HasDrive(pattern)) {
        parts.drive = std::string(pattern.substr(0, 2));
        pattern.remove_prefix(2);
    }
    const std::size_t separator = pattern.find_last_of("\\/");
    if (separator != std::string_view::npos) {
        parts.directory = std::string(pattern.substr(0, separator + 1));
        pattern.remove_prefix(separator + 1);
    }
    if (pattern == "." || pattern == "..") {
        parts.directory.append(pattern).append("\\");
        pattern = {};
    }
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string_view::npos) {
        parts.name = std::string(pattern);
    } else {
        parts.name = std::string(pattern.substr(0, dot));
        parts.extension = std::string(pattern.substr(dot));
    }
    return parts;
}

std::string WithFinalBackslash(std::string directory) {
    if (directory.empty() || !IsSeparator(directory.back())) directory += '\\';
    return directory;
}

// "C:\\DOS\\": the current drive and its directory.
std::string CurrentPlace() {
    const char drive = platform::CurrentDrive();
    return std::string(1, drive) + ":" + WithFinalBackslash(platform::CurrentDirectoryOf(drive));
}

void ShowFileName(Window* dialog, const std::string& text) {
    ShowControlText(dialog, ID_FILENAME, text.c_str());
}

// The names the search finds, as the lists show them, in byte order.
std::vector<std::string> SearchNames(platform::DirectorySearch& search, bool found,
                                     unsigned attributes) {
    std::vector<std::string> names;
    const auto requested = static_cast<std::uint8_t>(attributes & kSearchAttributeBits);
    for (bool more = found; more; more = search.Next()) {
        const platform::FindEntry& entry = search.Entry();
        if ((attributes & kListOnlyRequested) && (entry.attributes & requested) == 0) continue;
        if (entry.name == ".") continue;
        if (entry.attributes & platform::DOS_ATTR_DIRECTORY) {
            names.push_back("[" + entry.name + "]");
        } else {
            names.push_back(entry.name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void FitListScrollBar(Window* list) {
    const int clientRows = list->height - TopInset(list) - BottomInset(list);
    if (list->lineCount > clientRows) {
        list->attributes |= ATTR_VSCROLL;
    } else {
        list->attributes &= static_cast<std::uint16_t>(~ATTR_VSCROLL);
    }
}

// The list refresh of the file dialogs: the file list (with the move to the pattern's drive
// and directory), then the drive and directory list. A disk error cancelled on the way
// leaves the dialog where it was, showing that place.
void FillFileLists(Window* dialog) {
    FileDialogState& state = fileDialogState;
    if (!state.fileSpec.empty() && !state.saveAsMode) ShowFileName(dialog, state.fileSpec);
    DirectoryKeeper before;
    before.Disarm();
    const std::string shownBefore = state.shownDirectory;
    if (FillDirectoryList(dialog, state.fileSpec.c_str(), ID_FILES, ID_PATH, 0) == 0) return;
    state.fileSpec = StripToFileName(state.fileSpec);
    if (FillDirectoryList(dialog, "*.*", ID_DRIVE, 0, kDriveAndDirectoryList) == 0) {
        // "SaveAs" has no file list: the move to the new place happened without a search.
        before.Restore();
        if (!shownBefore.empty()) {
            state.shownDirectory = shownBefore;
            ShowControlText(dialog, ID_PATH, shownBefore.c_str());
        }
    }
}

// A typed name that is no pattern names a file: in the directory shown, unless it carries
// a drive or starts at a root, then as typed.
std::string ChosenPath(const std::string& typed) {
    const FileDialogState& state = fileDialogState;
    std::string path;
    if (HasDrive(typed)) {
        const char drive = Upper(typed[0]);
        const std::string rest = typed.substr(2);
        path = std::string(1, drive) + ":";
        if (rest.empty() || !IsSeparator(rest.front())) {
            path += WithFinalBackslash(platform::CurrentDirectoryOf(drive));
        }
        path += rest;
    } else if (!typed.empty() && IsSeparator(typed.front())) {
        const std::string place = state.shownDirectory.empty() ? CurrentPlace() : state.shownDirectory;
        path = place.substr(0, 2) + typed;
    } else {
        path = (state.shownDirectory.empty() ? CurrentPlace() : state.shownDirectory) + typed;
    }
    // The full path with the spelling of what exists ("..", "." resolved).
    if (std::optional<platform::ResolvedPath> resolved = platform::ResolvePath(path)) {
        path = resolved->dosPath;
    }
    ForgetDiskError();
    return path;
}

void DriveListCommand(Window* dialog, MessageParam notification) {
    FileDialogState& state = fileDialogState;
    switch (notification) {
    case LB_SELECTION: {
        std::string row;
        if (!FetchListChoice(dialog, ID_DRIVE, row) || row.size() < 3 || row.front() != '[') break;
        std::string result;
        if (row.size() >= 4 && row[2] == ':' && row[3] == ']') {
            result = row.substr(1, 2) + state.namePattern;  // [A:] (Network) -> A:*.*
        } else {
            const std::size_t close = row.rfind(']');
            result = row.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            if (state.namePattern.empty() || !IsSeparator(state.namePattern.front())) result += '\\';
            result += state.namePattern;
        }
        if (HasDrive(result) || result.front() == '.') {
            state.fileSpec = result;
        } else {
            state.fileSpec = state.shownDirectory + result;
            // The process stands in the directory shown, so the short form means the same
            // and still fits the file-name field.
            if (static_cast<int>(state.fileSpec.size()) > kFileNameLength) state.fileSpec = result;
        }
        break;
    }
    case LB_CHOOSE:
        if (state.saveAsMode) ShowFileName(dialog, "");
        FillFileLists(dialog);
        return;
    case ENTERFOCUS:
        if (state.saveAsMode) state.fileSpec.clear();
        break;
    case LEAVEFOCUS:
        if (state.saveAsMode) state.fileSpec = state.chosenName;
        break;
    default:
        break;
    }
    ShowFileName(dialog, state.fileSpec);
}

void FileListCommand(Window* dialog, MessageParam notification) {
    FileDialogState& state = fileDialogState;
    std::string row;
    if (notification == LB_SELECTION || notification == ENTERFOCUS) {
        if (FetchListChoice(dialog, ID_FILES, row)) {
            state.chosenName = row;
            ShowFileName(dialog, row);
        }
    } else if (notification == LB_CHOOSE) {
        if (FetchListChoice(dialog, ID_FILES, row)) {
            state.chosenName = row;
            ShowFileName(dialog, row);
        }
        SendMessage(dialog, COMMAND, ID_OK, 0);
    }
}

void FileNameCommand(Window* dialog, MessageParam notification) {
    FileDialogState& state = fileDialogState;
    if (notification == ENTERFOCUS) return;
    state.chosenName = FetchControlText(dialog, ID_FILENAME, kFileNameLength + 1);
    if (NamesPatternOrDirectory(state.chosenName) || state.saveAsMode) {
        state.namePattern = StripToFileName(state.chosenName);
    }
    if (notification != LEAVEFOCUS) SendMessage(dialog, COMMAND, ID_OK, 0);
}

int RunFileDialog(const char* pattern, std::string& result, DialogTemplate* dialogTemplate) {
    DirectoryKeeper keeper;
    FileDialogState& state = fileDialogState;
    state = FileDialogState{};
    state.saveAsMode = pattern == nullptr;
    state.fileSpec = pattern != nullptr ? pattern : "";
    state.chosenName = state.fileSpec;
    state.namePattern = state.fileSpec;
    // A name left in the field by an earlier run would be taken by a bare Enter.
    WriteTemplateText(dialogTemplate, ID_FILENAME, EDITBOX, nullptr);
    const int chosen = RunDialog(nullptr, dialogTemplate, true, FileDialogHandler);
    result = chosen == 1 ? state.chosenName : std::string();
    return chosen == 1 ? 1 : 0;
}

}  // namespace

int ChooseFileToOpen(const char* pattern, std::string& result) {
    return RunFileDialog(pattern != nullptr ? pattern : "*.*", result, &FileOpen);
}

int ChooseFileToSave(std::string& result) { return RunFileDialog(nullptr, result, &SaveAs); }

std::string StripToFileName(std::string_view text) {
    const std::size_t separator = text.find_last_of("\\/");
    std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos && colon + 1 > start) start = colon + 1;
    return std::string(text.substr(start));
}

int NamesPatternOrDirectory(std::string_view text) {
    if (text.empty() || text.find_first_of("?*") != std::string_view::npos) return 1;
    return text.back() == ':' || IsSeparator(text.back()) ? 1 : 0;
}

std::string ParseFileSpec(std::string_view pattern, bool keepName, bool stay) {
    std::optional<DirectoryKeeper> keeper;
    if (!stay) keeper.emplace();
    SpecParts parts = SplitFileSpec(pattern);
    if (!parts.drive.empty()) platform::SelectDrive(Upper(parts.drive[0]));
    if (!parts.directory.empty()) {
        std::string directory = parts.directory;
        if (directory.size() > 1) directory.pop_back();
        if (!platform::ChangeDirectory(directory)) ForgetDiskError();
    }
    std::string result = CurrentPlace();
    if (keepName) {
        result += parts.name.empty() ? "*" : parts.name;
        result += parts.extension.empty() ? ".*" : parts.extension;
    }
    return result;
}

int FillDirectoryList(Window* dialog, const char* pattern, int listCommand, int pathCommand,
                      unsigned attributes) {
    ControlDef* control = FindControlDef(TemplateOf(dialog), listCommand, LISTBOX);
    Window* list = control != nullptr ? control->window : nullptr;
    DirectoryKeeper before;
    before.Disarm();
    const std::string searchPath = ParseFileSpec(pattern != nullptr ? pattern : "", true, true);
    if (list != nullptr) {
        SendMessage(list, CLEARTEXT, 0, 0);
        if (attributes & kListDrivesFirst) {
            for (const platform::DriveEntry& drive : platform::ListDrives()) {
                const std::string text =
                    std::string("[") + drive.letter + ":]" + platform::DriveMark(drive.kind);
                SendMessage(list, ADDTEXT, PtrParam(text.c_str()), 0);
            }
        }
        platform::DirectorySearch search;
        bool found = false;
        for (;;) {
            ForgetDiskError();
            found = search.First(searchPath, static_cast<std::uint8_t>(attributes & kSearchAttributeBits));
            if (found) break;
            const int answer = ReportDiskError();
            if (answer == 1) continue;
            if (answer == 2) {
                // The list shows what it holds (the drives at most); the dialog stays put.
                before.Restore();
                FitListScrollBar(list);
                SendMessage(list, SHOW_WINDOW, 0, 0);
                return 0;
            }
            break;
        }
        for (const std::string& name : SearchNames(search, found, attributes)) {
            SendMessage(list, ADDTEXT, PtrParam(name.c_str()), 0);
        }
        FitListScrollBar(list);
        SendMessage(list, SHOW_WINDOW, 0, 0);
    }
    if (pathCommand != 0) {
        fileDialogState.shownDirectory = CurrentPlace();
        ShowControlText(dialog, pathCommand, fileDialogState.shownDirectory.c_str());
    }
    return 1;
}

int FileDialogHandler(Window* window, int message, MessageParam p1, MessageParam p2) {
    FileDialogState& state = fileDialogState;
    switch (message) {
    case CREATE_WINDOW: {
        const int result = DefaultProc(window, message, p1, p2);
        if (Window* field = WindowOfControl(TemplateOf(window), ID_FILENAME)) {
            SendMessage(field, SETTEXTLENGTH, kFileNameLength, 0);
        }
        return result;
    }
    case INITIATE_DIALOG:
        FillFileLists(window);
        break;
    case COMMAND:
        // Once the dialog has ended, the focus leaving its controls must not change the
        // name chosen.
        if (window->dialogResult != 0) break;
        switch (p1) {
        case ID_FILENAME:
            FileNameCommand(window, p2);
            break;
        case ID_FILES:
            FileListCommand(window, p2);
            break;
        case ID_DRIVE:
            DriveListCommand(window, p2);
            break;
        case ID_OK:
            if (p2 != 0) break;
            state.chosenName = FetchControlText(window, ID_FILENAME, kFileNameLength + 1);
            state.fileSpec = state.chosenName;
            if (NamesPatternOrDirectory(state.chosenName)) {
                FillFileLists(window);
                state.namePattern = state.fileSpec;
                return 1;
            }
            state.chosenName = ChosenPath(state.chosenName);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return DefaultProc(window, message, p1, p2);
}
