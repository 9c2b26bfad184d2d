// Printing a document through a printer device of the settings, with the margins, form
// feeds and the box that cancels it, and the Printer Setup dialog.
#pragma once

#include "core/window.h"

// ID_PRINT: the document on the printer of the settings (printerPort): each printed line
// starts with leftMargin blanks and ends at rightMargin columns (a longer line goes on after
// the next line end); a form feed and topMargin line feeds follow bottomMargin lines. A
// window that is no document prints nothing.
void PrintDocument(Window* document);

// ID_PRINTSETUP: the "PrintSetup" dialog, run modally: port and margins from the settings,
// stored back on OK. 1 for OK.
int PrinterSetup();
int PrinterSetupHandler(Window* window, int message, MessageParam p1, MessageParam p2);

// ID_CANCEL from the printing box: printing asks whether to stop.
void CancelPrinting();

// Set by the " Cancel " button of the printing box (the application's ID_CANCEL): printing
// asks whether to stop at the next character.
struct PrintState {
    int printCancelRequested = 0;
};
extern PrintState printState;
inline int& printCancelRequested = printState.printCancelRequested;
void ResetPrintState();
