#include "core/messages.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "core/keyboard.h"
#include "core/screen.h"
#include "core/window.h"
#include "platform/console.h"
#include "platform/dos_files.h"

MessageSystem messageSystem;

namespace {

MessageSystem& ms = messageSystem;

platform::Console& Con() { return platform::ActiveConsole(); }

void HostLocalTime(int& hour, int& minute) {
    std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    hour = local != nullptr ? local->tm_hour : 0;
    minute = local != nullptr ? local->tm_min : 0;
}

// Keypad digits with Shift held (Num Lock off) are the cursor keys printed on them.
constexpr KeyCode kShiftedKeypad[10] = {KEY_SHIFT_INS, KEY_END,   KEY_DN,    KEY_PGDN, KEY_LEFT,
                                        '5',           KEY_RIGHT, KEY_HOME,  KEY_UP,   KEY_PGUP};

// A digit or '.' that the console knows came from the layout (digits on Shift) stays typed.
KeyCode TranslateShiftedKey(const platform::KeyEvent& key) {
    const KeyCode code = key.code;
    if (!key.layoutCharacter && code >= '0' && code <= '9') return kShiftedKeypad[code - '0'];
    if ((!key.layoutCharacter && code == '.') || code == KEY_DEL) return KEY_SHIFT_DEL;
    if (code == KEY_INS) return KEY_SHIFT_INS;
    return code;
}

void FormatClockText() {
    int hour = 0, minute = 0;
    (ms.localTime != nullptr ? ms.localTime : HostLocalTime)(hour, minute);
    int shown = hour > 12 ? hour - 12 : hour;
    if (shown == 0) shown = 12;
    shown %= 100;
    minute %= 60;
    char* t = ms.clockText;  // "%2d:%02d" then "am " or "pm "
    t[0] = shown >= 10 ? static_cast<char>('0' + shown / 10) : ' ';
    t[1] = static_cast<char>('0' + shown % 10);
    t[2] = ms.clockBlink ? ' ' : ':';
    t[3] = static_cast<char>('0' + minute / 10);
    t[4] = static_cast<char>('0' + minute % 10);
    t[5] = hour > 11 ? 'p' : 'a';
    t[6] = 'm';
    t[7] = ' ';
    t[8] = 0;
    ms.clockBlink = !ms.clockBlink;
}

// The captures of the keyboard and of the mouse work alike on their own fields.
struct CaptureFields {
    Window*& holder;
    MessageParam& exclusive;
    Window* Window::*displaced;
};

CaptureFields KeyboardCapture() {
    return {ms.keyboardCaptureWindow, ms.keyboardCaptureExclusive,
            &Window::displacedKeyboardCapture};
}

CaptureFields MouseCapture() {
    return {ms.mouseCaptureWindow, ms.mouseCaptureExclusive, &Window::displacedMouseCapture};
}

void Capture(CaptureFields f, Window* window, MessageParam exclusive, MessageParam keeperParam) {
    if (window == nullptr) return;
    Window* keeper = keeperParam != 0 ? ParamPtr<Window>(keeperParam) : window;
    keeper->*f.displaced = f.holder;
    f.holder = window;
    f.exclusive = exclusive;
}

void Release(CaptureFields f, Window* window, MessageParam force) {
    if (window == nullptr) return;
    if (window == f.holder || force != 0) {
        f.holder = window->*f.displaced;
    } else {
        // Take the window out of the middle of the stack. The walk is bounded so that a
        // link cycle cannot hang it.
        Window* w = f.holder;
        for (int steps = 0; w != nullptr && steps < 1024; ++steps) {
            if (w->*f.displaced == window) {
                w->*f.displaced = window->*f.displaced;
                break;
            }
            Window* next = w->*f.displaced;
            if (next == w) break;
            w = next;
        }
    }
    window->*f.displaced = nullptr;
    f.exclusive = 0;
}

bool Delivered(Window* window, int message) {
    switch (message) {
        case PAINT:
        case BORDER: return IsShownOnScreen(window);
        case KEYBOARD:
        case SHIFT_CHANGED:
            return IsShownOnScreen(window) || window == ms.keyboardCaptureWindow;
        case RIGHT_BUTTON:
        case LEFT_BUTTON:
        case DOUBLE_CLICK:
        case BUTTON_RELEASED: return IsShownOnScreen(window) || window == ms.mouseCaptureWindow;
        default: return true;
    }
}

void WholeScreenTravel() { SetMouseTravel(0, ScreenWidth() - 1, 0, ScreenHeight() - 1); }

// Waits until the last key is released, dropping the keys that its auto-repeat types.
void WaitKeyReleased() {
    for (;;) {
        Con().FlushTypeAhead();
        if (Con().LastKeyReleased()) return;
        Con().WaitForInput(platform::Ticks(1));
        AdvanceTicks();
    }
}

void WaitMouseReleased() {
    while (GetMouseButtons() != 0) {
        Con().WaitForInput(platform::Ticks(1));
        AdvanceTicks();
    }
}

int SystemAction(Window* window, int message, MessageParam p1, MessageParam p2, int result) {
    switch (message) {
        case STOP:
            ms.timerHooked = false;
            ms.keyboardHooked = false;
            BlinkingBackgrounds();
            break;
        case CAPTURE_CLOCK:
            // The time is given at the next poll, so the first screen shows it.
            ms.clockWindow = window;
            ms.clockCountdown = 0;
            break;
        case RELEASE_CLOCK:
            ms.clockWindow = nullptr;
            ms.clockCountdown = -1;
            break;
        case KEYBOARD_CURSOR:
            if (window == nullptr)
                SetCursorPosition(static_cast<int>(p1), static_cast<int>(p2));
            else if (window == focusWindow)
                SetCursorPosition(window->rect.left + static_cast<int>(p1) + LeftInset(window),
                                  window->rect.top + static_cast<int>(p2) + TopInset(window));
            break;
        case CURRENT_KEYBOARD_CURSOR: {
            int column = 0, row = 0;
            GetCursorPosition(column, row);
            if (p1 != 0) *ParamPtr<int>(p1) = column;
            if (p2 != 0) *ParamPtr<int>(p2) = row;
            break;
        }
        case HIDE_CURSOR:
            UnderlineCursor();
            HideCursor();
            break;
        case SHOW_CURSOR:
            SetCursorShape(p1 != 0 ? platform::CURSOR_BLOCK : platform::CURSOR_UNDERLINE);
            ShowCursor();
            break;
        case SAVE_CURSOR: SaveCursor(); break;
        case RESTORE_CURSOR: RestoreCursor(); break;
        case WAITKEYBOARD: WaitKeyReleased(); break;
        case RESET_MOUSE:
            ResetMouse();
            WholeScreenTravel();
            break;
        case MOUSE_TRAVEL:
            if (p1 != 0) {
                const Rect& r = *ParamPtr<const Rect>(p1);
                SetMouseTravel(r.left, r.right, r.top, r.bottom);
            } else {
                WholeScreenTravel();
            }
            break;
        case MOUSE_INSTALLED: result = MousePresent() ? 1 : 0; break;
        case CURRENT_MOUSE_CURSOR: {
            int column = 0, row = 0;
            GetMousePosition(column, row);
            if (p1 != 0) *ParamPtr<int>(p1) = column;
            if (p2 != 0) *ParamPtr<int>(p2) = row;
            break;
        }
        case MOUSE_CURSOR: SetMousePosition(static_cast<int>(p1), static_cast<int>(p2)); break;
        case SHOW_MOUSE: ShowMouse(); break;
        case HIDE_MOUSE: HideMouse(); break;
        case WAITMOUSE: WaitMouseReleased(); break;
        case TESTMOUSE: result = GetMouseButtons(); break;
        case CAPTURE_KEYBOARD: Capture(KeyboardCapture(), window, p1, p2); break;
        case RELEASE_KEYBOARD: Release(KeyboardCapture(), window, p1); break;
        case CAPTURE_MOUSE: Capture(MouseCapture(), window, p1, p2); break;
        case RELEASE_MOUSE: Release(MouseCapture(), window, p1); break;
        default: break;
    }
    return result;
}

// Ticks to wait when a pass found nothing to do: until the nearest running timer, or one
// tick while a button is held (the repeat and the drag need the next pass soon).
platform::Ticks IdleTimeout() {
    int nearest = std::numeric_limits<int>::max();
    for (std::int16_t t : {ms.doubleClickCountdown, ms.repeatCountdown, ms.clockCountdown})
        if (t > 0) nearest = std::min<int>(nearest, t);  // an expired timer waits for nothing
    if (GetMouseButtons() != 0) nearest = std::min(nearest, 1);
    return nearest == std::numeric_limits<int>::max() ? platform::Ticks::max()
                                                       : platform::Ticks(nearest);
}

// The window that keyboard messages go to: the focus, unless a capture takes them.
Window* KeyboardTarget() {
    Window* k = focusWindow;
    if (ms.keyboardCaptureWindow != nullptr &&
        (k == nullptr || ms.keyboardCaptureExclusive != 0 || k->parentWindow != ms.keyboardCaptureWindow))
        k = ms.keyboardCaptureWindow;
    return k;
}

// The key code of a key read from the console, with the shift state it came with.
KeyCode ReadKeyCode(std::uint8_t state, bool& pasted) {
    const platform::KeyEvent key = ReadKeyEvent();
    pasted = key.pasted;
    KeyCode code = key.code;
    if (state & SHIFT_EITHER) code = TranslateShiftedKey(key);
    // Held-down function, cursor and control keys must not pile up; a pasted key is never
    // held, and what follows it is the rest of the paste.
    if (!pasted && code != KEY_ENTER && (code < 32 || code > 127)) Con().FlushKeyRepeats();
    return code;
}

void DeliverEvent(const Event& e) {
    const int word1 = e.word1, word2 = e.word2;
    switch (e.message) {
        case KEYBOARD:
        case SHIFT_CHANGED: {
            Window* k = KeyboardTarget();
            const bool outer = ms.deliveringPastedKey;
            ms.deliveringPastedKey = e.pasted;
            SendMessage(k, e.message, word1, word2);
            ms.deliveringPastedKey = outer;
            return;
        }
        case CLOCKTICK: SendMessage(ms.clockWindow, CLOCKTICK, PtrParam(ms.clockText), 0); return;
        case LEFT_BUTTON:
        case RIGHT_BUTTON:
        case DOUBLE_CLICK:
        case MOUSE_MOVED:
        case BUTTON_RELEASED: break;
        default: return;
    }
    Window* w = WindowAt(word1, word2);
    Window* capture = ms.mouseCaptureWindow;
    if (capture != nullptr &&
        (w == nullptr || ms.mouseCaptureExclusive != 0 || w->parentWindow != capture))
        w = capture;
    if (e.message == LEFT_BUTTON) {
        // The first click on a window gives it the focus, unless a capture keeps it away.
        bool mayFocus = capture == nullptr ||
                        (ms.mouseCaptureExclusive == 0 && w != nullptr && w->parentWindow == capture);
        if (mayFocus && w != focusWindow) SendMessage(w, SETFOCUS, 1, 0);
    }
    SendMessage(w, e.message, word1, word2);
}

}  // namespace

