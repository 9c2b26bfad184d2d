// Deleting an entry or a program killed at each of its file steps in turn, as a crash would
// end it: after every kill, the next start finds no link naming a missing file, every entry
// whole with its own file, and the next Add never takes a name that anything still names.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "boot/entry_files.h"
#include "boot/fixed_text.h"
#include "boot/home_fixture.h"
#include "boot/program_file.h"
#include "platform/fault_injection.h"

namespace {

using platform::TestDrives;
namespace fs = std::filesystem;

class DeleteKillTest : public HomeFixture {
protected:
    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(home);
        TestDrives::Write(home / "desc.kv",
                          RecordBytesByHand("Plain", "auto000.kv", "cfg000.kv", "", 0, ENTRY_AUTOEXEC) +
                              RecordBytesByHand("Himem", "auto001.kv", "cfg000.kv", "", 111, ENTRY_CONFIG) +
                              RecordBytesByHand("Doom", "auto000.kv", "cfg000.kv", "prog000.kv", 222, ENTRY_PROGRAM) +
                              RecordBytesByHand("Games", "auto001.kv", "cfg001.kv", "", 333, ENTRY_AUTOEXEC) +
                              RecordBytesByHand("Big", "auto000.kv", "cfg001.kv", "", 444, ENTRY_CONFIG));
        for (const char* name : {"auto000.kv", "auto001.kv", "cfg000.kv", "cfg001.kv"})
            TestDrives::Write(home / name, std::string(name) + "\r\n");
        TestDrives::Write(home / "prog000.kv", std::string(PROGRAM_FILE_SIZE, 'p'));
        // The entry being deleted is in force.
        SetFieldText(settings.currentConfig, "cfg000.kv");
        SetFieldText(settings.currentAutoexec, "auto000.kv");
    }

    // Deletes the record at `slot` in a child process, killed before step `killAt` (0: not
    // killed); the steps are logged. The child's exit status.
    int DeleteInChild(int slot, int killAt) {
        const fs::path log = drives.Root() / "steps.log";
        fs::remove(log);
        const pid_t child = fork();
        if (child == 0) {
            setenv("KOLVARAN_TEST_STEP_LOG", log.c_str(), 1);
            if (killAt > 0) setenv("KOLVARAN_TEST_KILL_AT", std::to_string(killAt).c_str(), 1);
            platform::ResetFileSteps();
            LoadRecords(ENTRY_AUTOEXEC);
            std::vector<CatalogueRecord> all = catalogue.loadedRecords;
            for (std::int16_t type : {ENTRY_CONFIG, ENTRY_PROGRAM}) {
                LoadRecords(type);
                all.insert(all.end(), catalogue.loadedRecords.begin(), catalogue.loadedRecords.end());
            }
            for (CatalogueRecord& record : all) {
                if (record.position != slot * 111) continue;
                bool done = false;
                if (record.type == ENTRY_PROGRAM) {
                    catalogue.programRecord = record;
                    done = DeleteProgramEntry();
                } else {
                    done = DeleteBootEntry(record.type, record);
                }
                _exit(done ? 0 : 1);
            }
            _exit(2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        steps = TestDrives::Read(log);
        return status;
    }

    // What the next start finds: every record of an entry or a program has its own file,
    // and every link names a file that is there.
    void ExpectNoLinkToAMissingFile(const std::string& when) {
        ASSERT_EQ(Catalogue().size() % 111, 0u) << when;
        for (const CatalogueRecord& record : LiveRecords()) {
            for (const FileNameField* name : {&record.autoexecFile, &record.configFile, &record.programFile}) {
                if (FieldEmpty(*name)) continue;
                EXPECT_TRUE(fs::exists(home / FieldText(*name)))
                    << when << ": " << FieldText(record.description) << " names " << FieldText(*name);
            }
        }
    }

    // The catalogue's records that are not free, as stored.
    std::vector<CatalogueRecord> LiveRecords() const {
        std::vector<CatalogueRecord> records;
        const std::string bytes = Catalogue();
        for (std::size_t offset = 0; offset + 111 <= bytes.size(); offset += 111) {
            RecordBytes raw{};
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), 111, raw.begin());
            const CatalogueRecord record = DecodeRecord(raw);
            if (record.type != ENTRY_FREE) records.push_back(record);
        }
        return records;
    }

