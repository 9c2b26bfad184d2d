/*
 * Checks the catalogue at two levels: encoding, name comparison and line-end stripping on plain
 * values, and the file operations on a desc.kv in the fixture's home directory. Most file cases
 * lay down bytes built by RecordBytesByHand, run one operation and compare the resulting bytes, so
 * that EncodeRecord is not judged by its own output. What LoadRecords and SetListTitle produce is
 * read from the global catalogue state right after the call.
 */
#include "boot/catalogue.h"

#include <gtest/gtest.h>

#include "boot/fixed_text.h"
#include "boot/home_fixture.h"

namespace {

using platform::TestDrives;

// Leaves reserved at 0 and position at -1, the defaults of the struct, so a case that cares where
// the record goes must set the position itself.
CatalogueRecord Record(const std::string& description, const std::string& autoexec, const std::string& config,
                       const std::string& program, std::int16_t type) {
    CatalogueRecord record;
    SetFieldText(record.description, description);
    SetFieldText(record.autoexecFile, autoexec);
    SetFieldText(record.configFile, config);
    SetFieldText(record.programFile, program);
    record.type = type;
    return record;
}

TEST(CatalogueRecordTest, EncodesAndDecodesTheStoredLayout) {
    CatalogueRecord record = Record("Dos 6.22 with EMM386", "auto000.kv", "cfg001.kv", "", ENTRY_AUTOEXEC);
    record.reserved = 0x5A;
    record.position = 222;
    std::string expected =
        RecordBytesByHand("Dos 6.22 with EMM386", "auto000.kv", "cfg001.kv", "", 222, 53, 0x5A);
    RecordBytes bytes = EncodeRecord(record);
    EXPECT_EQ(std::string(stored::AsText(bytes)), expected);
    // Numbers are stored low byte first: 222 is 0xDE and fits in the first of the four position
    // bytes, as 53 does in the first of the two type bytes.
    EXPECT_EQ(bytes[105], 0xDE);
    EXPECT_EQ(bytes[109], 53);

    CatalogueRecord freeSlot = record;
    freeSlot.type = ENTRY_FREE;
    freeSlot.position = -1;
    bytes = EncodeRecord(freeSlot);
    // -1 has all bits set in both the 32-bit position and the 16-bit type, so all six bytes from
    // 105 to the end of the record are 0xFF.
    for (std::size_t i = 105; i < 111; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;

    std::string stored = RecordBytesByHand("Games", "", "cfg003.kv", "prog002.kv", 333, 55, 7);
    CatalogueRecord decoded = DecodeRecord(std::span<const std::uint8_t, 111>(
        reinterpret_cast<const std::uint8_t*>(stored.data()), 111));
    EXPECT_EQ(FieldText(decoded.description), "Games");
    EXPECT_EQ(decoded.reserved, 7);
    EXPECT_TRUE(FieldEmpty(decoded.autoexecFile));
    EXPECT_EQ(FieldText(decoded.configFile), "cfg003.kv");
    EXPECT_EQ(FieldText(decoded.programFile), "prog002.kv");
    EXPECT_EQ(decoded.position, 333);
    EXPECT_EQ(decoded.type, ENTRY_PROGRAM);

    // A damaged record without any NUL still gives texts that end inside their fields.
    std::string damaged(111, 'X');
    decoded = DecodeRecord(std::span<const std::uint8_t, 111>(reinterpret_cast<const std::uint8_t*>(damaged.data()), 111));
    // The last byte of a field never counts as text: 65 bytes of X give 64 characters, and a
    // 13-byte name field gives 12.
    EXPECT_EQ(FieldText(decoded.description).size(), 64u);
    EXPECT_EQ(FieldText(decoded.autoexecFile).size(), 12u);
}

TEST(CatalogueRecordTest, ClearRecordKeepsTheReservedByteAndTextsAreCut) {
    CatalogueRecord record = Record("x", "a", "b", "c", ENTRY_CONFIG);
    record.reserved = 9;
    record.position = 111;
    ClearRecord(record);
    // Position and type go back to -1 and 999 and the texts are emptied, but the reserved 9
    // survives, since that byte has to outlive the reuse of a work record.
    EXPECT_EQ(std::string(stored::AsText(EncodeRecord(record))),
              RecordBytesByHand("", "", "", "", -1, 999, 9));

    SetFieldText(record.description, std::string(70, 'd'));
    EXPECT_EQ(FieldText(record.description), std::string(64, 'd'));
}

TEST(CatalogueRecordTest, LinkNamesCompareOnElevenCharacters) {
    auto field = [](const char* text) {
        FileNameField f{};
        SetFieldText(f, text);
        return f;
    };
    EXPECT_TRUE(SameLinkName(field("cfg000.kv"), field("cfg000.kv")));
    EXPECT_FALSE(SameLinkName(field("cfg000.kv"), field("CFG000.KV")));
    // The extra x is the tenth character, still inside the eleven that are compared.
    EXPECT_FALSE(SameLinkName(field("cfg000.kv"), field("cfg000.kvx")));
    // "auto10000.k" is already eleven characters, so the differing twelfth is not looked at and
    // two different files count as the same link.
    EXPECT_TRUE(SameLinkName(field("auto10000.kv"), field("auto10000.kx")));
    // Two empty fields match, so code that looks for links must rule out an empty name itself
    // before it relies on this comparison.
    EXPECT_TRUE(SameLinkName(field(""), field("")));
}

TEST(StripLineEndTest, RemovesOneFinalLineEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"text\n", "text"}, {"text", "text"}, {"\n", ""}, {"", ""}, {"a\n\n", "a\n"}, {"a\nb", "a\nb"}};
    // The pair is taken by value because StripLineEnd edits its argument in place and the table is
    // const.
    for (auto [in, out] : cases) {
        StripLineEnd(in);
        EXPECT_EQ(in, out);
    }
}

