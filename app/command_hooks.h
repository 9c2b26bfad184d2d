// What the entry and program commands need from parts of the application built beside
// them: a document window for an entry file, and the file-open dialog for a program's path.
// The application installs both at start; tests install their own.
#pragma once

#include <functional>
#include <string>

struct CommandHooks {
    // Opens the file in a document window. Unset: Edit opens nothing.
    std::function<void(const std::string& dosPath)> openDocumentFile;
    // Runs the file-open dialog with the pattern (or the path to start at); true and the
    // chosen file's full path when the user chose one. Unset: nothing is ever chosen.
    std::function<bool(const std::string& pattern, std::string& chosenPath)> chooseFileToOpen;
};
extern CommandHooks commandHooks;
// Also forgets the catalogue's hook, which the document windows install beside these.
void ResetCommandHooks();
