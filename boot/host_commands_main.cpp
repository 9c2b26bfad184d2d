// The host commands alone, linked with nothing but the boot domain and the platform: the
// same commands as `kv COMMAND`, for a build that needs no window system.
#include "boot/command_line.h"

int main(int argc, char** argv) { return RunCommandLineProgram(argc, argv); }
