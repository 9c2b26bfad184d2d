// The whole program kv on a boot drive that is a FAT disk image, started from the host
// outside it: Add, a document opened, edited and saved, Select, and what lands on the
// image byte for byte, with a clean file system after.
#include <string>

#include "app/documents.h"
#include "app/kolvaran_fixture.h"
#include "boot/home_fixture.h"
#include "menus_dialogs/file_dialogs.h"
#include "platform/image_test_support.h"

namespace {

using platform::TestDrives;

class ImageDriveProgramTest : public KolvaranFixture {
protected:
    ImageDriveProgramTest() {
        ResetDocuments();
        ResetFileDialogState();
        TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
        TestDrives::Write(c / "CONFIG.SYS", "FILES=20\r\n");
        TestDrives::Write(c / "DOCS" / "LETTER.TXT", "Dear Sir,\r\nYours.\r\n");
        TestDrives::Write(home / "auto000.kv", "@ECHO OFF\r\nSET WORK=1\r\n");
        TestDrives::Write(home / "desc.kv", RecordBytesByHand("Work", "auto000.kv", "", "", 0, ENTRY_AUTOEXEC));
        EXPECT_TRUE(platform::MakeImage(image, platform::ImageLayout::Partitioned));
        EXPECT_TRUE(platform::PutFolder(image, c, offset));
        setenv("KOLVARAN_DRIVE_C", ("image:" + image.string()).c_str(), 1);
        platform::ResetDosFiles();  // the host working directory is drive A:, outside the image
    }
    ~ImageDriveProgramTest() override { ResetDocuments(); }

    std::string Stored(const std::string& path) { return platform::ImageFile(image, path, offset).out; }

    std::filesystem::path image = drives.Root() / "c.img";
    std::int64_t offset = platform::PARTITION_OFFSET;
};

TEST_F(ImageDriveProgramTest, AddEditSaveAndSelectWorkOnTheImage) {
    // Add an Autoexec entry from the boot drive's AUTOEXEC.BAT.
    Alt(KEY_ALT_O);
    Key('a');
    Key('a');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Description"));
        console.Type("Imaged").Key(KEY_ENTER);
    });
    // Open a file of the image by its name, edit and save it.
    Alt(KEY_ALT_F);
    Key('o');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Open File"));
        console.Type("C:\\DOCS\\*.*").Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("LETTER.TXT")) << "the file list of the image's folder";
        console.Type("LETTER.TXT").Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Dear Sir,"));
        console.Type("Hi ");
    });
    Then([this] { console.Key(KEY_ALT_V, SHIFT_ALT); });
    Then([this] {
        EXPECT_EQ(Stored("::/DOCS/LETTER.TXT"), "Hi Dear Sir,\r\nYours.\r\n");
        console.Key(KEY_ALT_O, SHIFT_ALT);
    });
    // Select "Work": the boot files change and the machine restarts.
    Key('a');
    Key('s');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Select An Autoexec.bat Entry"));
        EXPECT_TRUE(ScreenHas("Imaged"));
        console.Key(KEY_HOME).Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Keep them as an entry before"));
        console.Type("n");
    });
    EXPECT_EQ(RunProgram(), 3);
    EXPECT_EQ(Stored("::/AUTOEXEC.BAT"), "@ECHO OFF\r\nSET WORK=1\r\n");
    EXPECT_EQ(Stored("::/CONFIG.SYS"), "FILES=20\r\n");
    // The added entry is the old AUTOEXEC.BAT with the start line, in the next free file.
    EXPECT_EQ(Stored("::/KOLVARAN/AUTO001.KV"), "@ECHO OFF\r\nPATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    EXPECT_EQ(Stored("::/KOLVARAN/LASTBOOT.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    EXPECT_TRUE(platform::ImageClean(image, offset));
}

// An emulator running from the image: kv says so before anything, reads the image, and a
// save reports its failure and leaves the image's file as it was.
TEST_F(ImageDriveProgramTest, AnImageAnotherProgramWritesIsShownReadButNotWritten) {
    platform::ImageHolder emulator(image, platform::Hold::Writing);
    console.ClearScript();
    Then([this, &emulator] {
        EXPECT_TRUE(ScreenHas("C: is the disk image " + image.string())) << "the warning comes first";
        EXPECT_TRUE(ScreenHas("and process " + std::to_string(emulator.Pid())));
        EXPECT_TRUE(ScreenHas("it is read but not written"));
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Run A Program"));
        console.Key(KEY_ESC);
    });
    Alt(KEY_ALT_F);
    Key('o');
    Then([this] { console.Type("C:\\DOCS\\LETTER.TXT").Key(KEY_ENTER); });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Dear Sir,"));
        console.Type("Hi ").Key(KEY_ALT_V, SHIFT_ALT);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Cannot")) << "the failed save is reported";
        console.Key(KEY_ENTER);
    });
    Alt(KEY_ALT_X);
    AnswerExit(true);
    AnswerSave("n");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Stored("::/DOCS/LETTER.TXT"), "Dear Sir,\r\nYours.\r\n");
}

// A boot drive whose image is gone is a disk error, as a missing folder is: OK tries again
// and goes on once the image is back.
TEST_F(ImageDriveProgramTest, AMissingImageIsADiskErrorOfItsDriveUntilItIsBack) {
    const auto moved = drives.Root() / "moved.img";
    std::filesystem::rename(image, moved);
    console.ClearScript();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Error accessing drive C"));
        console.Key(KEY_ENTER);
    });
    Then([this, moved] {
        EXPECT_TRUE(ScreenHas("Error accessing drive C")) << "asked again while the image is gone";
        std::filesystem::rename(moved, image);
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Run A Program"));
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Stored("::/KOLVARAN/KV.RUN"), "exit\r\n");
}

}  // namespace
