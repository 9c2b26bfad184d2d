// The program kv from start to end as a user meets it: the start on the default drive, the
// frame, the ways out (the exit question, Alt+F4, Reboot, a request from outside) with their
// exit status and kv.run, the installer's handover, and the boxes of the main procedure.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "app/kolvaran_fixture.h"
#include "boot/fixed_text.h"
#include "boot/home_fixture.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "core/messages.h"
#include "core/screen.h"
#include "platform/fault_injection.h"

namespace {

using EntryTest = KolvaranFixture;

TEST_F(EntryTest, StartsOnTheDefaultDriveAndAltF4WithYesWritesExit) {
    Then([this] {
        // The frame: title bar, menu bar below it, textured client area, status bar.
        EXPECT_NE(console.Row(0).find("Kolvaran v 1.1"), std::string::npos);
        EXPECT_EQ(console.Row(1, 1, 40), "   File  Edit  Search  Options  Window  ");
        EXPECT_EQ(console.Char(40, 12), 176);
        EXPECT_EQ(console.Row(24, 1, 8), " F1 Help");
        EXPECT_EQ(console.Char(0, 0), 0xC9);  // the double frame of the focused window
        // In the colours of the colour scheme.
        const ColorPair client = BuiltInScheme(SCHEME_COLOR).rows[APPLICATION][STD_COLOR];
        EXPECT_EQ(console.Attr(40, 12), client.background << 4 | client.foreground);
        console.Key(KEY_ALT_F4, SHIFT_ALT);
    });
    AnswerExit(true);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(std::filesystem::exists(home / "desc.kv"));
    EXPECT_EQ(std::filesystem::file_size(home / "desc.kv"), 0u);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
    EXPECT_EQ(App(), nullptr);
}

TEST_F(EntryTest, TheExitQuestionAnsweredNoKeepsEverything) {
    Alt(KEY_ALT_X);
    AnswerExit(false);
    Then([this] {
        EXPECT_FALSE(ScreenHas("Exit Kolvaran?"));
        EXPECT_EQ(console.Char(40, 12), 176);  // the frame is whole again
        EXPECT_EQ(exitRequested, 1);
        EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");  // since the start
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
}

// kv killed once its first list is up (a crash, a power cut) reruns no earlier program at
// the next boot: kv.run says "exit" from the start on. A start that finds exactly that line
// writes nothing to it.
TEST_F(EntryTest, AStartKilledAtTheFirstListLeavesExitInKvRun) {
    const std::optional<std::string> befores[] = {"c:\\kolvaran\\tmp.run\r\n", std::nullopt, "exit\n",
                                                  "exit\r\n"};
    const std::filesystem::path log = drives.Root() / "steps.log";
    for (const auto& before : befores) {
        SCOPED_TRACE(before.value_or("no kv.run"));
        std::filesystem::remove(home / "kv.run");
        if (before) platform::TestDrives::Write(home / "kv.run", *before);
        std::filesystem::remove(log);
        console.ClearScript();
        Then([this] {
            if (!ScreenHas("Run A Program")) _exit(3);
            raise(SIGKILL);
        });
        const pid_t child = fork();
        if (child == 0) {
            setenv("KOLVARAN_TEST_STEP_LOG", log.c_str(), 1);
            platform::ResetFileSteps();
            RunKolvaran(nullptr);
            _exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
        EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
        const bool written = platform::TestDrives::Read(log).find("kv.run") != std::string::npos;
        EXPECT_EQ(written, before != "exit\r\n");
    }
}

// A Reboot answered No leaves the exit question and the exit line as they were: every way
// out asks and writes "exit"; a Yes restarts with "exit" in kv.run.
enum class Way { None, AltF4, Exit, SystemClose };
struct Ending {
    const char* name;
    bool rebootYes;
    Way leave;
    int status;
    bool questionAsked;
    const char* kvRun;  // nullptr: no file
};
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class EndingTest : public KolvaranFixture, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, StatusAndKvRun) {
    const Ending& e = GetParam();
    Alt(KEY_ALT_B);
    Then([this, e] {
        EXPECT_TRUE(ScreenHas("Reboot?"));
        console.Type(e.rebootYes ? "y" : "n");
    });
    switch (e.leave) {
        case Way::None: break;
        case Way::AltF4: Keys({{KEY_ALT_F4, SHIFT_ALT}}); break;
        case Way::Exit: Alt(KEY_ALT_X); break;
        case Way::SystemClose:
            Alt(KEY_ALT_MINUS);
            Then([this] {
                EXPECT_TRUE(ScreenHas("Maximize"));
                EXPECT_TRUE(ScreenHas("[Alt+F4]"));
                console.Type("c");
            });
            break;
    }
    if (e.questionAsked) AnswerExit(true);
    EXPECT_EQ(RunProgram(), e.status);
    if (e.kvRun == nullptr)
        EXPECT_FALSE(HomeFileExists("kv.run"));
    else
        EXPECT_EQ(HomeFile("kv.run"), e.kvRun);
    EXPECT_EQ(App(), nullptr);  // the window was closed before the restart
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    ::testing::Values(Ending{"RebootYesRestarts", true, Way::None, 3, false, "exit\r\n"},
                      Ending{"RebootNoThenAltF4AsksAndWritesExit", false, Way::AltF4, 0, true, "exit\r\n"},
                      Ending{"RebootNoThenExitAsksAndWritesExit", false, Way::Exit, 0, true, "exit\r\n"},
                      Ending{"RebootNoThenSystemCloseAsksAndWritesExit", false, Way::SystemClose, 0, true,
                             "exit\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// A Select that is cancelled or fails restarts nothing, so kv still ends with the exit
// question and "exit" over the run batch line an earlier run left in kv.run.
TEST_F(EntryTest, ACancelledOrFailedSelectKeepsTheExitQuestionAndLine) {
    platform::TestDrives::Write(home / "desc.kv", RecordBytesByHand("Gone", "auto000.kv", "", "", 0, ENTRY_AUTOEXEC) +
                                                      RecordBytesByHand("Base", "", "cfg000.kv", "", 111, ENTRY_CONFIG));
    platform::TestDrives::Write(home / "cfg000.kv", "FILES=30\r\n");
    struct Case {
        const char* name;
        KeyCode cascade;
        KeyCode answer;  // in the list
    };
    for (const Case& k : {Case{"autoexec cancelled", 'a', KEY_ESC}, Case{"config cancelled", 'c', KEY_ESC},
                          Case{"autoexec whose file is gone", 'a', KEY_ENTER}}) {
        SCOPED_TRACE(k.name);
        ResetKolvaranState();
        RegisterKolvaranClasses();
        console.ClearScript();
        Key(KEY_ESC);  // the first list
        platform::TestDrives::Write(home / "kv.run", "c:\\kolvaran\\tmp.run\r\n");
        Alt(KEY_ALT_O);
        Key(k.cascade);
        Key('s');
        Then([this, k] {
            EXPECT_TRUE(ScreenHas("Select A"));
            console.Key(k.answer);
        });
        if (k.answer == KEY_ENTER) {
            Then([this] {
                EXPECT_TRUE(ScreenHas("Cannot open autoexec.bat entry file"));
                console.Key(KEY_ENTER);
            });
        }
        Keys({{KEY_ALT_F4, SHIFT_ALT}});
        AnswerExit(true);
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
    }
}

// A boot drive whose folder is missing asks to retry or cancel before anything is read;
// a retry once the folder is back goes on with it.
TEST_F(EntryTest, AMissingBootDriveGivesTheDriveErrorWithRetryAndCancel) {
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "cancel");
        ResetKolvaranState();
        RegisterKolvaranClasses();
        std::filesystem::remove_all(c);
        platform::ResetDosFiles();
        console.ClearScript();
        Then([this, retry] {
            EXPECT_TRUE(ScreenHas("Error accessing drive C"));
            EXPECT_TRUE(ScreenHas("OK tries again, Cancel gives up"));
            if (retry) std::filesystem::create_directories(home);
            console.Key(retry ? KEY_ENTER : KEY_ESC);
        });
        Then([this] {
            EXPECT_TRUE(ScreenHas("Run A Program"));
            console.Key(KEY_ESC);
        });
        Leave();
        EXPECT_EQ(RunProgram(), 0);
        EXPECT_EQ(std::filesystem::exists(home / "desc.kv"), retry);
        if (retry) {
            EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
        }
        EXPECT_EQ(std::filesystem::exists(c), retry);
    }
}

// Save Options that cannot write the settings says so: a removed home folder, a read-only
// settings file.
TEST_F(EntryTest, SaveOptionsReportsASettingsFileThatCannotBeWritten) {
    Then([this] { std::filesystem::remove_all(home); });
    Alt(KEY_ALT_O);
    Key('s');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Cannot save the options to c:\\kolvaran\\Kolvaran.cfg"));
        console.Key(KEY_ENTER);
        std::filesystem::create_directories(home);
        platform::TestDrives::Write(home / "Kolvaran.cfg", "locked");
        std::filesystem::permissions(home / "Kolvaran.cfg", std::filesystem::perms::owner_read);
    });
    Alt(KEY_ALT_O);
    Key('s');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Cannot save the options to c:\\kolvaran\\Kolvaran.cfg"));
        console.Key(KEY_ENTER);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    std::filesystem::permissions(home / "Kolvaran.cfg", std::filesystem::perms::owner_all);
    EXPECT_EQ(HomeFile("Kolvaran.cfg"), "locked");
}

TEST_F(EntryTest, KvRunGoesToTheHomeDirectoryInForceAtTheEnd) {
    std::filesystem::create_directories(c / "tools" / "kv");
    Alt(KEY_ALT_O);
    Key('h');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Home Directory:"));
        console.Type("\\tools\\kv").Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Copy the entries and programs there?"));
        console.Type("n");
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(platform::TestDrives::Read(c / "tools" / "kv" / "kv.run"), "exit\r\n");
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");  // the start's, before the move
    EXPECT_EQ(catalogue.cataloguePath, "c:\\tools\\kv\\desc.kv");  // the catalogue went along
}

// A home moved with Options, Home Directory holds at the next start: the start's home keeps
// a copy of the settings that names the new one, and everything is read from there.
TEST_F(EntryTest, AMovedHomeHoldsAtTheNextStart) {
    PutProgramFile(home / "prog000.kv", "C:\\GAMES\\DOOM.EXE");
    platform::TestDrives::Write(c / "GAMES/DOOM.EXE", "");
    const std::string programBytes = HomeFile("prog000.kv");
    const std::string desc = RecordBytesByHand("Doom", "", "", "prog000.kv", 0, ENTRY_PROGRAM);
    platform::TestDrives::Write(home / "desc.kv", desc);
    const std::filesystem::path moved = c / "tools" / "kv";
    std::filesystem::create_directories(moved);
    Alt(KEY_ALT_O);
    Key('h');
    Then([this] { console.Type("\\tools\\kv").Key(KEY_ENTER); });
    Then([this] {
        EXPECT_TRUE(ScreenHas("No catalogue in c:\\tools\\kv"));
        console.Type("y");
    });
    Alt(KEY_ALT_O);
    Key('s');  // Save Options
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(platform::TestDrives::Read(moved / "desc.kv"), desc);
    EXPECT_EQ(platform::TestDrives::Read(moved / "prog000.kv"), programBytes);
    const std::string cfg = platform::TestDrives::Read(moved / "Kolvaran.cfg");
    ASSERT_EQ(cfg.size(), SETTINGS_SIZE);
    EXPECT_EQ(HomeFile("Kolvaran.cfg"), cfg);  // where the next start looks
    EXPECT_EQ(std::string(cfg.c_str() + 223), "\\tools\\kv");

    // The next start: the list comes from the new home; kv.run goes there.
    ResetKolvaranState();
    RegisterKolvaranClasses();
    platform::TestDrives::Write(home / "desc.kv", "");  // the old one no longer counts
    Then([this] {
        EXPECT_TRUE(ScreenHas("Doom"));
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(catalogue.cataloguePath, "c:\\tools\\kv\\desc.kv");
    EXPECT_EQ(platform::TestDrives::Read(moved / "kv.run"), "exit\r\n");

    // A new home that is gone again: the start stays in its own home.
    std::filesystem::remove_all(moved);
    ResetKolvaranState();
    RegisterKolvaranClasses();
    Then([this] { console.Key(KEY_ESC); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(catalogue.cataloguePath, "c:\\kolvaran\\desc.kv");
}

// Without a handover file, the home comes from the argument install puts after KV.EXE.
TEST_F(EntryTest, TheHomeComesFromTheArgumentAfterKvExe) {
    const std::filesystem::path tools = c / "TOOLS" / "KV";
    PutProgramFile(tools / "prog000.kv", "C:\\UTIL\\EDIT.EXE");
    platform::TestDrives::Write(tools / "desc.kv", RecordBytesByHand("Editor", "", "", "prog000.kv", 0, ENTRY_PROGRAM));
    struct Case {
        const char* argument;
        const char* catalogue;
    };
    for (const Case& k : {Case{"C:\\TOOLS\\KV", "C:\\TOOLS\\KV\\desc.kv"},
                          Case{"\\TOOLS\\KV\\", "c:\\TOOLS\\KV\\desc.kv"},
                          Case{"/x", "c:\\kolvaran\\desc.kv"}}) {
        SCOPED_TRACE(k.argument);
        ResetKolvaranState();
        RegisterKolvaranClasses();
        const bool found = std::string(k.argument) != "/x";
        console.ClearScript();
        Then([this, found] {
            EXPECT_EQ(ScreenHas("Editor"), found);
            console.Key(KEY_ESC);
        });
        Leave();
        EXPECT_EQ(RunProgram({}, k.argument), 0);
        EXPECT_EQ(catalogue.cataloguePath, k.catalogue);
        EXPECT_EQ(std::filesystem::exists(tools / "kv.run"), found);
        std::filesystem::remove(tools / "kv.run");
    }
}

// kv HOME FILE...: the files are open behind the first list, so cancelling it leaves the
// user in them; a file that is not there is said so, and the others still open.
TEST_F(EntryTest, FilesAfterTheHomeOpenInTheEditorBehindTheFirstList) {
    platform::TestDrives::Write(c / "README.TXT", "Welcome to the demo\r\n");
    console.ClearScript();
    Then([this] {
        EXPECT_TRUE(ScreenHas("No such file as"));
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Run A Program"));
        console.Key(KEY_ESC);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("README.TXT"));
        EXPECT_TRUE(ScreenHas("Welcome to the demo"));
    });
    Leave();
    EXPECT_EQ(RunProgram({}, "C:\\kolvaran", {"C:\\MISSING.TXT", "C:\\README.TXT"}), 0);
}

// Without a handover file or an argument, the home is the one the boot drive's start line
// names, the current line or the old one; the batch it calls is written when it is missing.
TEST_F(EntryTest, WithoutAnArgumentTheHomeComesFromTheStartLine) {
    const std::filesystem::path tools = c / "TOOLS" / "KV";
    platform::TestDrives::Write(tools / "desc.kv", "");
    struct Case {
        const char* autoexec;
        const char* catalogue;
        bool batch;  // KVBOOT.BAT is written
    };
    for (const Case& k : {Case{"@ECHO OFF\r\nCALL C:\\TOOLS\\KV\\KVBOOT.BAT\r\n", "C:\\TOOLS\\KV\\desc.kv", true},
                          Case{"C:\\TOOLS\\KV\\KV.EXE C:\\TOOLS\\KV\r\n", "C:\\TOOLS\\KV\\desc.kv", false},
                          Case{"@ECHO OFF\r\n", "c:\\kolvaran\\desc.kv", false}}) {
        SCOPED_TRACE(k.autoexec);
        std::filesystem::remove(tools / "KVBOOT.BAT");
        platform::TestDrives::Write(c / "AUTOEXEC.BAT", k.autoexec);
        ResetKolvaranState();
        RegisterKolvaranClasses();
        console.ClearScript();
        Then([this] { console.Key(KEY_ESC); });
        Leave();
        EXPECT_EQ(RunProgram({}), 0);
        EXPECT_EQ(catalogue.cataloguePath, k.catalogue);
        EXPECT_EQ(std::filesystem::exists(tools / "KVBOOT.BAT"), k.batch);
        std::filesystem::remove(tools / "kv.run");
    }
}

TEST_F(EntryTest, TheHandoverNamesTheHomeDirectoryOfThisRun) {
    std::filesystem::path d = drives.Map('D');
    platform::TestDrives::Write(c / "install.dat", "D\\TOOLS\\KV");
    std::filesystem::create_directories(d / "TOOLS" / "KV");
    std::filesystem::current_path(c);  // kv starts from the boot drive's root
    platform::ResetDosFiles();
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(std::filesystem::exists(c / "install.dat"));
    EXPECT_TRUE(std::filesystem::exists(d / "TOOLS" / "KV" / "desc.kv"));
    const std::string cfg = platform::TestDrives::Read(d / "TOOLS" / "KV" / "Kolvaran.cfg");
    ASSERT_EQ(cfg.size(), SETTINGS_SIZE);
    EXPECT_EQ(cfg[13], 1);  // insertMode: the handover saves the editor modes as they start
    EXPECT_EQ(cfg[17], 1);  // wordWrap
    EXPECT_EQ(platform::TestDrives::Read(d / "TOOLS" / "KV" / "kv.run"), "exit\r\n");
    EXPECT_FALSE(HomeFileExists("kv.run"));
}

// Picking a program in the first list ends the program before the loop has run a pass;
// kv.run then names the run batch, and a program whose configuration is not in force
// restarts the machine after writing it.
struct PickCase {
    const char* name;
    bool linked;
    int status;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickTest : public KolvaranFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTest, PickingAProgramEndsTheProgram) {
    const PickCase& p = GetParam();
    PutProgramFile(home / "prog000.kv", "C:\\GAMES\\DOOM.EXE");
    platform::TestDrives::Write(c / "GAMES/DOOM.EXE", "");
    platform::TestDrives::Write(home / "auto000.kv", "echo doom\r\n");
    platform::TestDrives::Write(
        home / "desc.kv", RecordBytesByHand("Doom", p.linked ? "auto000.kv" : "", "", "prog000.kv", 0, ENTRY_PROGRAM));
    console.ClearScript();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Run A Program"));
        EXPECT_TRUE(ScreenHas("Doom"));
        console.Key(KEY_ENTER);
    });
    EXPECT_EQ(RunProgram(), p.status);
    EXPECT_EQ(App(), nullptr);
    EXPECT_TRUE(HomeFileExists("tmp.run"));
    EXPECT_NE(HomeFile("kv.run").find("tmp.run"), std::string::npos);
    EXPECT_EQ(HomeFile("kv.run").find("exit"), std::string::npos);
    EXPECT_EQ(std::filesystem::exists(c / "AUTOEXEC.BAT") || std::filesystem::exists(c / "autoexec.bat"), p.linked);
}

INSTANTIATE_TEST_SUITE_P(Picks, PickTest,
                         ::testing::Values(PickCase{"InForce", false, 0}, PickCase{"NeedsARestart", true, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

bool quitNow = false;

TEST_F(EntryTest, ARequestFromOutsideEndsAtOnceWithoutTheQuestion) {
    quitNow = false;
    ConsoleEvents events;
    events.quitRequested = [] { return quitNow; };
    // Even from inside a dialog's own loop.
    Alt(KEY_ALT_H);
    Key('a');
    Then([this] {
        EXPECT_TRUE(ScreenHas("About Kolvaran"));
        quitNow = true;
        console.Tick();
    });
    EXPECT_EQ(RunProgram(events), 0);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
    quitNow = false;
}

TEST_F(EntryTest, OnlyTheClosingFrameEndsTheLoop) {
    // An ENDDIALOG that no dialog waits for (a modeless box ending) reaches the main loop.
    Then([] { PostMessage(nullptr, ENDDIALOG, 0, 0); });
    Then([] { EXPECT_NE(App(), nullptr); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
}

TEST_F(EntryTest, AboutAndShowConfigurationBoxes) {
    PutSettingsInForce(home / "Kolvaran.cfg", "auto001.kv", "cfg000.kv");

    Alt(KEY_ALT_H);
    Key('a');
    Then([this] {
        EXPECT_TRUE(ScreenHas("About Kolvaran"));
        EXPECT_TRUE(ScreenHas("   OK   "));
        console.Key(KEY_ENTER);
    });
    Alt(KEY_ALT_O);
    Key('o');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Current Configuration"));
        const int row = RowOf("Autoexec.bat: auto001.kv");
        ASSERT_GE(row, 0);
        const std::string next = console.Row(row + 1);
        EXPECT_NE(next.find("  Config.sys: cfg000.kv"), std::string::npos);
        EXPECT_EQ(console.Row(row).find("Autoexec.bat:"), next.find("  Config.sys:"));
        console.Key(KEY_ENTER);
    });
    Then([this] { EXPECT_FALSE(ScreenHas("Current Configuration")); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// The program puts the layers together: help answers F1 and the Help menu, a new document
// takes the settings' tab width, and its Search commands reach the search dialogs.
TEST_F(EntryTest, HelpDocumentsAndSearchAreWiredIn) {
    Key(KEY_F1);
    Then([this] {
        EXPECT_TRUE(ScreenHas("Kolvaran keeps several variants of your boot files"));
        console.Key(KEY_ESC);
    });
    Alt(KEY_ALT_H);
    Key('i');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Help Index"));
        console.Key(KEY_ESC);
    });
    Alt(KEY_ALT_F);
    Key('n');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Untitled"));
        console.Type("one two");
        console.Key(KEY_ALT_O, SHIFT_ALT);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Tabs (4)"));
        console.Key(KEY_ESC);
        console.Key(KEY_ALT_S, SHIFT_ALT);
        console.Type("s");
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Search Text"));
        console.Key(KEY_ESC);
    });
    Leave();
    AnswerSave("n");
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
