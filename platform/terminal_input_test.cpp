/*
 * Feeds raw terminal byte sequences to a TerminalInput and checks what a program's message loop
 * would see of them. Pass() makes the device calls in the order the loop does and sums up one pass
 * as text: S08 K10EB/08 @0,0 B0 is the shift byte, the key with its own shift byte, the mouse cell
 * and the buttons, with L1 added when the left button came up. A string of expected passes thus
 * pins down both the values and the pass in which each change appears. Time is a fixed value
 * handed in, so no test sleeps.
 */
#include "platform/terminal_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = TerminalInput::Clock;

class InputModel : public ::testing::Test {
protected:
    explicit InputModel(bool kitty = false) {
        DecoderOptions o;
        o.trackModifiers = kitty;
        input.SetDecoderOptions(o);
    }

    void Feed(std::string_view bytes) {
        input.Feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), now);
    }

    // One pass of the message loop's device poll, in its order: shift state, one key, the
    // left-button releases, the position, the buttons (read twice, as the poll does); then
    // the loop goes idle.
    std::string Pass() {
        char buf[96];
        std::string s;
        // The shift state is asked for before the key is read: it belongs to the entry at the head
        // of the queue, which ReadKey() takes away.
        std::snprintf(buf, sizeof buf, "S%02X", input.ShiftState());
        s += buf;
        if (input.KeyWaiting()) {
            KeyEvent k = input.ReadKey();
            std::snprintf(buf, sizeof buf, " K%04X/%02X", k.code, k.shiftState);
            s += buf;
        }
        // This call moves to the next button change, so it has to come before the position and the
        // buttons, which then describe that same change.
        if (int n = input.LeftReleases()) s += " L" + std::to_string(n);
        int column = 0, row = 0;
        input.MousePosition(column, row);
        int first = input.MouseButtons();
        // Two reads are the most that must agree; a further one may already move on to the next
        // change.
        int second = input.MouseButtons();
        EXPECT_EQ(first, second) << "the buttons change within one pass";
        std::snprintf(buf, sizeof buf, " @%d,%d B%d", column, row, second);
        s += buf;
        // Ends the pass. Without it a change just shown would keep the next mouse report waiting.
        input.PrepareWait();
        return s;
    }

    TerminalInput input;
    Clock::time_point now = Clock::time_point{} + 1h;
};

class KittyInputModel : public InputModel {
protected:
    KittyInputModel() : InputModel(true) {}
};

TEST_F(InputModel, ShiftStateIsTheHeadKeysModifiersThenZero) {
    // The modifier parameter is one more than a bit mask: 3 gives 2, Alt, shown as shift byte 08.
    // The x carries none, hence S00 in the second pass.
    Feed("\x1b[1;3Sx");
    EXPECT_EQ(Pass(), "S08 K10EB/08 @0,0 B0");
    EXPECT_EQ(Pass(), "S00 K0078/00 @0,0 B0");
    EXPECT_EQ(Pass(), "S00 @0,0 B0");
    EXPECT_FALSE(input.InputWaiting());
    EXPECT_TRUE(input.LastKeyReleased()) << "without releases a key counts as released at once";
}

TEST_F(KittyInputModel, AltTapInOneReadIsSeenAsPressAndRelease) {
    // Left Alt goes down, then up; the :3 marks a release, whose modifier parameter 1 means
    // nothing is held any more.
    Feed("\x1b[57443;3u\x1b[57443;1:3u");
    EXPECT_TRUE(input.InputWaiting());
    EXPECT_EQ(Pass(), "S08 @0,0 B0");
    EXPECT_TRUE(input.InputWaiting());
    EXPECT_EQ(Pass(), "S00 @0,0 B0");
    EXPECT_FALSE(input.InputWaiting());
}

TEST_F(KittyInputModel, AltWithALetterReportsTheKeyBeforeAltGoesUp) {
    Feed("\x1b[57443;3u\x1b[102;3u\x1b[102;3:3u\x1b[57443;1:3u");
    // The shown Alt press does not block the key behind it, so both fall into one pass, while
    // Alt's release waits for the next.
    EXPECT_EQ(Pass(), "S08 K10A1/08 @0,0 B0");
    EXPECT_EQ(Pass(), "S00 @0,0 B0");
}

TEST_F(KittyInputModel, RealStateStaysWhileTheModifierIsHeld) {
    Feed("\x1b[57442;5u\x1b[99;5u");
    EXPECT_EQ(Pass(), "S04 K0003/04 @0,0 B0");
    // The queue is empty here, so the byte comes from the modifiers really held, where the model
    // without kitty reports 00.
    EXPECT_EQ(Pass(), "S04 @0,0 B0");
    Feed("\x1b[99;5:3u\x1b[57442;1:3u");
    EXPECT_EQ(Pass(), "S00 @0,0 B0");
}

