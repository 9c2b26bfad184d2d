#include "boot/settings.h"

#include <iterator>
#include <vector>

#include "boot/ascii_text.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/home_lock.h"
#include "platform/dos_files.h"

Settings settings;

namespace {

std::function<bool(EditorOption)> menuCheckQuery;

// Where this start looked for the settings (the default, the handover's or the KV.EXE
// argument's home): the next start looks there again, so a save also leaves the record there
// when the home has moved since. Drive 0: not known (tests that start no program).
struct StartHome {
    char drive = 0;
    std::string directory;
};
StartHome startHome;
std::string failedSettingsPath;

constexpr std::size_t DISPLAY_OFFSET = 13;
constexpr std::size_t PRINTER_OFFSET = 34;
constexpr std::size_t COLOR_TABLE_OFFSET = 46;
static_assert(COLOR_TABLE_BYTES == 222 - COLOR_TABLE_OFFSET, "the colour table fills offsets 46 to 221");

using stored::GetField;
using stored::GetInt16;
using stored::PutField;
using stored::PutInt16;

// The 16-bit fields in file order: offsets 13 to 27, and 34 to 44.
constexpr std::int16_t Settings::* const displayFields[] = {
    &Settings::insertMode, &Settings::tabWidth,      &Settings::wordWrap,    &Settings::showBorder,
    &Settings::showTitle,  &Settings::showStatusBar, &Settings::showTexture, &Settings::screenLines,
};
constexpr std::int16_t Settings::* const printerFields[] = {
    &Settings::pageLength, &Settings::pageWidth, &Settings::leftMargin,
    &Settings::rightMargin, &Settings::topMargin, &Settings::bottomMargin,
};

template <std::size_t N>
void EndWithNul(std::array<char, N>& field) {
    field[N - 1] = '\0';
}

void Sanitize(Settings& record) {
    const Settings start;
    if (record.colorMode > 2) record.colorMode = start.colorMode;
    if (record.tabWidth < 1 || record.tabWidth > 32) record.tabWidth = start.tabWidth;
    if (record.screenLines != 25 && record.screenLines != 43 && record.screenLines != 50)
        record.screenLines = start.screenLines;
    if (record.leftMargin < 0 || record.rightMargin <= record.leftMargin) {
        record.leftMargin = start.leftMargin;
        record.rightMargin = start.rightMargin;
    }
    if (record.topMargin < 0) record.topMargin = start.topMargin;
    EndWithNul(record.printerPort);
    EndWithNul(record.homeDirectory);
    EndWithNul(record.currentAutoexec);
    EndWithNul(record.currentConfig);
}

std::string HomeDirectoryText() { return FieldText(settings.homeDirectory); }

// Two DOS paths of directories name the same place: the same host folder, or (while either
// is missing) the same text in any letter case.
bool SamePlace(const std::string& a, const std::string& b) {
    if (platform::SameFile(a, b)) return true;
    return Lower(a) == Lower(b);
}

}  // namespace

SettingsBytes EncodeSettings(const Settings& record) {
    SettingsBytes bytes{};
    PutField(bytes, 0, record.version);
    bytes[12] = record.colorMode;
    for (std::size_t i = 0; i < std::size(displayFields); ++i)
        PutInt16(bytes, DISPLAY_OFFSET + 2 * i, record.*displayFields[i]);
    PutField(bytes, 29, record.printerPort);
    for (std::size_t i = 0; i < std::size(printerFields); ++i)
        PutInt16(bytes, PRINTER_OFFSET + 2 * i, record.*printerFields[i]);
    std::size_t offset = COLOR_TABLE_OFFSET;
    for (const std::uint8_t b : record.colorTable) bytes[offset++] = b;
    bytes[222] = static_cast<std::uint8_t>(record.bootDrive);
    PutField(bytes, 223, record.homeDirectory);
    PutField(bytes, 479, record.currentAutoexec);
    PutField(bytes, 492, record.currentConfig);
    return bytes;
}

bool DecodeSettings(std::span<const std::uint8_t> bytes, Settings& record) {
    if (bytes.size() < SETTINGS_SIZE) return false;
    std::array<char, 12> version{};
    GetField(bytes, 0, version);
    if (FieldText(version) != SETTINGS_VERSION) return false;
    Settings read;
    read.version = version;
    read.colorMode = bytes[12];
    for (std::size_t i = 0; i < std::size(displayFields); ++i)
        read.*displayFields[i] = GetInt16(bytes, DISPLAY_OFFSET + 2 * i);
    GetField(bytes, 29, read.printerPort);
    for (std::size_t i = 0; i < std::size(printerFields); ++i)
        read.*printerFields[i] = GetInt16(bytes, PRINTER_OFFSET + 2 * i);
    std::size_t offset = COLOR_TABLE_OFFSET;
    for (std::uint8_t& b : read.colorTable) b = bytes[offset++];
    read.bootDrive = static_cast<char>(bytes[222]);
    GetField(bytes, 223, read.homeDirectory);
    GetField(bytes, 479, read.currentAutoexec);
    GetField(bytes, 492, read.currentConfig);
    Sanitize(read);
    record = read;
    return true;
}

void ResetSettings() {
    settings = Settings{};
    settings.bootDrive = 'c';
    SetFieldText(settings.homeDirectory, "\\kolvaran");
    menuCheckQuery = nullptr;
    startHome = StartHome{};
    failedSettingsPath.clear();
}

void RememberStartHome() { startHome = {settings.bootDrive, HomeDirectoryText()}; }

void ReturnToStartHome() {
    if (startHome.drive == 0) return;
    settings.bootDrive = startHome.drive;
    SetFieldText(settings.homeDirectory, startHome.directory);
}

