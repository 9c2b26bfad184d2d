/*
 * Drives a multi-line editor through a simulated console and checks how a block gets marked and
 * what the block commands make of it. Keys, mouse actions and clock ticks are queued on `console`
 * and worked off by Pump(), so the expectations stand after it. A typical test fills an editor,
 * marks with Shift or a drag, and compares the block as "line:column-line:column" with the marks
 * on the screen. Command() then runs a block command, and the outcome is read from the text, the
 * cursor and undoText, which ID_UNDO draws on.
 */
#include <string>
#include <vector>

#include "controls/controls_test_fixture.h"
#include "controls/editbox.h"
#include "controls/editbox_blocks.h"
#include "core/command_ids.h"
#include "platform/key_codes.h"

namespace {

class BlockTest : public ControlsTest {
protected:
    void Command(Window* e, int id) {
        // Posted rather than sent, so the command takes its turn in the queue; Pump() delivers it
        // before the caller checks anything.
        PostMessage(e, COMMAND, id, 0);
        Pump();
    }
    // Screen row of a line, client columns 0..19 as marks.
    std::string LineMarks(const Window* e, int line) const {
        return Marks(e->rect.top + 1 + line - e->topLine, 1, 20, kTextSelected);
    }
};

// --- marking with the keyboard

TEST_F(BlockTest, ShiftRightMarksAndAPlainMoveDropsTheBlock) {
    Window* e = Editor("abcdefgh\nnext\n");
    ClickAt(e, 0, 2);
    console.Key(KEY_RIGHT, SHIFT_LEFT).Key(KEY_RIGHT, SHIFT_LEFT).Key(KEY_RIGHT, SHIFT_LEFT);
    Pump();
    EXPECT_EQ(markingState.shiftMarking, 1);
    // Releasing Shift ends the marking but not the block; it takes the plain KEY_LEFT below to
    // drop that, moving the cursor from the block's end at 5 to 4.
    console.Shift(0);
    Pump();
    EXPECT_EQ(markingState.shiftMarking, 0);
    EXPECT_EQ(Block(e), "0:2-0:5");
    EXPECT_EQ(LineMarks(e, 0), "..SSS...............");
    console.Key(KEY_LEFT);
    Pump();
    EXPECT_FALSE(BlockExists(e));
    EXPECT_EQ(Cursor(e), "0:4");
    EXPECT_EQ(LineMarks(e, 0), "....................");
}

TEST_F(BlockTest, MarkingBackwardsIsNormalisedWhenShiftGoesUp) {
    Window* e = Editor("0\n1\n2\n3\n4\n5\n6\n");
    ClickAt(e, 5, 0);
    console.Key(KEY_UP, SHIFT_LEFT);
    Pump();
    EXPECT_EQ(Block(e), "5:0-4:0");  // anchor first while marking
    console.Shift(0);
    Pump();
    EXPECT_EQ(Block(e), "4:0-5:0");
    EXPECT_EQ(LineMarks(e, 4), "S...................");
    EXPECT_EQ(LineMarks(e, 5), "....................");
}

TEST_F(BlockTest, AShiftMoveFromTheBlocksEndGrowsItOn) {
    Window* e = Editor("abcdefgh\n");
    // The first two moves leave the block 0:0-0:2 with the cursor on its end, so the third, after
    // Shift was released, carries the same block on to 0:3.
    console.Key(KEY_RIGHT, SHIFT_LEFT).Key(KEY_RIGHT, SHIFT_LEFT).Shift(0).Key(KEY_RIGHT, SHIFT_LEFT);
    Pump();
    EXPECT_EQ(Block(e), "0:0-0:3");
    // From anywhere else a new block begins at the cursor.
    console.Key(KEY_RIGHT).Key(KEY_RIGHT, SHIFT_LEFT);
    Pump();
    EXPECT_EQ(Block(e), "0:4-0:5");
    EXPECT_EQ(LineMarks(e, 0), "....S...............");
}

TEST_F(BlockTest, ShiftWithWordAndLineKeys) {
    Window* e = Editor("one two three\nfour five\n");
    console.Key(KEY_CTRL_RIGHT, SHIFT_LEFT | SHIFT_CTRL).Key(KEY_DN, SHIFT_LEFT).Key(KEY_END, SHIFT_LEFT);
    Pump();
    EXPECT_EQ(Block(e), "0:0-1:9");
    EXPECT_EQ(LineMarks(e, 0), "SSSSSSSSSSSSS.......");
    EXPECT_EQ(LineMarks(e, 1), "SSSSSSSSS...........");
}

// --- marking with the mouse

TEST_F(BlockTest, DraggingBackwardsMarksFromTheReleaseToThePress) {
    Window* e = Editor("line zero here\nline one is here\nline two is here\nline three is here\n");
    // Screen cells are one more than client cells: the press at (11, 4) is 3:10 and the last move
    // to (3, 2) is 1:2. The cursor ends on the block's later end, which here is the press.
    console.Tick(10).Press(11, 4).MoveMouse(8, 3).MoveMouse(5, 2).MoveMouse(3, 2).Release();
    Pump();
    EXPECT_EQ(Block(e), "1:2-3:10");
    EXPECT_EQ(Cursor(e), "3:10");
    EXPECT_EQ(LineMarks(e, 1), "..SSSSSSSSSSSSSS....");
    EXPECT_EQ(LineMarks(e, 2), "SSSSSSSSSSSSSSSS....");
    EXPECT_EQ(LineMarks(e, 3), "SSSSSSSSSS..........");
    int left, top, right, bottom;
    console.MouseTravel(left, right, top, bottom);
    EXPECT_EQ(right - left, 79);  // the mouse is free again
}

TEST_F(BlockTest, AClickWithoutADragLeavesNoBlock) {
    Window* e = Editor("some text\n");
    console.Key(KEY_RIGHT, SHIFT_LEFT);
    Pump();
    ASSERT_TRUE(BlockExists(e));
    ClickAt(e, 0, 5);
    EXPECT_FALSE(BlockExists(e));
    EXPECT_EQ(Cursor(e), "0:5");
}

TEST_F(BlockTest, HoldingADragOnTheBottomFrameScrollsAndExtends) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
    Window* e = Editor(text.c_str());
    // The press is on 4:2. Row 10 is the last client row and row 11 the bottom frame, so the last
    // move scrolls by one line and the block's end follows to the new bottom line, 1 + 9 = 10.
    console.Tick(10).Press(3, 5).MoveMouse(4, 10).MoveMouse(4, 11);
    Pump();
    EXPECT_EQ(e->topLine, 1);
    EXPECT_EQ(Block(e), "4:2-10:3");
    // With the mouse held still, the clock drives the scrolling. Seven ticks at once and the
    // single tick later each bring one line.
    console.Tick(7);
    Pump();
    EXPECT_EQ(e->topLine, 2);
    EXPECT_EQ(Block(e), "4:2-11:3");
    console.Tick(1);
    Pump();
    EXPECT_EQ(e->topLine, 3);
    EXPECT_EQ(Block(e), "4:2-12:3");
    EXPECT_EQ(LineMarks(e, 12), "SSS.................");
    console.Release();
    Pump();
    EXPECT_EQ(Block(e), "4:2-12:3");
    EXPECT_EQ(markingState.markingActive, 0);
}

