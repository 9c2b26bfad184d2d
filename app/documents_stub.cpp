// Stand-ins for the document commands until the document windows are built: each does nothing.
#include "app/documents.h"

void NewDocument(Window*) {}
void OpenDocument(Window*) {}
void OpenDocumentFile(Window*, const std::string&) {}
void SaveDocument(Window*) {}
void SaveDocumentAs(Window*) {}
void PrintDocument(Window*) {}
void PrinterSetup() {}
void CancelPrinting() {}
