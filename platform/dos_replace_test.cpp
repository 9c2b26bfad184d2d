// Replacing files that are links, and the clean-up of what a killed replacement leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/dos_files.h"
#include "platform/dos_test_drives.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DosReplaceTest : public ::testing::Test {
protected:
    // The names in a host folder.
    static std::set<std::string> Names(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    TestDrives drives;
    fs::path c = drives.Map('C');
};

// What makes a write durable, in the order of its steps: a replacement syncs the new file,
// renames it, then syncs the folder (or a power cut can bring the old file back); a write in
// place (a catalogue record, an appended line) is synced before it counts as done.
TEST_F(DosReplaceTest, EachReplacementSyncsTheFileRenamesThenSyncsTheFolder) {
    const fs::path log = drives.Root() / "steps.log";
    TestDrives::Write(c / "desc.kv", std::string(111, 'x'));
    const int status = TestDrives::RunInChild(log, 0, [] {
        if (!ReplaceFile("C:\\AUTOEXEC.BAT", "new\n", FileType::Text)) return 1;
        auto file = DosFile::Open("C:\\desc.kv", FileMode::Update, FileType::Binary);
        if (!file || !file->Seek(0) || !file->Write("y") || !file->Close()) return 2;
        auto added = DosFile::Open("C:\\log.txt", FileMode::Append, FileType::Text);
        return added && added->Write("line\n") && added->Close() ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string folder = c.string();
    EXPECT_EQ(TestDrives::Read(log), "1 write " + folder + "/AUTOEXEC.BAT\n2 fsync " + folder + "/AUTOEXEC.BAT\n" +
                                         "3 rename " + folder + "/AUTOEXEC.BAT\n4 fsync " + folder + "\n" +
                                         "5 write " + folder + "/desc.kv\n6 fsync " + folder + "/desc.kv\n" +
                                         "7 write " + folder + "/log.txt\n8 fsync " + folder + "/log.txt\n");
}

TEST_F(DosReplaceTest, ASymbolicLinkReachesTheFileItNamesAndStaysALink) {
    // A boot file that is a link into an image mounted outside the drive.
    fs::path image = drives.Root() / "image";
    TestDrives::Write(image / "autoexec.img", "old\r\n");
    fs::permissions(image / "autoexec.img", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(image / "autoexec.img", c / "AUTOEXEC.BAT");
    ASSERT_TRUE(ReplaceFile("C:\\autoexec.bat", "new\n", FileType::Text));
    EXPECT_TRUE(fs::is_symlink(c / "AUTOEXEC.BAT"));
    EXPECT_EQ(fs::read_symlink(c / "AUTOEXEC.BAT"), image / "autoexec.img");
    EXPECT_EQ(TestDrives::Read(image / "autoexec.img"), "new\r\n");
    EXPECT_EQ(fs::status(image / "autoexec.img").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A chain of relative links, and a link to a file not made yet.
    TestDrives::Write(c / "real.sys", "old\r\n");
    fs::create_directories(c / "sub");
    fs::create_symlink("../real.sys", c / "sub" / "step.sys");
    fs::create_symlink("sub/step.sys", c / "CONFIG.SYS");
    fs::create_symlink("made.txt", c / "new.txt");
    ASSERT_TRUE(ReplaceFile("C:\\CONFIG.SYS", "FILES=30\n", FileType::Text));
    ASSERT_TRUE(CopyFile("C:\\CONFIG.SYS", "C:\\NEW.TXT"));
    EXPECT_EQ(TestDrives::Read(c / "real.sys"), "FILES=30\r\n");
    EXPECT_EQ(TestDrives::Read(c / "made.txt"), "FILES=30\r\n");
    EXPECT_TRUE(fs::is_symlink(c / "CONFIG.SYS"));
    EXPECT_TRUE(fs::is_symlink(c / "sub" / "step.sys"));
    EXPECT_TRUE(fs::is_symlink(c / "new.txt"));

    // A loop of links is no file to write; nothing is made for it.
    fs::create_symlink("loop.b", c / "loop.a");
    fs::create_symlink("loop.a", c / "loop.b");
    EXPECT_FALSE(ReplaceFile("C:\\LOOP.A", "x", FileType::Binary));

    EXPECT_EQ(Names(c), (std::set<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "loop.a", "loop.b", "made.txt",
                                               "new.txt", "real.sys", "sub"}));
    EXPECT_EQ(Names(image), std::set<std::string>{"autoexec.img"});
}

TEST_F(DosReplaceTest, AHardLinkedFileGetsTheNewTextUnderEveryName) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    fs::create_directories(c / "KOLVARAN");
    fs::create_hard_link(c / "AUTOEXEC.BAT", c / "KOLVARAN" / "auto000.kv");
    // Shorter, longer, and copied onto it.
    for (std::string text : {std::string("x\n"), std::string(70000, 'y') + "\n"}) {
        ASSERT_TRUE(ReplaceFile("C:\\AUTOEXEC.BAT", text, FileType::Text));
        std::string bytes = EncodeText(text);
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), bytes);
        EXPECT_EQ(TestDrives::Read(c / "KOLVARAN" / "auto000.kv"), bytes);
    }
    TestDrives::Write(c / "other.bat", "PROMPT $P$G\r\n");
    fs::permissions(c / "other.bat", fs::perms::owner_all);
    ASSERT_TRUE(CopyFile("C:\\OTHER.BAT", "C:\\KOLVARAN\\AUTO000.KV"));
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "PROMPT $P$G\r\n");
    EXPECT_EQ(fs::status(c / "AUTOEXEC.BAT").permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::equivalent(c / "AUTOEXEC.BAT", c / "KOLVARAN" / "auto000.kv"));
    EXPECT_EQ(fs::hard_link_count(c / "AUTOEXEC.BAT"), 2u);
    EXPECT_EQ(Names(c), (std::set<std::string>{"AUTOEXEC.BAT", "KOLVARAN", "other.bat"}));
    EXPECT_EQ(Names(c / "KOLVARAN"), std::set<std::string>{"auto000.kv"});
}