TEST_F(KittyInputModel, KeysBehindModifierChangesReachALoopThatNeverAsksForTheShiftState) {
    Feed("\x1b[57443;3u\x1b[57443;1:3ux");
    int tries = 0;
    // Nothing here calls ShiftState(), so the waits alone must clear both Alt changes away from
    // before x. The bound turns a stuck queue into a failure instead of a hang.
    while (!input.KeyWaiting() && tries < 5) {
        ASSERT_TRUE(input.InputWaiting());
        input.PrepareWait();
        ++tries;
    }
    ASSERT_TRUE(input.KeyWaiting());
    EXPECT_EQ(input.ReadKey().code, 'x');
}

TEST_F(KittyInputModel, LastKeyReleasedFollowsReleases) {
    Feed("\x1b[13u");
    EXPECT_FALSE(input.LastKeyReleased());
    Feed("\x1b[13;1:3u");
    EXPECT_TRUE(input.LastKeyReleased());
    Feed("\x1b[97;;97u\x1b[O");
    EXPECT_TRUE(input.LastKeyReleased()) << "focus out: the release will never come";
}

TEST_F(InputModel, FlushDropsTypedKeysButNotPastedText) {
    // The 200~ and 201~ sequences bracket the paste, so a and b count as typed, c and d as pasted.
    Feed("ab\x1b[200~cd\x1b[201~");
    input.FlushTypeAhead();
    ASSERT_TRUE(input.KeyWaiting());
    EXPECT_EQ(input.ReadKey().code, 'c');
    EXPECT_EQ(input.ReadKey().code, 'd');
    EXPECT_FALSE(input.KeyWaiting());
}

// Reads every key the way the message loop's poll does: after each cursor key, the repeats
// piled up behind it are flushed.
std::string ReadAllFlushingRepeats(TerminalInput& input) {
    std::string keys;
    while (input.KeyWaiting()) {
        KeyEvent k = input.ReadKey();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X/%02X ", k.code, k.shiftState);
        keys += buf;
        // The flush judges repeats against the key just read, so it has to follow each read.
        input.FlushKeyRepeats();
    }
    return keys;
}

TEST_F(InputModel, KeysTypedInABurstAreNeverTakenForRepeats) {
    // A macro, a paste without bracketing or quick typing: the same key again and again.
    Feed("\t\t\x1b[C\x1b[C\x1b[C\x1b[1;2C\x1b[1;2C\x1b[1;2C\x1b[1;2CRab\x1b[C");
    // These sequences carry no event type, so nothing is marked as a repeat and all 13 keys come
    // out.
    EXPECT_EQ(ReadAllFlushingRepeats(input),
              "0009/00 0009/00 10CD/00 10CD/00 10CD/00 10CD/02 10CD/02 10CD/02 10CD/02 0052/00 "
              "0061/00 0062/00 10CD/00 ");
    Feed("z");
    EXPECT_TRUE(input.KeyWaiting());
}

TEST_F(KittyInputModel, OnlyRepeatsTheTerminalMarksArePiledUpAndTheLastOfARunStays) {
    // Right pressed, held (four repeats), released; pressed twice more; Down held.
    Feed("\x1b[1;1C\x1b[1;1:2C\x1b[1;1:2C\x1b[1;1:2C\x1b[1;1:2C\x1b[1;1:3C"
         "\x1b[1;1C\x1b[1;1:3C\x1b[1;1C\x1b[1;1:3C"
         "\x1b[1;1B\x1b[1;1:2B\x1b[1;1:2B\x1b[1;1:2D");
    // All four Right repeats go, as the last is followed by a new press of Right: three presses
    // remain. Of the two Down repeats the second stays, since Left follows it.
    EXPECT_EQ(ReadAllFlushingRepeats(input), "10CD/00 10CD/00 10CD/00 10D0/00 10D0/00 10CB/00 ")
        << "the repeats go while the same key follows them, so a run keeps its last unless a "
           "press of that key comes next; presses typed again all stay; another key ends a run";
    Feed("z");
    EXPECT_TRUE(input.KeyWaiting()) << "the dropped keys left no count behind";
}

TEST_F(InputModel, TypeAheadIsBounded) {
    Feed(std::string(TerminalInput::kTypeAheadLimit + 100, 'k'));
    int n = 0;
    while (input.KeyWaiting()) input.ReadKey(), ++n;
    EXPECT_EQ(n, static_cast<int>(TerminalInput::kTypeAheadLimit));
    Feed("z");
    ASSERT_TRUE(input.KeyWaiting()) << "reading makes room again";
    EXPECT_EQ(input.ReadKey().code, 'z');
}

TEST_F(InputModel, LoneEscBecomesEscWhenItsWaitRunsOut) {
    Feed("\x1b");
    ASSERT_TRUE(input.Deadline());
    EXPECT_EQ(*input.Deadline(), now + DecoderOptions{}.escapeWait);
    input.CheckTimeout(now + 10ms);
    EXPECT_FALSE(input.KeyWaiting());
    // The deadline itself already counts as run out; 10 ms after the byte was still too early.
    input.CheckTimeout(*input.Deadline());
    ASSERT_TRUE(input.KeyWaiting());
    EXPECT_EQ(input.ReadKey().code, KEY_ESC);
    EXPECT_FALSE(input.Deadline());
}

