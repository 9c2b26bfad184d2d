// kv menu export|import: boot menus made of entry pairs, and split back into them.
#pragma once

#include "boot/command_text.h"

int RunMenu(const Options& options, CommandOutput& output);
