/*
 * Checks the settings record against file images laid out byte by byte, so that a wrong offset
 * shared by encoder and decoder would still show. The load and save tests patch single offsets of
 * the hand-made image, write it to the home directory on a test drive, and compare the record's
 * fields or the saved bytes. The path tests then check the names built from drive and home, and
 * the handover tests follow install.dat from the current directory to a new home, where the record
 * is saved and the input file is gone.
 */
#include "boot/settings.h"

#include <gtest/gtest.h>

#include "boot/catalogue.h"
#include "boot/fixed_text.h"
#include "boot/home_fixture.h"

namespace {

using platform::TestDrives;

// Stores the low byte first. Negative values come out as two's complement: -2 becomes FE FF, and
// -1 becomes FF FF.
void Put16(std::string& bytes, std::size_t offset, int value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The settings file kv writes at its first start, laid out by hand.
std::string StartSettingsByHand() {
    // Starting from 505 zero bytes supplies the text terminators, the empty colour table and the
    // two empty names in force, so only the other fields need writing.
    std::string bytes(505, '\0');
    bytes.replace(0, 11, "Version 1.1");
    bytes[12] = 0;
    // Eight consecutive 16-bit fields from insertMode at 13 to screenLines at 13 + 2 * 7 = 27, in
    // stored order.
    const int shorts[] = {1, 4, 1, 1, 1, 1, 1, 25};
    for (std::size_t i = 0; i < 8; ++i) Put16(bytes, 13 + 2 * i, shorts[i]);
    bytes.replace(29, 4, "Lpt1");
    // Page length at 34 through bottom margin at 34 + 2 * 5 = 44; the colour table follows
    // directly at 46.
    const int printer[] = {66, 80, 6, 70, 3, 55};
    for (std::size_t i = 0; i < 6; ++i) Put16(bytes, 34 + 2 * i, printer[i]);
    bytes[222] = 'c';
    bytes.replace(223, 9, "\\kolvaran");
    return bytes;
}

// Runs without the home fixture, so it resets the program-wide record itself, before its checks
// and again at the end.
TEST(SettingsRecordTest, EncodesTheStoredLayout) {
    ResetSettings();
    std::string expected = StartSettingsByHand();
    EXPECT_EQ(std::string(stored::AsText(EncodeSettings(settings))), expected);

    // Class 3, pair 2: the foreground is at table index (3 * 4 + 2) * 2 = 28, which is file offset
    // 46 + 28 = 74, and the background is the byte after it.
    settings.colorTable[(3 * 4 + 2) * 2] = 14;
    settings.colorTable[(3 * 4 + 2) * 2 + 1] = 1;
    settings.colorTable[(21 * 4 + 3) * 2] = 7;
    settings.colorTable[(21 * 4 + 3) * 2 + 1] = 4;
    // Encoding writes the value as it stands; the fallback for unusable tab widths belongs to
    // decoding only.
    settings.tabWidth = -2;
    SetFieldText(settings.currentAutoexec, "auto001.kv");
    SetFieldText(settings.currentConfig, "cfg002.kv");
    expected[46 + (3 * 4 + 2) * 2] = 14;
    expected[46 + (3 * 4 + 2) * 2 + 1] = 1;
    // The last pair of the last class: 46 + (21 * 4 + 3) * 2 = 220, so the table ends at 221, just
    // before the boot drive at 222.
    expected[220] = 7;
    expected[221] = 4;
    Put16(expected, 15, -2);
    expected.replace(479, 10, "auto001.kv");
    expected.replace(492, 9, "cfg002.kv");
    EXPECT_EQ(std::string(stored::AsText(EncodeSettings(settings))), expected);
    ResetSettings();
}

using SettingsTest = HomeFixture;

TEST_F(SettingsTest, AFileWithTheVersionTextRestoresEveryField) {
    std::string file = StartSettingsByHand();
    file[12] = 2;
    Put16(file, 13, 0);
    Put16(file, 15, 8);
    Put16(file, 27, 50);
    // The length is given explicitly because the string would otherwise end at its NUL, and the
    // fifth byte of the field would not be replaced.
    file.replace(29, 5, std::string("COM2\0", 5));
    Put16(file, 38, 10);
    Put16(file, 40, 60);
    // A negative bottom margin is taken as it is, unlike a tab width of 0 or a top margin of -5,
    // which fall back.
    Put16(file, 44, -1);
    file[46] = 3;
    file[47] = 5;
    file[222] = 'D';
    file.replace(223, 9, std::string("\\TOOLS\\KV", 9));
    file.replace(479, 10, "auto004.kv");
    // The extra text goes only to the disk, not into the local image, so the final comparison also
    // shows that it was left out of the record.
    TestDrives::Write(home / "Kolvaran.cfg", file + "trailing bytes are not part of the record");
    EXPECT_EQ(LoadSettings(), 1);
    EXPECT_EQ(settings.colorMode, 2);
    EXPECT_EQ(settings.insertMode, 0);
    EXPECT_EQ(settings.tabWidth, 8);
    EXPECT_EQ(settings.screenLines, 50);
    EXPECT_EQ(FieldText(settings.printerPort), "COM2");
    EXPECT_EQ(settings.leftMargin, 10);
    EXPECT_EQ(settings.rightMargin, 60);
    EXPECT_EQ(settings.bottomMargin, -1);
    EXPECT_EQ(settings.colorTable[0], 3);
    EXPECT_EQ(settings.colorTable[1], 5);
    EXPECT_EQ(settings.bootDrive, 'D');
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\TOOLS\\KV");
    EXPECT_EQ(FieldText(settings.currentAutoexec), "auto004.kv");
    EXPECT_EQ(std::string(stored::AsText(EncodeSettings(settings))), file);
}

TEST_F(SettingsTest, AnyOtherFileLeavesTheStartValues) {
    const std::string start = StartSettingsByHand();
    std::string otherVersion = start;
    otherVersion.replace(0, 11, "Version 1.0");
    std::string noNul = start;
    noNul[11] = '!';
    // Wrong version digit, version text without its NUL, one byte short of the record, an empty
    // file, and the bare version text without the record.
    const std::string cases[] = {otherVersion, noNul, start.substr(0, 504), "", "Version 1.1"};
    for (const auto& file : cases) {
        ResetSettings();
        std::string changed = file;
        // Marks the boot drive in the images long enough to have one, so that even a partly taken
        // file would differ from the start values.
        if (changed.size() > 222) changed[222] = 'z';
        TestDrives::Write(home / "Kolvaran.cfg", changed);
        // The result only says that the file could be opened; that its contents were refused shows
        // in the record. Once the file is removed the result is 0.
        EXPECT_EQ(LoadSettings(), 1);
        EXPECT_EQ(std::string(stored::AsText(EncodeSettings(settings))), start) << file.size();
    }
    std::filesystem::remove(home / "Kolvaran.cfg");
    EXPECT_EQ(LoadSettings(), 0);
}

TEST_F(SettingsTest, ValuesThatWouldBreakTheProgramFallBackToTheirStartValues) {
    std::string file = StartSettingsByHand();
    file[12] = 9;          // colour mode beyond the schemes
    Put16(file, 15, 0);    // tab width
    Put16(file, 27, 200);  // screen lines
    // Left 80 lies beyond right 70, so the margins return to 6 and 70.
    Put16(file, 38, 80);   // left margin beyond the right one
    Put16(file, 42, -5);
    // Five characters fill the field and leave no room for a NUL; decoding keeps the first four,
    // giving "LPT1".
    file.replace(29, 5, "LPT12");
    // Fills the whole field, offsets 223 to 478, without a terminator. The last byte must give way
    // to the NUL, which leaves 255 characters.
    file.replace(223, 256, std::string(256, 'h'));
    TestDrives::Write(home / "Kolvaran.cfg", file);
    ASSERT_EQ(LoadSettings(), 1);
    EXPECT_EQ(settings.colorMode, 0);
    EXPECT_EQ(settings.tabWidth, 4);
    EXPECT_EQ(settings.screenLines, 25);
    EXPECT_EQ(settings.leftMargin, 6);
    EXPECT_EQ(settings.rightMargin, 70);
    EXPECT_EQ(settings.topMargin, 3);
    EXPECT_EQ(FieldText(settings.printerPort), "LPT1");
    EXPECT_EQ(FieldText(settings.homeDirectory).size(), 255u);
}

TEST_F(SettingsTest, SavingWritesTheRecordWithTheMenuStates) {
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(TestDrives::Read(home / "Kolvaran.cfg"), StartSettingsByHand());

    // Answers no for Insert and yes for Word Wrap. Word Wrap was already 1, so only the two bytes
    // at 13 change in the file.
    SetMenuCheckQuery([](EditorOption option) { return option == EditorOption::WordWrap; });
    ASSERT_TRUE(SaveSettings());
    std::string expected = StartSettingsByHand();
    Put16(expected, 13, 0);
    EXPECT_EQ(TestDrives::Read(home / "Kolvaran.cfg"), expected);
    EXPECT_EQ(settings.insertMode, 0);
    EXPECT_EQ(settings.wordWrap, 1);

    // A new home directory takes the file along at once.
    SetFieldText(settings.homeDirectory, "\\missing");
    // This directory was never created, so the save fails; SaveSettings tells its caller only
    // through the result.
    EXPECT_FALSE(SaveSettings());
    EXPECT_TRUE(Errors().empty());  // not reported
}

TEST_F(SettingsTest, PathsInTheHomeDirectory) {
    EXPECT_EQ(HomePath("kv.run"), "c:\\kolvaran\\kv.run");
    EXPECT_EQ(SettingsPath(), "c:\\kolvaran\\Kolvaran.cfg");
    EXPECT_EQ(AutoexecBootPath(), "c:\\autoexec.bat");
    EXPECT_EQ(ConfigBootPath(), "c:\\config.sys");
    EXPECT_EQ(HomeEntryPath("auto000.kv"), "c:\\kolvaran\\auto000.kv");
    // Covers the empty name, the dot names, a drive, and both kinds of separator. Even "x..y" is
    // refused, because two dots anywhere in the name are enough.
    for (const char* name : {"", ".", "..", "..\\config.sys", "c:x", "a\\b", "a/b", "x..y"})
        EXPECT_FALSE(HomeEntryPath(name).has_value()) << name;
}

TEST_F(SettingsTest, TheHandoverMovesTheHomeAndIsTakenOnce) {
    std::filesystem::path d = drives.Map('D');
    std::filesystem::create_directories(d / "TOOLS" / "KV");
    // The handover file is looked for in the current directory, so drive C has to be selected
    // first.
    ASSERT_TRUE(platform::SelectDrive('C'));
    // The first character is the drive and the rest is the directory, with no colon between them:
    // 'D' and "\TOOLS\KV".
    TestDrives::Write(c / "install.dat", "D\\TOOLS\\KV");
    TakeOverHandover();
    EXPECT_EQ(settings.bootDrive, 'D');
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\TOOLS\\KV");
    EXPECT_FALSE(std::filesystem::exists(c / "install.dat"));
    EXPECT_EQ(TestDrives::Read(d / "TOOLS" / "KV" / "kv.run"), "exit\r\n");
    std::string saved = TestDrives::Read(d / "TOOLS" / "KV" / "Kolvaran.cfg");
    ASSERT_EQ(saved.size(), 505u);
    EXPECT_EQ(saved[222], 'D');
    // Ten bytes are compared, so the NUL after the nine characters is checked as well.
    EXPECT_EQ(saved.substr(223, 10), std::string("\\TOOLS\\KV\0", 10));
    // The catalogue path is built from the home in force, so it has to follow the move.
    BuildCataloguePath();
    EXPECT_EQ(catalogue.cataloguePath, "D:\\TOOLS\\KV\\desc.kv");

    // No file: nothing changes.
    TakeOverHandover();
    EXPECT_EQ(settings.bootDrive, 'D');

    // A line end typed into the file is not part of the directory.
    TestDrives::Write(c / "install.dat", "C\\KOLVARAN\r\n");
    TakeOverHandover();
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\KOLVARAN");
    EXPECT_EQ(settings.bootDrive, 'C');

    TestDrives::Write(c / "install.dat", "");
    TakeOverHandover();
    // An empty file names no home, so the drive stays as it was, but the file is deleted all the
    // same.
    EXPECT_FALSE(std::filesystem::exists(c / "install.dat"));
    EXPECT_EQ(settings.bootDrive, 'C');
}

// Install writes install.dat; a kv select from the host may come before the first start,
// and a reinstallation finds the options saved. The handover keeps them and moves the home.
TEST_F(SettingsTest, TheHandoverKeepsTheSettingsAlreadyInTheHome) {
    const std::filesystem::path tools = c / "TOOLS" / "KV";
    std::filesystem::create_directories(tools);
    ASSERT_TRUE(platform::SelectDrive('C'));
    std::string kept = StartSettingsByHand();
    // The old file claims another drive and home; these are the only fields the handover may
    // replace.
    kept[222] = 'd';
    kept.replace(223, 10, "\\ELSEWHERE");
    kept.replace(479, 10, "auto003.kv");
    kept.replace(492, 9, "cfg001.kv");
    Put16(kept, 15, 8);  // the tab width
    TestDrives::Write(tools / "Kolvaran.cfg", kept);
    TestDrives::Write(c / "install.dat", "C\\TOOLS\\KV");
    ASSERT_TRUE(TakeOverHandover());
    std::string expected = kept;
    expected[222] = 'C';
    // "\ELSEWHERE" has ten characters and the new home nine, so the NUL written with it covers the
    // last old letter.
    expected.replace(223, 10, std::string("\\TOOLS\\KV\0", 10));
    // Comparing the whole file shows that the tab width and both names in force survived.
    EXPECT_EQ(TestDrives::Read(tools / "Kolvaran.cfg"), expected);
    EXPECT_EQ(FieldText(settings.currentAutoexec), "auto003.kv");
    EXPECT_EQ(HomeDirectoryPath(), "C:\\TOOLS\\KV");
}

}  // namespace
