/*
 * Checks the start line parser, the text of the armed run and the whole of ArmChosenProgram
 * against drives made of test folders. The ArmTest cases put program and entry files under `home`
 * and `c`, pick one with Choose, call Arm, and then compare its return value, the reported errors
 * and the bytes left on disk. The catalogue and settings are shared globals, so within one test a
 * later Arm sees what earlier steps left there. Several tests rely on this and run a chain of
 * steps whose order matters.
 */
#include "boot/dos_side.h"

#include <gtest/gtest.h>

#include <cstring>

#include "boot/fixed_text.h"
#include "boot/home_fixture.h"

namespace {

using platform::TestDrives;
namespace fs = std::filesystem;

// Lays out the 280 bytes directly: four fields of 70 bytes, at 0 the pre-command, at 70 the
// options, at 140 the post-command and at 210 the path. Each replace puts in as many bytes as it
// takes out, so the size stays 280, and a text shorter than 70 bytes keeps a NUL after it.
std::string ProgramFileByHand(const char* pre, const char* options, const char* post, const char* path) {
    std::string bytes(280, '\0');
    bytes.replace(0, std::strlen(pre), pre);
    bytes.replace(70, std::strlen(options), options);
    bytes.replace(140, std::strlen(post), post);
    bytes.replace(210, std::strlen(path), path);
    return bytes;
}

// The same four fields in memory, for the functions that take a ProgramData and read no file.
ProgramData Program(const char* pre, const char* options, const char* post, const char* path) {
    ProgramData data;
    SetFieldText(data.preCommand, pre);
    SetFieldText(data.options, options);
    SetFieldText(data.postCommand, post);
    SetFieldText(data.programPath, path);
    return data;
}

TEST(DosSideTest, StartLinesOldAndNewNameTheirHome) {
    struct Case {
        const char* line;
        StartLineKind kind;
        const char* home;
    };
    // The home is expected in the letter case of the line. A program without a folder is still
    // recognised, with an empty home. The last two rows end in a known name, but a letter stands
    // before it instead of a separator, so they start something else.
    const Case cases[] = {
        {"CALL C:\\KOLVARAN\\KVBOOT.BAT", StartLineKind::Current, "C:\\KOLVARAN"},
        {"@call d:\\tools\\kv\\kvboot.bat", StartLineKind::Current, "d:\\tools\\kv"},
        {"C:\\KOLVARAN\\KVBOOT.BAT", StartLineKind::Current, "C:\\KOLVARAN"},
        {"C:\\KOLVARAN\\KV.EXE", StartLineKind::Old, "C:\\KOLVARAN"},
        {"c:\\tools\\kv\\kv.exe c:\\tools\\kv", StartLineKind::Old, "c:\\tools\\kv"},
        {"C:\\KOLVARAN\\KV.EXE \\TOOLS\\KV", StartLineKind::Old, "\\TOOLS\\KV"},
        {"LH C:\\KOLVARAN\\KV.EXE /X", StartLineKind::Old, "C:\\KOLVARAN"},
        {"KV.EXE", StartLineKind::Old, ""},
        {"REM C:\\KOLVARAN\\KV.EXE", StartLineKind::None, ""},
        {"ECHO KVBOOT.BAT", StartLineKind::None, ""},
        {"C:\\KOLVARAN\\MYKVBOOT.BAT", StartLineKind::None, ""},
        {"C:\\KOLVARAN\\NOTKV.EXE", StartLineKind::None, ""},
    };
    for (const Case& k : cases) {
        const StartLine start = ReadStartLine(k.line);
        EXPECT_EQ(start.kind, k.kind) << k.line;
        EXPECT_EQ(start.home, k.home) << k.line;
    }
}

TEST(DosSideTest, TheArmedRunCallsABatchAndKeepsPercentSigns) {
    struct Case {
        ProgramData data;
        const char* text;
    };
    // Empty commands leave no blank line in the run. The lower-case go.bat still gets its CALL,
    // and "%1" becomes "%%1", so that DOS hands it on as text and does not fill in a batch
    // argument.
    const Case cases[] = {
        {Program("", "", "", "C:\\UTIL\\EDIT.EXE"), "REM prog000.kv\nC:\\UTIL\\EDIT.EXE\n"},
        {Program("cd \\g", "/v 50%", "cd \\", "C:\\G\\G.COM"), "REM prog000.kv\ncd \\g\nC:\\G\\G.COM /v 50%%\ncd \\\n"},
        {Program("", "%1 x", "echo done", "c:\\g\\go.bat"), "REM prog000.kv\nCALL c:\\g\\go.bat %%1 x\necho done\n"},
    };
    for (const Case& k : cases) EXPECT_EQ(ArmedRunText("prog000.kv", k.data), k.text);

    // What DOS reads: the CALL and the doubled % count.
    ProgramData data = Program("", "", "", "C:\\G\\GO.BAT");
    // The 64 signs fit the field but take 128 bytes in the batch: with "CALL " (5), the path (11)
    // and a space that makes 145.
    SetFieldText(data.options, std::string(64, '%'));
    EXPECT_EQ(LongestRunLine(data), 5 + 11 + 1 + 128u);
    EXPECT_EQ(RunLineTooLong("Go", data), "The command line of \"Go\" is 145 bytes long; DOS reads at most 127");
    SetFieldText(data.options, std::string(63 - 6, 'x') + "%%%");  // 5 + 11 + 1 + 57 + 6 = 80
    EXPECT_EQ(RunLineTooLong("Go", data), std::nullopt);
}

// Each test starts from a fresh fixture object; Errors() gives the reports in the order they were
// made.
class ArmTest : public HomeFixture {
protected:
    // Fills the two globals ArmChosenProgram reads. The record is cleared first, so that a second
    // Choose in one test inherits nothing from the first. An empty autoexec or config name means
    // the program has no link for that boot file.
    void Choose(const char* programFile, const char* autoexec, const char* config, const char* description = "Edit") {
        SetFieldText(catalogue.chosenProgram, programFile);
        ClearRecord(catalogue.programRecord);
        catalogue.programRecord.type = ENTRY_PROGRAM;
        SetFieldText(catalogue.programRecord.description, description);
        SetFieldText(catalogue.programRecord.programFile, programFile);
        SetFieldText(catalogue.programRecord.autoexecFile, autoexec);
        SetFieldText(catalogue.programRecord.configFile, config);
    }
    // `answer` stands for the user's reply about missing files. No ReadyToArm is passed, so the
    // default decision on hand edits applies.
    static int Arm(bool answer = true) {
        return ArmChosenProgram([answer](const std::vector<BootFinding>&) { return answer; });
    }
    // Encoded as a text write would do it, because the tests read the file back as raw bytes.
    std::string BootBatch() const { return platform::EncodeText(BootBatchText("C:\\KOLVARAN")); }
};

TEST_F(ArmTest, AProgramWhoseEntriesAreInForceIsArmedWithoutRestart) {
    TestDrives::Write(c / "UTIL/EDIT.EXE", "");
    TestDrives::Write(home / "prog000.kv", ProgramFileByHand("", "/f x", "", "C:\\UTIL\\EDIT.EXE"));
    // The entry in force is the one the program links, and its config link is empty, so nothing
    // differs and the result is 1, not 3.
    SetFieldText(settings.currentAutoexec, "auto000.kv");
    Choose("prog000.kv", "auto000.kv", "");
    EXPECT_EQ(Arm(), 1);
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "c:\\kolvaran\\tmp.run\r\n");
    // tmp.run holds the bare commands; only KVRUN.BAT starts with the REM line that
    // ArmedProgramFile reads.
    EXPECT_EQ(TestDrives::Read(home / "tmp.run"), "C:\\UTIL\\EDIT.EXE /f x\r\n");
    EXPECT_EQ(TestDrives::Read(home / "KVRUN.BAT"), "REM prog000.kv\r\nC:\\UTIL\\EDIT.EXE /f x\r\n");
    EXPECT_EQ(TestDrives::Read(home / "KVBOOT.BAT"), BootBatch());
    EXPECT_EQ(ArmedProgramFile(), "prog000.kv");
    EXPECT_FALSE(fs::exists(c / "autoexec.bat"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ArmTest, AnotherConfigurationIsWrittenAndNeedsARestart) {
    TestDrives::Write(c / "G/G.EXE", "");
    TestDrives::Write(home / "prog001.kv", ProgramFileByHand("cd \\g", "", "", "C:\\G\\G.EXE"));
    TestDrives::Write(home / "auto003.kv", "GAME\r\n");
    TestDrives::Write(c / "CONFIG.SYS", "KEEP\r\n");
    // Both records are set, but the program links only an autoexec entry: that record must move to
    // auto003.kv while cfg000.kv stays.
    SetFieldText(settings.currentAutoexec, "auto000.kv");
    SetFieldText(settings.currentConfig, "cfg000.kv");
    Choose("prog001.kv", "auto003.kv", "");
    EXPECT_EQ(Arm(), 3);
    EXPECT_EQ(TestDrives::Read(home / "tmp.run"), "cd \\g\r\nC:\\G\\G.EXE\r\n");
    EXPECT_EQ(TestDrives::Read(home / "KVRUN.BAT"), "REM prog001.kv\r\ncd \\g\r\nC:\\G\\G.EXE\r\n");
    EXPECT_EQ(TestDrives::Read(c / "autoexec.bat"), "GAME\r\n");
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "KEEP\r\n");
    // CONFIG.SYS did not change, so neither does its record.
    EXPECT_EQ(FieldText(settings.currentAutoexec), "auto003.kv");
    EXPECT_EQ(FieldText(settings.currentConfig), "cfg000.kv");
    // Two neighbouring fields of 13 bytes each: 10 characters and 3 NULs, then 9 characters and 4
    // NULs. The expected string is given its length of 26, since it would otherwise end at the
    // first NUL.
    EXPECT_EQ(TestDrives::Read(home / "Kolvaran.cfg").substr(479, 26),
              std::string("auto003.kv\0\0\0cfg000.kv\0\0\0\0", 26));
}

// Refused before anything is written: no run batch, no boot file, no record in force.
TEST_F(ArmTest, ARunThatCannotWorkInDosChangesNothing) {
    TestDrives::Write(c / "G/G.EXE", "");
    TestDrives::Write(c / "G/GO.BAT", "");
    TestDrives::Write(home / "auto003.kv", "DEVICE=C:\\NONE.SYS\r\nGAME\r\n");
    TestDrives::Write(home / "cfg003.kv", "DEVICE=C:\\DOS\\GONE.SYS\r\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "OLD\r\n");
    // Doubled they take 120 bytes; with "CALL ", C:\G\GO.BAT and a space the line is 5 + 11 + 1 +
    // 120 = 137.
    const std::string longOptions(60, '%');
    struct Case {
        const char* name;
        std::string program;
        const char* config;
        bool answer;
        const char* error;  // nothing reported when the user said No
    };
    // The first three rows answer Yes, so their refusal can only come from the checks. In the last
    // one the program is fine and the No alone stops the run.
    const Case cases[] = {
        {"no program", ProgramFileByHand("", "", "", "C:\\G\\NONE.EXE"), "", true,
         "The program of \"Edit\" names C:\\G\\NONE.EXE, which does not exist"},
        {"unmapped drive", ProgramFileByHand("", "", "", "Q:\\G.EXE"), "", true,
         "The program of \"Edit\" names Q:\\G.EXE, on drive Q:, which is not mapped"},
        {"too long", ProgramFileByHand("", longOptions.c_str(), "", "C:\\G\\GO.BAT"), "", true,
         "The command line of \"Edit\" is 137 bytes long; DOS reads at most 127"},
        {"a missing driver, answered No", ProgramFileByHand("", "", "", "C:\\G\\G.EXE"), "cfg003.kv", false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The whole list of errors is compared below, so reports of the previous row must go
        // first.
        ResetErrorReports();
        TestDrives::Write(home / "prog000.kv", k.program);
        Choose("prog000.kv", "auto003.kv", k.config);
        EXPECT_EQ(Arm(k.answer), 0);
        EXPECT_EQ(Errors(), k.error ? std::vector<std::string>{k.error} : std::vector<std::string>{});
        // KVBOOT.BAT is the first file a run writes, so its absence shows that the refusal came
        // before any write.
        for (const char* name : {"kv.run", "tmp.run", "KVRUN.BAT", "KVBOOT.BAT", "Kolvaran.cfg"})
            EXPECT_FALSE(fs::exists(home / name)) << name;
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "OLD\r\n");
    }
    // Yes to the question arms it anyway.
    EXPECT_EQ(Arm(true), 3);
    // The last row is still chosen, with both of its links, so the same run that No had stopped
    // now replaces the boot files.
    EXPECT_TRUE(fs::exists(home / "KVRUN.BAT"));
}

TEST_F(ArmTest, FailuresAreReportedAndLeaveNothingArmed) {
    TestDrives::Write(c / "X.EXE", "");
    // kv.run still names the batch of an earlier run: a failed run must not leave it so.
    TestDrives::Write(home / "kv.run", "c:\\kolvaran\\tmp.run\r\n");
    TestDrives::Write(home / "tmp.run", "C:\\OLD.EXE\r\n");
    // No such program file exists in the home.
    Choose("prog005.kv", "", "");
    EXPECT_EQ(Arm(), 0);
    // This file exists, one folder above the home, yet it is reported just like a missing one: a
    // name that leads out of the home is not opened.
    TestDrives::Write(c / "prog.kv", ProgramFileByHand("", "", "", "C:\\X.EXE"));
    Choose("..\\prog.kv", "", "");
    EXPECT_EQ(Arm(), 0);
    // Both refusals came while loading, before tmp.run is touched.
    EXPECT_EQ(TestDrives::Read(home / "tmp.run"), "C:\\OLD.EXE\r\n");

    // The configuration cannot be written: the entries in force stay as recorded, kv.run
    // says "exit" again and nothing is armed.
    TestDrives::Write(home / "prog000.kv", ProgramFileByHand("", "", "", "C:\\X.EXE"));
    // The entry file does not exist, which shows only when the boot files are changed. By then
    // kv.run already names tmp.run, so it has to be set back to "exit".
    Choose("prog000.kv", "auto404.kv", "");
    EXPECT_EQ(Arm(), 0);
    EXPECT_TRUE(FieldEmpty(settings.currentAutoexec));
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "exit\r\n");
    EXPECT_FALSE(fs::exists(home / "KVRUN.BAT"));

    // A folder under the file's name makes the write fail. The choice is still the one with
    // auto404.kv, but the run now stops earlier, at tmp.run.
    fs::remove(home / "tmp.run");
    fs::create_directories(home / "tmp.run");  // tmp.run cannot be created
    EXPECT_EQ(Arm(), 0);
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "exit\r\n");
    fs::remove(home / "tmp.run");
    fs::create_directories(home / "KVRUN.BAT");  // nor the armed run
    // Without links no configuration is written, so this failure has no boot files to put back.
    Choose("prog000.kv", "", "");
    EXPECT_EQ(Arm(), 0);
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "exit\r\n");
    // Its configuration, written first, is put back.
    TestDrives::Write(home / "auto003.kv", "GAME\r\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "OLD\r\n");
    Choose("prog000.kv", "auto003.kv", "");
    EXPECT_EQ(Arm(), 0);
    // AUTOEXEC.BAT was replaced by "GAME" before arming failed; the old content and the empty
    // record must both be back.
    EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "OLD\r\n");
    EXPECT_TRUE(FieldEmpty(settings.currentAutoexec));
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "exit\r\n");
    // Reports add up over the whole test: two for program files that could not be opened, one for
    // auto404.kv, one for tmp.run and two for KVRUN.BAT.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Unable to open program data file", "Unable to open program data file",
                                                  "Cannot open autoexec.bat entry file",
                                                  "Unable to create execution file",
                                                  "Unable to create execution file",
                                                  "Unable to create execution file"}));
}

