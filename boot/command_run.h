// kv run NAME [--force] [--restart]: arms a program run for the next boot, as the
// full-screen "Run A Program" does.
#pragma once

#include <optional>
#include <string>

#include "boot/catalogue.h"
#include "boot/command_line.h"
#include "boot/command_text.h"

// 0 armed with the boot files as they were, 3 armed and the boot files replaced (the
// restart when --restart), 1 an error: an unknown NAME, a program DOS cannot run, a file
// its entries name missing without --force, a file that cannot be written.
int RunProgramCommand(const Options& options, CommandOutput& output);

// The program NAME names: its description or its program file name, in any letter case.
// None, with the programs that might be meant listed in err, when it names none or more.
std::optional<CatalogueRecord> FindProgram(std::string& err, const std::string& typed);

// The armed run as JSON: {"program": "prog000.kv", "description": "Doom"}, or null.
std::string ArmedJson();