// --- the block commands

constexpr const char* kFiveLines = "zero\nonexxxx\ntwo\nthree\nfour\n";

TEST_F(BlockTest, DeleteTextJoinsTheEndsAndUndoPutsItBack) {
    Window* e = Editor(kFiveLines);
    ClickAt(e, 1, 4);
    // The block runs from offset 9 to 17, so the eight characters "xxx\ntwo\n" go and "onex" meets
    // "three" on one line.
    console.Key(KEY_DN, SHIFT_LEFT).Key(KEY_DN, SHIFT_LEFT).Key(KEY_HOME, SHIFT_LEFT);
    Pump();
    ASSERT_EQ(Block(e), "1:4-3:0");
    Command(e, ID_DELETETEXT);
    EXPECT_EQ(Text(e), "zero\nonexthree\nfour\n");
    EXPECT_EQ(Cursor(e), "1:4");
    EXPECT_FALSE(BlockExists(e));
    EXPECT_EQ(std::string(e->undoText.begin(), e->undoText.end()), "xxx\ntwo\n");
    EXPECT_EQ(ScreenRow(2, 1, 10), "onexthree ");
    ExpectCursorShown(e);
    Command(e, ID_UNDO);
    EXPECT_EQ(Text(e), kFiveLines);
    EXPECT_EQ(Cursor(e), "1:4");
    EXPECT_TRUE(e->undoText.empty());
    // The first undo emptied undoText, so a second one has nothing to insert and must leave the
    // text alone.
    Command(e, ID_UNDO);
    EXPECT_EQ(Text(e), kFiveLines);
}

