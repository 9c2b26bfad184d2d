// The boot-file transaction: the pair changes wholly or not at all, the records follow it,
// the replaced pair is kept, and a kill at any file step of a Select or a program run is
// made good by the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/boot_transaction.h"
#include "app/command_line.h"
#include "app/fixed_text.h"
#include "app/home_fixture.h"
#include "app/kolvaran_fixture.h"
#include "platform/fault_injection.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

// The braces zero the bytes after the text; BootPair's == compares whole fields, so leftovers
// there would make equal names differ.
FileNameField Name(const char* text) {
    FileNameField field{};
    SetFieldText(field, text);
    return field;
}

BootPair Pair(std::optional<std::string> autoexec, std::optional<std::string> config, const char* a, const char* c) {
    return BootPair{std::move(autoexec), std::move(config), Name(a), Name(c)};
}

class BootTransactionTest : public HomeFixture {
protected:
    void Boot(const std::string& autoexec, const std::string& config) {
        TestDrives::Write(c / "AUTOEXEC.BAT", autoexec);
        TestDrives::Write(c / "CONFIG.SYS", config);
    }
    std::string Drive() const {
        return TestDrives::Read(c / "AUTOEXEC.BAT") + "/" + TestDrives::Read(c / "CONFIG.SYS");
    }
};

TEST_F(BootTransactionTest, AChangeReplacesThePairRecordsItAndKeepsTheReplacedPair) {
    Boot("old a\r\n", "old c\r\n");
    SetFieldText(settings.currentAutoexec, "auto001.kv");
    SetFieldText(settings.currentConfig, "cfg001.kv");
    EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv")), BootChange::Changed);
    EXPECT_EQ(Drive(), "new a\r\n/new c\r\n");
    // Read from the settings file, which shows that the names were saved and not just set in
    // memory.
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto000.kv|cfg000.kv");
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), "old a\r\n");
    EXPECT_EQ(TestDrives::Read(home / "lastboot.sys"), "old c\r\n");
    EXPECT_FALSE(fs::exists(home / "newboot.rec"));
    EXPECT_EQ(KeptBootPair(), Pair("old a\r\n", "old c\r\n", "auto001.kv", "cfg001.kv"));

    // The same bytes again replace nothing: the kept pair stays.
    EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv")), BootChange::Unchanged);
    // Had the second call kept its own `before`, this would now read "new a". ChangeBootPair
    // returns ahead of CarryOut when the bytes are equal.
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), "old a\r\n");

    // A boot file that was not there is kept as not there, and put back so.
    fs::remove(c / "CONFIG.SYS");
    EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "made\r\n", "auto000.kv", "cfg002.kv")), BootChange::Changed);
    // The first change left a lastboot.sys; keeping a missing file has to delete that one, or the
    // kept pair would disagree with its record.
    EXPECT_FALSE(fs::exists(home / "lastboot.sys"));
    auto kept = KeptBootPair();
    ASSERT_TRUE(kept);
    // Putting back is an ordinary change with the kept pair as the wanted one, so CONFIG.SYS is
    // deleted and the name cfg000.kv returns.
    EXPECT_EQ(ChangeBootPair(*kept), BootChange::Changed);
    EXPECT_FALSE(fs::exists(c / "CONFIG.SYS"));
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto000.kv|cfg000.kv");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BootTransactionTest, AKeptPairThatIsNotWholeIsNeverTaken) {
    std::string why;
    EXPECT_FALSE(KeptBootPair(&why));
    EXPECT_EQ(why, "no Select or program run has replaced the boot files yet");
    Boot("old a\r\n", "old c\r\n");
    ASSERT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "a", "c")), BootChange::Changed);
    // Same length as the kept "old c\r\n", seven bytes, so the checksum alone can tell them apart.
    TestDrives::Write(home / "lastboot.sys", "old C\r\n");
    EXPECT_FALSE(KeptBootPair(&why));
    EXPECT_EQ(why, "the kept boot files c:\\kolvaran\\lastboot.bat and c:\\kolvaran\\lastboot.sys are not whole");
    // Now the record says the file existed and there is none, which fails on the presence flag.
    fs::remove(home / "lastboot.sys");
    EXPECT_FALSE(KeptBootPair());
}