void ResetMessageSystem() { messageSystem = MessageSystem{}; }

void SetDiskErrorQuestion(DiskErrorQuestion ask) { ms.askDiskError = ask; }

void SetBusyLoop(bool busy) { ms.busyLoop = busy; }

void SetPassHook(PassHook hook) { ms.passHook = hook; }

void TimerTickHook(int ticks) {
    if (ticks <= 0 || !ms.timerHooked) return;
    for (std::int16_t* t : {&ms.doubleClickCountdown, &ms.repeatCountdown, &ms.clockCountdown})
        if (*t > 0) *t = static_cast<std::int16_t>(std::max(0, *t - ticks));
}

void AdvanceTicks() { TimerTickHook(Con().TakeElapsedTicks()); }

void CriticalErrorHook(int drive) {
    ms.diskErrorText[sizeof ms.diskErrorText - 2] = static_cast<char>('A' + (drive & 0x1F));
    ms.criticalErrorPending = true;
}

int ReportDiskError() {
    // The host's file services record their disk errors as the critical-error handler would.
    char drive = 0;
    if (platform::TakeDiskError(drive)) CriticalErrorHook(drive - 'A');
    if (!ms.criticalErrorPending) return 0;
    ms.criticalErrorPending = false;
    bool retry = ms.askDiskError != nullptr && ms.askDiskError(ms.diskErrorText);
    return retry ? 1 : 2;
}

