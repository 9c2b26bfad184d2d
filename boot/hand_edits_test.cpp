// Boot files changed by hand (in DOS, an emulator, a host editor) survive every
// replacement as entries, told on standard error; what kv wrote itself is no hand edit.
#include <regex>
#include <string>
#include <vector>

#include "boot/boot_transaction.h"
#include "boot/command_line.h"
#include "boot/command_line_fixture.h"
#include "boot/hand_edits.h"
#include "boot/home_fixture.h"

namespace {

using namespace command_drive;

class HandEditTest : public HomeFixture {
protected:
    HandEditTest() { SeedDrive(c); }

    static Result Kv(const std::vector<std::string>& args) {
        Result r = command_drive::Kv(args);
        // The date and time of a kept entry vary; their form does not.
        static const std::regex stamp("Changed by hand [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}");
        r.err = std::regex_replace(r.err, stamp, "Changed by hand YYYY-MM-DD HH:MM");
        return r;
    }
    std::string List() {
        static const std::regex stamp("Changed by hand [0-9-]+ [0-9:]+");
        return std::regex_replace(Kv({"list"}).out, stamp, "Changed by hand YYYY-MM-DD HH:MM");
    }
    std::string Boot() const { return TestDrives::Read(c / "AUTOEXEC.BAT") + "|" + TestDrives::Read(c / "CONFIG.SYS"); }
};

// AUTOEXEC.BAT edited by hand, then two Selects: the edit is an
// entry after the first, linked as the pair was, and selecting it brings the pair back.
TEST_F(HandEditTest, AHandEditSurvivesAnyNumberOfSelectsAsAnEntry) {
    ASSERT_EQ(Kv({"select", "Work", "--discard"}).status, 3);
    const std::string edited = "@ECHO OFF\r\nPATH C:\\DOS;C:\\UTIL\r\n";
    TestDrives::Write(c / "AUTOEXEC.BAT", edited);

    Result r = Kv({"select", "Games with EMS"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "kv: AUTOEXEC.BAT was changed by hand; kept as the entry \"Changed by hand YYYY-MM-DD HH:MM\" (auto002.kv)\n"
              "The boot files now hold \"Games with EMS\" (auto000.kv, cfg000.kv); restart to use them.\n");
    EXPECT_EQ(TestDrives::Read(home / "auto002.kv"), edited);
    // What was in force with it is what the kept pair records, for kv restore.
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), edited);

