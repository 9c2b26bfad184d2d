// The commands that make and change entries and programs, on the drive the command tests
// share: what each says, its exit status, and the files it leaves, byte for byte.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "boot/command_line.h"
#include "boot/command_line_fixture.h"
#include "boot/command_text.h"
#include "boot/home_fixture.h"
#include "platform/folder_lock.h"

namespace {

using namespace command_drive;

// A program file laid out by hand: four 70-byte fields, NUL-padded.
std::string ProgramBytes(const std::string& pre, const std::string& options, const std::string& post,
                         const std::string& path) {
    // Each replace swaps as many NULs as the text has bytes, so the length stays 280 and the next
    // field keeps its offset. A text of up to 69 bytes leaves at least one NUL to end its field.
    std::string bytes(280, '\0');
    bytes.replace(0, pre.size(), pre);
    bytes.replace(70, options.size(), options);
    bytes.replace(140, post.size(), post);
    bytes.replace(210, path.size(), path);
    return bytes;
}

// A fresh seeded drive for each test, plus a copy of the catalogue as seeded, so a test can tell a
// record it meant to change from one that had to stay as it was.
class MakeCommandTest : public HomeFixture {
protected:
    MakeCommandTest() {
        SeedDrive(c);
        // Doom's record without its program file: the tests make one where they need it.
        fs::remove(home / "prog000.kv");
        // Taken after the program file is gone, but the catalogue still holds Doom's record at
        // index 4, which goes on naming prog000.kv.
        seeded_ = Catalogue();
    }
    // The wait is set outside the fixture's own state, and the lock test cuts it to 30 ms. Setting
    // it back here works even when a failed ASSERT leaves that test early.
    ~MakeCommandTest() override { SetCommandLockWait(std::chrono::milliseconds(10000)); }

