// The dialog templates that this layer runs itself: the message box, the help window and
// the two file dialogs. The application's other templates are in app/dialog_templates.h.
#pragma once

#include "menus_dialogs/dialog.h"

extern DialogTemplate FileOpen;
extern DialogTemplate SaveAs;
extern DialogTemplate MsgBox;
extern DialogTemplate HelpBox;

// Puts the four templates back to their compiled-in contents.
void ResetSharedTemplates();
