// A kill at any file step of a Select or a program run in the full-screen program is made
// good by the next start, and by the next command.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/kolvaran_fixture.h"
#include "boot/boot_transaction.h"
#include "boot/command_line.h"
#include "boot/fixed_text.h"
#include "boot/home_fixture.h"
#include "platform/fault_injection.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

// ---------------------------------------------------------------- kills at every step

class BootKillTest : public KolvaranFixture {
protected:
    // The two pairs differ in both files, so a drive with one old and one new file can be told
    // from either whole pair.
    const std::string oldA = "@echo off\r\nrem old\r\n", oldC = "FILES=20\r\n";
    const std::string newA = "@echo off\r\nrem games\r\nc:\\kolvaran\\kv.exe\r\n", newC = "FILES=40\r\n";

    // Rebuilds the drive from nothing before each kill, so that nothing left by the kill before it
    // can help or spoil the next recovery.
    void Seed() {
        fs::remove_all(c);
        fs::create_directories(home);
        TestDrives::Write(c / "AUTOEXEC.BAT", oldA);
        TestDrives::Write(c / "CONFIG.SYS", oldC);
        TestDrives::Write(home / "auto000.kv", newA);
        TestDrives::Write(home / "cfg000.kv", newC);
        TestDrives::Write(home / "kv", "");  // what the entry's KV.EXE line starts
        PutProgramFile(home / "prog000.kv", "C:\\GAMES\\DOOM.EXE");
        TestDrives::Write(c / "GAMES/DOOM.EXE", "");
        // Both records name the same entry pair, so selecting Games and running Doom must end with
        // the same boot files. The second record's position is 111 because it follows one record
        // of that size.
        TestDrives::Write(home / "desc.kv",
                          RecordBytesByHand("Games", "auto000.kv", "cfg000.kv", "", 0, ENTRY_AUTOEXEC) +
                              RecordBytesByHand("Doom", "auto000.kv", "cfg000.kv", "prog000.kv", 111, ENTRY_PROGRAM));
        // The pair in force at the start has no entry files in the home directory. That is how the
        // old state is told from the new one, both in the settings and in what kv status says.
        PutSettingsInForce(home / "Kolvaran.cfg", "auto001.kv", "cfg001.kv");
        PutWrittenByKolvaran(c, home);
    }

    // Besides the program's state this drops the queued script: the child used up only its own
    // copy, and the parent still holds the keys queued for it.
    void Restart() {
        ResetKolvaranState();
        RegisterKolvaranClasses();
        console.ClearScript();
    }

    // The operation in a child process that the Nth file step kills; true when it was killed.
    bool KilledAt(int step) {
        // The child inherits the queued script and the seeded state, while the parent's memory
        // stays untouched; what the operation did reaches the parent through the files alone.
        pid_t child = fork();
        if (child == 0) {
            // Set in the child alone, so that the recovery in the parent is not killed as well.
            setenv("KOLVARAN_TEST_KILL_AT", std::to_string(step).c_str(), 1);
            platform::ResetFileSteps();
            try {
                RunKolvaran(nullptr);
            } catch (...) {
                // _exit skips the destructors and exit handlers inherited from the parent, which
                // would otherwise run a second time here. Status 2 fails the expectation in the
                // parent.
                _exit(2);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the child's script did not run through";
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The next start, left at once (or, from a script, kv status); then the drive must hold
    // one whole pair and its records.
    void CheckAfterNextStart(bool done, bool byCommand) {
        if (byCommand) {
            CommandOutput output;
            EXPECT_EQ(RunCommandLine({"status"}, output), 0);
            // Either answer is good, but both files must give the same one: the new entries exist
            // and match, the old ones are reported as missing.
            EXPECT_EQ(output.err, "");
            // The old records name entry files the fixture does not have.
            const bool held = output.out.find("auto000.kv \"Games\", as selected") != std::string::npos &&
                              output.out.find("cfg000.kv, as selected") != std::string::npos;
            const bool old = output.out.find("auto001.kv, its entry file is missing") != std::string::npos &&
                             output.out.find("cfg001.kv, its entry file is missing") != std::string::npos;
            EXPECT_TRUE(held || old) << output.out;
        } else {
            Restart();
            Then([this] { console.Key(KEY_ESC); });
            Leave();
            EXPECT_EQ(RunProgram(), 0);
        }
        // Both files and the settings are judged together: a new AUTOEXEC.BAT beside an old
        // CONFIG.SYS, or a new pair under the old settings, matches neither side.
        const std::string a = TestDrives::Read(c / "AUTOEXEC.BAT"), cfg = TestDrives::Read(c / "CONFIG.SYS");
        const std::string inForce = EntriesInForce(HomeFile("Kolvaran.cfg"));
        const bool isNew = a == newA;
        EXPECT_TRUE((a == oldA && cfg == oldC && inForce == "auto001.kv|cfg001.kv") ||
                    (isNew && cfg == newC && inForce == "auto000.kv|cfg000.kv"))
            << a << cfg << inForce;
        // A killed operation may end with either pair, but one that ran through must have put the
        // new pair in place.
        if (done) {
            EXPECT_TRUE(isNew);
        }
        if (isNew) {
            EXPECT_EQ(HomeFile("lastboot.bat"), oldA);
            EXPECT_EQ(HomeFile("lastboot.sys"), oldC);
        }
        EXPECT_FALSE(HomeFileExists("newboot.rec"));
        for (const auto& entry : fs::recursive_directory_iterator(c))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }

    // Kills at step 1, 2, 3 and so on until a run ends by itself. An operation of 30 steps takes
    // 31 passes, the last without a kill, and leaves step at 32.
    void KillAtEveryStep(const std::function<void()>& script, bool byCommand = false) {
        int step = 1;
        for (bool killed = true; killed; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            Seed();
            Restart();
            // The script is queued after Restart, which would clear it.
            script();
            killed = KilledAt(step);
            CheckAfterNextStart(!killed, byCommand);
            // Ends the loop if the child is killed however high the step is.
            ASSERT_LT(step, 200);
        }
        EXPECT_GT(step, 20) << "a change of the pair has more steps than that";
    }
};

TEST_F(BootKillTest, SelectKilledAtEveryStep) {
    KillAtEveryStep([this] {
        Key(KEY_ESC);
        Alt(KEY_ALT_O);
        Key('a');
        Key('s');
        Then([this] {
            EXPECT_TRUE(ScreenHas("Select An Autoexec.bat Entry"));
            console.Key(KEY_ENTER);
        });
    });
}

TEST_F(BootKillTest, SelectKilledAtEveryStepThenKvStatus) {
    KillAtEveryStep(
        [this] {
            Key(KEY_ESC);
            Alt(KEY_ALT_O);
            Key('a');
            Key('s');
            Then([this] { console.Key(KEY_ENTER); });
        },
        true);
}

// The Doom record links auto000.kv and cfg000.kv, so the checks made for Select hold here
// unchanged.
TEST_F(BootKillTest, ProgramRunKilledAtEveryStep) {
    KillAtEveryStep([this] { Then([this] { console.Key(KEY_ENTER); }); });
}

}  // namespace
