// Registration of the dialog classes of this layer.
#pragma once

// Installs the procedures of DIALOG, BOX, BUTTON, COMBOBOX, TEXT, RADIOBUTTON, CHECKBOX and
// SPINBUTTON in the class table, and the disk-error question of the message system.
void RegisterDialogClasses();

// Puts the dialog machinery back to its start: system-menu flag, drop-down lists, message
// boxes (tests).
void ResetDialogs();
