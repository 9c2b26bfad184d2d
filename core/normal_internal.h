// Pieces of the NORMAL class shared between its source files; not for other classes.
#pragma once

#include <cstdint>

#include "core/messages.h"
#include "core/normal.h"

namespace normal_detail {

inline bool HasAttr(const Window* window, std::uint16_t attribute) {
    return (window->attributes & attribute) != 0;
}

// True if `ancestor` is a parent, grandparent, ... of `window`.
bool IsAncestorOf(const Window* ancestor, const Window* window);

// RepaintWindowPart of the window's share of the area of normalState.repaintExcluded.
void RepaintOverlap(Window* window);

// The capture holders of the message system, and whether a window is on a capture stack
// (the holder, or a displaced holder reached through the links).
inline Window* MouseCaptureWindow() { return messageSystem.mouseCaptureWindow; }
inline Window* KeyboardCaptureWindow() { return messageSystem.keyboardCaptureWindow; }
bool OnCaptureStack(Window* holder, const Window* window, bool mouse);

// Show, hide and focus (normal.cpp).
void ShowWindow(Window* window, MessageParam p1, MessageParam p2);
void HideWindow(Window* window);
void SetFocus(Window* window, bool take);
void CloseWindow(Window* window);
void OpenSystemMenuOf(Window* window);

// Geometry (normal_move.cpp).
void MoveWindow(Window* window, int left, int top);
void SizeWindow(Window* window, int right, int bottom);
void MaximizeWindow(Window* window);
void MinimizeWindow(Window* window);
void RestoreWindow(Window* window);
Rect IconRect(const Window* window);

// Move and size with the outline (normal_move.cpp).
bool OutlineActive();
Window* OutlineOwner();  // the window being moved or sized, null when none
void CancelOutline();    // ends the outline without change
void FrameLeftButton(Window* window, int column, int row);
void OutlineMouseMoved(int column, int row);
void OutlineButtonReleased();
void OutlineKey(int key);
void StartKeyboardOutline(Window* window, bool sizing);
void ResetOutline();

}  // namespace normal_detail
