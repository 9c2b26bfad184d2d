// Keyboard, text cursor, adapter and mouse services over the console, as the BIOS and the
// mouse driver gave them.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/key_codes.h"

bool KeyWaiting();
KeyCode ReadKey();
platform::KeyEvent ReadKeyEvent();  // the key with what the console knows of it
std::uint8_t GetShiftState();
char AltKeyChar(KeyCode code);  // 'a'..'z', '0'..'9', or 0

// Key label table: (code, label) rows ended by code 0xFFFF; used beside menu rows.
struct KeyLabel {
    std::uint16_t code;
    const char* label;
};
extern const KeyLabel keyLabels[];
const char* KeyLabelFor(std::uint16_t code);  // nullptr when not in the table
std::uint16_t KeyCodeForLabel(const char* label);  // 0 when not in the table

void SetCursorPosition(int column, int row);
void GetCursor(std::uint16_t& position, std::uint16_t& shape);
void GetCursorPosition(int& column, int& row);
void SetCursorShape(std::uint16_t shape);
void HideCursor();
void ShowCursor();
void UnderlineCursor();
void SaveCursor();
void RestoreCursor();
void SwapSavedCursors();

bool AdapterIsVGA();
bool AdapterIsEGA();
// The display shows no colours, as an adapter in a monochrome video mode (2 or 7).
bool MonochromeVideoMode();
void BrightBackgrounds();
void BlinkingBackgrounds();
void SwitchTo25Lines();
void SwitchTo43Lines();
void SwitchTo50Lines();

bool MousePresent();
void ResetMouse();
void ShowMouse();
void HideMouse();
int GetMouseButtons();
void GetMousePosition(int& column, int& row);
void SetMousePosition(int column, int row);
int LeftReleases();
void SetMouseTravel(int left, int right, int top, int bottom);

void Beep();

// Program-wide state of these services. Tests reset it with ResetKeyboardState().
struct SavedCursor {
    std::uint16_t position = 0;  // row in the high byte, column in the low byte
    std::uint16_t shape = 0;
};
constexpr int CURSOR_STACK_SIZE = 50;
struct KeyboardState {
    SavedCursor cursorStack[CURSOR_STACK_SIZE] = {};
    int cursorDepth = 0;
    bool brightBackgrounds = false;  // blinking off
};
extern KeyboardState keyboardState;
void ResetKeyboardState();