void InitMessageSystem() {
    BrightBackgrounds();
    ResetMouse();
    WholeScreenTravel();
    SaveCursor();
    HideCursor();
    ms.reportedColumn = ms.reportedRow = -1;
    ms.pressColumn = ms.pressRow = -1;
    ms.mouseColumn = ms.mouseRow = 0;
    ms.keyboardCaptureWindow = ms.mouseCaptureWindow = nullptr;
    ms.keyboardCaptureExclusive = ms.mouseCaptureExclusive = 0;
    ms.eventRead = ms.eventWrite = ms.eventCount = 0;
    ms.messageRead = ms.messageWrite = ms.messageCount = 0;
    ms.timerHooked = true;
    ms.keyboardHooked = true;
    ms.lastPassIdle = false;
    PostMessage(nullptr, START, 0, 0);
    ms.repeatInterval = 7;
}

void QueueEvent(int message, int word1, int word2, bool pasted) {
    if (ms.eventCount == QUEUE_SIZE) return;
    ms.events[ms.eventWrite] = Event{static_cast<std::int16_t>(message),
                                     static_cast<std::int16_t>(word1),
                                     static_cast<std::int16_t>(word2), pasted};
    ms.eventWrite = (ms.eventWrite + 1) % QUEUE_SIZE;
    ++ms.eventCount;
}

