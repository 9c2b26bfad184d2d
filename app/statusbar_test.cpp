// The status bar: the keys of the place the user is, the status text, notices, the clock.
#include <gtest/gtest.h>

#include <string>

#include "app/kolvaran_fixture.h"
#include "app/statusbar.h"
#include "core/test_support.h"
#include "menus_dialogs/menus.h"
#include "controls/controls.h"

namespace {

class StatusBarTest : public ::testing::Test {
protected:
    CoreTestSession session{80, 25};
    platform::ScriptedConsole& console = session.console;
    Window* frame = nullptr;
    Window* bar = nullptr;

    void SetUp() override {
        RegisterControlClasses();
        RegisterStatusBarClass();
        ResetStatusBar();
        messageSystem.localTime = [](int& hour, int& minute) {
            hour = 13;
            minute = 5;
        };
        frame = CreateWindow(APPLICATION, nullptr, 0, 0, 25, 80, nullptr, nullptr, LoggingProc,
                             ATTR_VISIBLE);
        bar = CreateWindow(STATUSBAR, nullptr, 0, 24, 1, 80, nullptr, frame, nullptr,
                           ATTR_SAVESELF);
        frame->statusBarWindow = bar;
        bar->attributes |= ATTR_VISIBLE;
        SendMessage(bar, SHOW_WINDOW, 0, 0);
    }

    void TearDown() override { ResetStatusBar(); }

