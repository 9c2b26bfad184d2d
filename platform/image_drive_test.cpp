/*
 * Drives the DOS file services on a drive C: that is a FAT image, and compares their answers with
 * what helper functions read straight from the image. The parameterised tests run once for each
 * way of laying out and naming an image. The error tests prepare their own broken, full or held
 * images, and the last test feeds the parsers text and sectors directly. The mapping is
 * process-wide state: KOLVARAN_DRIVE_C is set first and ResetDosFiles called after it, before a
 * test touches the drive. Work that has to be killed part-way, or has to meet a lock held by
 * someone else, runs in a child process.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/folder_lock.h"
#include "platform/dos_test_drives.h"
#include "platform/image_drive.h"
#include "platform/image_test_support.h"

namespace platform {
namespace {

// One way to lay out an image and to name its file system in the drive variable; the parameter of
// ImageDriveTest.
struct Layout {
    const char* name;
    ImageLayout layout;
    const char* suffix;  // what follows the path in KOLVARAN_DRIVE_C
    // Where the helpers look for the file system. The drive code is not given this number, it has
    // to reach the same place from the suffix.
    std::int64_t offset;
};

// The three partitioned rows reach one place by different routes: a search for the first FAT
// partition, a partition number, and a plain byte offset. The number in "@1048576" therefore has
// to equal PARTITION_OFFSET, and changing one without the other breaks the last row.
constexpr Layout LAYOUTS[] = {
    {"Whole", ImageLayout::Whole, "", 0},
    {"FirstPartition", ImageLayout::Partitioned, "", PARTITION_OFFSET},
    {"PartitionOne", ImageLayout::Partitioned, "#1", PARTITION_OFFSET},
    {"ByteOffset", ImageLayout::Partitioned, "@1048576", PARTITION_OFFSET},
};

class ImageDriveTest : public ::testing::TestWithParam<Layout> {
protected:
    // The variable is set before the reset, so that nothing remembered from an earlier test's
    // image stands in for this one.
    void SetUp() override {
        image_ = drives_.Root() / "disk.img";
        ASSERT_TRUE(MakeImage(image_, GetParam().layout));
        setenv("KOLVARAN_DRIVE_C", ("image:" + image_.string() + GetParam().suffix).c_str(), 1);
        ResetDosFiles();
    }
    // Checks the file system after the body of each parameterised test, so a test that looks at
    // file contents alone still fails when it leaves the image damaged.
    void TearDown() override { EXPECT_TRUE(ImageClean(image_, Offset())); }

    std::int64_t Offset() const { return GetParam().offset; }
    // Reads by the ImageFile helper and the layout's own offset instead of ReadFile, so a mistake
    // made alike in the drive's reading and writing still shows.
    std::string Stored(const std::string& path) { return ImageFile(image_, path, Offset()).out; }

    TestDrives drives_;
    std::filesystem::path image_;
};

// The steps build on each other: files made at the top are searched, protected and deleted further
// down, so a change to a name or a length here alters the expected listings below.
TEST_P(ImageDriveTest, FilesAreWrittenReadAndListedAsOnAFolder) {
    ASSERT_TRUE(DriveExists('C'));
    EXPECT_FALSE(DriveRunsPrograms('C'));
    EXPECT_FALSE(DriveHeldElsewhere('C'));
    ASSERT_TRUE(MakeDirectory("C:\\Kolvaran"));
    ASSERT_TRUE(ReplaceFile("c:\\autoexec.bat", "@ECHO OFF\nPATH C:\\DOS\n", FileType::Text));
    // The length 5 is given because the string starts with a NUL, which would otherwise end it.
    // The bytes are ones that text handling could alter: NUL, 0x1A, CR LF and 0xFF.
    ASSERT_TRUE(ReplaceFile("C:\\KOLVARAN\\DESC.KV", std::string("\x00\x1A\r\n\xFF", 5), FileType::Binary));
    // Stored as DOS stores it: upper-case 8.3 names, CR LF, every binary byte.
    EXPECT_EQ(Stored("::/AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(Stored("::/KOLVARAN/DESC.KV"), std::string("\x00\x1A\r\n\xFF", 5));
    EXPECT_EQ(ReadFile("C:\\AutoExec.Bat", FileType::Text), "@ECHO OFF\nPATH C:\\DOS\n");
    // The size is that of the stored bytes, not of the text passed in: 9 + 2 for the first line
    // and 11 + 2 for the second, each "\n" having become CR LF, make 24.
    EXPECT_EQ(FileSize("C:\\autoexec.bat"), 24);
    EXPECT_TRUE(IsDirectory("C:\\kolvaran"));
    EXPECT_FALSE(IsDirectory("C:\\AUTOEXEC.BAT"));

    // Replacing keeps one file of that name, with the new bytes.
    ASSERT_TRUE(ReplaceFile("C:\\AUTOEXEC.BAT", "REM new\n", FileType::Text));
    EXPECT_EQ(Stored("::/AUTOEXEC.BAT"), "REM new\r\n");

    // Current directories, relative paths and ".." kept inside the drive.
    ASSERT_TRUE(SelectDrive('C'));
    ASSERT_TRUE(ChangeDirectory("C:\\KOLVARAN"));
    EXPECT_EQ(CurrentDirectoryOf('C'), "\\KOLVARAN");
    EXPECT_TRUE(FileExists("desc.kv"));
    // Three steps up from a folder one level deep: the surplus ".." stay at the root instead of
    // failing.
    EXPECT_TRUE(FileExists("..\\..\\..\\AUTOEXEC.BAT"));
    auto resolved = ResolvePath("..\\autoexec.bat");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->dosPath, "C:\\AUTOEXEC.BAT");
    EXPECT_FALSE(ChangeDirectory("C:\\AUTOEXEC.BAT"));
    EXPECT_FALSE(ChangeDirectory("C:\\NOWHERE"));

    // Directory search: patterns, "." and "..", attributes from the image.
    ASSERT_EQ(RunProgram({"mattrib", "-i", ImageTarget(image_, Offset()), "+r", "::/KOLVARAN/DESC.KV"}).status, 0);
    // This file and the attribute changes around it are put into the image behind the drive's
    // back, after the drive has been used, so the search below must show the image as it is now.
    ASSERT_TRUE(PutImageFile(image_, "::/KOLVARAN/SECRET.DAT", "x", Offset()));
    ASSERT_EQ(RunProgram({"mattrib", "-i", ImageTarget(image_, Offset()), "+h", "::/KOLVARAN/SECRET.DAT"}).status, 0);
    DirectorySearch search;
    std::vector<std::string> seen;
    for (bool more = search.First("*.*", DOS_ATTR_DIRECTORY); more; more = search.Next())
        seen.push_back(search.Entry().name + ":" + std::to_string(search.Entry().attributes));
    // 33 is 0x20 (archive) + 0x01 (read-only), and 16 is the directory bit. SECRET.DAT is left out
    // because the search did not ask for hidden entries.
    EXPECT_EQ(seen, (std::vector<std::string>{".:16", "..:16", "DESC.KV:33"}));
    ASSERT_TRUE(search.First("C:\\*.*", DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN));
    seen.clear();
    // First has already found an entry, so it is recorded before Next is called; a plain while
    // loop would lose it.
    do seen.push_back(search.Entry().name + ":" + std::to_string(search.Entry().size));
    while (search.Next());
    // The root has no "." or "..". The 9 is "REM new" with its CR LF, and a directory counts as
    // size 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"AUTOEXEC.BAT:9", "KOLVARAN:0"}));
    EXPECT_TRUE(search.First("C:\\KOLVARAN\\S*.*", DOS_ATTR_HIDDEN));
    // The same pattern finds nothing once the hidden bit is not asked for.
    EXPECT_FALSE(search.First("C:\\KOLVARAN\\S*.*", 0));

    // A read-only file is not replaced; a file is deleted; a directory is not.
    EXPECT_FALSE(ReplaceFile("C:\\KOLVARAN\\DESC.KV", "new", FileType::Binary));
    EXPECT_EQ(Stored("::/KOLVARAN/DESC.KV"), std::string("\x00\x1A\r\n\xFF", 5));
    EXPECT_TRUE(DeleteFile("C:\\KOLVARAN\\SECRET.DAT"));
    EXPECT_FALSE(FileExists("C:\\KOLVARAN\\SECRET.DAT"));
    EXPECT_FALSE(DeleteFile("C:\\KOLVARAN"));
    EXPECT_FALSE(MakeDirectory("C:\\KOLVARAN"));
    // The refusals above are ordinary answers about files, and must not have been recorded as
    // errors of the disk.
    EXPECT_FALSE(DiskErrorPending());
}

// Follows one file through the open modes; each step starts from the bytes the step before left,
// checked in the image after the file is closed.
TEST_P(ImageDriveTest, StreamsAppendUpdateTruncateAndCopyBetweenKinds) {
    ASSERT_TRUE(ReplaceFile("C:\\LOG.TXT", "one\n", FileType::Text));
    {
        auto file = DosFile::Open("C:\\LOG.TXT", FileMode::Append, FileType::Text);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Write("two\n"));
        EXPECT_TRUE(file->Close());
    }
    EXPECT_EQ(Stored("::/LOG.TXT"), "one\r\ntwo\r\n");
    {
        auto file = DosFile::Open("C:\\LOG.TXT", FileMode::Update, FileType::Binary);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Size(), 10);
        // Binary positions count stored bytes: "one" with CR LF fills 0 to 4, so 5 is the "t" of
        // "two", and one byte is overwritten without changing the size of 10.
        ASSERT_TRUE(file->Seek(5));
        EXPECT_TRUE(file->Write("T"));
        EXPECT_TRUE(file->Close());
    }
    EXPECT_EQ(Stored("::/LOG.TXT"), "one\r\nTwo\r\n");
    {
        auto file = DosFile::Open("C:\\LOG.TXT", FileMode::Read, FileType::Text);
        ASSERT_TRUE(file);
        std::string line;
        ASSERT_TRUE(file->ReadLine(line, 100));
        // Text reading turns the stored CR LF back into a single "\n".
        EXPECT_EQ(line, "one\n");
        EXPECT_FALSE(file->Write("x"));
    }
    // Five bytes keep "one" and its whole CR LF.
    EXPECT_TRUE(TruncateFile("C:\\LOG.TXT", 5));
    EXPECT_EQ(Stored("::/LOG.TXT"), "one\r\n");

    // A folder drive beside the image: copies both ways, byte for byte.
    auto folder = drives_.Map('D');
    // The literal is split after \x7F because the E that follows is a hex digit and would be taken
    // into the escape. The length 6 keeps the NUL and the byte after it.
    TestDrives::Write(folder / "KV", std::string("\x7F" "ELF\x00\x01", 6));
    ASSERT_TRUE(CopyFile("D:\\KV", "C:\\KV.EXE"));
    EXPECT_EQ(Stored("::/KV.EXE"), std::string("\x7F" "ELF\x00\x01", 6));
    ASSERT_TRUE(CopyFile("C:\\LOG.TXT", "D:\\log.txt"));
    EXPECT_EQ(TestDrives::Read(folder / "log.txt"), "one\r\n");
    EXPECT_TRUE(DriveRunsPrograms('D'));
    EXPECT_EQ(RunProgramFile("C:\\KV.EXE"), -1) << "an image's programs run only in a DOS booted from it";
    // Equal bytes do not make two files the same: these are a file and its copy on another drive.
    // Below, letter case and a "." in the path make no difference.
    EXPECT_FALSE(SameFile("C:\\LOG.TXT", "D:\\log.txt"));
    EXPECT_TRUE(SameFile("C:\\log.txt", "C:\\.\\LOG.TXT"));
}

// The names break different rules: nine characters before the dot, four after it, a second dot, a
// blank, and a refused character. The accepted name at the end shows that other punctuation is
// allowed.
TEST_P(ImageDriveTest, NamesLongerThanEightDotThreeAreRefusedNotMangled) {
    for (const char* name : {"C:\\LONGNAME1.TXT", "C:\\NAME.TEXT", "C:\\TWO.DOTS.TXT", "C:\\SP ACE.TXT", "C:\\PLUS+.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReplaceFile(name, "x", FileType::Text));
        EXPECT_FALSE(MakeDirectory(name));
    }
    EXPECT_EQ(ImageListing(image_, "::/", Offset()), "");
    EXPECT_TRUE(ReplaceFile("C:\\~OK_1$.A-B", "x", FileType::Text));
}

// A kill before each step of a replacement leaves the old file or the new one, a clean file
// system, and what the next start removes.
TEST_P(ImageDriveTest, AKillAtEveryStepOfAReplacementLeavesOldOrNewAndACleanImage) {
    ASSERT_TRUE(ReplaceFile("C:\\CONFIG.SYS", "old\n", FileType::Text));
    const auto log = drives_.Root() / "steps.log";
    // The result becomes the child's exit status, so 0 has to mean success.
    auto replace = [] { return ReplaceFile("C:\\CONFIG.SYS", "new text\n", FileType::Text) ? 0 : 1; };
    // Step 0 kills nothing: the replacement runs to its end, and its log gives one line per step,
    // which sets how many kills the loop below tries.
    ASSERT_EQ(TestDrives::RunInChild(log, 0, replace), 0);
    const std::string steps = TestDrives::Read(log);
    const long count = static_cast<long>(std::count(steps.begin(), steps.end(), '\n'));
    EXPECT_EQ(count, 2) << steps;  // one write, one rename
    for (long step = 1; step <= count; ++step) {
        SCOPED_TRACE(step);
        // The round before may have left the new text, so the old one is put back first; otherwise
        // "old" could not be told from "new".
        ASSERT_TRUE(ReplaceFile("C:\\CONFIG.SYS", "old\n", FileType::Text));
        std::filesystem::remove(log);
        int status = TestDrives::RunInChild(log, step, replace);
        // Proves that the child died at the step. Had it finished normally, the checks below would
        // pass without testing a kill.
        ASSERT_TRUE(WIFSIGNALED(status));
        // The child changed the image from its own process, so what this one remembers of it is
        // dropped.
        ResetDosFiles();
        EXPECT_TRUE(ImageClean(image_, Offset()));
        const std::string now = Stored("::/CONFIG.SYS");
        EXPECT_TRUE(now == "old\r\n" || now == "new text\r\n") << now;
        // A kill before the rename, step 2, comes when the new bytes are already written under the
        // temporary name. This removes that file, and the listing must then hold CONFIG.SYS alone.
        RemoveLeftoverNewFiles({"C:\\"});
        EXPECT_EQ(ImageListing(image_, "::/", Offset()), "::/CONFIG.SYS\n");
    }
    std::filesystem::remove(log);
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores, so new rows in LAYOUTS must keep to those.
INSTANTIATE_TEST_SUITE_P(Layouts, ImageDriveTest, ::testing::ValuesIn(LAYOUTS),
                         [](const auto& param) { return std::string(param.param.name); });

// Leaves the image to the test, and has no check at the end because some of the images are damaged
// on purpose.
class ImageDriveErrorTest : public ::testing::Test {
protected:
    // May be called repeatedly in one test; the reset makes the new value count.
    void Map(const std::string& value) {
        setenv("KOLVARAN_DRIVE_C", value.c_str(), 1);
        ResetDosFiles();
    }
    TestDrives drives_;
};

TEST_F(ImageDriveErrorTest, AMissingNonFatOrDamagedImageIsADiskErrorOfItsDrive) {
    const auto root = drives_.Root();
    TestDrives::Write(root / "zeros.img", std::string(64 * 1024, '\0'));
    TestDrives::Write(root / "text.img", "not a disk\n");
    ASSERT_TRUE(MakeImage(root / "whole.img", ImageLayout::Whole));
    ASSERT_TRUE(MakeImage(root / "parts.img", ImageLayout::Partitioned));
    // A FAT image cut short after its boot sector and FATs.
    ASSERT_TRUE(MakeImage(root / "cut.img", ImageLayout::Whole));
    // The boot sector survives the cut and still looks like FAT's. What gives the image away is
    // that the sector count it states no longer fits in 4096 bytes.
    std::filesystem::resize_file(root / "cut.img", 4096);
    // Besides unreadable files, these name a place in a good image where no file system starts: a
    // second partition, a partition of an unpartitioned image, and a wrong offset.
    const std::string cases[] = {
        "image:" + (root / "missing.img").string(), "image:" + (root / "zeros.img").string(),
        "image:" + (root / "text.img").string(),    "image:" + (root / "parts.img").string() + "#2",
        "image:" + (root / "whole.img").string() + "#1", "image:" + (root / "whole.img").string() + "@512",
        "image:" + (root / "cut.img").string(),     "image:",
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        Map(value);
        // The drive still exists: a bad image is a disk error on C:, not an absent drive.
        EXPECT_TRUE(DriveExists('C'));
        EXPECT_FALSE(FileExists("C:\\AUTOEXEC.BAT"));
        char drive = 0;
        EXPECT_TRUE(TakeDiskError(drive));
        EXPECT_EQ(drive, 'C');
        EXPECT_FALSE(ReplaceFile("C:\\AUTOEXEC.BAT", "x", FileType::Text));
        DirectorySearch search;
        EXPECT_FALSE(search.First("C:\\*.*", DOS_ATTR_DIRECTORY));
        // Drops the error left by the failed write and search, so the next value's check cannot be
        // met by an old one.
        TakeDiskError(drive);
    }
}

TEST_F(ImageDriveErrorTest, AFullImageFailsTheWriteAndKeepsTheOldFileWhole) {
    const auto image = drives_.Root() / "small.img";
    ASSERT_TRUE(MakeImage(image, ImageLayout::Whole, 200));
    Map("image:" + image.string());
    ASSERT_TRUE(ReplaceFile("C:\\CONFIG.SYS", "FILES=20\n", FileType::Text));
    // The new content is larger than the small image can hold. As it goes to a temporary name
    // first, the failure comes before the old file is touched, and the listing below shows that
    // the partial file is gone as well.
    EXPECT_FALSE(ReplaceFile("C:\\CONFIG.SYS", std::string(400 * 1024, 'x'), FileType::Binary));
    EXPECT_EQ(ImageFile(image, "::/CONFIG.SYS").out, "FILES=20\r\n");
    EXPECT_EQ(ImageListing(image, "::/"), "::/CONFIG.SYS\n");
    EXPECT_EQ(ReadFile("C:\\CONFIG.SYS", FileType::Text), "FILES=20\n");
    EXPECT_TRUE(ImageClean(image));
}

// One writer at a time on an image, as in a folder: a second process waits for the first.
TEST_F(ImageDriveErrorTest, TheFolderLockOfAnImageFolderKeepsOutAnotherProcess) {
    const auto image = drives_.Root() / "disk.img";
    ASSERT_TRUE(MakeImage(image, ImageLayout::Whole));
    Map("image:" + image.string());
    ASSERT_TRUE(MakeDirectory("C:\\KOLVARAN"));
    // A wait of zero makes a lock that is taken show at once, here and in the child, instead of
    // after a delay.
    FolderLock held("C:\\KOLVARAN", std::chrono::milliseconds(0));
    ASSERT_EQ(held.result(), FolderLock::Result::Held);
    const int status = TestDrives::RunInChild(drives_.Root() / "steps.log", 0, [] {
        FolderLock other("C:\\KOLVARAN", std::chrono::milliseconds(0));
        return other.result() == FolderLock::Result::Busy ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(DriveHeldElsewhere('C')) << "kv's own lock is no other program's";
    EXPECT_TRUE(ReplaceFile("C:\\KOLVARAN\\DESC.KV", "", FileType::Binary));
    std::filesystem::remove(drives_.Root() / "steps.log");
}

// A program that merely reads the image hinders nothing; one that writes or locks it stops changes
// but not reading.
TEST_F(ImageDriveErrorTest, AnImageAnotherProgramWritesIsReadButNotWritten) {
    const auto image = drives_.Root() / "disk.img";
    ASSERT_TRUE(MakeImage(image, ImageLayout::Whole));
    Map("image:" + image.string());
    struct Case {
        const char* name;
        Hold hold;
        bool held;
    };
    for (const Case& c : {Case{"reader", Hold::Reading, false}, Case{"writer", Hold::Writing, true},
                          Case{"locker", Hold::Locking, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PutImageFile(image, "::/AUTOEXEC.BAT", "REM old\r\n"));
        // MakeDirectory fails on a name that exists, so the directory made in an earlier round is
        // removed. The status is ignored because there is none in the first round.
        RunProgram({"mdeltree", "-i", image.string(), "::/DIR"});
        // Holds the image until the end of the round, so it comes after the preparations, which
        // write to the image themselves.
        ImageHolder holder(image, c.hold);
        auto held = DriveHeldElsewhere('C');
        EXPECT_EQ(held.has_value(), c.held);
        if (held) {
            // The message has to name the process, so that the user can find what holds the image.
            EXPECT_NE(held->find("process " + std::to_string(holder.Pid())), std::string::npos) << *held;
        }
        EXPECT_EQ(ReadFile("C:\\AUTOEXEC.BAT", FileType::Text), "REM old\n");
        EXPECT_EQ(ReplaceFile("C:\\AUTOEXEC.BAT", "REM new\n", FileType::Text), !c.held);
        EXPECT_EQ(MakeDirectory("C:\\DIR"), !c.held);
        EXPECT_EQ(ImageFile(image, "::/AUTOEXEC.BAT").out, c.held ? "REM old\r\n" : "REM new\r\n");
    }
    EXPECT_FALSE(DriveHeldElsewhere('C'));
    EXPECT_TRUE(ImageClean(image));
}

TEST(ImageParsersTest, SurviveTruncatedAndOddOutput) {
    using image_drive::ParseListing;
    const std::string listing =
        " Volume in drive : has no label\n"
        "Directory for ::/\n\n"
        "AUTOEXEC BAT        32 2026-12-31  13:00 \n"
        "DOS          <DIR>     2026-12-31  13:00 \n"
        "LONGFI~1 TEX         7 2026-12-31  13:13  Long File Name.text\n"
        "autoexec bak  99999999999999999999 2026-12-31  13:00 \n"
        "        3 files                  39 bytes\n"
        "AFTER    TXT         1 2026-12-31  13:00 \n";
    auto entries = ParseListing(listing);
    // Three of the five entry lines count: the size with twenty digits overflows 64 bits and is
    // dropped, and AFTER follows the summary line, which ended the entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "AUTOEXEC.BAT");
    EXPECT_EQ(entries[0].size, 32);
    EXPECT_TRUE(entries[1].directory);
    EXPECT_EQ(entries[2].longName, "Long File Name.text");
    // Cuts the text at each length; the results are ignored, as the point is that no cut makes the
    // parser read past the end.
    for (std::size_t cut = 0; cut < listing.size(); ++cut) ParseListing(listing.substr(0, cut));
    auto attributes = image_drive::ParseAttributes("  A  SHR     ::/NOEXT\n  A  ::/D/Long name.txt\nbroken\n::/\n");
    ASSERT_EQ(attributes.size(), 2u);
    // A, S, H and R together: 0x20 + 0x04 + 0x02 + 0x01. The line without a path and the bare root
    // give no entry.
    EXPECT_EQ(attributes[0].attributes, 0x27);
    EXPECT_EQ(attributes[1].name, "Long name.txt");

    std::string sector(512, '\0');
    EXPECT_FALSE(image_drive::FileSystemOffset(sector, 0));
    EXPECT_FALSE(image_drive::FileSystemOffset("short", 0));
    sector[510] = '\x55';
    sector[511] = '\xAA';
    sector[446 + 16 + 4] = '\x0C';  // FAT32 LBA in the second entry, at sector 63
    sector[446 + 16 + 8] = 63;
    // With no partition named the empty first entry is passed over, and the second starts at 63 *
    // 512 = 32256. Naming partition 1 does not fall through to it.
    EXPECT_EQ(image_drive::FileSystemOffset(sector, 0), 63 * 512);
    EXPECT_EQ(image_drive::FileSystemOffset(sector, 2), 63 * 512);
    EXPECT_FALSE(image_drive::FileSystemOffset(sector, 1));
    EXPECT_FALSE(image_drive::FileSystemOffset(sector, 5));
}

}  // namespace
}  // namespace platform
