// Every dialog and message box of the menu bar, opened by keyboard, is on the presented
// screen while the program waits for its answer, with the status bar on and off. (The
// scripted console also checks at every wait that what is drawn was presented.)
#include <string>

#include "app/kolvaran_fixture.h"
#include "core/keyboard.h"
#include "core/messages.h"

namespace {

struct Opening {
    KeyCode menu;
    char row;           // the row's highlighted letter
    const char* shows;  // a text of the dialog or box; null: no dialog, nothing to close
};

const Opening kOpenings[] = {
    {KEY_ALT_F, 'o', "Open File"},      {KEY_ALT_F, 'u', "Run A Program"},
    {KEY_ALT_F, 'r', "Printer Setup"},  {KEY_ALT_F, 'b', "Reboot?"},
    {KEY_ALT_F, 'x', "Exit Kolvaran?"}, {KEY_ALT_O, 'd', "Display"},
    {KEY_ALT_O, 'b', "Boot Drive"},     {KEY_ALT_O, 'h', "Home Directory"},
    {KEY_ALT_O, 'o', "Current Configuration"}, {KEY_ALT_H, 'a', "About Kolvaran"},
    // With a new document from File New: the rows that need one.
    {KEY_ALT_F, 'n', nullptr},          {KEY_ALT_F, 'a', "Save As"},
    {KEY_ALT_S, 's', "Search Text"},    {KEY_ALT_S, 'r', "Replace Text"},
};

class MenuBarDialogsTest : public KolvaranFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool PresentedHas(const std::string& text) const {
        for (int row = 0; row < console.Height(); ++row)
            if (console.PresentedRow(row).find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_P(MenuBarDialogsTest, EachOpensOnThePresentedScreen) {
    const bool statusBar = GetParam();
    if (!statusBar) {
        // Options, Display: Tab to Status bar, Space clears it, Return.
        Alt(KEY_ALT_O);
        Then([this] { console.Type("d"); });
        Then([this] {
            ASSERT_TRUE(PresentedHas("Status bar"));
            console.Key(KEY_TAB).Key(KEY_TAB).Type(" ").Key(KEY_ENTER);
        });
        Then([this] {
            EXPECT_EQ(console.PresentedRow(24).find("F1 Help"), std::string::npos);
            console.Key(KEY_ESC);  // a step of its own, so the one above sees the screen
        });
    }
    for (const Opening& o : kOpenings) {
        Alt(o.menu);
        Then([this, o] { console.Type(std::string(1, o.row)); });
        if (o.shows == nullptr) continue;
        Then([this, o, statusBar] {
            EXPECT_TRUE(PresentedHas(o.shows)) << o.shows << (statusBar ? "" : " without the status bar");
            EXPECT_EQ(console.PresentedRow(24).find("F1 Help") != std::string::npos, statusBar) << o.shows;
            console.Key(KEY_ESC);
        });
    }
    Leave();
    RunProgram();
}

class FirstScreenTest : public KolvaranFixture {};

TEST_F(FirstScreenTest, HoldsTheStatusBarsTimeAtTheFirstWait) {
    messageSystem.localTime = [](int& hour, int& minute) { hour = 9, minute = 41; };
    console.ClearScript();
    Then([this] {
        EXPECT_EQ(console.Waits(), 1) << "the first wait of the program";
        EXPECT_NE(console.PresentedRow(24).find(" 9:41am"), std::string::npos) << console.PresentedRow(24);
        EXPECT_TRUE(ScreenHas("Run A Program"));
        console.Key(KEY_ESC);
    });
    Leave();
    RunProgram();
}

INSTANTIATE_TEST_SUITE_P(StatusBar, MenuBarDialogsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "On" : "Off";
                         });

}  // namespace
