// kv: the boot-configuration manager, on the user's terminal.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/application.h"
#include "boot/command_line.h"
#include "boot/entry_files.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/terminal_console.h"

namespace {

// Holds the console on main's stack, and is null before that console opens and again after
// PutTerminalBack.
platform::TerminalConsole* terminal = nullptr;

// The DOS shell and the restart hand the terminal over; the shell gets its greeting on the
// screen it starts on.
void ReleaseTerminal() {
    if (terminal == nullptr || !terminal->IsOpen()) return;
    terminal->Suspend();
    if (applicationState.dosShellStarting) {
        std::fputs(DosShellGreeting(), stdout);
        std::fputs("\n", stdout);
        // stdout may be buffered, so without the flush the greeting could come out after the
        // shell's own first output.
        std::fflush(stdout);
    }
}

void ReclaimTerminal() {
    if (terminal != nullptr) terminal->Resume();
}

// The active console is cleared before it closes, so nothing can draw on a closed one. With the
// pointer null, a later handover call does nothing.
void PutTerminalBack(platform::TerminalConsole& console) {
    platform::SetActiveConsole(nullptr);
    console.Close();
    terminal = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // Decided before a console is opened, so a command-line run never takes over the terminal.
    if (IsCommandLine(argc, argv)) return RunCommandLineProgram(argc, argv);
    platform::TerminalConsole console;
    std::string error;
    if (!console.Open({}, &error)) {
        std::fprintf(stderr, "kv: %s\n", error.c_str());
        return 1;
    }
    terminal = &console;
    platform::SetActiveConsole(&console);
    platform::SetTerminalHandover({ReleaseTerminal, ReclaimTerminal});
    RegisterKolvaranClasses();

    ConsoleEvents events;
    events.quitRequested = [] { return terminal->QuitRequested(); };
    events.takeResized = [] { return terminal->TakeResized(); };
    events.quitSignal = [] { return terminal->QuitSignal(); };
    events.holdQuitSignals = [] { terminal->HoldQuitSignals(); };
    int status = 0;
    try {
        // kv HOME FILE...: the files open in the editor.
        const std::vector<std::string> documents(argv + std::min(argc, 2), argv + argc);
        // With argc 3 the documents are argv[2] alone. With argc 1 the lower bound is min(1, 2) =
        // 1, so the range is empty and the home is null.
        status = RunKolvaran(argc > 0 ? argv[0] : nullptr, events, argc > 1 ? argv[1] : nullptr, documents);
    } catch (const std::exception& e) {
        // The terminal goes back first, so that the message lands on the user's ordinary screen.
        PutTerminalBack(console);
        std::fprintf(stderr, "kv: %s\n", e.what());
        return 1;
    }
    PutTerminalBack(console);
    if (status == kRestartStatus) RestartComputer();
    return status;
}
