/*
 * Checks the entry file functions by the bytes they leave on test drives and by the errors they
 * report. A test on the fixture sets up boot files, entry files or the catalogue desc.kv, calls
 * the functions, and reads the files back. The functions work on the global settings and
 * catalogue, so a test first fills or clears the fields its call depends on. Reported errors pile
 * up within a test, which is why ResetErrorReports stands between one expected failure and the
 * next.
 */
#include "boot/entry_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "boot/fixed_text.h"
#include "boot/home_fixture.h"

namespace {

using platform::TestDrives;
namespace fs = std::filesystem;

// The braces zero the field before the text goes in, so no stray bytes follow a short name.
FileNameField Name(const char* text) {
    FileNameField field{};
    SetFieldText(field, text);
    return field;
}

// Sets the two links and nothing else; a test that has the record written to the catalogue must
// give it a type and a position itself. An empty string means no link.
CatalogueRecord Links(const char* autoexec, const char* config) {
    CatalogueRecord record;
    record.autoexecFile = Name(autoexec);
    record.configFile = Name(config);
    return record;
}

TEST(StartLineTest, FindsKvExeInAnyLetterCase) {
    // The search is for the bare name anywhere in the text, so a remark that mentions it counts
    // too. "kv.ex" is one character short, and the blank in "KV .EXE" breaks the match.
    const std::pair<const char*, bool> cases[] = {
        {"C:\\KOLVARAN\\KV.EXE\n", true}, {"@echo off\nc:\\kolvaran\\kv.exe", true},
        {"rem Kv.Exe c:\\tools", true},  {"kv.ex\n", false},
        {"CALL C:\\KOLVARAN\\KvBoot.Bat", true},
        {"KV .EXE", false},              {"", false},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(ContainsStartLine(text), expected) << text;
}

using EntryFilesTest = HomeFixture;

TEST_F(EntryFilesTest, TheConfigurationDiffersOnlyWhereARecordHasLinks) {
    settings.currentAutoexec = Name("auto001.kv");
    settings.currentConfig = Name("cfg000.kv");
    // An empty link asks for nothing and so is no difference, whatever is in force. One differing
    // link out of two is enough, and AUTO001.KV is the same name as auto001.kv.
    struct Case {
        const char* autoexec;
        const char* config;
        bool differs;
    } const cases[] = {
        {"", "", false},           {"auto001.kv", "", false}, {"auto001.kv", "cfg000.kv", false},
        {"auto002.kv", "", true},  {"", "cfg001.kv", true},   {"AUTO001.KV", "", true},
        {"auto001.kv", "cfg001.kv", true},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ConfigurationDiffers(Links(k.autoexec, k.config)), k.differs) << k.autoexec << " " << k.config;
}

TEST_F(EntryFilesTest, RecordingTheNamesInForceSavesTheSettings) {
    // The record names cfg009.kv as well, but this kind takes over the AUTOEXEC.BAT link alone.
    RecordCurrentNames(ENTRY_AUTOEXEC, Links("auto003.kv", "cfg009.kv"));
    EXPECT_EQ(FieldText(settings.currentAutoexec), "auto003.kv");
    EXPECT_TRUE(FieldEmpty(settings.currentConfig));
    RecordCurrentNames(ENTRY_CONFIG, Links("", "cfg001.kv"));
    EXPECT_EQ(FieldText(settings.currentConfig), "cfg001.kv");
    // The names lie side by side in fields of 13 bytes: 10 characters and 3 zeros, then 9
    // characters and 4 zeros, 26 in all. The length is passed to std::string because the literal
    // would otherwise end at its first zero.
    EXPECT_EQ(TestDrives::Read(home / "Kolvaran.cfg").substr(479, 26),
              std::string("auto003.kv\0\0\0cfg001.kv\0\0\0\0", 26));
    // A program's kind copies both links, the empty one too, so cfg001.kv from the step before is
    // cleared.
    RecordCurrentNames(ENTRY_PROGRAM, Links("auto000.kv", ""));
    EXPECT_EQ(FieldText(settings.currentAutoexec), "auto000.kv");
    EXPECT_TRUE(FieldEmpty(settings.currentConfig));
}

TEST_F(EntryFilesTest, TextFilesAreReadAndWrittenInTextMode) {
    // The closing 0x1A is Ctrl+Z, the end of a DOS text: reading stops there, and writing below
    // adds none.
    TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n\x1A");
    EXPECT_EQ(ReadTextFile("c:\\autoexec.bat"), "@ECHO OFF\nPATH C:\\DOS\n");
    EXPECT_FALSE(ReadTextFile("c:\\none.bat").has_value());
    ASSERT_TRUE(WriteTextFile("a\nb\n", "c:\\autoexec.bat"));
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "a\r\nb\r\n");
    EXPECT_FALSE(WriteTextFile("x", "c:\\nodir\\file"));
}

TEST_F(EntryFilesTest, ANewAutoexecEntryStartsKvAgainUnlessItDoesAlready) {
    struct Case {
        const char* bootFile;
        const char* entryFile;
    } const cases[] = {
        {"@ECHO OFF\r\nPATH C:\\DOS\r\n", "@ECHO OFF\r\nPATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n"},
        {"PATH C:\\DOS", "PATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n"},  // no final line end
        {"C:\\KOLVARAN\\KV.EXE\r\n", "C:\\KOLVARAN\\KV.EXE\r\n"},
        {"call c:\\kolvaran\\kvboot.bat\r\n", "call c:\\kolvaran\\kvboot.bat\r\n"},
        {"", "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n"},
    };
    // The entries pile up in one catalogue, so round n must get the file auto00n.kv and the record
    // at byte 111 * n; round 2 starts at 222.
    int n = 0;
    for (const auto& k : cases) {
        TestDrives::Write(c / "AUTOEXEC.BAT", k.bootFile);
        // AddBootEntry fills in the description, type, position and own file name of this shared
        // record and leaves its other fields alone, so they are cleared here.
        ClearRecord(catalogue.autoexecRecord);
        // The line end must be gone from the stored description, which is compared as "Entry"
        // below.
        ASSERT_TRUE(AddBootEntry(ENTRY_AUTOEXEC, "Entry\n"));
        std::string name = "auto00" + std::to_string(n) + ".kv";
        EXPECT_EQ(TestDrives::Read(home / name), k.entryFile) << k.bootFile;
        // substr runs to the end of the catalogue, so this also shows that nothing follows the new
        // record.
        EXPECT_EQ(Catalogue().substr(static_cast<std::size_t>(111 * n)),
                  RecordBytesByHand("Entry", name, "", "", 111 * n, 53));
        ++n;
    }
    // Without a boot file the entry is empty apart from the start line.
    fs::remove(c / "AUTOEXEC.BAT");
    ClearRecord(catalogue.autoexecRecord);
    ASSERT_TRUE(AddBootEntry(ENTRY_AUTOEXEC, std::string(80, 'd')));
    // The rounds above used up auto000.kv to auto004.kv.
    EXPECT_EQ(TestDrives::Read(home / "auto005.kv"), "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    // What the line calls is there.
    EXPECT_TRUE(fs::exists(home / "KVBOOT.BAT"));
    // The field holds 64 characters; the other 16 of the 80 are cut off without an error.
    EXPECT_EQ(FieldText(catalogue.autoexecRecord.description), std::string(64, 'd'));
    EXPECT_TRUE(Errors().empty());
}

// The start line names the home, so that selecting the entry does not send the next boot
// back to \kolvaran.
TEST_F(EntryFilesTest, TheStartLineOfANewEntryNamesAHomeOtherThanTheDefault) {
    // The new home needs a catalogue of its own, even an empty one: without desc.kv the record
    // cannot be written and AddBootEntry fails.
    TestDrives::Write(c / "TOOLS" / "KV" / "desc.kv", "");
    SetFieldText(settings.homeDirectory, "\\TOOLS\\KV");
    BuildCataloguePath();
    TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    ClearRecord(catalogue.autoexecRecord);
    ASSERT_TRUE(AddBootEntry(ENTRY_AUTOEXEC, "Tools"));
    EXPECT_EQ(TestDrives::Read(c / "TOOLS" / "KV" / "auto000.kv"),
              "PATH C:\\DOS\r\nCALL C:\\TOOLS\\KV\\KVBOOT.BAT\r\n");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EntryFilesTest, ANewConfigEntryIsACopyOfTheBootFile) {
    TestDrives::Write(c / "config.sys", "DEVICE=HIMEM.SYS\r\nFILES=30");
    ClearRecord(catalogue.configRecord);
    ASSERT_TRUE(AddBootEntry(ENTRY_CONFIG, "Plain"));
    // A CONFIG.SYS entry gets no start line, and the missing line end after FILES=30 stays
    // missing.
    EXPECT_EQ(TestDrives::Read(home / "cfg000.kv"), "DEVICE=HIMEM.SYS\r\nFILES=30");
    EXPECT_EQ(Catalogue(), RecordBytesByHand("Plain", "", "cfg000.kv", "", 0, 54));
}

TEST_F(EntryFilesTest, AnEntryThatCannotBeWrittenLeavesNothingBehind) {
    TestDrives::Write(c / "AUTOEXEC.BAT", "X\r\n");
    fs::remove_all(home);
    ClearRecord(catalogue.autoexecRecord);
    EXPECT_FALSE(AddBootEntry(ENTRY_AUTOEXEC, "Entry"));
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "Cannot create entry file\nThe home directory c:\\kolvaran does not exist"});
    // The failed call must not create the home directory on its way.
    EXPECT_FALSE(fs::exists(home));