    // The catalogue's record at an index, as its bytes.
    std::string Record(std::size_t index) const { return Catalogue().substr(index * 111, 111); }
    // The same 111-byte slice as Record, but of the copy made at construction: index 2 is bytes
    // 222 to 332 as they were before the test touched anything.
    std::string Seeded(std::size_t index) const { return seeded_.substr(index * 111, 111); }

private:
    // Set once in the constructor and not refreshed, so it stays the yardstick after commands have
    // rewritten desc.kv.
    std::string seeded_;
};

// Three adds that build on each other: the autoexec and config entries go after the five seeded
// records, and the program then has to fill a freed slot in the middle. The expected bytes are
// laid out by hand, not read back through the code under test.
TEST_F(MakeCommandTest, AddMakesEntriesAndProgramsAsTheDialogsDo) {
    // From the boot file in force: it gains the line that starts kv again.
    Result r = Kv({"add", "autoexec", "DOS plain"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Added the autoexec entry \"DOS plain\" (auto002.kv).\n");
    EXPECT_EQ(TestDrives::Read(home / "auto002.kv"), kOldAutoexec + "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");
    // Five records are seeded, so the new one has index 5 and starts at 5 * 111 = 555, the offset
    // passed here.
    EXPECT_EQ(Record(5), RecordBytesByHand("DOS plain", "auto002.kv", "", "", 555, ENTRY_AUTOEXEC));

    // From a host file in UTF-8 with Unix line ends, and from its --json.
    TestDrives::Write(c.parent_path() / "given.sys", "DEVICE=C:\\DOS\\HIMEM.SYS\nREM f\xc3\xbcr DOS\n");
    r = Kv({"add", "config", "Fur", "--from", (c.parent_path() / "given.sys").string(), "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"type\": \"config\", \"description\": \"Fur\", \"file\": \"cfg002.kv\", \"autoexec\": null, "
                     "\"config\": \"cfg002.kv\", \"inForce\": false}\n");
    // The two UTF-8 bytes c3 bc become the single code page 437 byte 81, and each bare LF becomes
    // CR LF. Unlike the autoexec entry above, a config entry gains no CALL line.
    EXPECT_EQ(TestDrives::Read(home / "cfg002.kv"), "DEVICE=C:\\DOS\\HIMEM.SYS\r\nREM f\x81r DOS\r\n");

    // A program: its path as the file dialog gives it (whole, spelled as the folder is),
    // its texts, and its links by name, in the slot a deleted record left.
    TestDrives::Write(c / "games" / "Doom2.exe", "");
    // Overwrites index 4, bytes 444 to 554, with a free record and keeps those before and after
    // it, including the two just added. An add that merely appended would write at 777 and leave
    // this slot free, failing the Record(4) check below.
    TestDrives::Write(home / "desc.kv", Catalogue().substr(0, 444) +
                                            RecordBytesByHand("Gone", "", "", "", 444, ENTRY_FREE) +
                                            Catalogue().substr(555));
    // The path mixes slashes, letter case and a \.. step, and must come out as C:\games\Doom2.exe,
    // the spelling on the disk. One link is given by description in another case, the other by
    // file name, so both ways of naming an entry are covered.
    r = Kv({"add", "program", "Doom II", "--path", "c:/GAMES\\..\\games/DOOM2.EXE", "--options", "-warp 1",
            "--before", "cd \\games", "--after", "cd \\", "--autoexec", "work", "--config", "cfg000.kv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Added the program \"Doom II\" (prog000.kv).\n");
    // The file's order is not the command line's: --before fills the field at 0, --options the one
    // at 70, --after the one at 140 and the path the one at 210.
    EXPECT_EQ(TestDrives::Read(home / "prog000.kv"), ProgramBytes("cd \\games", "-warp 1", "cd \\", "C:\\games\\Doom2.exe"));
    EXPECT_EQ(Record(4), RecordBytesByHand("Doom II", "auto001.kv", "cfg000.kv", "prog000.kv", 444, ENTRY_PROGRAM));
    EXPECT_EQ(Kv({"list"}).out.find("prog000.kv  auto001.kv cfg000.kv") != std::string::npos, true);
}

// Runs a table of bad commands against one drive. Each must return 1, print nothing on standard
// output, give the exact words on standard error and leave the drive's snapshot as it was.
TEST_F(MakeCommandTest, EveryRefusalSaysWhyAndChangesNothing) {
    // Puts Work and the config entry it links to, Plain, in force. The two delete cases need this,
    // since they are refused on that ground.
    ASSERT_EQ(Kv({"select", "Work", "--discard"}).status, 3);
    // The program has to exist, or the cases that pass this path could be refused for a missing
    // program instead of for the fault they are about.
    TestDrives::Write(c / "DOOM.EXE", "");
    // Must come after the setup above, because every case is compared with this one snapshot.
    const std::string before = Snapshot(c);
    // 3 + 62 + 9 = 74 characters, over the limit of 69. Its case also passes --force, which gets
    // past a missing program but not past the length limit.
    const std::string longPath = "C:\\" + std::string(62, 'D') + "\\DOOM.EXE";
    const std::string doom = "C:\\DOOM.EXE";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The long texts sit one past their limits: 65 characters against 64 for a description, 70
    // against 69 for a program field, which needs its last byte for the NUL. A name is looked up
    // among the types that fit its place, so --autoexec EMS fails although a config entry is
    // called EMS. The last case relies on the constructor having removed prog000.kv.
    const Case cases[] = {
        {{"add", "autoexec"}, "kv: add needs more NAMEs; kv --help shows how\n"},
        {{"add", "game", "X"}, "kv: add makes an autoexec, config or program entry, not \"game\"; kv --help shows how\n"},
        {{"add", "autoexec", " "}, "kv: the description is empty\n"},
        {{"add", "autoexec", std::string(65, 'x')}, "kv: The description is longer than 64 characters\n"},
        {{"add", "autoexec", "a\tb"}, "kv: the description holds a control character\n"},
        {{"add", "autoexec", "snow \xe2\x98\x83"}, "kv: the description holds a character that DOS cannot show (code page 437)\n"},
        {{"add", "autoexec", "GAMES WITH EMS"},
         "kv: the autoexec entry \"Games with EMS\" (auto000.kv) is called so already; nothing changed\n"},
        {{"add", "autoexec", "auto001.kv"}, "kv: the autoexec entry \"Work\" (auto001.kv) is called so already; nothing changed\n"},
        {{"add", "config", "X", "--path", doom}, "kv: add config takes no option --path; kv --help lists them\n"},
        {{"add", "autoexec", "X", "--from"}, "kv: --from takes a value; kv --help shows how\n"},
        {{"add", "autoexec", "X", "--from", "/nonexistent/file"}, "kv: cannot read /nonexistent/file; nothing changed\n"},
        {{"add", "program", "X"}, "kv: add program needs --path, the program's DOS path such as C:\\GAMES\\DOOM.EXE\n"},
        {{"add", "program", "X", "--path", "DOOM.EXE"},
         "kv: --path takes the program's whole DOS path with its drive, such as C:\\GAMES\\DOOM.EXE\n"},
        {{"add", "program", "X", "--path", "C:\\NONE.EXE"},
         "kv: there is no program C:\\NONE.EXE; nothing changed; --force adds it anyway\n"},
        {{"add", "program", "X", "--path", longPath, "--force"}, "kv: The program's path is longer than 69 characters\n"},
        {{"add", "program", "X", "--path", doom, "--options", std::string(70, 'o')},
         "kv: The text of --options is longer than 69 characters\n"},
        {{"add", "program", "X", "--path", doom, "--before", "a\nb"}, "kv: the text of --before holds a control character\n"},
        {{"add", "program", "X", "--path", doom, "--autoexec", "EMS"},
         "kv: no autoexec entry is called \"EMS\"; there are:\n  autoexec  Games with EMS  auto000.kv\n"
         "  autoexec  Work            auto001.kv\n"},
        {{"delete", "Work"}, "kv: the autoexec entry \"Work\" (auto001.kv) is in force; nothing changed; --force deletes it anyway\n"},
        {{"delete", "Plain"}, "kv: the config entry \"Plain\" (cfg001.kv) is in force; nothing changed; --force deletes it anyway\n"},
        {{"link", "Work", "EMS", "Plain"}, "kv: the autoexec entry \"Work\" (auto001.kv) links to one config entry; nothing changed\n"},
        {{"link", "Doom", "EMS", "Plain"}, "kv: a program links to one autoexec entry and one config entry; nothing changed\n"},
        {{"link", "EMS", "Doom"},
         "kv: no autoexec entry is called \"Doom\"; there are:\n  autoexec  Games with EMS  auto000.kv\n"
         "  autoexec  Work            auto001.kv\n"},
        {{"rename", "Work", "games with ems"},
         "kv: the autoexec entry \"Games with EMS\" (auto000.kv) is called so already; nothing changed\n"},
        {{"show", "Nothing"},
         "kv: no entry or program is called \"Nothing\"; there are:\n  autoexec  Games with EMS  auto000.kv\n"
         "  autoexec  Work            auto001.kv\n  config    EMS             cfg000.kv\n"
         "  config    Plain           cfg001.kv\n  program   Doom            prog000.kv\n"},
        {{"unlink"}, "kv: unlink takes one NAME; kv --help shows how\n"},
        {{"show", "Doom"}, "kv: Unable to open program data file\n"},
    };
    for (const Case& one : cases) {
        // The bare unlink case has no second argument, so args[1] is read only after the size is
        // checked.
        SCOPED_TRACE(one.args[0] + " " + (one.args.size() > 1 ? one.args[1] : ""));
        const Result r = Kv(one.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, one.err);
        // The snapshot is not renewed between cases, so if one case does change the drive, the
        // cases after it fail here too; look at the first failure.
        EXPECT_EQ(Snapshot(c), before);
    }
}

// A home just made, with no catalogue yet, gets one as the full-screen program's start makes it.
TEST_F(MakeCommandTest, AddToAHomeWithoutACatalogueMakesOne) {
    fs::remove(home / "desc.kv");
    EXPECT_EQ(Kv({"add", "config", "First"}).status, 0);
    // The record is the whole catalogue and starts at 0, yet its file is cfg002.kv: the seeded
    // cfg000.kv and cfg001.kv are still in the home though no record names them now, and an add
    // must not overwrite them.
    EXPECT_EQ(Catalogue(), RecordBytesByHand("First", "", "cfg002.kv", "", 0, ENTRY_CONFIG));
}

// Gives an autoexec entry the description a config entry already has, a clash that add itself
// allows between types, and checks when the bare name still serves.
TEST_F(MakeCommandTest, AnAmbiguousNameIsRefusedWithTheFileNamesThatTellTheEntriesApart) {
    TestDrives::Write(home / "desc.kv", Catalogue() + RecordBytesByHand("EMS", "auto002.kv", "", "", 555, ENTRY_AUTOEXEC));
    TestDrives::Write(home / "auto002.kv", "rem\r\n");
    const Result r = Kv({"delete", "ems"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: \"ems\" names more than one entry or program; give its file name:\n"
                     "  autoexec  EMS  auto002.kv\n  config    EMS  cfg000.kv\n");
    // Where only one type can be meant, the name is enough.
    EXPECT_EQ(Kv({"link", "auto002.kv", "ems"}).status, 0);
    // An autoexec entry can link to nothing but a config entry, so "ems" here means cfg000.kv and
    // the autoexec entry of the same name does not make it ambiguous.
    EXPECT_EQ(Record(5), RecordBytesByHand("EMS", "auto002.kv", "cfg000.kv", "", 555, ENTRY_AUTOEXEC));
}

// Follows a delete through all it touches: the entry's own record, its file, the links other
// records hold to it, and the records in force.
TEST_F(MakeCommandTest, DeleteFreesTheSlotRemovesTheFileAndClearsTheLinksToIt) {
    Result r = Kv({"delete", "EMS", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Deleted the config entry \"EMS\" (cfg000.kv).\n");
    EXPECT_EQ(r.out, "{\"type\": \"config\", \"description\": \"EMS\", \"file\": \"cfg000.kv\", \"autoexec\": null, "
                     "\"config\": \"cfg000.kv\", \"inForce\": false}\n");
    EXPECT_FALSE(fs::exists(home / "cfg000.kv"));
    // Games with EMS and Doom both linked to cfg000.kv. Each loses that one name and keeps the
    // rest, so no record is left pointing at a file that is gone.
    EXPECT_EQ(Record(0), RecordBytesByHand("Games with EMS", "auto000.kv", "", "", 0, ENTRY_AUTOEXEC));
    // The slot stays in place, marked free with its description, so later records keep their
    // offsets. Its own file name is cleared along with the links to it.
    EXPECT_EQ(Record(2), RecordBytesByHand("EMS", "", "", "", 222, ENTRY_FREE));
    EXPECT_EQ(Record(4), RecordBytesByHand("Doom", "auto000.kv", "", "prog000.kv", 444, ENTRY_PROGRAM));

    // The constructor removed this file, so it has to be put back for the check below to show that
    // delete takes it away.
    PutProgramFile(home / "prog000.kv", "C:\\DOOM.EXE");
    EXPECT_EQ(Kv({"delete", "doom"}).status, 0);
    EXPECT_FALSE(fs::exists(home / "prog000.kv"));
    // Nothing links to a program, so deleting one changes the type alone: the freed record still
    // holds its link and file name, unlike the freed config record above.
    EXPECT_EQ(Record(4), RecordBytesByHand("Doom", "auto000.kv", "", "prog000.kv", 444, ENTRY_FREE));

    // An entry in force goes with --force; the records in force keep its name, as after a
    // Delete in the full-screen program.
    ASSERT_EQ(Kv({"select", "Work", "--discard"}).status, 3);
    r = Kv({"delete", "Work", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(home / "auto001.kv"));
    EXPECT_EQ(EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg")), "auto001.kv|cfg001.kv");
}

// The steps share one catalogue and run in order, so each expected record includes what earlier
// steps did to it.
TEST_F(MakeCommandTest, LinkUnlinkAndRenameChangeOnlyTheirRecord) {
    Result r = Kv({"link", "Work", "EMS"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Linked the autoexec entry \"Work\" (auto001.kv) to the config entry \"EMS\" (cfg000.kv).\n");
    EXPECT_EQ(Record(1), RecordBytesByHand("Work", "auto001.kv", "cfg000.kv", "", 111, ENTRY_AUTOEXEC));
    EXPECT_EQ(Record(2), Seeded(2)) << "the Config entry keeps its own link";

    // A program's link not named stays.
    r = Kv({"link", "Doom", "Work"});
    EXPECT_EQ(r.err, "Linked the program \"Doom\" (prog000.kv) to the autoexec entry \"Work\" (auto001.kv).\n");
    EXPECT_EQ(Record(4), RecordBytesByHand("Doom", "auto001.kv", "cfg000.kv", "prog000.kv", 444, ENTRY_PROGRAM));
    r = Kv({"link", "EMS", "Work"});
    // In an entry's record one of the two file fields is its own file and the other is the link.
    // For a config entry the link is the autoexec field, so auto001.kv goes there and cfg000.kv
    // stays.
    EXPECT_EQ(Record(2), RecordBytesByHand("EMS", "auto001.kv", "cfg000.kv", "", 222, ENTRY_CONFIG));

    r = Kv({"unlink", "Doom", "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"type\": \"program\", \"description\": \"Doom\", \"file\": \"prog000.kv\", \"autoexec\": null, "
                     "\"config\": null, \"inForce\": false}\n");
    EXPECT_EQ(Record(4), RecordBytesByHand("Doom", "", "", "prog000.kv", 444, ENTRY_PROGRAM));
    r = Kv({"unlink", "EMS"});
    // Unlinking a program emptied both fields, but for an entry just the link field goes; clearing
    // both would lose the entry's own file.
    EXPECT_EQ(Record(2), RecordBytesByHand("EMS", "", "cfg000.kv", "", 222, ENTRY_CONFIG));
    const std::string before = Snapshot(c);
    // A second unlink finds nothing to clear. That counts as success with its own message, and the
    // drive is left untouched.
    r = Kv({"unlink", "EMS"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "The config entry \"EMS\" (cfg000.kv) is linked to nothing.\n");
    EXPECT_EQ(Snapshot(c), before);

    // Its own old name is no clash: only the letter case changes.
    r = Kv({"rename", "ems", "EMS and more"});
    EXPECT_EQ(r.err, "Renamed the config entry \"EMS\" (cfg000.kv) to \"EMS and more\".\n");
    EXPECT_EQ(Kv({"rename", "cfg000.kv", "ems AND MORE"}).status, 0);
    EXPECT_EQ(Record(2), RecordBytesByHand("ems AND MORE", "", "cfg000.kv", "", 222, ENTRY_CONFIG));
}

// Covers both forms of show, plain and --json, for an entry and for a program, then the two
// failures: a file cut short and a file that is missing.
TEST_F(MakeCommandTest, ShowPrintsTheEntrysTextOrTheProgramsFields) {
    TestDrives::Write(home / "auto001.kv", "@ECHO OFF\r\nECHO \x01 f\x81r\tDOS\r\n");
    Result r = Kv({"show", "work"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Plain output is meant for reading: byte 01 appears as the face code page 437 draws for it,
    // 81 as its UTF-8 letter, and CR LF as LF. The tab stays a tab.
    EXPECT_EQ(r.out, "@ECHO OFF\nECHO \xe2\x98\xba f\xc3\xbcr\tDOS\n");
    r = Kv({"show", "work", "--json"});
    EXPECT_EQ(r.out, "{\"type\": \"autoexec\", \"description\": \"Work\", \"file\": \"auto001.kv\", \"autoexec\": "
                     "\"auto001.kv\", \"config\": \"cfg001.kv\", \"inForce\": false, \"text\": "
                     "\"@ECHO OFF\\u000aECHO \\u0001 f\xc3\xbcr\\u0009DOS\\u000a\"}\n");
    // What show prints, given back to add, is the same entry text.
    TestDrives::Write(c.parent_path() / "shown.txt", Kv({"show", "work"}).out);
    ASSERT_EQ(Kv({"add", "autoexec", "Copy", "--from", (c.parent_path() / "shown.txt").string()}).status, 0);
    // The face turns back into byte 01 and LF into CR LF, so the copy differs from its source by
    // the CALL line that add appends and nothing else.
    EXPECT_EQ(TestDrives::Read(home / "auto002.kv"), TestDrives::Read(home / "auto001.kv") + "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n");

    TestDrives::Write(home / "prog000.kv", ProgramBytes("cd \\games", "", "", "C:\\GAMES\\DOOM.EXE"));
    r = Kv({"show", "Doom"});
    EXPECT_EQ(r.status, 0);
    // An empty field prints its bare label with no trailing blanks. The links are shown by file
    // name and by the description looked up in the catalogue.
    EXPECT_EQ(r.out,
              "Description:  Doom\n"
              "File:         prog000.kv\n"
              "Path:         C:\\GAMES\\DOOM.EXE\n"
              "Options:\n"
              "Before:       cd \\games\n"
              "After:\n"
              "Autoexec:     auto000.kv \"Games with EMS\"\n"
              "Config:       cfg000.kv \"EMS\"\n");
    r = Kv({"show", "prog000.kv", "--json"});
    EXPECT_EQ(r.out, "{\"type\": \"program\", \"description\": \"Doom\", \"file\": \"prog000.kv\", \"autoexec\": "
                     "\"auto000.kv\", \"config\": \"cfg000.kv\", \"inForce\": false, \"path\": "
                     "\"C:\\\\GAMES\\\\DOOM.EXE\", \"options\": \"\", \"before\": \"cd \\\\games\", \"after\": \"\"}\n");

    // A damaged program file is shown as far as it goes, and said so.
    TestDrives::Write(home / "prog000.kv", "cd \\games");
    // The file is 9 bytes long instead of 280, so it ends inside the first field. That field is
    // still printed, but the status is 1.
    r = Kv({"show", "Doom"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: The program file prog000.kv is damaged\n");
    EXPECT_NE(r.out.find("Before:       cd \\games\n"), std::string::npos);

    fs::remove(home / "cfg001.kv");
    r = Kv({"show", "Plain"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: Cannot open config.sys entry file\n");
}

// Another kv holding the home: a command waits, then gives up with nothing changed.
TEST_F(MakeCommandTest, ACommandThatCannotGetTheHomeChangesNothing) {
    // Taken before the child process exists, so the comparison below covers the whole time the
    // home is held.
    const std::string before = Snapshot(c);
    // Keeps the test short: the command gives up after 30 ms instead of the 10 seconds the fixture
    // sets back afterwards.
    SetCommandLockWait(std::chrono::milliseconds(30));
    {
        // Another process: this one's own holders nest and never wait for each other.
        int held[2], release[2];
        // One pipe carries the child's word that it has the lock, the other the parent's word that
        // it may let go. With both, the order of steps does not depend on timing.
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(release), 0);
        const pid_t other = fork();
        if (other == 0) {
            const platform::FolderLock lock("C:\\kolvaran", std::chrono::milliseconds(0));
            const char said = lock.result() == platform::FolderLock::Result::Held ? 'y' : 'n';
            char ignored = 0;
            const bool told = write(held[1], &said, 1) == 1;
            // The child blocks in read, still holding the lock, until the parent writes. It leaves
            // through _exit so that it does not run the rest of the test or the test program's
            // exit handlers a second time.
            _exit(told && read(release[0], &ignored, 1) >= 0 ? 0 : 1);
        }
        char said = 0;
        // Blocks until the child has tried for the lock. Running the command sooner could find the
        // home free and let the add succeed.
        ASSERT_EQ(read(held[0], &said, 1), 1);
        ASSERT_EQ(said, 'y');
        const Result r = Kv({"add", "autoexec", "Late"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kv: another kv is working on C:\\kolvaran (" + home.string() +
                             "); nothing changed, try again\n");
        EXPECT_EQ(Snapshot(c), before);
        EXPECT_EQ(write(release[1], "x", 1), 1);
        int status = 0;
        // The child must be gone before the last add, which has to find the home free.
        waitpid(other, &status, 0);
        for (int fd : {held[0], held[1], release[0], release[1]}) close(fd);
    }
    // The very same command now goes through, so it was the lock and not the arguments that
    // stopped it.
    EXPECT_EQ(Kv({"add", "autoexec", "Late"}).status, 0);
}

TEST_F(MakeCommandTest, HelpFitsEightyColumns) {
    const Result r = Kv({"--help"});
    ASSERT_EQ(r.status, 0);
    std::size_t start = 0;
    while (start < r.out.size()) {
        const std::size_t end = r.out.find('\n', start);
        // For a last line without a line end, find gives npos; substr then stops at the end of the
        // text, and start is set to the size, which ends the loop.
        const std::string line = r.out.substr(start, end - start);
        EXPECT_LE(Columns(line), 80u) << line;
        start = end == std::string::npos ? r.out.size() : end + 1;
    }
    // The two blanks before and the one after pin the word down: "  link " is not found inside "
    // unlink ", so each command needs its own line.
    for (const char* command : {"add autoexec|config", "add program", "delete", "link", "unlink", "rename", "show"})
        EXPECT_NE(r.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

}  // namespace