void PostMessage(Window* window, int message, MessageParam p1, MessageParam p2) {
    if (ms.messageCount == QUEUE_SIZE) return;
    ms.messages[ms.messageWrite] =
        QueuedMessage{window, static_cast<std::int16_t>(message), p1, p2, false};
    ms.messageWrite = (ms.messageWrite + 1) % QUEUE_SIZE;
    ++ms.messageCount;
}

int SendMessage(Window* window, int message, MessageParam p1, MessageParam p2) {
    int result = 1;
    if (window != nullptr && window->procedure != nullptr && Delivered(window, message))
        result = window->procedure(window, message, p1, p2);
    if (result == 0) return 0;  // refused: no system action
    return SystemAction(window, message, p1, p2, result);
}

void PollInputDevices() {
    AdvanceTicks();

    if (ms.clockCountdown == 0) {
        FormatClockText();
        ms.clockCountdown = 19;
        QueueEvent(CLOCKTICK, 0, 0);
    }

    const std::uint8_t state = GetShiftState();
    if (state != ms.lastShiftState) {
        ms.lastShiftState = state;
        QueueEvent(SHIFT_CHANGED, state, 0);
    }

    // Alt+Backspace and Ctrl+Ins arrive from the console as their own key codes.
    if (KeyWaiting()) {
        bool pasted = false;
        const KeyCode code = ReadKeyCode(state, pasted);
        QueueEvent(KEYBOARD, code, state, pasted);
    }

    if (!MousePresent()) return;

    if (LeftReleases() > 0) {
        ms.doubleClickCountdown = 5;
        QueueEvent(BUTTON_RELEASED, ms.mouseColumn, ms.mouseRow);  // the previous pass's position
        ms.repeatCountdown = -1;
    }

    GetMousePosition(ms.mouseColumn, ms.mouseRow);
    if (ms.mouseColumn != ms.reportedColumn || ms.mouseRow != ms.reportedRow) {
        ms.reportedColumn = ms.mouseColumn;
        ms.reportedRow = ms.mouseRow;
        QueueEvent(MOUSE_MOVED, ms.mouseColumn, ms.mouseRow);
    }

    if (GetMouseButtons() & 2) QueueEvent(RIGHT_BUTTON, ms.mouseColumn, ms.mouseRow);

    if ((GetMouseButtons() & 1) == 0) {
        ms.repeatInterval = 7;
        return;
    }
    if (ms.mouseColumn == ms.pressColumn && ms.mouseRow == ms.pressRow) {
        if (ms.doubleClickCountdown > 0) {
            ms.doubleClickCountdown = -1;
            QueueEvent(DOUBLE_CLICK, ms.mouseColumn, ms.mouseRow);
        } else if (ms.repeatCountdown > 0) {
        } else {
            ms.repeatCountdown = ms.repeatInterval;
            ms.repeatInterval = 1;
            QueueEvent(LEFT_BUTTON, ms.mouseColumn, ms.mouseRow);
        }
    } else {
        ms.doubleClickCountdown = -1;
        ms.repeatCountdown = 7;
        ms.repeatInterval = 1;
        QueueEvent(LEFT_BUTTON, ms.mouseColumn, ms.mouseRow);
        ms.pressColumn = ms.mouseColumn;
        ms.pressRow = ms.mouseRow;
    }
}

