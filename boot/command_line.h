// The commands of kv for scripts and launchers (kv list, status, select, check, diff,
// restore): no terminal, the same files and the same code as the full-screen program.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// Whether the arguments ask for a command: a first argument that holds neither a drive
// colon nor a backslash (the home directory the boot's KV.EXE line passes holds one).
bool IsCommandLine(int argc, char** argv);

struct CommandOutput {
    std::string out;       // for standard output
    std::string err;       // messages, for standard error
    bool restart = false;  // --restart after the boot files changed: restart the machine
};

// Runs the command in args (the arguments after the program's name): 0 done (for select and
// restore: the boot files already held it), 1 failed or findings, 3 the boot files changed.
int RunCommandLine(const std::vector<std::string>& args, CommandOutput& output);

// How long a command waits for another one working on the same home before it gives up
// with nothing changed (10 seconds; tests take less).
void SetCommandLockWait(std::chrono::milliseconds wait);

// The program kv given a command: runs it, writes what it says, and restarts the machine
// when --restart asked for it and the boot files changed. Returns the exit status.
int RunCommandLineProgram(int argc, char** argv);
