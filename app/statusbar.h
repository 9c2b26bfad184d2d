// The STATUSBAR class: the frame's bottom row with the keys that matter where the user is
// (F1 Help always), the status text (menu hints, the editor's cursor position) and the time.
#pragma once

#include <string>

#include "core/window.h"

// Installs the STATUSBAR procedure into the class table, and the system menu as the one
// that windows open from their control box and with Alt+space.
void RegisterStatusBarClass();
int StatusBarProc(Window* window, int message, MessageParam p1, MessageParam p2);

// What the application does with ADDSTATUS: a non-empty text is shown, none or an empty one
// clears the status text; the bar is repainted. Nothing happens without a status bar.
void SetStatusBarText(Window* statusBar, const char* text);

// What a command did ("Saved C:\\DOCS\\LETTER.TXT"), shown in place of the status text
// for a few seconds; its first line only.
void ShowStatusNotice(Window* statusBar, const std::string& text);
// Repaints the bar when the focus moved since it was last painted, so that its keys are
// those of the place the user is now.
void FollowFocusInStatusBar(Window* statusBar);
// ShowStatusNotice on the status bar of the application window.
void ShowNotice(const std::string& text);
void ResetStatusBar();  // no notice (tests)
