// kv select --once and --trial, kv settle, and the boot mark the start line leaves: the
// boot is stood in for by the mark file a boot would write.
#include <string>
#include <vector>

#include "boot/boot_mark.h"
#include "boot/command_line.h"
#include "boot/command_line_fixture.h"
#include "boot/home_fixture.h"

namespace {

using namespace command_drive;

// Each case starts from a seeded drive C: and compares the whole boot state as one string before
// and after the commands.
class BootsTest : public HomeFixture {
protected:
    BootsTest() { SeedDrive(c); }

    // Leaves only the mark and touches neither boot file. A boot that hung is played by not
    // calling this.
    void Boot() { TestDrives::Write(home / "BOOTED.KV", "C:\\KOLVARAN\r\n"); }

    // In the form Drive returns: the texts of AUTOEXEC.BAT and CONFIG.SYS, then the names of the
    // two entries in force. One comparison thus shows that files and names changed together.
    const std::string games = kGamesAutoexec + "|" + kEmsConfig + "|auto000.kv|cfg000.kv";
    const std::string work = kOldAutoexec + "|" + kPlainConfig + "|auto001.kv|cfg001.kv";
    const std::string gamesShown = "\"Games with EMS\" (auto000.kv, cfg000.kv)";
    const std::string workShown = "\"Work\" (auto001.kv, cfg001.kv)";
};

TEST_F(BootsTest, AOneShotSelectIsUndoneByTheFirstKvAfterItsBoot) {
    // In these cases status 3 means the boot files changed and a restart is due, 0 that none is
    // needed, and 1 a refusal or a failure.
    ASSERT_EQ(Kv({"select", "Games with EMS"}).status, 3);
    Boot();  // a mark left by an earlier boot does not count for the one-shot
    Result r = Kv({"select", "Work", "--once"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "The boot files now hold " + workShown +
                         " for the next boot only; the first kv after that boot puts back " + gamesShown +
                         ". Restart to use them.\n");
    // The select must remove the old mark; otherwise the next kv would believe the one-shot had
    // already booted and undo it at once.
    EXPECT_FALSE(fs::exists(home / "BOOTED.KV"));
    EXPECT_EQ(Drive(c, home), work);

    // Before the boot, commands change nothing and status tells what waits.
    r = Kv({"status"});
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Pending:          one-shot " + workShown + "; the first kv after its boot puts back " +
                         gamesShown + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(Kv({"status", "--json"}).out.find(",\n \"pending\": {\"kind\": \"once\", \"entry\": \"\\\"Work\\\" "
                                                "(auto001.kv, cfg001.kv)\", \"previous\": \"\\\"Games with EMS\\\" "
                                                "(auto000.kv, cfg000.kv)\", \"booted\": false},\n"),
              std::string::npos);
    // Two status commands have run since the select, but without a mark neither of them undoes it.
    EXPECT_EQ(Drive(c, home), work);

    Boot();
    // A command that has nothing to do with boot files still triggers the undo. The message goes
    // to err, and the status stays the 0 of list itself.
    r = Kv({"list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "The one-shot boot of " + workShown + " has run; the boot files are back to " + gamesShown +
                         ".\n");
    EXPECT_EQ(Drive(c, home), games);
    EXPECT_FALSE(fs::exists(home / "BOOTED.KV"));
    EXPECT_FALSE(fs::exists(home / "nextboot.rec"));
    r = Kv({"status", "--json"});
    EXPECT_NE(r.out.find(",\n \"pending\": null,\n"), std::string::npos) << r.out;
    Boot();
    // A mark without a pending record has nothing to undo, so later boots pass without a message.
    EXPECT_EQ(Kv({"list"}).err, "") << "undone once only";
    EXPECT_EQ(Drive(c, home), games);
}

TEST_F(BootsTest, ALaterChangeWinsOverAPendingOne) {
    ASSERT_EQ(Kv({"select", "Games with EMS"}).status, 3);
    // One-shot after one-shot: the pair put back is still the one chosen for good.
    ASSERT_EQ(Kv({"select", "Work", "--once"}).status, 3);
    Result r = Kv({"select", "EMS", "--once"});
    EXPECT_EQ(r.status, 3);
    // The files held "Work" just before this select, but that was itself a one-shot, so the pair
    // to return to is carried over from the first one.
    EXPECT_NE(r.err.find("puts back " + gamesShown), std::string::npos) << r.err;
    Boot();
    EXPECT_NE(Kv({"list"}).err.find("are back to " + gamesShown), std::string::npos);
    EXPECT_EQ(Drive(c, home), games);

    // A plain select, a restore: the one-shot is forgotten, and nothing is put back.
    for (const std::vector<std::string>& change : {std::vector<std::string>{"select", "Work"},
                                                   std::vector<std::string>{"restore"}}) {
        SCOPED_TRACE(change[0]);
        // The status is not checked because it differs: in the first round this entry is already
        // in force, in the second "Work" is.
        Kv({"select", "Games with EMS"});
        ASSERT_EQ(Kv({"select", "Plain", "--once"}).status, 3);
        ASSERT_EQ(Kv(change).status, 3);
        // Taken before the boot, so the check below holds for either change, whatever pair it
        // leaves in the files.
        const std::string after = Drive(c, home);
        Boot();
        r = Kv({"status"});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find("Pending:"), std::string::npos) << r.out;
        EXPECT_EQ(Drive(c, home), after);
        EXPECT_FALSE(fs::exists(home / "nextboot.rec"));
    }
}

TEST_F(BootsTest, SettleKeepsATrialThatReachedTheStartLineAndPutsBackOneThatDidNot) {
    ASSERT_EQ(Kv({"select", "Work"}).status, 3);
    Result r = Kv({"select", "Games with EMS", "--trial"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "The boot files now hold " + gamesShown +
                         " on trial; after its boot, kv settle keeps it if the boot reached the start line, or "
                         "else puts back " + workShown + ". Restart to use them.\n");
    EXPECT_NE(Kv({"status"}).out.find("Pending:          trial " + gamesShown +
                                      "; no boot has reached the start line yet: kv settle now puts back " +
                                      workShown + "\n"),
              std::string::npos);

    // A boot that hung or was cut left no mark: the previous pair comes back.
    r = Kv({"settle"});
    // The missing mark is the only sign of a failed boot, so settling before any restart gives the
    // same result: the files change back, hence status 3.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "The trial boot of " + gamesShown + " did not reach the start line; the boot files are back to " +
                         workShown + "; restart to use them.\n");
    EXPECT_EQ(Drive(c, home), work);
    EXPECT_FALSE(fs::exists(home / "nextboot.rec"));

    // One that reached the start line is kept; a trial is never undone by a start alone.
    ASSERT_EQ(Kv({"select", "Games with EMS", "--trial"}).status, 3);
    Boot();
    EXPECT_NE(Kv({"status"}).out.find("its boot reached the start line: kv settle keeps it"), std::string::npos);
    // The status command ran with the mark present, which would have undone a one-shot; a trial
    // waits for settle.
    EXPECT_EQ(Drive(c, home), games);
    r = Kv({"settle"});
    // Keeping the pair writes no boot file, so no restart is called for.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "The trial boot of " + gamesShown + " reached the start line; the boot files keep it.\n");
    EXPECT_EQ(Drive(c, home), games);
    // Were the mark left behind, it could be taken as proof for a later trial that never booted.
    EXPECT_FALSE(fs::exists(home / "BOOTED.KV"));

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Nothing is pending here and the games pair is in force, so each refusal must leave exactly
    // that state.
    const Case refused[] = {
        {{"settle"}, "kv: nothing to settle: no trial select is pending\n"},
        {{"select", "Work", "--once", "--trial"}, "kv: select takes --once or --trial, not both\n"},
        {{"settle", "Work"}, "kv: settle takes no NAME; kv --help shows how\n"},
    };
    for (const Case& k : refused) {
        r = Kv(k.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, k.err);
        EXPECT_EQ(Drive(c, home), games);
    }
    // With a one-shot pending, settle refuses in different words from when nothing is pending, as
    // in the first case above.
    ASSERT_EQ(Kv({"select", "Work", "--once"}).status, 3);
    r = Kv({"settle"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: nothing to settle: the select pending is a one-shot, not a trial\n");
}

TEST_F(BootsTest, APendingSelectThatFailsLeavesNothingPending) {
    ASSERT_EQ(Kv({"select", "Work"}).status, 3);
    fs::remove(c / "CONFIG.SYS");
    // A directory under the file's name makes the CONFIG.SYS half of the change fail.
    fs::create_directories(c / "CONFIG.SYS");  // no file can be written there
    Result r = Kv({"select", "Games with EMS", "--once"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kv: Cannot write c:\\config.sys\n"), std::string::npos) << r.err;
    // This is the text of "Work", so the failed select has not left the new AUTOEXEC.BAT beside an
    // old configuration.
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), kOldAutoexec);
    // A record left here would make a later kv put back a pair for a change that never took place.
    EXPECT_FALSE(fs::exists(home / "nextboot.rec"));
    // Already in force: nothing is pending either.
    fs::remove(c / "CONFIG.SYS");
    // The same text that "Work" gave CONFIG.SYS, so the entry is fully in force again and the
    // trial has nothing to change.
    TestDrives::Write(c / "CONFIG.SYS", kPlainConfig);
    r = Kv({"select", "Work", "--trial"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "The boot files already hold " + workShown + ".\n");
    EXPECT_FALSE(fs::exists(home / "nextboot.rec"));
}

TEST(PendingBootRecordTest, EveryCutOrDamagedRecordIsRefused) {
    PendingBoot pending{PendingKind::Trial, "\"G\" (auto000.kv)", "what they held before", {}, {}};
    pending.before.autoexec = "ECHO\r\n";
    pending.after.config = "FILES=9\r\n";
    SetFieldText(pending.after.currentAutoexec, "auto000.kv");
    const std::string bytes = EncodePendingBoot(pending);
    auto back = DecodePendingBoot(stored::AsBytes(bytes));
    ASSERT_TRUE(back);
    // Encoding the decoded record again compares everything that is stored at once, without naming
    // each field.
    EXPECT_EQ(EncodePendingBoot(*back), bytes);
    // Covers each shorter length, from no bytes at all up to one byte missing.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(DecodePendingBoot(stored::AsBytes(std::string_view(bytes).substr(0, size)))) << size;
    // A surplus byte is refused too: the length must match exactly, not merely suffice.
    EXPECT_FALSE(DecodePendingBoot(stored::AsBytes(bytes + "x")));
    std::string badKind = bytes;
    // Byte 8 holds the kind. A value that is neither kind must fail, not pass for a one-shot or a
    // trial.
    badKind[8] = 3;
    EXPECT_FALSE(DecodePendingBoot(stored::AsBytes(badKind)));
}

TEST_F(BootsTest, ADamagedPendingRecordIsDroppedAndChangesNothing) {
    ASSERT_EQ(Kv({"select", "Work", "--once"}).status, 3);
    const std::string bytes = TestDrives::Read(home / "nextboot.rec");
    TestDrives::Write(home / "nextboot.rec", bytes.substr(0, bytes.size() - 1));
    // With the mark present an intact record would be undone now, so this is the moment when a
    // damaged one could do harm.
    Boot();
    Result r = Kv({"status"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "kv: c:\\kolvaran\\nextboot.rec was damaged and is removed: no pair will be put back after "
                     "the next boot\n");
    EXPECT_EQ(r.out.find("Pending:"), std::string::npos) << r.out;
    // The one-shot pair stays in force, since the pair to go back to was known only from the
    // record that could not be read.
    EXPECT_EQ(Drive(c, home), work);
    EXPECT_FALSE(fs::exists(home / "nextboot.rec"));
}

}  // namespace