TEST_F(BlockTest, ClearEmptiesTheBlockButKeepsItsLineBreaks) {
    Window* e = Editor(kFiveLines);
    ClickAt(e, 1, 4);
    console.Key(KEY_DN, SHIFT_LEFT).Key(KEY_DN, SHIFT_LEFT).Key(KEY_HOME, SHIFT_LEFT);
    Pump();
    Command(e, ID_CLEAR);
    EXPECT_EQ(Text(e), "zero\nonex\n\nthree\nfour\n");
    EXPECT_EQ(Cursor(e), "1:4");
    EXPECT_EQ(e->lineCount, 5);
    // ID_CLEAR left the block's two line breaks standing, and undo inserts "xxx\ntwo\n" in front
    // of them, so the text comes back with two breaks more than it had.
    Command(e, ID_UNDO);  // the whole cleared text, line breaks included, at the cursor
    EXPECT_EQ(Text(e), "zero\nonexxxx\ntwo\n\n\nthree\nfour\n");
}

TEST_F(BlockTest, TypingReplacesTheBlockAndTheDeletionCanBeUndone) {
    Window* e = Editor("hello world\n");
    // The marked "hello " is deleted by the first typed character; the rest of "bye " is plain
    // typing and must not disturb undoText.
    console.Key(KEY_CTRL_RIGHT, SHIFT_LEFT | SHIFT_CTRL).Type("bye ");
    Pump();
    EXPECT_EQ(Text(e), "bye world\n");
    EXPECT_EQ(Cursor(e), "0:4");
    EXPECT_EQ(std::string(e->undoText.begin(), e->undoText.end()), "hello ");
}