    // The names that the catalogue's live records hold.
    std::set<std::string> NamedFiles() const {
        std::set<std::string> names;
        for (const CatalogueRecord& record : LiveRecords())
            for (const FileNameField* name : {&record.autoexecFile, &record.configFile, &record.programFile})
                if (!FieldEmpty(*name)) names.insert(FieldText(*name));
        return names;
    }

    std::string steps;
};

TEST_F(DeleteKillTest, AKillAtAnyStepLeavesNoLinkToAMissingOrReusedFile) {
    struct Case {
        const char* name;
        int slot;
        const char* file;
        std::int16_t kind;
    };
    for (const Case& k : {Case{"config in force", 1, "cfg000.kv", ENTRY_CONFIG},
                          Case{"autoexec", 3, "auto001.kv", ENTRY_AUTOEXEC},
                          Case{"program", 2, "prog000.kv", ENTRY_PROGRAM}}) {
        SCOPED_TRACE(k.name);
        SetUp();
        const std::string before = Catalogue();
        ASSERT_EQ(DeleteInChild(k.slot, 0), 0);
        const int count = static_cast<int>(std::count(steps.begin(), steps.end(), '\n'));
        ASSERT_GE(count, 2) << steps;
        EXPECT_FALSE(fs::exists(home / k.file));
        ExpectNoLinkToAMissingFile("not killed");

        for (int killAt = 1; killAt <= count; ++killAt) {
            const std::string when = "killed at step " + std::to_string(killAt);
            SetUp();
            ASSERT_EQ(Catalogue(), before);
            const int status = DeleteInChild(k.slot, killAt);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << when;
            ExpectNoLinkToAMissingFile(when);
            // The next entry of that kind takes a name that nothing names or holds in force.
            const std::set<std::string> named = NamedFiles();
            if (k.kind == ENTRY_PROGRAM) continue;
            ClearRecord(k.kind == ENTRY_AUTOEXEC ? catalogue.autoexecRecord : catalogue.configRecord);
            ASSERT_TRUE(AddBootEntry(k.kind, "Next")) << when;
            const CatalogueRecord& added = k.kind == ENTRY_AUTOEXEC ? catalogue.autoexecRecord : catalogue.configRecord;
            const std::string name = FieldText(k.kind == ENTRY_AUTOEXEC ? added.autoexecFile : added.configFile);
            EXPECT_EQ(named.count(name), 0u) << when << ": " << name;
            EXPECT_NE(name, FieldText(settings.currentConfig)) << when;
            EXPECT_NE(name, FieldText(settings.currentAutoexec)) << when;
            ExpectNoLinkToAMissingFile(when + ", then Add");
        }
    }
    EXPECT_TRUE(Errors().empty());
}

// A deleted entry's name stays out of use while the entries in force name it: a new entry
// under it would look in force to the Select that needs a restart.
TEST_F(DeleteKillTest, TheNameOfTheEntryInForceIsNotHandedToANewEntry) {
    TestDrives::Write(c / "CONFIG.SYS", "FILES=9\r\n");
    ASSERT_EQ(DeleteInChild(1, 0), 0);
    ASSERT_FALSE(fs::exists(home / "cfg000.kv"));
    ClearRecord(catalogue.configRecord);
    ASSERT_TRUE(AddBootEntry(ENTRY_CONFIG, "New"));
    EXPECT_EQ(FieldText(catalogue.configRecord.configFile), "cfg002.kv");
    EXPECT_EQ(TestDrives::Read(home / "cfg002.kv"), "FILES=9\r\n");
    EXPECT_FALSE(fs::exists(home / "cfg000.kv"));
    // Once another entry is in force, the name is free again.
    SetFieldText(settings.currentConfig, "cfg002.kv");
    ClearRecord(catalogue.configRecord);
    ASSERT_TRUE(AddBootEntry(ENTRY_CONFIG, "Newer"));
    EXPECT_EQ(FieldText(catalogue.configRecord.configFile), "cfg000.kv");
}

}  // namespace