// A child replaces a hard-linked file and is killed at each of its steps in turn; after the
// clean-up of the next start the file is wholly old or wholly new under both names.
TEST_F(DosReplaceTest, AKillAtAnyStepOfAHardLinkedReplacementIsFinishedOrUndoneAtTheNextStart) {
    const std::string oldText = "old\r\n";
    const std::string newText = EncodeText(std::string(20000, 'n') + "\n");
    fs::path log = drives.Root() / "steps.log";
    auto run = [&](long killAt) {
        TestDrives::Write(c / "CONFIG.SYS", oldText);
        fs::remove(c / "config.lnk");
        fs::create_hard_link(c / "CONFIG.SYS", c / "config.lnk");
        fs::remove(log);
        return TestDrives::RunInChild(log, killAt, [&] {
            return ReplaceFile("C:\\CONFIG.SYS", DecodeText(newText), FileType::Text) ? 0 : 1;
        });
    };
    int status = run(0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string steps = TestDrives::Read(log);
    long count = static_cast<long>(std::count(steps.begin(), steps.end(), '\n'));
    // write, fsync, rename to the pending copy, fsync of the folder, copy, delete
    ASSERT_EQ(count, 6) << steps;
    std::set<std::string> seen;
    for (long killAt = 1; killAt <= count; ++killAt) {
        status = run(killAt);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << killAt;
        RemoveLeftoverNewFiles({"C:\\"});
        std::string text = TestDrives::Read(c / "CONFIG.SYS");
        EXPECT_TRUE(text == oldText || text == newText) << killAt << ": " << text.size() << " bytes";
        EXPECT_EQ(TestDrives::Read(c / "config.lnk"), text) << killAt;
        EXPECT_EQ(fs::hard_link_count(c / "CONFIG.SYS"), 2u) << killAt;
        EXPECT_EQ(Names(c), (std::set<std::string>{"CONFIG.SYS", "config.lnk"})) << killAt;
        seen.insert(text == oldText ? "old" : "new");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

TEST_F(DosReplaceTest, TheStartUpCleanUpRemovesOnlyLeftoversOfReplacements) {
    fs::path home = c / "KOLVARAN";
    TestDrives::Write(c / ".AUTOEXEC.BAT.new-a1B2c3", std::string(100000, 'x'));
    TestDrives::Write(home / ".kv.new-Zz9x0a", "half");
    TestDrives::Write(home / "desc.kv", "catalogue");
    // Not ours: other names, a folder, a link.
    TestDrives::Write(c / ".notes.new-abc", "keep");
    TestDrives::Write(c / ".x.new-abc12!", "keep");
    TestDrives::Write(c / "AUTOEXEC.BAT.new-abcdef", "keep");
    TestDrives::Write(c / ".new-abcdef", "keep");
    fs::create_directories(c / ".dir.new-abcdef");
    TestDrives::Write(c / "target.txt", "keep");
    fs::create_symlink("target.txt", c / ".link.new-abcdef");
    // A finished text that was being copied into a hard-linked file, and one whose file is gone.
    TestDrives::Write(home / "auto000.kv", "old text, half overwri");
    TestDrives::Write(home / ".auto000.kv.copy-Qw3rty", "new text\r\n");
    TestDrives::Write(home / ".cfg000.kv.copy-Qw3rty", "config\r\n");

    // A replacement under way in this process is left alone.
    auto writing = DosFile::Open("C:\\CONFIG.SYS", FileMode::Write, FileType::Text);
    ASSERT_TRUE(writing);
    ASSERT_TRUE(writing->Write("FILES=30\n"));

    drives.Map('D', false);  // a drive whose folder is missing: no disk error for this
    RemoveLeftoverNewFiles({"C:\\", "c:\\kolvaran\\", "C:\\MISSING", "D:\\", "Q:\\"});
    EXPECT_FALSE(DiskErrorPending());

    std::set<std::string> rootNames = Names(c);
    EXPECT_EQ(rootNames.size(), 9u);
    EXPECT_EQ(rootNames.count(".AUTOEXEC.BAT.new-a1B2c3"), 0u);
    for (const char* kept : {".notes.new-abc", ".x.new-abc12!", "AUTOEXEC.BAT.new-abcdef", ".new-abcdef",
                             ".dir.new-abcdef", ".link.new-abcdef", "target.txt", "KOLVARAN"})
        EXPECT_EQ(rootNames.count(kept), 1u) << kept;
    EXPECT_EQ(TestDrives::Read(c / "target.txt"), "keep");
    EXPECT_EQ(Names(home), (std::set<std::string>{"auto000.kv", "cfg000.kv", "desc.kv"}));
    EXPECT_EQ(TestDrives::Read(home / "auto000.kv"), "new text\r\n");
    EXPECT_EQ(TestDrives::Read(home / "cfg000.kv"), "config\r\n");

    EXPECT_TRUE(writing->Close());
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "FILES=30\r\n");
}

}  // namespace
}  // namespace platform
