// The file dialogs "FileOpen" and "SaveAs": a file name typed or picked from a list of the
// files that match a pattern, with a list of drives and subdirectories to walk the tree.
// They move through the tree by changing the current drive and directory of the process and
// put both back when they end. FillDirectoryList fills a list of any dialog the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/window.h"

// Runs "FileOpen" with the pattern ("*.*", "*.exe", "C:\\DOS\\*.COM", ...): 1 and the full
// path of the chosen file in `result`, or 0 and an empty `result`.
int ChooseFileToOpen(const char* pattern, std::string& result);
// Runs "SaveAs", which starts without a pattern; the same results.
int ChooseFileToSave(std::string& result);

// Bits of FillDirectoryList's attribute word above the DOS search attributes (low six bits).
constexpr unsigned kListOnlyRequested = 0x4000;  // keep entries with a requested attribute
constexpr unsigned kListDrivesFirst = 0x8000;    // the drive entries come first
constexpr unsigned kDriveAndDirectoryList = kListDrivesFirst | kListOnlyRequested | 0x10;

// Moves to the drive and directory of the pattern and fills the LISTBOX control with that
// command (if the dialog has one) with the matching names, sorted, after the drives when
// asked; shows the directory ("C:\\DOS\\") in the control with `pathCommand` unless it is 0.
// 0 when the user cancelled a disk error (the list is then empty and the dialog stays where
// it was), else 1.
int FillDirectoryList(Window* dialog, const char* pattern, int listCommand, int pathCommand,
                      unsigned attributes);

// Splits the pattern into drive, directory, name and extension, selects its drive and
// changes to its directory (a missing directory leaves the current one), and returns the
// full pattern: "C:\\DOS\\*.COM". Without `keepName` the name part is dropped ("C:\\DOS\\");
// with it an empty name becomes "*" and an empty extension ".*". Without `stay` the current
// drive and directories are put back before it returns.
std::string ParseFileSpec(std::string_view pattern, bool keepName, bool stay);
// What follows the last backslash, or the colon when no backslash follows it.
std::string StripToFileName(std::string_view text);
// 1 for a pattern ("?" or "*"), an empty text, or a drive or directory (ending in ":" or a
// backslash); 0 for a file name.
int NamesPatternOrDirectory(std::string_view text);

// The procedure of both file dialogs.
int FileDialogHandler(Window* window, int message, MessageParam p1, MessageParam p2);

// The state of the running file dialog (one at a time).
struct FileDialogState {
    std::string fileSpec;     // what the lists are built from
    std::string chosenName;   // the name being chosen; at the end the full path
    std::string namePattern;  // the name part of the last pattern typed
    bool saveAsMode = false;
    std::string shownDirectory;  // the directory shown in ID_PATH, with a final backslash
};
extern FileDialogState fileDialogState;
void ResetFileDialogState();
