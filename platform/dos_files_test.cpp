/*
 * Drives the DOS file layer with DOS paths and compares the answers with real host folders and
 * files, written and read back through the TestDrives helper. The fixture gives its tests a mapped
 * drive C:, and tests that need more map further letters or set variables themselves. Drive table,
 * current directories, environment and terminal handover belong to the whole process, so a change
 * to the environment or working directory counts only once the state is read again, and what a
 * test sets can reach the next one. Failures are provoked with real means: permissions, a
 * file-size limit, a killed child process and child processes that exit.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos_test_drives.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Member order matters: c is initialised by calling drives.Map, so drives must be declared first.
// It is also destroyed last for the same reason.
class DosFilesTest : public ::testing::Test {
protected:
    TestDrives drives;
    fs::path c = drives.Map('C');
};

// ---------------------------------------------------------------- path resolution

TEST_F(DosFilesTest, ResolvesWithoutLetterCaseAndNeverLeavesTheDrive) {
    // No call creates "Dos" beforehand, so the test relies on Write making the parent folder.
    TestDrives::Write(c / "Dos" / "Edit.com", "x");
    fs::create_directories(c / "Kolvaran");
    struct Case {
        const char* dosPath;
        // Three meanings: nullptr expects no result, "" expects the drive's root itself, and other
        // text is a host path below the root.
        const char* hostBelowRoot;  // nullptr: does not resolve
        bool exists;
    };
    // The two climbing rows differ only in where the missing name stands. In both, the surplus
    // ".." stay at the root; "etc" is then a missing directory on the way, so nothing resolves,
    // while NEW.TXT is the last component and may be missing, so it resolves with exists false.
    const Case cases[] = {
        {"C:\\DOS\\EDIT.COM", "Dos/Edit.com", true},
        {"c:/dos/edit.com", "Dos/Edit.com", true},
        {"C:\\dos\\\\Edit.COM", "Dos/Edit.com", true},
        {"C:\\..\\..\\DOS\\EDIT.COM", "Dos/Edit.com", true},
        {"C:\\DOS\\..\\..\\..\\etc\\passwd", nullptr, false},  // "etc" is no folder of C:
        {"C:\\DOS\\..\\..\\NEW.TXT", "NEW.TXT", false},
        {"C:\\Dos\\NewName.Txt", "Dos/NewName.Txt", false},
        {"C:\\", "", true},
        {"C:\\NOPE\\FILE", nullptr, false},
        {"C:\\DOS\\EDIT.COM\\X", nullptr, false},  // a file is no folder
        {"Q:\\ANY", nullptr, false},               // no such drive
        {"1:\\ANY", nullptr, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dosPath);
        auto resolved = ResolvePath(k.dosPath);
        if (k.hostBelowRoot == nullptr) {
            EXPECT_FALSE(resolved.has_value());
            continue;
        }
        ASSERT_TRUE(resolved.has_value());
        // The root needs its own case because c / "" would append a separator, and a path with a
        // trailing separator does not compare equal to one without.
        fs::path expected = *k.hostBelowRoot == '\0' ? c : c / k.hostBelowRoot;
        EXPECT_EQ(fs::path(resolved->hostPath), expected);
        EXPECT_EQ(resolved->exists, k.exists);
        EXPECT_EQ(resolved->drive, 'C');
    }
    // The result takes the host's spelling of the names and an upper-case drive letter, whatever
    // the caller typed.
    EXPECT_EQ(ResolvePath("c:\\dos\\edit.com")->dosPath, "C:\\Dos\\Edit.com");
    // The failed cases above, unknown drives and missing folders alike, are plain failures; a disk
    // error is kept for a drive whose folder cannot be read.
    EXPECT_FALSE(DiskErrorPending());
}

TEST_F(DosFilesTest, RelativePathsUseTheCurrentDirectoryOfTheirDrive) {
    fs::path d = drives.Map('D');
    fs::create_directories(c / "Dos" / "Util");
    fs::create_directories(d / "Tools");
    TestDrives::Write(d / "Tools" / "a.txt", "");
    // The starting drive follows the working directory, which need not be on C:, so C: is selected
    // before paths without a drive are used.
    ASSERT_TRUE(SelectDrive('c'));
    ASSERT_TRUE(ChangeDirectory("\\dos\\util"));
    EXPECT_EQ(CurrentDirectory(), "C:\\Dos\\Util");
    // A path with a drive changes that drive's directory, not the current drive.
    ASSERT_TRUE(ChangeDirectory("D:TOOLS"));
    EXPECT_EQ(CurrentDrive(), 'C');
    EXPECT_EQ(CurrentDirectoryOf('d'), "\\Tools");
    EXPECT_TRUE(FileExists("D:A.TXT"));
    // From \Dos\Util, ".." leads to \Dos; "x" does not exist there and keeps the spelling given.
    EXPECT_EQ(ResolvePath("..\\x")->dosPath, "C:\\Dos\\x");
    EXPECT_FALSE(ChangeDirectory("\\missing"));
    // The path exists but names a file, so it cannot become a directory. The check after it shows
    // that neither failed call moved C:.
    EXPECT_FALSE(ChangeDirectory("D:\\Tools\\a.txt"));
    EXPECT_EQ(CurrentDirectory(), "C:\\Dos\\Util");
    EXPECT_FALSE(SelectDrive('Q'));
    EXPECT_EQ(CurrentDrive(), 'C');
    EXPECT_EQ(CurrentDirectoryOf('Q'), "");
}

TEST_F(DosFilesTest, TheWorkingDirectoryChoosesTheStartingDriveAndDirectory) {
    fs::create_directories(c / "Home" / "Sub");
    fs::current_path(c / "Home" / "Sub");
    // The state is read only on first use, so the new working directory is not noticed until this
    // call.
    ResetDosFiles();
    EXPECT_EQ(CurrentDirectory(), "C:\\Home\\Sub");

    // Outside every drive: the working directory is the first unmapped letter, at its root.
    fs::path floppy = drives.Root() / "floppy";
    TestDrives::Write(floppy / "files.kv", "kv\n");
    // The folder must change before Map('A') below: there is no ResetDosFiles here, so the test
    // relies on Map to have the state read again. A and C are then taken, which makes B the first
    // free letter.
    fs::current_path(floppy);
    drives.Map('A');
    EXPECT_EQ(CurrentDirectory(), "B:\\");
    EXPECT_TRUE(FileExists("files.kv"));
    EXPECT_TRUE(FileExists("B:\\FILES.KV"));
    EXPECT_TRUE(DriveExists('b'));
}

TEST_F(DosFilesTest, WithoutAnyDriveVariableDriveCIsCreatedInTheDataFolder) {
    TestDrives::ClearEnvironment();
    // Points the data folder into the test's own tree, so that the drive C: made by default does
    // not land in the user's real one.
    setenv("XDG_DATA_HOME", drives.Root().c_str(), 1);
    ResetDosFiles();
    EXPECT_TRUE(DriveExists('C'));
    EXPECT_FALSE(DriveExists('D'));
    // A file's directory must exist for its path to resolve, so this success also shows that the
    // drive's folder was created and not merely named.
    EXPECT_TRUE(ReplaceFile("C:\\autoexec.bat", "x\n", FileType::Text));
    EXPECT_EQ(TestDrives::Read(drives.Root() / "kolvaran" / "drive_c" / "autoexec.bat"), "x\r\n");
    unsetenv("XDG_DATA_HOME");
}

TEST_F(DosFilesTest, AMissingDriveFolderIsADiskErrorAndNoDriveIsNot) {
    // The second argument maps the letter without making its folder, which gives a drive that
    // exists but cannot be used.
    drives.Map('D', false);
    EXPECT_TRUE(DriveExists('D'));
    EXPECT_FALSE(FileExists("D:\\X"));
    char drive = 0;
    ASSERT_TRUE(TakeDiskError(drive));
    EXPECT_EQ(drive, 'D');
    // Taking a disk error clears it, so one failure is reported once.
    EXPECT_FALSE(TakeDiskError(drive));

    DirectorySearch search;
    // Without a backslash after the colon, the pattern is searched for in D:'s current directory.
    // The search fails and records the error just as FileExists did.
    EXPECT_FALSE(search.First("d:*.*", 0));
    EXPECT_TRUE(TakeDiskError(drive));

    // An unmapped letter is simply no drive: the call fails too, but leaves nothing pending to
    // retry.
    EXPECT_FALSE(FileExists("Q:\\X"));
    EXPECT_FALSE(DiskErrorPending());
}

// ---------------------------------------------------------------- directory search

TEST(DosPatternTest, MatchesAsDosDoes) {
    // The pattern must cover the whole name, so "*.exe" rejects "kv.exe.bak". '?' stands for
    // exactly one character, so "?.EXE" rejects "kv.exe". A final ".*" accepts a name without a
    // dot ("READ*.*" finds "readme"), but "*.BAT" still needs its dot.
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } const cases[] = {
        {"*.*", "README", true},     {"*.*", "a.b.c", true},     {"*.EXE", "kv.exe", true},
        {"*.exe", "kv.exe.bak", false}, {"?V.EXE", "kv.exe", true}, {"?.EXE", "kv.exe", false},
        {"AUTO*.KV", "auto001.kv", true}, {"*", "x.y", true},    {"*.BAT", "BAT", false},
        {"READ*.*", "readme", true}, {"*.*", "..", true},        {"*.EXE", "..", false},
        {"A*B*C", "aXbYbZc", true},  {"A*B*C", "aXbYbZ", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(MatchesDosPattern(k.pattern, k.name), k.matches) << k.pattern << " " << k.name;
}

// Gathers a whole search as name and attribute pairs in the order delivered. Entry() is read only
// after First or Next returned true, since it has no valid entry otherwise; no match gives an
// empty list.
std::vector<std::pair<std::string, int>> Found(const char* pattern, std::uint8_t attributes) {
    std::vector<std::pair<std::string, int>> found;
    DirectorySearch search;
    for (bool more = search.First(pattern, attributes); more; more = search.Next())
        found.emplace_back(search.Entry().name, search.Entry().attributes);
    return found;
}

TEST_F(DosFilesTest, SearchReportsDirectoriesReadOnlyAndDotsAsDosDoes) {
    TestDrives::Write(c / "Dos" / "b.exe", "12345");
    TestDrives::Write(c / "Dos" / "A.EXE", "");
    TestDrives::Write(c / "Dos" / "ro.txt", "");
    TestDrives::Write(c / "Dos" / ".hidden", "");
    fs::create_directories(c / "Dos" / "Util");
    // No write bit is left, so the file is reported read-only: 0x20 | 0x01 gives the 0x21 expected
    // below.
    fs::permissions(c / "Dos" / "ro.txt", fs::perms::owner_read | fs::perms::group_read);

    using V = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Found("c:\\dos\\*.*", 0), (V{{"A.EXE", 0x20}, {"b.exe", 0x20}, {"ro.txt", 0x21}}));
    // Names are ordered by their bytes, not by letter: upper-case "Util" comes before lower-case
    // "b.exe". The hidden file is still left out, because only directories were asked for.
    EXPECT_EQ(Found("C:\\DOS\\*.*", 0x10),
              (V{{".", 0x10}, {"..", 0x10}, {"A.EXE", 0x20}, {"Util", 0x10}, {"b.exe", 0x20}, {"ro.txt", 0x21}}));
    // Asking for hidden files adds ".hidden" but not "." and "..", which need the directory
    // attribute. A dot sorts before letters, so it comes first.
    EXPECT_EQ(Found("C:\\DOS\\*.*", 0x02).front().first, ".hidden");
    EXPECT_EQ(Found("C:\\*.*", 0x10), (V{{"Dos", 0x10}}));  // no dots in the root
    // "." and ".." are matched against the pattern like other names, so "*.COM" does not bring
    // them in.
    EXPECT_TRUE(Found("C:\\DOS\\*.COM", 0x10).empty());
    EXPECT_TRUE(Found("C:\\NOWHERE\\*.*", 0x10).empty());
    // A path that ends in a separator carries no pattern and finds nothing; it does not mean the
    // whole folder.
    EXPECT_TRUE(Found("C:\\DOS\\", 0x10).empty());

    DirectorySearch search;
    ASSERT_TRUE(search.First("C:\\DOS\\B.EXE", 0));
    EXPECT_EQ(search.Entry().size, 5);
    EXPECT_FALSE(search.Next());
    EXPECT_EQ(FileSize("c:\\dos\\b.exe"), 5);
    EXPECT_FALSE(FileSize("c:\\dos\\util").has_value());
    EXPECT_TRUE(IsDirectory("C:\\DOS\\UTIL"));
}

TEST_F(DosFilesTest, DriveListMarksMemoryDrives) {
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    // Borrows the name of the test's own root folder, so that runs side by side do not share a
    // folder in /dev/shm.
    fs::path shm = fs::path("/dev/shm") / drives.Root().filename();
    fs::create_directories(shm);
    setenv("KOLVARAN_DRIVE_F", shm.c_str(), 1);
    ResetDosFiles();
    auto list = ListDrives();
    // The folder has to exist while ListDrives judges it, and is removed before the first ASSERT,
    // which could end the test and leave it behind.
    fs::remove_all(shm);
    ASSERT_EQ(list.size(), 3u);  // A: is the working directory
    EXPECT_EQ(list[1].letter, 'C');
    // C: is in the temporary folder, which is itself a memory file system on some machines.
    struct statfs temporary {};
    ASSERT_EQ(statfs(drives.Root().c_str(), &temporary), 0);
    // The second constant does not fit a signed 32-bit integer, so it is cast to the field's own
    // type to compare equal whatever that type's width and sign.
    const bool inMemory = temporary.f_type == 0x01021994 || temporary.f_type == static_cast<decltype(temporary.f_type)>(0x858458F6);
    EXPECT_STREQ(DriveMark(list[1].kind), inMemory ? " (RAMdisk)" : "");
    EXPECT_EQ(list[2].letter, 'F');
    EXPECT_STREQ(DriveMark(list[2].kind), " (RAMdisk)");
    EXPECT_STREQ(DriveMark(DriveKind::Network), " (Network)");
}

// ---------------------------------------------------------------- files

TEST(DosTextTest, TextModeConvertsLineEndsAndStopsAtCtrlZ) {
    // Only a CR directly before LF is dropped, so "\r\r\n" keeps its first CR. The literal
    // "end\x1A" is split because the "af" of "after" would be read as more hex digits, and the
    // string with a NUL is given its length because a plain literal would end there.
    struct Case {
        std::string bytes;
        std::string text;
    } const cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"lone\rcr\n", "lone\rcr\n"},
        {"end\x1A" "after", "end"},
        {"\r\r\n", "\r\n"},
        {"trailing\r", "trailing\r"},
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const auto& k : cases) EXPECT_EQ(DecodeText(k.bytes), k.text) << k.bytes;
    EXPECT_EQ(EncodeText("a\nb"), "a\r\nb");
}

TEST_F(DosFilesTest, StreamsInTextAndBinaryMode) {
    ASSERT_TRUE(ReplaceFile("C:\\t.txt", "one\ntwo\n", FileType::Text));
    EXPECT_EQ(TestDrives::Read(c / "t.txt"), "one\r\ntwo\r\n");
    TestDrives::Write(c / "t.txt", "one\r\ntwo\r\x1A" "three\r\n");
    // The CR before Ctrl+Z has no LF after it and stays; what follows Ctrl+Z is not read in text
    // mode, though binary mode returns it.
    EXPECT_EQ(ReadFile("c:\\T.TXT", FileType::Text), "one\ntwo\r");
    EXPECT_EQ(ReadFile("c:\\T.TXT", FileType::Binary), "one\r\ntwo\r\x1A" "three\r\n");

    auto file = DosFile::Open("C:\\T.TXT", FileMode::Read, FileType::Text);
    ASSERT_TRUE(file);
    std::string line;
    // The limit counts characters delivered, and the rest of the line waits for the next call:
    // "on", then "e\n".
    EXPECT_TRUE(file->ReadLine(line, 2));
    EXPECT_EQ(line, "on");
    EXPECT_TRUE(file->ReadLine(line, 254));
    EXPECT_EQ(line, "e\n");
    EXPECT_TRUE(file->ReadLine(line, 254));
    // The text ends at Ctrl+Z without a line end. The partial line still counts as read, and only
    // the next call returns false.
    EXPECT_EQ(line, "two\r");
    EXPECT_FALSE(file->ReadLine(line, 254));

    auto update = DosFile::Open("C:\\T.TXT", FileMode::Update, FileType::Binary);
    ASSERT_TRUE(update);
    // Offset 3 is the first CR LF. Two bytes written there overwrite it and leave the position at
    // 5 and the length at 17 (5 + 5 + 7 bytes), so nothing is inserted.
    ASSERT_TRUE(update->Seek(3));
    EXPECT_TRUE(update->Write("--"));
    EXPECT_EQ(update->Tell(), 5);
    EXPECT_EQ(update->Size(), 17);
    EXPECT_TRUE(update->Close());
    EXPECT_EQ(TestDrives::Read(c / "t.txt"), "one--two\r\x1A" "three\r\n");

    auto append = DosFile::Open("C:\\T.TXT", FileMode::Append, FileType::Text);
    ASSERT_TRUE(append);
    // Text is added at the physical end, behind the Ctrl+Z byte, so a text-mode read of this file
    // would not reach it.
    append->Write("x\n");
    EXPECT_TRUE(append->Close());
    EXPECT_EQ(TestDrives::Read(c / "t.txt"), "one--two\r\x1A" "three\r\nx\r\n");

    EXPECT_FALSE(DosFile::Open("C:\\MISSING", FileMode::Read, FileType::Text));
    EXPECT_FALSE(DosFile::Open("C:\\MISSING", FileMode::Update, FileType::Binary));
    EXPECT_FALSE(DosFile::Open("C:\\", FileMode::Write, FileType::Binary));
    fs::create_directories(c / "dir");
    EXPECT_FALSE(DosFile::Open("C:\\DIR", FileMode::Read, FileType::Binary));
}

TEST_F(DosFilesTest, AReplacementThatFailsLeavesTheOldFileWhole) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "old\r\n");
    // Sets permissions that the check after Close can recognise: the new file that takes the old
    // one's place must carry them over.
    fs::permissions(c / "AUTOEXEC.BAT", fs::perms::owner_read | fs::perms::owner_write);

    // An unfinished Write replaces nothing until it is closed.
    {
        auto file = DosFile::Open("C:\\autoexec.bat", FileMode::Write, FileType::Text);
        ASSERT_TRUE(file);
        file->Write("new\n");
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "old\r\n");
        EXPECT_TRUE(file->Close());
    }
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "new\r\n");
    EXPECT_EQ(fs::status(c / "AUTOEXEC.BAT").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A disk that fills up part-way: the file-size limit stands in for it.
    struct sigaction ignore {}, old {};
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error instead, as on a full disk.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again. 100000 bytes against 1000 make the write fail part-way.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    bool replaced = ReplaceFile("C:\\AUTOEXEC.BAT", std::string(100000, 'x'), FileType::Binary);
    // Limit and signal handling are restored before the checks, so that output of the test program
    // itself is not cut off.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "new\r\n");

    // Read-only files stay as they are.
    fs::permissions(c / "AUTOEXEC.BAT", fs::perms::owner_read);
    // A rename needs write permission on the folder, not on the file, so the refusal has to come
    // from looking at the old file's own permissions.
    EXPECT_FALSE(ReplaceFile("C:\\AUTOEXEC.BAT", "x", FileType::Text));
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "new\r\n");

    // No new file is left behind.
    int entries = 0;
    // Counts the entries on the host side, where a leftover new file would show up beside
    // AUTOEXEC.BAT.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(c)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(DosFilesTest, FileOperations) {
    TestDrives::Write(c / "Src" / "run.sh", "#!/bin/sh\n");
    fs::permissions(c / "Src" / "run.sh", fs::perms::owner_all);
    fs::create_directories(c / "Dst");
    ASSERT_TRUE(CopyFile("C:\\SRC\\RUN.SH", "C:\\DST\\RUN.SH"));
    EXPECT_EQ(TestDrives::Read(c / "Dst" / "RUN.SH"), "#!/bin/sh\n");
    EXPECT_EQ(fs::status(c / "Dst" / "RUN.SH").permissions(), fs::perms::owner_all);
    // Source and target are the same host file under two spellings; the copy must succeed and
    // leave the contents as they were.
    EXPECT_TRUE(CopyFile("C:\\SRC\\RUN.SH", "C:\\src\\run.sh"));  // onto itself: unchanged
    EXPECT_EQ(TestDrives::Read(c / "Src" / "run.sh"), "#!/bin/sh\n");
    EXPECT_FALSE(CopyFile("C:\\SRC\\NONE", "C:\\DST\\NONE"));
    EXPECT_FALSE(CopyFile("C:\\SRC", "C:\\DST\\SRC"));

    EXPECT_TRUE(SameFile("c:\\src\\run.sh", "C:\\SRC\\..\\Src\\RUN.SH"));
    EXPECT_FALSE(SameFile("C:\\SRC\\RUN.SH", "C:\\DST\\RUN.SH"));

    EXPECT_TRUE(MakeDirectory("C:\\NEW"));
    EXPECT_TRUE(fs::is_directory(c / "NEW"));
    // NEW already exists under another letter case, so this counts as a duplicate even where the
    // host would allow both names.
    EXPECT_FALSE(MakeDirectory("c:\\new"));
    EXPECT_FALSE(MakeDirectory("C:\\A\\B"));  // one level, as DOS

    EXPECT_TRUE(DeleteFile("c:\\dst\\run.sh"));
    EXPECT_FALSE(fs::exists(c / "Dst" / "RUN.SH"));
    EXPECT_FALSE(DeleteFile("C:\\DST"));
    EXPECT_FALSE(DeleteFile("C:\\DST\\RUN.SH"));
}

// ---------------------------------------------------------------- printers

TEST_F(DosFilesTest, PrinterDevicesOpenTheirFileOrPipe) {
    fs::path paper = drives.Root() / "paper.txt";
    setenv("KOLVARAN_LPT1", paper.c_str(), 1);
    // The command names cat by its full path because PATH is made useless below, and quotes the
    // target for the shell that runs it.
    std::string pipeCommand = "|/bin/cat >> '" + (drives.Root() / "piped.txt").string() + "'";
    setenv("KOLVARAN_COM2", pipeCommand.c_str(), 1);
    // With no usable PATH, `lp` cannot be found, so LPT2 has nothing to fall back on even on a
    // machine with a print system.
    setenv("PATH", "/nonexistent", 1);

    EXPECT_TRUE(IsPrinterDevice("lpt1:"));
    EXPECT_FALSE(IsPrinterDevice("LPT4"));
    EXPECT_FALSE(IsPrinterDevice("C:\\LPT1.TXT"));
    // Two jobs show that Write on a device adds to its file: the second page follows the first
    // instead of replacing it.
    for (int job = 0; job < 2; ++job) {
        auto printer = DosFile::Open("Lpt1", FileMode::Write, FileType::Text);
        ASSERT_TRUE(printer);
        printer->Write("page\n\f");
        EXPECT_TRUE(printer->Close());
    }
    EXPECT_EQ(TestDrives::Read(paper), "page\r\n\fpage\r\n\f");
    EXPECT_FALSE(fs::exists(c / "Lpt1"));

    auto piped = OpenPrinter("com2", FileType::Binary);
    ASSERT_TRUE(piped);
    piped->Write("raw\n");
    EXPECT_TRUE(piped->Close());
    // Reading the output right after Close works only because Close waits for the command to
    // finish.
    EXPECT_EQ(TestDrives::Read(drives.Root() / "piped.txt"), "raw\n");

    EXPECT_FALSE(OpenPrinter("LPT2", FileType::Text));  // no variable and no lp on the PATH
    EXPECT_FALSE(OpenPrinter("COM1", FileType::Text));
    EXPECT_FALSE(DosFile::Open("LPT1", FileMode::Read, FileType::Text));

    setenv("KOLVARAN_LPT3", "|exit 1", 1);
    auto failing = OpenPrinter("LPT3", FileType::Text);
    ASSERT_TRUE(failing);
    // The command exits without reading, and the text is larger than a pipe's usual buffer, so the
    // write cannot slip through unnoticed. Writing to a pipe without a reader raises SIGPIPE,
    // which must not end the process; the loss is reported by Close.
    failing->Write(std::string(200000, 'x'));
    EXPECT_FALSE(failing->Close());
}

// ---------------------------------------------------------------- processes

TEST(CommandInterpreterTest, ComspecThenShellThenBinSh) {
    TestDrives drives;
    // Both variables are set at first and then removed one by one, so each check shows the next
    // choice taking over.
    setenv("COMSPEC", "/x/comspec", 1);
    setenv("SHELL", "/x/shell", 1);
    EXPECT_EQ(CommandInterpreter(), "/x/comspec");
    unsetenv("COMSPEC");
    EXPECT_EQ(CommandInterpreter(), "/x/shell");
    unsetenv("SHELL");
    EXPECT_EQ(CommandInterpreter(), "/bin/sh");
}

TEST_F(DosFilesTest, TheShellRunsInTheCurrentDirectoryWithTheTerminalHandedOver) {
    fs::create_directories(c / "Work");
    fs::path shell = drives.Root() / "shell.sh";
    // The script reports through a file named by OUT, which also needs the environment to reach
    // the interpreter, and ends with 4 so that its status can be told from a failed start (-1).
    TestDrives::Write(shell, "#!/bin/sh\npwd > \"$OUT\"\nexit 4\n");
    fs::permissions(shell, fs::perms::owner_all);
    setenv("COMSPEC", shell.c_str(), 1);
    setenv("OUT", (drives.Root() / "out.txt").c_str(), 1);
    ASSERT_TRUE(SelectDrive('C'));
    ASSERT_TRUE(ChangeDirectory("\\WORK"));
    std::string order;
    SetTerminalHandover({[&] { order += "R"; }, [&] { order += "T"; }});
    EXPECT_EQ(RunCommandInterpreter(), 4);
    // The callbacks hold a reference to the local string `order`, so they must be removed before
    // it goes out of scope.
    SetTerminalHandover({});
    EXPECT_EQ(order, "RT");
    EXPECT_EQ(TestDrives::Read(drives.Root() / "out.txt"), (c / "Work").string() + "\n");
    unsetenv("COMSPEC");
    unsetenv("OUT");
}

TEST_F(DosFilesTest, ProgramFilesRunWithoutAnInterpreter) {
    // A folder name that a shell would take as two commands.
    fs::path folder = c / "a;touch pwned";
    // The script puts "ran" beside itself by way of $0, so the file appears in the oddly named
    // folder only if the path arrived as one piece.
    TestDrives::Write(folder / "reboot.exe", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\nexit 7\n");
    fs::permissions(folder / "reboot.exe", fs::perms::owner_all);
    EXPECT_EQ(RunProgramFile("C:\\A;TOUCH PWNED\\REBOOT.EXE"), 7);
    EXPECT_TRUE(fs::exists(folder / "ran"));
    // Had a shell split the path at ';', "touch pwned" would have run in the working directory,
    // which is what "." stands for here.
    EXPECT_FALSE(fs::exists(fs::path(ResolvePath(".")->hostPath) / "pwned"));
    EXPECT_EQ(RunProgramFile("C:\\NONE.EXE"), -1);
    TestDrives::Write(c / "plain.exe", "data");
    EXPECT_EQ(RunProgramFile("C:\\PLAIN.EXE"), -1);  // not runnable
}

TEST(RestartMachineDeathTest, EndsWithStatusThreeOrRunsTheRestartCommand) {
    // In this style the child starts the test program afresh and runs this test up to the
    // statement under check, rather than going on from a fork in the middle.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No drive folders: each child runs this test again up to its statement and ends by
    // exit(), which would leave them behind in the temporary folder.
    TestDrives::ClearEnvironment();
    EXPECT_EXIT(RestartMachine(), ::testing::ExitedWithCode(3),
                "^Kolvaran: restart the machine to use the new boot files.\n$");
    // The command replaces the process, so its status 5 becomes the child's own, and the anchored
    // pattern shows that the default message is not printed as well.
    setenv("KOLVARAN_RESTART", "echo restarting >&2; exit 5", 1);
    EXPECT_EXIT(RestartMachine(), ::testing::ExitedWithCode(5), "^restarting\n$");
    unsetenv("KOLVARAN_RESTART");
    EXPECT_EXIT(
        {
            SetTerminalHandover({[] { fputs("terminal back\n", stderr); }, {}});
            RestartMachine();
        },
        ::testing::ExitedWithCode(3), "^terminal back\nKolvaran: restart");
    TestDrives::ClearEnvironment();
}

TEST_F(DosFilesTest, FileStepsAreLoggedAndAKillAtOneLeavesTheOldFileWhole) {
    TestDrives::Write(c / "CONFIG.SYS", "old\r\n");
    fs::path log = drives.Root() / "steps.log";
    // Replaces the file in a child process that logs its file steps to `log` and is killed at step
    // killAt; 0 lets it finish. The result is a wait status, to be taken apart with the W...
    // macros.
    auto run = [&](long killAt) {
        return TestDrives::RunInChild(
            log, killAt, [] { return ReplaceFile("C:\\CONFIG.SYS", "new\n", FileType::Text) ? 0 : 1; });
    };
    int status = run(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string steps = TestDrives::Read(log);
    EXPECT_NE(steps.find("1 write "), std::string::npos) << steps;
    // The data is flushed to disk before the rename, so the name never points to contents that
    // could still be lost.
    EXPECT_NE(steps.find("2 fsync "), std::string::npos) << steps;
    EXPECT_NE(steps.find("3 rename "), std::string::npos) << steps;
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "new\r\n");

    // The first run has already replaced the file, so the old contents are put back before the run
    // that is killed.
    TestDrives::Write(c / "CONFIG.SYS", "old\r\n");
    // Step 3 is the rename. SIGKILL cannot be caught, so no clean-up code runs, and the old
    // contents found afterwards show that the kill comes before the rename takes effect.
    status = run(3);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "old\r\n");
}

}  // namespace
}  // namespace platform
