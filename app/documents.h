// Document windows: the editor windows of the application in which text files are created,
// opened, changed and saved; their window procedure, the changed-text question, the cursor
// position in the status bar and the editors' tab width.
#pragma once

#include <string>
#include <string_view>

#include "core/window.h"

inline constexpr const char* kUntitled = "Untitled";

// Opens a document window on the file (or an empty one for "Untitled") as a child of
// `parent` and gives it the focus. A missing file, one that cannot be read and one the editor
// could not hold whole (too large, or bytes a text cannot keep) are reported and open
// nothing: the result is then null.
Window* OpenDocument(Window* parent, const char* path);
// The path of a document window; null for an "Untitled" one and for other windows.
const std::string* DocumentPath(const Window* window);
// The child of `parent` that holds the file: the same path, or the same file spelled
// otherwise. Null when none does.
Window* FindDocument(Window* parent, std::string_view path);
// Opens the file in a document window, or brings forward the window that holds it already.
Window* OpenOrFocusDocument(Window* parent, const char* path);

// Saves the document under its path, asking for one with "SaveAs" when it has none or
// `saveAs` is 1. 1 when the file was written; a file that cannot be written is reported and
// stays as it was, and the document keeps its name and stays changed.
int SaveDocument(Window* window, int saveAs);
// "Line:%4d  Column: %2d" in the status bar of the document's parent.
void ShowCursorPosition(Window* window);
int DocumentWindowProc(Window* window, int message, MessageParam p1, MessageParam p2);

// Search and replace in a document (ID_SEARCH, ID_REPLACE, ID_SEARCHNEXT) is carried out by
// the handler installed here, with the document as the editor; without one they do nothing.
using SearchCommandHandler = void (*)(Window* editor, int command);
void SetSearchCommandHandler(SearchCommandHandler handler);

// The editors' tab width (2, 4, 6 or 8 from the Tabs pulldown; any width from the settings):
// the editors, the settings record and the "~Tabs (n)" row of the Options pulldown.
void ApplyTabWidth(int width);

// The document commands of the application window: ID_NEW, ID_OPEN, ID_SAVE, ID_SAVEAS,
// ID_PRINT, ID_PRINTSETUP and the print box's ID_CANCEL. True when the command was one of
// them (and has been carried out).
bool CarryOutDocumentCommand(Window* application, int command);

// Opens an entry file or any other file in a document window of the application window
// given to InstallDocuments (the Edit commands of the entry lists use it).
Window* OpenDocumentFile(const char* path);
// Called once the application window exists and the settings are loaded: documents open as
// its children, the entry and program commands get their document window and file dialog
// (commandHooks), and the editors take the tab width of the settings.
void InstallDocuments(Window* application);

// Forgets every path held for document windows and the parent (tests).
void ResetDocuments();
