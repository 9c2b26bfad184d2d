// The application's dialog templates: compiled-in contents, changed in place at run time
// (texts and states of the controls, the list captions, the Display template on older
// adapters). The four templates of the dialogs layer come with this header.
#pragma once

#include "menus_dialogs/dialog.h"
#include "menus_dialogs/shared_templates.h"

extern DialogTemplate PrintSetup;
extern DialogTemplate SearchTextDB;
extern DialogTemplate ReplaceTextDB;
extern DialogTemplate Display;
extern DialogTemplate Windows;
extern DialogTemplate ProgList;
extern DialogTemplate AutoList;
extern DialogTemplate ConfigList;
// The lists of a Select, with a button that selects for the next boot only.
extern DialogTemplate AutoSelect;
extern DialogTemplate ConfigSelect;
extern DialogTemplate Description;
extern DialogTemplate ProgramCommand;
extern DialogTemplate HomeDir;
extern DialogTemplate BootDrive;

// ProgList, AutoList and ConfigList have no caption of their own: the list dialog sets
// `caption` to the catalogue's list title before each run.

// Puts all sixteen templates back to their compiled-in contents.
void ResetDialogTemplates();
