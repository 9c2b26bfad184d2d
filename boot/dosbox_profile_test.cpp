// kv export dosbox: the emulator's memory settings as the entry's CONFIG.SYS asks for them,
// what has no setting kept as comments, and the start-up batch the emulator reads as the
// entry's AUTOEXEC.BAT.
#include <string>
#include <vector>

#include "boot/command_line.h"
#include "boot/command_line_fixture.h"
#include "boot/dosbox_profile.h"
#include "boot/home_fixture.h"

namespace {

using namespace command_drive;

std::string DosSection(const std::string& profile) {
    const std::size_t from = profile.find("[dos]\n"), to = profile.find("\n[autoexec]");
    // 6 is the length of "[dos]\n". The profile has an empty line before [autoexec], and `to`
    // stands on that line's own "\n", so the result still ends with the line end of its last
    // setting or comment.
    return profile.substr(from + 6, to - from - 6);
}

TEST(DosboxProfileTest, TheMemoryLinesBecomeTheEmulatorsSettings) {
    struct Case {
        const char* config;
        DosboxFlavour flavour;
        std::string dos;
    };
    // The whole section is compared, so a comment too many fails as well. The second row shows
    // that letter case does not matter and that the empty line and the remark go unreported. The
    // fourth has a RAM option but no DOS line, hence umb=false; its NOVCPI becomes a setting,
    // while 4096 stays a comment.
    const Case cases[] = {
        {"DEVICE=C:\\DOS\\HIMEM.SYS\nDEVICE=C:\\DOS\\EMM386.EXE RAM\nDOS=HIGH,UMB\n", DosboxFlavour::Dosbox,
         "xms=true\nems=true\numb=true\n"
         "# CONFIG.SYS line 3, DOS=HIGH,UMB: HIGH has no setting: the emulator places its DOS itself\n"},
        {"device=c:\\dos\\himem.sys\ndevicehigh=c:\\dos\\emm386.exe noems novcpi\ndos=umb\nFILES=40\n\nREM x\n",
         DosboxFlavour::Dosbox,
         "xms=true\nems=false\numb=true\n"
         "# CONFIG.SYS line 2, devicehigh=c:\\dos\\emm386.exe noems novcpi: NOVCPI has no setting\n"
         "# CONFIG.SYS line 4, FILES=40: no setting\n"},
        // Without DOS=UMB, or without a provider of upper memory, there is none.
        {"DEVICE=HIMEM.SYS\nDEVICE=EMM386.EXE\nDOS=UMB\n", DosboxFlavour::Staging, "xms=true\nems=true\numb=false\n"},
        {"DEVICE=HIMEM.SYS\nDEVICE=EMM386.EXE RAM 4096 NOVCPI\n", DosboxFlavour::X,
         "xms=true\nems=true\numb=false\nvcpi=false\n"
         "# CONFIG.SYS line 2, DEVICE=EMM386.EXE RAM 4096 NOVCPI: 4096 has no setting\n"},
        {"FILES=20\n", DosboxFlavour::Dosbox, "xms=false\nems=false\numb=false\n# CONFIG.SYS line 1, FILES=20: no setting\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.config);
        std::string error;
        auto profile = DosboxProfile({"\"E\"", "@ECHO OFF\n", k.config, 'C', "/dos/c"}, k.flavour, error);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(profile) << error;
        EXPECT_EQ(DosSection(*profile), k.dos);
    }
}

class ExportTest : public HomeFixture {
protected:
    ExportTest() { SeedDrive(c); }
};

TEST_F(ExportTest, TheProfileMountsTheBootDriveAndRunsTheEntrysAutoexec) {
    // One line for each treatment of the batch text: an indented one, one for each of the three
    // misread first characters, and an empty one, which must stay empty and get no "@".
    TestDrives::Write(home / "auto000.kv", "@ECHO OFF\r\n  SET GAMES=1\r\n%GAMES%\\GO.BAT\r\n# x\r\n[dos]\r\n\r\n"
                                           "C:\\KOLVARAN\\KV.EXE\r\n");
    CommandOutput output;
    ASSERT_EQ(RunCommandLine({"export", "dosbox", "Games with EMS", "--flavour", "staging"}, output), 0) << output.err;
    EXPECT_EQ(output.out,
              "# dosbox-staging profile of \"Games with EMS\" (auto000.kv, cfg000.kv), written by kv export dosbox.\n"
              "# Give it after your own configuration, whose other sections ([cpu], [sblaster], ...) stay:\n"
              "#   dosbox-staging -conf YOUR.conf -conf THIS.conf\n\n"
              "[dos]\nxms=true\nems=true\numb=false\n# CONFIG.SYS line 3, FILES=40: no setting\n\n"
              "[autoexec]\nmount c \"" + c.string() + "\"\nc:\n@ECHO OFF\nSET GAMES=1\n@%GAMES%\\GO.BAT\n@# x\n@[dos]\n\n"
              "C:\\KOLVARAN\\KV.EXE\n");
    EXPECT_EQ(output.err, "");

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each refusal must come with exit code 1 and leave the output empty, so that a redirected
    // profile holds no error text.
    const Case refused[] = {
        {{"export", "dosbox", "Work", "--flavour", "qemu"}, "kv: --flavour takes dosbox, staging or x\n"},
        {{"export", "vmware", "Work"}, "kv: export takes dosbox and one NAME: kv export dosbox NAME\n"},
        {{"export", "dosbox"}, "kv: export takes dosbox and one NAME: kv export dosbox NAME\n"},
    };
    for (const Case& k : refused) {
        CommandOutput o;
        EXPECT_EQ(RunCommandLine(k.args, o), 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, k.err);
    }
    std::string error;
    // The quote is met first and decides; the empty texts do not matter, as the folder is checked
    // before they are looked at.
    EXPECT_FALSE(DosboxProfile({"\"E\"", "", "", 'C', "/dos/\"c\"\n"}, DosboxFlavour::Dosbox, error));
    EXPECT_EQ(error, "the boot drive's folder has a quote or a control character in its name, which a mount line "
                     "cannot hold");
}

}  // namespace
