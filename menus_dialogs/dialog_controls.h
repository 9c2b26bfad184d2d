// The classes that exist to be controls of a dialog: BUTTON, TEXT, RADIOBUTTON, CHECKBOX,
// BOX, SPINBUTTON and COMBOBOX. Each acts only on windows that carry a ControlDef; without
// one it behaves as its base class.
#pragma once

#include <string>
#include <string_view>

#include "core/window.h"

int ButtonProc(Window* window, int message, MessageParam p1, MessageParam p2);
int TextProc(Window* window, int message, MessageParam p1, MessageParam p2);
int RadioButtonProc(Window* window, int message, MessageParam p1, MessageParam p2);
int CheckBoxProc(Window* window, int message, MessageParam p1, MessageParam p2);
int BoxProc(Window* window, int message, MessageParam p1, MessageParam p2);
int SpinButtonProc(Window* window, int message, MessageParam p1, MessageParam p2);
int ComboBoxProc(Window* window, int message, MessageParam p1, MessageParam p2);
// The procedure of a combo box's drop-down list.
int ComboListProc(Window* window, int message, MessageParam p1, MessageParam p2);

// A label copied up to its first newline with each "~" dropped; with `highlight` the letter
// after it is wrapped in the accelerator colour on the given background.
std::string ApplyTildeRule(std::string_view text, bool highlight, int background);

// The ControlDefs of the open drop-down lists; released with the lists, and by tests.
void ResetDialogControlsState();
