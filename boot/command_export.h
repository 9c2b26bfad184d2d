// kv export dosbox NAME: a DOS emulator profile of an entry pair, on standard output.
#pragma once

#include "boot/command_text.h"

int RunExport(const Options& options, CommandOutput& output);
