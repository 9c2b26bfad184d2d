// kv run, and what kv check and the JSON of list and status say about programs and what DOS
// reads, on the drive fixture of the command tests.
#include <string>
#include <vector>

#include "boot/boot_check.h"
#include "boot/command_line.h"
#include "boot/command_line_fixture.h"
#include "boot/dos_side.h"
#include "boot/fixed_text.h"
#include "boot/home_fixture.h"

namespace {

using namespace command_drive;

// HomeFixture is built first, so its drive c is there to be seeded. Each test gets a fresh object,
// so what one test does to the files does not reach the next.
class RunCommandTest : public HomeFixture {
protected:
    RunCommandTest() { SeedDrive(c); }

    // Writes only the program file, in the order pre-command, options, post-command, path. A
    // program beyond the seeded ones also needs its record in desc.kv, or no name finds it.
    void Program(const char* file, const char* pre, const char* options, const char* post, const char* path) {
        PutProgramFile(home / file, path, pre, options, post);
    }
};

TEST_F(RunCommandTest, RunArmsTheProgramAndWritesItsEntriesWhenNotInForce) {
    Program("prog000.kv", "cd \\games", "-skill 4 50%", "cd \\", "C:\\GAMES\\DOOM.EXE");
    Result r = Kv({"run", "doom", "--discard"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Armed \"Doom\" (prog000.kv); the boot files now hold its entries; restart to use them.\n");
    // The batch file doubles the % of the options, since DOS would drop a lone one there; tmp.run
    // below keeps the single %.
    EXPECT_EQ(TestDrives::Read(home / "KVRUN.BAT"),
              "REM prog000.kv\r\ncd \\games\r\nC:\\GAMES\\DOOM.EXE -skill 4 50%%\r\ncd \\\r\n");
    EXPECT_EQ(TestDrives::Read(home / "tmp.run"), "cd \\games\r\nC:\\GAMES\\DOOM.EXE -skill 4 50%\r\ncd \\\r\n");
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "c:\\kolvaran\\tmp.run\r\n");
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), kGamesAutoexec);
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), kEmsConfig);

    // Armed again with its entries in force: nothing to restart. By its file's name too.
    r = Kv({"run", "PROG000.KV", "--restart"});
    // Status 0 in spite of --restart: the first run already put the entries in force, so no boot
    // file is replaced.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Armed \"Doom\" (prog000.kv); it runs at the next boot.\n");
    EXPECT_NE(Kv({"status"}).out.find("\nNext boot runs:   prog000.kv\n"), std::string::npos);
    r = Kv({"status", "--json"});
    EXPECT_NE(r.out.find("\"armed\": {\"program\": \"prog000.kv\", \"description\": \"Doom\"}}\n"), std::string::npos)
        << r.out;
    r = Kv({"list", "--json"});
    EXPECT_NE(r.out.find("\"file\": \"prog000.kv\", \"autoexec\": \"auto000.kv\", \"config\": \"cfg000.kv\", "
                         "\"inForce\": true, \"armed\": true}"),
              std::string::npos)
        << r.out;
    // A boot file without the start line is said of: no boot would run what is armed.
    TestDrives::Write(c / "AUTOEXEC.BAT", kOldAutoexec);
    // The overwritten AUTOEXEC.BAT does not bring status 3 back, and the lost start line is a
    // warning, not an error: it comes before the usual message and the status stays 0.
    r = Kv({"run", "Doom"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "kv: C:\\AUTOEXEC.BAT has no line CALL C:\\KOLVARAN\\KVBOOT.BAT, so no boot runs it; install puts it back\n"
                     "Armed \"Doom\" (prog000.kv); it runs at the next boot.\n");
    // Taken by a boot: nothing is armed any more.
    fs::rename(home / "KVRUN.BAT", home / "KVRUNNOW.BAT");
    // Only KVRUN.BAT was moved, and nothing here removed tmp.run or kv.run, so whether a run is
    // armed hangs on that one file.
    EXPECT_NE(Kv({"status", "--json"}).out.find("\"armed\": null}"), std::string::npos);
}