TEST_F(BootTransactionTest, AFailedWriteIsReportedAndPutsEverythingBack) {
    struct Case {
        const char* name;
        const char* blocked;  // made a folder, so it cannot be written
        const char* error;
    };
    // Each case blocks a later step, so more has been written when the failure comes: nothing,
    // then AUTOEXEC.BAT, then both boot files, then the settings and lastboot.bat as well.
    const Case cases[] = {
        {"the intent record", "kolvaran/newboot.rec", "Cannot write c:\\kolvaran\\newboot.rec"},
        {"the second boot file", "CONFIG.SYS", "Cannot write c:\\config.sys"},
        {"the settings", "kolvaran/Kolvaran.cfg", "Cannot write c:\\kolvaran\\Kolvaran.cfg"},
        {"the kept pair", "kolvaran/lastboot.sys", "Cannot write c:\\kolvaran\\lastboot.sys"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ResetErrorReports();
        ResetSettings();
        fs::remove_all(c);
        fs::create_directories(home);
        Boot("old a\r\n", "old c\r\n");
        fs::remove(c / k.blocked);
        fs::create_directories(c / k.blocked);
        const std::string configBefore = fs::is_directory(c / "CONFIG.SYS") ? "" : "old c\r\n";
        EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv")), BootChange::Failed);
        EXPECT_EQ(Errors(), std::vector<std::string>{k.error});
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "old a\r\n");
        if (!configBefore.empty()) {
            EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), configBefore);
        }
        // The old names in these cases are the empty ones after ResetSettings; a failed change
        // must not leave auto000.kv in memory.
        EXPECT_TRUE(FieldEmpty(settings.currentAutoexec) && FieldEmpty(settings.currentConfig));
        // Asks for a regular file because in the first case newboot.rec is the folder made above.
        EXPECT_FALSE(fs::is_regular_file(home / "newboot.rec"));
    }
}

TEST_F(BootTransactionTest, TheIntentRecordIsTakenWholeOrNotAtAll) {
    // A missing file and an empty name beside filled ones, so both shapes of a stored file go
    // through the record.
    const BootIntent intent{Pair("a\r\n", std::nullopt, "auto001.kv", ""),
                            Pair("b\r\n", "c\r\n", "auto000.kv", "cfg000.kv")};
    const std::string bytes = EncodeBootIntent(intent);
    auto back = DecodeBootIntent(stored::AsBytes(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->before, intent.before);
    EXPECT_EQ(back->after, intent.after);
    // Cuts the record at each length from 0 to one byte short, so the end falls inside and between
    // its parts.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(DecodeBootIntent(stored::AsBytes(std::string_view(bytes).substr(0, size)))) << size;
    EXPECT_FALSE(DecodeBootIntent(stored::AsBytes(bytes + "x")));
    std::string flag = bytes;
    // Index 8 is the first byte after the eight of the magic: the flag of before.autoexec.
    flag[8] = 2;  // a presence flag that is neither 0 nor 1
    EXPECT_FALSE(DecodeBootIntent(stored::AsBytes(flag)));
}

TEST_F(BootTransactionTest, AStartCarriesOutAnIntentRecordAndDropsADamagedOne) {
    Boot("old a\r\n", "old c\r\n");
    const BootIntent intent{CurrentBootPair(), Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv")};
    // The drive as a kill leaves it right after the intent record is written and before a boot
    // file is touched.
    TestDrives::Write(home / "newboot.rec", EncodeBootIntent(intent));
    FinishBootChange();
    EXPECT_EQ(Drive(), "new a\r\n/new c\r\n");
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto000.kv|cfg000.kv");
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), "old a\r\n");
    EXPECT_FALSE(fs::exists(home / "newboot.rec"));

    // Twenty bytes are the magic (8), a flag (1), a length (4) and the seven of "old a\r\n", so
    // the record breaks off exactly between two files and only the missing rest gives it away.
    TestDrives::Write(home / "newboot.rec", EncodeBootIntent(intent).substr(0, 20));
    FinishBootChange();
    EXPECT_EQ(Drive(), "new a\r\n/new c\r\n");
    EXPECT_FALSE(fs::exists(home / "newboot.rec"));
    EXPECT_TRUE(Errors().empty());
}

// ---------------------------------------------------------------- kills at every step

