// The AUTOEXEC.BAT and CONFIG.SYS commands through their dialogs on a temporary drive C:,
// checking the catalogue, the entry files, the boot files and Kolvaran.cfg byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "boot/home_fixture.h"
#include "app/boot_entries.h"
#include "app/command_fixture.h"
#include "app/programs.h"
#include "core/command_ids.h"

namespace {

using BootEntryTest = CommandFixture;

// The "Description" dialog (70 x 7) is centred: its field starts at (8, 10).
void TypeDescription(platform::ScriptedConsole& con, const std::string& text) {
    // Enter accepts the dialog, so RunDialog returns nonzero and AddEntry goes on to read the
    // field.
    con.Type(text).Key(KEY_ENTER);
}

// Slot 1 is the free one, so the new record lands between "Old" and "Last", and nothing of the
// freed record "Gone" stays behind, not even its file name auto005.kv.
TEST_F(BootEntryTest, AddMakesAnEntryFromTheBootFileInTheFirstFreeSlot) {
    struct Case {
        const char* name;
        void (*add)();
        const char* bootFile;
        std::string bootText;
        std::string entryText;  // as stored
        TestRecord added;
    };
    // The first boot text has no line end after "path c:\dos" and does not start kv, so the stored
    // copy gains the line end and a CALL line. The second already runs KV.EXE and is stored as it
    // is, as is the CONFIG.SYS text.
    const Case cases[] = {
        {"autoexec without kv", AddAutoexecEntry, "AUTOEXEC.BAT", Dos("@echo off\npath c:\\dos"),
         Dos("@echo off\npath c:\\dos\nCALL C:\\KOLVARAN\\KVBOOT.BAT\n"), {"New one", "auto001.kv", "", "", ENTRY_AUTOEXEC}},
        {"autoexec starting kv", AddAutoexecEntry, "AUTOEXEC.BAT", Dos("@echo off\nC:\\KOLVARAN\\KV.EXE\n"),
         Dos("@echo off\nC:\\KOLVARAN\\KV.EXE\n"), {"New one", "auto001.kv", "", "", ENTRY_AUTOEXEC}},
        {"config", AddConfigEntry, "CONFIG.SYS", Dos("files=30\nbuffers=20\n"), Dos("files=30\nbuffers=20\n"),
         {"New one", "", "cfg000.kv", "", ENTRY_CONFIG}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // auto000.kv is taken; the second slot is free.
        const std::vector<TestRecord> before = {{"Old", "auto000.kv", "", "", ENTRY_AUTOEXEC},
                                                {"Gone", "auto005.kv", "", "", ENTRY_FREE},
                                                {"Last", "", "cfg007.kv", "", ENTRY_CONFIG}};
        Seed(before);
        // The file is put on disk as well as in the catalogue, so the new AUTOEXEC.BAT entry is
        // expected under the next number, auto001.kv.
        Write("kolvaran/auto000.kv", Dos("old\n"));
        // The first case leaves an auto001.kv behind, and the second expects to be given that same
        // name, so both possible results are cleared before the command runs.
        std::filesystem::remove(home / "auto001.kv");
        std::filesystem::remove(home / "cfg000.kv");
        Write(k.bootFile, k.bootText);
        // The keys are queued before the command is called, because k.add() returns only once the
        // dialog has been closed.
        con.Then([&] {
            EXPECT_TRUE(Shows("Description"));
            TypeDescription(con, "New one");
        });
        k.add();
        EXPECT_EQ(Catalogue(), CatalogueOf({before[0], k.added, before[2]}));
        // An entry's own file stands in the field of its type: autoexec for ENTRY_AUTOEXEC, config
        // for ENTRY_CONFIG.
        const std::string own = k.added.type == ENTRY_AUTOEXEC ? k.added.autoexec : k.added.config;
        EXPECT_EQ(Read("kolvaran/" + own), k.entryText);
        // Adding only reads the boot file. The CALL line goes into the entry's copy, and the boot
        // file keeps its text.
        EXPECT_EQ(Read(k.bootFile), k.bootText);
        EXPECT_TRUE(shownErrors.empty());
    }
}

// DescriptionDialogProc limits the field to DESCRIPTION_LENGTH when the dialog starts. Of the 70
// characters typed, 64 are taken and the other 6 are refused with a beep apiece, so the record
// holds exactly what the user saw in the field.
TEST_F(BootEntryTest, ADescriptionTakesSixtyFourCharacters) {
    Write("CONFIG.SYS", Dos("files=30\n"));
    const std::string typed(70, 'd');
    con.Then([&] { TypeDescription(con, typed); });
    // The console's beep count is read before the command, so that only the beeps of this dialog
    // are compared.
    const int beeps = con.Beeps();
    AddConfigEntry();
    EXPECT_EQ(con.Beeps() - beeps, 6);
    EXPECT_EQ(Catalogue(), CatalogueOf({{std::string(64, 'd'), "", "cfg000.kv", "", ENTRY_CONFIG}}));
}

// Two ways out of AddEntry before AddBootEntry is reached: Esc in the description dialog, and a
// boot file problem, which is reported before the dialog opens. That is why no description is
// scripted for the second command.
TEST_F(BootEntryTest, AddCancelledOrWithAnUnreadableBootFileChangesNothing) {
    Write("AUTOEXEC.BAT", Dos("@echo off\n"));
    con.Then([&] { con.Type("Never").Key(KEY_ESC); });
    AddAutoexecEntry();
    std::filesystem::create_directory(driveC / "CONFIG.SYS");  // there, but no file to read
    ThenError("Cannot read c:\\config.sys");
    AddConfigEntry();
    // Neither command may leave a trace: no record in the catalogue, and no entry file beside
    // desc.kv.
    EXPECT_EQ(Catalogue(), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 1) << "desc.kv alone";
    EXPECT_EQ(shownErrors.size(), 1u);
}

// A machine without the boot file gets its first entry: an empty one (an AUTOEXEC.BAT entry
// still starts kv again).
TEST_F(BootEntryTest, AddWithoutTheBootFileOffersAnEmptyEntry) {
    // Neither boot file exists on the drive here. BootFileProblem must not count that as a
    // problem, or the dialog would never open.
    con.Then([&] {
        EXPECT_TRUE(Shows("Description"));
        TypeDescription(con, "First config");
    });
    AddConfigEntry();
    con.Then([&] { TypeDescription(con, "First autoexec"); });
    AddAutoexecEntry();
    EXPECT_TRUE(shownErrors.empty());
    // Records fill the slots in the order of the commands, while the file numbers run separately
    // for the two kinds, so both files get number 000.
    EXPECT_EQ(Catalogue(), CatalogueOf({{"First config", "", "cfg000.kv", "", ENTRY_CONFIG},
                                        {"First autoexec", "auto000.kv", "", "", ENTRY_AUTOEXEC}}));
    EXPECT_EQ(Read("kolvaran/cfg000.kv"), "");
    EXPECT_EQ(Read("kolvaran/auto000.kv"), Dos("CALL C:\\KOLVARAN\\KVBOOT.BAT\n"));
    // Adding an entry for a missing boot file must not create the boot file itself.
    EXPECT_FALSE(Exists("CONFIG.SYS"));
    EXPECT_FALSE(Exists("AUTOEXEC.BAT"));
}

// The records link to one another across kinds, so that a deletion has links to clear in some and
// must leave others alone. A freed record changes its type to ENTRY_FREE and loses its own file
// name, but keeps its description and its partner link.
TEST_F(BootEntryTest, DeleteRemovesTheFileFreesTheSlotAndClearsEveryLinkToIt) {
    const std::vector<TestRecord> before = {
        {"Plain", "auto000.kv", "cfg000.kv", "", ENTRY_AUTOEXEC},
        {"Other", "auto001.kv", "cfg001.kv", "", ENTRY_AUTOEXEC},
        {"Base", "auto001.kv", "cfg000.kv", "", ENTRY_CONFIG},
        {"Games", "auto001.kv", "cfg000.kv", "prog000.kv", ENTRY_PROGRAM},
        {"Big", "auto000.kv", "cfg001.kv", "", ENTRY_CONFIG},
    };
    struct Case {
        const char* name;
        void (*remove)();
        const char* title;
        std::string file;
        std::vector<TestRecord> after;
    };
    // Deleting cfg000.kv frees "Base" and clears the link in "Plain" and "Games"; "Other" and
    // "Big" name cfg001.kv and stay whole. Deleting auto001.kv frees "Other" and clears the link
    // in "Base" and "Games"; "Plain" and "Big" name auto000.kv and stay whole.
    const Case cases[] = {
        {"the first config", DeleteConfigEntry, "Delete A Config.sys Entry", "cfg000.kv",
         {{"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC},
          before[1],
          {"Base", "auto001.kv", "", "", ENTRY_FREE},
          {"Games", "auto001.kv", "", "prog000.kv", ENTRY_PROGRAM},
          before[4]}},
        {"the second autoexec", DeleteAutoexecEntry, "Delete An Autoexec.bat Entry", "auto001.kv",
         {before[0],
          {"Other", "", "cfg001.kv", "", ENTRY_FREE},
          {"Base", "", "cfg000.kv", "", ENTRY_CONFIG},
          {"Games", "", "cfg000.kv", "prog000.kv", ENTRY_PROGRAM},
          before[4]}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Seed(before);
        // All four files are written again for each case, since the case before has deleted one of
        // them and the count below relies on the full set.
        for (const char* name : {"auto000.kv", "auto001.kv", "cfg000.kv", "cfg001.kv"})
            Write(std::string("kolvaran/") + name, "text\r\n");
        // This is the file the first case deletes, so a deletion that also cleared the name in
        // force would show up in the last check.
        SetFieldText(settings.currentConfig, "cfg000.kv");
        con.Then([&] {
            EXPECT_TRUE(Shows(k.title));
            // The list holds entries of one kind only. Down therefore reaches "Other", the second
            // AUTOEXEC.BAT entry though it stands in slot 1 among five records, and Home stays on
            // "Base", the first CONFIG.SYS entry.
            con.Key(k.remove == DeleteAutoexecEntry ? KEY_DN : KEY_HOME).Key(KEY_ENTER);
        });
        con.Then([&] {
            const std::string description = k.remove == DeleteAutoexecEntry ? "Other" : "Base";
            EXPECT_TRUE(Shows("Delete \"" + description + "\" and its file?"));
            con.Key(KEY_TAB).Key(KEY_ENTER);  // from No to Yes
        });
        k.remove();
        EXPECT_EQ(Catalogue(), CatalogueOf(k.after));
        EXPECT_FALSE(Exists("kolvaran/" + k.file));
        // Three remaining entry files and desc.kv make four, so no second file was deleted along
        // with the chosen one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 4);
        // The entries in force are what the boot files hold, deleted or not.
        EXPECT_STREQ(settings.currentConfig.data(), "cfg000.kv");
    }
}

// Delete asks first, with No taking an Enter: Delete, Enter, Enter keeps the first entry.
TEST_F(BootEntryTest, DeleteAsksAndOnlyYesDeletes) {
    // With a single entry of each kind, the first line of a command's list is the entry that
    // command is meant to delete.
    const std::vector<TestRecord> before = {{"First", "auto000.kv", "", "", ENTRY_AUTOEXEC},
                                            {"Himem", "", "cfg000.kv", "", ENTRY_CONFIG},
                                            {"Doom", "", "", "prog000.kv", ENTRY_PROGRAM}};
    struct Command {
        void (*remove)();
        const char* description;
        const char* file;
    };
    // DeleteProgram is held to the same question and the same answers as the two boot file
    // commands.
    const Command commands[] = {{DeleteAutoexecEntry, "First", "auto000.kv"},
                                {DeleteConfigEntry, "Himem", "cfg000.kv"},
                                {DeleteProgram, "Doom", "prog000.kv"}};
    struct Answer {
        const char* name;
        std::vector<KeyCode> keys;
        bool deletes;
    };
    // Only the letter y deletes. A plain Enter counts as No because the question opens with No
    // selected.
    const Answer answers[] = {{"Enter", {KEY_ENTER}, false}, {"n", {'n'}, false}, {"Esc", {KEY_ESC}, false},
                              {"y", {'y'}, true}};
    for (const Command& command : commands) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(command.description) + " answered " + answer.name);
            // The catalogue and the files are restored for each of the twelve combinations,
            // because a "y" removes both a record and its file.
            Seed(before);
            for (const char* name : {"auto000.kv", "cfg000.kv", "prog000.kv"})
                Write(std::string("kolvaran/") + name, std::string(280, 'x'));
            con.Then([&] { con.Key(KEY_ENTER); });  // the first line of the list
            con.Then([&] {
                EXPECT_TRUE(Shows(std::string("Delete \"") + command.description + "\" and its file?"));
                EXPECT_TRUE(Shows("  Yes   ") && Shows("   No   "));
                for (KeyCode key : answer.keys) con.Key(key);
            });
            command.remove();
            EXPECT_EQ(Exists(std::string("kolvaran/") + command.file), !answer.deletes);
            // After a Yes only the missing file is checked here; the state of the records after a
            // deletion is covered by the test above.
            if (!answer.deletes) {
                EXPECT_EQ(Catalogue(), CatalogueOf(before));
            }
        }
    }
}

// Only cfg000.kv is written to disk, so the CONFIG.SYS entry opens while the AUTOEXEC.BAT entry
// has a record but no file.
TEST_F(BootEntryTest, EditOpensTheEntryFileInADocumentOrReportsItMissing) {
    Seed({{"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC}, {"Base", "", "cfg000.kv", "", ENTRY_CONFIG}});
    Write("kolvaran/cfg000.kv", "files=30\r\n");
    std::vector<std::string> opened;
    // The hook stands in for the document window and only notes the path, which shows both what
    // EditEntry passes on and whether it calls the hook at all.
    commandHooks.openDocumentFile = [&](const std::string& path) { opened.push_back(path); };
    con.Then([&] {
        EXPECT_TRUE(Shows("Edit A Config.sys File"));
        con.Key(KEY_ENTER);
    });
    EditConfigEntry();
    EXPECT_EQ(opened, std::vector<std::string>{"c:\\kolvaran\\cfg000.kv"});
    con.Then([&] {
        EXPECT_TRUE(Shows("Edit An Autoexec.bat File"));
        con.Key(KEY_ENTER);
    });
    ThenError("Cannot open autoexec.bat entry file");
    EditAutoexecEntry();
    // The count still stands at one: EditEntry returned after the error, before the hook. The
    // missing file must not be created either.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(Exists("kolvaran/auto000.kv"));
}

// The AUTOEXEC.BAT list shows "Plain" and "Network", the CONFIG.SYS list "Base" and "Big". The
// first of each has no link and the second has one, so Home picks an entry to link and Down one to
// unlink.
const std::vector<TestRecord> kLinkable = {
    {"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC},
    {"Base", "", "cfg000.kv", "", ENTRY_CONFIG},
    {"Network", "auto001.kv", "cfg001.kv", "", ENTRY_AUTOEXEC},
    {"Big", "auto000.kv", "cfg001.kv", "", ENTRY_CONFIG},
    {"Games", "auto000.kv", "cfg001.kv", "prog000.kv", ENTRY_PROGRAM},
};

TEST_F(BootEntryTest, LinkAndUnlinkChangeOnlyTheFirstChosenRecord) {
    // Builds the expected catalogue as kLinkable with one slot replaced, so a change to a second
    // record fails the comparison.
    auto with = [](int slot, TestRecord changed) {
        std::vector<TestRecord> records = kLinkable;
        records[static_cast<std::size_t>(slot)] = std::move(changed);
        return records;
    };
    struct Case {
        const char* name;
        void (*command)();
        std::vector<std::string> titles;
        std::vector<KeyCode> picks;  // one key per list before Enter (or Esc)
        std::vector<TestRecord> after;
    };
    // In "link autoexec" Home picks "Plain" and Down picks "Big", so slot 0 gains cfg001.kv, the
    // file of "Big", while "Big" keeps its own link to auto000.kv. In "link config" the picks are
    // "Base" and "Network", and slot 1 gains auto001.kv.
    const Case cases[] = {
        {"link autoexec", LinkAutoexecToConfig, {"Link - Autoexec.bat", "Link - Config.sys"}, {KEY_HOME, KEY_DN},
         with(0, {"Plain", "auto000.kv", "cfg001.kv", "", ENTRY_AUTOEXEC})},
        {"link config", LinkConfigToAutoexec, {"Link - Config.sys", "Link - Autoexec.bat"}, {KEY_HOME, KEY_DN},
         with(1, {"Base", "auto001.kv", "cfg000.kv", "", ENTRY_CONFIG})},
        {"link cancelled at the second list", LinkAutoexecToConfig, {"Link - Autoexec.bat", "Link - Config.sys"},
         {KEY_HOME, KEY_ESC}, kLinkable},
        {"unlink config", UnlinkConfigFromAutoexec, {"Unlink Config.sys"}, {KEY_DN},
         with(2, {"Network", "auto001.kv", "", "", ENTRY_AUTOEXEC})},
        {"unlink autoexec", UnlinkAutoexecFromConfig, {"Unlink Autoexec.bat"}, {KEY_DN},
         with(3, {"Big", "", "cfg001.kv", "", ENTRY_CONFIG})},
        {"unlink a program's autoexec", UnlinkAutoexecFromProgram, {"Unlink Autoexec.bat"}, {KEY_HOME},
         with(4, {"Games", "", "cfg001.kv", "prog000.kv", ENTRY_PROGRAM})},
        {"unlink a program's config", UnlinkConfigFromProgram, {"Unlink Config.sys"}, {KEY_HOME},
         with(4, {"Games", "auto000.kv", "", "prog000.kv", ENTRY_PROGRAM})},
        {"unlink cancelled", UnlinkConfigFromAutoexec, {"Unlink Config.sys"}, {KEY_ESC}, kLinkable},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Seed(kLinkable);
        for (std::size_t i = 0; i < k.picks.size(); ++i) {
            // The index is captured by value because the step runs after this loop has ended; by
            // reference it would no longer name the right list.
            con.Then([&, i] {
                EXPECT_TRUE(Shows(k.titles[i]));
                con.Key(k.picks[i]);
                // Esc closes the list on its own, and an Enter after it would have no list left to
                // go to.
                if (k.picks[i] != KEY_ESC) con.Key(KEY_ENTER);
            });
        }
        k.command();
        EXPECT_EQ(Catalogue(), CatalogueOf(k.after));
        // A step left over would mean that a list the case expects was never opened.
        EXPECT_EQ(con.PendingSteps(), 0u);
    }
}

// Settings bytes 479-491 and 492-504: the entries in force.
std::string InForce(const std::string& settingsFile) {
    // The two names take 13 bytes each, enough for an 8.3 name and its closing zero: 479 + 13 =
    // 492 and 492 + 13 = 505, the size of the whole file. Any other size, such as that of a
    // missing file read as empty text, is answered with the fixed words.
    if (settingsFile.size() != 505) return "no settings file";
    // Building the string from a C pointer stops at the first zero byte, so the padding of the
    // field does not get into the comparison.
    auto name = [&](std::size_t at) { return std::string(settingsFile.c_str() + at); };
    return name(479) + "|" + name(492);
}

// The result is 3 when the chosen pair differs from the names in force, 1 when the files are
// written but the names stay the same, and 0 when nothing is done. Only a 3 is expected to leave a
// settings file.
TEST_F(BootEntryTest, SelectWritesTheBootFilesAndTellsWhetherTheConfigurationChanged) {
    const std::vector<TestRecord> records = {
        {"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC},
        {"Network", "auto001.kv", "cfg000.kv", "", ENTRY_AUTOEXEC},
        {"Base", "", "cfg000.kv", "", ENTRY_CONFIG},
        {"Big", "auto000.kv", "cfg001.kv", "", ENTRY_CONFIG},
    };
    const std::string oldAutoexec = Dos("old autoexec\n"), oldConfig = Dos("old config\n");
    const std::string a0 = Dos("A0\n"), a1 = Dos("A1\n"), c0 = Dos("C0\n"), c1 = Dos("C1\n");
    struct Case {
        const char* name;
        int (*select)();
        KeyCode pick;
        const char* currentAutoexec;
        const char* currentConfig;
        std::function<void(const std::filesystem::path& drive)> damage;
        const char* error;
        int result;
        std::string autoexecAfter, configAfter, inForce;
    };
    auto none = [](const std::filesystem::path&) {};
    // An entry without a partner leaves the other boot file and its name in force alone: "Plain"
    // over auto001.kv and cfg001.kv gives auto000.kv|cfg001.kv and keeps the old CONFIG.SYS.
    // "Network" carries cfg000.kv, so both files are written, and the changed partner alone is
    // enough for a 3.
    const Case cases[] = {
        {"the current autoexec again", SelectAutoexec, KEY_HOME, "auto000.kv", "cfg001.kv", none, nullptr, 1, a0,
         oldConfig, "no settings file"},
        {"a new autoexec alone", SelectAutoexec, KEY_HOME, "auto001.kv", "cfg001.kv", none, nullptr, 3, a0, oldConfig,
         "auto000.kv|cfg001.kv"},
        {"a current autoexec with another config", SelectAutoexec, KEY_DN, "auto001.kv", "cfg001.kv", none, nullptr,
         3, a1, c0, "auto001.kv|cfg000.kv"},
        {"a config with its autoexec", SelectConfig, KEY_DN, "", "", none, nullptr, 3, a0, c1,
         "auto000.kv|cfg001.kv"},
        {"a config alone", SelectConfig, KEY_HOME, "auto001.kv", "cfg001.kv", none, nullptr, 3, oldAutoexec, c0,
         "auto001.kv|cfg000.kv"},
        {"cancelled", SelectAutoexec, KEY_ESC, "", "", none, nullptr, 0, oldAutoexec, oldConfig, "no settings file"},
        {"a missing entry file", SelectAutoexec, KEY_HOME, "", "",
         [](const std::filesystem::path& drive) { std::filesystem::remove(drive / "kolvaran/auto000.kv"); },
         "Cannot open autoexec.bat entry file", 0, oldAutoexec, oldConfig, "no settings file"},
        {"a missing linked entry file", SelectAutoexec, KEY_DN, "", "",
         [](const std::filesystem::path& drive) { std::filesystem::remove(drive / "kolvaran/cfg000.kv"); },
         "Cannot open config.sys entry file", 0, oldAutoexec, oldConfig, "no settings file"},
        {"a boot file that cannot be written", SelectAutoexec, KEY_HOME, "", "",
         [](const std::filesystem::path& drive) {
             // A directory in the place of the boot file is there but cannot be written as a file,
             // so the failure comes from the write and not from reading the entries.
             std::filesystem::remove(drive / "AUTOEXEC.BAT");
             std::filesystem::create_directory(drive / "AUTOEXEC.BAT");
         },
         "Cannot write c:\\autoexec.bat", 0, "<directory>", oldConfig, "no settings file"},
        {"a second boot file that cannot be written", SelectAutoexec, KEY_DN, "", "",
         [](const std::filesystem::path& drive) {
             // Here AUTOEXEC.BAT could be written and CONFIG.SYS cannot. The old AUTOEXEC.BAT is
             // expected afterwards, since the pair changes as a whole or not at all.
             std::filesystem::remove(drive / "CONFIG.SYS");
             std::filesystem::create_directory(drive / "CONFIG.SYS");
         },
         "Cannot write c:\\config.sys", 0, oldAutoexec, "<directory>", "no settings file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Clears the settings file that a successful case leaves, and the directories made by the
        // damage steps. Without this, "no settings file" could not be expected in the cases that
        // follow.
        std::filesystem::remove_all(driveC);
        Seed(records);
        Write("kolvaran/auto000.kv", a0);
        Write("kolvaran/auto001.kv", a1);
        Write("kolvaran/cfg000.kv", c0);
        Write("kolvaran/cfg001.kv", c1);
        Write("AUTOEXEC.BAT", oldAutoexec);
        Write("CONFIG.SYS", oldConfig);
        PutWrittenByKolvaran(driveC, driveC / "kolvaran");
        // The settings in memory outlive the drive, so they are reset before the names of this
        // case go in. Select calls ReloadNamesInForce before it compares; with no settings file on
        // the drive, the names set here are still the ones compared.
        ResetSettings();
        SetFieldText(settings.currentAutoexec, k.currentAutoexec);
        SetFieldText(settings.currentConfig, k.currentConfig);
        // Runs last, when the files it removes or replaces already exist.
        k.damage(driveC);
        shownErrors.clear();
        con.Then([&] {
            EXPECT_TRUE(Shows(k.select == SelectAutoexec ? "Select An Autoexec.bat Entry" : "Select A Config.sys Entry"));
            con.Key(k.pick);
            if (k.pick != KEY_ESC) con.Key(KEY_ENTER);
        });
        // The error is scripted after the list, in the order Select shows them.
        if (k.error != nullptr) ThenError(k.error);
        EXPECT_EQ(k.select(), k.result);
        EXPECT_EQ(Read("AUTOEXEC.BAT"), k.autoexecAfter);
        EXPECT_EQ(Read("CONFIG.SYS"), k.configAfter);
        EXPECT_EQ(InForce(Read("kolvaran/Kolvaran.cfg")), k.inForce);
        EXPECT_EQ(shownErrors.size(), k.error != nullptr ? 1u : 0u);
        // Selecting reads the records but never changes them, whatever the result.
        EXPECT_EQ(Catalogue(), CatalogueOf(records));
        EXPECT_EQ(LiveWindowCount(), 0) << "the notices are closed";
    }
}

}  // namespace
