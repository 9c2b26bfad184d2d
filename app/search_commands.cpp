/*
 * Binds the general search, replace and search-next commands to the application's two dialog
 * templates, passed by address so all three work on the same pair.
 */
#include "app/search_commands.h"

#include "app/dialog_templates.h"
#include "menus_dialogs/search.h"

namespace {

SearchTemplates ApplicationTemplates() { return SearchTemplates{&SearchTextDB, &ReplaceTextDB}; }

}  // namespace

void SearchText(Window* editor) { SearchCommand(editor, ApplicationTemplates()); }

void ReplaceText(Window* editor) { ReplaceCommand(editor, ApplicationTemplates()); }

void SearchNext(Window* editor) { SearchNextCommand(editor, ApplicationTemplates()); }
