// reboot.exe: restarts the machine (run by install at its end).
#include "platform/dos_files.h"

int main() { platform::RestartMachine(); }