using CatalogueTest = HomeFixture;

TEST_F(CatalogueTest, LoadsOneTypeWithPositionsFromWhereEachRecordLies) {
    TestDrives::Write(home / "desc.kv",
                      RecordBytesByHand("first", "auto000.kv", "", "", 0, 53) +
                          RecordBytesByHand("config", "", "cfg000.kv", "", 111, 54) +
                          RecordBytesByHand("gone", "auto001.kv", "", "", 222, -1) +
                          RecordBytesByHand("moved", "auto002.kv", "", "", 9999, 53) +  // damaged position
                          std::string(40, '\x35'));                                     // a partial record
    LoadRecords(ENTRY_AUTOEXEC);
    // Four whole records are in the file, but the type 54 and the freed one are passed over, and
    // the 40 bytes at the end are too few to be a record.
    ASSERT_EQ(catalogue.loadedRecords.size(), 2u);
    EXPECT_EQ(FieldText(catalogue.loadedRecords[0].description), "first");
    EXPECT_EQ(catalogue.loadedRecords[0].position, 0);
    EXPECT_EQ(FieldText(catalogue.loadedRecords[1].description), "moved");
    // The fourth record lies at 3 * 111 = 333; that offset replaces the stored 9999, so writing
    // the record back later hits its own slot.
    EXPECT_EQ(catalogue.loadedRecords[1].position, 333);
    // A load replaces the list instead of adding to it: with no program records in the file, the
    // two loaded before are gone.
    LoadRecords(ENTRY_PROGRAM);
    EXPECT_TRUE(catalogue.loadedRecords.empty());

    std::filesystem::remove(home / "desc.kv");
    LoadRecords(ENTRY_AUTOEXEC);
    EXPECT_TRUE(catalogue.loadedRecords.empty());
}

TEST_F(CatalogueTest, LoadingStopsAtTheTableSize) {
    std::string file;
    for (int i = 0; i < 300; ++i) file += RecordBytesByHand("p", "", "", "prog.kv", i * 111, 55);
    TestDrives::Write(home / "desc.kv", file);
    LoadRecords(ENTRY_PROGRAM);
    EXPECT_EQ(catalogue.loadedRecords.size(), MAX_LOADED_RECORDS);
    // Of the 300 records the first 256 in file order are kept, so the last one loaded is number
    // 255, and the 44 after it are left out without an error.
    EXPECT_EQ(catalogue.loadedRecords.back().position, 255 * 111);
    ReleaseLoadedRecords();
    EXPECT_TRUE(catalogue.loadedRecords.empty());
}

