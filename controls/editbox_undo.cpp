/*
 * Records a multi-line editor's text before a change and puts it back on Undo. The EditorChange
 * constructor copies the text and cursor; the destructor compares that copy with the result and
 * then pushes a step, extends a typing run or drops the copy. Trim holds the history within its
 * limits, and UndoLastChange takes steps from the end of the same vector.
 */
#include "controls/editbox_undo.h"

#include <algorithm>

#include "controls/editbox.h"
#include "controls/editbox_detail.h"
#include "controls/textbox.h"
#include "core/keyboard.h"

namespace {

void Trim(Window* w) {
    std::size_t bytes = 0;
    for (const EditorUndoStep& step : w->undoSteps) bytes += step.text.size();
    std::size_t drop = 0;
    // The byte limit stops at one remaining step, so a single oversized text can still be undone.
    while (drop < w->undoSteps.size() &&
           (w->undoSteps.size() - drop > kUndoSteps || (bytes > kUndoBytes && w->undoSteps.size() - drop > 1))) {
        bytes -= w->undoSteps[drop].text.size();
        ++drop;
    }
    w->undoSteps.erase(w->undoSteps.begin(), w->undoSteps.begin() + static_cast<std::ptrdiff_t>(drop));
}

}  // namespace

EditorChange::EditorChange(Window* editor, UndoGrouping grouping) : editor_(editor), grouping_(grouping) {
    // The depth rises before the other tests because the destructor lowers it whatever they
    // decide.
    if (editor_ == nullptr || editor_->changeDepth++ > 0) return;
    if (!IsMultiLineEditor(editor_) || !HasTextBlock(editor_)) return;
    kept_ = true;
    before_ = WholeText(editor_);
    cursor_ = CursorPosition(editor_);
}

EditorChange::~EditorChange() {
    if (editor_ == nullptr) return;
    --editor_->changeDepth;
    if (!kept_ || !HasTextBlock(editor_)) return;
    const int length = TextLength(editor_);
    if (static_cast<std::size_t>(length) == before_.size() &&
        before_.compare(0, before_.size(), editor_->textBuffer.data(), before_.size()) == 0)
        return;
    const int after = CursorPosition(editor_);
    std::vector<EditorUndoStep>& steps = editor_->undoSteps;
    // A first key typed after "x" stores "x" with run end 2 and length 2. The next key starts from
    // just that state, so the step keeps "x" and moves on to 3 and 3.
    const bool typing = grouping_ == UndoGrouping::Typing;
    // Typing on where the last key of the run left the text: the same step.
    if (typing && !steps.empty() && steps.back().runEnd == cursor_ &&
        steps.back().runLength == static_cast<int>(before_.size())) {
        steps.back().runEnd = after;
        steps.back().runLength = length;
        return;
    }
    steps.push_back({std::move(before_), cursor_, typing ? after : -1, typing ? length : -1});
    Trim(editor_);
}

bool CanUndo(const Window* editor) { return editor != nullptr && !editor->undoSteps.empty(); }

void UndoLastChange(Window* w) {
    if (!CanUndo(w) || !HasTextBlock(w)) return;
    EditorUndoStep& step = w->undoSteps.back();
    if (!ChangeFits(w, step.text)) {
        Beep();
        return;
    }
    // The cursor goes to where the change began: the first character it changed.
    const std::string now = WholeText(w);
    // From "abXc" back to "abc" the texts part at offset 2.
    const auto differs = std::mismatch(now.begin(), now.end(), step.text.begin(), step.text.end());
    const int changedAt = static_cast<int>(differs.second - step.text.begin());
    CommitText(w, step.text);
    ClearBlockFields(w);
    BuildLineIndex(w);
    w->textModified = 1;
    PlaceCursorAtOffset(w, changedAt);
    w->undoSteps.pop_back();
    editbox_detail::Repaint(w);
    SendCursor(w);
}

void ForgetUndoSteps(Window* editor) {
    editor->undoSteps.clear();
    editor->undoSteps.shrink_to_fit();
}
