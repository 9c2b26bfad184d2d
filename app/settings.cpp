/*
 * Keeps the program's settings in one global record and turns it to and from the fixed byte layout
 * of its file. EncodeSettings and DecodeSettings share the same offsets and field tables, so a
 * change to one must be made in the other. LoadSettings and SaveSettings build their path from the
 * boot drive and home directory in that same record, so these two must be set before either is
 * called.
 */
#include "app/settings.h"

#include <iterator>

#include "app/fixed_text.h"
#include "core/command_ids.h"
#include "platform/dos_files.h"

Settings settings;

namespace {

// Asks whether the menu command with this id is checked. While it is empty, SaveSettings writes
// the modes already in the record.
std::function<bool(int)> menuCheckQuery;

constexpr std::size_t DISPLAY_OFFSET = 13;
constexpr std::size_t PRINTER_OFFSET = 34;
constexpr std::size_t COLOR_TABLE_OFFSET = 46;
// A new window class lengthens the table and would run into the boot drive at 222, so it must stop
// the build here.
static_assert(CLASS_COUNT * 4 * 2 == 222 - COLOR_TABLE_OFFSET, "the colour table fills offsets 46 to 221");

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

// A field read from the file may be filled to its last byte, so that byte is given up for the
// terminator.
template <std::size_t N>
void EndWithNul(std::array<char, N>& field) {
    field[N - 1] = '\0';
}

// Puts start values in place of numbers out of range, so a damaged file still gives a usable
// record.
void Sanitize(Settings& record) {
    const Settings start;
    if (record.colorMode > 2) record.colorMode = start.colorMode;
    if (record.tabWidth < 1 || record.tabWidth > 32) record.tabWidth = start.tabWidth;
    if (record.screenLines != 25 && record.screenLines != 43 && record.screenLines != 50)
        record.screenLines = start.screenLines;
    // The margins are judged as a pair and replaced as a pair: with left 70 and right 60,
    // resetting just one could leave them crossed again.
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

}  // namespace

SettingsBytes EncodeSettings(const Settings& record) {
    SettingsBytes bytes{};
    PutField(bytes, 0, record.version);
    bytes[12] = record.colorMode;
    // Two bytes a field: tabWidth, at index 1, lands at 13 + 2 = 15.
    for (std::size_t i = 0; i < std::size(displayFields); ++i)
        PutInt16(bytes, DISPLAY_OFFSET + 2 * i, record.*displayFields[i]);
    PutField(bytes, 29, record.printerPort);
    for (std::size_t i = 0; i < std::size(printerFields); ++i)
        PutInt16(bytes, PRINTER_OFFSET + 2 * i, record.*printerFields[i]);
    std::size_t offset = COLOR_TABLE_OFFSET;
    for (const auto& row : record.colorTable.rows) {
        for (const auto& pair : row) {
            bytes[offset++] = pair.foreground;
            bytes[offset++] = pair.background;
        }
    }
    bytes[222] = static_cast<std::uint8_t>(record.bootDrive);
    PutField(bytes, 223, record.homeDirectory);
    PutField(bytes, 479, record.currentAutoexec);
    PutField(bytes, 492, record.currentConfig);
    return bytes;
}

// Fills a local record and copies it out last, so short input or another version leaves the
// caller's record untouched.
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
    for (auto& row : read.colorTable.rows) {
        for (auto& pair : row) {
            pair.foreground = bytes[offset++];
            pair.background = bytes[offset++];
        }
    }
    read.bootDrive = static_cast<char>(bytes[222]);
    GetField(bytes, 223, read.homeDirectory);
    GetField(bytes, 479, read.currentAutoexec);
    GetField(bytes, 492, read.currentConfig);
    Sanitize(read);
    record = read;
    return true;
}

// Also drops the menu query, so it has to be set again after a reset.
void ResetSettings() {
    settings = Settings{};
    settings.bootDrive = 'c';
    SetFieldText(settings.homeDirectory, "\\kolvaran");
    menuCheckQuery = nullptr;
}

void SetMenuCheckQuery(std::function<bool(int)> query) { menuCheckQuery = std::move(query); }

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

// A 0 means the file could not be read. A good record also replaces the drive and directory that
// located it.
int LoadSettings() {
    auto contents = platform::ReadFile(SettingsPath(), platform::FileType::Binary);
    if (!contents) return 0;
    DecodeSettings(stored::AsBytes(*contents), settings);
    return 1;
}

bool SaveSettings() {
    if (menuCheckQuery) {
        settings.insertMode = menuCheckQuery(ID_INSERT) ? 1 : 0;
        settings.wordWrap = menuCheckQuery(ID_WRAP) ? 1 : 0;
    }
    SettingsBytes bytes = EncodeSettings(settings);
    return platform::ReplaceFile(SettingsPath(), stored::AsText(bytes), platform::FileType::Binary);
}

// The first line holds the drive letter and then the directory, so c\kolvaran gives drive c and
// \kolvaran.
void TakeOverHandover() {
    auto file = platform::DosFile::Open("install.dat", platform::FileMode::Read, platform::FileType::Text);
    if (!file) return;
    std::string line;
    file->ReadLine(line, 254);
    file->Close();
    // Removed before the line is looked at, so an empty handover is used up too.
    platform::DeleteFile("install.dat");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) return;  // nothing handed over
    settings.bootDrive = line[0];
    SetFieldText(settings.homeDirectory, std::string_view(line).substr(1));
    // Must follow both assignments, since the settings file goes into the home directory just
    // taken over.
    SaveSettings();
    platform::ReplaceFile(HomePath("kv.run"), "exit\n", platform::FileType::Text);
}
