#include "boot/program_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "boot/fixed_text.h"
#include "boot/home_fixture.h"

namespace {

using platform::TestDrives;
namespace fs = std::filesystem;

ProgramData Program(const char* pre, const char* options, const char* post, const char* path) {
    ProgramData data;
    SetFieldText(data.preCommand, pre);
    SetFieldText(data.options, options);
    SetFieldText(data.postCommand, post);
    SetFieldText(data.programPath, path);
    return data;
}

std::string ProgramFileByHand(const char* pre, const char* options, const char* post, const char* path) {
    std::string bytes(280, '\0');
    bytes.replace(0, std::strlen(pre), pre);
    bytes.replace(70, std::strlen(options), options);
    bytes.replace(140, std::strlen(post), post);
    bytes.replace(210, std::strlen(path), path);
    return bytes;
}

TEST(ProgramFileTest, EncodesAndDecodesFourFieldsOfSeventyBytes) {
    ProgramData data = Program("cd \\games", "/f x", "cd \\", "C:\\GAMES\\DOOM.EXE");
    EXPECT_EQ(std::string(stored::AsText(EncodeProgramData(data))),
              ProgramFileByHand("cd \\games", "/f x", "cd \\", "C:\\GAMES\\DOOM.EXE"));

    std::string stored = ProgramFileByHand("pre", "", "post", "C:\\X.EXE");
    stored.replace(4, 5, "stale");  // bytes after a NUL are not significant
    ProgramData decoded = DecodeProgramData(stored::AsBytes(stored));
    EXPECT_EQ(FieldText(decoded.preCommand), "pre");
    EXPECT_EQ(FieldText(decoded.postCommand), "post");
    EXPECT_EQ(FieldText(decoded.programPath), "C:\\X.EXE");

    // Short, over-long and NUL-less files stay inside the fields.
    decoded = DecodeProgramData(stored::AsBytes(std::string("abc")));
    EXPECT_EQ(FieldText(decoded.preCommand), "abc");
    EXPECT_TRUE(FieldEmpty(decoded.programPath));
    decoded = DecodeProgramData(stored::AsBytes(std::string(1000, 'z')));
    EXPECT_EQ(FieldText(decoded.options), std::string(69, 'z'));
    EXPECT_EQ(FieldText(decoded.programPath), std::string(69, 'z'));
}

TEST(RunBatchTest, LinesForTheCommandsThatAreSet) {
    struct Case {
        ProgramData data;
        const char* text;
    } const cases[] = {
        {Program("", "", "", "C:\\GAMES\\DOOM.EXE"), "C:\\GAMES\\DOOM.EXE\n"},
        {Program("", "/f x", "", "C:\\UTIL\\EDIT.EXE"), "C:\\UTIL\\EDIT.EXE /f x\n"},
        {Program("cd \\games", "-nosound", "cd \\", "DOOM.EXE"), "cd \\games\nDOOM.EXE -nosound\ncd \\\n"},
        {Program("", "", "echo done", "A.EXE"), "A.EXE\necho done\n"},
    };
    for (const auto& k : cases) EXPECT_EQ(RunBatchText(k.data), k.text);
}

using ProgramRunTest = HomeFixture;

TEST_F(ProgramRunTest, ProgramFilesAreExactly280BytesInTheHomeDirectory) {
    ProgramData data = Program("a\nb", "", "", "C:\\X.EXE");  // a line end is stored unchanged
    ASSERT_TRUE(WriteProgramFile("prog000.kv", data));
    EXPECT_EQ(TestDrives::Read(home / "prog000.kv"), ProgramFileByHand("a\nb", "", "", "C:\\X.EXE"));
    ProgramData read;
    ASSERT_TRUE(ReadProgramFile("PROG000.KV", read));
    EXPECT_EQ(FieldText(read.preCommand), "a\nb");

    TestDrives::Write(c / "secret.kv", ProgramFileByHand("x", "", "", "y"));
    EXPECT_FALSE(ReadProgramFile("..\\secret.kv", read));
    EXPECT_FALSE(ReadProgramFile("c:\\secret.kv", read));
    EXPECT_FALSE(WriteProgramFile("..\\secret.kv", data));
    EXPECT_FALSE(ReadProgramFile("prog009.kv", read));
}

class RunChosenProgramTest : public HomeFixture {
protected:
    void Choose(const char* programFile, const char* autoexec, const char* config) {
        SetFieldText(catalogue.chosenProgram, programFile);
        ClearRecord(catalogue.programRecord);
        catalogue.programRecord.type = ENTRY_PROGRAM;
        SetFieldText(catalogue.programRecord.programFile, programFile);
        SetFieldText(catalogue.programRecord.autoexecFile, autoexec);
        SetFieldText(catalogue.programRecord.configFile, config);
    }
};

TEST_F(RunChosenProgramTest, AProgramWhoseEntriesAreInForceRunsWithoutRestart) {
    TestDrives::Write(home / "prog000.kv", ProgramFileByHand("", "/f x", "", "C:\\UTIL\\EDIT.EXE"));
    SetFieldText(settings.currentAutoexec, "auto000.kv");
    Choose("prog000.kv", "auto000.kv", "");
    EXPECT_EQ(RunChosenProgram(), 1);
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "c:\\kolvaran\\tmp.run\r\n");
    EXPECT_EQ(TestDrives::Read(home / "tmp.run"), "C:\\UTIL\\EDIT.EXE /f x\r\n");
    EXPECT_FALSE(fs::exists(c / "autoexec.bat"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RunChosenProgramTest, AnotherConfigurationIsWrittenAndNeedsARestart) {
    TestDrives::Write(home / "prog001.kv", ProgramFileByHand("cd \\g", "", "", "C:\\G\\G.EXE"));
    TestDrives::Write(home / "auto003.kv", "GAME\r\n");
    TestDrives::Write(c / "CONFIG.SYS", "KEEP\r\n");
    SetFieldText(settings.currentAutoexec, "auto000.kv");
    SetFieldText(settings.currentConfig, "cfg000.kv");
    Choose("prog001.kv", "auto003.kv", "");
    EXPECT_EQ(RunChosenProgram(), 3);
    EXPECT_EQ(TestDrives::Read(home / "tmp.run"), "cd \\g\r\nC:\\G\\G.EXE\r\n");
    EXPECT_EQ(TestDrives::Read(c / "autoexec.bat"), "GAME\r\n");
    EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), "KEEP\r\n");
    // CONFIG.SYS did not change, so neither does its record.
    EXPECT_EQ(FieldText(settings.currentAutoexec), "auto003.kv");
    EXPECT_EQ(FieldText(settings.currentConfig), "cfg000.kv");
    EXPECT_EQ(TestDrives::Read(home / "Kolvaran.cfg").substr(479, 26),
              std::string("auto003.kv\0\0\0cfg000.kv\0\0\0\0", 26));
}

