// Messages: the 75 message numbers, their parameters, and the operations that deliver them.
#pragma once

#include <cstdint>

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
