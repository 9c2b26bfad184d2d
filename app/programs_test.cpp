// The program commands through their dialogs on a temporary drive C:, checking desc.kv, the
// program files, kv.run, tmp.run, the boot files and Kolvaran.cfg byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "boot/home_fixture.h"
#include "app/command_fixture.h"
#include "app/programs.h"
#include "core/command_ids.h"

namespace {

// A program file laid out by hand: four 70-byte fields, NUL-padded.
std::string ProgramFileBytes(const std::string& pre, const std::string& options, const std::string& post,
                             const std::string& path) {
    // The size is 4 x 70, with the fields at 0, 70, 140 and 210. Each replace swaps as many bytes
    // as it puts in, so the total stays 280 and the rest of a field stays NUL. A text of 69
    // characters still leaves one NUL before the next field.
    std::string bytes(280, '\0');
    bytes.replace(0, pre.size(), pre);
    bytes.replace(70, options.size(), options);
    bytes.replace(140, post.size(), post);
    bytes.replace(210, path.size(), path);
    return bytes;
}

// Replaces the file-open dialog with a hook that answers from choosePath, while the list and text
// dialogs are driven by queued console steps. A test queues its steps first and then calls the
// command, which uses them up as its dialogs wait for keys.
class ProgramTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        commandHooks.chooseFileToOpen = [this](const std::string& pattern, std::string& path) {
            patterns.push_back(pattern);
            if (!choosePath) return false;
            path = *choosePath;
            return true;
        };
    }
    // What the file-open dialog answers; nothing: cancelled.
    std::optional<std::string> choosePath = "C:\\GAMES\\DOOM.EXE";
    // Gets one entry for each opening of the file dialog, cancelled or not, so its size also tells
    // whether a command got that far.
    std::vector<std::string> patterns;

    // Answers the "ProgramCommand" dialog: each text replaces its field's, then Enter.
    void ThenProgramTexts(const std::string& description, const std::string& pre, const std::string& options,
                          const std::string& post) {
        // The step runs later, inside the command's dialog, so the texts are captured by value.
        // The Tab order is description, pre, options, post. The title is "Add A Program" for Edit
        // as well, because both commands use the same dialog.
        con.Then([=, this] {
            EXPECT_TRUE(Shows("Add A Program"));
            con.Type(description).Key(KEY_TAB).Type(pre).Key(KEY_TAB).Type(options).Key(KEY_TAB).Type(post);
            con.Key(KEY_ENTER);
        });
    }
    // Counts what lies directly in the home directory, so a stray program file shows up whatever
    // its name.
    int HomeFileCount() const {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(home), {}));
    }
};

