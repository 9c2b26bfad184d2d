// install onto a boot drive that is a FAT disk image: the home directory, the catalogue, the
// handover and the start line go onto the image; the host programs stay in the
// distribution, which the installer names, and its own restart program runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/installer_test_support.h"
#include "platform/dos_test_drives.h"
#include "platform/image_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

// Drive A is a host folder with the distribution and drive C an image file, made afresh for each
// test and layout.
class ImageInstallTest : public ::testing::TestWithParam<platform::ImageLayout> {
protected:
    ImageInstallTest() { install_test::WriteDistribution(a); }
    void SetUp() override {
        // In a partitioned image the file system starts further in, so the helpers that read or
        // write the image need this offset.
        offset = GetParam() == platform::ImageLayout::Partitioned ? platform::PARTITION_OFFSET : 0;
        ASSERT_TRUE(platform::MakeImage(image, GetParam()));
        setenv("KOLVARAN_DRIVE_C", ("image:" + image.string()).c_str(), 1);
        platform::ResetDosFiles();
        // The installer opens files.kv by its bare name, so the distribution's drive must be the
        // current one.
        platform::SelectDrive('A');
    }
    // Runs even when a test stopped at an ASSERT, so the image is checked after failed tests too.
    void TearDown() override { EXPECT_TRUE(platform::ImageClean(image, offset)); }

    int Install(const std::string& answers) {
        install_test::Run run = install_test::RunOn(answers, started);
        out = run.out;
        err = run.err;
        return run.status;
    }
    std::string Stored(const std::string& path) { return platform::ImageFile(image, path, offset).out; }

    // The order matters: a and image are initialised from drives, and the constructor body then
    // uses a.
    TestDrives drives;
    fs::path a = drives.Map('A');
    fs::path image = drives.Root() / "c.img";
    std::int64_t offset = 0;
    std::string out, err;
    std::vector<std::string> started;
};

TEST_P(ImageInstallTest, InstallsTheHomeAndTheStartLineOntoTheImageAndNamesWhereKvRuns) {
    // With this file in place the installer adds its line to the user's own lines instead of
    // creating the file.
    ASSERT_TRUE(platform::PutImageFile(image, "::/AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n", offset));
    ASSERT_EQ(Install("\n\n\ny\n"), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("Drive C: is a disk image: Kolvaran keeps its home directory and the\n"
                       "boot files there, and kv runs on the host from " + a.string() + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(Stored("::/INSTALL.DAT"), "C\\KOLVARAN");
    EXPECT_EQ(Stored("::/AUTOEXEC.BAT"), "@ECHO OFF\r\nPATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    // The catalogue and the boot batch, and nothing of the host's programs.
    EXPECT_EQ(platform::ImageListing(image, "::/KOLVARAN", offset), "::/KOLVARAN/DESC.KV\n::/KOLVARAN/KVBOOT.BAT\n");
    EXPECT_NE(Stored("::/KOLVARAN/KVBOOT.BAT").find("C:\\KOLVARAN\\BOOTED.KV"), std::string::npos);
    EXPECT_EQ(started, std::vector<std::string>{"A:\\reboot.exe"});
}

TEST_P(ImageInstallTest, AHomeNameTheImageCannotHoldIsAskedAgain) {
    // Two rounds of answers: RETURN to begin, RETURN for the drive, a home of 12 characters and y;
    // then RETURN, RETURN and y. The second round gets \KOLVARAN because the default home is set
    // again in each round, and its 8 characters just fit.
    ASSERT_EQ(Install("\n\n\\KOLVARANHOME\ny\n\n\ny\n"), 0) << out << err;
    EXPECT_EQ(err, "Cannot create directory C:\\KOLVARANHOME: the names on drive C: are DOS names of up to 8 "
                   "characters, a dot and 3 more\n");
    EXPECT_EQ(Stored("::/INSTALL.DAT"), "C\\KOLVARAN");
    // No AUTOEXEC.BAT was put on this image, so the start line is the whole file.
    EXPECT_EQ(Stored("::/AUTOEXEC.BAT"), "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImageInstallTest,
                         ::testing::Values(platform::ImageLayout::Whole, platform::ImageLayout::Partitioned));

}  // namespace
