// The AUTOEXEC.BAT and CONFIG.SYS commands: add, delete, edit, link, unlink and select
// entries. Each command sets its own list title before it opens a list.
#pragma once

// ID_AUTOADD, ID_CONFIGADD: a description from the "Description" dialog, then the boot
// file's text becomes a new entry; a missing boot file gives an empty one. A boot file that
// is there but cannot be read is reported and nothing is added.
void AddAutoexecEntry();
void AddConfigEntry();

// ID_AUTODEL, ID_CONFIGDEL: after a Yes to "Delete "DESCRIPTION" and its file?", the links
// to the chosen entry are cleared in every record, its slot freed and its file deleted.
void DeleteAutoexecEntry();
void DeleteConfigEntry();

// ID_AUTOEDIT, ID_CONFIGEDIT: the chosen entry's file in a document window. A missing entry
// file is reported and nothing is opened.
void EditAutoexecEntry();
void EditConfigEntry();

// ID_AUTOLINK: the chosen AUTOEXEC.BAT entry gets the chosen CONFIG.SYS entry as its link.
// ID_CONFIGLINK: the mirror image. Only the first entry's record changes.
void LinkAutoexecToConfig();
void LinkConfigToAutoexec();

// ID_CONFIGUNLINK: the chosen AUTOEXEC.BAT entry loses its CONFIG.SYS link.
// ID_AUTOUNLINK: the chosen CONFIG.SYS entry loses its AUTOEXEC.BAT link.
void UnlinkConfigFromAutoexec();
void UnlinkAutoexecFromConfig();

// ID_AUTOEXEC, ID_CONFIGEXEC: the chosen entry and its linked partner are copied over the
// boot files, as one change that keeps the replaced pair (boot_transaction.h). When an entry
// names a file that does not exist, the user is asked first. 0 nothing done (cancelled, the
// question answered No, or an entry file could not be read or a file written: reported, and
// the boot files and the entries in force stay as they were);
// 1 written, the configuration in force is unchanged; 3 written and a restart is needed.
int SelectAutoexec();
int SelectConfig();
