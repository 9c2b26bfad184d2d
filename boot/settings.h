// The Settings record (Kolvaran.cfg), the installer's handover file install.dat, and the
// paths built from the boot drive and the home directory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>


constexpr std::size_t SETTINGS_SIZE = 505;
// The screen's colour table as stored: 22 window classes, four (foreground, background)
// pairs each, in class order. The settings keep the bytes; the screen gives them meaning.
constexpr std::size_t COLOR_TABLE_BYTES = 22 * 4 * 2;
constexpr const char SETTINGS_VERSION[] = "Version 1.1";

// Field by field as stored (offsets in the comments); the start values are those kv has
// before any file is read.
struct Settings {
    std::array<char, 12> version = {'V', 'e', 'r', 's', 'i', 'o', 'n', ' ', '1', '.', '1', '\0'};  // 0
    std::uint8_t colorMode = 0;        // 12: 0 colour, 1 monochrome, 2 reverse
    std::int16_t insertMode = 1;       // 13
    std::int16_t tabWidth = 4;         // 15
    std::int16_t wordWrap = 1;         // 17
    std::int16_t showBorder = 1;       // 19
    std::int16_t showTitle = 1;        // 21
    std::int16_t showStatusBar = 1;    // 23
    std::int16_t showTexture = 1;      // 25
    std::int16_t screenLines = 25;     // 27
    std::array<char, 5> printerPort = {'L', 'p', 't', '1', '\0'};  // 29
    std::int16_t pageLength = 66;      // 34
    std::int16_t pageWidth = 80;       // 36
    std::int16_t leftMargin = 6;       // 38
    std::int16_t rightMargin = 70;     // 40
    std::int16_t topMargin = 3;        // 42
    std::int16_t bottomMargin = 55;    // 44
    std::array<std::uint8_t, COLOR_TABLE_BYTES> colorTable{};  // 46: 22 classes x 4 (foreground, background)
    char bootDrive = 0;                // 222
    std::array<char, 256> homeDirectory{};   // 223
    std::array<char, 13> currentAutoexec{};  // 479
    std::array<char, 13> currentConfig{};    // 492
};

using SettingsBytes = std::array<std::uint8_t, SETTINGS_SIZE>;
SettingsBytes EncodeSettings(const Settings& record);
// Reads a record from the bytes of a settings file: false (and the record unchanged) unless
// they start with the version text and hold the whole record. Bytes beyond it are ignored;
// text fields always end with NUL; values that would index a table or stall a loop
// (colour mode, tab width, screen lines, print margins) fall back to their start values.
bool DecodeSettings(std::span<const std::uint8_t> bytes, Settings& record);

// The program-wide record.
extern Settings settings;
// Start values, with the boot drive 'c' and the home directory "\\kolvaran" that the
// program entry sets before anything is read.
void ResetSettings();

// SaveSettings stores the editor's Insert and Word Wrap states in insertMode and wordWrap;
// the application installs the query (the check marks of its Options menu rows). Without
// one the fields keep their values.
enum class EditorOption { Insert, WordWrap };
void SetMenuCheckQuery(std::function<bool(EditorOption option)> query);

// "%c:%s\\%s" from the boot drive, the home directory and a file name.
std::string HomePath(std::string_view fileName);
// "exit" in the home's kv.run: the boot batch runs no program after kv.
void WriteExitRunBatch();
// The same for a name read from a file (desc.kv, a program file): only a plain file name
// names a file, inside the home directory; one with a drive, a separator or ".." is none.
std::optional<std::string> HomeEntryPath(std::string_view fileName);
// "%c:\\autoexec.bat" and "%c:\\config.sys" on the boot drive.
std::string AutoexecBootPath();
std::string ConfigBootPath();

// "%c:%s\\Kolvaran.cfg".
std::string SettingsPath();
// 1 when the settings file could be opened (whether or not its contents were taken).
int LoadSettings();
// Creates or replaces the settings file; a failure is not reported (false). When the home
// directory has moved since the start, the record also goes to the start's home, where the
// next start looks for it and from where it follows the record to the new home.
bool SaveSettings();
// The entries in force as the settings file records them now (another kv may have changed
// them since this one read it), into the record in memory; nothing changes when the file
// cannot be read. SaveSettings takes them so before it writes.
void ReloadNamesInForce();
// SaveSettings for a change of the entries in force: the record's own names are written.
bool SaveSettingsWithNames();
// SaveSettings for a save the user asked for: a failure is reported ("Cannot save the
// options to c:\kolvaran\Kolvaran.cfg").
bool SaveOptions();

// The home this start found (default, handover or KV.EXE argument); SaveSettings keeps a
// copy of the record there. ReturnToStartHome puts it back in force.
void RememberStartHome();
void ReturnToStartHome();
// "%c:%s": the boot drive and the home directory.
std::string HomeDirectoryPath();
// The home named after KV.EXE in AUTOEXEC.BAT ("C:\TOOLS\KV", or "\TOOLS\KV" on the
// boot drive in force): false, and nothing changed, for anything else.
bool TakeHomeArgument(std::string_view argument);
// Takes over install.dat from the current directory, if there is one: boot drive and home
// directory from its line, the file deleted, the settings saved (those already in that home
// kept but for the home), and "exit" in kv.run.
// True when it handed over a home.
bool TakeOverHandover();
