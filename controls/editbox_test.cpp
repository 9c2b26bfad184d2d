/*
 * Exercises the editor control through a simulated console: typing, moving, scrolling, limits,
 * sizing and the single-line form used as a dialog field. Input is queued on `console` and handled
 * by Pump(), while messages such as SETTEXT are sent directly and answer at once. The multi-line
 * tests open a framed window with 20 by 10 text cells unless they give a size; FieldTest builds an
 * unframed field of one row under a parent that logs its messages. Results are compared in text,
 * cursor and view (topLine, leftColumn), and often on the screen, since these must agree after a
 * change.
 */
#include <string>
#include <vector>

#include "controls/clipboard.h"
#include "controls/controls_test_fixture.h"
#include "controls/editbox.h"
#include "core/command_ids.h"
#include "core/keyboard.h"
#include "platform/key_codes.h"

namespace {

using EditBoxTest = ControlsTest;

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// --- typing

TEST_F(EditBoxTest, TypingIntoAnEmptyEditorEndsTheTextWithANewline) {
    // Given no text, the editor starts unmodified. The first typing also supplies the closing
    // newline, and the cursor stays in front of it.
    Window* e = Editor(nullptr);
    EXPECT_EQ(e->textCapacity, kMultiLineCapacity);
    EXPECT_EQ(e->textModified, 0);
    console.Type("ab");
    Pump();
    EXPECT_EQ(Text(e), "ab\n");
    EXPECT_EQ(Cursor(e), "0:2");
    EXPECT_EQ(e->textModified, 1);
    EXPECT_EQ(ScreenRow(1, 1, 4), "ab  ");
    ExpectCursorShown(e);
    EXPECT_EQ(console.CursorShape(), platform::CURSOR_BLOCK);
}

TEST_F(EditBoxTest, EnterSplitsTheLineAndTheCursorStartsTheNewOne) {
    Window* e = Editor("hello world\n");
    ClickAt(e, 0, 5);
    console.Key(KEY_ENTER);
    Pump();
    EXPECT_EQ(Text(e), "hello\n world\n");
    EXPECT_EQ(Cursor(e), "1:0");
    EXPECT_EQ(ScreenRow(1, 1, 7), "hello  ");
    EXPECT_EQ(ScreenRow(2, 1, 7), " world ");
    ExpectCursorShown(e);
}

TEST_F(EditBoxTest, OvertypeReplacesCharactersButNeverALineEnd) {
    Window* e = Editor("abc\ndef\n");
    // The flag is set directly, so the underline shape is checked after the click has placed the
    // cursor anew.
    e->insertOn = 0;
    ClickAt(e, 0, 1);
    EXPECT_EQ(console.CursorShape(), platform::CURSOR_UNDERLINE);
    // X and Y replace "b" and "c"; Z meets the line end and is inserted before it, so "def" stays
    // on its own line.
    console.Type("XYZ");
    Pump();
    EXPECT_EQ(Text(e), "aXYZ\ndef\n");
    EXPECT_EQ(ScreenRow(1, 1, 5), "aXYZ ");
    EXPECT_EQ(Cursor(e), "0:4");
}

TEST_F(EditBoxTest, DeletingAndBackspacing) {
    struct Case {
        const char* text;
        int line;
        int column;
        KeyCode key;
        const char* result;
        const char* cursor;
    };
    // The first row and the KEY_BS row at 0:0 leave the text as it was, yet they differ: KEY_DEL
    // on the closing newline is silent, KEY_BS at the start beeps.
    const Case cases[] = {
        {"ab\ncd\n", 1, 2, KEY_DEL, "ab\ncd\n", "1:2"},        // the closing newline stays
        {"ab\ncd\n", 0, 2, KEY_DEL, "abcd\n", "0:2"},          // a line end joins
        {"a\nb\nc\nd\n", 3, 0, KEY_BS, "a\nb\ncd\n", "2:1"},   // back over a line start
        {"ab\n", 0, 0, KEY_BS, "ab\n", "0:0"},                 // nothing before the start
        {"abc\n", 0, 1, KEY_DEL, "ac\n", "0:1"},
        {"abc", 0, 2, KEY_DEL, "ab", "0:2"},                   // a last line without newline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Window* e = Editor(c.text);
        ClickAt(e, c.line, c.column);
        // The beep count runs on over the cases, so each one measures only its own increase.
        const int beeps = console.Beeps();
        console.Key(c.key);
        Pump();
        EXPECT_EQ(Text(e), c.result);
        EXPECT_EQ(Cursor(e), c.cursor);
        // Only a key that finds nothing to take away beeps.
        EXPECT_EQ(console.Beeps() - beeps, std::string(c.text) == c.result && c.key == KEY_BS ? 1 : 0);
        EXPECT_EQ(e->textModified, std::string(c.text) == c.result ? 0 : 1);
        // A case opens its own editor, so the finished one is closed before the next begins.
        SendMessage(e, CLOSE_WINDOW, 0, 0);
    }
}

TEST_F(EditBoxTest, TabsFillToTheNextStop) {
    struct Case {
        int column;
        bool insert;
        const char* result;
        int cursor;
    };
    // Stops lie every 4 columns. From column 5 three spaces reach column 8, while from column 4,
    // already on a stop, a full four are added.
    const Case cases[] = {
        {5, true, "abcde   fgh\n", 8},
        {4, true, "abcd    efgh\n", 8},
        {0, true, "    abcdefgh\n", 4},
        {1, false, "abcdefgh\n", 4},  // overtype moves over the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column);
        Window* e = Editor("abcdefgh\n");
        e->insertOn = c.insert ? 1 : 0;
        ClickAt(e, 0, c.column);
        console.Key(KEY_TAB);
        Pump();
        EXPECT_EQ(Text(e), c.result);
        EXPECT_EQ(e->cursorColumn, c.cursor);
        SendMessage(e, CLOSE_WINDOW, 0, 0);
    }
    // With stops every 8 columns, column 2 needs six spaces.
    editorSettings.tabWidth = 8;
    Window* e = Editor("ab\n");
    ClickAt(e, 0, 2);
    console.Key(KEY_TAB);
    Pump();
    EXPECT_EQ(Text(e), "ab      \n");
}

TEST_F(EditBoxTest, WordWrapMovesThePartialWordToANewLine) {
    Window* e = Editor("one two abcdefghijk\n");  // client 20 columns; the text ends at column 18
    e->wrapOn = 1;
    ClickAt(e, 0, 19);
    // The "l" would put the cursor on column 20, past the last visible column 19. The space before
    // the word gives way to the line break, and the cursor stays behind the "l", now at 1:12.
    console.Type("l");
    Pump();
    EXPECT_EQ(Text(e), "one two\nabcdefghijkl\n");
    EXPECT_EQ(Cursor(e), "1:12");
    EXPECT_EQ(ScreenRow(1, 1, 20), "one two             ");
    EXPECT_EQ(ScreenRow(2, 1, 20), "abcdefghijkl        ");
    ExpectCursorShown(e);
}

TEST_F(EditBoxTest, ASpaceTypedAtTheEdgeStartsTheNewLine) {
    Window* e = Editor("one two abcdefghijk\n");
    e->wrapOn = 1;
    ClickAt(e, 0, 19);
    // Here no partial word has to move: the break goes in before the typed space, and the cursor
    // is expected at the start of the new line.
    console.Type(" ");
    Pump();
    EXPECT_EQ(Text(e), "one two abcdefghijk\n \n");
    EXPECT_EQ(Cursor(e), "1:0");
}

TEST_F(EditBoxTest, AWrapWithNoRoomForTheLineBreakScrollsSidewaysAndLosesNothing) {
    const std::string first = "one two abcdefghijk\n";
    struct Case {
        const char* name;
        std::string rest;  // after the first line
        const char* typed;
        std::string firstAfter;
    };
    // The first case holds 20 + 64,900 + 80 = 65,000 characters, which leaves room for one more,
    // and the typed space takes it. The second has kMaxLines lines already, so turning a space
    // into a break would make one too many.
    const Case cases[] = {
        // The space fills the text to its limit: no room for the break after it.
        {"at the text limit", Repeat(std::string(99, 'a') + "\n", 649) + std::string(79, 'a') + "\n", " ",
         "one two abcdefghijk \n"},
        // The most lines a text holds: the space before the word must not be taken.
        {"at the line limit", std::string(kMaxLines - 1, '\n'), "l", "one two abcdefghijkl\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Window* e = Editor((first + test.rest).c_str());
        e->wrapOn = 1;
        ClickAt(e, 0, 19);
        console.Type(test.typed);
        Pump();
        // A plain truth check with the first 24 characters as its message; EXPECT_EQ would print
        // both texts of some 65,000 characters on failure.
        EXPECT_TRUE(Text(e) == test.firstAfter + test.rest) << Text(e).substr(0, 24);
        EXPECT_EQ(Cursor(e), "0:20");
        SendMessage(e, CLOSE_WINDOW, 0, 0);
    }
}

TEST_F(EditBoxTest, WithoutWrapTypingAtTheEdgeScrollsSideways) {
    Window* e = Editor("one two abcdefghijk\n");
    ClickAt(e, 0, 19);
    console.Type("lm");
    Pump();
    EXPECT_EQ(Text(e), "one two abcdefghijklm\n");
    // The cursor is at column 21 and the last client column is 19, so the view starts at 21 - 19 =
    // 2.
    EXPECT_EQ(e->leftColumn, 2);
    EXPECT_EQ(ScreenRow(1, 1, 20), "e two abcdefghijklm ");
    ExpectCursorShown(e);
}

// --- moving

TEST_F(EditBoxTest, MovementKeys) {
    Window* e = Editor("first line\nsecond\n\na much longer line that scrolls\nend\n");
    struct Move {
        KeyCode key;
        const char* cursor;
        int leftColumn;
    };
    const Move moves[] = {
        {KEY_END, "0:10", 0},       {KEY_DN, "1:6", 0},        {KEY_DN, "2:0", 0},
        {KEY_DN, "3:0", 0},         {KEY_END, "3:31", 12},     {KEY_UP, "2:0", 0},
        {KEY_RIGHT, "3:0", 0},      {KEY_LEFT, "2:0", 0},      {KEY_LEFT, "1:6", 0},
        {KEY_CTRL_END, "4:3", 0},   {KEY_RIGHT, "4:3", 0},     {KEY_CTRL_HOME, "0:0", 0},
        {KEY_CTRL_RIGHT, "0:6", 0}, {KEY_CTRL_RIGHT, "1:0", 0}, {KEY_CTRL_LEFT, "0:6", 0},
        {KEY_CTRL_LEFT, "0:0", 0},  {KEY_LEFT, "0:0", 0},      {KEY_HOME, "0:0", 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << m.key);
        console.Key(m.key);
        Pump();
        EXPECT_EQ(Cursor(e), m.cursor);
        EXPECT_EQ(e->leftColumn, m.leftColumn);
        ExpectCursorShown(e);
    }
}

TEST_F(EditBoxTest, ArrowsScrollTheTextToFollowTheCursor) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
    Window* e = Editor(text.c_str());
    for (int i = 0; i < 10; ++i) console.Key(KEY_DN);
    Pump();
    EXPECT_EQ(Cursor(e), "10:0");
    EXPECT_EQ(e->topLine, 1);
    EXPECT_EQ(ScreenRow(10, 1, 7), "line 10");
    ExpectCursorShown(e);
    // Paging moves topLine by the 10 visible rows and keeps the cursor on its row: 11 + 9 = 20.
    console.Key(KEY_PGDN);
    Pump();
    EXPECT_EQ(e->topLine, 11);
    EXPECT_EQ(Cursor(e), "20:0");
    EXPECT_EQ(e->cursorRow, 9);
    console.Key(KEY_PGUP).Key(KEY_PGUP);
    Pump();
    EXPECT_EQ(e->topLine, 0);
    EXPECT_EQ(Cursor(e), "9:0");
    ExpectCursorShown(e);
}

TEST_F(EditBoxTest, MouseClicksPlaceTheCursorOnTheText) {
    Window* e = Editor("short\na longer line\nend\n");
    ClickAt(e, 1, 3);
    EXPECT_EQ(Cursor(e), "1:3");
    ClickAt(e, 0, 15);
    EXPECT_EQ(Cursor(e), "0:5");  // beyond the line's end: at its end
    ClickAt(e, 7, 2);
    EXPECT_EQ(Cursor(e), "0:5");  // below the last line: nothing
    ExpectCursorShown(e);
}

TEST_F(EditBoxTest, TheCursorStaysOnItsTextAfterScrollsOntoShorterLines) {
    // 100 lines, of which the first 20 are wider than the window and the other 80 hold one
    // character.
    std::string text = Repeat(std::string(40, 'w') + "\n", 20) + Repeat("s\n", 80);
    Window* e = Editor(text.c_str(), 22, 12, ATTR_VSCROLL);
    console.Key(KEY_END);
    Pump();
    // The cursor is on column 40, and 40 - 19 = 21.
    ASSERT_EQ(e->leftColumn, 21);
    // A thumb drag to the end of the text: the cursor goes to the first shown line.
    console.Tick(10).Press(21, 2).MoveMouse(21, 9).Release();
    Pump();
    EXPECT_EQ(e->topLine, 90);
    EXPECT_EQ(Cursor(e), "90:0");
    EXPECT_EQ(e->leftColumn, 0);
    console.Type("X");
    Pump();
    EXPECT_EQ(CopyTextLine(e, 90), "Xs");
    EXPECT_EQ(CopyTextLine(e, 91), "s");
    ExpectCursorShown(e);
}

TEST_F(EditBoxTest, PagingRightOverAShortLineKeepsTheCursorAtItsEnd) {
    Window* e = Editor((std::string(60, 'w') + "\nab\n").c_str());
    ClickAt(e, 1, 2);
    // The 60-column line above gives the editor something to page across, but the cursor's own
    // line ends at column 2, and the cursor may not go beyond that.
    console.Key(KEY_CTRL_PGDN, SHIFT_CTRL);
    Pump();
    EXPECT_EQ(Cursor(e), "1:2");
    console.Type("c");
    Pump();
    EXPECT_EQ(Text(e), std::string(60, 'w') + "\nabc\n");
    ExpectCursorShown(e);
}

TEST_F(EditBoxTest, TheCursorBelongsToTheFocusedEditor) {
    Window* other = Create(EDITBOX, 30, 0, 5, 20, kFramed | ATTR_MULTILINE);
    Window* e = Editor("text\n");
    ClickAt(e, 0, 2);
    // The console has a single cursor. Painting the unfocused editor must not draw it over to that
    // window.
    SendMessage(other, PAINT, 0, 0);  // an editor without the focus repaints
    ExpectCursorShown(e);
    Window* plain = Create(NORMAL, 60, 0, 5, 10, ATTR_VISIBLE);
    // A plain window shows no cursor, so it disappears with the focus and has to be put back when
    // the editor regains it.
    Focus(plain);
    EXPECT_FALSE(console.CursorVisible());
    Focus(e);
    ExpectCursorShown(e);
}

// --- limits

TEST_F(EditBoxTest, TheBlockGrowsBy64BytesWhenFull) {
    // The text has no closing newline. Typing adds the "x" and that newline, 1023 + 2 = 1025
    // characters, which no longer fit in 1024 and call for one step.
    const std::string text(1023, 'a');
    Window* e = Editor(text.c_str());
    EXPECT_EQ(e->textCapacity, 1024);
    console.Key(KEY_CTRL_END, SHIFT_CTRL).Type("x");
    Pump();
    EXPECT_EQ(Text(e), text + "x\n");
    EXPECT_EQ(e->textCapacity, 1024 + kCapacityStep);
}

TEST_F(EditBoxTest, TypingStopsWithABeepAtTheTextLimit) {
    const std::string text = Repeat(std::string(99, 'a') + "\n", 650);  // 65000 characters
    Window* e = Editor(text.c_str());
    // The cursor is at 0:0. The "x" brings the text to 65,001 characters, its limit; the "y", and
    // later the line break of KEY_ENTER, are turned down with one beep each.
    console.Type("xy");
    Pump();
    EXPECT_EQ(Text(e), "x" + text);
    EXPECT_EQ(console.Beeps(), 1);
    console.Key(KEY_ENTER);
    Pump();
    EXPECT_EQ(Text(e), "x" + text);
    EXPECT_EQ(console.Beeps(), 2);
    // At 65,002 characters this is one over the limit. SETTEXT answers 0 and must leave the old
    // text whole, not cut the new one to fit.
    const std::string tooLong = text + "ab";
    EXPECT_EQ(SendMessage(e, SETTEXT, PtrParam(tooLong.c_str()), 0), 0);
    EXPECT_EQ(Text(e), "x" + text);
}

TEST_F(EditBoxTest, AnOverlongLineIsRefused) {
    Window* e = Editor(nullptr);
    const std::string longLine(kMaxLineLength + 1, 'a');
    EXPECT_EQ(SendMessage(e, SETTEXT, PtrParam(longLine.c_str()), 0), 0);
    // Exactly kMaxLineLength characters are accepted, the newline not counted; one more typed into
    // that line is refused with a beep.
    const std::string fullLine(kMaxLineLength, 'a');
    EXPECT_NE(SendMessage(e, SETTEXT, PtrParam((fullLine + "\n").c_str()), 0), 0);
    console.Type("b");
    Pump();
    EXPECT_EQ(console.Beeps(), 1);
    EXPECT_EQ(Text(e), fullLine + "\n");
}

// --- single-line fields

class FieldTest : public ControlsTest {
protected:
    Window* Field(const char* text) {
        parent = LoggingParent();
        // One row of 20 cells without a frame, so client column 0 is screen column 5 and a cursor
        // at column 5 shows at 10.
        Window* f = Create(EDITBOX, 5, 5, 1, 20, ATTR_VISIBLE, parent);
        SendMessage(f, CLEARTEXT, 0, 0);
        // ADDTEXT rather than SETTEXT: in a single-line field it also marks the text it was given,
        // which several tests start from.
        SendMessage(f, ADDTEXT, PtrParam(text), 0);
        SendMessage(f, PAINT, 0, 0);
        Focus(f);
        // Cleared last, so the log holds only what the test itself causes and none of the messages
        // from creation and focusing.
        messageLog.Clear();
        return f;
    }
    std::string Value(Window* f) {
        char buffer[128];
        // The count of 100 leaves room in the 128 bytes for the terminator. A field emptied by
        // typing or cutting still answers 1; after CLEARTEXT it answers 0, which would fail here.
        EXPECT_EQ(SendMessage(f, GETTEXT, PtrParam(buffer), 100), 1);
        return buffer;
    }
    Window* parent = nullptr;
};

TEST_F(FieldTest, ATextGivenByAddTextIsMarkedAndTypingReplacesIt) {
    Window* f = Field("hello");
    EXPECT_EQ(Block(f), "0:0-0:5");
    EXPECT_EQ(Marks(5, 5, 11, kTextSelected), "SSSSS..");
    EXPECT_EQ(console.CursorColumn(), 10);
    console.Type("x");
    Pump();
    EXPECT_EQ(Value(f), "x");
    EXPECT_EQ(Marks(5, 5, 11, kTextSelected), ".......");
}

// A field has no Edit menu: Ctrl+C copies the marked text, Ctrl+V pastes the clipboard's
// first line over the mark or at the cursor, which follows it, Ctrl+X cuts.
TEST_F(FieldTest, CtrlCXAndVCopyCutAndPasteInAField) {
    // The clipboard is a global, so it is emptied here and again at the end to keep this text from
    // other tests.
    clipboard = Clipboard{};
    Window* f = Field("C:\\DOCS");
    // The given text is marked, so Ctrl+C takes all of it. KEY_END then drops the mark, without
    // which the backslash would replace the text.
    console.Key(KEY_CTRL_C, SHIFT_CTRL).Key(KEY_END).Type("\\");
    console.Key(KEY_CTRL_V, SHIFT_CTRL).Type("!");
    Pump();
    EXPECT_EQ(Value(f), "C:\\DOCS\\C:\\DOCS!");
    const std::string two = "A.TXT\nsecond line";
    clipboard.clipboardText.assign(two.begin(), two.end());
    clipboard.clipboardLength = static_cast<int>(two.size());
    Window* g = Field("old name");
    // "old name" is still marked and is replaced, but only by the part of the clipboard before its
    // line break.
    console.Key(KEY_CTRL_V, SHIFT_CTRL);
    Pump();
    EXPECT_EQ(Value(g), "A.TXT");
    Window* h = Field("cut me");
    console.Key(KEY_CTRL_X, SHIFT_CTRL);
    Pump();
    EXPECT_EQ(Value(h), "");
    EXPECT_EQ(std::string(clipboard.clipboardText.begin(), clipboard.clipboardText.end()), "cut me");
    clipboard = Clipboard{};
}

TEST_F(FieldTest, AFieldScrollsSidewaysToKeepTheCursorInView) {
    Window* f = Field("");
    console.Type("abcdefghijklmnopqrstuvwxy");
    Pump();
    EXPECT_EQ(Value(f), "abcdefghijklmnopqrstuvwxy");
    // 25 letters put the cursor at column 25, so the view starts at 25 - 19 = 6 with "g", and the
    // cursor shows in the last cell, 5 + 19 = 24.
    EXPECT_EQ(f->leftColumn, 6);
    EXPECT_EQ(ScreenRow(5, 5, 24), "ghijklmnopqrstuvwxy ");
    EXPECT_EQ(console.CursorColumn(), 24);
    console.Key(KEY_HOME);
    Pump();
    EXPECT_EQ(ScreenRow(5, 5, 24), "abcdefghijklmnopqrst");
}

TEST_F(FieldTest, AGivenTextWiderThanTheFieldIsMarkedWholeWithTheCursorAtItsEnd) {
    Window* f = Field("abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(Block(f), "0:0-0:25");
    EXPECT_EQ(f->cursorColumn, 25);
    EXPECT_EQ(f->leftColumn, 6);
    EXPECT_EQ(console.CursorColumn(), 24);
    // All 25 characters are marked but 19 are in view; the last cell holds the cursor behind the
    // text and carries no mark.
    EXPECT_EQ(Marks(5, 5, 24, kTextSelected), std::string(19, 'S') + ".");
    console.Type("z");
    Pump();
    EXPECT_EQ(Value(f), "z");
    EXPECT_EQ(f->leftColumn, 0);
}

TEST_F(FieldTest, AMovementKeyOrAClickKeepsTheTextButDropsOrKeepsTheMark) {
    Window* f = Field("hello");
    console.Tick(10).Click(6, 5);
    Pump();
    EXPECT_EQ(Block(f), "0:0-0:5");  // the first click keeps the selection
    EXPECT_EQ(f->cursorColumn, 5);
    console.Key(KEY_LEFT);
    Pump();
    EXPECT_FALSE(BlockExists(f));
    EXPECT_EQ(f->cursorColumn, 4);
    // With the mark gone, the same click now places the cursor: screen column 6 is column 1 of the
    // field.
    console.Tick(10).Click(6, 5);
    Pump();
    EXPECT_EQ(f->cursorColumn, 1);
    console.Type("a");
    Pump();
    EXPECT_EQ(Value(f), "haello");
}

TEST_F(FieldTest, EnterAndTabGoToTheDialogAndUpAndDownNowhere) {
    Window* f = Field("abc");
    console.Key(KEY_UP).Key(KEY_DN).Key(KEY_ENTER).Key(KEY_TAB).Key(KEY_SHIFT_TAB, SHIFT_LEFT);
    Pump();
    // Enter and Tab reach the parent as 13 and 9. Shift+Tab arrives as 9 too, told apart by the
    // shift state 2, and the two arrow keys leave no entry.
    EXPECT_EQ(LoggedFrom(KEYBOARD, parent), (std::vector<std::string>{"13,0", "9,0", "9,2"}));
    EXPECT_EQ(Value(f), "abc");
}

TEST_F(FieldTest, ALimitOf64AcceptsExactly64Characters) {
    Window* f = Field("");
    EXPECT_EQ(SendMessage(f, SETTEXTLENGTH, 64, 0), 1);
    console.Type(std::string(65, 'z'));
    Pump();
    EXPECT_EQ(Value(f), std::string(64, 'z'));
    EXPECT_EQ(console.Beeps(), 1);
    // The temporary string lives until the end of this statement, which is enough because
    // SendMessage handles the text before it returns.
    EXPECT_EQ(SendMessage(f, SETTEXT, PtrParam(std::string(66, 'y').c_str()), 0), 0);
    EXPECT_EQ(Value(f), std::string(64, 'z'));
    SendMessage(f, CLEARTEXT, 0, 0);
    // The limit outlives CLEARTEXT: 65 characters are still refused and 64 accepted.
    EXPECT_EQ(SendMessage(f, ADDTEXT, PtrParam(std::string(65, 'y').c_str()), 0), 0);
    EXPECT_NE(SendMessage(f, ADDTEXT, PtrParam(std::string(64, 'y').c_str()), 0), 0);
}

TEST_F(FieldTest, ALimitBelowTheTextIsRefusedRatherThanCuttingIt) {
    Window* f = Field("twelve chars");
    EXPECT_EQ(SendMessage(f, SETTEXTLENGTH, 5, 0), 0);
    EXPECT_EQ(Value(f), "twelve chars");
    EXPECT_EQ(f->textLimit, kEditorTextLimit);
    EXPECT_EQ(SendMessage(f, SETTEXTLENGTH, 65000, 0), 0);
}

TEST_F(FieldTest, GetTextCopiesAtMostTheGivenCountOfTheFirstLine) {
    Window* f = Field("abcdef");
    // Filled with x so that the comparison with "abc" also proves that a terminator was written
    // after the third character.
    char buffer[8] = "xxxxxxx";
    SendMessage(f, GETTEXT, PtrParam(buffer), 3);
    EXPECT_STREQ(buffer, "abc");
    SendMessage(f, CLEARTEXT, 0, 0);
    EXPECT_EQ(SendMessage(f, GETTEXT, PtrParam(buffer), 3), 0);
    console.Type("q");  // no text block: the field takes no keys
    Pump();
    EXPECT_TRUE(f->textBuffer.empty());
}

// --- read-only and unmapped keys

TEST_F(EditBoxTest, AReadOnlyEditorMovesButChangesNothing) {
    Window* e = Editor("abc\n", 22, 12, ATTR_READONLY);
    // Only KEY_RIGHT takes effect. The four editing keys are ignored without a beep, unlike keys
    // refused at a limit.
    console.Key(KEY_RIGHT).Type("x").Key(KEY_DEL).Key(KEY_ENTER).Key(KEY_BS);
    Pump();
    EXPECT_EQ(Text(e), "abc\n");
    EXPECT_EQ(Cursor(e), "0:1");
    EXPECT_EQ(console.Beeps(), 0);
    EXPECT_EQ(e->textModified, 0);
}

TEST_F(EditBoxTest, AKeyTheEditorCannotStoreKeepsTheMarkedBlock) {
    Window* e = Editor("abcdef\n");
    console.Key(KEY_RIGHT, SHIFT_LEFT).Key(KEY_RIGHT, SHIFT_LEFT);
    Pump();
    ASSERT_EQ(Block(e), "0:0-0:2");
    // Neither lies in the range Insertable() accepts: 0x10D4 is above 0xFF and 0x01 below 32. Were
    // the block deleted before that was checked, such a key would destroy text and put nothing in
    // its place.
    console.Key(0x10D4).Key(0x01);  // Shift+F1, a control character
    Pump();
    EXPECT_EQ(Text(e), "abcdef\n");
    EXPECT_EQ(Block(e), "0:0-0:2");
}

TEST_F(EditBoxTest, ClearTextResetsTheEditorAndAddTextRefillsIt) {
    Window* e = Editor("some\ntext\n");
    console.Key(KEY_DN).Type("x");
    Pump();
    SendMessage(e, CLEARTEXT, 0, 0);
    EXPECT_TRUE(e->textBuffer.empty());
    EXPECT_EQ(Cursor(e), "0:0");
    EXPECT_EQ(e->textModified, 0);
    // An editor emptied by CLEARTEXT can be filled again, and the text gets the closing newline it
    // came without.
    EXPECT_NE(SendMessage(e, ADDTEXT, PtrParam("fresh"), 0), 0);
    EXPECT_EQ(Text(e), "fresh\n");
    EXPECT_FALSE(BlockExists(e));  // only a single-line field marks what ADDTEXT gave it
}

TEST_F(EditBoxTest, SizingTheWindowKeepsTheCursorInTheTextAndInView) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + " of the text\n";
    Window* e = Editor(text.c_str(), 22, 12, ATTR_MINMAXBOX | ATTR_SIZABLE);
    ClickAt(e, 6, 11);
    ASSERT_EQ(Cursor(e), "6:11");
    auto expectKept = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Cursor(e), "6:11");
        // The text position must survive even as an icon, but the view need not fit it then, so
        // the remaining checks are left out.
        if (e->sizeState == 1) return;  // an icon shows no text
        EXPECT_EQ(e->cursorRow, e->cursorLine - e->topLine);
        EXPECT_GE(e->cursorRow, 0);
        EXPECT_LT(e->cursorRow, ClientHeight(e));
        EXPECT_GE(e->cursorColumn, e->leftColumn);
        EXPECT_LT(e->cursorColumn - e->leftColumn, ClientWidth(e));
    };
    // The order matters: the first RESTORE leads from the icon back to the maximised window, the
    // second to the original size.
    const std::pair<int, const char*> steps[] = {
        {MAXIMIZE, "maximise"}, {MINIMIZE, "minimise"}, {RESTORE, "restore to maximised"},
        {RESTORE, "restore"}};
    for (auto [message, step] : steps) {
        SendMessage(e, message, 0, 0);
        Pump();
        expectKept(step);
    }
    // Smaller than the cursor's place: the view scrolls down and right to it.
    SendMessage(e, SIZE, e->rect.left + 8, e->rect.top + 4);
    Pump();
    expectKept("shrunk");
    EXPECT_GT(e->topLine, 0);
    EXPECT_GT(e->leftColumn, 0);
}

}  // namespace
