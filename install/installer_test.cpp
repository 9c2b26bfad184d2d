/*
 * Runs whole installations against temporary DOS drives and compares the prompts, the errors and
 * the files left on disk. The first fixture puts the distribution on A:, feeds a string of answers
 * to the installer and records the programs it starts, so nothing really restarts. The second
 * fixture launches the built install program through the shell, which lets a test check its
 * restart step or kill it partway. The boot files AUTOEXEC.BAT and install.dat matter throughout:
 * a failed run must leave both as they were, and a good run must change just install's own start
 * line.
 */
#include "install/installer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <sstream>

#include "install/installer_test_support.h"
#include "platform/dos_test_drives.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

// Printed at the head of each round of questions, so a test in which the user goes back expects it
// once per round.
constexpr const char* QUESTIONS =
    "\nPlease provide the information requested.\n"
    "Pressing RETURN accepts the default.\n\n";

// Ends in the prompt with no line end: the answers come from a string and are not echoed, so
// whatever the installer prints next follows directly after "(Y/N): ".
std::string Summary(char drive, const std::string& home) {
    return std::string("\nConfiguration is:\n\nBoot Drive: ") + drive + "\nHome Directory: " + home +
           "\n\nIs this correct? (Y/N): ";
}

// The distribution on drive A: (current, at its root) and the boot drive C:.
class InstallerTest : public ::testing::Test {
protected:
    // The installer takes its files from the current DOS directory, so A: has to be the current
    // drive before a test runs. The members below are already initialised here, which is why the
    // body can write through a. The permissions put on kv are what the first test looks for on the
    // copy.
    InstallerTest() {
        install_test::WriteDistribution(a);
        fs::permissions(a / "kv", fs::perms::owner_all);
        platform::SelectDrive('A');
    }

    // Cuts off the opening text, so that out starts with the first round of questions; the marker
    // is 26 characters long with its line end. The first "\n" in a test's answers is the RETURN
    // for that opening prompt. If the prompt never appeared, out keeps the whole output.
    int Install(const std::string& answers) {
        install_test::Run run = install_test::RunOn(answers, started);
        std::size_t from = run.out.find("Press RETURN to continue.\n");
        out = from == std::string::npos ? run.out : run.out.substr(from + 26);
        err = run.err;
        return run.status;
    }

    // Has to be declared before c and a, because members are initialised in this order and both
    // call drives.Map.
    TestDrives drives;
    fs::path c = drives.Map('C');
    fs::path a = drives.Map('A');
    std::string out, err;
    // DOS paths of the programs run at the end. Tests that install several times clear it before
    // each run, so that a restart of an earlier case is not counted.
    std::vector<std::string> started;
};

// The four answers are RETURN for the opening prompt, RETURN for drive C, RETURN for \KOLVARAN,
// and y for the summary. No question about an existing directory follows, since the home is new.
TEST_F(InstallerTest, ReturnAtEveryQuestionInstallsIntoKolvaranOnC) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    EXPECT_EQ(out, std::string(QUESTIONS) + "Boot disk drive: [C] " + "\nKolvaran home directory [\\KOLVARAN] " +
                       Summary('C', "\\KOLVARAN"));
    EXPECT_EQ(err, "");
    // The format is the drive letter directly followed by the home directory, with no colon and no
    // line end.
    EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "desc.kv"), "");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "kv"), "kv program");
    EXPECT_EQ(fs::status(c / "KOLVARAN" / "kv").permissions(), fs::perms::owner_all);
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "reboot.exe"), "reboot program");
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    // What the line calls, in DOS text.
    const std::string batch = TestDrives::Read(c / "KOLVARAN" / "KVBOOT.BAT");
    EXPECT_TRUE(batch.starts_with("@ECHO OFF\r\nECHO Kolvaran>C:\\KOLVARAN\\BOOTED.KV\r\n")) << batch;
    EXPECT_TRUE(batch.ends_with(":KVEND\r\n")) << batch;
    EXPECT_EQ(started, std::vector<std::string>{"C:\\KOLVARAN\\reboot.exe"});
}

