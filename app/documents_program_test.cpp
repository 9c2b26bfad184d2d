// Documents in the whole program kv: the File menu opens a file through the file dialog by
// mouse, the status bar follows the cursor, Alt+V saves it, and leaving closes the documents,
// asking about a changed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/documents.h"
#include "app/menu_tables.h"
#include "core/keyboard.h"
#include "menus_dialogs/menu_model.h"
#include "app/kolvaran_fixture.h"
#include "menus_dialogs/file_dialogs.h"
#include "platform/screen_renderer.h"

namespace {

class DocumentProgramTest : public KolvaranFixture {
protected:
    DocumentProgramTest() {
        ResetDocuments();
        ResetPrintState();
        ResetFileDialogState();
        platform::TestDrives::Write(c / "DOCS" / "LETTER.TXT", "Dear Sir,\r\nYours.\r\n");
        // kv is started in the root of the boot drive, as at a boot.
        std::filesystem::current_path(c);
        platform::ResetDosFiles();
    }
    ~DocumentProgramTest() override { ResetDocuments(); }
};

TEST_F(DocumentProgramTest, OpenAFileWithTheMouseEditAndSaveIt) {
    // "FileOpen" is centred: the first client cells of its lists are at (20, 11) and (37, 11).
    Alt(KEY_ALT_F);
    Key('o');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Open File"));
        console.DoubleClick(38, 12);  // [DOCS], after [C:]
    });
    Then([this] {
        EXPECT_EQ(console.Row(11, 20, 29), "LETTER.TXT");
        console.DoubleClick(21, 11);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("LETTER.TXT"));
        EXPECT_TRUE(ScreenHas("Dear Sir,"));
        EXPECT_TRUE(ScreenHas("Line:   1  Column:  1"));
        console.Type("Hi ");
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Line:   1  Column:  4"));
        console.Key(KEY_ALT_V, SHIFT_ALT);
    });
    Then([this] {
        EXPECT_EQ(platform::TestDrives::Read(c / "DOCS" / "LETTER.TXT"), "Hi Dear Sir,\r\nYours.\r\n");
        console.Type("x");
    });
    // Leaving asks about the changed document; Yes saves it.
    Leave();
    AnswerSave("y");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(platform::TestDrives::Read(c / "DOCS" / "LETTER.TXT"), "Hi xDear Sir,\r\nYours.\r\n");
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
}

TEST_F(DocumentProgramTest, EscAtTheSaveQuestionWhenLeavingKeepsTheProgramAndTheText) {
    Alt(KEY_ALT_F);
    Key('n');
    Then([this] { console.Type("draft"); });
    Leave();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Key(KEY_ESC);
    });
    Then([this] {
        EXPECT_FALSE(ScreenHas("Text changed. Save it?"));
        EXPECT_TRUE(ScreenHas("draft"));
        ASSERT_NE(App(), nullptr);
        console.Type("!");
    });
    Leave();
    AnswerSave("n");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
}

