// The text controls: TEXTBOX, LISTBOX and EDITBOX with its blocks, and the clipboard.
#pragma once

// Installs the TEXTBOX, LISTBOX and EDITBOX procedures into the class table.
void RegisterControlClasses();
// Puts the program-wide state of the controls back to its start (tests).
void ResetControlState();
