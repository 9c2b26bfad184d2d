// MainWindowProc, the procedure of the application window: it turns the application's menu
// commands into the operations that carry them out and hands the rest to APPLICATION.
#pragma once

#include <cstdint>

#include "core/window.h"

constexpr const char* kProgramName = "Kolvaran";
constexpr const char* kApplicationTitle = "Kolvaran v 1.1";
constexpr int kRestartStatus = 3;  // the exit status that stands for a machine restart

// Program-wide state of the entry. Tests reset it with ResetMainWindowState().
struct MainWindowState {
    // 1: leaving asks "Exit Kolvaran?" and "exit" is written into kv.run at the end. Only a
    // program run that is really under way (its batch named in kv.run) or a restart sets
    // it to 0; a cancelled or failed Select, Reboot or run leaves it as it was.
    std::int16_t exitRequested = 1;
    Window* applicationWindow = nullptr;
};
extern MainWindowState mainWindowState;
inline std::int16_t& exitRequested = mainWindowState.exitRequested;
void ResetMainWindowState();

int MainWindowProc(Window* window, int message, MessageParam p1, MessageParam p2);

// Before a Select, a program run or a Reboot changes anything: the save questions of the
// changed documents (Esc at one: false, and the command must change nothing). The answers
// hold for the close that follows.
bool ReadyToEndProgram();

// A restart ends the program from deep inside its loops: it is thrown once the application
// window is closed and caught by the program entry, which leaves every loop at once, writes
// nothing more and restarts the machine.
struct MachineRestartRequest {};
[[noreturn]] void RestartFromApplication();
