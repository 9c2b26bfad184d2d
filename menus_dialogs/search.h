// Search and replace in an editor's text: the search and replace dialogs, match case,
// replacing one occurrence after a question or every occurrence at once, and search next.
// The texts searched for and put in live in the two dialog templates, which keep what the
// user last entered.
#pragma once

#include "core/window.h"
#include "menus_dialogs/dialog.h"

// The templates the commands run: the application's search and replace dialogs, each with an
// ID_SEARCHFOR field and an ID_MATCHCASE box; the replace dialog also has ID_REPLACEWITH and
// ID_REPLACEALL.
struct SearchTemplates {
    DialogTemplate* searchText = nullptr;
    DialogTemplate* replaceText = nullptr;
};

struct SearchState {
    // Upper and lower case must match: the box of whichever dialog was last closed with OK.
    bool matchCase = true;
};
extern SearchState searchState;
void ResetSearchState();

// ID_SEARCH: asks for the text, then finds it from the cursor on and marks it.
void SearchCommand(Window* editor, const SearchTemplates& templates);
// ID_REPLACE: asks for both texts, then replaces from the cursor on.
void ReplaceCommand(Window* editor, const SearchTemplates& templates);
// ID_SEARCHNEXT: the next occurrence after the cursor of the text last searched for.
void SearchNextCommand(Window* editor, const SearchTemplates& templates);

// Finds (and with `replacing`, replaces) from the cursor, or from the character after it with
// `next`. A search marks the occurrence as the block and puts the cursor on it; a replace
// asks first unless every match is to be replaced. Replacing every match resumes after each
// inserted text, so a replacement that holds the search text is not found again. Nothing
// found: "No match found".
void SearchReplace(Window* editor, const SearchTemplates& templates, bool replacing, bool next);
