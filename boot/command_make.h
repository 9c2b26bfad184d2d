// The host commands that make and change entries and programs: add, delete, link, unlink,
// rename, and show, which prints one. They go through the same functions as the
// full-screen program's dialogs, so both refuse the same input with the same words and
// leave the same files.
#pragma once

#include "boot/command_line.h"
#include "boot/command_text.h"

int RunAdd(const Options& options, CommandOutput& output);
int RunDelete(const Options& options, CommandOutput& output);
int RunLink(const Options& options, CommandOutput& output);
int RunUnlink(const Options& options, CommandOutput& output);
int RunRename(const Options& options, CommandOutput& output);
int RunShow(const Options& options, CommandOutput& output);
