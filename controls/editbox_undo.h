// The editor's undo history: each change of a multi-line editor's text (typing, deleting,
// the block commands, paste, replace) keeps the text as it was, so that Undo goes back one
// change at a time. A run of typing at one place is one change.
#pragma once

#include <cstddef>

#include "core/window.h"

// At most this many steps, and this many bytes of kept text in one editor: the oldest go first.
constexpr std::size_t kUndoSteps = 100;
constexpr std::size_t kUndoBytes = 4u << 20;

enum class UndoGrouping {
    Own,     // the change is a step of its own
    Typing,  // joins the typing run it continues
};

// Brackets a change of the editor's text: if the text differs at the end, the text from the
// start is kept as a step. Changes within a change (a typed character that first deletes the
// block, a word wrap) are part of the outer one.
class EditorChange {
public:
    explicit EditorChange(Window* editor, UndoGrouping grouping = UndoGrouping::Own);
    ~EditorChange();
    EditorChange(const EditorChange&) = delete;
    EditorChange& operator=(const EditorChange&) = delete;

private:
    Window* editor_;
    bool kept_ = false;
    UndoGrouping grouping_;
    std::string before_;
    int cursor_ = 0;
};

bool CanUndo(const Window* editor);
// ID_UNDO: the text as it was before the last change, the cursor where it was. A text the
// editor can no longer hold (its limit was lowered) is refused with a beep and kept.
void UndoLastChange(Window* editor);
// A new text (SETTEXT, CLEARTEXT) or the end of the window: nothing to go back to.
void ForgetUndoSteps(Window* editor);
