// The document windows' commands as the application's main procedure calls them: new, open,
// save, save as, print, printer setup, and the Cancel of the printing box.
#pragma once

#include <string>

#include "core/window.h"

// ID_NEW: an empty document window titled "Untitled".
void NewDocument(Window* application);
// ID_OPEN: a file chosen with the file-open dialog (pattern "*.*") in a document window; a
// file that is open already gets the focus instead of a second window.
void OpenDocument(Window* application);
// Opens a file by its path in a document window (the entry files' Edit commands).
void OpenDocumentFile(Window* application, const std::string& path);
// ID_SAVE: the focused document under its name (asking for one when it has none).
void SaveDocument(Window* document);
// ID_SAVEAS: the focused document under a name chosen with the save dialog.
void SaveDocumentAs(Window* document);
// ID_PRINT: the focused document on the printer of the settings.
void PrintDocument(Window* document);
// ID_PRINTSETUP: the "PrintSetup" dialog.
void PrinterSetup();
// ID_CANCEL from the printing box: printing asks whether to stop.
void CancelPrinting();
