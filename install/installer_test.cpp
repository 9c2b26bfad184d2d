#include "install/installer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/dos_test_drives.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

constexpr const char* QUESTIONS =
    "\nPlease provide the information requested.\n"
    "Pressing RETURN accepts the default.\n\n";

std::string Summary(char drive, const std::string& home) {
    return std::string("\nConfiguration is:\n\nBoot Drive: ") + drive + "\nHome Directory: " + home +
           "\n\nIs this correct? (Y/N): ";
}

// The distribution on drive A: (current, at its root) and the boot drive C:.
class InstallerTest : public ::testing::Test {
protected:
    InstallerTest() {
        TestDrives::Write(a / "files.kv", "kv\r\nreboot.exe\r\n");
        TestDrives::Write(a / "kv", "kv program");
        TestDrives::Write(a / "reboot.exe", "reboot program");
        fs::permissions(a / "kv", fs::perms::owner_all);
        platform::SelectDrive('A');
    }

    int Install(const std::string& answers) {
        std::istringstream in(answers);
        std::ostringstream outStream, errStream;
        int status = RunInstaller(InstallerStreams{in, outStream, errStream, [this](const std::string& path) {
                                                       started.push_back(path);
                                                       return 3;
                                                   }});
        std::string all = outStream.str();
        std::size_t from = all.find("Press RETURN to continue.\n");
        out = from == std::string::npos ? all : all.substr(from + 26);
        err = errStream.str();
        return status;
    }

    TestDrives drives;
    fs::path c = drives.Map('C');
    fs::path a = drives.Map('A');
    std::string out, err;
    std::vector<std::string> started;
};

TEST_F(InstallerTest, ReturnAtEveryQuestionInstallsIntoKolvaranOnC) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    EXPECT_EQ(out, std::string(QUESTIONS) + "Boot disk drive: [C] " + "\nKolvaran home directory [\\KOLVARAN] " +
                       Summary('C', "\\KOLVARAN"));
    EXPECT_EQ(err, "");
    EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "desc.kv"), "");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "kv"), "kv program");
    EXPECT_EQ(fs::status(c / "KOLVARAN" / "kv").permissions(), fs::perms::owner_all);
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "reboot.exe"), "reboot program");
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\nC:\\KOLVARAN\\KV.EXE\r\n");
    EXPECT_EQ(started, std::vector<std::string>{"C:\\KOLVARAN\\reboot.exe"});
}

TEST_F(InstallerTest, DriveAndDirectoryAnswersAreCheckedAndAskedAgain) {
    fs::path d = drives.Map('D');
    platform::SelectDrive('A');
    TestDrives::Write(d / "autoexec.bat", "PATH D:\\DOS");
    ASSERT_EQ(Install("\n1\nd\ntools\n\\tools\\kv\nn\n\n\\tools\\kv\nY\n"), 0);
    EXPECT_EQ(out, std::string(QUESTIONS) + "Boot disk drive: [C] " + "\aDrive must be a letter betwee A and Z\n" +
                       "Boot disk drive: [C] " + "\nKolvaran home directory [\\KOLVARAN] " +
                       "\nKolvaran home directory [\\KOLVARAN] " + Summary('D', "\\TOOLS\\KV") +
                       QUESTIONS + "Boot disk drive: [D] " + "\nKolvaran home directory [\\KOLVARAN] " +
                       Summary('D', "\\TOOLS\\KV"));
    EXPECT_EQ(TestDrives::Read(d / "install.dat"), "D\\TOOLS\\KV");
    EXPECT_TRUE(fs::is_regular_file(d / "TOOLS" / "KV" / "kv"));
    // A home directory other than the default is named again behind the program.
    EXPECT_EQ(TestDrives::Read(d / "autoexec.bat"), "PATH D:\\DOS\r\nD:\\TOOLS\\KV\\KV.EXE D:\\TOOLS\\KV\r\n");
    EXPECT_EQ(started, std::vector<std::string>{"D:\\TOOLS\\KV\\reboot.exe"});
}

TEST_F(InstallerTest, AnExistingDirectoryIsUsedOnlyWhenTheUserSaysSo) {
    fs::path d = drives.Map('D');
    platform::SelectDrive('A');
    fs::create_directories(d / "kolvaran");
    TestDrives::Write(d / "kolvaran" / "desc.kv", std::string(111, 'x'));  // an earlier installation
    TestDrives::Write(d / "AUTOEXEC.BAT", "d:\\kolvaran\\kv.exe");          // mentions it, without a line end
    ASSERT_EQ(Install("\nD\n\ny\nn\n\n\nyes\ny\n"), 0);
    std::string firstRound = std::string(QUESTIONS) + "Boot disk drive: [C] " +
                             "\nKolvaran home directory [\\KOLVARAN] " + Summary('D', "\\KOLVARAN") +
                             "Directory exists, use it? (Y/N): ";
    std::string secondRound = std::string(QUESTIONS) + "Boot disk drive: [D] " +
                              "\nKolvaran home directory [\\KOLVARAN] " + Summary('D', "\\KOLVARAN") +
                              "Directory exists, use it? (Y/N): ";
    EXPECT_EQ(out, firstRound + secondRound);
    EXPECT_EQ(TestDrives::Read(d / "kolvaran" / "desc.kv"), "");  // reinstalling empties the catalogue
    EXPECT_EQ(TestDrives::Read(d / "AUTOEXEC.BAT"), "d:\\kolvaran\\kv.exe");
    EXPECT_EQ(TestDrives::Read(d / "install.dat"), "D\\KOLVARAN");
}

