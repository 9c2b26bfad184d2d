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
