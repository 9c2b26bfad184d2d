/*
 * Installs an error sink that shows each text through ErrorMessage.
 */
#include "app/message_routing.h"

#include "boot/error_report.h"
#include "menus_dialogs/message_box.h"

void RouteErrorReportsToMessageBoxes() {
    SetErrorSink([](const std::string& text) { ErrorMessage(text.c_str()); });
}