TEST_F(RunChosenProgramTest, FailuresAreReportedAndRunNothing) {
    // kv.run still names the batch of an earlier run: a failed run must not leave it so.
    TestDrives::Write(home / "kv.run", "c:\\kolvaran\\tmp.run\r\n");
    TestDrives::Write(home / "tmp.run", "C:\\OLD.EXE\r\n");
    Choose("prog005.kv", "", "");
    EXPECT_EQ(RunChosenProgram(), 0);
    TestDrives::Write(c / "prog.kv", ProgramFileByHand("", "", "", "C:\\X.EXE"));
    Choose("..\\prog.kv", "", "");
    EXPECT_EQ(RunChosenProgram(), 0);
    EXPECT_EQ(TestDrives::Read(home / "tmp.run"), "C:\\OLD.EXE\r\n");

    // The configuration cannot be written: the entries in force stay as recorded, and
    // kv.run says "exit" again.
    TestDrives::Write(home / "prog000.kv", ProgramFileByHand("", "", "", "C:\\X.EXE"));
    Choose("prog000.kv", "auto404.kv", "");
    EXPECT_EQ(RunChosenProgram(), 0);
    EXPECT_TRUE(FieldEmpty(settings.currentAutoexec));
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "exit\r\n");

    fs::remove(home / "tmp.run");
    fs::create_directories(home / "tmp.run");  // tmp.run cannot be created
    EXPECT_EQ(RunChosenProgram(), 0);
    EXPECT_EQ(TestDrives::Read(home / "kv.run"), "exit\r\n");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Unable to open program data file", "Unable to open program data file",
                                                  "Cannot open autoexec.bat entry file",
                                                  "Unable to create execution file"}));
}

// A damaged program file is never run: a line end in a field would put a command of its
// own into tmp.run. Nothing is written, no configuration, no restart.
TEST_F(RunChosenProgramTest, ADamagedProgramFileIsReportedAndNeverRun) {
    std::string noNul = ProgramFileByHand("", "", "", "C:\\X.EXE");
    noNul.replace(70, 70, std::string(70, 'o'));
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
        EXPECT_EQ(RunChosenProgram(), 0);
        EXPECT_EQ(Errors(), std::vector<std::string>{"The program file prog000.kv is damaged"});
        EXPECT_FALSE(fs::exists(home / "kv.run"));
        EXPECT_FALSE(fs::exists(home / "tmp.run"));
        EXPECT_FALSE(fs::exists(home / "Kolvaran.cfg"));
        EXPECT_EQ(TestDrives::Read(c / "AUTOEXEC.BAT"), "OLD\r\n");
    }
    // High characters (code page 437 text) are no damage.
    TestDrives::Write(home / "prog000.kv", ProgramFileByHand("echo \x82t\xE9", "", "", "C:\\X.EXE"));
    Choose("prog000.kv", "", "");
    EXPECT_EQ(RunChosenProgram(), 1);
}

TEST_F(ProgramRunTest, AddingEditingAndDeletingAProgram) {
    TestDrives::Write(home / "desc.kv", RecordBytesByHand("gone", "", "", "", 0, -1));
    programData = Program("", "-x", "", "C:\\A.EXE");
    ClearRecord(catalogue.programRecord);
    SetFieldText(catalogue.programRecord.description, "Editor");
    ASSERT_TRUE(AddProgramEntry());
    EXPECT_EQ(TestDrives::Read(home / "prog000.kv"), ProgramFileByHand("", "-x", "", "C:\\A.EXE"));
    EXPECT_EQ(Catalogue(), RecordBytesByHand("Editor", "", "", "prog000.kv", 0, 55));

    SetFieldText(programData.options, "-y");
    SetFieldText(catalogue.programRecord.description, "Editor 2");
    ASSERT_TRUE(SaveEditedProgram());
    EXPECT_EQ(TestDrives::Read(home / "prog000.kv"), ProgramFileByHand("", "-y", "", "C:\\A.EXE"));
    EXPECT_EQ(Catalogue(), RecordBytesByHand("Editor 2", "", "", "prog000.kv", 0, 55));

    ASSERT_TRUE(DeleteProgramEntry());
    EXPECT_FALSE(fs::exists(home / "prog000.kv"));
    EXPECT_EQ(Catalogue(), RecordBytesByHand("Editor 2", "", "", "prog000.kv", 0, -1));

    // Without a catalogue the new program file is not left behind.
    fs::remove(home / "desc.kv");
    ClearRecord(catalogue.programRecord);
    EXPECT_FALSE(AddProgramEntry());
    EXPECT_TRUE(fs::is_empty(home));
}

}  // namespace