// A damaged program file is never run: a line end in a field would put a command of its
// own into the run. Nothing is written, no configuration, no restart.
TEST_F(ArmTest, ADamagedProgramFileIsReportedAndNeverRun) {
    // The program itself is there, so a refusal below is due to the program file's content.
    TestDrives::Write(c / "X.EXE", "");
    std::string noNul = ProgramFileByHand("", "", "", "C:\\X.EXE");
    // Fills the options field to its last byte, so no NUL ends it; the file keeps its 280 bytes.
    noNul.replace(70, 70, std::string(70, 'o'));
    // The first three have the wrong size, 279 being one byte short. The others have the right
    // size and fail on their content: a control character, a field without an end, or an empty
    // path.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"ten bytes", std::string("C:\\X.EXE\0\0", 10)},
        {"279 bytes", ProgramFileByHand("", "", "", "C:\\X.EXE").substr(0, 279)},
        {"a line end in the options", ProgramFileByHand("", "/x\r\nDEL C:\\AUTOEXEC.BAT", "", "C:\\X.EXE")},
        {"a line end in the path", ProgramFileByHand("", "", "", "C:\\X.EXE\nDEL C:\\CONFIG.SYS")},
        {"a tab in the pre-command", ProgramFileByHand("cd\t\\", "", "", "C:\\X.EXE")},
        {"a Ctrl+Z in the post-command", ProgramFileByHand("", "", "cd \x1A", "C:\\X.EXE")},
        {"a DEL character", ProgramFileByHand("\x7F", "", "", "C:\\X.EXE")},
        {"options without their NUL", noNul},
        {"no program", ProgramFileByHand("cd \\", "", "", "")},
    };
    TestDrives::Write(home / "auto003.kv", "GAME\r\n");
    TestDrives::Write(c / "AUTOEXEC.BAT", "OLD\r\n");
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ResetErrorReports();
        TestDrives::Write(home / "prog000.kv", bytes);
        Choose("prog000.kv", "auto003.kv", "");
        EXPECT_EQ(Arm(), 0);
        EXPECT_EQ(Errors(), std::vector<std::string>{"The program file prog000.kv is damaged"});
        for (const char* file : {"kv.run", "tmp.run", "KVRUN.BAT", "Kolvaran.cfg"})
            EXPECT_FALSE(fs::exists(home / file)) << file;
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "OLD\r\n");
    }
    // High characters (code page 437 text) are no damage.
    TestDrives::Write(home / "prog000.kv", ProgramFileByHand("echo \x82t\xE9", "", "", "C:\\X.EXE"));
    // With no links the configuration cannot differ, so a sound file gives 1.
    Choose("prog000.kv", "", "");
    EXPECT_EQ(Arm(), 1);
}

