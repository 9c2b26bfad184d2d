// Documents in the whole program kv: the File menu opens a file through the file dialog by
// mouse, the status bar follows the cursor, Alt+V saves it, and leaving closes the documents,
// asking about a changed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/documents.h"
#include "app/kolvaran_fixture.h"
#include "menus_dialogs/file_dialogs.h"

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
        EXPECT_TRUE(ScreenHas("Line:   0  Column:  0"));
        console.Type("Hi ");
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Line:   0  Column:  3"));
        console.Key(KEY_ALT_V, SHIFT_ALT);
    });
    Then([this] {
        EXPECT_EQ(platform::TestDrives::Read(c / "DOCS" / "LETTER.TXT"), "Hi Dear Sir,\r\nYours.\r\n");
        console.Type("x");
    });
    // Leaving asks about the changed document; Yes saves it.
    Leave();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Type("y");
    });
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
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Type("n");
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
}

}  // namespace
