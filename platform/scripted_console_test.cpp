/*
 * Drives a console whose input is a script: a test queues clicks, keys, modifier changes and
 * delays, then reads them back through the calls a program would make. TakeElapsedTicks moves the
 * script on, so the expectations between two polls pin the state at that point. When nothing is
 * queued or waiting, a wait with time to spend runs the next Then step, which may queue more. The
 * screen tests write cells and compare what was presented, or read the cells back as bytes,
 * Unicode or attributes.
 */
#include "platform/scripted_console.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Each queued item happens at its own poll (TakeElapsedTicks), so a click is seen as a
// press by one poll and a release by the next.
TEST(ScriptedConsole, OneItemHappensPerPoll) {
    ScriptedConsole console;
    console.Click(3, 4).Tick(5).Key('a');
    EXPECT_EQ(console.TakeElapsedTicks(), 0);
    EXPECT_EQ(console.MouseButtons(), 1);
    int column = 0, row = 0;
    console.MousePosition(column, row);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(console.LeftReleases(), 0);
    EXPECT_EQ(console.TakeElapsedTicks(), 0);
    EXPECT_EQ(console.MouseButtons(), 0);
    EXPECT_EQ(console.LeftReleases(), 1);
    // Reading the count clears it, so the one release is reported once.
    EXPECT_EQ(console.LeftReleases(), 0);
    EXPECT_FALSE(console.KeyWaiting());
    EXPECT_EQ(console.TakeElapsedTicks(), 5);
    EXPECT_EQ(console.TakeElapsedTicks(), 0);
    ASSERT_TRUE(console.KeyWaiting());
    EXPECT_EQ(console.ReadKey().code, 'a');
    EXPECT_EQ(console.PendingInput(), 0u);
}

TEST(ScriptedConsole, ShiftStateIsTheWaitingKeysElseTheHeldModifiers) {
    ScriptedConsole console;
    // The key's own modifiers add to those held when it arrives: Ctrl held plus Alt gives both.
    console.Shift(SHIFT_CTRL).Key('x', SHIFT_ALT).Shift(0);
    console.TakeElapsedTicks();
    EXPECT_EQ(console.ShiftState(), SHIFT_CTRL);
    console.TakeElapsedTicks();
    EXPECT_EQ(console.ShiftState(), SHIFT_CTRL | SHIFT_ALT);
    KeyEvent key = console.ReadKey();
    EXPECT_EQ(key.shiftState, SHIFT_CTRL | SHIFT_ALT);
    // Shift(0) is still queued, so taking the key uncovers the held Ctrl.
    EXPECT_EQ(console.ShiftState(), SHIFT_CTRL);
    console.TakeElapsedTicks();
    EXPECT_EQ(console.ShiftState(), 0);
}

TEST(ScriptedConsole, HeldKeyStaysDownUntilReleased) {
    ScriptedConsole console;
    console.HoldKey(KEY_DN).ReleaseKey();
    EXPECT_TRUE(console.LastKeyReleased());
    console.TakeElapsedTicks();
    EXPECT_FALSE(console.LastKeyReleased());
    // Flushing drops the waiting key but does not count as letting it go; that takes the queued
    // release.
    console.FlushTypeAhead();
    EXPECT_FALSE(console.KeyWaiting());
    console.TakeElapsedTicks();
    EXPECT_TRUE(console.LastKeyReleased());
}

TEST(ScriptedConsole, WaitRunsTheNextStepAndThrowsWhenNoneIsLeft) {
    ScriptedConsole console;
    int ran = 0;
    console.Then([&] { ++ran; console.Key(KEY_ENTER); });
    console.WaitForInput(Ticks::max());
    EXPECT_EQ(ran, 1);
    console.WaitForInput(Ticks::max());  // input is queued: returns at once
    EXPECT_EQ(ran, 1);
    // Moves Enter from the script to the keyboard, so the next wait returns for a waiting key, not
    // a queued item.
    console.TakeElapsedTicks();
    console.WaitForInput(Ticks::max());  // a key waits
    console.ReadKey();
    console.WaitForInput(Ticks::zero());  // a zero timeout never runs a step
    EXPECT_THROW(console.WaitForInput(Ticks(3)), ScriptExhausted);
    // The timeout is recorded even when the wait throws.
    EXPECT_EQ(console.LastWaitTimeout(), Ticks(3));
}