std::string HomeDirectoryPath() { return std::string(1, settings.bootDrive) + ":" + HomeDirectoryText(); }

bool TakeHomeArgument(std::string_view argument) {
    // "C:\TOOLS\KV" as install puts it after KV.EXE; a path without drive keeps the drive.
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool letter = !argument.empty() && ((argument[0] >= 'A' && argument[0] <= 'Z') ||
                                              (argument[0] >= 'a' && argument[0] <= 'z'));
    std::string_view directory;
    char drive = settings.bootDrive;
    if (letter && argument.size() >= 3 && argument[1] == ':' && separator(argument[2])) {
        drive = argument[0];
        directory = argument.substr(2);
    } else if (!argument.empty() && argument[0] == '\\') {
        directory = argument;
    } else {
        return false;
    }
    while (directory.size() > 1 && separator(directory.back())) directory.remove_suffix(1);
    if (directory.size() >= sizeof(Settings::homeDirectory)) return false;
    settings.bootDrive = drive;
    SetFieldText(settings.homeDirectory, directory);
    return true;
}

void SetMenuCheckQuery(std::function<bool(EditorOption)> query) { menuCheckQuery = std::move(query); }

void WriteExitRunBatch() { platform::ReplaceFile(HomePath("kv.run"), "exit\n", platform::FileType::Text); }

std::string HomePath(std::string_view fileName) {
    std::string path(1, settings.bootDrive);
    path += ':';
    path += HomeDirectoryText();
    path += '\\';
    path += fileName;
    return path;
}

std::optional<std::string> HomeEntryPath(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || fileName.find("..") != std::string_view::npos ||
        fileName.find_first_of(":\\/") != std::string_view::npos)
        return std::nullopt;
    return HomePath(fileName);
}

std::string AutoexecBootPath() { return std::string(1, settings.bootDrive) + ":\\autoexec.bat"; }

std::string ConfigBootPath() { return std::string(1, settings.bootDrive) + ":\\config.sys"; }

std::string SettingsPath() { return HomePath("Kolvaran.cfg"); }

int LoadSettings() {
    auto contents = platform::ReadFile(SettingsPath(), platform::FileType::Binary);
    if (!contents) return 0;
    DecodeSettings(stored::AsBytes(*contents), settings);
    return 1;
}

void ReloadNamesInForce() {
    auto contents = platform::ReadFile(SettingsPath(), platform::FileType::Binary);
    Settings stored;
    if (!contents || !DecodeSettings(stored::AsBytes(*contents), stored)) return;
    settings.currentAutoexec = stored.currentAutoexec;
    settings.currentConfig = stored.currentConfig;
}

bool SaveSettings() {
    // Another kv may have switched the boot files since this one read the settings: the
    // names in force are theirs, and an options save must not bring back older ones.
    HomeLock lock;
    if (lock.Refused()) return false;
    ReloadNamesInForce();
    return SaveSettingsWithNames();
}

bool SaveSettingsWithNames() {
    HomeLock lock;
    if (lock.Refused()) return false;
    if (menuCheckQuery) {
        settings.insertMode = menuCheckQuery(EditorOption::Insert) ? 1 : 0;
        settings.wordWrap = menuCheckQuery(EditorOption::WordWrap) ? 1 : 0;
    }
    SettingsBytes bytes = EncodeSettings(settings);
    failedSettingsPath.clear();
    std::vector<std::string> paths = {SettingsPath()};
    if (startHome.drive != 0) {
        const std::string start = std::string(1, startHome.drive) + ":" + startHome.directory;
        if (!SamePlace(start, HomeDirectoryPath())) paths.push_back(start + "\\Kolvaran.cfg");
    }
    for (const std::string& path : paths) {
        if (!platform::ReplaceFile(path, stored::AsText(bytes), platform::FileType::Binary) &&
            failedSettingsPath.empty())
            failedSettingsPath = path;
    }
    return failedSettingsPath.empty();
}

bool SaveOptions() {
    if (SaveSettings()) return true;
    ReportError("Cannot save the options to " + failedSettingsPath);
    return false;
}

// The handover lies in the current directory, as at a boot. A boot drive the host cannot
// run kv from (a disk image) is never the current directory of kv's start, so the root of
// such a drive is looked at next. Looking is no disk error.
std::string HandoverPath() {
    if (platform::FileExists("install.dat")) return "install.dat";
    const bool pending = platform::DiskErrorPending();
    std::string path = "install.dat";
    for (const platform::DriveEntry& drive : platform::ListDrives()) {
        const std::string candidate = std::string(1, drive.letter) + ":\\install.dat";
        if (!platform::DriveRunsPrograms(drive.letter) && platform::FileExists(candidate)) {
            path = candidate;
            break;
        }
    }
    char ignored = 0;
    if (!pending) platform::TakeDiskError(ignored);
    return path;
}

bool TakeOverHandover() {
    const std::string handover = HandoverPath();
    auto file = platform::DosFile::Open(handover, platform::FileMode::Read, platform::FileType::Text);
    if (!file) return false;
    std::string line;
    file->ReadLine(line, 254);
    file->Close();
    platform::DeleteFile(handover);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) return false;  // nothing handed over
    settings.bootDrive = line[0];
    SetFieldText(settings.homeDirectory, std::string_view(line).substr(1));
    // Settings already in that home (a reinstallation, a kv select from the host before this
    // first start) are kept, with the entries they record in force; only the home is handed over.
    const Settings handed = settings;
    if (LoadSettings() != 0) {
        settings.bootDrive = handed.bootDrive;
        settings.homeDirectory = handed.homeDirectory;
    }
    SaveSettings();
    WriteExitRunBatch();
    return true;
}
