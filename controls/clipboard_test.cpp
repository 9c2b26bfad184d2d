/*
 * Drives the clipboard commands as a user would: scripted keys and clicks mark a block or place
 * the cursor, a posted COMMAND reaches the editor through a small document procedure, and the pump
 * runs until the result can be read. The tests compare the text, the clipboard, the cursor and the
 * screen, and also cover undo, the text limit and read-only editors. Positions are written
 * "line:column", counted from 0.
 */
#include <string>

#include "controls/clipboard.h"
#include "controls/editbox_undo.h"
#include "controls/controls_test_fixture.h"
#include "controls/editbox.h"
#include "core/command_ids.h"
#include "platform/key_codes.h"

namespace {

// The document window's part: the Edit commands that go through the clipboard.
int DocumentProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    // Commands that ClipboardCommand does not take, such as ID_UNDO or the ID_DELETETEXT sent by a
    // cut, go on to DefaultProc.
    if (message == COMMAND && ClipboardCommand(window, static_cast<int>(p1))) return 1;
    return DefaultProc(window, message, p1, p2);
}

class ClipboardTest : public ControlsTest {
protected:
    Window* Document(const char* text, std::uint16_t extra = 0) {
        return Editor(text, 22, 12, extra, DocumentProc);
    }
    void Command(Window* e, int id) {
        PostMessage(e, COMMAND, id, 0);
        Pump();
    }
    // Marks from the cursor with Shift and the given keys.
    void Mark(std::initializer_list<KeyCode> keys) {
        // The keys are only queued here; the marking happens when the queue is pumped.
        for (KeyCode k : keys) console.Key(k, SHIFT_LEFT);
        Pump();
    }
    static std::string Held() {
        return std::string(clipboard.clipboardText.begin(), clipboard.clipboardText.end());
    }
};

TEST_F(ClipboardTest, CopyTakesTheBlockExactlyAndLeavesTheText) {
    Window* e = Document("abcde\nfghij\n");
    ClickAt(e, 0, 2);
    // Down goes from 0:2 to 1:2 and Right to 1:3, so the block crosses a line end.
    Mark({KEY_DN, KEY_RIGHT});
    ASSERT_EQ(Block(e), "0:2-1:3");
    // Marking alone must not fill the clipboard.
    EXPECT_FALSE(clipboard.holdsText);
    Command(e, ID_COPY);
    EXPECT_EQ(Held(), "cde\nfgh");
    EXPECT_EQ(clipboard.clipboardLength, 7);
    EXPECT_FALSE(BlockExists(e));
    EXPECT_EQ(Text(e), "abcde\nfghij\n");
    EXPECT_EQ(e->textModified, 0);
    // After the copy no cell of the first text row may still show the selected colour.
    EXPECT_EQ(Marks(1, 1, 20, kTextSelected), std::string(20, '.'));
}

