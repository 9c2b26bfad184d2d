// The boot-file transaction: the pair changes wholly or not at all, the records follow it,
// the replaced pair is kept, and a kill at any file step of a Select or a program run is
// made good by the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "boot/boot_transaction.h"
#include "boot/command_line.h"
#include "boot/fixed_text.h"
#include "boot/home_fixture.h"
#include "platform/fault_injection.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

// The field starts zeroed because BootPair's equality compares whole fields, so bytes after the
// text count as well.
FileNameField Name(const char* text) {
    FileNameField field{};
    SetFieldText(field, text);
    return field;
}

// The transaction's own steps, without the keeping of hand edits (hand_edits_test.cpp).
const HandEditDecision kDiscard{HandEditChoice::Discard, std::nullopt};

// Passing std::nullopt means the boot file does not exist, which compares unequal to a file that
// exists but is empty.
BootPair Pair(std::optional<std::string> autoexec, std::optional<std::string> config, const char* a, const char* c) {
    return BootPair{std::move(autoexec), std::move(config), Name(a), Name(c)};
}

class BootTransactionTest : public HomeFixture {
protected:
    void Boot(const std::string& autoexec, const std::string& config) {
        TestDrives::Write(c / "AUTOEXEC.BAT", autoexec);
        TestDrives::Write(c / "CONFIG.SYS", config);
    }
    // Joining both files lets one comparison catch a half-changed pair: "new a\r\n/old c\r\n"
    // equals neither the old nor the new text.
    std::string Drive() const {
        return TestDrives::Read(c / "AUTOEXEC.BAT") + "/" + TestDrives::Read(c / "CONFIG.SYS");
    }
};

TEST_F(BootTransactionTest, AChangeReplacesThePairRecordsItAndKeepsTheReplacedPair) {
    Boot("old a\r\n", "old c\r\n");
    // These names are in force before the change, so they must come back in the kept pair, while
    // the settings file gets the new ones.
    SetFieldText(settings.currentAutoexec, "auto001.kv");
    SetFieldText(settings.currentConfig, "cfg001.kv");
    EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv"), {}, kDiscard), BootChange::Changed);
    EXPECT_EQ(Drive(), "new a\r\n/new c\r\n");
    // Read from the settings file, not from memory, to prove that the records reached the drive.
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto000.kv|cfg000.kv");
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), "old a\r\n");
    EXPECT_EQ(TestDrives::Read(home / "lastboot.sys"), "old c\r\n");
    EXPECT_FALSE(fs::exists(home / "newboot.rec"));
    // KeptBootPair checks lastboot.rec against both kept files, so this one comparison covers the
    // record too.
    EXPECT_EQ(KeptBootPair(), Pair("old a\r\n", "old c\r\n", "auto001.kv", "cfg001.kv"));

    // The same bytes again replace nothing: the kept pair stays.
    EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv"), {}, kDiscard), BootChange::Unchanged);
    // Had the second call kept the pair again, lastboot.bat would now hold "new a" and the old
    // pair would be lost.
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), "old a\r\n");

    // A boot file that was not there is kept as not there, and put back so.
    fs::remove(c / "CONFIG.SYS");
    // AUTOEXEC.BAT already holds the wanted bytes; the missing CONFIG.SYS alone makes this a
    // change, and the lastboot.sys kept by the first change has to go.
    EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "made\r\n", "auto000.kv", "cfg002.kv"), {}, kDiscard), BootChange::Changed);
    EXPECT_FALSE(fs::exists(home / "lastboot.sys"));
    auto kept = KeptBootPair();
    ASSERT_TRUE(kept);
    // Putting the kept pair back is an ordinary change: it deletes CONFIG.SYS, and the record
    // returns from cfg002.kv to cfg000.kv.
    EXPECT_EQ(ChangeBootPair(*kept, {}, kDiscard), BootChange::Changed);
    EXPECT_FALSE(fs::exists(c / "CONFIG.SYS"));
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto000.kv|cfg000.kv");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BootTransactionTest, AKeptPairThatIsNotWholeIsNeverTaken) {
    std::string why;
    EXPECT_FALSE(KeptBootPair(&why));
    EXPECT_EQ(why, "no Select or program run has replaced the boot files yet");
    Boot("old a\r\n", "old c\r\n");
    ASSERT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "a", "c"), {}, kDiscard), BootChange::Changed);
    // "old C" is as long as "old c", so the length still agrees and only the checksum can tell
    // them apart.
    TestDrives::Write(home / "lastboot.sys", "old C\r\n");
    EXPECT_FALSE(KeptBootPair(&why));
    EXPECT_EQ(why, "the kept boot files c:\\kolvaran\\lastboot.bat and c:\\kolvaran\\lastboot.sys are not whole");
    // The record says this file existed, so its absence must not be read as a boot file that was
    // not there.
    fs::remove(home / "lastboot.sys");
    EXPECT_FALSE(KeptBootPair());
}