// The answers in turn: "1" is refused with a message and the drive asked again; "d" is taken as D;
// "tools" lacks the leading backslash, so the directory is asked again; "\tools\kv" is accepted in
// upper case; "n" starts a new round. There the drive default is now D, while the directory
// default is still \KOLVARAN, so the path has to be typed again.
TEST_F(InstallerTest, DriveAndDirectoryAnswersAreCheckedAndAskedAgain) {
    fs::path d = drives.Map('D');
    platform::SelectDrive('A');
    // The last line has no line end and the file name is in lower case. The installer must find
    // the file all the same, and end the PATH line with CR LF before adding its own, or the two
    // commands would run together.
    TestDrives::Write(d / "autoexec.bat", "PATH D:\\DOS");
    ASSERT_EQ(Install("\n1\nd\ntools\n\\tools\\kv\nn\n\n\\tools\\kv\nY\n"), 0);
    EXPECT_EQ(out, std::string(QUESTIONS) + "Boot disk drive: [C] " + "\aDrive must be a letter betwee A and Z\n" +
                       "Boot disk drive: [C] " + "\nKolvaran home directory [\\KOLVARAN] " +
                       "\nKolvaran home directory [\\KOLVARAN] " + Summary('D', "\\TOOLS\\KV") +
                       QUESTIONS + "Boot disk drive: [D] " + "\nKolvaran home directory [\\KOLVARAN] " +
                       Summary('D', "\\TOOLS\\KV"));
    EXPECT_EQ(TestDrives::Read(d / "install.dat"), "D\\TOOLS\\KV");
    EXPECT_TRUE(fs::is_regular_file(d / "TOOLS" / "KV" / "kv"));
    EXPECT_EQ(TestDrives::Read(d / "autoexec.bat"), "PATH D:\\DOS\r\nCALL D:\\TOOLS\\KV\\KVBOOT.BAT\r\n");
    EXPECT_EQ(started, std::vector<std::string>{"D:\\TOOLS\\KV\\reboot.exe"});
}

// Round one takes D and the default home, confirms the summary with y and refuses the existing
// directory with n, which leads back to the questions. Round two accepts the defaults, now with D,
// answers "yes" to the summary and y to the directory. "yes" thus counts as much as "y".
TEST_F(InstallerTest, AnExistingDirectoryIsUsedOnlyWhenTheUserSaysSo) {
    fs::path d = drives.Map('D');
    platform::SelectDrive('A');
    fs::create_directories(d / "kolvaran");
    TestDrives::Write(d / "kolvaran" / "desc.kv", std::string(111, 'x'));  // an earlier installation
    TestDrives::Write(d / "AUTOEXEC.BAT", "d:\\kolvaran\\kv.exe");          // its start line, without a line end
    ASSERT_EQ(Install("\nD\n\ny\nn\n\n\nyes\ny\n"), 0);
    std::string firstRound = std::string(QUESTIONS) + "Boot disk drive: [C] " +
                             "\nKolvaran home directory [\\KOLVARAN] " + Summary('D', "\\KOLVARAN") +
                             "Directory exists, use it? (Y/N): ";
    std::string secondRound = std::string(QUESTIONS) + "Boot disk drive: [D] " +
                              "\nKolvaran home directory [\\KOLVARAN] " + Summary('D', "\\KOLVARAN") +
                              "Directory exists, use it? (Y/N): ";
    EXPECT_EQ(out, firstRound + secondRound);
    EXPECT_EQ(TestDrives::Read(d / "kolvaran" / "desc.kv"), std::string(111, 'x'));  // kept
    // The old start line is replaced where it stands, and since it had no line end the new one
    // gets none either.
    EXPECT_EQ(TestDrives::Read(d / "AUTOEXEC.BAT"), "CALL D:\\KOLVARAN\\KVBOOT.BAT");
    EXPECT_EQ(TestDrives::Read(d / "install.dat"), "D\\KOLVARAN");
}

