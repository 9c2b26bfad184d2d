// Small helpers that the editor's window procedure and its editing operations share.
#pragma once

#include <cstdint>
#include <string>

#include "controls/editbox.h"
#include "controls/textbox.h"
#include "core/messages.h"

namespace editbox_detail {

inline std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

inline char CursorChar(const Window* w) { return CharAt(w, CursorPosition(w)); }
inline bool AtBeginning(const Window* w) { return w->cursorLine == 0 && w->cursorColumn == 0; }
inline int ClientColumn(const Window* w) { return w->cursorColumn - w->leftColumn; }
inline void Repaint(Window* w) { SendMessage(w, PAINT, 0, 0); }
// Characters the editor stores: printable codes and the newline.
inline bool Insertable(int key) { return key > 0 && key <= 0xFF && (key >= 32 || key == '\n'); }

}  // namespace editbox_detail

// Whole-text operations that the block commands and the undo history share.
// Replaces the whole text with `text`, keeping the block size rules of the editor.
void CommitText(Window* w, const std::string& text);
std::string WholeText(const Window* w);
// Whether a text may replace the editor's: within its limit and its line index.
bool ChangeFits(const Window* w, const std::string& text);
// The cursor at that offset of the text, in view.
void PlaceCursorAtOffset(Window* w, int offset);
