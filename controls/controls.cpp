/*
 * Ties the three text classes to their procedures and sets the controls' program-wide objects back
 * to their defaults; a global left out of that reset would carry over between tests.
 */
#include "controls/controls.h"

#include "controls/clipboard.h"
#include "controls/editbox.h"
#include "controls/editbox_blocks.h"
#include "controls/listbox.h"
#include "controls/textbox.h"
#include "core/window.h"

void RegisterControlClasses() {
    RegisterClassProcedure(TEXTBOX, TextBoxProc);
    RegisterClassProcedure(LISTBOX, ListBoxProc);
    RegisterClassProcedure(EDITBOX, EditBoxProc);
}

void ResetControlState() {
    textBoxState = TextBoxState{};
    textPaintingHeld = nullptr;
    listBoxState = ListBoxState{};
    markingState = MarkingState{};
    clipboard = Clipboard{};
    editorSettings = EditorSettings{};
    editorState = EditorState{};
}
