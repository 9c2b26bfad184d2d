/*
 * Moves text between an editor's buffer and the single program-wide clipboard. Copy and cut share
 * one copying step, which replaces the held text only when a block is marked; cut then has the
 * editor delete the block by message, while paste inserts the held characters at the cursor. An
 * unknown command returns false before the repaint, which leaves it to the caller.
 */
#include "controls/clipboard.h"

#include <string_view>

#include "controls/editbox.h"
#include "controls/editbox_blocks.h"
#include "controls/editbox_undo.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/messages.h"

Clipboard clipboard;

void CopyBlockToClipboard(const Window* editor) {
    if (!BlockExists(editor)) return;
    int start = 0;
    int end = 0;
    BlockPositions(editor, start, end);
    // The end position is exclusive: in "abcde\nfghij\n" a block from 0:2 to 1:3 spans positions 2
    // to 9, which gives 7 characters.
    clipboard.clipboardText.assign(editor->textBuffer.begin() + start, editor->textBuffer.begin() + end);
    clipboard.clipboardLength = end - start;
    clipboard.holdsText = true;
}

bool InsertTextAtCursor(Window* editor, const char* text, int length) {
    if (!text || length < 1 || !HasTextBlock(editor)) return false;
    if (!InsertIntoText(editor, CursorPosition(editor),
                        std::string_view(text, static_cast<std::size_t>(length)))) {
        return false;
    }
    // The insertion shifts all text behind it and may bring in newlines, so the old line starts no
    // longer hold.
    BuildLineIndex(editor);
    editor->textModified = 1;
    return true;
}

bool ClipboardCommand(Window* editor, int command) {
    const bool readOnly = editor->attributes & ATTR_READONLY;
    switch (command) {
        case ID_COPY:
            CopyBlockToClipboard(editor);
            ClearBlockFields(editor);
            break;
        case ID_CUT:
            // A read-only text is copied from, never cut.
            CopyBlockToClipboard(editor);
            if (readOnly) {
                ClearBlockFields(editor);
            } else {
                SendMessage(editor, COMMAND, ID_DELETETEXT, 0);
            }
            break;
        case ID_PASTE:
            if (!readOnly && clipboard.holdsText) {
                // Declared before the insertion and alive until the braces close, so it spans the
                // whole change.
                EditorChange change(editor);
                InsertTextAtCursor(editor, clipboard.clipboardText.data(), clipboard.clipboardLength);
            }
            break;
        default:
            return false;
    }
    SendMessage(editor, PAINT, 0, 0);
    return true;
}
