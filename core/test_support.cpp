/*
 * Runs the window system on a scripted console and records what its windows receive. A session
 * makes its console active, resets the core and starts the message system; Pump or RunLoop then
 * dispatches, and windows that use LoggingProc fill the shared messageLog. The log is cleared when
 * a session starts and when it ends, so read it while the session lives.
 */
#include "core/test_support.h"

#include "core/keyboard.h"
#include "core/normal.h"

MessageLog messageLog;

namespace {

// Indexed by message number, so the order must match the message numbers. One name too few still
// compiles and leaves a null pointer that MessageName cannot turn into a string.
constexpr const char* kMessageNames[MESSAGE_COUNT] = {
    "START", "STOP", "COMMAND", "CREATE_WINDOW", "SHOW_WINDOW", "HIDE_WINDOW",
    "CLOSE_WINDOW", "SETFOCUS", "PAINT", "BORDER", "TITLE", "MOVE", "SIZE", "MAXIMIZE",
    "MINIMIZE", "RESTORE", "INSIDE_WINDOW", "CLOCKTICK", "CAPTURE_CLOCK", "RELEASE_CLOCK",
    "KEYBOARD", "CAPTURE_KEYBOARD", "RELEASE_KEYBOARD", "KEYBOARD_CURSOR",
    "CURRENT_KEYBOARD_CURSOR", "HIDE_CURSOR", "SHOW_CURSOR", "SAVE_CURSOR", "RESTORE_CURSOR",
    "SHIFT_CHANGED", "WAITKEYBOARD", "RESET_MOUSE", "MOUSE_TRAVEL", "MOUSE_INSTALLED",
    "RIGHT_BUTTON", "LEFT_BUTTON", "DOUBLE_CLICK", "MOUSE_MOVED", "BUTTON_RELEASED",
    "CURRENT_MOUSE_CURSOR", "MOUSE_CURSOR", "SHOW_MOUSE", "HIDE_MOUSE", "WAITMOUSE",
    "TESTMOUSE", "CAPTURE_MOUSE", "RELEASE_MOUSE", "ADDTEXT", "CLEARTEXT", "SETTEXT", "SCROLL",
    "HORIZSCROLL", "SCROLLPAGE", "HORIZPAGE", "SCROLLDOC", "GETTEXT", "SETTEXTLENGTH",
    "BUILDMENU", "SELECTION", "BUILD_SELECTIONS", "CLOSE_POPDOWN", "LB_SELECTION", "LB_CHOOSE",
    "LB_CURRENTSELECTION", "LB_GETTEXT", "LB_SETSELECTION", "INITIATE_DIALOG", "ENTERFOCUS",
    "LEAVEFOCUS", "ENDDIALOG", "DISPLAY_HELP", "ADDSTATUS", "DRAWVECTOR", "DRAWBOX", "DRAWBAR",
};

// Windows go first, while the message system they are taken out of still holds its state. The log
// is emptied too, because its entries point to the freed windows.
void ResetCoreState() {
    ResetWindowSystem();
    ResetNormalState();
    ResetMessageSystem();
    ResetKeyboardState();
    ResetScreenState();
    messageLog.Clear();
}

}  // namespace

CoreTestSession::CoreTestSession(int width, int height, ColorScheme scheme)
    : console(width, height) {
    platform::SetActiveConsole(&console);
    ResetCoreState();
    // Set after the reset, which puts the starting table back.
    CurrentColorTable() = BuiltInScheme(scheme);
    InitMessageSystem();
}

CoreTestSession::~CoreTestSession() {
    ResetCoreState();
    platform::SetActiveConsole(nullptr);
}

bool CoreTestSession::Pump(int maxPasses) {
    for (int i = 0; i < maxPasses; ++i) {
        // Tested before each pass, because DispatchMessages would wait for input once nothing is
        // left. Running out of passes also returns true, so true alone does not prove that the
        // queues are empty.
        if (console.PendingInput() == 0 && !console.KeyWaiting() &&
            messageSystem.messageCount == 0 && messageSystem.eventCount == 0)
            return true;
        if (DispatchMessages() == 0) return false;
    }
    return true;
}

void CoreTestSession::RunLoop() {
    while (DispatchMessages() != 0) {
    }
}

std::vector<std::string> CoreTestSession::WindowLines(const Window* window) const {
    return console.Lines(window->rect.left, window->rect.top, window->rect.right,
                         window->rect.bottom);
}

int MessageLog::Count(int message, const Window* window) const {
    int count = 0;
    for (const LoggedMessage& m : entries)
        if (m.message == message && (window == nullptr || m.window == window)) ++count;
    return count;
}

std::vector<std::string> MessageLog::Names(const Window* window) const {
    std::vector<std::string> names;
    for (const LoggedMessage& m : entries)
        if (m.message != INSIDE_WINDOW && (window == nullptr || m.window == window))
            names.push_back(MessageName(m.message));
    return names;
}

const LoggedMessage* MessageLog::Last(int message, const Window* window) const {
    // The result points into the entries vector, so the next logged message or Clear may make it
    // invalid.
    for (auto m = entries.rbegin(); m != entries.rend(); ++m)
        if (m->message == message && (window == nullptr || m->window == window)) return &*m;
    return nullptr;
}

int LoggingProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    // Logged before it is handled, so messages sent during the handling follow their cause.
    messageLog.entries.push_back({window, message, p1, p2});
    return DefaultProc(window, message, p1, p2);
}

std::string MessageName(int message) {
    if (message >= 0 && message < MESSAGE_COUNT) return kMessageNames[message];
    return std::to_string(message);
}