    // The entry file is written but the catalogue is gone: the entry file goes too.
    fs::create_directories(home);
    ResetErrorReports();
    EXPECT_FALSE(AddBootEntry(ENTRY_AUTOEXEC, "Entry"));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot open description file"});
    // Neither the entry file nor a new catalogue may be left.
    EXPECT_TRUE(fs::is_empty(home));
}

// A disk that fills up while the record is added (the file-size limit stands in for it):
// the catalogue keeps its bytes exactly, and the new entry file goes again.
TEST_F(EntryFilesTest, ADiskFullAddLeavesNoPartOfTheRecord) {
    const std::string before = RecordBytesByHand("Old", "auto000.kv", "", "", 0, 53) + std::string(7, 'x');
    TestDrives::Write(home / "desc.kv", before);  // a damaged tail of 7 bytes, kept as it is
    TestDrives::Write(home / "auto000.kv", "X\r\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "echo new\r\n");
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    // SIGXFSZ ends the process by default. Ignored, it lets the write past the limit fail with an
    // error, as on a full disk; this has to be in place before the limit is lowered.
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The catalogue has 111 + 7 = 118 bytes, so the limit is 168. The entry file, the boot file's
    // 10 bytes and a start line of 29, fits; a second record from 111 to 222 does not. Only the
    // soft limit is lowered, so the old one can be set again without special rights.
    small.rlim_cur = before.size() + 50;  // room for the entry file, not for a whole record
    setrlimit(RLIMIT_FSIZE, &small);
    ClearRecord(catalogue.autoexecRecord);
    // Kept in a variable and checked after the limit is lifted: an ASSERT here would leave the
    // test with the limit still on, and the test's own output could run into it.
    const bool added = AddBootEntry(ENTRY_AUTOEXEC, "New");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(added);
    EXPECT_EQ(Catalogue(), before);
    EXPECT_FALSE(fs::exists(home / "auto001.kv"));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot write description file"});
}

TEST_F(EntryFilesTest, DeletingAnEntryRemovesItsFileFreesItsSlotAndClearsLinks) {
    TestDrives::Write(home / "cfg000.kv", "FILES=30\r\n");
    // The second record links to the entry that is deleted, so there is a link to clear.
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("cfg", "", "cfg000.kv", "", 0, 54) +
                                            RecordBytesByHand("auto", "auto000.kv", "cfg000.kv", "", 111, 53));
    LoadRecords(ENTRY_CONFIG);
    catalogue.configRecord = catalogue.loadedRecords[0];
    settings.currentConfig = Name("cfg000.kv");
    ASSERT_TRUE(DeleteBootEntry(ENTRY_CONFIG, catalogue.configRecord));
    EXPECT_FALSE(fs::exists(home / "cfg000.kv"));
    // The freed slot keeps its place and description; its type becomes -1 and its file name is
    // emptied. The second record loses the link and nothing else.
    EXPECT_EQ(Catalogue(), RecordBytesByHand("cfg", "", "", "", 0, -1) +
                               RecordBytesByHand("auto", "auto000.kv", "", "", 111, 53));
    EXPECT_EQ(FieldText(settings.currentConfig), "cfg000.kv");  // still shown as in force

    // A record naming a file outside the home directory deletes nothing there.
    TestDrives::Write(c / "config.sys", "keep");
    CatalogueRecord hostile = Links("", "..\\config.sys");
    hostile.type = ENTRY_CONFIG;
    hostile.position = 0;
    // Deleting still succeeds: the slot is freed, and a name that leads out of the home directory
    // is passed over without an error.
    ASSERT_TRUE(DeleteBootEntry(ENTRY_CONFIG, hostile));
    EXPECT_EQ(TestDrives::Read(c / "config.sys"), "keep");
}

