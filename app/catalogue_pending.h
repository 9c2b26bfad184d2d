// Stand-ins for the catalogue commands (lists, entries, programs, boot drive and home
// directory) until they are merged; the names are theirs.
#pragma once

void ShowAutoexecList();
void ShowConfigList();
void ShowProgramList();

void AddAutoexecEntry();
void AddConfigEntry();
void DeleteAutoexecEntry();
void DeleteConfigEntry();
void EditAutoexecEntry();
void EditConfigEntry();
void LinkAutoexecToConfig();
void LinkConfigToAutoexec();
void UnlinkConfigFromAutoexec();
void UnlinkAutoexecFromConfig();
int SelectAutoexec();
int SelectConfig();

void AddProgram();
void EditProgram();
void DeleteProgram();
void LinkProgram();
void UnlinkAutoexecFromProgram();
void UnlinkConfigFromProgram();
int RunProgram();

int ChangeBootDrive();
int ChangeHomeDirectory();