TEST_F(InputModel, ClickInOneReadGivesPressThenRelease) {
    // Reports count cells from 1, so 3;4 becomes 2,3; a final M is a press, m a release.
    Feed("\x1b[<0;3;4M\x1b[<0;3;4m");
    EXPECT_EQ(Pass(), "S00 @2,3 B1");
    EXPECT_EQ(Pass(), "S00 L1 @2,3 B0");
    EXPECT_EQ(Pass(), "S00 @2,3 B0");
}

TEST_F(InputModel, DoubleClickInOneReadGivesTwoPressesAndTwoReleases) {
    Feed("\x1b[<0;3;4M\x1b[<0;3;4m\x1b[<0;3;4M\x1b[<0;3;4m");
    EXPECT_EQ(Pass(), "S00 @2,3 B1");
    EXPECT_EQ(Pass(), "S00 L1 @2,3 B0");
    EXPECT_EQ(Pass(), "S00 @2,3 B1");
    EXPECT_EQ(Pass(), "S00 L1 @2,3 B0");
}

TEST_F(InputModel, DragShowsThePressCellThenTheLastCellHeldThenTheRelease) {
    // Adding 32 to the button marks motion. The move waits until the press has had its pass, then
    // columns 6 and 7 are taken together and only the last shows.
    Feed("\x1b[<0;3;4M\x1b[<32;6;4M\x1b[<32;7;4M\x1b[<0;7;4m");
    EXPECT_EQ(Pass(), "S00 @2,3 B1");
    EXPECT_EQ(Pass(), "S00 @6,3 B1");
    EXPECT_EQ(Pass(), "S00 L1 @6,3 B0");
}

TEST_F(InputModel, ALoopWaitingForTheButtonsToComeUpEnds) {
    Feed("\x1b[<0;3;4M");
    EXPECT_EQ(Pass(), "S00 @2,3 B1");
    Feed("\x1b[<32;9;4M\x1b[<0;9;4m");
    // Only MouseButtons() is called here, so its repeated reads must bring the release forward.
    int reads = 0;
    while (input.MouseButtons() != 0 && reads < 10) ++reads;
    EXPECT_LT(reads, 10);
    EXPECT_EQ(input.LeftReleases(), 1);
}

TEST_F(InputModel, RightButtonAndLegacyReleases) {
    Feed("\x1b[<2;1;1M");
    EXPECT_EQ(Pass(), "S00 @0,0 B2");
    // Each X10 byte is its value plus 32: space is button 0, # is 3, $ is 4. Left joins the right
    // button still held (B3), and the nameless release lifts both.
    Feed("\x1b[M #$\x1b[M##$");  // X10: left press, then a release naming no button
    EXPECT_EQ(Pass(), "S00 @2,3 B3");
    EXPECT_EQ(Pass(), "S00 L1 @2,3 B0");
}

TEST_F(InputModel, MotionNamingTheButtonHealsALostPressOrRelease) {
    Feed("\x1b[<32;3;4M");  // a drag whose press went missing
    EXPECT_EQ(Pass(), "S00 @2,3 B1");
    // The @ byte is 64, less 32 leaves 32: motion with left held. In the second report 35 is 32
    // plus 3, motion with no button, from which the release is inferred and counted as L1.
    Feed("\x1b[M@%$\x1b[<35;6;4M");  // X10 drag, then motion with no button: the release was lost
    EXPECT_EQ(Pass(), "S00 @4,3 B1");
    EXPECT_EQ(Pass(), "S00 L1 @5,3 B0");
}

TEST_F(InputModel, WheelScrollsLikeTheCursorKeys) {
    // Buttons 64 and 65 are wheel up and down; they queue Up and Down keys, one read per pass, and
    // leave the button state alone.
    Feed("\x1b[<64;1;1M\x1b[<65;1;1M");
    EXPECT_EQ(Pass(), "S00 K10C8/00 @0,0 B0");
    EXPECT_EQ(Pass(), "S00 K10D0/00 @0,0 B0");
}

TEST_F(InputModel, FocusOutReleasesTheButtons) {
    // No release report is sent, yet losing the focus counts as one, at the last known cell.
    Feed("\x1b[<0;3;4M\x1b[O");
    EXPECT_EQ(Pass(), "S00 @2,3 B1");
    EXPECT_EQ(Pass(), "S00 L1 @2,3 B0");
}

TEST_F(InputModel, PositionStaysInsideTheTravelLimitsAndTheScreen) {
    input.SetScreenSize(80, 25);
    input.SetMouseTravel(10, 20, 5, 8);
    // Cell 50,20 from zero is pulled back to the right and bottom limits, 20 and 8.
    Feed("\x1b[<35;51;21M");
    EXPECT_EQ(Pass(), "S00 @20,8 B0");
    input.SetScreenSize(40, 10);  // travel is the whole screen again
    Feed("\x1b[<35;300;300M");
    EXPECT_EQ(Pass(), "S00 @39,9 B0");
    // Column 5 lies left of the earlier limit of 10, so it is kept only because the new screen
    // size reset the travel.
    input.SetMousePosition(5, 6);
    EXPECT_EQ(Pass(), "S00 @5,6 B0");
}

}  // namespace
}  // namespace platform
