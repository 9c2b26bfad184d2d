// The program commands: add, edit, delete, link and unlink programs, and run one.
#pragma once

#include <string>

// The "ProgramCommand" dialog and then the file-open dialog, shared by Add and Edit: 1 when
// both were confirmed, the texts are in programData and the description and type in
// programRecord. `spec` is the file-open dialog's pattern or starting path. The fields take
// at most 69 characters (the description 64): longer texts are refused while typing, and a
// longer path chosen is reported and not taken.
int EditProgramDialog(const std::string& spec);

// ID_PROGADD: a new program file and its record; nothing is written when a dialog is
// cancelled.
void AddProgram();
// ID_PROGEDIT: the chosen program's texts and path, back to the same file and record. A
// program file that cannot be read is reported.
void EditProgram();
// ID_PROGDEL: after a Yes to "Delete "DESCRIPTION" and its file?", the chosen program's slot
// is freed and its file deleted.
void DeleteProgram();
// ID_PROGLINK: the chosen program gets the chosen AUTOEXEC.BAT and CONFIG.SYS entries as its
// links. A cancelled second or third list keeps the link the program had.
void LinkProgram();
// ID_PROGAUNLINK, ID_PROGCUNLINK: the chosen program loses that link.
void UnlinkAutoexecFromProgram();
void UnlinkConfigFromProgram();

// ID_PROGEXEC: "Run A Program". 0 nothing to run (cancelled or failed, reported); 1 the run
// batch is written and the program's configuration is in force; 3 the program's entries
// were also written over the boot files and a restart is needed.
int RunProgram();
