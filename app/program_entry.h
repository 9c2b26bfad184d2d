// The program kv from start to end: the start-up, the message loop and what is left in
// kv.run for the batch file that started it.
#pragma once

#include <string>
#include <vector>

// Installs the class procedures of every layer, the help and system-menu services and the
// error reports, as the program has them.
void RegisterKolvaranClasses();

// What the console reports outside the messages; each is asked at every pass of every
// message loop. Null: the console never reports it.
struct ConsoleEvents {
    // The user's terminal asks the program to end (a signal, the terminal gone): the program
    // ends at once, without the exit question, as a confirmed exit ends, after keeping every
    // changed document in a recovery file (app/recovery.h).
    bool (*quitRequested)() = nullptr;
    // The signal behind that request (SIGHUP when the terminal went away), 0 for none: the
    // program keeps the changed documents in recovery files and ends with 128 + it.
    int (*quitSignal)() = nullptr;
    // Called once the program starts to end on such a request: from then on a further
    // signal waits, so that the recovery files are written whole.
    void (*holdQuitSignals)() = nullptr;
    // The screen was cleared by a resize since the last call.
    bool (*takeResized)() = nullptr;
};

// The start-up, the loop and the end on the active console: 0, kRestartStatus when the
// machine must be restarted, or 128 + the signal that ended it from outside. `programPath`
// is the first argument (the help file is looked for beside the program); null keeps what
// the platform knows. `homeArgument` is the argument install puts after KV.EXE
// ("C:\TOOLS\KV"): the home when no handover file is there; null or anything else leaves
// the default. `documents` (DOS paths, from the command line after the home) open in the
// editor before the "Run A Program" list shows, so that cancelling the list leaves the
// user in them.
int RunKolvaran(const char* programPath, ConsoleEvents events = {}, const char* homeArgument = nullptr,
                const std::vector<std::string>& documents = {});

// The least screen the program works on: the largest dialogs that cannot be narrowed (Open
// File, Save As: two lists and a column of buttons side by side) with their shadow; wider
// dialogs are fitted to the screen. On a smaller one only TooSmallNotice shows until the
// terminal grows.
constexpr int kLeastScreenWidth = 49;
constexpr int kLeastScreenHeight = 20;
std::string TooSmallNotice(int width, int height);

// Puts every program-wide record of every layer back to its start (tests).
void ResetKolvaranState();
