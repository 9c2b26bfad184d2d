// The commands of kv on a drive fixture: what each writes on standard output and standard
// error, its exit status, and the files it leaves, byte for byte; and the same records seen
// by the full-screen program.
#include <string>
#include <vector>

#include "boot/boot_check.h"
#include "boot/command_line.h"
#include "boot/fixed_text.h"
#include "boot/command_line_fixture.h"
#include "boot/home_fixture.h"
#include "boot/unified_diff.h"

namespace {

using namespace command_drive;

// Gives each test a drive C: seeded afresh, because gtest builds a new fixture object for each one
// and the constructor does the seeding. The tests read three exit statuses: 0 when a command
// worked and the boot files stayed as they were, 3 when it rewrote them and a restart is needed, 1
// when it refused, failed or, for check, found something.
class CommandLineTest : public HomeFixture {
protected:
    CommandLineTest() { SeedDrive(c); }

};

TEST_F(CommandLineTest, ListShowsEveryEntryWithItsLinksAndMarksWhatIsInForce) {
    // Work is an autoexec entry linked to cfg001.kv, so selecting it puts two entries in force,
    // and the list marks both Work and Plain. Asserted, since the expected table means nothing
    // unless this changed the boot files.
    ASSERT_EQ(Kv({"select", "Work", "--discard"}).status, 3);
    Result r = Kv({"list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "   TYPE      DESCRIPTION     FILE        LINKS\n"
              "   autoexec  Games with EMS  auto000.kv  cfg000.kv\n"
              "*  autoexec  Work            auto001.kv  cfg001.kv\n"
              "   config    EMS             cfg000.kv\n"
              "*  config    Plain           cfg001.kv\n"
              "   program   Doom            prog000.kv  auto000.kv cfg000.kv\n");
    r = Kv({"list", "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "{\"entries\": [\n"
              "  {\"type\": \"autoexec\", \"description\": \"Games with EMS\", \"file\": \"auto000.kv\", \"autoexec\": "
              "\"auto000.kv\", \"config\": \"cfg000.kv\", \"inForce\": false},\n"
              "  {\"type\": \"autoexec\", \"description\": \"Work\", \"file\": \"auto001.kv\", \"autoexec\": "
              "\"auto001.kv\", \"config\": \"cfg001.kv\", \"inForce\": true},\n"
              "  {\"type\": \"config\", \"description\": \"EMS\", \"file\": \"cfg000.kv\", \"autoexec\": null, "
              "\"config\": \"cfg000.kv\", \"inForce\": false},\n"
              "  {\"type\": \"config\", \"description\": \"Plain\", \"file\": \"cfg001.kv\", \"autoexec\": null, "
              "\"config\": \"cfg001.kv\", \"inForce\": true},\n"
              "  {\"type\": \"program\", \"description\": \"Doom\", \"file\": \"prog000.kv\", \"autoexec\": "
              "\"auto000.kv\", \"config\": \"cfg000.kv\", \"inForce\": false, \"armed\": false}\n"
              "]}\n");
}

// Descriptions are CP437 bytes of a stored file: a shell gives and gets them as UTF-8, a
// control byte reaches no terminal as a control sequence, and columns count characters.
TEST_F(CommandLineTest, DescriptionsInCp437MeetTheShellInUtf8) {
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("Spiele f\x81r DOS", "auto000.kv", "", "", 0, ENTRY_AUTOEXEC) +
                                            RecordBytesByHand("Esc\x1b[2J\x07\x7f\t\n", "", "cfg001.kv", "", 111,
                                                              ENTRY_CONFIG));
    Result r = Kv({"list"});
    // Control bytes appear as their CP437 glyphs. The second description is 11 characters, 3 fewer
    // than the 14 of the first, so 3 spaces of padding and the 2 between columns make the 5 before
    // cfg001.kv; counting UTF-8 bytes would shift the column. Nothing is in force here, so the
    // mark column has no width and the lines start with 2 spaces, not 3.
    EXPECT_EQ(r.out,
              "  TYPE      DESCRIPTION     FILE        LINKS\n"
              "  autoexec  Spiele f\u00fcr DOS  auto000.kv\n"
              "  config    Esc\u2190[2J\u2022\u2302\u25cb\u25d9     cfg001.kv\n");
    r = Kv({"list", "--json"});
    EXPECT_NE(r.out.find("\"description\": \"Esc\\u001b[2J\\u0007\u007f\\u0009\\u000a\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"description\": \"Spiele f\u00fcr DOS\""), std::string::npos) << r.out;
    // The typed name comes in as UTF-8 and in small letters, yet finds the CP437 record. The entry
    // has no config link, so the message names auto000.kv alone.
    r = Kv({"select", "spiele f\u00fcr dos", "--discard"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "The boot files now hold \"Spiele f\u00fcr DOS\" (auto000.kv); restart to use them.\n");
}

// A home on another drive letter (the drive that boots), whose host folder has a name in
// UTF-8: the host path is shown as the host names it.
TEST_F(CommandLineTest, AHomeOnAnotherDriveWorksForTheCommands) {
    const fs::path d = drives.Root() / "J\u00f6rg";
    fs::create_directories(d / "KV");
    // The drive map comes from these environment variables. ResetDosFiles follows each change of
    // one, so that the next command works with the new folder.
    setenv("KOLVARAN_DRIVE_D", d.c_str(), 1);
    platform::ResetDosFiles();
    for (const char* file : {"desc.kv", "auto000.kv", "cfg000.kv", "auto001.kv", "cfg001.kv"})
        fs::copy_file(home / file, d / "KV" / file);
    for (const char* file : {"AUTOEXEC.BAT", "CONFIG.SYS", "DOS/HIMEM.SYS"}) {
        fs::create_directories((d / file).parent_path());
        fs::copy_file(c / file, d / file);
    }
    // With the home on C: gone, a command that fell back to it would fail instead of passing
    // unnoticed. The snapshot is taken after this removal, so the last check sees only what the
    // commands did to C:.
    fs::remove_all(home);
    const std::string c0 = Snapshot(c);
    ASSERT_EQ(Kv({"select", "Work", "--home", "D:\\KV"}).status, 3);
    EXPECT_TRUE(fs::exists(d / "KV/lastboot.rec"));
    EXPECT_EQ(TestDrives::Read(d / "CONFIG.SYS"), kPlainConfig);
    Result r = Kv({"--home", "D:\\KV", "status"});
    EXPECT_NE(r.out.find("Home directory:   D:\\KV (" + d.string() + "/KV)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("D:\\CONFIG.SYS:    cfg001.kv \"Plain\", as selected"), std::string::npos) << r.out;
    r = Kv({"status", "--json", "--home", "D:\\KV"});
    EXPECT_NE(r.out.find("\"homeDirectoryHost\": \"" + d.string() + "/KV\""), std::string::npos) << r.out;
    EXPECT_EQ(Kv({"restore", "--home", "D:\\KV"}).status, 3);
    EXPECT_EQ(TestDrives::Read(d / "CONFIG.SYS"), kOldConfig);
    EXPECT_EQ(Snapshot(c), c0) << "drive C: is not touched";
}

// A host shell passes no home after KV.EXE and has no install.dat: without --home the
// commands take the home the boot's KV.EXE line gives, else the default.
TEST_F(CommandLineTest, WithoutHomeTheBootsKvExeLineGivesTheHome) {
    fs::create_directories(c / "TOOLS/KV");
    const std::string tools = "C:\\TOOLS\\KV (" + (c / "TOOLS/KV").string() + ")";
    const std::string kolvaran = "C:\\kolvaran (" + home.string() + ")";
    struct Case {
        const char* autoexec;  // null: there is none
        std::string home;
    };
    // An argument counts before the folder KV.EXE is started from: in the third case the program
    // lies in C:\KOLVARAN and the home is still C:\TOOLS\KV, found without its drive letter, in
    // small letters and with a closing backslash. A switch such as /X is no home. Without an
    // argument the program's own folder is the home, and a bare KV.EXE, which gives neither,
    // leaves the default.
    const Case cases[] = {
        // As install writes it, and an entry's own start line, which has no argument.
        {"@ECHO OFF\r\nPATH C:\\DOS\r\nC:\\TOOLS\\KV\\KV.EXE C:\\TOOLS\\KV\r\n", tools},
        {"c:\\TOOLS\\KV\\kv.exe\r\n", tools},
        {"@LH C:\\KOLVARAN\\KV.EXE \\tools\\kv\\ /X\r\n", tools},
        {"C:\\TOOLS\\KV\\KV.EXE /X\r\n", tools},
        {"kv C:\\TOOLS\\KV\r\n", tools},
        // The first line that starts it counts; a REM or an ECHO starts nothing.
        {"REM C:\\OLD\\KV.EXE C:\\OLD\r\nECHO KV.EXE\r\nC:\\TOOLS\\KV\\KV.EXE\r\nC:\\KOLVARAN\\KV.EXE\r\n",
         tools},
        {"C:\\KOLVARAN\\KV.EXE\r\nC:\\TOOLS\\KV\\KV.EXE C:\\TOOLS\\KV\r\n", kolvaran},
        // DOS reads nothing after a Ctrl+Z.
        {"@ECHO OFF\r\n\x1a" "C:\\TOOLS\\KV\\KV.EXE C:\\TOOLS\\KV\r\n", kolvaran},
        {"@ECHO OFF\r\nC:\\TOOLS\\KVX.EXE C:\\TOOLS\\KV\r\n", kolvaran},
        {"KV.EXE\r\n", kolvaran},
        {nullptr, kolvaran},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.autoexec == nullptr ? "no AUTOEXEC.BAT" : k.autoexec);
        if (k.autoexec == nullptr)
            fs::remove(c / "AUTOEXEC.BAT");
        else
            TestDrives::Write(c / "AUTOEXEC.BAT", k.autoexec);
        Result r = Kv({"status"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Home directory:   " + k.home + "\n"), std::string::npos) << r.out;
    }
    // --home wins over the line; a line naming a home that is not there says which.
    TestDrives::Write(c / "AUTOEXEC.BAT", "C:\\TOOLS\\KV\\KV.EXE C:\\TOOLS\\KV\r\n");
    EXPECT_NE(Kv({"status", "--home", "C:\\KOLVARAN"}).out.find("Home directory:   " + kolvaran), std::string::npos);
    // The default home C:\KOLVARAN still exists at this point. The command must name the missing
    // folder and not quietly turn to the default, which may hold other entries.
    fs::remove_all(c / "TOOLS");
    Result r = Kv({"list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: there is no home directory C:\\TOOLS\\KV; install Kolvaran there, or give --home\n");
}

// A write killed midway leaves its new file beside the file it replaces; a script that only
// ever runs the commands must not collect them.
TEST_F(CommandLineTest, ACommandRemovesWhatAKilledWriteLeft) {
    // One leftover lies in the root of the boot drive and one in the home, so both folders must be
    // swept. Status does it, though it is a command that otherwise only reads.
    TestDrives::Write(c / ".CONFIG.SYS.new-a1b2c3", "DEVICE=");
    TestDrives::Write(home / ".Kolvaran.cfg.new-d4e5f6", "");
    EXPECT_EQ(Kv({"status"}).status, 0);
    EXPECT_FALSE(fs::exists(c / ".CONFIG.SYS.new-a1b2c3"));
    EXPECT_FALSE(fs::exists(home / ".Kolvaran.cfg.new-d4e5f6"));
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), kOldConfig);
}

TEST_F(CommandLineTest, CommandsThatOnlyReadChangeNoFile) {
    ASSERT_EQ(Kv({"select", "Work"}).status, 3);
    TestDrives::Write(c / "CONFIG.SYS", "changed by hand\r\n");
    const std::string before = Snapshot(c);
    const std::vector<std::vector<std::string>> commands = {
        {"list"}, {"list", "--json"}, {"status"}, {"status", "--json"}, {"check"}, {"check", "EMS"},
        {"diff", "EMS"}, {"--help"}, {"--version"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const Result r = Kv(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.empty(), args[0] == "check") << "check says nothing when it finds nothing";
        EXPECT_EQ(Snapshot(c), before);
    }
}

TEST_F(CommandLineTest, StatusSaysWhetherTheBootFilesStillHoldTheEntriesInForce) {
    const std::string host = c.string();
    Result r = Kv({"status"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Boot drive:       C:\\ (" + host + ")\n" + "Home directory:   C:\\kolvaran (" + host +
                         "/kolvaran)\n" + "C:\\AUTOEXEC.BAT:  no entry recorded\n" +
                         "C:\\CONFIG.SYS:    no entry recorded\n");
    ASSERT_EQ(Kv({"select", "games with ems"}).status, 3);
    // One line added to CONFIG.SYS alone: the two files are judged apart, so AUTOEXEC.BAT stays as
    // selected while CONFIG.SYS counts as changed. In JSON the same two states are held and
    // changed.
    TestDrives::Write(c / "CONFIG.SYS", kEmsConfig + "REM by hand\r\n");
    r = Kv({"status"});
    EXPECT_NE(r.out.find("C:\\AUTOEXEC.BAT:  auto000.kv \"Games with EMS\", as selected\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C:\\CONFIG.SYS:    cfg000.kv \"EMS\", changed since it was selected\n"), std::string::npos)
        << r.out;
    r = Kv({"status", "--json"});
    EXPECT_EQ(r.out, "{\"bootDrive\": \"C:\", \"bootDriveHost\": \"" + host + "\",\n \"homeDirectory\": " +
                         "\"C:\\\\kolvaran\", \"homeDirectoryHost\": \"" + host + "/kolvaran\",\n" +
                         " \"autoexec\": {\"bootFile\": \"C:\\\\AUTOEXEC.BAT\", \"host\": \"" + host +
                         "/AUTOEXEC.BAT\", \"entry\": \"auto000.kv\", \"description\": \"Games with EMS\", " +
                         "\"state\": \"held\"},\n \"config\": {\"bootFile\": \"C:\\\\CONFIG.SYS\", \"host\": \"" +
                         host + "/CONFIG.SYS\", \"entry\": \"cfg000.kv\", \"description\": \"EMS\", " +
                         "\"state\": \"changed\"},\n \"pending\": null,\n \"armed\": null}\n");
}

TEST_F(CommandLineTest, SelectWritesTheLinkedPairAndSaysWhetherTheBootFilesChanged) {
    Result r = Kv({"select", "GAMES WITH EMS", "--discard"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "The boot files now hold \"Games with EMS\" (auto000.kv, cfg000.kv); restart to use them.\n");
    // Drive gives one string: AUTOEXEC.BAT, CONFIG.SYS, then the entry files recorded as in force
    // for each, joined with bars.
    EXPECT_EQ(Drive(c, home), kGamesAutoexec + "|" + kEmsConfig + "|auto000.kv|cfg000.kv");
    EXPECT_EQ(TestDrives::Read(home / "lastboot.bat"), kOldAutoexec);
    EXPECT_EQ(TestDrives::Read(home / "lastboot.sys"), kOldConfig);

    // The same entry by its file name. The boot files hold it already, so the status is 0 and not
    // 3: no restart is needed.
    r = Kv({"select", "auto000.kv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "The boot files already hold \"Games with EMS\" (auto000.kv, cfg000.kv).\n");

    // A Config entry alone leaves AUTOEXEC.BAT and its record.
    r = Kv({"select", "Plain"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Drive(c, home), kGamesAutoexec + "|" + kPlainConfig + "|auto000.kv|cfg001.kv");
}

TEST_F(CommandLineTest, AnUnknownOrAmbiguousNameOrABadCommandChangesNothing) {
    // Adds a second autoexec record described as Work, so that name no longer points to one entry
    // while each file name still does.
    TestDrives::Write(home / "desc.kv", TestDrives::Read(home / "desc.kv") +
                                            RecordBytesByHand("Work", "auto002.kv", "", "", 555, ENTRY_AUTOEXEC));
    // A home too long for the settings' field, which would be cut to the folder it starts with.
    const std::string longFolder(254, 'a');
    // This folder exists, so a home cut back to it would be accepted; only a check of the length
    // itself can refuse the longer path.
    fs::create_directories(c / longFolder);
    const std::string badHome = "kv: --home takes a drive and a directory, such as C:\\KOLVARAN\n";
    const std::string before = Snapshot(c);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The diff case gives an unknown name and one argument too many, and the expected message is
    // about the count: arguments are counted before a name is looked up. An ambiguous name lists
    // just its matches, an unknown one lists the boot entries there are, without the program Doom.
    const Case cases[] = {
        {{"list", "--home", "C:\\" + longFolder + "\\sub"}, badHome},
        {{"list", "--home", "1:\\KOLVARAN"}, badHome},
        {{"select", "Work"},
         "kv: \"Work\" names more than one entry:\n  autoexec  Work  auto001.kv\n  autoexec  Work  auto002.kv\n"},
        {{"select", "Nope"},
         "kv: no entry is called \"Nope\"; the entries are:\n"
         "  autoexec  Games with EMS  auto000.kv\n  autoexec  Work            auto001.kv\n"
         "  autoexec  Work            auto002.kv\n"
         "  config    EMS             cfg000.kv\n  config    Plain           cfg001.kv\n"},
        {{"diff", "Nope", "x"}, "kv: diff takes one NAME; kv --help shows how\n"},
        {{"select"}, "kv: select takes one NAME; kv --help shows how\n"},
        {{"list", "--restart"}, "kv: list takes no option --restart; kv --help lists them\n"},
        {{"boot"}, "kv: unknown command \"boot\"; kv --help lists them\n"},
        {{"restore"}, "kv: nothing to restore: no Select or program run has replaced the boot files yet\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args[0]);
        Result r = Kv(k.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, k.err);
        EXPECT_EQ(Snapshot(c), before);
    }
    // A drive folder that is gone is named with its variable, not blamed on the home.
    setenv("KOLVARAN_DRIVE_C", (drives.Root() / "gone").c_str(), 1);
    platform::ResetDosFiles();
    Result gone = Kv({"status"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.err, "kv: cannot use the boot drive: C: is the host folder " + (drives.Root() / "gone").string() +
                            " (KOLVARAN_DRIVE_C), which does not exist or cannot be read\n");
    setenv("KOLVARAN_DRIVE_C", c.c_str(), 1);
    platform::ResetDosFiles();
    fs::remove_all(home);
    Result r = Kv({"list", "--home", "C:\\TOOLS\\KV"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: there is no home directory C:\\TOOLS\\KV; install Kolvaran there, or give --home\n");
    EXPECT_EQ(Kv({"--version"}).out, "kv (Kolvaran) 1.1\n");
    EXPECT_NE(Kv({"--help"}).out.find("kv COMMAND [OPTIONS]"), std::string::npos);
}

TEST_F(CommandLineTest, CheckReportsAMissingDriverByFileAndLineAndSelectRefusesIt) {
    fs::remove(c / "DOS/EMM386.EXE");
    const std::string before = Snapshot(c);
    Result r = Kv({"check", "EMS"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "C:\\kolvaran\\cfg000.kv:2: names C:\\DOS\\EMM386.EXE, which does not exist\n");
    // Without a name, check goes through the entries. Both Games with EMS and EMS lead to
    // cfg000.kv, yet its finding is reported once.
    r = Kv({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "C:\\kolvaran\\cfg000.kv:2: names C:\\DOS\\EMM386.EXE, which does not exist\n");
    EXPECT_EQ(Kv({"check", "Work"}).status, 0);

    // The finding is in the linked config file and not in the named entry: select checks both
    // files of the pair before it writes either, so a refusal leaves the drive as it was.
    r = Kv({"select", "Games with EMS"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kv: C:\\kolvaran\\cfg000.kv:2: names C:\\DOS\\EMM386.EXE, which does not exist\n"
              "kv: nothing changed; --force selects \"Games with EMS\" (auto000.kv, cfg000.kv) anyway\n");
    EXPECT_EQ(Snapshot(c), before);
    EXPECT_EQ(Kv({"select", "Games with EMS", "--force"}).status, 3);
    EXPECT_EQ(Drive(c, home), kGamesAutoexec + "|" + kEmsConfig + "|auto000.kv|cfg000.kv");
}

TEST_F(CommandLineTest, CheckKnowsWhatDosReads) {
    // Empty files are enough: the check asks whether a named file exists, not what is in it.
    TestDrives::Write(c / "DOS/MOUSE.COM", "");
    TestDrives::Write(c / "COMMAND.COM", "");
    struct Case {
        std::int16_t kind;
        std::string bytes;
        std::vector<std::string> findings;
    };
    // In the third case the length 36 is given because the text holds a NUL that would otherwise
    // end it: 9 bytes for the FILES line, 12 for BUFFERS, 6 for X and Y, 5 for the line with the
    // NUL and 4 for LAST. A Ctrl+Z with nothing after it gives no finding. In the AUTOEXEC cases
    // MOUSE is found as MOUSE.COM, and a name that begins with a variable such as %X% is passed
    // over, since its folder is not known.
    const Case cases[] = {
        {ENTRY_CONFIG,
         "device=c:\\dos\\himem.sys\r\nDEVICEHIGH /L:1 =C:\\DOS\\ANSI.SYS\r\nINSTALL=\\DOS\\SHARE.EXE\r\n"
         "SHELL=C:\\COMMAND.COM C:\\ /P\r\nDEVICE?=Q:\\CD.SYS\r\nFILES=30\r\n",
         {"F:2: names C:\\DOS\\ANSI.SYS, which does not exist", "F:3: names \\DOS\\SHARE.EXE, which does not exist",
          "F:5: names Q:\\CD.SYS, on drive Q:, which is not mapped"}},
        {ENTRY_AUTOEXEC,
         "@ECHO OFF\r\nLH /L:0;1 C:\\DOS\\MOUSE\r\nCD\\GAMES\r\nC:\r\nLOADHIGH C:\\DOS\\DOSKEY\r\n"
         "CALL C:\\GO.BAT\r\n%X%\\RUN.EXE\r\nC:\\KOLVARAN\\KV.EXE\r\n",
         {"F:5: names C:\\DOS\\DOSKEY, which does not exist", "F:6: names C:\\GO.BAT, which does not exist",
          "F:8: starts C:\\KOLVARAN\\KV.EXE, which is not on the drive (kv runs on the host); run install again, or "
          "write CALL C:\\KOLVARAN\\KVBOOT.BAT in its place"}},
        {ENTRY_CONFIG, std::string("FILES=30\nBUFFERS=20\r\nX\r\rY\r\nA\0B\r\nLAST", 36) + "\x1a" + "junk",
         {"F:1: the line ends with LF alone, not CR LF", "F:3: a CR without LF inside the line", "F:4: a NUL byte",
          "F:5: the last line has no line end", "F:5: text after a Ctrl+Z, which DOS does not read"}},
        {ENTRY_CONFIG, "FILES=30\r\n\x1a", {}},
        // A name without a drive is found from the root of the boot drive, not taken for a
        // drive letter; a switch glued to the name is not part of it.
        {ENTRY_CONFIG,
         "DEVICE=dos\\himem.sys\r\nDEVICE=setver.exe\r\nDEVICE=C:\\DOS\\HIMEM.SYS/TESTMEM:OFF\r\n"
         "INSTALL=DOS\\MOUSE.COM /Y\r\n",
         {"F:2: names setver.exe, which does not exist"}},
        // Redirections and switches end the program's name.
        {ENTRY_AUTOEXEC, "C:\\DOS\\MOUSE.COM>NUL\r\nC:\\DOS\\MOUSE/Y\r\nC:\\DOS\\MOUSE|MORE\r\nC:\\NO.EXE<IN\r\n",
         {"F:4: names C:\\NO.EXE, which does not exist"}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> found;
        for (const BootFinding& f : CheckBootText(k.kind, "F", k.bytes)) found.push_back(FormatFinding(f));
        EXPECT_EQ(found, k.findings) << k.bytes;
    }
}

TEST_F(CommandLineTest, DiffShowsWhatSelectWouldChange) {
    // One line is shared; on the old side the PATH line makes 2, on the new side two added lines
    // make 3, hence -1,2 +1,3. Nothing is written: the check below finds no settings file either.
    Result r = Kv({"diff", "Games with EMS"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "--- C:\\AUTOEXEC.BAT\n+++ C:\\AUTOEXEC.BAT (auto000.kv)\n@@ -1,2 +1,3 @@\n @ECHO OFF\n"
              "-PATH C:\\DOS\n+SET GAMES=1\n+CALL C:\\KOLVARAN\\KVBOOT.BAT\n"
              "--- C:\\CONFIG.SYS\n+++ C:\\CONFIG.SYS (cfg000.kv)\n@@ -1,2 +1,3 @@\n DEVICE=C:\\DOS\\HIMEM.SYS\n"
              "-FILES=30\n+DEVICE=C:\\DOS\\EMM386.EXE RAM\n+FILES=40\n");
    EXPECT_EQ(Drive(c, home), kOldAutoexec + "|" + kOldConfig + "|no settings file");
    // Work's AUTOEXEC text equals the file on the drive, so that half is left out altogether and
    // only CONFIG.SYS has a header.
    EXPECT_EQ(Kv({"diff", "auto001.kv"}).out, "--- C:\\CONFIG.SYS\n+++ C:\\CONFIG.SYS (cfg001.kv)\n@@ -1,2 +1,1 @@\n"
                                               "-DEVICE=C:\\DOS\\HIMEM.SYS\n-FILES=30\n+FILES=20\n");
}

// Entry file names and a home are bytes of stored files too (desc.kv, AUTOEXEC.BAT): no
// message or diff of the commands sends their control bytes to the terminal.
TEST_F(CommandLineTest, NamesFromStoredFilesReachNoTerminalAsControlSequences) {
    const std::string name = "e\x1b[2J.kv";
    // The added line names a program that does not exist, so that select refuses and prints the
    // hint with --force, one more message in which the file name appears.
    TestDrives::Write(home / name, kOldAutoexec + "X:\\GONE.EXE\r\n");
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("Esc", name, "", "", 0, ENTRY_AUTOEXEC));
    const std::string shown = "e\u2190[2J.kv";
    Result r = Kv({"diff", "Esc"});
    EXPECT_EQ(r.out, "--- C:\\AUTOEXEC.BAT\n+++ C:\\AUTOEXEC.BAT (" + shown + ")\n@@ -1,2 +1,3 @@\n"
                     " @ECHO OFF\n PATH C:\\DOS\n+X:\\GONE.EXE\n");
    r = Kv({"select", "Esc"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--force selects \"Esc\" (" + shown + ") anyway\n"), std::string::npos) << r.err;
    r = Kv({"select", "Esc", "--force", "--discard"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "The boot files now hold \"Esc\" (" + shown + "); restart to use them.\n");

    // Now the name comes from the KV.EXE line. The folder does not exist, so the error has to
    // print it, with an ESC ] sequence that sets a window title and ends with BEL.
    TestDrives::Write(c / "AUTOEXEC.BAT", "C:\\K\x1b]0;x\x07\\KV.EXE\r\n");
    r = Kv({"status"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err;
    // C1 controls in UTF-8, an overlong ESC, and bytes that are not UTF-8, which a terminal
    // may take for them.
    for (const std::string folder : {"K\xc2\x9b" "2J", "K\xc0\x9b" "2J", "K\x9b" "2J"}) {
        // All three spellings contain the byte 0x9b: after 0xc2 it is the C1 control CSI, after
        // 0xc0 an overlong ESC, and alone it is no valid UTF-8. One search for that byte therefore
        // covers them. The literals are split before 2J because a hex escape would take the 2 as
        // another digit.
        TestDrives::Write(c / "AUTOEXEC.BAT", "C:\\" + folder + "\\KV.EXE\r\n");
        r = Kv({"status"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.find('\x9b'), std::string::npos) << r.err;
    }
    // A host path in JSON stays valid UTF-8.
    fs::create_directories(c / "K\x9b" "2J");
    // The folder just made has the name the last pass of the loop left in AUTOEXEC.BAT, so the
    // home is found now. On the host its name holds the lone byte 0x9b, which is not UTF-8; taken
    // as code page 437 it is the cent sign, and that is what the JSON holds.
    r = Kv({"status", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"homeDirectoryHost\": \"" + (c / "K\u00a2" "2J").string() + "\""), std::string::npos) << r.out;
    TestDrives::Write(c / "AUTOEXEC.BAT", "C:\\K\x1b]0;x\x07\\KV.EXE\r\n");
    fs::create_directories(c / "K\x1b]0;x\x07");
    r = Kv({"restore"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kv: nothing to restore: "), std::string::npos) << r.err;
}

TEST(UnifiedDiffTest, HunksKeepThreeLinesOfContext) {
    std::vector<std::string> a, b;
    for (int i = 1; i <= 20; ++i) a.push_back(std::to_string(i));
    b = a;
    b[1] = "two";
    b.erase(b.begin() + 15);
    EXPECT_EQ(UnifiedDiff(a, b, "a", "b"),
              "--- a\n+++ b\n@@ -1,5 +1,5 @@\n 1\n-2\n+two\n 3\n 4\n 5\n@@ -13,7 +13,6 @@\n 13\n 14\n 15\n-16\n 17\n 18\n 19\n");
    // Equal texts give an empty string, without even the two header lines, which lets diff leave
    // out a file that would not change.
    EXPECT_EQ(UnifiedDiff(a, a, "a", "b"), "");
    // An empty side is written as 0,0, the unified diff form for a range that holds no line.
    EXPECT_EQ(UnifiedDiff({}, {"x"}, "a", "b"), "--- a\n+++ b\n@@ -0,0 +1,1 @@\n+x\n");
}

TEST_F(CommandLineTest, RestorePutsBackThePairTheLastSelectReplaced) {
    ASSERT_EQ(Kv({"select", "Work"}).status, 3);
    const std::string a = Drive(c, home);
    ASSERT_EQ(Kv({"select", "Games with EMS"}).status, 3);
    Result r = Kv({"restore"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "The boot files the last change replaced are back; restart to use them.\n");
    EXPECT_EQ(Drive(c, home), a);
    // The records in force go back along with the files. The texts are spelled out as well, so a
    // wrong state after the first Select could not pass by matching itself.
    EXPECT_EQ(Drive(c, home), kOldAutoexec + "|" + kPlainConfig + "|auto001.kv|cfg001.kv");
    // The pair restore replaced is kept in its turn.
    EXPECT_EQ(Kv({"restore"}).status, 3);
    EXPECT_EQ(Drive(c, home), kGamesAutoexec + "|" + kEmsConfig + "|auto000.kv|cfg000.kv");
}

}  // namespace
