// The records the host commands write, seen by the full-screen program, and the other way
// round.
#include <string>
#include <vector>

#include "boot/home_fixture.h"
#include "app/kolvaran_fixture.h"
#include "boot/command_line.h"
#include "boot/command_line_fixture.h"

namespace {

using namespace command_drive;

// ---------------------------------------------------------------- with the full-screen kv

class CommandAndScreenTest : public KolvaranFixture {
protected:
    CommandAndScreenTest() {
        SeedDrive(c);
        PutWrittenByKolvaran(c, home);
    }
    int Kv(std::vector<std::string> args) {
        CommandOutput output;
        const int status = RunCommandLine(args, output);
        last = output;
        ResetKolvaranState();
        RegisterKolvaranClasses();
        return status;
    }
    void ShowConfiguration(const std::string& autoexec, const std::string& config) {
        Alt(KEY_ALT_O);
        Key('o');
        Then([this, autoexec, config] {
            EXPECT_TRUE(ScreenHas("Autoexec.bat: " + autoexec)) << autoexec;
            EXPECT_TRUE(ScreenHas("Config.sys: " + config)) << config;
            console.Key(KEY_ENTER);
        });
    }
    void SelectFirstAutoexec() {
        Alt(KEY_ALT_O);
        Key('a');
        Key('s');
        Then([this] {
            EXPECT_TRUE(ScreenHas("Select An Autoexec.bat Entry"));
            console.Key(KEY_ENTER);
        });
    }
    CommandOutput last;
};

TEST_F(CommandAndScreenTest, KvSelectAndTheFullScreenSelectSeeTheSameEntryInForce) {
    ASSERT_EQ(Kv({"select", "Work"}), 3);
    ShowConfiguration("auto001.kv", "cfg001.kv");
    Leave();
    EXPECT_EQ(RunProgram(), 0);

    ResetKolvaranState();
    RegisterKolvaranClasses();
    console.ClearScript();
    Key(KEY_ESC);
    SelectFirstAutoexec();
    EXPECT_EQ(RunProgram(), kRestartStatus);
    EXPECT_EQ(Kv({"status"}), 0);
    EXPECT_NE(last.out.find("C:\\AUTOEXEC.BAT:  auto000.kv \"Games with EMS\", as selected"), std::string::npos)
        << last.out;
    EXPECT_NE(last.out.find("C:\\CONFIG.SYS:    cfg000.kv \"EMS\", as selected"), std::string::npos);
    // The full-screen Select kept the pair it replaced, for kv restore.
    EXPECT_EQ(Kv({"restore"}), 3);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), kOldAutoexec);
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), kPlainConfig);
}

// Installed in C:\TOOLS\KV: kv select from a host shell, without --home, works in the home
// the boot gives the full-screen kv, and each sees what the other put in force.
TEST_F(CommandAndScreenTest, WithoutHomeTheCommandsWorkInTheHomeTheBootGivesKv) {
    const fs::path tools = c / "TOOLS/KV";
    fs::create_directories(tools);
    for (const auto& entry : fs::directory_iterator(home)) fs::copy_file(entry.path(), tools / entry.path().filename());
    fs::remove_all(home);
    // Entries as Add makes them from the installed AUTOEXEC.BAT, and as the Add of a home
    // without the line gives them their own.
    const std::string gamesAutoexec = "@ECHO OFF\r\nSET GAMES=1\r\nC:\\TOOLS\\KV\\KV.EXE C:\\TOOLS\\KV\r\n";
    const std::string workAutoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\nc:\\TOOLS\\KV\\kv.exe\r\n";
    TestDrives::Write(tools / "auto000.kv", gamesAutoexec);
    TestDrives::Write(tools / "auto001.kv", workAutoexec);
    TestDrives::Write(c / "AUTOEXEC.BAT", kOldAutoexec + "C:\\TOOLS\\KV\\KV.EXE C:\\TOOLS\\KV\r\n");

    ASSERT_EQ(Kv({"select", "Work"}), 3) << last.err;
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), workAutoexec);
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), kPlainConfig);
    EXPECT_EQ(EntriesInForce(TestDrives::Read(tools / "Kolvaran.cfg")), "auto001.kv|cfg001.kv");
    EXPECT_EQ(TestDrives::Read(tools / "lastboot.sys"), kOldConfig);
    EXPECT_FALSE(fs::exists(home)) << "nothing goes to the default home";
    ASSERT_EQ(Kv({"list"}), 0);
    EXPECT_NE(last.out.find("*  autoexec  Work"), std::string::npos) << last.out;

    // The boot starts kv with the home after KV.EXE; after the Select the line has none.
    ShowConfiguration("auto001.kv", "cfg001.kv");
    Leave();
    EXPECT_EQ(RunProgram({}, "C:\\TOOLS\\KV"), 0);
    ResetKolvaranState();
    RegisterKolvaranClasses();
    console.ClearScript();
    Key(KEY_ESC);
    SelectFirstAutoexec();
    EXPECT_EQ(RunProgram({}, "C:\\TOOLS\\KV"), kRestartStatus);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), gamesAutoexec);
    EXPECT_EQ(Kv({"status"}), 0);
    EXPECT_NE(last.out.find("Home directory:   C:\\TOOLS\\KV"), std::string::npos) << last.out;
    EXPECT_NE(last.out.find("C:\\AUTOEXEC.BAT:  auto000.kv \"Games with EMS\", as selected"), std::string::npos)
        << last.out;
    EXPECT_EQ(Kv({"restore"}), 3);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), workAutoexec);
    EXPECT_FALSE(fs::exists(home));
}

TEST_F(CommandAndScreenTest, TheFullScreenSelectAsksAboutAMissingDriverAndNoChangesNothing) {
    fs::remove(c / "DOS/EMM386.EXE");
    const std::string before = Snapshot(c);
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ResetKolvaranState();
        RegisterKolvaranClasses();
        console.ClearScript();
        Key(KEY_ESC);
        SelectFirstAutoexec();
        Then([this, yes] {
            EXPECT_TRUE(ScreenHas("CONFIG.SYS entry cfg000.kv, line 2,"));
            EXPECT_TRUE(ScreenHas("names C:\\DOS\\EMM386.EXE, which does not exist."));
            EXPECT_TRUE(ScreenHas("Select anyway?"));
            console.Type(yes ? "y" : "n");
        });
        if (!yes) {
            Alt(KEY_ALT_X);
            AnswerExit(true);
            EXPECT_EQ(RunProgram(), 0);
            // kv.run gets its exit line; nothing else changes.
            fs::remove(home / "kv.run");
            EXPECT_EQ(Snapshot(c), before);
        } else {
            EXPECT_EQ(RunProgram(), kRestartStatus);
            EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), kEmsConfig);
        }
    }
}

}  // namespace
