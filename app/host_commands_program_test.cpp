// A drive set up by the host commands alone is the drive the same steps in the full-screen
// program leave, file for file and byte for byte: entries added, linked, selected, and a
// program added, linked and run.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/kolvaran_fixture.h"
#include "boot/command_line.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

class HostCommandsProgramTest : public KolvaranFixture {
protected:
    void Seed() {
        for (const auto& entry : fs::directory_iterator(c)) fs::remove_all(entry.path());
        TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nSET BLASTER=A220 I5 D1\r\n");
        TestDrives::Write(c / "CONFIG.SYS", "FILES=30\r\n");
        TestDrives::Write(c / "GAMES" / "DOOM.EXE", "");
        TestDrives::Write(home / "kv", "");  // the host's KV.EXE, which an Autoexec entry starts
        TestDrives::Write(home / "desc.kv", "");
    }
    // Every file of the drive by its path on the drive.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(c))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), c).string()] = TestDrives::Read(entry.path());
        return files;
    }
    void Menu(char menu, char row) {
        Alt(KEY_ALT_O);
        Key(static_cast<KeyCode>(menu));
        Key(static_cast<KeyCode>(row));
    }
    // A list dialog shows; its first line is taken.
    void ChooseFirst(const char* title) {
        Then([this, title] {
            EXPECT_TRUE(ScreenHas(title)) << title;
            console.Key(KEY_ENTER);
        });
    }
};

TEST_F(HostCommandsProgramTest, ADriveSetUpByCommandsIsTheOneTheDialogsMake) {
    Seed();
    // Add an entry pair, link it, add a program, link it to the pair, select the pair, and
    // run the program.
    Menu('a', 'a');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Description"));
        console.Type("Games").Key(KEY_ENTER);
    });
    Menu('c', 'a');
    Then([this] { console.Type("EMS").Key(KEY_ENTER); });
    Menu('a', 'n');
    ChooseFirst("Link - Autoexec.bat");
    ChooseFirst("Link - Config.sys");
    Menu('p', 'a');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Add A Program"));
        console.Type("Doom").Key(KEY_TAB).Key(KEY_TAB).Type("-nosound").Key(KEY_ENTER);
    });
    Then([this] { console.Type("C:\\GAMES\\DOOM.EXE").Key(KEY_ENTER); });
    Menu('p', 'n');
    ChooseFirst("Link - Program");
    ChooseFirst("Link - Autoexec.bat");
    ChooseFirst("Link - Config.sys");
    Menu('a', 's');
    ChooseFirst("Select An Autoexec.bat Entry");
    // The boot file lacks the start line its entry was given, so it counts as changed by
    // hand: replaced unkept, as select --discard does below.
    Then([this] {
        EXPECT_TRUE(ScreenHas("AUTOEXEC.BAT was changed by hand"));
        console.Type("n");
    });
    EXPECT_EQ(RunProgram(), 3);
    // After the restart, the program is run from the list kv opens into.
    ResetKolvaranState();
    RegisterKolvaranClasses();
    console.ClearScript();
    ChooseFirst("Run A Program");
    EXPECT_EQ(RunProgram(), 0);
    std::map<std::string, std::string> byDialogs = Files();

    Seed();
    const std::vector<std::vector<std::string>> commands = {
        {"add", "autoexec", "Games"},
        {"add", "config", "EMS"},
        {"link", "Games", "EMS"},
        {"add", "program", "Doom", "--path", "C:\\GAMES\\DOOM.EXE", "--options", "-nosound"},
        {"link", "Doom", "Games", "EMS"},
        {"select", "Games", "--discard"},
        {"run", "Doom"},
    };
    for (const auto& args : commands) {
        CommandOutput output;
        const int status = RunCommandLine(args, output);
        EXPECT_EQ(status, args[0] == "select" ? 3 : 0) << args[0] << ": " << output.err;
    }
    std::map<std::string, std::string> byCommands = Files();
    // The colour table of the settings is the screen's: the full-screen program stores the
    // scheme it shows, a command with no screen the zeros of a home that had no settings,
    // and every start takes the table from the colour mode, not from these bytes.
    for (auto* files : {&byCommands, &byDialogs}) {
        std::string& cfg = files->at("kolvaran/Kolvaran.cfg");
        ASSERT_EQ(cfg.size(), SETTINGS_SIZE);
        cfg.replace(46, COLOR_TABLE_BYTES, COLOR_TABLE_BYTES, '\0');
    }
    EXPECT_EQ(byCommands, byDialogs);
    EXPECT_EQ(byCommands.at("kolvaran/desc.kv").size(), 3 * 111u);
    EXPECT_EQ(byCommands.count("kolvaran/tmp.run"), 1u) << "the run left no batch";
}

}  // namespace