int DispatchMessages() {
    // Wait only when the previous pass found nothing and nothing was posted since (the
    // console's wait presents what was drawn first).
    if (ms.lastPassIdle && !ms.busyLoop && ms.messageCount == 0 && ms.eventCount == 0)
        Con().WaitForInput(IdleTimeout());

    if (ms.passHook != nullptr) ms.passHook();
    PollInputDevices();
    bool delivered = false;

    while (ms.eventCount > 0) {
        Event e = ms.events[ms.eventRead];
        ms.eventRead = (ms.eventRead + 1) % QUEUE_SIZE;
        --ms.eventCount;
        delivered = true;
        DeliverEvent(e);
    }

    while (ms.messageCount > 0) {
        QueuedMessage m = ms.messages[ms.messageRead];
        ms.messageRead = (ms.messageRead + 1) % QUEUE_SIZE;
        --ms.messageCount;
        delivered = true;
        if (m.cancelled) continue;
        SendMessage(m.window, m.message, m.p1, m.p2);
        if (m.message == ENDDIALOG || m.message == STOP) {
            if (m.message == STOP) {
                RestoreCursor();  // the cursor saved by InitMessageSystem
                ShowCursor();
            }
            ms.lastPassIdle = false;
            if (m.message == STOP) Con().Present();  // the program's last screen
            return 0;
        }
    }

    ms.lastPassIdle = !delivered;
    // The console's wait presents the screen, once everything the key or the tick led to is
    // drawn; a loop that never waits presents each pass.
    if (ms.busyLoop) Con().Present();
    return 1;
}

bool KeyFromPaste() { return ms.deliveringPastedKey; }

bool TakeWaitingPastedKey(const Window* window, KeyCode& code, std::uint8_t& shift) {
    // Only what the next passes would deliver to the same window next, in the same order.
    if (!ms.deliveringPastedKey || ms.eventCount > 0 || KeyboardTarget() != window || !KeyWaiting())
        return false;
    const std::uint8_t state = GetShiftState();
    if (state != ms.lastShiftState) return false;  // the next pass reports the change first
    bool pasted = false;
    const KeyCode read = ReadKeyCode(state, pasted);
    if (!pasted) {
        QueueEvent(KEYBOARD, read, state, false);
        return false;
    }
    code = read;
    shift = state;
    return true;
}

void ForgetWindowInMessageSystem(Window* window) {
    if (window == nullptr) return;
    if (ms.keyboardCaptureWindow == window) {
        ms.keyboardCaptureWindow = window->displacedKeyboardCapture;
        ms.keyboardCaptureExclusive = 0;
    }
    if (ms.mouseCaptureWindow == window) {
        ms.mouseCaptureWindow = window->displacedMouseCapture;
        ms.mouseCaptureExclusive = 0;
    }
    if (ms.clockWindow == window) {
        ms.clockWindow = nullptr;
        ms.clockCountdown = -1;
    }
    for (int i = 0, at = ms.messageRead; i < ms.messageCount; ++i, at = (at + 1) % QUEUE_SIZE)
        if (ms.messages[at].window == window) ms.messages[at].cancelled = true;
}
