// Support for tests of every layer: a session on a scripted console with all core state
// reset, a message log for window procedures, and helpers to run the loop.
#pragma once

#include <string>
#include <vector>

#include "core/messages.h"
#include "core/screen.h"
#include "core/window.h"
#include "platform/scripted_console.h"

// One test's run of the window system. While it lives, its console is the active console,
// every core state object is as at program start, the current colour table holds the
// scheme, and InitMessageSystem has run (START is posted). Its end frees every window.
class CoreTestSession {
public:
    explicit CoreTestSession(int width = 80, int height = 25, ColorScheme scheme = SCHEME_COLOR);
    ~CoreTestSession();
    CoreTestSession(const CoreTestSession&) = delete;
    CoreTestSession& operator=(const CoreTestSession&) = delete;

    platform::ScriptedConsole console;

    // Runs passes of DispatchMessages while queued input, waiting keys, events or posted
    // messages remain; never waits for more. False when a pass returned 0 (STOP, ENDDIALOG).
    bool Pump(int maxPasses = 10000);
    // The program's main loop: DispatchMessages until it returns 0. Steps queued with
    // console.Then() run whenever the loop waits; an exhausted script throws.
    void RunLoop();
    // The screen cells of a window's rectangle, one string per row.
    std::vector<std::string> WindowLines(const Window* window) const;
};

// The messages received by windows whose procedure is LoggingProc, in order.
struct LoggedMessage {
    Window* window;
    int message;
    MessageParam p1;
    MessageParam p2;
};
struct MessageLog {
    std::vector<LoggedMessage> entries;
    void Clear() { entries.clear(); }
    int Count(int message, const Window* window = nullptr) const;
    // The messages one window received (all windows when null), excluding INSIDE_WINDOW,
    // as names, for readable comparisons.
    std::vector<std::string> Names(const Window* window = nullptr) const;
    const LoggedMessage* Last(int message, const Window* window = nullptr) const;
};
extern MessageLog messageLog;

// Records the message, then hands it to DefaultProc.
int LoggingProc(Window* window, int message, MessageParam p1, MessageParam p2);

// The name of a message number ("KEYBOARD"), or its number as text.
std::string MessageName(int message);
