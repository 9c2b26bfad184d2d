// Whenever kv waits for the user, the terminal shows what was drawn: a list opened from a
// cascaded pulldown is on the screen before its loop waits for the first key.
#include <string>

#include "boot/home_fixture.h"
#include "app/kolvaran_fixture.h"

namespace {

class ProgramWaitTest : public KolvaranFixture {
protected:
    ProgramWaitTest() {
        platform::TestDrives::Write(home / "desc.kv", RecordBytesByHand("Dos", "auto000.kv", "", "", 0, 53));
        platform::TestDrives::Write(home / "auto000.kv", "@echo off\r\n");
    }
    // Each row as last presented is the row as drawn.
    void ExpectScreenPresented(const char* when) {
        for (int row = 0; row < console.Height(); ++row)
            EXPECT_EQ(console.PresentedRow(row), console.Row(row)) << when << ", row " << row;
    }
};

TEST_F(ProgramWaitTest, AListOpenedFromACascadedPulldownIsShownBeforeTheWait) {
    Alt(KEY_ALT_O);
    Key('a');
    Key('s');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Dos"));
        ExpectScreenPresented("the list");
        console.Key(KEY_ESC);
    });
    Then([this] {
        ExpectScreenPresented("back in the frame");
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
