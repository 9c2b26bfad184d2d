// AUTOEXEC.BAT and CONFIG.SYS entry files and the boot files they are copied over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boot/catalogue.h"

// The whole text of a text file (CR LF read as "\n", up to a Ctrl+Z); nothing when the file
// cannot be opened.
std::optional<std::string> ReadTextFile(std::string_view path);
// Creates or replaces a text file through a new file and a rename: when this fails the old
// file stays whole. Reports nothing; false on failure.
bool WriteTextFile(std::string_view text, std::string_view path);
// Whether the text names "kv.exe" or "kvboot.bat" anywhere, in any letter case: the old
// start line or the current one.
bool ContainsStartLine(std::string_view text);
// Whether a record's non-empty links differ from the entries in force (settings).
bool ConfigurationDiffers(const CatalogueRecord& record);
// kind 53: currentAutoexec := the record's autoexecFile; 54: currentConfig := its
// configFile; 55: both. Then the settings are saved.
void RecordCurrentNames(std::int16_t kind, const CatalogueRecord& record);

// The warm restart that follows a Select or a program run whose configuration changed:
// the terminal is put back and the machine restarted; it does not return.
[[noreturn]] void RestartComputer();

// Copies the entry file named `entryName` (home directory) over the boot file of the kind
// (53 AUTOEXEC.BAT, 54 CONFIG.SYS). An entry that cannot be read or a boot file that cannot
// be written is reported ("Cannot open autoexec.bat entry file" or "Cannot open config.sys
// entry file") and the boot file stays as it was.
bool CopyEntryToBootFile(std::int16_t kind, const FileNameField& entryName);
// Writes each non-empty link of the record over its boot file, AUTOEXEC.BAT first. All or
// nothing: when an entry cannot be read or a boot file cannot be written (reported as
// above), every boot file keeps the bytes it had.
bool WriteProgramConfiguration(const CatalogueRecord& record);

// Why a new entry of the kind cannot be made from its boot file: "Cannot read
// C:\AUTOEXEC.BAT" when the file is there but cannot be read; empty when it can be made
// (a boot file that is not there gives an empty entry). Checked before anything is asked.
std::string BootFileProblem(std::int16_t kind);
// The part of adding an entry that follows the "Description" dialog: the work record of
// the kind gets the description and a free slot, the boot file's text (or `text`, when
// given) becomes a new entry file (an AUTOEXEC.BAT entry ends by starting kv again unless it
// does already), and the record is written. Nothing is left half-done: when the entry file
// cannot be written the catalogue is not touched ("Cannot create entry file").
bool AddBootEntry(std::int16_t kind, std::string description, const std::optional<std::string>& text = std::nullopt);
// The error of a new entry or program file that cannot be written, with the reason the
// user can act on: "Cannot create entry file\nThe home directory c:\kolvaran does not
// exist" when it is missing, else the text alone.
std::string CannotCreateText(const char* what);
// Removes a deleted entry's or program's file from the home directory (a name with a drive,
// a separator or ".." names none); one that is there but cannot be removed is reported.
void DeleteEntryFile(std::string_view fileName);
// Deleting a chosen entry: the links to it are cleared, then its slot freed (its own file
// name cleared with it), then its file removed. When the catalogue cannot be written the
// entry stays whole; a file that cannot be removed is reported ("Cannot delete ...").
bool DeleteBootEntry(std::int16_t kind, CatalogueRecord& record);