// With no AUTOEXEC.BAT to begin with, the installer creates one, says so in its output and still
// returns 0, but does not run reboot.exe.
TEST_F(InstallerTest, WithoutAutoexecItIsCreatedAndNothingIsRestarted) {
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    // Named as DOS writes it, and the user is told.
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    // On a host that ignores case both spellings name one file, so a lower-case match is a failure
    // only when it is a second, different file.
    EXPECT_FALSE(fs::exists(c / "autoexec.bat") && !fs::equivalent(c / "autoexec.bat", c / "AUTOEXEC.BAT"));
    EXPECT_TRUE(out.ends_with("\nCreated C:\\AUTOEXEC.BAT, which starts Kolvaran at every boot.\n")) << out;
    EXPECT_TRUE(started.empty());

    // An empty drive again, this time with another home, to show that the created line follows the
    // answer and not the default.
    fs::remove_all(c);
    fs::create_directories(c);
    ASSERT_EQ(Install("\n\n\\tools\\kv\ny\n"), 0);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "CALL C:\\TOOLS\\KV\\KVBOOT.BAT\r\n");
    EXPECT_TRUE(started.empty());
}

// The PATH line stops at the Ctrl+Z without a line end. The installer must insert CR LF, then its
// own line, and only then the mark with the rest: a line placed after the mark would never be read
// by DOS.
TEST_F(InstallerTest, TheStartLineGoesOnItsOwnLineBeforeAnEndOfFileMark) {
    // What follows the mark is the user's too, though DOS does not read it.
    TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\x1A\r\nold notes\r\n");
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n\x1A\r\nold notes\r\n");
}

TEST_F(InstallerTest, TheFileListIsReadLineByLine) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "\r\n");
    TestDrives::Write(a / "Kolvaran.HLP", "help");
    TestDrives::Write(a / "extra.txt", "extra");
    // The list covers a blank line, spaces around a name, a name whose case differs from the
    // file's, and a pattern on an unfinished last line. A listed file is copied under the list's
    // spelling, as kolvaran.hlp shows, while a pattern match keeps its own name, as extra.txt
    // shows.
    TestDrives::Write(a / "files.kv", "kv\r\n\r\n  reboot.exe  \r\nkolvaran.hlp\r\n*.TXT");  // no final line end
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "kolvaran.hlp"), "help");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "extra.txt"), "extra");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "reboot.exe"), "reboot program");
}

// A bad name does not stop the copying: each one is reported on its own line and kv still arrives.
// A single failure is enough, though, to return 1, leave AUTOEXEC.BAT alone and skip the restart.
TEST_F(InstallerTest, NamesThatLeaveTheDirectoryAreNotCopiedAndNothingRestarts) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "\r\n");
    // The file really exists on C:, so the refusal of C:\secret.txt cannot be put down to a
    // missing source.
    TestDrives::Write(c / "secret.txt", "secret");
    TestDrives::Write(a / "files.kv", "kv\r\nC:\\secret.txt\r\n..\\secret.txt\r\nmissing.exe\r\n");
    EXPECT_EQ(Install("\n\n\ny\n"), 1);
    EXPECT_EQ(err, "Cannot copy C:\\secret.txt\nCannot copy ..\\secret.txt\nCannot copy missing.exe\n"
                   "Not every file was copied; AUTOEXEC.BAT was not changed.\n");
    EXPECT_FALSE(fs::exists(c / "KOLVARAN" / "secret.txt"));
    EXPECT_TRUE(fs::exists(c / "KOLVARAN" / "kv"));
    EXPECT_TRUE(started.empty());
}

// The home directory is made before the list is read, so it stays behind after this failure, but
// neither the catalogue nor install.dat has been written by then.
TEST_F(InstallerTest, AMissingFileListEndsTheInstallation) {
    fs::remove(a / "files.kv");
    EXPECT_EQ(Install("\n\n\ny\n"), 1);
    EXPECT_EQ(err, "Warning FILES.KV not found...\n");
    EXPECT_FALSE(fs::exists(c / "install.dat"));
    EXPECT_TRUE(fs::is_directory(c / "KOLVARAN"));
    EXPECT_FALSE(fs::exists(c / "KOLVARAN" / "desc.kv"));
}