TEST_F(RunCommandTest, RunRefusesWhatDosCannotRunAndChangesNothing) {
    TestDrives::Write(home / "prog001.kv", "");
    // A second "Doom" makes the description ambiguous. Records are 111 bytes long, so 555 is the
    // offset of the sixth (5 * 111) and 666 below that of the seventh.
    TestDrives::Write(home / "desc.kv", TestDrives::Read(home / "desc.kv") +
                                            RecordBytesByHand("Doom", "", "", "prog001.kv", 555, ENTRY_PROGRAM));
    Program("prog002.kv", "", std::string(60, 'x').c_str(), "", "C:\\GAMES\\DOOM.EXE");
    TestDrives::Write(home / "desc.kv", TestDrives::Read(home / "desc.kv") +
                                            RecordBytesByHand("Long", "", "", "prog002.kv", 666, ENTRY_PROGRAM));
    // Breaks the Config entry that prog000.kv uses, not the program itself, so this is the kind of
    // gap --force may pass over.
    fs::remove(c / "DOS/EMM386.EXE");
    // Taken after the whole setup; as no case may change the drive, one snapshot serves them all.
    const std::string before = Snapshot(c);
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // An unknown name lists every program, an ambiguous one only its matches. A file name still
    // picks one of two equal descriptions, which is how the damaged prog001.kv and the whole
    // prog000.kv are reached.
    const Case cases[] = {
        {{"run", "Quake"},
         "kv: no program is called \"Quake\"; the programs are:\n  Doom  prog000.kv\n  Doom  prog001.kv\n"
         "  Long  prog002.kv\n"},
        {{"run", "Doom"}, "kv: \"Doom\" names more than one program:\n  Doom  prog000.kv\n  Doom  prog001.kv\n"},
        {{"run", "prog001.kv"}, "kv: The program file prog001.kv is damaged\n"},
        {{"run", "prog000.kv"},
         "kv: C:\\kolvaran\\cfg000.kv:2: names C:\\DOS\\EMM386.EXE, which does not exist\n"
         "kv: nothing changed; --force runs \"Doom\" (prog000.kv) anyway\n"},
        {{"run"}, "kv: run takes one NAME; kv --help shows how\n"},
    };
    for (const Case& k : cases) {
        // The last case has no NAME, so args[1] must not be read for it.
        SCOPED_TRACE(k.args.size() > 1 ? k.args[1] : "no name");
        const Result r = Kv(k.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, k.err);
        EXPECT_EQ(Snapshot(c), before);
    }
    // The limit applies to the line as written to the batch file: 17 bytes of path, a blank and 69
    // % signs make 87, but doubling the signs gives 17 + 1 + 138 = 156.
    Program("prog002.kv", "", std::string(69, '%').c_str(), "", "C:\\GAMES\\DOOM.EXE");
    const std::string withLong = Snapshot(c);
    Result r = Kv({"run", "Long"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kv: The command line of \"Long\" is 156 bytes long; DOS reads at most 127\n");
    EXPECT_EQ(Snapshot(c), withLong);
    // --force covers files the entries name, not the program itself: without DOOM.EXE there is
    // nothing to run.
    fs::remove(c / "GAMES/DOOM.EXE");
    r = Kv({"run", "prog000.kv", "--force"});
    EXPECT_EQ(r.err, "kv: The program of \"Doom\" names C:\\GAMES\\DOOM.EXE, which does not exist\n");
    EXPECT_EQ(r.status, 1);

    // --force arms it despite the missing driver.
    TestDrives::Write(c / "GAMES/DOOM.EXE", "");
    // EMM386.EXE is still missing here. An empty DOOM.EXE is enough, as its content is not looked
    // at.
    r = Kv({"run", "prog000.kv", "--force"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(fs::exists(home / "KVRUN.BAT"));
}

TEST_F(RunCommandTest, CheckKnowsProgramsAndWhichConfigFreeDosReads) {
    // Two faults in one program: GONE.EXE does not exist, and the % is the seventh character of
    // "echo 5% done".
    Program("prog000.kv", "echo 5% done", "", "cd \\", "C:\\GAMES\\GONE.EXE");
    Result r = Kv({"check", "Doom"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "C:\\kolvaran\\prog000.kv: the program names C:\\GAMES\\GONE.EXE, which does not exist\n"
              "C:\\kolvaran\\prog000.kv: the pre-command has a lone % at column 7, which DOS drops; %% stands for "
              "a % sign\n");
    // Equal output also shows that the seeded entries have no findings of their own.
    EXPECT_EQ(Kv({"check"}).out, r.out) << "every program is checked";
    TestDrives::Write(c / "GAMES/GONE.EXE", "");
    // The pre-command starts the file, so offset 5 is the digit 5: "echo 5% done" becomes "echo %%
    // done". Replacing one byte by one keeps the file's length and the place of the later fields.
    TestDrives::Write(home / "prog000.kv", TestDrives::Read(home / "prog000.kv").replace(5, 1, "%"));
    EXPECT_EQ(Kv({"check", "prog000.kv"}).status, 0);
    r = Kv({"check", "Quake"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kv: no entry is called \"Quake\""), std::string::npos) << r.err;

    // Two findings come from one file: that it displaces CONFIG.SYS, and that its own line names a
    // missing driver. The programs add none, as both faults were mended above.
    TestDrives::Write(c / "FDCONFIG.SYS", "DEVICE=C:\\FDOS\\JEMM.EXE\r\n");
    r = Kv({"check"});
    EXPECT_EQ(r.out,
              "C:\\FDCONFIG.SYS: FreeDOS reads this file in place of C:\\CONFIG.SYS, so the CONFIG.SYS entries kv "
              "selects do not take effect there\n"
              "C:\\FDCONFIG.SYS:1: names C:\\FDOS\\JEMM.EXE, which does not exist\n");
}

// What DOS rejects or FreeDOS reads, with no finding for what they take.
TEST(DosCheckTest, LinesAsDosAndFreeDosReadThem) {
    platform::TestDrives drives;
    const fs::path c = drives.Map('C');
    // The settings are shared by the whole process and this test has no fixture, so they are reset
    // here and again at the end.
    ResetSettings();
    TestDrives::Write(c / "DOS/MOUSE.COM", "");
    TestDrives::Write(c / "DOS/HIMEM.SYS", "");
    TestDrives::Write(c / "UTIL/GO.BAT", "");
    TestDrives::Write(c / "KEYB.EXE", "");
    struct Case {
        std::int16_t kind;
        std::string bytes;
        // The exact findings in line order; an empty list means the text must pass without any.
        std::vector<std::string> findings;
    };
    // Four bytes of "REM " and 124 more make 128, one over the limit; the first case cuts its
    // second line to 127, which passes.
    const std::string long128 = "REM " + std::string(124, 'x');
    const Case cases[] = {
        {ENTRY_AUTOEXEC, long128 + "\r\n" + long128.substr(0, 127) + "\r\n",
         {"F:1: the line is 128 bytes long; DOS reads at most 127"}},
        {ENTRY_CONFIG, "REM " + std::string(130, 'y') + "\r\n", {"F:1: the line is 134 bytes long; DOS reads at most 127"}},
        {ENTRY_AUTOEXEC,
         "ECHO 100%\r\nECHO %%1 %1 %PATH% 50%% off\r\nIF \"%CONFIG%\"==\"2\" GOTO TWO\r\nREM 5% lone in a remark\r\n",
         {"F:1: a lone % at column 9, which DOS drops; %% stands for a % sign"}},
        {ENTRY_AUTOEXEC,
         "@ECHO OFF\r\nKEYB GR\r\nMOUSE\r\nPATH C:\\DOS;C:\\NONE\r\nMOUSE /Y\r\nGO\r\nSET PATH=%PATH%;C:\\UTIL\r\nGO\r\n"
         "CALL GO\r\nCD\\GAMES\r\nECHO.\r\n:TWO\r\nC:\r\nLH MOUSE\r\nDOOM>NUL\r\n",
         {"F:3: runs MOUSE, which is in no folder of the PATH (none set) nor in C:\\",
          "F:6: runs GO, which is in no folder of the PATH (C:\\DOS;C:\\NONE) nor in C:\\",
          "F:15: runs DOOM, which is in no folder of the PATH (C:\\DOS;C:\\NONE;C:\\UTIL) nor in C:\\"}},
        // FreeDOS's PATH is built from a variable; one that CONFIG.SYS may set is not known.
        {ENTRY_AUTOEXEC,
         "SET DOSDIR=C:\\FDOS\r\nSET PATH=%dosdir%\\BIN\r\nMOUSE\r\nSET PATH=%LANG%\\BIN;%PATH%\r\nNOWHERE\r\n",
         {"F:3: runs MOUSE, which is in no folder of the PATH (C:\\FDOS\\BIN) nor in C:\\"}},
        // FreeDOS's menus: a line for some choices, one without its question, SHELLHIGH.
        {ENTRY_CONFIG,
         "MENU 1 = Plain\r\nMENU 2 = EMS\r\nMENUDEFAULT=1,5\r\n1?DEVICE=C:\\DOS\\HIMEM.SYS\r\n234?DEVICE=C:\\DOS\\NO.SYS\r\n"
         "!DEVICE=C:\\DOS\\NONE.SYS\r\nSHELLHIGH=C:\\FDOS\\COMMAND.COM /P\r\n",
         {"F:5: names C:\\DOS\\NO.SYS, which does not exist", "F:6: names C:\\DOS\\NONE.SYS, which does not exist",
          "F:7: names C:\\FDOS\\COMMAND.COM, which does not exist"}},
        // MS-DOS's menu blocks.
        {ENTRY_CONFIG,
         "[MENU]\r\nMENUITEM=PLAIN, Plain\r\nMENUITEM=EMS\r\n[COMMON]\r\nFILES=30\r\n[EMS]\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n"
         "INCLUDE=COMMON\r\n",
         {}},
        {ENTRY_AUTOEXEC, "C:\\KOLVARAN\\KV.EXE C:\\KOLVARAN\r\n",
         {"F:1: starts C:\\KOLVARAN\\KV.EXE, which is not on the drive (kv runs on the host); run install again, or "
          "write CALL C:\\KOLVARAN\\KVBOOT.BAT in its place"}},
        {ENTRY_AUTOEXEC, "CALL C:\\KOLVARAN\\KVBOOT.BAT\r\n",
         {"F:1: names C:\\KOLVARAN\\KVBOOT.BAT, which does not exist; kv writes it when it arms a run, or install"}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> found;
        // "F" stands in for the file name and so heads each expected finding; CheckBootText gets
        // the text itself and needs no such file.
        for (const BootFinding& f : CheckBootText(k.kind, "F", k.bytes)) found.push_back(FormatFinding(f));
        EXPECT_EQ(found, k.findings) << k.bytes;
    }
    ResetSettings();
}

}  // namespace
