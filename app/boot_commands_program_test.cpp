// The boot-configuration commands of the whole program as a user meets them on the
// console: the list dialogs, Select, the program run, and what lands on the boot drive.
#include <string>

#include "boot/fixed_text.h"
#include "boot/home_fixture.h"
#include "app/kolvaran_fixture.h"
#include "boot/program_file.h"
#include "boot/settings.h"

namespace {

using platform::TestDrives;

class BootCommandsTest : public KolvaranFixture {
protected:
    void Program(const char* fileName, const char* path) {
        PutProgramFile(home / fileName, path);
        TestDrives::Write(c / "GAMES/DOOM.EXE", "");  // what the programs run
    }
};

// A program whose configuration cannot be written whole leaves the boot files and the
// entries in force as they were, and kv keeps running.
TEST_F(BootCommandsTest, ARunThatCannotWriteItsWholeConfigurationChangesNoBootFile) {
    PutSettingsInForce(home / "Kolvaran.cfg", "auto001.kv", "cfg001.kv");
    Program("prog000.kv", "C:\\GAMES\\DOOM.EXE");
    TestDrives::Write(home / "auto000.kv", "echo doom\r\n");  // its CONFIG.SYS entry file is gone
    TestDrives::Write(home / "desc.kv",
                      RecordBytesByHand("Doom", "auto000.kv", "cfg000.kv", "prog000.kv", 0, ENTRY_PROGRAM));
    TestDrives::Write(c / "AUTOEXEC.BAT", "old autoexec\r\n");
    TestDrives::Write(c / "CONFIG.SYS", "old config\r\n");
    PutWrittenByKolvaran(c, home);
    console.ClearScript();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Doom"));
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Cannot open config.sys entry file"));
        console.Key(KEY_ENTER);
    });
    Then([] { EXPECT_NE(App(), nullptr); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "old autoexec\r\n");
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "old config\r\n");
    EXPECT_EQ(EntriesInForce(HomeFile("Kolvaran.cfg")), "auto001.kv|cfg001.kv");
}

// Clicking the bare face of a list dialog leaves the keyboard with the list: Down and
// Enter still choose a line.
TEST_F(BootCommandsTest, AClickBesideTheListKeepsTheKeyboardOnIt) {
    TestDrives::Write(home / "auto000.kv", "rem first\r\n");
    TestDrives::Write(home / "auto001.kv", "rem second\r\n");
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("First", "auto000.kv", "", "", 0, ENTRY_AUTOEXEC) +
                                            RecordBytesByHand("Second", "auto001.kv", "", "", 111, ENTRY_AUTOEXEC));
    Alt(KEY_ALT_O);
    Key('a');
    Key('d');
    Then([this] {
        const int row = RowOf("Delete An Autoexec.bat Entry");
        ASSERT_GE(row, 0);
        EXPECT_TRUE(ScreenHas("Second"));
        // Between the list's frame and the buttons, below the title bar.
        console.Click(60, row + 2);
    });
    Keys({{KEY_DN, 0}, {KEY_ENTER, 0}});
    Then([this] {
        EXPECT_FALSE(ScreenHas("Delete An Autoexec.bat Entry"));
        EXPECT_TRUE(ScreenHas("Delete \"Second\" and its file?"));
        console.Type("y");
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(HomeFileExists("auto000.kv"));
    EXPECT_FALSE(HomeFileExists("auto001.kv"));
}

// A delete that cannot free the entry's slot leaves the entry whole, its file included.
TEST_F(BootCommandsTest, ADeleteThatCannotWriteTheCatalogueKeepsTheEntryFile) {
    Program("prog000.kv", "C:\\GAMES\\DOOM.EXE");
    TestDrives::Write(home / "cfg000.kv", "FILES=40\r\n");
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("Himem", "", "cfg000.kv", "", 0, ENTRY_CONFIG) +
                                            RecordBytesByHand("Doom", "", "", "prog000.kv", 111, ENTRY_PROGRAM));
    const std::string before = HomeFile("desc.kv");
    std::filesystem::permissions(home / "desc.kv", std::filesystem::perms::owner_read);
    struct Case {
        KeyCode cascade;
        char row;
        const char* file;
    };
    for (const Case& k : {Case{'c', 'd', "cfg000.kv"}, Case{'p', 'd', "prog000.kv"}}) {
        Alt(KEY_ALT_O);
        Key(k.cascade);
        Key(static_cast<KeyCode>(k.row));
        Key(KEY_ENTER);
        Then([this] {
            EXPECT_TRUE(ScreenHas("and its file?"));
            console.Type("y");
        });
        Then([this] {
            EXPECT_TRUE(ScreenHas("Cannot open description file"));
            console.Key(KEY_ENTER);
        });
    }
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    std::filesystem::permissions(home / "desc.kv", std::filesystem::perms::owner_all);
    EXPECT_EQ(HomeFile("desc.kv"), before);
    EXPECT_TRUE(HomeFileExists("cfg000.kv"));
    EXPECT_TRUE(HomeFileExists("prog000.kv"));
}