TEST_F(InstallerTest, AReinstallationKeepsTheCatalogueAndTheEntryAndProgramFiles) {
    fs::path home = c / "KOLVARAN";
    TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\r\nC:\\KOLVARAN\\KV.EXE\r\n");
    const std::string catalogue = std::string(666, '\x01');
    // Files an earlier installation may hold. All but kv must survive byte for byte; kv is in the
    // file list, so it has to be overwritten, and the check loop passes over it.
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"desc.kv", catalogue},
        {"auto000.kv", "@ECHO OFF\r\n"},
        {"cfg000.kv", "FILES=30\r\n"},
        {"prog000.kv", std::string(280, 'p')},
        {"Kolvaran.cfg", std::string(505, 's')},
        {"kv", "the kv of the earlier installation"}};
    for (const auto& [name, bytes] : kept) TestDrives::Write(home / name, bytes);
    // One y more than a first installation needs: the last one agrees to use the directory that is
    // already there.
    ASSERT_EQ(Install("\n\n\ny\ny\n"), 0);
    EXPECT_EQ(err, "");
    for (const auto& [name, bytes] : kept) {
        if (name == "kv") continue;
        EXPECT_EQ(TestDrives::Read(home / name), bytes) << name;
    }
    EXPECT_EQ(TestDrives::Read(home / "kv"), "kv program");  // the programs are new
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");
}

// A reinstallation makes install's own start line, old or current, call the batch of the
// new home in place: DOS cannot run the old KV.EXE line, and the line of another home would
// run the old copy. Every other byte stays, a line the user wrote is the user's, and a
// second start line of install's goes, so the batch runs once.
TEST_F(InstallerTest, AReinstallationElsewhereMovesTheStartLineAndNothingElse) {
    struct Case {
        const char* what;
        const char* answers;
        std::string before;
        std::string after;
    };
    // A named string, not a temporary, because the cases keep pointers into it through c_str() and
    // read them in the loop below.
    const std::string toTools = "\n\n\\tools\\kv\ny\n";
    // A line is install's own when it holds just the full path of KV.EXE, alone or followed by
    // that same home, or a CALL of a KVBOOT.BAT; case does not matter. A condition, REM, another
    // argument such as /X, a different directory behind the program, a leading space or a bare
    // KV.EXE makes it the user's. In that last case nothing is replaced and the new line is added
    // at the end. A replaced line keeps its own ending, so a file with LF only stays that way.
    const Case cases[] = {
        {"from the default home, CR LF, a Ctrl+Z and what follows it kept", toTools.c_str(),
         "@ECHO OFF\r\nC:\\KOLVARAN\\KV.EXE\r\nREM c:\\kolvaran\\kv.exe\r\nPATH C:\\DOS\x1A\r\njunk",
         "@ECHO OFF\r\nCALL C:\\TOOLS\\KV\\KVBOOT.BAT\r\nREM c:\\kolvaran\\kv.exe\r\nPATH C:\\DOS\x1A\r\njunk"},
        {"back to the default home, in lower case with LF only", "\n\n\ny\n",
         "path c:\\dos\nc:\\tools\\kv\\kv.exe c:\\tools\\kv\nprompt $p$g\n",
         "path c:\\dos\nCALL C:\\KOLVARAN\\KVBOOT.BAT\nprompt $p$g\n"},
        {"the old line in the same home", "\n\n\ny\n", "PATH C:\\DOS\r\nC:\\KOLVARAN\\KV.EXE\r\nPROMPT $P$G\r\n",
         "PATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\nPROMPT $P$G\r\n"},
        {"a current line of another home, and an old one after it", "\n\n\ny\n",
         "call d:\\old\\kvboot.bat\r\nREM x\r\nC:\\KOLVARAN\\KV.EXE\r\n",
         "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\nREM x\r\n"},
        {"the same home, written without the home behind the program", toTools.c_str(),
         "C:\\TOOLS\\KV\\kv.exe", "CALL C:\\TOOLS\\KV\\KVBOOT.BAT"},
        {"from another drive, the last line without a line end", toTools.c_str(),
         "PATH C:\\DOS\r\nD:\\OLD\\KV.EXE D:\\OLD", "PATH C:\\DOS\r\nCALL C:\\TOOLS\\KV\\KVBOOT.BAT"},
        {"already right", toTools.c_str(), "call c:\\tools\\kv\\KVBOOT.BAT\r\n", "call c:\\tools\\kv\\KVBOOT.BAT\r\n"},
        {"lines of the user's own", toTools.c_str(),
         "IF EXIST C:\\KOLVARAN\\KV.EXE C:\\KOLVARAN\\KV.EXE\r\nC:\\KOLVARAN\\KV.EXE /X\r\n"
         "C:\\KOLVARAN\\KV.EXE C:\\OTHER\r\n C:\\KOLVARAN\\KV.EXE\r\nKV.EXE\r\n",
         "IF EXIST C:\\KOLVARAN\\KV.EXE C:\\KOLVARAN\\KV.EXE\r\nC:\\KOLVARAN\\KV.EXE /X\r\n"
         "C:\\KOLVARAN\\KV.EXE C:\\OTHER\r\n C:\\KOLVARAN\\KV.EXE\r\nKV.EXE\r\nCALL C:\\TOOLS\\KV\\KVBOOT.BAT\r\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The drive is emptied for each case. A home left by the case before would bring up the
        // question about an existing directory, for which these answers have no reply.
        fs::remove_all(c);
        fs::create_directories(c);
        TestDrives::Write(c / "AUTOEXEC.BAT", test.before);
        started.clear();
        ASSERT_EQ(Install(test.answers), 0);
        EXPECT_EQ(err, "");
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), test.after);
        // The restart happens in each case, even where the start line was already right and the
        // file did not change.
        EXPECT_EQ(started.size(), 1u);
    }
}

