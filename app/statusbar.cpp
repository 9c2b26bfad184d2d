#include "app/statusbar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/main_window.h"
#include "app/menu_tables.h"
#include "app/system_menu.h"
#include "core/normal.h"
#include "core/screen.h"
#include "platform/key_codes.h"

namespace {

constexpr int CLOCK_WIDTH = 8;
// A notice stays this many clock ticks (seconds), then the status text is back.
constexpr int NOTICE_TICKS = 4;

// Where the user is, by the window with the focus, and the keys that matter there; the
// first one, help, is shown always.
enum class Place { Frame, Document, Menu, Dialog, Help };
struct PlaceKeys {
    Place place;
    const char* keys[4];
};
constexpr PlaceKeys kPlaceKeys[] = {
    {Place::Frame, {"F1 Help", "F10 Menu", "Alt+R Run", "Alt+X Exit"}},
    {Place::Document, {"F1 Help", "F10 Menu", "Ctrl+S Save", "Alt+X Exit"}},
    {Place::Menu, {"F1 Help", "Enter Choose", "Esc Back", nullptr}},
    {Place::Dialog, {"F1 Help", "Tab Next", "Enter OK", "Esc Cancel"}},
    {Place::Help, {"Esc Close", "Tab Next link", "Enter Follow", nullptr}},
};

struct StatusBarState {
    std::string notice;
    int noticeTicks = 0;
    const Window* paintedFor = nullptr;  // the focus when the bar was last painted
};
StatusBarState S;

Place PlaceOf(const Window* focus) {
    for (const Window* w = focus; w != nullptr; w = w->parentWindow) {
        if (w->windowClass == MENUBAR || w->windowClass == POPDOWNMENU) return Place::Menu;
        if (w->windowClass == HELPBOX) return Place::Help;
        if (ClassInheritsFrom(w, DIALOG)) return Place::Dialog;
        if (IsDocumentWindow(w)) return Place::Document;
    }
    return Place::Frame;
}

// The keys, as many of them as leave room for a text of that length before `end`.
std::string KeysText(Place place, int end, int textLength) {
    const PlaceKeys* row = &kPlaceKeys[0];
    for (const PlaceKeys& p : kPlaceKeys)
        if (p.place == place) row = &p;
    std::size_t count = 0;
    while (count < std::size(row->keys) && row->keys[count] != nullptr) ++count;
    for (;; --count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : "  ") + std::string(row->keys[i]);
        if (count <= 1 || textLength == 0 || static_cast<int>(text.size()) + 4 + textLength <= end) return text;
    }
}

// The status text is the first line of the text buffer.
std::string StatusText(const Window* w) {
    if (w->textBuffer.empty()) return {};
    const char* text = w->textBuffer.data();
    return std::string(text, std::strcspn(text, "\n"));
}

// The bar lies under every box over the frame (on a small screen a box reaches the bottom
// row): cells a box covers are left as they are.
void WriteUnderOthers(Window* w, const char* text, int x) {
    ++screenState.overlapCheck;
    WriteColoredString(w, text, x, 0);
    --screenState.overlapCheck;
}

// The keys from the second column on, then the text (a notice before the status text)
// centred in what is left up to the clock.
void Paint(Window* w) {
    const int width = w->width;
    if (width <= 0) return;
    S.paintedFor = focusWindow;
    const int end = w->clockShown == 1 ? std::max(width - CLOCK_WIDTH, 0) : width;
    const std::string text = S.notice.empty() ? StatusText(w) : S.notice;
    const std::string keys = KeysText(PlaceOf(focusWindow), end, static_cast<int>(text.size()));
    std::string row(static_cast<std::size_t>(width), ' ');
    row.replace(1, std::min(keys.size(), static_cast<std::size_t>(std::max(width - 1, 0))), keys, 0,
                static_cast<std::size_t>(std::max(width - 1, 0)));
    const int from = static_cast<int>(keys.size()) + 3;
    const int room = end - 1 - from;
    const int shown = std::min(static_cast<int>(text.size()), room);
    if (shown > 0)
        row.replace(static_cast<std::size_t>(from + (room - shown) / 2), static_cast<std::size_t>(shown), text, 0,
                    static_cast<std::size_t>(shown));
    // Once the time has been drawn the row stops short of it, so the time stays.
    row.resize(static_cast<std::size_t>(end));
    UseNormalColors(w);
    WriteUnderOthers(w, row.c_str(), 0);
}

void ClockTick(Window* w, const char* time) {
    if (S.noticeTicks > 0 && --S.noticeTicks == 0) {
        S.notice.clear();
        if (IsShownOnScreen(w)) Paint(w);
    }
    if (time == nullptr || w->width < CLOCK_WIDTH) return;
    std::size_t length = 0;
    while (length < CLOCK_WIDTH && time[length] != '\0') ++length;
    const std::string shown(time, length);
    UseNormalColors(w);
    WriteUnderOthers(w, shown.c_str(), w->width - CLOCK_WIDTH);
    w->clockShown = 1;
}

}  // namespace

int StatusBarProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case CREATE_WINDOW:
        case MOVE:
            SendMessage(w, CAPTURE_CLOCK, 0, 0);
            break;
        case CLOSE_WINDOW:
            SendMessage(w, RELEASE_CLOCK, 0, 0);
            w->textBuffer.clear();
            break;
        case PAINT:
            if (IsShownOnScreen(w)) Paint(w);
            return 1;
        case BORDER:
            return 1;
        case CLOCKTICK:
            ClockTick(w, ParamPtr<const char>(p1));
            return 1;
        case KEYBOARD:
            if (p1 == KEY_CTRL_F4) return 1;  // the status bar cannot be closed
            break;
        default:
            break;
    }
    return PassToBaseClass(STATUSBAR, w, message, p1, p2);
}

void RegisterStatusBarClass() {
    RegisterClassProcedure(STATUSBAR, StatusBarProc);
    SetSystemMenuOpener(OpenSystemMenu);
}

void SetStatusBarText(Window* statusBar, const char* text) {
    if (statusBar == nullptr) return;
    if (text != nullptr && text[0] != '\0')
        SendMessage(statusBar, SETTEXT, PtrParam(text), 0);
    else
        SendMessage(statusBar, CLEARTEXT, 0, 0);
    SendMessage(statusBar, PAINT, 0, 0);
}

void ShowStatusNotice(Window* statusBar, const std::string& text) {
    S.notice = text.substr(0, text.find('\n'));
    S.noticeTicks = NOTICE_TICKS;
    if (statusBar != nullptr) SendMessage(statusBar, PAINT, 0, 0);
}

void FollowFocusInStatusBar(Window* statusBar) {
    if (statusBar != nullptr && focusWindow != S.paintedFor) SendMessage(statusBar, PAINT, 0, 0);
}

void ShowNotice(const std::string& text) {
    Window* application = mainWindowState.applicationWindow;
    ShowStatusNotice(application != nullptr ? application->statusBarWindow : nullptr, text);
}

void ResetStatusBar() { S = StatusBarState{}; }
