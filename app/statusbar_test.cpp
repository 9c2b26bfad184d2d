// The status bar: "F1=Help", the centred status text, and the clock.
#include <gtest/gtest.h>

#include <string>

#include "app/statusbar.h"
#include "core/test_support.h"
#include "menus_dialogs/menus.h"
#include "controls/controls.h"

namespace {

// Builds an 80x25 screen with a frame and its status bar on row 24. The frame's LoggingProc
// records what reaches it, so tests can see which messages the bar passes on. Classes are
// registered before the windows are created, because the bar is given no procedure of its own.
class StatusBarTest : public ::testing::Test {
protected:
    CoreTestSession session{80, 25};
    platform::ScriptedConsole& console = session.console;
    Window* frame = nullptr;
    Window* bar = nullptr;

    void SetUp() override {
        RegisterControlClasses();
        RegisterStatusBarClass();
        // A fixed time of 13:05 makes the clock text predictable: " 1:05pm ", eight columns wide.
        messageSystem.localTime = [](int& hour, int& minute) {
            hour = 13;
            minute = 5;
        };
        frame = CreateWindow(APPLICATION, nullptr, 0, 0, 25, 80, nullptr, nullptr, LoggingProc,
                             ATTR_VISIBLE);
        // The bar is made visible only after the frame knows it, and then shown explicitly.
        bar = CreateWindow(STATUSBAR, nullptr, 0, 24, 1, 80, nullptr, frame, nullptr,
                           ATTR_SAVESELF);
        frame->statusBarWindow = bar;
        bar->attributes |= ATTR_VISIBLE;
        SendMessage(bar, SHOW_WINDOW, 0, 0);
    }

    std::string Bar() const { return console.Row(24, 0, 79); }
    // Builds the whole row, so stray characters left by an earlier text fail the comparison too.
    // The clock takes columns 72 to 79.
    static std::string Expected(int column, const std::string& text, const std::string& clock = "") {
        std::string row(80, ' ');
        row.replace(1, 7, "F1=Help");
        row.replace(static_cast<std::size_t>(column), text.size(), text);
        if (!clock.empty()) row.replace(72, 8, clock);
        return row;
    }
};

TEST_F(StatusBarTest, ShowsHelpKeyAndTheTextCentred) {
    EXPECT_EQ(Bar(), Expected(0, ""));
    EXPECT_TRUE(console.AllAttrs(0, 24, 79, 24, 0x30));
    SetStatusBarText(bar, "Line:   3  Column:  7");
    // 21 characters on 80 columns start at (80 - 21) / 2 = 29.
    EXPECT_EQ(Bar(), Expected(29, "Line:   3  Column:  7"));
    SetStatusBarText(bar, "");
    EXPECT_EQ(Bar(), Expected(0, ""));
    SetStatusBarText(bar, "Add Mode");
    SetStatusBarText(bar, nullptr);
    EXPECT_EQ(Bar(), Expected(0, ""));
    SetStatusBarText(nullptr, "no status bar");  // nothing happens
}

// 17 of the 80 columns are reserved, which leaves 63, and (80 - 63) / 2 = 8. The cut text ends at
// column 70, short of the clock at 72.
TEST_F(StatusBarTest, ALongTextIsCutTo63ColumnsFromColumn8) {
    const std::string text(70, 'x');
    SetStatusBarText(bar, text.c_str());
    EXPECT_EQ(Bar(), Expected(8, std::string(63, 'x')));
    SetStatusBarText(bar, "first line\nsecond line");
    EXPECT_EQ(Bar(), Expected(35, "first line"));
}

TEST_F(StatusBarTest, TheClockShowsAfterATickAndTheTextStopsShortOfIt) {
    // Creating the bar already captured the clock, so no further setup is needed for ticks to
    // arrive.
    ASSERT_EQ(messageSystem.clockWindow, bar);
    console.Tick(1);
    session.Pump();
    EXPECT_EQ(Bar(), Expected(0, "", " 1:05pm "));
    EXPECT_EQ(bar->clockShown, 1);

    // Once clockShown is 1, a repaint writes just the first 72 columns, so the time must survive a
    // change of text.
    SetStatusBarText(bar, "Read/write/print files. Go to DOS");
    EXPECT_EQ(Bar(), Expected(23, "Read/write/print files. Go to DOS", " 1:05pm "));
    console.Tick(19);
    session.Pump();
    EXPECT_EQ(Bar(), Expected(23, "Read/write/print files. Go to DOS", " 1 05pm "));  // blink
}

// A box over the frame that reaches the bottom row (a small screen) keeps its cells when
// the status text or the time changes beneath it; the row left of it still follows.
TEST_F(StatusBarTest, TextAndTimeStayUnderABoxThatCoversTheRow) {
    // The box covers columns 50 to 79 of rows 20 to 24, and with them the whole clock.
    Window* box = CreateWindow(NORMAL, "Box", 50, 20, 5, 30, nullptr, nullptr, nullptr,
                               ATTR_VISIBLE | ATTR_BORDER);
    SendMessage(box, SHOW_WINDOW, 0, 0);
    const std::string covered = console.Row(24, 50, 79);
    // 60 characters start at column 10 and end at 69, so 40 of them stay visible left of the box.
    SetStatusBarText(bar, std::string(60, 'x').c_str());
    console.Tick(1);
    session.Pump();
    EXPECT_EQ(console.Row(24, 50, 79), covered);
    EXPECT_EQ(console.Row(24, 10, 49), std::string(40, 'x'));
    SendMessage(box, CLOSE_WINDOW, 0, 0);
}

// The log must hold exactly one key, F5: the bar answers Ctrl+F4 itself, while F5 goes on through
// the base class to the frame.
TEST_F(StatusBarTest, CtrlF4IsSwallowedAndOtherKeysGoOn) {
    SendMessage(bar, KEYBOARD, KEY_CTRL_F4, 0);
    SendMessage(bar, KEYBOARD, KEY_F5, 0);
    session.Pump();
    ASSERT_EQ(messageLog.Count(KEYBOARD, frame), 1);
    EXPECT_EQ(messageLog.Last(KEYBOARD, frame)->p1, KEY_F5);
    EXPECT_EQ(frame->statusBarWindow, bar);
}

TEST_F(StatusBarTest, ClosingReleasesTheClock) {
    SetStatusBarText(bar, "text");
    SendMessage(bar, CLOSE_WINDOW, 0, 0);
    // The frame must not keep a pointer to the closed bar.
    frame->statusBarWindow = nullptr;
    EXPECT_EQ(messageSystem.clockWindow, nullptr);
    EXPECT_LT(messageSystem.clockCountdown, 0);
}

}  // namespace
