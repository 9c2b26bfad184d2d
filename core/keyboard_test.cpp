/*
 * Checks the key tables as plain lookups, and the cursor, key-wait and mouse services against a
 * scripted console. The fixture's session supplies that console and an initialised message system,
 * whose own saved cursor already sits on the stack. The tests act through the service calls or
 * SendMessage, then read the result back from the console or the program-wide state.
 */
#include "core/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/test_support.h"

namespace {

TEST(KeyCodeTest, ExtendedKeysAreTheScanCodeWithBit7AndBit12) {
    EXPECT_EQ(ExtendedKey(0x3B), KEY_F1);
    // 84h already has bit 7 set, so the bits must be ORed in, giving 1084h; adding 1080h would
    // carry into 1104h.
    EXPECT_EQ(ExtendedKey(0x84), KEY_CTRL_PGUP);  // not 1104h
    EXPECT_EQ(ExtendedKey(0x0F), KEY_SHIFT_TAB);
}

TEST(KeyLabelTest, SeventyFiveRowsAndTheEndRow) {
    int rows = 0;
    while (keyLabels[rows].code != 0xFFFF) ++rows;
    EXPECT_EQ(rows, 75);
    struct Case {
        std::uint16_t code;
        const char* label;
    };
    const Case cases[] = {
        {KEY_F1, "F1"},           {KEY_F10, "F10"},           {KEY_CTRL_F4, "Ctrl+F4"},
        {KEY_ALT_F10, "Alt+F10"}, {KEY_LEFT, "BS"},           {KEY_CTRL_LEFT, "Ctrl+BS"},
        {KEY_ALT_BS, "Alt+BS"},   {KEY_CTRL_INS, "Ctrl+Ins"}, {KEY_CTRL_PGUP, "Ctrl+PgUp"},
        {KEY_ALT_A, "Alt+A"},     {KEY_ALT_Z, "Alt+Z"},       {KEY_SHIFT_TAB, "Shift+Tab"},
    };
    for (const Case& c : cases) {
        // Stops the test at a missing row, before the string comparison is handed a null pointer.
        ASSERT_NE(KeyLabelFor(c.code), nullptr) << c.label;
        EXPECT_STREQ(KeyLabelFor(c.code), c.label);
        EXPECT_EQ(KeyCodeForLabel(c.label), c.code);
    }
    EXPECT_EQ(KeyLabelFor(KEY_ESC), nullptr);
    EXPECT_EQ(KeyLabelFor(KEY_RIGHT), nullptr);
    EXPECT_EQ(KeyCodeForLabel("Esc"), 0);
    EXPECT_EQ(KeyCodeForLabel(nullptr), 0);
}

TEST(AltKeyCharTest, LettersAndDigits) {
    struct Case {
        KeyCode code;
        char expected;
    };
    // Codes other than Alt with a letter or digit give 0, including a plain 'a'.
    const Case cases[] = {{KEY_ALT_A, 'a'}, {KEY_ALT_M, 'm'}, {KEY_ALT_Z, 'z'}, {KEY_ALT_0, '0'},
                          {KEY_ALT_1, '1'}, {KEY_ALT_9, '9'}, {KEY_F1, 0},      {'a', 0},
                          {KEY_ALT_MINUS, 0}};
    for (const Case& c : cases) EXPECT_EQ(AltKeyChar(c.code), c.expected) << c.code;
}

class KeyboardTest : public ::testing::Test {
protected:
    CoreTestSession session;
    // Bound to a member of session, so it must be declared after it.
    platform::ScriptedConsole& console = session.console;
};

TEST_F(KeyboardTest, TheCursorStackHoldsFifty) {
    for (int i = 0; i < CURSOR_STACK_SIZE + 1; ++i) {
        SetCursorPosition(i, i % 25);
        SaveCursor();
    }
    // The session's InitMessageSystem took the first entry: 49 of these were kept.
    EXPECT_EQ(keyboardState.cursorDepth, CURSOR_STACK_SIZE);
    // Columns 0 to 48 were kept and the saves of 49 and 50 dropped, so the top entry is 48.
    RestoreCursor();
    EXPECT_EQ(console.CursorColumn(), 48);
    // Exchanges the top two entries, 47 and 46, so 46 comes back first.
    SwapSavedCursors();
    RestoreCursor();
    EXPECT_EQ(console.CursorColumn(), 46);
    RestoreCursor();
    EXPECT_EQ(console.CursorColumn(), 47);
    while (keyboardState.cursorDepth > 0) RestoreCursor();
    SetCursorPosition(3, 4);
    RestoreCursor();  // an empty stack: nothing happens
    EXPECT_EQ(console.CursorColumn(), 3);

    SetCursorPosition(12, 7);
    SetCursorShape(platform::CURSOR_BLOCK);
    HideCursor();
    std::uint16_t position = 0, shape = 0;
    GetCursor(position, shape);
    // Row 7 is in the high byte and column 12 (0Ch) in the low byte.
    EXPECT_EQ(position, 0x070C);
    EXPECT_EQ(shape, platform::CURSOR_BLOCK | platform::CURSOR_HIDDEN_BIT);
    ShowCursor();
    EXPECT_EQ(console.CursorShape(), platform::CURSOR_BLOCK);
}

TEST_F(KeyboardTest, ReadKeyWaitsAndTheTimersKeepRunning) {
    messageSystem.clockCountdown = 10;
    // Both steps are scripted before ReadKey, which blocks until a key comes. The first brings
    // only ticks, taking the countdown from 10 to 6.
    console.Then([&] { console.Tick(4); });
    console.Then([&] { console.Key(KEY_F3); });
    EXPECT_EQ(ReadKey(), KEY_F3);
    EXPECT_EQ(messageSystem.clockCountdown, 6);
}

TEST_F(KeyboardTest, MouseTravelAndLineModes) {
    Rect travel = MakeRect(2, 3, 40, 20);
    // With no window there is no procedure to refuse the message, so SendMessage goes straight to
    // the system action.
    SendMessage(nullptr, MOUSE_TRAVEL, PtrParam(&travel), 0);
    int left = 0, top = 0, right = 0, bottom = 0;
    console.MouseTravel(left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{2, 3, 40, 20}));
    // Column 70 and row 24 lie outside the travel, so the pointer stops at its right and bottom
    // limits.
    SendMessage(nullptr, MOUSE_CURSOR, 70, 24);
    int column = 0, row = 0;
    SendMessage(nullptr, CURRENT_MOUSE_CURSOR, PtrParam(&column), PtrParam(&row));
    EXPECT_EQ(column, 40);
    EXPECT_EQ(row, 20);

    SwitchTo43Lines();
    EXPECT_EQ(ScreenHeight(), 43);
    // The reset takes its limits from the current screen size, so it must follow the mode switch
    // to reach row 42.
    SendMessage(nullptr, RESET_MOUSE, 0, 0);
    console.MouseTravel(left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{left, top, right, bottom}), (std::vector<int>{0, 0, 79, 42}));
    SwitchTo25Lines();
    EXPECT_EQ(ScreenHeight(), 25);
}

}  // namespace