// The wait of every console presents first; the scripted one checks that it did, so a
// screen that would never reach the terminal fails the test that leads to it.
TEST(ScriptedConsole, EveryWaitPresentsAndChecksThatWhatIsDrawnWasPresented) {
    struct Console : ScriptedConsole {
        using ScriptedConsole::Wait;  // the wait without the Present before it
    } console;
    // Only waits that succeed use up a step: two of the three run below, and the two that throw
    // take none.
    console.Then([] {}).Then([] {}).Then([] {});
    console.WriteCell(3, 2, MakeCell('x', 0x07));
    console.WaitForInput(Ticks::max());
    EXPECT_EQ(console.PresentedRow(2), "   x" + std::string(76, ' '));
    EXPECT_EQ(console.Presents(), 1);

    console.WriteCell(4, 2, MakeCell('y', 0x07));
    try {
        console.Wait(Ticks::max());
        ADD_FAILURE() << "a wait with row 2 unpresented went unnoticed";
    } catch (const NotPresented& e) {
        EXPECT_NE(std::string(e.what()).find("row 2"), std::string::npos) << e.what();
    }
    // Brings row 2 up to date, so the next throw can only come from the cursor.
    console.Present();
    console.SetCursorPosition(9, 9);
    EXPECT_THROW(console.Wait(Ticks::max()), NotPresented) << "the cursor moved unseen";
    console.SetCursorShape(CURSOR_BLOCK);
    console.WaitForInput(Ticks::max());
    EXPECT_EQ(console.PendingSteps(), 1u);
}

TEST(ScriptedConsole, MouseStaysWithinItsTravel) {
    ScriptedConsole console(40, 10);
    console.SetMouseTravel(5, 10, 2, 4);
    // Travel is columns 5 to 10 and rows 2 to 4, so (30, 0) lands on (10, 2) and (1, 9) on (5, 4).
    console.MoveMouse(30, 0).Press(1, 9);
    console.TakeElapsedTicks();
    EXPECT_EQ(console.MouseColumn(), 10);
    EXPECT_EQ(console.MouseRow(), 2);
    console.TakeElapsedTicks();
    EXPECT_EQ(console.MouseColumn(), 5);
    EXPECT_EQ(console.MouseRow(), 4);
    // The button is still down from Press, yet an absent mouse reports none.
    console.SetMousePresent(false);
    EXPECT_EQ(console.MouseButtons(), 0);
}

TEST(ScriptedConsole, ReadsRowsAsBytesAndAsUnicode) {
    ScriptedConsole console(6, 2);
    // The literal is split because a and b are hex digits and would otherwise extend the \xCD
    // escape.
    const char cells[] = "\xC9\xCD" "ab\x01\xB0";
    for (int i = 0; i < 6; ++i)
        console.WriteCell(i, 1, MakeCell(static_cast<std::uint8_t>(cells[i]), 0x1F));
    EXPECT_EQ(console.Row(1), std::string(cells, 6));
    EXPECT_EQ(console.RowUtf8(1), "╔═ab☺░");
    // Both corners are inclusive: columns 1 to 3 of the untouched row 0, then of row 1.
    EXPECT_EQ(console.Text(1, 0, 3, 1), "   \n\xCD" "ab");
    EXPECT_EQ(console.AttrLines(4, 0, 5, 1), (std::vector<std::string>{"0707", "1F1F"}));
    EXPECT_TRUE(console.AllAttrs(0, 1, 5, 1, 0x1F));
    EXPECT_FALSE(console.AllAttrs(0, 0, 5, 1, 0x1F));
}

}  // namespace
}  // namespace platform