// A program run whose close is cancelled at a document's save question keeps kv running:
// nothing left for the boot batch names the run, and leaving asks the exit question again.
TEST_F(BootCommandsTest, ARunKeptFromEndingByADocumentLeavesNoRunBehind) {
    Program("prog000.kv", "C:\\GAMES\\DOOM.EXE");
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("Doom", "", "", "prog000.kv", 0, ENTRY_PROGRAM));
    TestDrives::Write(home / "kv.run", "exit\r\n");
    Alt(KEY_ALT_F);
    Key('n');
    Then([this] { console.Type("draft"); });
    Alt(KEY_ALT_F);
    Key('u');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Doom"));
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Key(KEY_ESC);
    });
    Then([this] {
        ASSERT_NE(App(), nullptr);
        EXPECT_TRUE(ScreenHas("draft"));
        EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
        console.Key(KEY_ALT_X, SHIFT_ALT);
    });
    AnswerExit(true);
    AnswerSave("n");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
}

}  // namespace

namespace {

// Add, Select and Delete say in the status bar what they did, with no box to close: an
// Autoexec entry added, the one in force selected again, the new one deleted.
TEST_F(BootCommandsTest, AddSelectAndDeleteSayWhatTheyDidInTheStatusBar) {
    PutSettingsInForce(home / "Kolvaran.cfg", "auto000.kv", "");
    TestDrives::Write(home / "auto000.kv", "rem plain\r\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "rem plain\r\n");
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("Plain", "auto000.kv", "", "", 0, ENTRY_AUTOEXEC));
    auto status = [this] { return console.Row(24); };
    Alt(KEY_ALT_O);
    Key('a');
    Key('a');
    Then([this] {
        ASSERT_TRUE(ScreenHas("Description"));
        console.Type("Games");
        console.Key(KEY_ENTER);
    });
    Then([this, status] {
        EXPECT_NE(status().find("Added the Autoexec entry \"Games\" (auto001.kv)"), std::string::npos) << status();
        EXPECT_FALSE(ScreenHas("Description"));
        console.Key(KEY_ALT_O, SHIFT_ALT).Type("as");
    });
    Then([this] {
        ASSERT_TRUE(ScreenHas("Select An Autoexec.bat Entry"));
        console.Key(KEY_ENTER);  // Plain, the entry in force
    });
    Then([this, status] {
        EXPECT_NE(status().find("Selected \"Plain\": the boot files already held it"), std::string::npos) << status();
        console.Key(KEY_ALT_O, SHIFT_ALT).Type("ad");
    });
    Then([this] { console.Key(KEY_DN).Key(KEY_ENTER); });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Delete \"Games\" and its file?"));
        console.Type("y");
    });
    Then([this, status] {
        EXPECT_NE(status().find("Deleted the Autoexec entry \"Games\""), std::string::npos) << status();
        console.Tick(19);
    });
    // Four seconds on, the notice has gone.
    for (int second = 2; second <= 4; ++second) Then([this] { console.Tick(19); });
    Then([status] { EXPECT_EQ(status().find("Deleted"), std::string::npos) << status(); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(HomeFileExists("auto001.kv"));
}

}  // namespace