    r = Kv({"select", "Work"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "The boot files now hold \"Work\" (auto001.kv, cfg001.kv); restart to use them.\n")
        << "kv's own bytes are no hand edit";
    EXPECT_EQ(List(),
              "   TYPE      DESCRIPTION                       FILE        LINKS\n"
              "   autoexec  Games with EMS                    auto000.kv  cfg000.kv\n"
              "*  autoexec  Work                              auto001.kv  cfg001.kv\n"
              "   autoexec  Changed by hand YYYY-MM-DD HH:MM  auto002.kv  cfg001.kv\n"
              "   config    EMS                               cfg000.kv\n"
              "*  config    Plain                             cfg001.kv\n"
              "   program   Doom                              prog000.kv  auto000.kv cfg000.kv\n");

    r = Kv({"select", "auto002.kv"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Boot(), edited + "|" + kPlainConfig);
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto002.kv|cfg001.kv");
}

TEST_F(HandEditTest, BothFilesEditedAreKeptAsALinkedPairAndRestoreNamesThem) {
    Result r = Kv({"select", "Games with EMS"});
    EXPECT_EQ(r.status, 3);
    // The fixture's CONFIG.SYS is no entry's; its AUTOEXEC.BAT is Work's, so only CONFIG.SYS is kept.
    EXPECT_EQ(r.err,
              "kv: CONFIG.SYS was changed by hand; kept as the entry \"Changed by hand YYYY-MM-DD HH:MM\" (cfg002.kv)\n"
              "The boot files now hold \"Games with EMS\" (auto000.kv, cfg000.kv); restart to use them.\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "rem a\r\n");
    TestDrives::Write(c / "CONFIG.SYS", "FILES=99\r\n");
    r = Kv({"select", "Work"});
    EXPECT_EQ(r.err,
              "kv: AUTOEXEC.BAT was changed by hand; kept as the entry \"Changed by hand YYYY-MM-DD HH:MM\" (auto002.kv)\n"
              "kv: CONFIG.SYS was changed by hand; kept as the entry \"Changed by hand YYYY-MM-DD HH:MM\" (cfg003.kv)\n"
              "The boot files now hold \"Work\" (auto001.kv, cfg001.kv); restart to use them.\n");
    EXPECT_EQ(TestDrives::Read(home / "cfg003.kv"), "FILES=99\r\n");
    r = Kv({"select", "auto002.kv"});
    EXPECT_EQ(Boot(), "rem a\r\n|FILES=99\r\n") << "linked to each other";
    // restore puts back what was in force: the kept entries, named so.
    ASSERT_EQ(Kv({"restore"}).status, 3);
    ASSERT_EQ(Kv({"restore"}).status, 3);
    EXPECT_EQ(Boot(), "rem a\r\n|FILES=99\r\n");
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto002.kv|cfg003.kv");
}

TEST_F(HandEditTest, DiscardReplacesWithoutKeepingAndAFileLeftInPlaceIsNotKept) {
    const std::string before = Catalogue();
    Result r = Kv({"select", "Games with EMS", "--discard"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "The boot files now hold \"Games with EMS\" (auto000.kv, cfg000.kv); restart to use them.\n");
    EXPECT_EQ(Catalogue(), before);

    // A Config entry alone leaves AUTOEXEC.BAT in place: its hand edit waits, still one,
    // for the select that replaces it.
    TestDrives::Write(c / "AUTOEXEC.BAT", "rem by hand\r\n");
    r = Kv({"select", "Plain"});
    EXPECT_EQ(r.err, "The boot files now hold \"Plain\" (cfg001.kv); restart to use them.\n");
    EXPECT_EQ(Catalogue(), before);
    r = Kv({"select", "Work"});
    EXPECT_EQ(r.err,
              "kv: AUTOEXEC.BAT was changed by hand; kept as the entry \"Changed by hand YYYY-MM-DD HH:MM\" (auto002.kv)\n"
              "The boot files now hold \"Work\" (auto001.kv, cfg001.kv); restart to use them.\n");
    // Line ends alone are no edit: DOS reads the same text as an entry's.
    TestDrives::Write(c / "AUTOEXEC.BAT", platform::DecodeText(kGamesAutoexec));
    r = Kv({"select", "Work"});
    EXPECT_EQ(r.err, "The boot files now hold \"Work\" (auto001.kv, cfg001.kv); restart to use them.\n");
}

// What the user was shown is what No gives up: an edit made after the question is kept.
TEST_F(HandEditTest, ADiscardCoversOnlyTheEditsTheUserWasShown) {
    BootPair games;
    games.autoexec = kGamesAutoexec;
    games.config = kEmsConfig;
    SetFieldText(games.currentAutoexec, "auto000.kv");
    SetFieldText(games.currentConfig, "cfg000.kv");
    const HandEdits shown = HandEditsBefore(games);
    ASSERT_TRUE(shown.config && !shown.autoexec);
    TestDrives::Write(c / "CONFIG.SYS", "FILES=77\r\n");
    EXPECT_EQ(ChangeBootPair(games, {}, {HandEditChoice::Discard, shown}), BootChange::Changed);
    EXPECT_EQ(TestDrives::Read(home / "cfg002.kv"), "FILES=77\r\n");
    EXPECT_EQ(ReportedNotes().size(), 1u);
    // Shown as it still is, it is given up.
    TestDrives::Write(c / "CONFIG.SYS", "FILES=78\r\n");
    const HandEdits again = HandEditsBefore(games);
    EXPECT_EQ(ChangeBootPair(games, {}, {HandEditChoice::Discard, again}), BootChange::Changed);
    EXPECT_FALSE(fs::exists(home / "cfg003.kv"));
}

// An edit that cannot be kept stops the replacement: the boot files stay as they are.
TEST_F(HandEditTest, AnEditThatCannotBeKeptReplacesNothing) {
    fs::permissions(home / "desc.kv", fs::perms::owner_read);
    const std::string before = Boot();
    Result r = Kv({"select", "Games with EMS"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: Cannot open description file\n");
    EXPECT_EQ(Boot(), before);
    EXPECT_FALSE(fs::exists(home / "cfg002.kv"));
    EXPECT_FALSE(fs::exists(home / "newboot.rec"));
    fs::permissions(home / "desc.kv", fs::perms::owner_all);
}

TEST(WrittenRecordTest, ItIsReadWholeOrNotAtAll) {
    BootPair written;
    written.autoexec = "rem\r\n";
    const std::string bytes = EncodeWrittenRecord(written);
    EXPECT_TRUE(WrittenByLastChange(stored::AsBytes(bytes), ENTRY_AUTOEXEC, std::string("rem\r\n")));
    EXPECT_FALSE(WrittenByLastChange(stored::AsBytes(bytes), ENTRY_AUTOEXEC, std::string("rem!\r\n")));
    EXPECT_TRUE(WrittenByLastChange(stored::AsBytes(bytes), ENTRY_CONFIG, std::nullopt));
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(WrittenByLastChange(stored::AsBytes(std::string_view(bytes).substr(0, size)), ENTRY_AUTOEXEC,
                                         std::string("rem\r\n")))
            << size;
    EXPECT_FALSE(WrittenByLastChange(stored::AsBytes(bytes + "x"), ENTRY_AUTOEXEC, std::string("rem\r\n")));
}

}  // namespace
