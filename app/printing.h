// Printing a document through a printer device of the settings, with the margins, form
// feeds and the box that cancels it, and the Printer Setup dialog.
#pragma once

#include "core/window.h"

// Prints the text of the document window on settings.printerPort: each printed line starts
// with leftMargin blanks and ends at rightMargin columns (a longer line goes on after the
// next line end), a form feed and topMargin line feeds follow bottomMargin lines.
void PrintDocument(Window* window);

// The "PrintSetup" dialog, run modally: port and margins from the settings, stored back on OK.
int RunPrinterSetup();
int PrinterSetupHandler(Window* window, int message, MessageParam p1, MessageParam p2);

// Set by the " Cancel " button of the printing box (the application's ID_CANCEL): printing
// asks whether to stop at the next character.
struct PrintState {
    int printCancelRequested = 0;
};
extern PrintState printState;
inline int& printCancelRequested = printState.printCancelRequested;
void ResetPrintState();