TEST_F(BootTransactionTest, AFailedWriteIsReportedAndPutsEverythingBack) {
    struct Case {
        const char* name;
        const char* blocked;  // made a folder, so it cannot be written
        const char* error;
    };
    // The rows follow the order of the steps, so later rows have more to undo: when the kept pair
    // fails, both boot files and the settings have already been written.
    const Case cases[] = {
        {"the intent record", "kolvaran/newboot.rec", "Cannot write c:\\kolvaran\\newboot.rec"},
        {"the second boot file", "CONFIG.SYS", "Cannot write c:\\config.sys"},
        {"the settings", "kolvaran/Kolvaran.cfg", "Cannot write c:\\kolvaran\\Kolvaran.cfg"},
        {"the kept pair", "kolvaran/lastboot.sys", "Cannot write c:\\kolvaran\\lastboot.sys"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // All rows share one test body, so reports, settings and the drive must be reset or one
        // row would leak into the next.
        ResetErrorReports();
        ResetSettings();
        fs::remove_all(c);
        fs::create_directories(home);
        Boot("old a\r\n", "old c\r\n");
        // A folder cannot be created over the CONFIG.SYS that Boot has just written, so the file
        // goes first; removing a path that does not exist is harmless.
        fs::remove(c / k.blocked);
        fs::create_directories(c / k.blocked);
        // In the CONFIG.SYS row the path is a folder with no bytes to compare; the empty text
        // skips that check below.
        const std::string configBefore = fs::is_directory(c / "CONFIG.SYS") ? "" : "old c\r\n";
        EXPECT_EQ(ChangeBootPair(Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv"), {}, kDiscard), BootChange::Failed);
        EXPECT_EQ(Errors(), std::vector<std::string>{k.error});
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "old a\r\n");
        if (!configBefore.empty()) {
            EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), configBefore);
        }
        EXPECT_TRUE(FieldEmpty(settings.currentAutoexec) && FieldEmpty(settings.currentConfig));
        // Asks for a regular file because the first row leaves its own folder under this name.
        EXPECT_FALSE(fs::is_regular_file(home / "newboot.rec"));
    }
}

TEST_F(BootTransactionTest, TheIntentRecordIsTakenWholeOrNotAtAll) {
    const BootIntent intent{Pair("a\r\n", std::nullopt, "auto001.kv", ""),
                            Pair("b\r\n", "c\r\n", "auto000.kv", "cfg000.kv")};
    const std::string bytes = EncodeBootIntent(intent);
    auto back = DecodeBootIntent(stored::AsBytes(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->before, intent.before);
    EXPECT_EQ(back->after, intent.after);
    // Tries each shorter length, from the empty record up to one byte missing.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(DecodeBootIntent(stored::AsBytes(std::string_view(bytes).substr(0, size)))) << size;
    EXPECT_FALSE(DecodeBootIntent(stored::AsBytes(bytes + "x")));
    std::string flag = bytes;
    flag[8] = 2;  // a presence flag that is neither 0 nor 1
    EXPECT_FALSE(DecodeBootIntent(stored::AsBytes(flag)));
}

TEST_F(BootTransactionTest, AStartCarriesOutAnIntentRecordAndDropsADamagedOne) {
    Boot("old a\r\n", "old c\r\n");
    // Writing the record by hand leaves the drive as a kill right after the first step would: the
    // intent is stored and neither boot file has been touched.
    const BootIntent intent{CurrentBootPair(), Pair("new a\r\n", "new c\r\n", "auto000.kv", "cfg000.kv")};
    TestDrives::Write(home / "newboot.rec", EncodeBootIntent(intent));
    FinishBootChange();
    EXPECT_EQ(Drive(), "new a\r\n/new c\r\n");
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto000.kv|cfg000.kv");
    // The replaced pair comes from the intent's `before`, since the boot files are already new
    // when it is kept.
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), "old a\r\n");
    EXPECT_FALSE(fs::exists(home / "newboot.rec"));

    // Cut to 20 bytes the record no longer decodes, so the start must remove it without a report
    // and leave the boot files alone.
    TestDrives::Write(home / "newboot.rec", EncodeBootIntent(intent).substr(0, 20));
    FinishBootChange();
    EXPECT_EQ(Drive(), "new a\r\n/new c\r\n");
    EXPECT_FALSE(fs::exists(home / "newboot.rec"));
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
