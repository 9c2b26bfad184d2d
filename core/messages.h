// Messages: the 75 message numbers, their parameters, and the operations that deliver them.
#pragma once

#include <cstdint>
#include "platform/key_codes.h"

struct Window;

// Carries a signed integer of at least 32 bits or a pointer.
using MessageParam = std::intptr_t;

enum Message : int {
    START = 0,
    STOP = 1,
    COMMAND = 2,
    CREATE_WINDOW = 3,
    SHOW_WINDOW = 4,
    HIDE_WINDOW = 5,
    CLOSE_WINDOW = 6,
    SETFOCUS = 7,
    PAINT = 8,
    BORDER = 9,
    TITLE = 10,
    MOVE = 11,
    SIZE = 12,
    MAXIMIZE = 13,
    MINIMIZE = 14,
    RESTORE = 15,
    INSIDE_WINDOW = 16,
    CLOCKTICK = 17,
    CAPTURE_CLOCK = 18,
    RELEASE_CLOCK = 19,
    KEYBOARD = 20,
    CAPTURE_KEYBOARD = 21,
    RELEASE_KEYBOARD = 22,
    KEYBOARD_CURSOR = 23,
    CURRENT_KEYBOARD_CURSOR = 24,
    HIDE_CURSOR = 25,
    SHOW_CURSOR = 26,
    SAVE_CURSOR = 27,
    RESTORE_CURSOR = 28,
    SHIFT_CHANGED = 29,
    WAITKEYBOARD = 30,
    RESET_MOUSE = 31,
    MOUSE_TRAVEL = 32,
    MOUSE_INSTALLED = 33,
    RIGHT_BUTTON = 34,
    LEFT_BUTTON = 35,
    DOUBLE_CLICK = 36,
    MOUSE_MOVED = 37,
    BUTTON_RELEASED = 38,
    CURRENT_MOUSE_CURSOR = 39,
    MOUSE_CURSOR = 40,
    SHOW_MOUSE = 41,
    HIDE_MOUSE = 42,
    WAITMOUSE = 43,
    TESTMOUSE = 44,
    CAPTURE_MOUSE = 45,
    RELEASE_MOUSE = 46,
    ADDTEXT = 47,
    CLEARTEXT = 48,
    SETTEXT = 49,
    SCROLL = 50,
    HORIZSCROLL = 51,
    SCROLLPAGE = 52,
    HORIZPAGE = 53,
    SCROLLDOC = 54,
    GETTEXT = 55,
    SETTEXTLENGTH = 56,
    BUILDMENU = 57,
    SELECTION = 58,
    BUILD_SELECTIONS = 59,
    CLOSE_POPDOWN = 60,
    LB_SELECTION = 61,
    LB_CHOOSE = 62,
    LB_CURRENTSELECTION = 63,
    LB_GETTEXT = 64,
    LB_SETSELECTION = 65,
    INITIATE_DIALOG = 66,
    ENTERFOCUS = 67,
    LEAVEFOCUS = 68,
    ENDDIALOG = 69,
    DISPLAY_HELP = 70,
    ADDSTATUS = 71,
    DRAWVECTOR = 72,
    DRAWBOX = 73,
    DRAWBAR = 74,
};
constexpr int MESSAGE_COUNT = 75;

// Pointer <-> parameter conversions, so that casts stay in one place.
template <typename T>
inline MessageParam PtrParam(T* p) {
    return reinterpret_cast<MessageParam>(p);
}
template <typename T>
inline T* ParamPtr(MessageParam p) {
    return reinterpret_cast<T*>(p);
}

void InitMessageSystem();
int SendMessage(Window* window, int message, MessageParam p1, MessageParam p2);
void PostMessage(Window* window, int message, MessageParam p1, MessageParam p2);
// One pass of the loop; 0 after delivering STOP or ENDDIALOG, else 1.
int DispatchMessages();
// 0 when no disk error was recorded; else asks the user: 1 retry, 2 cancel.
int ReportDiskError();

// The box that ReportDiskError shows is provided by the message boxes; until one is
// installed the report answers "cancel". Returns true for OK (retry).
using DiskErrorQuestion = bool (*)(const char* text);
void SetDiskErrorQuestion(DiskErrorQuestion ask);