TEST_F(DocumentProgramTest, InsAndTheOptionsRowsSwitchTheEditorAtOnceAndTheCheckFollowsIt) {
    auto mode = [] {
        Window* doc = focusWindow;
        EXPECT_TRUE(IsDocumentWindow(doc));
        return std::make_pair(doc->insertOn != 0, MenuCommandChecked(&MainMenu, ID_INSERT) != 0);
    };
    auto expectInsert = [this, mode](bool on) {
        const auto [editor, check] = mode();
        EXPECT_EQ(editor, on) << "the editor's mode";
        EXPECT_EQ(check, on) << "the menu's check";
        EXPECT_EQ(console.CursorShape(), on ? platform::CURSOR_BLOCK : platform::CURSOR_UNDERLINE);
    };
    Alt(KEY_ALT_F);
    Key('n');
    Then([this] { console.Type("abc").Key(KEY_HOME); });
    // The Options pulldown opened and closed before: its focus message must not undo the key.
    Alt(KEY_ALT_O);
    Key(KEY_ESC);
    Then([this, expectInsert] {
        EXPECT_FALSE(ScreenHas("Word wrap"));
        expectInsert(true);
        console.Key(KEY_INS);
    });
    Then([this, expectInsert] {
        expectInsert(false);
        console.Type("X");
    });
    Then([this] {
        EXPECT_EQ(std::string(focusWindow->textBuffer.data()), "Xbc\n");
        console.Key(KEY_INS);
    });
    Then([this, expectInsert] {
        expectInsert(true);
        console.Type("Y");
    });
    // From the pulldown: Options, Insert, then Options, Word wrap.
    Alt(KEY_ALT_O);
    Key('i');
    Then([this, expectInsert] {
        EXPECT_EQ(std::string(focusWindow->textBuffer.data()), "XYbc\n");
        expectInsert(false);
        console.Type("Z");
    });
    Alt(KEY_ALT_O);
    Key('w');
    Then([this] {
        EXPECT_EQ(std::string(focusWindow->textBuffer.data()), "XYZc\n");
        const bool check = MenuCommandChecked(&MainMenu, ID_WRAP) != 0;
        EXPECT_EQ(focusWindow->wrapOn != 0, check);
        EXPECT_NE(check, settings.wordWrap == 1) << "the row switched";
        console.Key(KEY_ESC);
    });
    Leave();
    Then([this] { console.Type("n"); });
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace

namespace {

// Ins switches insert and overtype in a document: the cursor shape, what typing does and the
// check of the Insert row in the Options menu agree from the first press on.
TEST_F(DocumentProgramTest, InsSwitchesTheCursorShapeAndTheModeFromTheFirstPress) {
    Alt(KEY_ALT_F);
    Key('n');
    Then([this] {
        EXPECT_EQ(console.CursorShape(), platform::CURSOR_BLOCK) << "insert";
        console.Type("ab");
        console.Key(KEY_HOME);
        console.Key(KEY_INS);
    });
    Then([this] {
        EXPECT_EQ(console.CursorShape(), platform::CURSOR_UNDERLINE) << "overtype";
        console.Type("X");
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Xb")) << "typed over the a";
        console.Key(KEY_INS);
    });
    Then([this] {
        EXPECT_EQ(console.CursorShape(), platform::CURSOR_BLOCK);
        console.Type("Y");
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("XYb"));
        console.Key(KEY_ALT_O, SHIFT_ALT);
    });
    Then([this] {
        const int row = RowOf("Insert");
        ASSERT_GE(row, 0);
        EXPECT_NE(console.Row(row).find("\xfb"), std::string::npos) << "the row is checked: " << console.Row(row);
        console.Key(KEY_ESC);
    });
    Leave();
    AnswerSave("n");
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace

namespace {

// Ctrl+W closes the document with the focus as Ctrl+F4 does, asking about changes first.
TEST_F(DocumentProgramTest, CtrlWClosesTheDocumentAsCtrlF4Does) {
    Alt(KEY_ALT_F);
    Key('n');
    Then([this] {
        ASSERT_TRUE(ScreenHas("Untitled"));
        console.Key(kCloseDocumentKey, SHIFT_CTRL);
    });
    Then([this] {
        EXPECT_FALSE(ScreenHas("Untitled"));
        console.Key(KEY_ALT_F, SHIFT_ALT);
        console.Type("n");
    });
    Then([this] {
        console.Type("x");
        console.Key(kCloseDocumentKey, SHIFT_CTRL);
    });
    AnswerSave("n");
    Then([this] { EXPECT_FALSE(ScreenHas("Untitled")); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace

namespace {

// What the terminal is sent for keys typed into a document at 80x25, as the renderer turns
// the presented screens into bytes: a typed character is the rest of its row, the status
// bar's column and the cursor's move back; a Down only the status bar's line and the move.
// No cursor hiding around such one-row updates, and no colour change beyond the two the
// row and the status bar need.
TEST_F(DocumentProgramTest, ATypedCharacterAndADownSendOnlyTheirCellsAndTheCursor) {
    messageSystem.localTime = [](int& hour, int& minute) { hour = 9, minute = 41; };
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "Line " + std::to_string(i) + " keyboard batch driver config\r\n";
    platform::TestDrives::Write(c / "SAMPLE.TXT", text);
    platform::ScreenRenderer renderer;
    auto frame = [this, &renderer] {
        std::string out;
        renderer.Render(console.Cells(), 80, 25,
                        platform::CursorFromShape(console.CursorColumn(), console.CursorRow(),
                                                  console.CursorShape(), 80, 25),
                        out);
        return out;
    };
    Alt(KEY_ALT_F);
    Key('o');
    Then([this] {
        ASSERT_TRUE(ScreenHas("Open File"));
        console.Type("SAMPLE.TXT");
        console.Key(KEY_ENTER);
    });
    Then([&] {
        ASSERT_TRUE(ScreenHas("Line 1 keyboard"));
        ASSERT_TRUE(ScreenHas("Line:   1  Column:  1"));
        frame();
        console.Type("x");
    });
    const std::size_t lineLength = std::string("Line 1 keyboard batch driver config").size();
    for (std::size_t typed = 1; typed <= 11; ++typed) {
        Then([&, typed] {
            const std::string out = frame();
            // The row from the typed character on, a colour for it and one for the status
            // bar, a move there, the column's changed digits and a move back.
            const std::size_t back = std::to_string(console.CursorColumn() + 1).size() + 5;
            const std::size_t budget = lineLength + 1 + 10 + 8 + (typed == 9 ? 2 : 1) + back;
            // (The first follows a whole frame that left other colours in force.)
            if (typed > 1) {
                EXPECT_LE(out.size(), budget) << typed << ": " << testing::PrintToString(out);
            }
            EXPECT_EQ(out.find("\x1b[?25"), std::string::npos) << typed << ": " << testing::PrintToString(out);
            if (typed < 11) console.Type("x");
            else console.Key(KEY_DN);
        });
    }
    for (int line = 1; line <= 12; ++line) {
        Then([&, line] {
            const std::string out = frame();
            // A move to the status bar's line number, its changed digits (two when it gains
            // one) and the move back to the cursor.
            const std::size_t back = std::to_string(console.CursorRow() + 1).size() +
                                     std::to_string(console.CursorColumn() + 1).size() + 4;
            EXPECT_LE(out.size(), 8 + (line == 9 ? 2u : 1u) + back) << line << ": " << testing::PrintToString(out);
            EXPECT_EQ(out.find("\x1b[?25"), std::string::npos) << line << ": " << testing::PrintToString(out);
            if (line < 12) console.Key(KEY_DN);
        });
    }
    Then([this] { EXPECT_TRUE(ScreenHas("Line:  13  Column: 12")); });
    Alt(KEY_ALT_X);
    Then([this] {
        EXPECT_TRUE(ScreenHas("Exit Kolvaran?"));
        console.Type("y");
    });
    AnswerSave("n");
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace

namespace {

// The keys of today's editors, typed as a user does, beside the keys of the menus: Ctrl+O
// opens, Ctrl+X/C/V go through the clipboard, Ctrl+Z undoes step by step, Ctrl+F searches,
// Ctrl+S saves and Ctrl+Q leaves with the usual questions. A pasted control character is
// text, never a command.
TEST_F(DocumentProgramTest, TheKeysOfTodaysEditorsOpenEditSaveAndLeave) {
    const std::filesystem::path letter = c / "DOCS" / "LETTER.TXT";
    Keys({{KEY_CTRL_O, SHIFT_CTRL}});
    Then([this] {
        ASSERT_TRUE(ScreenHas("Open File"));
        console.Type("C:\\DOCS\\LETTER.TXT");
        console.Key(KEY_ENTER);
    });
    Then([this] {
        ASSERT_TRUE(ScreenHas("Dear Sir,"));
        // "Dear " cut, pasted after "Sir,", then copied and pasted at the end of the line.
        console.Key(KEY_CTRL_RIGHT, SHIFT_LEFT | SHIFT_CTRL).Shift(0).Key(KEY_CTRL_X, SHIFT_CTRL);
        console.Key(KEY_END).Key(KEY_CTRL_V, SHIFT_CTRL);
        console.Key(KEY_HOME).Key(KEY_END, SHIFT_LEFT).Shift(0).Key(KEY_CTRL_C, SHIFT_CTRL);
        console.Key(KEY_END).Key(KEY_CTRL_V, SHIFT_CTRL);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Sir,Dear Sir,Dear "));
        console.Key(KEY_CTRL_Z, SHIFT_CTRL);  // the second paste
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Sir,Dear  "));
        console.Key(KEY_CTRL_S, SHIFT_CTRL);
    });
    Then([this, letter] {
        EXPECT_EQ(platform::TestDrives::Read(letter), "Sir,Dear \r\nYours.\r\n");
        console.Key(KEY_CTRL_Z, SHIFT_CTRL).Key(KEY_CTRL_Z, SHIFT_CTRL);  // the first paste, the cut
        console.Key(KEY_CTRL_F, SHIFT_CTRL);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Search Text"));
        console.Key(KEY_ESC);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Dear Sir,"));
        console.Paste("\x13\x11");  // Ctrl+S and Ctrl+Q as bytes of a paste
    });
    Then([this, letter] {
        EXPECT_FALSE(ScreenHas("Exit Kolvaran?"));
        EXPECT_EQ(platform::TestDrives::Read(letter), "Sir,Dear \r\nYours.\r\n");
        console.Key(KEY_CTRL_Q, SHIFT_CTRL);
    });
    AnswerExit(true);
    AnswerSave("y");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(platform::TestDrives::Read(letter), "Dear Sir,\r\nYours.\r\n");
}

}  // namespace

namespace {

// A changed document shows a mark before its name in the frame; Save takes it away and
// says in the status bar what it wrote. The name itself (the Window menu) has no mark.
TEST_F(DocumentProgramTest, TheChangeMarkComesWithTypingAndGoesWithSave) {
    const std::filesystem::path letter = c / "DOCS" / "LETTER.TXT";
    Keys({{KEY_CTRL_O, SHIFT_CTRL}});
    Then([this] {
        console.Type("C:\\DOCS\\LETTER.TXT");
        console.Key(KEY_ENTER);
    });
    Then([this] {
        ASSERT_TRUE(ScreenHas(" LETTER.TXT "));
        EXPECT_FALSE(ScreenHas("*LETTER.TXT"));
        console.Type("P.S. ");
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("*LETTER.TXT"));
        console.Key(KEY_ALT_W, SHIFT_ALT);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("1. LETTER.TXT"));
        console.Key(KEY_ESC);
        console.Key(KEY_ESC);
        console.Key(KEY_CTRL_S, SHIFT_CTRL);
    });
    Then([this, letter] {
        EXPECT_FALSE(ScreenHas("*LETTER.TXT"));
        EXPECT_TRUE(ScreenHas(" LETTER.TXT "));
        EXPECT_NE(console.Row(24).find("Saved C:\\DOCS\\LETTER.TXT"), std::string::npos) << console.Row(24);
        EXPECT_EQ(platform::TestDrives::Read(letter), "P.S. Dear Sir,\r\nYours.\r\n");
        console.Key(KEY_CTRL_Z, SHIFT_CTRL);  // a change again
    });
    Then([this] { EXPECT_TRUE(ScreenHas("*LETTER.TXT")); });
    Leave();
    AnswerSave("n");
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
