// The editor's marked block: marking with Shift and the movement keys or by dragging the
// mouse, and the block commands ID_DELETETEXT, ID_CLEAR and ID_PARAGRAPH (ID_UNDO: editbox_undo.h).
#pragma once

#include <cstdint>

#include "core/window.h"

// One editor at a time is marked with the keyboard or the mouse.
struct MarkingState {
    std::int16_t shiftMarking = 0;   // the block grows with Shift and the movement keys
    std::int16_t markingActive = 0;  // a block is being marked, by keyboard or mouse
    std::int16_t buttonDown = 0;     // pressed on the text; the first drag anchors a block
    std::int16_t pressColumn = 0;    // client cell of that press, limited to the line
    std::int16_t pressRow = 0;
    Window* markingWindow = nullptr;  // the editor the flags above belong to
};
extern MarkingState markingState;

bool ShiftMarkingIn(const Window* window);
bool MouseMarkingIn(const Window* window);

// The block in text order as offsets into textBuffer: [start, end).
void BlockPositions(const Window* window, int& start, int& end);
void NormaliseBlock(Window* window);
// Moves the block's moving end to a client cell and repaints the lines concerned.
void ExtendBlock(Window* window, int column, int row);

bool IsShiftMarkingKey(int key);
// A Shift+movement key in a multi-line editor.
void StartShiftMarking(Window* window);
// SHIFT_CHANGED: Shift released ends keyboard marking.
void EndShiftMarking(Window* window, MessageParam shiftState);
// Forgets any marking of a window that closes.
void ForgetMarking(const Window* window);

// Mouse marking of a multi-line editor; -1 means the message goes to the base class.
void NoteButtonPress(Window* window, int pressColumn, int pressRow);
int MarkingMouseMoved(Window* window, MessageParam column, MessageParam row);
int MarkingLeftButton(Window* window, MessageParam column, MessageParam row);
int MarkingButtonReleased(Window* window);

// The block commands (COMMAND to an editor).
void DeleteBlockText(Window* window);   // ID_DELETETEXT
void ClearBlockText(Window* window);    // ID_CLEAR
void ReformatParagraph(Window* window); // ID_PARAGRAPH