// A loop with work of its own between passes (printing) sets this so that passes never
// wait for input.
void SetBusyLoop(bool busy);

// Called at the start of every pass, after any idle wait and before the devices are
// polled, in the main loop and in every nested one: the program looks there at what the
// console reports outside the messages (a new screen size, a request to quit). None by
// default; null removes it.
using PassHook = void (*)();
void SetPassHook(PassHook hook);

// --- The machinery behind the operations above, and its program-wide state.

// One raw input event: the message number and two parameter words.
struct Event {
    std::int16_t message = 0;
    std::int16_t word1 = 0;
    std::int16_t word2 = 0;
    bool pasted = false;  // a KEYBOARD event of a text pasted into the terminal
};
struct QueuedMessage {
    Window* window = nullptr;
    std::int16_t message = 0;
    MessageParam p1 = 0;
    MessageParam p2 = 0;
    bool cancelled = false;  // its window was freed before delivery
};
constexpr int QUEUE_SIZE = 50;

// Reads the local time of day for the clock text.
using LocalTimeSource = void (*)(int& hour, int& minute);

struct MessageSystem {
    Event events[QUEUE_SIZE] = {};
    int eventRead = 0;
    int eventWrite = 0;
    int eventCount = 0;
    QueuedMessage messages[QUEUE_SIZE] = {};
    int messageRead = 0;
    int messageWrite = 0;
    int messageCount = 0;

    // Tick timers: negative stopped, 0 expired, positive ticks to go.
    std::int16_t doubleClickCountdown = -1;
    std::int16_t repeatCountdown = -1;
    std::int16_t clockCountdown = -1;
    std::int16_t repeatInterval = 7;

    std::uint8_t lastShiftState = 0;
    bool deliveringPastedKey = false;  // the KEYBOARD event being delivered was pasted
    int mouseColumn = 0;  // as read in the current pass
    int mouseRow = 0;
    int reportedColumn = -1;  // last reported by MOUSE_MOVED
    int reportedRow = -1;
    int pressColumn = -1;  // last left-button press
    int pressRow = -1;

    char clockText[9] = {};
    bool clockBlink = false;
    Window* clockWindow = nullptr;

    Window* keyboardCaptureWindow = nullptr;
    MessageParam keyboardCaptureExclusive = 0;
    Window* mouseCaptureWindow = nullptr;
    MessageParam mouseCaptureExclusive = 0;

    bool timerHooked = false;
    bool keyboardHooked = false;
    bool criticalErrorPending = false;
    char diskErrorText[24] = "Error accessing drive x";
    DiskErrorQuestion askDiskError = nullptr;
    LocalTimeSource localTime = nullptr;  // null: the host's local time

    bool busyLoop = false;
    bool lastPassIdle = false;  // the previous pass delivered nothing
    PassHook passHook = nullptr;
};
extern MessageSystem messageSystem;
void ResetMessageSystem();  // everything as at program start (tests)

// One polling pass over the devices (the start of every DispatchMessages pass).
void PollInputDevices();
// Queues a raw event; dropped when 50 are waiting.
void QueueEvent(int message, int word1, int word2, bool pasted = false);
// True while the KEYBOARD message being handled is a key of a pasted text.
bool KeyFromPaste();
// While a pasted key is being delivered to `window`: takes the next key of the paste when it
// already waits in the console and would go to the same window next, so that a whole pasted
// text can be handled in one pass. False when there is none; a typed key read instead is
// queued as the next event.
bool TakeWaitingPastedKey(const Window* window, KeyCode& code, std::uint8_t& shift);
// Counts the tick timers down by the ticks that passed.
void TimerTickHook(int ticks);
// Takes the ticks that passed from the console and counts the timers down; loops that
// wait outside DispatchMessages call it so that time keeps running.
void AdvanceTicks();
// A failing disk operation on a drive (0 = A:) records the error for ReportDiskError.
void CriticalErrorHook(int drive);
// Forgets every reference the message system holds to a window whose record is freed:
// captures (and links through it), the clock window, messages posted to it.
void ForgetWindowInMessageSystem(Window* window);
