// Message boxes: errors, information and yes/no questions in one shared template sized to
// the text, the modeless box with a Cancel button for long operations, and the notice
// window that stays up while the program works.
#pragma once

#include <string>
#include <string_view>

#include "core/window.h"

// The standard button texts.
inline constexpr const char* kOkButton = "   OK   ";
inline constexpr const char* kCancelButton = " Cancel ";
inline constexpr const char* kYesButton = "  Yes   ";
inline constexpr const char* kNoButton = "   No   ";

// Newlines + 1, at most screen height - 10.
int MessageLineCount(const char* text);
// The longest line, at most screen width - 10.
int MessageLineWidth(const char* text);
// The text with every line wider than a box can show broken into lines that fit: at the
// last space that fits, or where the line reaches the width (a long host file name).
std::string FitMessageLines(std::string_view text);

// Fills the "MsgBox" template and runs it. 1 when a modal box ended with OK (its first
// button), else 0; 0 at once for a modeless box. Title and parent may be null.
int ShowMessageBox(Window* parent, const char* title, const char* text, int buttonCount,
                   WindowProc procedure, const char* firstButton, const char* secondButton,
                   int firstCommand, int secondCommand, bool modal);

// The box procedures.
int ErrorBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2);
int InfoBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2);
int ConfirmBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2);
int CancelBoxHandler(Window* window, int message, MessageParam p1, MessageParam p2);

// The usual boxes, modal and without parent.
void ErrorMessage(const char* text);                          // "Error", one OK button
void InformationMessage(const char* title, const char* text);  // one OK button
bool YesNoQuestion(const char* text);                          // no title; true for Yes

// Installs the two-button error box as the question of the disk-error report.
void InstallDiskErrorQuestion();

// The modeless "Wait..." box with one Cancel button; its Cancel reaches the parent.
void OpenCancelBox(Window* parent, const char* title, const char* text);
void DismissCancelBox();

// A framed text without buttons; the caller closes it with CLOSE_WINDOW.
Window* OpenNoticeWindow(const char* text);

struct MessageBoxState {
    Window* openCancelBox = nullptr;
    // The settings' colour choice (0 colour): notices are white on green in colour.
    int colorMode = 0;
};
extern MessageBoxState messageBoxState;
void SetMessageBoxColorMode(int colorMode);
void ResetMessageBoxState();
