// EDITBOX: a TEXTBOX whose text the user changes at a cursor. Without ATTR_MULTILINE it is a
// single-line field of a dialog; with it, the multi-line editor of the document windows.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/window.h"

int EditBoxProc(Window* window, int message, MessageParam p1, MessageParam p2);

// Text limits and block sizes of a new editor.
constexpr std::uint16_t kEditorTextLimit = 65001;
constexpr std::uint16_t kMultiLineCapacity = 1024;
constexpr std::uint16_t kSingleLineCapacity = 256;
constexpr std::uint16_t kCapacityStep = 64;

// One tab width for all editors; the application keeps it equal to its settings.
struct EditorSettings {
    int tabWidth = 4;
};
extern EditorSettings editorSettings;

// Why the editor refused the last character it was given (None: it took it), so that the
// document windows can name the limit when a paste is cut.
enum class EditRefusal { None, TextFull, LineTooLong, TooManyLines };
struct EditorState {
    EditRefusal lastRefusal = EditRefusal::None;
};
extern EditorState editorState;

bool IsMultiLineEditor(const Window* window);
// Offset in textBuffer of the character under the cursor.
int CursorPosition(const Window* window);
// Places the hardware cursor at the editor's cursor (KEYBOARD_CURSOR).
void SendCursor(Window* window);
// Scrolls so that the cursor line and column lie in the window; keeps cursorRow in step.
void PlaceCursorInView(Window* window);

// Inserts `chars` at offset `position`, growing the block as needed. Refused with a beep,
// changing nothing, when the text would pass textLimit or break the line bounds. Does not
// rebuild the line index, move the cursor or repaint.
bool InsertIntoText(Window* window, int position, std::string_view chars);

// The editing operations of the keys.
void InsertCharacter(Window* window, int c);
void DeleteCharacter(Window* window);
void InsertTab(Window* window, MessageParam shift);

// Cursor movement.
void CursorLeft(Window* window);
void CursorRight(Window* window);
void CursorUp(Window* window);
void CursorDown(Window* window);
void CursorHome(Window* window);
void CursorEnd(Window* window);
void FitCursorColumn(Window* window);
void WordLeft(Window* window);
void WordRight(Window* window);