TEST_F(EntryFilesTest, SelectingCopiesTheEntryOverTheBootFile) {
    TestDrives::Write(home / "auto001.kv", "NEW\r\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "OLD\r\n");
    ASSERT_TRUE(CopyEntryToBootFile(ENTRY_AUTOEXEC, Name("auto001.kv")));
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "NEW\r\n");

    // A missing entry, or a name that leaves the home directory, leaves the boot file whole.
    TestDrives::Write(c / "CONFIG.SYS", "OLD\r\n");
    // The first name has no file and the second is refused as a path; both end in the same
    // message, hence two equal errors below.
    EXPECT_FALSE(CopyEntryToBootFile(ENTRY_CONFIG, Name("cfg007.kv")));
    EXPECT_FALSE(CopyEntryToBootFile(ENTRY_CONFIG, Name("..\\autoexe")));
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "OLD\r\n");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Cannot open config.sys entry file",
                                                  "Cannot open config.sys entry file"}));

    // A boot file that cannot be written is reported and stays as it was.
    ResetErrorReports();
    fs::permissions(c / "AUTOEXEC.BAT", fs::perms::owner_read);
    EXPECT_FALSE(CopyEntryToBootFile(ENTRY_AUTOEXEC, Name("auto001.kv")));
    // The message speaks of the entry file although the boot file is at fault: both failures share
    // one text for each kind.
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot open autoexec.bat entry file"});
    fs::permissions(c / "AUTOEXEC.BAT", fs::perms::owner_all);
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "NEW\r\n");
}

