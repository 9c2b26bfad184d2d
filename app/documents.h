// Document windows: the editor windows of the application in which text files are created,
// opened, changed, saved and printed; the document commands as the application's main
// procedure calls them (new, open, save, save as, print, printer setup, and the Cancel of
// the printing box), the documents' window procedure, the changed-text question, the cursor
// position in the status bar and the editors' tab width.
#pragma once

#include <string>
#include <string_view>

#include "app/printing.h"
#include "core/window.h"
#include "platform/key_codes.h"

inline constexpr const char* kUntitled = "Untitled";

// ---- The commands of the application window (MainWindowProc)

// ID_NEW: an empty document window titled "Untitled".
void NewDocument(Window* application);
// ID_OPEN: a file chosen with the file-open dialog (pattern "*.*") in a document window; a
// file that is open already gets the focus instead of a second window.
void OpenDocument(Window* application);
// Opens a file by its path in a document window (the entry files' Edit commands); a file
// that is open already gets the focus.
void OpenDocumentFile(Window* application, const std::string& path);
// ID_SAVE: the focused document under its name (asking for one when it has none).
void SaveDocument(Window* document);
// ID_SAVEAS: the focused document under a name chosen with the save dialog.
void SaveDocumentAs(Window* document);
// The question closing a changed document asks, until it is saved or the user answers No
// (`dropped`: its changes are to be given up). False when it was cancelled: nothing
// changes then.
bool SettleDocument(Window* document, bool& dropped);
// ID_PRINT, ID_PRINTSETUP and the printing box's ID_CANCEL: PrintDocument, PrinterSetup and
// CancelPrinting in app/printing.h.

// Called once the application window exists and the settings are loaded: documents opened
// for the entry commands are its children, the entry and program commands get their
// document window and file dialog (commandHooks), and the editors take the settings' tab
// width (shown in the "~Tabs (n)" row).
void InstallDocuments(Window* application);

// ---- The operations behind them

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
// Ctrl+W closes a document as Ctrl+F4 does: terminals and desktops keep Ctrl+F4 and Alt+Space
// (the system menu) for themselves, and none keeps Ctrl+W.
constexpr KeyCode kCloseDocumentKey = 0x17;
int DocumentWindowProc(Window* window, int message, MessageParam p1, MessageParam p2);

// Search and replace in a document (ID_SEARCH, ID_REPLACE, ID_SEARCHNEXT) is carried out by
// the handler installed here, with the document as the editor; without one they do nothing.
using SearchCommandHandler = void (*)(Window* editor, int command);
void SetSearchCommandHandler(SearchCommandHandler handler);

// The editors' tab width (2, 4, 6 or 8 from the Tabs pulldown; any width from the settings):
// the editors, the settings record and the "~Tabs (n)" row of the Options pulldown.
void ApplyTabWidth(int width);

// Forgets every path held for document windows, the parent and the search handler (tests).
void ResetDocuments();