    std::string Bar() const { return console.Row(24, 0, 79); }
    static constexpr const char* kFrameKeys = "F1 Help  F10 Menu  Alt+R Run  Alt+X Exit";
    static std::string Expected(const std::string& keys, int column, const std::string& text,
                                const std::string& clock = "") {
        std::string row(80, ' ');
        row.replace(1, keys.size(), keys);
        row.replace(static_cast<std::size_t>(column), text.size(), text);
        if (!clock.empty()) row.replace(72, 8, clock);
        return row;
    }
};

// The keys of the frame, then the text centred in the room right of them.
TEST_F(StatusBarTest, ShowsTheKeysAndTheTextRightOfThem) {
    EXPECT_EQ(Bar(), Expected(kFrameKeys, 0, ""));
    EXPECT_TRUE(console.AllAttrs(0, 24, 79, 24, 0x30));
    SetStatusBarText(bar, "Line:   3  Column:  7");
    EXPECT_EQ(Bar(), Expected(kFrameKeys, 50, "Line:   3  Column:  7"));
    SetStatusBarText(bar, "");
    EXPECT_EQ(Bar(), Expected(kFrameKeys, 0, ""));
    SetStatusBarText(bar, "Add Mode");
    SetStatusBarText(bar, nullptr);
    EXPECT_EQ(Bar(), Expected(kFrameKeys, 0, ""));
    SetStatusBarText(nullptr, "no status bar");  // nothing happens
}

// A text too long beside all the keys drops keys from the right, down to F1 Help, and is
// then cut; only its first line shows.
TEST_F(StatusBarTest, ALongTextDropsKeysAndIsThenCut) {
    SetStatusBarText(bar, std::string(70, 'x').c_str());
    EXPECT_EQ(Bar(), Expected("F1 Help", 10, std::string(69, 'x')));
    SetStatusBarText(bar, std::string(50, 'x').c_str());
    EXPECT_EQ(Bar(), Expected("F1 Help  F10 Menu", 24, std::string(50, 'x')));
    SetStatusBarText(bar, "first line\nsecond line");
    EXPECT_EQ(Bar(), Expected(kFrameKeys, 56, "first line"));
}

TEST_F(StatusBarTest, TheClockShowsAfterATickAndTheTextStopsShortOfIt) {
    ASSERT_EQ(messageSystem.clockWindow, bar);
    console.Tick(1);
    session.Pump();
    EXPECT_EQ(Bar(), Expected(kFrameKeys, 0, "", " 1:05pm "));
    EXPECT_EQ(bar->clockShown, 1);

    const std::string hint = "Read/write/print files. Go to DOS";
    SetStatusBarText(bar, hint.c_str());
    EXPECT_EQ(Bar(), Expected("F1 Help  F10 Menu  Alt+R Run", 34, hint, " 1:05pm "));
    console.Tick(19);
    session.Pump();
    EXPECT_EQ(Bar(), Expected("F1 Help  F10 Menu  Alt+R Run", 34, hint, " 1 05pm "));  // blink
}

// What a command did shows in place of the status text for four clock ticks; the status
// text that came meanwhile is back after them.
TEST_F(StatusBarTest, ANoticeShowsForFourSecondsOverTheStatusText) {
    SetStatusBarText(bar, "Line:   1  Column:  1");
    ShowStatusNotice(bar, "Saved C:\\LETTER.TXT\nsecond line");
    SetStatusBarText(bar, "Line:   2  Column:  1");
    EXPECT_NE(Bar().find("Saved C:\\LETTER.TXT"), std::string::npos) << Bar();
    EXPECT_EQ(Bar().find("second line"), std::string::npos);
    for (int second = 1; second <= 3; ++second) {
        console.Tick(19);
        session.Pump();
        EXPECT_NE(Bar().find("Saved"), std::string::npos) << second;
    }
    console.Tick(19);
    session.Pump();
    EXPECT_EQ(Bar().find("Saved"), std::string::npos);
    EXPECT_NE(Bar().find("Line:   2  Column:  1"), std::string::npos) << Bar();
}

// A box over the frame that reaches the bottom row (a small screen) keeps its cells when
// the status text or the time changes beneath it; the row left of it still follows.
TEST_F(StatusBarTest, TextAndTimeStayUnderABoxThatCoversTheRow) {
    Window* box = CreateWindow(NORMAL, "Box", 50, 20, 5, 30, nullptr, nullptr, nullptr,
                               ATTR_VISIBLE | ATTR_BORDER);
    SendMessage(box, SHOW_WINDOW, 0, 0);
    const std::string covered = console.Row(24, 50, 79);
    SetStatusBarText(bar, std::string(60, 'x').c_str());
    console.Tick(1);
    session.Pump();
    EXPECT_EQ(console.Row(24, 50, 79), covered);
    EXPECT_EQ(console.Row(24, 14, 49), std::string(36, 'x'));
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


namespace {

// The keys follow the user: the first list is a dialog, the frame has its own, a document
// its own, an open menu its own.
class StatusKeysTest : public KolvaranFixture {
protected:
    std::string KeysShown() const { return console.Row(24, 1, 60); }  // inside the frame
};

TEST_F(StatusKeysTest, TheKeysAreThoseOfThePlaceTheUserIsIn) {
    console.ClearScript();
    Then([this] {
        ASSERT_TRUE(ScreenHas("Run A Program"));
        EXPECT_EQ(KeysShown().rfind(" F1 Help  Tab Next  Enter OK  Esc Cancel", 0), 0u) << KeysShown();
        console.Key(KEY_ESC);
    });
    Then([this] {
        EXPECT_EQ(KeysShown().rfind(" F1 Help  F10 Menu  Alt+R Run  Alt+X Exit", 0), 0u) << KeysShown();
        console.Key(KEY_ALT_F, SHIFT_ALT).Type("n");
    });
    Then([this] {
        EXPECT_EQ(KeysShown().rfind(" F1 Help  F10 Menu  Ctrl+S Save  Alt+X Exit", 0), 0u) << KeysShown();
        console.Key(KEY_F10);
    });
    Then([this] {
        EXPECT_EQ(KeysShown().rfind(" F1 Help  Enter Choose  Esc Back", 0), 0u) << KeysShown();
        console.Key(KEY_ESC);
    });
    Then([this] { EXPECT_EQ(KeysShown().rfind(" F1 Help  F10 Menu  Ctrl+S Save", 0), 0u) << KeysShown(); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