class BootKillTest : public KolvaranFixture {
protected:
    const std::string oldA = "@echo off\r\nrem old\r\n", oldC = "FILES=20\r\n";
    const std::string newA = "@echo off\r\nrem games\r\nc:\\kolvaran\\kv.exe\r\n", newC = "FILES=40\r\n";

    void Seed() {
        fs::remove_all(c);
        fs::create_directories(home);
        TestDrives::Write(c / "AUTOEXEC.BAT", oldA);
        TestDrives::Write(c / "CONFIG.SYS", oldC);
        TestDrives::Write(home / "auto000.kv", newA);
        TestDrives::Write(home / "cfg000.kv", newC);
        TestDrives::Write(home / "kv", "");  // what the entry's KV.EXE line starts
        PutProgramFile(home / "prog000.kv", "C:\\GAMES\\DOOM.EXE");
        TestDrives::Write(home / "desc.kv",
                          RecordBytesByHand("Games", "auto000.kv", "cfg000.kv", "", 0, ENTRY_AUTOEXEC) +
                              RecordBytesByHand("Doom", "auto000.kv", "cfg000.kv", "prog000.kv", 111, ENTRY_PROGRAM));
        // The names in force differ from those of the seeded entries, so files and names both have
        // to change and a half-done change shows.
        PutSettingsInForce(home / "Kolvaran.cfg", "auto001.kv", "cfg001.kv");
    }

    // Resets the program's state in this process as for a new start. Queued keys are dropped too,
    // so a script has to be queued after this call.
    void Restart() {
        ResetKolvaranState();
        RegisterKolvaranClasses();
        console.ClearScript();
    }

    // The operation in a child process that the Nth file step kills; true when it was killed.
    bool KilledAt(int step) {
        // The child gets a copy of the queued script and the state, so it can die anywhere and
        // only the files it wrote remain for this process.
        pid_t child = fork();
        if (child == 0) {
            // Set in the child alone; the parent's later file steps, which finish the change, must
            // not be killed.
            setenv("KOLVARAN_TEST_KILL_AT", std::to_string(step).c_str(), 1);
            platform::ResetFileSteps();
            try {
                RunKolvaran(nullptr);
            } catch (...) {
                // _exit ends the child at once; returning would let it run on through the
                // remaining tests as a second copy of the program.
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
        const std::string a = TestDrives::Read(c / "AUTOEXEC.BAT"), cfg = TestDrives::Read(c / "CONFIG.SYS");
        const std::string inForce = EntriesInForce(HomeFile("Kolvaran.cfg"));
        const bool isNew = a == newA;
        // Both contents and both names must be from one side; old files with new names, or one
        // file of each, fail.
        EXPECT_TRUE((a == oldA && cfg == oldC && inForce == "auto001.kv|cfg001.kv") ||
                    (isNew && cfg == newC && inForce == "auto000.kv|cfg000.kv"))
            << a << cfg << inForce;
        if (done) {
            EXPECT_TRUE(isNew);
        }
        // Holds whether the operation or the next start did the last steps, since the replay takes
        // the old pair from the intent record and not from the drive.
        if (isNew) {
            EXPECT_EQ(HomeFile("lastboot.bat"), oldA);
            EXPECT_EQ(HomeFile("lastboot.sys"), oldC);
        }
        EXPECT_FALSE(HomeFileExists("newboot.rec"));
        for (const auto& entry : fs::recursive_directory_iterator(c))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }

    void KillAtEveryStep(const std::function<void()>& script, bool byCommand = false) {
        int step = 1;
        // Kills at step 1, 2, 3 and so on until a run outlasts them. The increment still runs
        // after that one: with 30 file steps, run 31 completes and step ends at 32.
        for (bool killed = true; killed; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            Seed();
            Restart();
            script();
            killed = KilledAt(step);
            CheckAfterNextStart(!killed, byCommand);
            // Ends a loop that would go on for good if each run were killed.
            ASSERT_LT(step, 200);
        }
        // Catches a run in which no kill took effect: the loop would stop with step at 2 and have
        // tested nothing.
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
    // The same keys as above, but here kv status is the next start, so that command has to see to
    // a waiting intent record by itself.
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

TEST_F(BootKillTest, ProgramRunKilledAtEveryStep) {
    // The change comes from running a program instead of from Select; the same pairs, names and
    // kept files are demanded.
    KillAtEveryStep([this] { Then([this] { console.Key(KEY_ENTER); }); });
}

}  // namespace
