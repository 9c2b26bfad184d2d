// The Search menu's commands on an editor (the document windows call them with their
// editor): search, replace and search next, with the application's two dialogs.
#pragma once

#include "core/window.h"

void SearchText(Window* editor);   // ID_SEARCH
void ReplaceText(Window* editor);  // ID_REPLACE
void SearchNext(Window* editor);   // ID_SEARCHNEXT
