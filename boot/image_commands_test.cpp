// The host commands on a drive that is a FAT disk image: the same statuses, output and files
// (byte for byte) as on a folder, a clean file system after them, an image another program
// writes read with a warning and never written, and an image that cannot be read an error.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "boot/command_line.h"
#include "boot/command_line_fixture.h"
#include "boot/home_fixture.h"
#include "platform/image_test_support.h"

namespace {

using namespace command_drive;

// Each command once, in an order that changes the boot files back and forth.
const std::vector<std::vector<std::string>> kScript = {
    {"list"},
    {"select", "Games with EMS"},
    {"status"},
    {"check"},
    {"diff", "Work"},
    {"select", "Work"},
    {"restore"},
    {"select", "Plain"},
    {"run", "Doom"},
    {"add", "autoexec", "Imaged"},
    {"add", "program", "Edit", "--path", "C:\\DOS\\HIMEM.SYS", "--options", "/x"},
    {"link", "Imaged", "Plain"},
    {"menu", "export", "Games with EMS", "Imaged"},
    {"rename", "Imaged", "On the image"},
    {"show", "On the image"},
    {"unlink", "On the image"},
    {"delete", "Edit"},
    {"delete", "Work", "--force"},
    {"select", "Games with EMS", "--once"},
    {"settle"},
    {"select", "Plain", "--trial"},
    {"settle"},
    {"list", "--json"},
};

// A boot file changed by hand is kept as an entry named after the minute it was kept: the
// minute is masked, so that a run on either side of a minute's end compares equal.
std::string Masked(std::string text) {
    constexpr std::string_view mark = "Changed by hand ";
    constexpr std::size_t stamp = 16;  // "2026-12-31 14:17"
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        text.replace(at + mark.size(), std::min(stamp, text.size() - at - mark.size()),
                     std::string(std::min(stamp, text.size() - at - mark.size()), '#'));
    return text;
}

std::map<std::string, std::string> Masked(std::map<std::string, std::string> files) {
    for (auto& [name, bytes] : files) bytes = Masked(bytes);
    return files;
}

class ImageCommandsTest : public HomeFixture {
protected:
    ImageCommandsTest() { SeedDrive(c); }

    // Drive C: becomes an image holding what the folder holds now.
    std::filesystem::path ImageOfFolder(platform::ImageLayout layout, const std::string& suffix = "") {
        const auto image = drives.Root() / "c.img";
        EXPECT_TRUE(platform::MakeImage(image, layout));
        offset_ = layout == platform::ImageLayout::Partitioned ? platform::PARTITION_OFFSET : 0;
        EXPECT_TRUE(platform::PutFolder(image, c, offset_));
        setenv("KOLVARAN_DRIVE_C", ("image:" + image.string() + suffix).c_str(), 1);
        platform::ResetDosFiles();
        return image;
    }
    std::int64_t offset_ = 0;
};

TEST_F(ImageCommandsTest, EveryCommandGivesTheSameFilesAsOnAFolder) {
    for (auto layout : {platform::ImageLayout::Whole, platform::ImageLayout::Partitioned}) {
        SCOPED_TRACE(layout == platform::ImageLayout::Whole ? "whole" : "partitioned");
        fs::remove_all(c);
        SeedDrive(c);
        const auto image = ImageOfFolder(layout);
        setenv("KOLVARAN_DRIVE_C", c.c_str(), 1);
        platform::ResetDosFiles();
        std::vector<Result> onFolder;
        for (const auto& args : kScript) onFolder.push_back(Kv(args));
        const auto folderFiles = Masked(platform::FolderTree(c));

        setenv("KOLVARAN_DRIVE_C", ("image:" + image.string()).c_str(), 1);
        platform::ResetDosFiles();
        for (std::size_t i = 0; i < kScript.size(); ++i) {
            SCOPED_TRACE(kScript[i][0]);
            const Result r = Kv(kScript[i]);
            EXPECT_EQ(r.status, onFolder[i].status) << r.err;
            EXPECT_EQ(Masked(r.err), Masked(onFolder[i].err));
            // Only where the drive lies on the host differs.
            if (kScript[i][0] != "status") {
                EXPECT_EQ(Masked(r.out), Masked(onFolder[i].out));
            }
            EXPECT_TRUE(platform::ImageClean(image, offset_));
        }
        EXPECT_EQ(Masked(platform::ImageTree(image, offset_)), folderFiles);
    }
}

TEST_F(ImageCommandsTest, AnImageAnotherProgramWritesIsReadWithAWarningAndNotWritten) {
    const auto image = ImageOfFolder(platform::ImageLayout::Whole);
    const auto before = platform::ImageTree(image);
    platform::ImageHolder emulator(image, platform::Hold::Writing);
    const std::string warning = "kv: C: is the disk image " + image.string() + ", and process " +
                                std::to_string(emulator.Pid()) + " (";
    Result r = Kv({"list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Games with EMS"), std::string::npos);
    EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("has it open for writing; it is read but not written\n"), std::string::npos) << r.err;
    r = Kv({"select", "Work"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("it is read but not written\nkv: Cannot "), std::string::npos) << r.err;
    EXPECT_EQ(platform::ImageTree(image), before);
}

TEST_F(ImageCommandsTest, AnEmulatorProfileIsNotWrittenForAnImage) {
    const auto image = ImageOfFolder(platform::ImageLayout::Whole);
    const Result r = Kv({"export", "dosbox", "Work"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kv: export dosbox writes the mount of a host folder, and C: is the disk image " +
                         image.string() + " (KOLVARAN_DRIVE_C); mount it with imgmount\n");
}

TEST_F(ImageCommandsTest, AnImageThatCannotBeReadIsAClearErrorWithStatusOne) {
    const auto missing = drives.Root() / "missing.img";
    const auto text = drives.Root() / "text.img";
    TestDrives::Write(text, std::string(100000, 'x'));
    for (const auto& path : {missing, text}) {
        setenv("KOLVARAN_DRIVE_C", ("image:" + path.string()).c_str(), 1);
        platform::ResetDosFiles();
        for (const char* command : {"list", "select"}) {
            std::vector<std::string> args = {command};
            if (std::string(command) == "select") args.push_back("Work");
            const Result r = Kv(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "kv: cannot use the boot drive: C: is the disk image " + path.string() +
                                 " (KOLVARAN_DRIVE_C), which does not exist or cannot be read\n");
        }
    }
    EXPECT_FALSE(fs::exists(missing));
}

// The first start after install runs from the host, not from the image's root: the
// handover on the image is taken all the same, and removed.
TEST_F(ImageCommandsTest, TheFirstStartTakesTheHandoverFromTheImageRoot) {
    TestDrives::Write(c / "INSTALL.DAT", "C\\KOLVARAN\r\n");
    const auto image = ImageOfFolder(platform::ImageLayout::Partitioned);
    platform::SelectDrive('A');  // the host working directory, outside the image
    ResetSettings();
    ASSERT_TRUE(TakeOverHandover());
    EXPECT_EQ(settings.bootDrive, 'C');
    EXPECT_EQ(HomeDirectoryPath(), "C:\\KOLVARAN");
    EXPECT_FALSE(platform::FileExists("C:\\INSTALL.DAT"));
    EXPECT_FALSE(platform::DiskErrorPending());
    const auto files = platform::ImageTree(image, offset_);
    EXPECT_EQ(files.count("INSTALL.DAT"), 0u);
    EXPECT_EQ(files.count("KOLVARAN/KOLVARAN.CFG"), 1u);
    EXPECT_TRUE(platform::ImageClean(image, offset_));
}

}  // namespace