TEST_F(BlockTest, UndoAfterTypingOverABlockPutsBackTheTextAsItWas) {
    struct Case {
        const char* name;
        std::vector<KeyCode> typed;
    };
    const Case cases[] = {
        {"one character", {'X'}},
        {"several, a line break and a Backspace", {'X', 'Y', KEY_ENTER, 'Z', KEY_BS}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Window* e = Editor("line 01\nline 02\n");
        ClickAt(e, 0, 0);
        console.Key(KEY_RIGHT, SHIFT_LEFT).Shift(0);
        for (KeyCode key : test.typed) console.Key(key);
        Pump();
        Command(e, ID_UNDO);
        EXPECT_EQ(Text(e), "line 01\nline 02\n");
        EXPECT_EQ(Cursor(e), "0:0");
        EXPECT_TRUE(e->undoText.empty());
        SendMessage(e, CLOSE_WINDOW, 0, 0);
    }
    // Moved away and typed elsewhere: what was typed stays, the block comes back at the cursor.
    Window* e = Editor("line 01\n");
    console.Key(KEY_RIGHT, SHIFT_LEFT).Shift(0).Type("X").Key(KEY_END).Type("!");
    Pump();
    Command(e, ID_UNDO);
    EXPECT_EQ(Text(e), "Xine 01!l\n");
}

TEST_F(BlockTest, CommandsWithoutABlockDoNothing) {
    Window* e = Editor(kFiveLines);
    // A click leaves no block, so the two commands find nothing to take and ID_UNDO nothing to
    // restore; textModified must stay 0 too.
    ClickAt(e, 2, 1);
    Command(e, ID_DELETETEXT);
    Command(e, ID_CLEAR);
    Command(e, ID_UNDO);
    EXPECT_EQ(Text(e), kFiveLines);
    EXPECT_EQ(e->textModified, 0);
}

TEST_F(BlockTest, ParagraphJoinsShortLinesAndBreaksThemAtTheWindowWidth) {
    // "one two three four" takes 18 columns and " five" would make it 23, over the 21 available,
    // so the break falls there. The empty line ends the paragraph and keeps "next" out of it.
    Window* e = Editor("one two\nthree four\nfive six seven\neight\n\nnext\n", 23);  // 21 columns
    ClickAt(e, 0, 4);
    Command(e, ID_PARAGRAPH);
    EXPECT_EQ(Text(e), "one two three four\nfive six seven eight\n\nnext\n");
    EXPECT_EQ(Cursor(e), "0:4");
    EXPECT_EQ(e->textModified, 1);
    EXPECT_EQ(ScreenRow(2, 1, 21), "five six seven eight ");
    ExpectCursorShown(e);
}

TEST_F(BlockTest, ParagraphKeepsAWordLongerThanTheWidthWhole) {
    // The long word fits on no line, so it gets one of its own and runs past the width instead of
    // being cut.
    Window* e = Editor("a\nbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\ncc dd\n", 12);  // 10 columns
    Command(e, ID_PARAGRAPH);
    EXPECT_EQ(Text(e), "a\nbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\ncc dd\n");
}

TEST_F(BlockTest, ParagraphOnABlankLineOnlyMovesDown) {
    Window* e = Editor("text\n   \nmore\n");
    // With the cursor on a line of spaces there is no paragraph to reformat: the command steps to
    // the next line and leaves textModified at 0.
    ClickAt(e, 1, 2);
    Command(e, ID_PARAGRAPH);
    EXPECT_EQ(Text(e), "text\n   \nmore\n");
    EXPECT_EQ(Cursor(e), "2:0");
    EXPECT_EQ(e->textModified, 0);
}

TEST_F(BlockTest, ParagraphJoinsAFollowingLineOfSpaces) {
    // The break after "cc" turns into a space before the line's own two, which makes three. The
    // break after the spaces stays, so "dd" keeps its own line although it would fit.
    Window* e = Editor("aa bb\ncc\n  \ndd\n", 23);
    Command(e, ID_PARAGRAPH);
    EXPECT_EQ(Text(e), "aa bb cc   \ndd\n");
}

TEST_F(BlockTest, ParagraphOfABlockSetsItApartWithEmptyLines) {
    Window* e = Editor("intro text here\nalpha beta\ngamma delta epsilon zeta\nrest\n", 23);
    ClickAt(e, 1, 0);
    console.Key(KEY_DN, SHIFT_LEFT).Key(KEY_DN, SHIFT_LEFT);
    Pump();
    ASSERT_EQ(Block(e), "1:0-3:0");
    Command(e, ID_PARAGRAPH);
    // "alpha beta gamma" is 16 columns and " delta" would make 22, one too many. The block's last
    // line break becomes the space after "zeta", and the cursor lands behind the block, on "rest".
    EXPECT_EQ(Text(e), "intro text here\n\nalpha beta gamma\ndelta epsilon zeta \n\nrest\n");
    EXPECT_EQ(Cursor(e), "5:0");
    EXPECT_FALSE(BlockExists(e));
}

TEST_F(BlockTest, ParagraphOfABlockInsideALine) {
    Window* e = Editor("keep this part and reformat the rest\n", 23);
    ClickAt(e, 0, 5);
    console.Key(KEY_END, SHIFT_LEFT);
    Pump();
    Command(e, ID_PARAGRAPH);
    EXPECT_EQ(Text(e), "keep \n\nthis part and\nreformat the rest\n\n\n");
    EXPECT_EQ(Cursor(e), "5:0");
}

TEST_F(BlockTest, AReadOnlyEditorRefusesTheBlockCommands) {
    Window* e = Editor(kFiveLines, 22, 12, ATTR_READONLY);
    // Marking changes no text, so it works in a read-only editor; the commands are therefore
    // refused with a block present, not for want of one.
    console.Key(KEY_DN, SHIFT_LEFT);
    Pump();
    ASSERT_TRUE(BlockExists(e));
    Command(e, ID_DELETETEXT);
    Command(e, ID_CLEAR);
    Command(e, ID_PARAGRAPH);
    EXPECT_EQ(Text(e), kFiveLines);
}

}  // namespace