TEST_F(InstallerTest, WithoutAutoexecItIsCreatedAndNothingIsRestarted) {
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    EXPECT_EQ(TestDrives::Read(c / "autoexec.bat"), "C:\\KOLVARAN\\kv.exe\r\n");
    EXPECT_TRUE(started.empty());
}

TEST_F(InstallerTest, TheStartLineGoesOnItsOwnLineBeforeAnEndOfFileMark) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\x1A");
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\nC:\\KOLVARAN\\KV.EXE\r\n");
}

TEST_F(InstallerTest, TheFileListIsReadLineByLine) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "\r\n");
    TestDrives::Write(a / "Kolvaran.HLP", "help");
    TestDrives::Write(a / "extra.txt", "extra");
    TestDrives::Write(a / "files.kv", "kv\r\n\r\n  reboot.exe  \r\nkolvaran.hlp\r\n*.TXT");  // no final line end
    ASSERT_EQ(Install("\n\n\ny\n"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "kolvaran.hlp"), "help");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "extra.txt"), "extra");
    EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "reboot.exe"), "reboot program");
}

TEST_F(InstallerTest, NamesThatLeaveTheDirectoryAreNotCopiedAndNothingRestarts) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "\r\n");
    TestDrives::Write(c / "secret.txt", "secret");
    TestDrives::Write(a / "files.kv", "kv\r\nC:\\secret.txt\r\n..\\secret.txt\r\nmissing.exe\r\n");
    EXPECT_EQ(Install("\n\n\ny\n"), 1);
    EXPECT_EQ(err, "Cannot copy C:\\secret.txt\nCannot copy ..\\secret.txt\nCannot copy missing.exe\n"
                   "Not every file was copied; the machine is not restarted.\n");
    EXPECT_FALSE(fs::exists(c / "KOLVARAN" / "secret.txt"));
    EXPECT_TRUE(fs::exists(c / "KOLVARAN" / "kv"));
    EXPECT_TRUE(started.empty());
}

TEST_F(InstallerTest, AMissingFileListEndsTheInstallation) {
    fs::remove(a / "files.kv");
    EXPECT_EQ(Install("\n\n\ny\n"), 1);
    EXPECT_EQ(err, "Warning FILES.KV not found...\n");
    EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");
    EXPECT_TRUE(fs::is_directory(c / "KOLVARAN"));
    EXPECT_FALSE(fs::exists(c / "KOLVARAN" / "desc.kv"));
}

TEST_F(InstallerTest, RunningFromTheHomeDirectoryCopiesNothing) {
    // Spelled otherwise than the answer, so only the folder itself shows it is the same.
    fs::create_directories(c / "Kolvaran");
    TestDrives::Write(c / "AUTOEXEC.BAT", "\r\n");
    platform::SelectDrive('C');
    ASSERT_TRUE(platform::ChangeDirectory("\\kolvaran"));
    ASSERT_EQ(platform::CurrentDirectory(), "C:\\Kolvaran");
    ASSERT_EQ(Install("\n\n\ny\ny\n"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(TestDrives::Read(c / "Kolvaran" / "desc.kv"), "");
    EXPECT_FALSE(fs::exists(c / "Kolvaran" / "kv"));
}

TEST_F(InstallerTest, ADriveThatIsNoDriveAsksAgainAndTheEndOfInputCancels) {
    EXPECT_EQ(Install("\nq\n\ny\n"), 1);
    EXPECT_EQ(err, "Cannot create directory Q:\\KOLVARAN\n");
    EXPECT_NE(out.find(std::string(Summary('Q', "\\KOLVARAN")) + QUESTIONS + "Boot disk drive: [Q] "),
              std::string::npos);
    EXPECT_TRUE(out.ends_with("\nInstallation cancelled.\n"));
    EXPECT_FALSE(fs::exists(c / "install.dat"));
    EXPECT_TRUE(fs::is_empty(c));

    EXPECT_EQ(Install(""), 1);
    EXPECT_EQ(Install("\n\n\nn\n"), 1);  // "no" and then nothing more
    EXPECT_TRUE(fs::is_empty(c));
}

// The real programs from the distribution folder, as a user runs them.
class InstallProgramTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\nC:\\KOLVARAN\\KV.EXE\r\n");
    EXPECT_EQ(TestDrives::Read(c / "install.dat"), "C\\KOLVARAN");

    // The restart command stands in for the machine's restart.
    ASSERT_EQ(Run("\n\n\ny\ny\n", "KOLVARAN_RESTART='echo restarted >&2'"), 0);
    EXPECT_EQ(err, "restarted\n");
}

}  // namespace
