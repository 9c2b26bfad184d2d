// The whole program: Once in the Select list and its undoing at the first start after the
// boot, and boot menus exported and imported from the Options menu.
#include <string>
#include <vector>

#include "app/kolvaran_fixture.h"
#include "boot/command_line.h"
#include "boot/command_line_fixture.h"

namespace {

using namespace command_drive;

class BootMenusProgramTest : public KolvaranFixture {
protected:
    BootMenusProgramTest() { SeedDrive(c); }
    int Kv(std::vector<std::string> args) {
        CommandOutput output;
        const int status = RunCommandLine(args, output);
        ResetKolvaranState();
        RegisterKolvaranClasses();
        return status;
    }
    // The next start of the program, with nothing queued yet.
    void Restart() {
        ResetKolvaranState();
        RegisterKolvaranClasses();
        console.ClearScript();
    }
    // A list whose caption is on the screen: the keys, then Enter.
    void Choose(const std::string& caption, std::vector<KeyCode> keys, KeyCode last = KEY_ENTER) {
        Then([this, caption, keys, last] {
            EXPECT_TRUE(ScreenHas(caption)) << caption;
            for (KeyCode key : keys) console.Key(key);
            console.Key(last);
        });
    }
    std::string Drive() const {
        return TestDrives::Read(c / "AUTOEXEC.BAT") + "|" + TestDrives::Read(c / "CONFIG.SYS");
    }
};

TEST_F(BootMenusProgramTest, OnceSelectsForTheNextBootAndTheFirstStartAfterItPutsThePairBack) {
    ASSERT_EQ(Kv({"select", "Work"}), 3);
    const std::string work = Drive();
    Alt(KEY_ALT_O);
    Key('a');
    Key('s');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Select An Autoexec.bat Entry"));
        EXPECT_TRUE(ScreenHas("Once"));
        console.Key(KEY_HOME).Key(KEY_ALT_E, SHIFT_ALT);
    });
    EXPECT_EQ(RunProgram(), kRestartStatus);
    EXPECT_EQ(Drive(), kGamesAutoexec + "|" + kEmsConfig);
    EXPECT_TRUE(HomeFileExists("nextboot.rec"));

    // A start before the boot ran changes nothing.
    Restart();
    Key(KEY_ESC);
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Drive(), kGamesAutoexec + "|" + kEmsConfig);

    // The boot reached the start line, which left its mark.
    TestDrives::Write(home / "BOOTED.KV", "");
    Restart();
    Then([this] {
        EXPECT_TRUE(ScreenHas("One-Shot Boot"));
        EXPECT_TRUE(ScreenHas("has run;")) << console.Row(11);
        console.Key(KEY_ENTER);
    });
    Key(KEY_ESC);
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Drive(), work);
    EXPECT_FALSE(HomeFileExists("BOOTED.KV"));
    EXPECT_FALSE(HomeFileExists("nextboot.rec"));
}

TEST_F(BootMenusProgramTest, TheAutoexecMenuExportsABootMenuAndImportsItBack) {
    Alt(KEY_ALT_O);
    Key('a');
    Key('m');
    Choose("Export Boot Menu - First Entry", {KEY_HOME});
    Choose("Export Boot Menu - Entry 2", {KEY_HOME, KEY_DN});
    Choose("Export Boot Menu - Entry 3", {}, KEY_ESC);
    Then([this] {
        EXPECT_TRUE(ScreenHas("MS-DOS"));
        EXPECT_TRUE(ScreenHas("FreeDOS"));
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Added \"Boot menu: Games with EMS, Work\" (auto002.kv, cfg002.kv)."));
        console.Key(KEY_ENTER);
    });
    Alt(KEY_ALT_O);
    Key('a');
    Key('i');
    Choose("Import Boot Menu", {KEY_END});
    Then([this] {
        EXPECT_TRUE(ScreenHas("\"Games with EMS\" (auto003.kv, cfg003.kv)"));
        EXPECT_TRUE(ScreenHas("\"Work\" (auto004.kv, cfg004.kv)"));
        console.Key(KEY_ENTER);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(HomeFile("cfg002.kv").rfind("[MENU]\r\nMENUITEM=GAMES,Games with EMS\r\n", 0), 0u)
        << HomeFile("cfg002.kv");
    EXPECT_EQ(HomeFile("auto003.kv"), kGamesAutoexec);
    EXPECT_EQ(HomeFile("cfg003.kv"), kEmsConfig);
    EXPECT_EQ(HomeFile("auto004.kv"), kOldAutoexec);
    EXPECT_EQ(HomeFile("cfg004.kv"), kPlainConfig);
}

}  // namespace
