// Texts kept when kv is ended from outside (the terminal closed, SIGTERM and the like): each
// changed document goes to a recovery file of its own in the home directory, never over its
// own file, and the next start names them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/window.h"

// The list of what the last such end kept, in the home directory: one line a document,
// "<recovery file name><TAB><document path or Untitled>".
inline constexpr const char* kRecoveryListName = "recover.lst";

struct RecoveredDocument {
    std::string recoveryFile;  // the name in the home directory
    std::string document;      // the document's path, or "Untitled"
};

// Writes every changed document among the children of `parent` to a recovery file and adds
// them to the list. Returns what was kept; a document that could not be written is left out.
std::vector<RecoveredDocument> KeepChangedDocuments(Window* parent);

// The list as it is on disk; lines that do not read are passed over.
std::vector<RecoveredDocument> ReadRecoveryList();
// The same from the list's text.
std::vector<RecoveredDocument> ParseRecoveryList(std::string_view text);

// At the start: when the last run kept texts, a box names the files and their documents,
// then the list is removed (the files stay for the user).
void ShowRecoveredDocuments();
