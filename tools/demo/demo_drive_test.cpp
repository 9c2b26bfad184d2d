#include "tools/demo/demo_drive.h"

#include <gtest/gtest.h>

#include "boot/boot_check.h"
#include "boot/dos_side.h"
#include "boot/entry_files.h"
#include "boot/home_fixture.h"

namespace {

class DemoDriveTest : public HomeFixture {
protected:
    // The boot files of the drive as install leaves them.
    DemoDriveTest() {
        platform::TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nC:\\KOLVARAN\\KV.EXE\r\n");
        platform::TestDrives::Write(c / "CONFIG.SYS", "FILES=30\r\n");
        platform::TestDrives::Write(home / "kv", "");
    }
    static std::vector<CatalogueRecord> Loaded(std::int16_t type) {
        LoadRecords(type);
        std::vector<CatalogueRecord> records = catalogue.loadedRecords;
        ReleaseLoadedRecords();
        return records;
    }
    static std::string Text(const std::filesystem::path& file) {
        return platform::DecodeText(platform::TestDrives::Read(file));
    }
};

TEST_F(DemoDriveTest, EveryEntryIsLinkedCheckedCleanAndThePlainPairIsInForce) {
    std::string error;
    ASSERT_TRUE(BuildDemoDrive(error)) << error;
    EXPECT_TRUE(Errors().empty());

    const auto autoexecs = Loaded(ENTRY_AUTOEXEC), configs = Loaded(ENTRY_CONFIG);
    ASSERT_EQ(autoexecs.size(), 3u);
    ASSERT_EQ(configs.size(), 3u);
    for (std::size_t i = 0; i < autoexecs.size(); ++i) {
        SCOPED_TRACE(FieldText(autoexecs[i].description));
        EXPECT_EQ(FieldText(autoexecs[i].description), FieldText(configs[i].description));
        EXPECT_EQ(FieldText(autoexecs[i].configFile), FieldText(configs[i].configFile));
        EXPECT_EQ(FieldText(configs[i].autoexecFile), FieldText(autoexecs[i].autoexecFile));
        // Every driver and program an entry names is on the drive, and its start line is there.
        for (const BootFinding& finding : CheckEntriesOf(autoexecs[i])) ADD_FAILURE() << FormatFinding(finding);
        EXPECT_TRUE(ContainsStartLine(Text(home / FieldText(autoexecs[i].autoexecFile))));
    }
    EXPECT_NE(Text(home / FieldText(configs[1].configFile)).find("EMM386.EXE"), std::string::npos);

    EXPECT_EQ(FieldText(settings.currentAutoexec), FieldText(autoexecs[0].autoexecFile));
    EXPECT_EQ(FieldText(settings.currentConfig), FieldText(configs[0].configFile));
    EXPECT_EQ(platform::TestDrives::Read(c / "AUTOEXEC.BAT"),
              platform::TestDrives::Read(home / FieldText(autoexecs[0].autoexecFile)));
    EXPECT_EQ(platform::TestDrives::Read(c / "CONFIG.SYS"),
              platform::TestDrives::Read(home / FieldText(configs[0].configFile)));
    // The README the first start opens, as a DOS text.
    EXPECT_NE(platform::TestDrives::Read(c / "README.TXT").find("Ctrl+S.\r\n"), std::string::npos);
}

TEST_F(DemoDriveTest, BothProgramsExistAndTheGamesOneSwitchesTheConfigurationWhenRun) {
    std::string error;
    ASSERT_TRUE(BuildDemoDrive(error)) << error;
    const auto programs = Loaded(ENTRY_PROGRAM);
    ASSERT_EQ(programs.size(), 2u);
    const std::string shown[] = {"DEMO/HELLO.COM", "GAMES/GAMESET.BAT"};
    for (std::size_t i = 0; i < programs.size(); ++i) {
        ProgramData data;
        ASSERT_EQ(LoadProgramFile(FieldText(programs[i].programFile), data), ProgramFileState::Whole);
        EXPECT_EQ(FieldText(data.programPath), "C:\\" + std::string(i == 0 ? "DEMO\\HELLO.COM" : "GAMES\\GAMESET.BAT"));
        EXPECT_TRUE(std::filesystem::is_regular_file(c / shown[i]));
    }
    EXPECT_EQ(platform::TestDrives::Read(c / "DEMO/HELLO.COM"), HelloComBytes());
    EXPECT_TRUE(FieldEmpty(programs[0].autoexecFile));

    // Running the games program: its run batch, and the Games pair over the boot files.
    catalogue.programRecord = programs[1];
    catalogue.chosenProgram = programs[1].programFile;
    EXPECT_EQ(ArmChosenProgram([](const std::vector<BootFinding>&) { return false; }), 3);
    EXPECT_NE(Text(home / kArmedRunName).find("CALL C:\\GAMES\\GAMESET.BAT\n"), std::string::npos)
        << Text(home / kArmedRunName);
    EXPECT_NE(Text(c / "AUTOEXEC.BAT").find("SET BLASTER="), std::string::npos);
    EXPECT_EQ(Text(c / "CONFIG.SYS").find("EMM386"), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DemoDriveTest, ADriveThatHoldsEntriesIsLeftAlone) {
    std::string error;
    ASSERT_TRUE(BuildDemoDrive(error)) << error;
    const std::string before = Catalogue();
    EXPECT_FALSE(BuildDemoDrive(error));
    EXPECT_NE(error.find("already holds entries"), std::string::npos) << error;
    EXPECT_EQ(Catalogue(), before);
}

// The program a DOS loads at 100h: the text INT 21h function 09h prints is where DX points,
// and ends with the '$' that function stops at; nothing after the exit call runs.
TEST(HelloComTest, PrintsItsLineAndEnds) {
    const std::string bytes = HelloComBytes();
    ASSERT_GT(bytes.size(), 12u);
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    ASSERT_EQ(at(0), 0xBA);  // mov dx, imm16
    const std::size_t message = (at(1) | at(2) << 8) - 0x100u;
    EXPECT_EQ(bytes.substr(message - 5, 5), std::string("\xB8\x00\x4C\xCD\x21", 5));  // mov ax, 4C00h; int 21h
    EXPECT_EQ(bytes.substr(3, 4), "\xB4\x09\xCD\x21");               // mov ah, 09h; int 21h
    EXPECT_EQ(bytes.find('$'), bytes.size() - 1);
    EXPECT_EQ(bytes.substr(message, 5), "Hello");
}

}  // namespace