TEST_F(EntryFilesTest, AProgramConfigurationWritesOnlyItsLinkedEntries) {
    TestDrives::Write(home / "auto002.kv", "GAME\r\n");
    TestDrives::Write(home / "cfg002.kv", "FILES=40\r\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "OLD A\r\n");
    TestDrives::Write(c / "CONFIG.SYS", "OLD C\r\n");
    ASSERT_TRUE(WriteProgramConfiguration(Links("auto002.kv", "")));
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "GAME\r\n");
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "OLD C\r\n");

    // The first failure ends the operation.
    EXPECT_FALSE(WriteProgramConfiguration(Links("auto009.kv", "cfg002.kv")));
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "OLD C\r\n");
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot open autoexec.bat entry file"});
    ASSERT_TRUE(WriteProgramConfiguration(Links("auto002.kv", "cfg002.kv")));
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "FILES=40\r\n");

    // A CONFIG.SYS that cannot be written takes back the AUTOEXEC.BAT written before it.
    TestDrives::Write(home / "auto003.kv", "OTHER\r\n");
    ResetErrorReports();
    // AUTOEXEC.BAT is written first and succeeds, so the failure at CONFIG.SYS comes when there is
    // something to take back.
    fs::permissions(c / "CONFIG.SYS", fs::perms::owner_read);
    EXPECT_FALSE(WriteProgramConfiguration(Links("auto003.kv", "cfg002.kv")));
    fs::permissions(c / "CONFIG.SYS", fs::perms::owner_all);
    // GAME is what the last successful call left there. The bytes were saved just before OTHER was
    // written over them.
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "GAME\r\n");
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot open config.sys entry file"});
}

}  // namespace
