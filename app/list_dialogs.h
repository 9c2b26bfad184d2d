// The three list dialogs through which the user picks an AUTOEXEC.BAT entry, a CONFIG.SYS
// entry or a program, and the list commands that show them alone.
#pragma once

#include <cstdint>
#include <string>

#include "boot/catalogue.h"
#include "core/window.h"

// One line of a list: the description cut or padded to 25 characters, then the AUTOEXEC.BAT
// and CONFIG.SYS file names, each cut or padded to 11. A line end or carriage return in a
// damaged description becomes a blank, so that every record stays one line of the list.
std::string ListLine(const CatalogueRecord& record);

// The procedure of "AutoList", "ConfigList" and "ProgList": fills the list from the
// catalogue, takes the selection on OK, and ends the dialog as OK on Enter or a double
// click on a line.
int ListDialogProc(Window* dialog, int message, MessageParam p1, MessageParam p2);

// Run the list of that type with the title in catalogue.listTitle. 1 when an entry was
// chosen: its record (with its true position) is then in the work record of the type and its
// own file name in the chosen name. 0 when the list was cancelled, or OK was pressed on an
// empty list; nothing is changed then. When the type has more records than a list holds
// (256), the user is told first that only the first 256 are listed.
int ChooseAutoexec();
int ChooseConfig();
int ChooseProgram();
// The lists of a Select ("AutoSelect", "ConfigSelect"), whose Once button chooses as OK
// does and marks the choice as for the next boot only.
int ChooseAutoexecToSelect();
int ChooseConfigToSelect();
bool ChoseForNextBootOnly();

// ID_AUTOLIST, ID_CONFIGLIST, ID_PROGLIST: the list with its title; a choice changes only
// the work record and the chosen name.
void ShowAutoexecList();
void ShowConfigList();
void ShowProgramList();

// Asks "Delete "DESCRIPTION" and its file?" before an entry or a program is deleted; true
// only for Yes. No has the focus, so an Enter typed on from the list keeps the entry.
bool ConfirmDeletion(const CatalogueRecord& record);

// The number of records of one type in the catalogue (0 when it cannot be read).
int CountRecords(std::int16_t type);
