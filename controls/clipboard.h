// The clipboard: one piece of text copied or cut from an editor, kept in memory for the run
// of the program, exactly as it stood in the editor (newlines included).
#pragma once

#include <cstdint>
#include <vector>

#include "core/window.h"

struct Clipboard {
    std::vector<char> clipboardText;  // the characters, no terminator
    bool holdsText = false;           // false until the first copy or cut
    std::int32_t clipboardLength = 0;
};
extern Clipboard clipboard;

// Copies the editor's marked block into the clipboard; nothing without a block. The editor
// is not changed.
void CopyBlockToClipboard(const Window* editor);
// Inserts `length` characters at the editor's cursor, which stays before them; nothing for
// no text or a length below 1. Refused with a beep, leaving the text unchanged, when the
// text would grow past its limit. True when the text was inserted. Does not repaint.
bool InsertTextAtCursor(Window* editor, const char* text, int length);

// The Edit commands the document window carries out with the clipboard: ID_COPY, ID_CUT and
// ID_PASTE on its editor, each followed by a repaint. False for any other command.
bool ClipboardCommand(Window* editor, int command);