// Slot and file name are chosen separately. The freed second slot is used again, but its old name
// prog000.kv exists on disk, so the new file becomes prog001.kv and the existing one is not taken
// over.
TEST_F(ProgramTest, AddWritesTheProgramFileAndItsRecordInTheFirstFreeSlot) {
    const std::vector<TestRecord> before = {{"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC},
                                            {"Gone", "", "", "prog000.kv", ENTRY_FREE}};
    Seed(before);
    Write("kolvaran/prog000.kv", "taken");
    ThenProgramTexts("Doom", "cd \\games", "-nosound", "cd \\");
    AddProgram();
    EXPECT_EQ(patterns, std::vector<std::string>{"*.exe"});
    EXPECT_EQ(Read("kolvaran/prog001.kv"), ProgramFileBytes("cd \\games", "-nosound", "cd \\", "C:\\GAMES\\DOOM.EXE"));
    EXPECT_EQ(Catalogue(), CatalogueOf({before[0], {"Doom", "", "", "prog001.kv", ENTRY_PROGRAM}}));
}

TEST_F(ProgramTest, TextsStopAtTheLengthOfTheirFields) {
    const int beeps = con.Beeps();
    ThenProgramTexts(std::string(66, 'd'), std::string(72, 'p'), std::string(70, 'o'), std::string(69, 'q'));
    AddProgram();
    // One beep for each refused character: 66 typed against 64 gives 2, 72 against 69 gives 3, 70
    // against 69 gives 1, and the last text fits exactly.
    EXPECT_EQ(con.Beeps() - beeps, 2 + 3 + 1);
    EXPECT_EQ(Read("kolvaran/prog000.kv"),
              ProgramFileBytes(std::string(69, 'p'), std::string(69, 'o'), std::string(69, 'q'), "C:\\GAMES\\DOOM.EXE"));
    EXPECT_EQ(Catalogue(), CatalogueOf({{std::string(64, 'd'), "", "", "prog000.kv", ENTRY_PROGRAM}}));
}

// A line too long for DOS is said with its limit, and the program is kept as typed: a run
// refuses it until it is shorter.
TEST_F(ProgramTest, AddSaysTheLimitOfALineTooLongForDos) {
    ThenProgramTexts("Doom", "", std::string(60, '%'), "");
    ThenError("DOS reads at most 127");
    AddProgram();
    EXPECT_EQ(shownErrors.size(), 1u);
    EXPECT_EQ(Read("kolvaran/prog000.kv"), ProgramFileBytes("", std::string(60, '%'), "", "C:\\GAMES\\DOOM.EXE"));
    // Within the limit nothing is said: 17 + 1 + 2 * 54 = 126 bytes.
    ThenProgramTexts("Doom 2", "", std::string(54, '%'), "");
    AddProgram();
    EXPECT_EQ(shownErrors.size(), 1u);
    EXPECT_TRUE(Exists("kolvaran/prog001.kv"));
}

// Covers the three ways out before anything is written. The long path is 3 + 63 + 4 = 70
// characters, one more than its field takes, so it is the shortest path that is refused.
TEST_F(ProgramTest, AddEndsWithoutATraceWhenCancelledOrThePathIsTooLong) {
    struct Case {
        const char* name;
        bool cancelTexts;
        std::optional<std::string> path;
        const char* error;
    };
    const Case cases[] = {
        {"texts cancelled", true, "C:\\DOOM.EXE", nullptr},
        {"file dialog cancelled", false, std::nullopt, nullptr},
        {"a path of 70 characters", false, "C:\\" + std::string(63, 'D') + ".EXE",
         "The program's path is longer than 69 characters"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        choosePath = k.path;
        patterns.clear();
        // Capturing by reference works here because AddProgram runs the step within the same pass
        // of the loop.
        if (k.cancelTexts)
            con.Then([&] { con.Type("Doom").Key(KEY_ESC); });
        else
            ThenProgramTexts("Doom", "", "", "");
        if (k.error != nullptr) ThenError(k.error);
        AddProgram();
        // Escape in the text dialog ends the command before the file dialog, so no pattern is
        // recorded. The other two cases open it once.
        EXPECT_EQ(patterns.size(), k.cancelTexts ? 0u : 1u);
        EXPECT_EQ(Catalogue(), "");
        EXPECT_EQ(HomeFileCount(), 1) << "desc.kv alone";
    }
    // Errors add up over the whole loop, so this also shows that neither cancelled case reported
    // one.
    EXPECT_EQ(shownErrors.size(), 1u);
}

// Programs sit in slots 1 and 3 between entries of other types, so a line in a list is not the
// slot number: the second program line is slot 3. Tests that index this table depend on its order.
const std::vector<TestRecord> kPrograms = {
    {"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC},
    {"Doom", "auto000.kv", "cfg000.kv", "prog003.kv", ENTRY_PROGRAM},
    {"Base", "", "cfg000.kv", "", ENTRY_CONFIG},
    {"Editor", "", "", "prog001.kv", ENTRY_PROGRAM},
    {"Network", "auto001.kv", "", "", ENTRY_AUTOEXEC},
    {"Big", "", "cfg001.kv", "", ENTRY_CONFIG},
};

// The file is cut to 200 bytes, which keeps the post text at 140 whole and loses the path at 210.
// The path then reads as empty and the file dialog gets "*.exe" instead.
TEST_F(ProgramTest, EditShowsTheStoredTextsAndRewritesTheSameFileAndRecord) {
    Seed(kPrograms);
    // A short file: what is missing reads as empty fields.
    Write("kolvaran/prog003.kv", ProgramFileBytes("cd \\games", "-old", "cd \\", "C:\\GAMES\\DOOM.EXE").substr(0, 200));
    choosePath = "C:\\GAMES\\DOOM2.EXE";
    con.Then([&] {
        EXPECT_TRUE(Shows("Edit a Program"));
        con.Key(KEY_ENTER);
    });
    con.Then([&] {
        EXPECT_TRUE(Shows("Add A Program"));
        EXPECT_EQ(con.Row(7, 8, 11), "Doom");
        EXPECT_EQ(con.Row(9, 8, 16), "cd \\games");
        EXPECT_EQ(con.Row(11, 8, 11), "-old");
        EXPECT_EQ(con.Row(13, 8, 11), "cd \\");
        // Two Tabs pass over the pre text, so that field and the post text must come back
        // unchanged while the description and options are replaced.
        con.Type("Doom II").Key(KEY_TAB).Key(KEY_TAB).Type("-warp 1").Key(KEY_ENTER);
    });
    EditProgram();
    // The file dialog starts at the program's stored path, which the short file had lost.
    EXPECT_EQ(patterns, std::vector<std::string>{"*.exe"});
    EXPECT_EQ(Read("kolvaran/prog003.kv"), ProgramFileBytes("cd \\games", "-warp 1", "cd \\", "C:\\GAMES\\DOOM2.EXE"));
    std::vector<TestRecord> after = kPrograms;
    // Only the description differs in the catalogue: the entry keeps its slot, its file name and
    // both links.
    after[1].description = "Doom II";
    EXPECT_EQ(Catalogue(), CatalogueOf(after));

    // Edited again: the stored path is where the file dialog starts.
    con.Then([&] { con.Key(KEY_ENTER); });
    con.Then([&] { con.Key(KEY_ENTER); });
    EditProgram();
    EXPECT_EQ(patterns.back(), "C:\\GAMES\\DOOM2.EXE");
}

// The read fails before either dialog opens, so no pattern is recorded, the catalogue stays as it
// was and no program file is created in place of the absent one.
TEST_F(ProgramTest, EditOfAProgramWithoutItsFileIsReported) {
    Seed(kPrograms);
    con.Then([&] { con.Key(KEY_ENTER); });
    ThenError("Unable to open program data file");
    EditProgram();
    EXPECT_TRUE(patterns.empty());
    EXPECT_EQ(Catalogue(), CatalogueOf(kPrograms));
    EXPECT_EQ(HomeFileCount(), 1);
}

TEST_F(ProgramTest, DeleteRemovesTheProgramFileAndFreesItsSlot) {
    Seed(kPrograms);
    Write("kolvaran/prog001.kv", ProgramFileBytes("", "", "", "C:\\E.EXE"));
    Write("kolvaran/prog003.kv", ProgramFileBytes("", "", "", "C:\\D.EXE"));
    con.Then([&] {
        EXPECT_TRUE(Shows("Delete A Program"));
        con.Key(KEY_DN).Key(KEY_ENTER);
    });
    con.Then([&] { con.Type("y"); });
    DeleteProgram();
    std::vector<TestRecord> after = kPrograms;
    // Down moves to the second program, which is slot 3 and owns prog001.kv. Freeing changes the
    // type alone: the old description and file name stay in the record, and the later slots do not
    // move up.
    after[3].type = ENTRY_FREE;
    EXPECT_EQ(Catalogue(), CatalogueOf(after));
    EXPECT_FALSE(Exists("kolvaran/prog001.kv"));
    EXPECT_TRUE(Exists("kolvaran/prog003.kv"));
}

// The second program is given links of its own first, so a kept link can be told from one that was
// emptied or replaced.
TEST_F(ProgramTest, LinkSetsTheChosenLinksAndACancelledListKeepsTheOldOne) {
    // The second line of each list: Editor, Network (auto001.kv), Big (cfg001.kv).
    struct Case {
        const char* name;
        // Holds an answer for each list expected to open. After a cancelled program list there is
        // just one, since the other two must not appear.
        std::vector<bool> confirm;  // program list, AUTOEXEC.BAT list, CONFIG.SYS list
        std::string autoexec, config;
    };
    const Case cases[] = {
        {"all three", {true, true, true}, "auto001.kv", "cfg001.kv"},
        {"the autoexec list cancelled", {true, false, true}, "auto000.kv", "cfg001.kv"},
        {"the config list cancelled", {true, true, false}, "auto001.kv", "cfg000.kv"},
        {"both cancelled", {true, false, false}, "auto000.kv", "cfg000.kv"},
        {"the program list cancelled", {false}, "auto000.kv", "cfg000.kv"},
    };
    const char* titles[] = {"Link - Program", "Link - Autoexec.bat", "Link - Config.sys"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<TestRecord> records = kPrograms;
        records[3].autoexec = "auto000.kv";
        records[3].config = "cfg000.kv";
        Seed(records);
        // An earlier choice in each list must not stand in for a cancelled one.
        SetFieldText(catalogue.chosenAutoexec, "auto009.kv");
        SetFieldText(catalogue.chosenConfig, "cfg009.kv");
        for (std::size_t i = 0; i < k.confirm.size(); ++i) {
            // The index is captured by value because the loop has moved on by the time the step
            // runs.
            con.Then([&, i] {
                EXPECT_TRUE(Shows(titles[i]));
                if (k.confirm[i])
                    con.Key(KEY_DN).Key(KEY_ENTER);
                else
                    con.Key(KEY_ESC);
            });
        }
        LinkProgram();
        records[3].autoexec = k.autoexec;
        records[3].config = k.config;
        EXPECT_EQ(Catalogue(), CatalogueOf(records));
        // A step left over would mean that a list expected by this case never opened.
        EXPECT_EQ(con.PendingSteps(), 0u);
    }
}

TEST_F(ProgramTest, RunWritesTheRunBatchAndTheProgramsConfiguration) {
    const std::string oldAutoexec = Dos("old autoexec\n"), oldConfig = Dos("old config\n");
    const std::string kvRun = Dos("c:\\kolvaran\\tmp.run\n");
    struct Case {
        const char* name;
        TestRecord program;
        std::string programFile;  // none: no file
        const char* currentAutoexec;
        const char* currentConfig;
        bool cancel;
        const char* error;
        int result;
        std::string tmpRun, kvRunAfter, autoexecAfter, inForce;
        bool onDrive = true;        // the program's file is on the drive
        const char* question = "";  // the missing-file question, answered y or n
        bool yes = false;
    };
    const std::string doom = "C:\\GAMES\\DOOM.EXE";
    const Case cases[] = {
        {"no commands, no links", {"Doom", "", "", "prog000.kv", ENTRY_PROGRAM}, ProgramFileBytes("", "", "", doom),
         "auto001.kv", "", false, nullptr, 1, Dos(doom + "\n"), kvRun, oldAutoexec, "no settings file"},
        {"every command", {"Doom", "", "", "prog000.kv", ENTRY_PROGRAM},
         ProgramFileBytes("cd \\games", "/f x", "cd \\", doom), "", "", false, nullptr, 1,
         Dos("cd \\games\n" + doom + " /f x\ncd \\\n"), kvRun, oldAutoexec, "no settings file"},
        {"links in force", {"Doom", "auto000.kv", "cfg000.kv", "prog000.kv", ENTRY_PROGRAM},
         ProgramFileBytes("", "", "", doom), "auto000.kv", "cfg000.kv", false, nullptr, 1, Dos(doom + "\n"), kvRun,
         oldAutoexec, "no settings file"},
        {"an autoexec link not in force", {"Doom", "auto000.kv", "", "prog000.kv", ENTRY_PROGRAM},
         ProgramFileBytes("", "", "", doom), "auto001.kv", "cfg000.kv", false, nullptr, 3, Dos(doom + "\n"), kvRun,
         Dos("A0\n"), "auto000.kv|cfg000.kv"},
        {"no program file", {"Doom", "", "", "prog000.kv", ENTRY_PROGRAM}, "", "", "", false,
         "Unable to open program data file", 0, "<none>", "<none>", oldAutoexec, "no settings file"},
        {"cancelled", {"Doom", "", "", "prog000.kv", ENTRY_PROGRAM}, ProgramFileBytes("", "", "", doom), "", "", true,
         nullptr, 0, "<none>", "<none>", oldAutoexec, "no settings file"},
        {"the program is not on the drive", {"Doom", "", "", "prog000.kv", ENTRY_PROGRAM},
         ProgramFileBytes("", "", "", doom), "", "", false,
         "The program of \"Doom\" names C:\\GAMES\\DOOM.EXE, which does not exist", 0, "<none>", "<none>",
         oldAutoexec, "no settings file", false},
        {"a missing driver, No", {"Doom", "auto002.kv", "", "prog000.kv", ENTRY_PROGRAM},
         ProgramFileBytes("", "", "", doom), "auto001.kv", "", false, nullptr, 0, "<none>", "<none>", oldAutoexec,
         "no settings file", true, "names C:\\DOS\\MOUSE.COM, which does not exist.", false},
        {"a missing driver, Yes", {"Doom", "auto002.kv", "", "prog000.kv", ENTRY_PROGRAM},
         ProgramFileBytes("", "", "", doom), "auto001.kv", "", false, nullptr, 3, Dos(doom + "\n"), kvRun,
         Dos("C:\\DOS\\MOUSE.COM\n"), "auto002.kv|", true, "names C:\\DOS\\MOUSE.COM, which does not exist.",
         true},
    };
    auto readOrNone = [&](const std::string& relative) {
        return Exists(relative) ? Read(relative) : std::string("<none>");
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::filesystem::remove_all(driveC);
        Seed({{"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC}, k.program});
        if (!k.programFile.empty()) Write("kolvaran/prog000.kv", k.programFile);
        if (k.onDrive) Write("GAMES/DOOM.EXE", "");
        Write("kolvaran/auto000.kv", Dos("A0\n"));
        Write("kolvaran/auto002.kv", Dos("C:\\DOS\\MOUSE.COM\n"));
        Write("AUTOEXEC.BAT", oldAutoexec);
        Write("CONFIG.SYS", oldConfig);
        PutWrittenByKolvaran(driveC, driveC / "kolvaran");
        ResetSettings();
        SetFieldText(settings.currentAutoexec, k.currentAutoexec);
        SetFieldText(settings.currentConfig, k.currentConfig);
        shownErrors.clear();
        con.Then([&] {
            EXPECT_TRUE(Shows("Run A Program"));
            con.Key(k.cancel ? KEY_ESC : KEY_ENTER);
        });
        if (k.error != nullptr) ThenError(k.error);
        if (*k.question != '\0')
            con.Then([&] {
                EXPECT_TRUE(Shows(k.question) && Shows("Run anyway?"));
                con.Type(k.yes ? "y" : "n");
            });
        EXPECT_EQ(RunProgram(), k.result);
        EXPECT_EQ(Exists("kolvaran/KVRUN.BAT"), k.result != 0);
        EXPECT_EQ(readOrNone("kolvaran/tmp.run"), k.tmpRun);
        EXPECT_EQ(readOrNone("kolvaran/kv.run"), k.kvRunAfter);
        EXPECT_EQ(Read("AUTOEXEC.BAT"), k.autoexecAfter);
        EXPECT_EQ(Read("CONFIG.SYS"), oldConfig);
        const std::string cfg = Read("kolvaran/Kolvaran.cfg");
        EXPECT_EQ(cfg.size() == 505 ? std::string(cfg.c_str() + 479) + "|" + std::string(cfg.c_str() + 492)
                                    : std::string("no settings file"),
                  k.inForce);
        EXPECT_EQ(shownErrors.size(), k.error != nullptr ? 1u : 0u);
    }
}

}  // namespace