// The new home differs from the old one, so changing either boot file before all copies succeed
// would point the machine at an incomplete installation while the earlier one still works.
TEST_F(InstallerTest, AFailedReinstallationElsewhereKeepsTheEarlierStartLine) {
    const std::string autoexec = "PATH C:\\DOS\r\nC:\\KOLVARAN\\KV.EXE\r\n";
    TestDrives::Write(c / "AUTOEXEC.BAT", autoexec);
    TestDrives::Write(c / "install.dat", "C\\KOLVARAN");
    fs::remove(a / "reboot.exe");
    EXPECT_EQ(Install("\n\n\\tools\\kv\ny\n"), 1);
    EXPECT_EQ(err, "Cannot copy reboot.exe\nNot every file was copied; AUTOEXEC.BAT was not changed.\n");
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), autoexec);
    EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");
    EXPECT_TRUE(started.empty());
}

// Whatever fails, AUTOEXEC.BAT and install.dat are as they were and nothing restarts.
TEST_F(InstallerTest, AFailedInstallationLeavesTheBootFilesAsTheyWere) {
    const std::string autoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
    struct Case {
        const char* what;
        // Run after the drive and the distribution have been put in order, so that each case
        // breaks exactly one thing.
        std::function<void()> arrange;
        const char* error;
    };
    const Case cases[] = {
        {"a file missing from the distribution", [this] { fs::remove(a / "reboot.exe"); },
         "Cannot copy reboot.exe\nNot every file was copied; AUTOEXEC.BAT was not changed.\n"},
        {"no file list", [this] { fs::remove(a / "files.kv"); }, "Warning FILES.KV not found...\n"},
        {"AUTOEXEC.BAT cannot be written",
         [this] { fs::permissions(c / "AUTOEXEC.BAT", fs::perms::owner_read); },
         "Cannot write C:\\AUTOEXEC.BAT\n"},
    };
    // Both states of install.dat matter: if it was absent, a failure must not leave one behind,
    // and if it named D\OLD, that content must still be there.
    for (bool earlierHandover : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.what) + (earlierHandover ? ", install.dat there" : ""));
            // Without this the home made by the previous case would raise an extra question and
            // the answers would run out.
            fs::remove_all(c / "KOLVARAN");
            fs::remove(c / "install.dat");
            // The last case of the first pass leaves the file read-only, which would stop the
            // write below. On the very first pass there is no file yet.
            if (fs::exists(c / "AUTOEXEC.BAT")) fs::permissions(c / "AUTOEXEC.BAT", fs::perms::owner_all);
            TestDrives::Write(c / "AUTOEXEC.BAT", autoexec);
            if (earlierHandover) TestDrives::Write(c / "install.dat", "D\\OLD");
            TestDrives::Write(a / "files.kv", "kv\r\nreboot.exe\r\n");
            TestDrives::Write(a / "reboot.exe", "reboot program");
            test.arrange();
            started.clear();
            EXPECT_EQ(Install("\n\n\ny\n"), 1);
            EXPECT_EQ(err, test.error);
            EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), autoexec);
            if (earlierHandover)
                EXPECT_EQ(TestDrives::Read(c / "install.dat"), "D\\OLD");
            else
                EXPECT_FALSE(fs::exists(c / "install.dat"));
            EXPECT_TRUE(started.empty());
        }
    }
    fs::permissions(c / "AUTOEXEC.BAT", fs::perms::owner_all);
}

