// Stand-ins for the catalogue commands until they are merged: nothing is done.
#include "app/catalogue_pending.h"

// Each command returns at once and leaves the catalogue and its shared state as they were.
void ShowAutoexecList() {}
void ShowConfigList() {}
void ShowProgramList() {}
void AddAutoexecEntry() {}
void AddConfigEntry() {}
void DeleteAutoexecEntry() {}
void DeleteConfigEntry() {}
void EditAutoexecEntry() {}
void EditConfigEntry() {}
void LinkAutoexecToConfig() {}
void LinkConfigToAutoexec() {}
void UnlinkConfigFromAutoexec() {}
void UnlinkAutoexecFromConfig() {}
// The commands with a result give 0 every time, so a caller must not read it as a sign that a
// choice was made or a program was run.
int SelectAutoexec() { return 0; }
int SelectConfig() { return 0; }
void AddProgram() {}
void EditProgram() {}
void DeleteProgram() {}
void LinkProgram() {}
void UnlinkAutoexecFromProgram() {}
void UnlinkConfigFromProgram() {}
int RunProgram() { return 0; }
int ChangeBootDrive() { return 0; }
int ChangeHomeDirectory() { return 0; }