// The permanent batch follows the home: rewritten when it is missing or differs, and its
// lines stay DOS lines (a % in a folder name doubled).
TEST_F(ArmTest, ThePermanentBatchIsRewrittenWhenItDiffers) {
    // The first call finds no file and creates it; the second finds other text and replaces it.
    ASSERT_TRUE(RefreshBootBatch());
    EXPECT_EQ(TestDrives::Read(home / "KVBOOT.BAT"), BootBatch());
    TestDrives::Write(home / "KVBOOT.BAT", "@ECHO OFF\r\nC:\\KOLVARAN\\KV.EXE\r\n");
    ASSERT_TRUE(RefreshBootBatch());
    EXPECT_EQ(TestDrives::Read(home / "KVBOOT.BAT"), BootBatch());

    const std::string text = BootBatchText("C:\\100%");
    EXPECT_NE(text.find("ECHO Kolvaran>C:\\100%%\\BOOTED.KV\n"), std::string::npos);
    // A single % before the backslash would show up here; in "100%%\" the first % is followed by
    // another, so the search finds nothing.
    EXPECT_EQ(text.find("100%\\"), std::string::npos);
    // A home of 63 characters. The longest line is then the first IF: 13 + 63 + 13 + 13 = 102
    // bytes, below the limit of 127.
    const std::string deep = BootBatchText(std::string("C:\\") + std::string(60, 'D'));
    for (std::string_view rest = deep; !rest.empty();) {
        // `end` is the line's length without its "\n". The loop counts on the batch text ending in
        // "\n", so that each search finds one.
        const std::size_t end = rest.find('\n');
        EXPECT_LE(end, kDosLineLimit);
        rest.remove_prefix(end + 1);
    }
}

}  // namespace