TEST_F(ClipboardTest, PasteInsertsBeforeTheCursorAndCanBeRepeated) {
    Window* e = Document("copy me\nxyz\n");
    Mark({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
    Command(e, ID_COPY);
    ClickAt(e, 1, 2);
    Command(e, ID_PASTE);
    EXPECT_EQ(Text(e), "copy me\nxycopyz\n");
    // The cursor stays before the inserted text, so the second paste lands in front of the first.
    EXPECT_EQ(Cursor(e), "1:2");
    EXPECT_EQ(ScreenRow(2, 1, 8), "xycopyz ");
    Command(e, ID_PASTE);
    EXPECT_EQ(Text(e), "copy me\nxycopycopyz\n");
    EXPECT_EQ(Held(), "copy");
    EXPECT_EQ(e->textModified, 1);
}

TEST_F(ClipboardTest, PastingALineEndSplitsTheLine) {
    Window* e = Document("ab\n12345\n");
    Mark({KEY_DN});  // "ab\n"
    Command(e, ID_COPY);
    ClickAt(e, 1, 1);
    Command(e, ID_PASTE);
    // "ab\n" goes in after the "1", so the rest of that line, "2345", becomes a third line.
    EXPECT_EQ(Text(e), "ab\n1ab\n2345\n");
    EXPECT_EQ(e->lineCount, 3);
    EXPECT_EQ(ScreenRow(3, 1, 5), "2345 ");
}

TEST_F(ClipboardTest, CutKeepsTheTextInTheClipboardAndInTheUndoCopy) {
    Window* e = Document("one two three\n");
    ClickAt(e, 0, 4);
    // Ctrl+Right runs to the start of the next word, so the space after "two" belongs to the
    // block.
    Mark({KEY_CTRL_RIGHT});
    Command(e, ID_CUT);
    EXPECT_EQ(Text(e), "one three\n");
    EXPECT_EQ(Held(), "two ");
    EXPECT_EQ(Cursor(e), "0:4");
    // Moves the cursor behind "three", so the paste joins the two words and ends with the space.
    console.Key(KEY_END);
    Pump();
    Command(e, ID_PASTE);
    EXPECT_EQ(Text(e), "one threetwo \n");
    // Undo takes back the paste, then the cut.
    Command(e, ID_UNDO);
    EXPECT_EQ(Text(e), "one three\n");
    Command(e, ID_UNDO);
    EXPECT_EQ(Text(e), "one two three\n");
}

TEST_F(ClipboardTest, PasteThatWouldPassTheLimitIsRefusedWholly) {
    Window* e = Document("0123456789\nx\n");
    ASSERT_EQ(SendMessage(e, SETTEXTLENGTH, 22, 0), 1);  // at most 23 characters
    Mark({KEY_END, KEY_RIGHT});                           // 11 characters
    Command(e, ID_COPY);
    // The text has 13 characters, and 13 + 11 = 24 is one more than allowed. Nothing is inserted,
    // not even the part that would fit.
    Command(e, ID_PASTE);
    EXPECT_EQ(Text(e), "0123456789\nx\n");
    EXPECT_EQ(console.Beeps(), 1);
    ClickAt(e, 0, 0);
    Mark({KEY_END});  // 10 characters fit exactly
    Command(e, ID_COPY);
    Command(e, ID_PASTE);
    EXPECT_EQ(Text(e), "01234567890123456789\nx\n");
    // 13 + 10 = 23 just fits; the count is still 1, so the second paste made no beep.
    EXPECT_EQ(console.Beeps(), 1);
}

TEST_F(ClipboardTest, AnUndoThatNoLongerFitsKeepsItsStep) {
    Window* e = Document("0123456789\n");
    Mark({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
    Command(e, ID_CUT);
    ASSERT_EQ(SendMessage(e, SETTEXTLENGTH, 8, 0), 1);  // at most 9 characters: the old 11 do not fit
    Command(e, ID_UNDO);
    // The cut left 8 characters and undoing it would need 11, so the undo is refused with a beep
    // and its step stays available.
    EXPECT_EQ(Text(e), "3456789\n");
    EXPECT_EQ(console.Beeps(), 1);
    EXPECT_TRUE(CanUndo(e));
}

TEST_F(ClipboardTest, AReadOnlyEditorCanBeCopiedFromButNotCutOrPastedInto) {
    Window* e = Document("fixed text\n", ATTR_READONLY);
    Mark({KEY_CTRL_RIGHT});
    // On a read-only text the cut acts as a copy, which also fills the clipboard; the paste below
    // is therefore refused for the attribute and not for want of text.
    Command(e, ID_CUT);
    EXPECT_EQ(Held(), "fixed ");
    EXPECT_EQ(Text(e), "fixed text\n");
    Command(e, ID_PASTE);
    EXPECT_EQ(Text(e), "fixed text\n");
}

TEST_F(ClipboardTest, CopyWithoutABlockLeavesTheClipboardAlone) {
    Window* e = Document("abc\n");
    Mark({KEY_RIGHT});
    Command(e, ID_COPY);
    // The first copy cleared the block, so this one finds none and must not empty the clipboard.
    Command(e, ID_COPY);
    EXPECT_EQ(Held(), "a");
    EXPECT_EQ(ClipboardCommand(e, ID_SAVE), false);
}

}  // namespace
