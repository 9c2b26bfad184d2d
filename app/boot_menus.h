// ID_MENUEXPORT, ID_MENUIMPORT: boot menus from the Options menu.
#pragma once

// The entries chosen one after another (Cancel ends the choosing) become one new entry
// pair offering them as a boot menu, in MS-DOS or FreeDOS syntax as the user answers.
void ExportBootMenuCommand();
// The chosen menu entry is split into one new entry pair per choice of its menu.
void ImportBootMenuCommand();
