// The system menu of a window (restore, move, size, minimise, maximise, close).
#pragma once

#include "core/window.h"

// Opens the pop-down list of window commands under the window's control box, with the
// rows that do not apply to the window's state made inactive. The chosen command goes to
// the window as COMMAND.
void OpenSystemMenu(Window* window);
int SystemMenuHandler(Window* window, int message, MessageParam p1, MessageParam p2);