TEST_F(CatalogueTest, FreeSlotsAreReusedAndTheEndIsAWholeRecord) {
    EXPECT_EQ(FindFreeRecord(), 0);
    for (const char* name : {"one", "two", "three"}) {
        CatalogueRecord record = Record(name, "", "", "", ENTRY_CONFIG);
        // The slot has to be asked for again before each write, because each append moves the end:
        // the three records go to 0, 111 and 222.
        record.position = FindFreeRecord();
        ASSERT_TRUE(WriteRecord(record));
    }
    EXPECT_EQ(Catalogue().size(), 333u);
    LoadRecords(ENTRY_CONFIG);
    CatalogueRecord second = catalogue.loadedRecords[1];
    // Freeing rewrites the record in its own place with type -1. The file does not shrink, so the
    // positions of the records after it stay valid.
    second.type = ENTRY_FREE;
    ASSERT_TRUE(WriteRecord(second));
    // The freed slot wins over the end of the file at 333.
    EXPECT_EQ(FindFreeRecord(), 111);

    CatalogueRecord added = Record("four", "", "", "", ENTRY_CONFIG);
    added.position = FindFreeRecord();
    ASSERT_TRUE(WriteRecord(added));
    EXPECT_EQ(Catalogue().substr(111, 111), RecordBytesByHand("four", "", "", "", 111, 54));
    EXPECT_EQ(Catalogue().size(), 333u);
    // The only free slot has been filled, so the answer is the end of the file again.
    EXPECT_EQ(FindFreeRecord(), 333);

    // A truncated last record is overwritten, keeping every record on its boundary.
    TestDrives::Write(home / "desc.kv", Catalogue() + std::string(50, '\0'));
    // 383 bytes hold three whole records, and the 50 left over are not counted: 3 * 111 = 333.
    EXPECT_EQ(FindFreeRecord(), 333);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CatalogueTest, WritesNeverLandOutsideAWholeRecord) {
    // 131 bytes: one whole record at 0 and 20 stray bytes where a second would start.
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("a", "", "", "", 0, 53) + std::string(20, '\x01'));
    struct Case {
        std::int32_t position;
        std::int32_t writtenAt;
        // Position 0 is rewritten in place, so the size stays 131. The others go to 111 and make
        // the file 222 bytes: -1 is not placed, 55 lies inside a record, 111 starts only a partial
        // one, and 5550 is on a boundary (50 * 111) but past the end.
        std::size_t fileSize;
    } const cases[] = {{0, 0, 131}, {-1, 111, 222}, {55, 111, 222}, {111, 111, 222}, {5550, 111, 222}};
    for (const auto& k : cases) {
        std::string before = Catalogue().substr(0, 111);
        CatalogueRecord record = Record("new", "", "", "", ENTRY_AUTOEXEC);
        record.position = k.position;
        ASSERT_TRUE(WriteRecord(record));
        // The caller's record is updated to the place really used, so a second write of the same
        // record overwrites it instead of appending another.
        EXPECT_EQ(record.position, k.writtenAt) << k.position;
        std::string file = Catalogue();
        ASSERT_EQ(file.size(), k.fileSize) << k.position;
        EXPECT_EQ(file.substr(static_cast<std::size_t>(k.writtenAt), 111), RecordBytesByHand("new", "", "", "", k.writtenAt, 53));
        if (k.writtenAt != 0) {
            EXPECT_EQ(file.substr(0, 111), before);
        }
        // Puts the 131-byte file back, since each case counts on the stray bytes being there.
        TestDrives::Write(home / "desc.kv", RecordBytesByHand("a", "", "", "", 0, 53) + std::string(20, '\x01'));
    }
}

TEST_F(CatalogueTest, AMissingCatalogueIsReportedAndNothingIsWritten) {
    std::filesystem::remove(home / "desc.kv");
    CatalogueRecord record = Record("x", "", "", "", ENTRY_AUTOEXEC);
    record.position = 0;
    // Even a valid position does not make WriteRecord create the file; only
    // CreateCatalogueIfMissing below does that.
    EXPECT_FALSE(WriteRecord(record));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot open description file"});
    EXPECT_FALSE(std::filesystem::exists(home / "desc.kv"));
    EXPECT_EQ(FindFreeRecord(), 0);

    CreateCatalogueIfMissing();
    EXPECT_TRUE(std::filesystem::exists(home / "desc.kv"));
    EXPECT_EQ(Catalogue(), "");
}

