// The STATUSBAR class: the frame's bottom row with "F1=Help", a centred status text (menu
// hints, the editor's cursor position) and the time of day.
#pragma once

#include "core/window.h"

// Installs the STATUSBAR procedure into the class table, and the system menu as the one
// that windows open from their control box and with Alt+space.
void RegisterStatusBarClass();
int StatusBarProc(Window* window, int message, MessageParam p1, MessageParam p2);

// What the application does with ADDSTATUS: a non-empty text is shown, none or an empty one
// clears the status text; the bar is repainted. Nothing happens without a status bar.
void SetStatusBarText(Window* statusBar, const char* text);
