/*
 * Binds the dialog layer's window classes to their procedures and gathers its modules' resets into
 * one call.
 */
#include "menus_dialogs/dialogs.h"

#include "core/window.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/dialog_controls.h"
#include "menus_dialogs/message_box.h"

// DialogFixture repeats this before each test, so every step must tolerate running again in one
// process.
void RegisterDialogClasses() {
    RegisterClassProcedure(DIALOG, DialogProc);
    RegisterClassProcedure(BOX, BoxProc);
    RegisterClassProcedure(BUTTON, ButtonProc);
    RegisterClassProcedure(COMBOBOX, ComboBoxProc);
    RegisterClassProcedure(TEXT, TextProc);
    RegisterClassProcedure(RADIOBUTTON, RadioButtonProc);
    RegisterClassProcedure(CHECKBOX, CheckBoxProc);
    RegisterClassProcedure(SPINBUTTON, SpinButtonProc);
    InstallDiskErrorQuestion();
}

// Has no direct call for fileDialogState; RunFileDialog assigns a fresh one at each start.
void ResetDialogs() {
    ResetDialogState();
    ResetDialogControlsState();
    ResetMessageBoxState();
}