TEST_F(CatalogueTest, DeletingAConfigEntryClearsEveryLinkToIt) {
    TestDrives::Write(home / "desc.kv",
                      RecordBytesByHand("boot", "auto000.kv", "cfg000.kv", "", 0, 53) +
                          RecordBytesByHand("other", "auto001.kv", "cfg001.kv", "", 111, 53) +
                          RecordBytesByHand("game", "auto001.kv", "cfg000.kv", "prog000.kv", 222, 55) +
                          RecordBytesByHand("deleted cfg", "", "cfg000.kv", "", 333, -1) +
                          RecordBytesByHand("damaged", "", "cfg000.kv", "", 4, 53));
    CatalogueRecord deleted = Record("deleted cfg", "", "cfg000.kv", "", ENTRY_FREE);
    ClearLinks(ENTRY_CONFIG, deleted);
    // Three records named cfg000.kv besides "boot": the freed one loses the link too, because its
    // type -1 is not 54. The damaged one is rewritten where it was read, so its stored position 4
    // becomes 444 (4 * 111). "other" names cfg001.kv and keeps it.
    EXPECT_EQ(Catalogue(), RecordBytesByHand("boot", "auto000.kv", "", "", 0, 53) +
                               RecordBytesByHand("other", "auto001.kv", "cfg001.kv", "", 111, 53) +
                               RecordBytesByHand("game", "auto001.kv", "", "prog000.kv", 222, 55) +
                               RecordBytesByHand("deleted cfg", "", "", "", 333, -1) +
                               RecordBytesByHand("damaged", "", "", "", 444, 53));

    // The entry being deleted is still an AUTOEXEC.BAT record: its own file is no link.
    CatalogueRecord autoexec = Record("other", "auto001.kv", "", "", ENTRY_AUTOEXEC);
    ClearLinks(ENTRY_AUTOEXEC, autoexec);
    std::string file = Catalogue();
    // This record has the very type being cleared, so it keeps auto001.kv, while the program
    // record at 222 loses the same name.
    EXPECT_EQ(file.substr(111, 111), RecordBytesByHand("other", "auto001.kv", "cfg001.kv", "", 111, 53));
    EXPECT_EQ(file.substr(222, 111), RecordBytesByHand("game", "", "", "prog000.kv", 222, 55));
    EXPECT_EQ(file.substr(0, 111), RecordBytesByHand("boot", "auto000.kv", "", "", 0, 53));
}

TEST_F(CatalogueTest, EntryFileNumbersComeFromTheFilesThatExist) {
    FileNameField field{};
    ASSERT_TRUE(NextEntryFileName(field, "auto"));
    EXPECT_EQ(FieldText(field), "auto000.kv");
    TestDrives::Write(home / "auto000.kv", "");
    TestDrives::Write(home / "AUTO002.KV", "");  // letter case does not matter
    // The lowest free number is taken, not the one after the highest: 000 and 002 are in use, so
    // the gap at 001 is filled.
    ASSERT_TRUE(NextEntryFileName(field, "auto"));
    EXPECT_EQ(FieldText(field), "auto001.kv");
    TestDrives::Write(home / "auto001.kv", "");
    ASSERT_TRUE(NextEntryFileName(field, "auto"));
    // With 001 also gone the search has to step over AUTO002.KV, which shows that the upper-case
    // name was seen.
    EXPECT_EQ(FieldText(field), "auto003.kv");
    // Numbers are counted for each prefix separately, so the auto files do not push cfg past 000.
    ASSERT_TRUE(NextEntryFileName(field, "cfg"));
    EXPECT_EQ(FieldText(field), "cfg000.kv");
    ASSERT_TRUE(NextEntryFileName(field, "prog"));
    EXPECT_EQ(FieldText(field), "prog000.kv");
    // The prefix alone has 13 characters, more than the 12 a name field can hold. The field comes
    // back empty, so the prog000.kv from the call before cannot be mistaken for a result.
    EXPECT_FALSE(NextEntryFileName(field, "toolongprefix"));
    EXPECT_TRUE(FieldEmpty(field));
}

TEST_F(CatalogueTest, ThePathFollowsTheSettingsWhenBuilt) {
    EXPECT_EQ(catalogue.cataloguePath, "c:\\kolvaran\\desc.kv");
    SetListTitle(std::string(80, 't'));
    // A title that is too long is cut to 75 characters, not refused.
    EXPECT_EQ(catalogue.listTitle.size(), 75u);
}

}  // namespace