TEST_F(InstallerTest, ADiskThatFillsUpDuringTheCopiesLeavesTheBootFilesAsTheyWere) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    TestDrives::Write(a / "kv", std::string(100000, 'k'));
    // The file-size limit stands in for the full disk.
    struct sigaction ignore {}, old {};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead, and the installer can report it as it would
    // a full disk.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards. With 1000 bytes allowed, the 100000 bytes of kv cannot be written.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    int status = Install("\n\n\ny\n");
    // Limit and signal go back before the first check, since they apply to the whole test process
    // and not just to the installer.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "Cannot copy kv\nNot every file was copied; AUTOEXEC.BAT was not changed.\n");
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
    EXPECT_FALSE(fs::exists(c / "install.dat"));
    // The part of kv that did fit must not remain under the real name, where it would pass for a
    // complete program.
    EXPECT_FALSE(fs::exists(c / "KOLVARAN" / "kv"));
}

// A leftover is named with a dot, the target's name, ".new-" and six characters. They are placed
// in the drive's root and in the home, and the full listings afterwards prove that they are gone
// and nothing else was added. The home exists because of its leftover, hence the second y.
TEST_F(InstallerTest, LeftoversOfAKilledReplacementAreRemovedAtTheStart) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    TestDrives::Write(c / ".AUTOEXEC.BAT.new-Ab3dE6", "PATH C:\\DO");
    TestDrives::Write(c / ".install.dat.new-xY12z0", "C");
    TestDrives::Write(c / "KOLVARAN" / ".kv.new-000000", std::string(5000, 'k'));
    ASSERT_EQ(Install("\n\n\ny\ny\n"), 0);
    std::vector<std::string> root, home;
    for (const auto& entry : fs::directory_iterator(c)) root.push_back(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(c / "KOLVARAN")) home.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order. Sorting goes by byte value, which puts the
    // upper-case names first.
    std::sort(root.begin(), root.end());
    std::sort(home.begin(), home.end());
    EXPECT_EQ(root, (std::vector<std::string>{"AUTOEXEC.BAT", "KOLVARAN", "install.dat"}));
    EXPECT_EQ(home, (std::vector<std::string>{"KVBOOT.BAT", "desc.kv", "kv", "reboot.exe"}));
}

