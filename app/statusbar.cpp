#include "app/statusbar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/system_menu.h"
#include "core/normal.h"
#include "core/screen.h"
#include "platform/key_codes.h"

namespace {

constexpr const char* kHelpText = "F1=Help";
constexpr int CLOCK_WIDTH = 8;
// Room kept free of the status text: "F1=Help" on the left and the clock on the right.
constexpr int RESERVED_COLUMNS = 17;

// The status text is the first line of the text buffer.
std::string StatusText(const Window* w) {
    if (w->textBuffer.empty()) return {};
    const char* text = w->textBuffer.data();
    return std::string(text, std::strcspn(text, "\n"));
}

void Paint(Window* w) {
    const int width = w->width;
    if (width <= 0) return;
    std::string row(static_cast<std::size_t>(width), ' ');
    for (int i = 0; kHelpText[i] != '\0' && i + 1 < width; ++i)
        row[static_cast<std::size_t>(i + 1)] = kHelpText[i];
    const std::string text = StatusText(w);
    const int shown = std::min(static_cast<int>(text.size()), width - RESERVED_COLUMNS);
    if (shown > 0)
        row.replace(static_cast<std::size_t>((width - shown) / 2), static_cast<std::size_t>(shown),
                    text, 0, static_cast<std::size_t>(shown));
    // Once the time has been drawn the row stops short of it, so the time stays.
    if (w->clockShown == 1) row.resize(static_cast<std::size_t>(std::max(width - CLOCK_WIDTH, 0)));
    UseNormalColors(w);
    WriteColoredString(w, row.c_str(), 0, 0);
}

void ClockTick(Window* w, const char* time) {
    if (time == nullptr || w->width < CLOCK_WIDTH) return;
    std::size_t length = 0;
    while (length < CLOCK_WIDTH && time[length] != '\0') ++length;
    const std::string shown(time, length);
    UseNormalColors(w);
    // The bar has no clipping of its own; windows placed over the last row (a help window
    // under a document) must keep their cells while the time ticks beneath them.
    ++screenState.overlapCheck;
    WriteColoredString(w, shown.c_str(), w->width - CLOCK_WIDTH, 0);
    --screenState.overlapCheck;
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