TEST_F(InstallerTest, RunningFromTheHomeDirectoryCopiesNothing) {
    // Spelled otherwise than the answer, so only the folder itself shows it is the same.
    fs::create_directories(c / "Kolvaran");
    TestDrives::Write(c / "AUTOEXEC.BAT", "\r\n");
    platform::SelectDrive('C');
    ASSERT_TRUE(platform::ChangeDirectory("\\kolvaran"));
    ASSERT_EQ(platform::CurrentDirectory(), "C:\\Kolvaran");
    // This folder has no files.kv, yet the run succeeds without the warning: when the home is the
    // current directory, the list is not needed and the copying is skipped altogether.
    ASSERT_EQ(Install("\n\n\ny\ny\n"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(TestDrives::Read(c / "Kolvaran" / "desc.kv"), "");
    EXPECT_FALSE(fs::exists(c / "Kolvaran" / "kv"));
}

// Q can be chosen as a letter, but the home cannot be created there, so the installer gives the
// reason and starts a new round with Q as the default. The answers are used up by then, and the
// end of input cancels with status 1.
TEST_F(InstallerTest, ADriveThatIsNoDriveAsksAgainAndTheEndOfInputCancels) {
    EXPECT_EQ(Install("\nq\n\ny\n"), 1);
    EXPECT_EQ(err, "Cannot create directory Q:\\KOLVARAN: Q: is no drive: KOLVARAN_DRIVE_Q is not set\n");
    EXPECT_NE(out.find(std::string(Summary('Q', "\\KOLVARAN")) + QUESTIONS + "Boot disk drive: [Q] "),
              std::string::npos);
    EXPECT_TRUE(out.ends_with("\nInstallation cancelled.\n"));
    EXPECT_FALSE(fs::exists(c / "install.dat"));
    EXPECT_TRUE(fs::is_empty(c));

    // Here the input ends at the opening prompt already, before any question.
    EXPECT_EQ(Install(""), 1);
    EXPECT_EQ(Install("\n\n\nn\n"), 1);  // "no" and then nothing more
    EXPECT_TRUE(fs::is_empty(c));
}

// A boot drive whose folder is missing or cannot be written ends at once, naming the host
// folder and the variable that maps it; nothing is written anywhere.
TEST_F(InstallerTest, ADriveFolderThatCannotTakeTheHomeEndsAtOnceNamingIt) {
    const fs::path gone = drives.Root() / "gone";
    // The superuser writes into any folder of ours; the kernel's own refuse even it.
    const bool superuser = geteuid() == 0;
    const fs::path locked = superuser ? fs::path("/proc/self/fdinfo") : drives.Root() / "locked";
    if (!superuser) {
        fs::create_directories(locked);
        // Read and execute let the folder be listed and entered, but no entry can be created in
        // it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }
    struct Case {
        fs::path folder;
        std::string why;
    };
    const Case cases[] = {
        {gone, "which does not exist or cannot be read"},
        {locked, "which cannot be written"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        setenv("KOLVARAN_DRIVE_C", k.folder.c_str(), 1);
        // The variable has just changed, so the drive state is reset for C: to point at the new
        // folder, and A: is then selected again as the place of the distribution.
        platform::ResetDosFiles();
        platform::SelectDrive('A');
        // The answers would do for a second round. If the installer asked again instead of ending,
        // they would be consumed and a second question mark would show up in the count below.
        EXPECT_EQ(Install("\n\n\ny\n\n\n\ny\n"), 1);
        EXPECT_EQ(err, "Cannot create directory C:\\KOLVARAN: C: is the host folder " + k.folder.string() +
                           " (KOLVARAN_DRIVE_C), " + k.why + "\n");
        EXPECT_EQ(out.find("Installation cancelled."), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '?'), 1) << "asked once: " << out;
        EXPECT_FALSE(fs::exists(gone));
        EXPECT_FALSE(fs::exists(locked / "KOLVARAN"));
    }
    // Gives back write access so the temporary folder can be cleared away.
    if (!superuser) fs::permissions(locked, fs::perms::owner_all);
}

// The real programs from the distribution folder, as a user runs them.
class InstallProgramTest : public ::testing::Test {
protected:
    // The environment text goes in front of the command as shell assignments, NAME='value', or is
    // empty. Each stream is redirected to a file under the drives' root, and errors of reboot.exe
    // land in err.txt too, as it inherits the stream. Returns the exit status, or -1 when the
    // shell did not end normally.
    int Run(const std::string& answers, const std::string& environment) {
        TestDrives::Write(drives.Root() / "answers.txt", answers);
        std::string command = "cd '" + std::string(KV_DIST_DIR) + "' && " + environment +
                              " KOLVARAN_DRIVE_C='" + c.string() + "' ./install < '" +
                              (drives.Root() / "answers.txt").string() + "' > '" +
                              (drives.Root() / "out.txt").string() + "' 2> '" + (drives.Root() / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        err = TestDrives::Read(drives.Root() / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TestDrives drives;
    fs::path c = drives.Map('C');
    std::string err;
};

TEST_F(InstallProgramTest, InstallsFromTheDistributionFolderAndRestarts) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    ASSERT_EQ(Run("\n\n\ny\n", ""), 0);
    EXPECT_EQ(err, "Kolvaran: restart the machine to use the new boot files.\n");
    EXPECT_TRUE(fs::is_regular_file(c / "KOLVARAN" / "kv"));
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");

    // The restart command stands in for the machine's restart.
    ASSERT_EQ(Run("\n\n\ny\ny\n", "KOLVARAN_RESTART='echo restarted >&2'"), 0);
    EXPECT_EQ(err, "restarted\n");
}

// install killed at each of its file steps in turn, then run again: after the kill the
// boot files are wholly old or wholly new, and the next run finishes with nothing left over.
TEST_F(InstallProgramTest, AKillAtAnyFileStepLeavesTheBootFilesWholeAndTheNextRunCleansUp) {
    // A small distribution of its own around the real install program. Its reboot.exe is a script
    // that just exits with 0, so a completed run ends without a restart message or command.
    fs::path dist = drives.Root() / "dist";
    fs::create_directories(dist);
    fs::copy_file(fs::path(KV_DIST_DIR) / "install", dist / "install");
    TestDrives::Write(dist / "files.kv", "kv\r\nreboot.exe\r\n");
    TestDrives::Write(dist / "kv", std::string(3000, 'k'));
    TestDrives::Write(dist / "reboot.exe", "#!/bin/sh\nexit 0\n");
    fs::permissions(dist / "reboot.exe", fs::perms::owner_all);
    const std::string oldAutoexec = "PATH C:\\DOS\r\n";
    const std::string newAutoexec = oldAutoexec + "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n";
    fs::path log = drives.Root() / "steps.log";
    // With killAt 0 the run goes through to its end; with n it is killed at its nth file step. The
    // log receives one line per step, which is how the steps are counted.
    auto install = [&](const std::string& answers, long killAt) {
        TestDrives::Write(drives.Root() / "answers.txt", answers);
        std::string command = "cd '" + dist.string() + "' && KOLVARAN_DRIVE_C='" + c.string() +
                              "' KOLVARAN_TEST_STEP_LOG='" + log.string() + "' KOLVARAN_TEST_KILL_AT=" +
                              std::to_string(killAt) + " ./install < '" + (drives.Root() / "answers.txt").string() +
                              "' > /dev/null 2>&1";
        return std::system(command.c_str());
    };
    // The log is removed as well, so that it holds the steps of one run only.
    auto fresh = [&] {
        fs::remove_all(c);
        TestDrives::Write(c / "AUTOEXEC.BAT", oldAutoexec);
        fs::remove(log);
    };
    fresh();
    ASSERT_EQ(install("\n\n\ny\n", 0), 0);
    std::string steps = TestDrives::Read(log);
    long count = static_cast<long>(std::count(steps.begin(), steps.end(), '\n'));
    // If the log were empty, the loop below would not run once and the test would pass without
    // having killed anything.
    ASSERT_GE(count, 10) << steps;
    for (long killAt = 1; killAt <= count; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        fresh();
        // The status is ignored, because a killed run has no useful one; what counts is the state
        // of the disk.
        install("\n\n\ny\n", killAt);
        std::string autoexec = TestDrives::Read(c / "AUTOEXEC.BAT");
        EXPECT_TRUE(autoexec == oldAutoexec || autoexec == newAutoexec) << autoexec;
        // The start line never comes without the handover file, and that is whole.
        bool handover = fs::exists(c / "install.dat");
        // This fixes the order of the writes: install.dat must be in place before AUTOEXEC.BAT
        // changes. The reverse case, a new install.dat with the old AUTOEXEC.BAT, is allowed.
        EXPECT_TRUE(autoexec == oldAutoexec || handover);
        EXPECT_TRUE(!handover || TestDrives::Read(c / "install.dat") == "C\\KOLVARAN");

        // The last y answers the question about the existing directory. If the kill came before
        // the home was made, the question is not asked and that answer is simply left unread.
        ASSERT_EQ(install("\n\n\ny\ny\n", 0), 0);
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), newAutoexec);
        EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");
        EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "kv"), std::string(3000, 'k'));
        // Temporary files start with a dot, so any such name, in the root or below it, is a
        // leftover the second run failed to remove.
        for (const auto& entry : fs::recursive_directory_iterator(c))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

}  // namespace
