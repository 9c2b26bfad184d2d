// The Boot Drive and Home Directory dialogs through the scripted console: answers taken as
// typed, refused answers, and the settings file written where the new values point.
#include <gtest/gtest.h>

#include "app/command_fixture.h"
#include "app/location_dialogs.h"
#include "core/command_ids.h"

namespace {

using LocationDialogTest = CommandFixture;

TEST_F(LocationDialogTest, BootDriveTakesALetterAsTypedAndRefusesAnythingElse) {
    const std::filesystem::path driveD = drives.Map('D');
    platform::TestDrives::Write(driveD / "kolvaran/desc.kv", "");  // a catalogue there: no question
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // typed over the field, each followed by Enter
        int result;
        char drive;
    };
    const Case cases[] = {
        {"a lower-case letter", {"d"}, 1, 'd'},
        {"a letter and a colon", {"D:"}, 1, 'D'},
        {"a digit, then a letter", {"1", "d"}, 1, 'd'},
        {"an empty answer, then Esc", {"", ""}, 0, 'c'},
        {"a colon alone, then Esc", {":", ""}, 0, 'c'},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::filesystem::remove(driveD / "kolvaran/Kolvaran.cfg");
        ResetSettings();
        shownErrors.clear();
        for (std::size_t i = 0; i < k.answers.size(); ++i) {
            const bool last = i + 1 == k.answers.size();
            con.Then([&, i, last] {
                EXPECT_TRUE(Shows("Boot Drive [A-Z]:"));
                if (i == 0) {
                    EXPECT_EQ(con.Row(11, 38, 38), "c");
                }
                if (last && k.result == 0) {
                    con.Key(KEY_ESC);
                    return;
                }
                if (k.answers[i].empty())
                    con.Key(KEY_BS);
                else
                    con.Type(k.answers[i]);
                con.Key(KEY_ENTER);
            });
            if (!last) ThenError("The boot drive must be a letter from A to Z");
        }
        EXPECT_EQ(ChangeBootDrive(), k.result);
        EXPECT_EQ(settings.bootDrive, k.drive);
        EXPECT_EQ(shownErrors.size(), k.answers.size() - 1);
        // The settings go to the new place at once; nothing is saved when nothing changed.
        const std::string saved = platform::TestDrives::Read(driveD / "kolvaran/Kolvaran.cfg");
        EXPECT_EQ(saved.size() == 505 ? saved[222] : '-', k.result ? k.drive : '-');
        EXPECT_FALSE(Exists("kolvaran/Kolvaran.cfg"));
    }
}

TEST_F(LocationDialogTest, HomeDirectoryTakesAPathOfUpTo255Characters) {
    std::filesystem::create_directories(driveC / "tools/kv");
    con.Then([&] {
        EXPECT_TRUE(Shows("Home Directory:"));
        EXPECT_EQ(con.Row(11, 35, 43), "\\kolvaran");
        con.Type("\\tools\\kv").Key(KEY_ENTER);
    });
    con.Then([&] {
        EXPECT_TRUE(Shows("No catalogue in c:\\tools\\kv"));
        EXPECT_TRUE(Shows("Copy the entries and programs there?"));
        con.Type("n");
    });
    EXPECT_EQ(ChangeHomeDirectory(), 1);
    const std::string saved = Read("tools/kv/Kolvaran.cfg");
    ASSERT_EQ(saved.size(), 505u);
    EXPECT_EQ(std::string(saved.c_str() + 223), "\\tools\\kv");
    EXPECT_EQ(Read("tools/kv/desc.kv"), "");
    EXPECT_EQ(catalogue.cataloguePath, "c:\\tools\\kv\\desc.kv");

    // The field takes 255 characters; a directory that is not there is refused.
    const int beeps = con.Beeps();
    con.Then([&] { con.Type("\\" + std::string(259, 'x')).Key(KEY_ENTER); });
    ThenError("This directory does not exist:");
    EXPECT_EQ(ChangeHomeDirectory(), 1);
    EXPECT_EQ(con.Beeps() - beeps, 5);
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\tools\\kv");
    EXPECT_EQ(catalogue.cataloguePath, "c:\\tools\\kv\\desc.kv");

    con.Then([&] { con.Type("\\elsewhere").Key(KEY_ESC); });
    EXPECT_EQ(ChangeHomeDirectory(), 0);
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\tools\\kv");
}

// The entries and programs go along with the home: the catalogue and the files it names,
// byte for byte; the old home keeps its own. A file in the way with other contents stops
// the copy, and nothing moves.
TEST_F(LocationDialogTest, ANewHomeGetsACopyOfTheEntriesAndPrograms) {
    const std::string desc = CatalogueOf({{"Plain", "auto000.kv", "cfg000.kv", "", ENTRY_AUTOEXEC},
                                          {"Gone", "auto001.kv", "", "", ENTRY_FREE},
                                          {"Himem", "", "cfg000.kv", "", ENTRY_CONFIG},
                                          {"Doom", "auto000.kv", "", "prog000.kv", ENTRY_PROGRAM}});
    Write("kolvaran/desc.kv", desc);
    Write("kolvaran/auto000.kv", "rem plain\r\n");
    Write("kolvaran/cfg000.kv", "FILES=30\r\n");
    Write("kolvaran/prog000.kv", std::string(280, 'p'));
    Write("kolvaran/auto001.kv", "an orphan");
    Write("kolvaran/lastboot.bat", "rem kept\r\n");  // the pair the last Select replaced
    Write("kolvaran/lastboot.rec", "kept record");
    std::filesystem::create_directories(driveC / "new");
    Write("new/cfg000.kv", "FILES=99\r\n");  // in the way
    auto change = [&](bool refused) {
        con.Then([&] { con.Type("\\new").Key(KEY_ENTER); });
        con.Then([&] {
            EXPECT_TRUE(Shows("No catalogue in c:\\new"));
            con.Type("y");
        });
        if (refused) ThenError("Cannot copy the entries and programs to");
        EXPECT_EQ(ChangeHomeDirectory(), 1);
    };
    change(true);
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\kolvaran");
    EXPECT_FALSE(Exists("new/desc.kv"));
    EXPECT_FALSE(Exists("new/auto000.kv"));
    EXPECT_FALSE(Exists("new/lastboot.bat"));
    EXPECT_EQ(Read("new/cfg000.kv"), "FILES=99\r\n");

    Write("new/cfg000.kv", "FILES=30\r\n");  // the same file: no longer in the way
    change(false);
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\new");
    EXPECT_EQ(Read("new/desc.kv"), desc);
    EXPECT_EQ(Read("new/auto000.kv"), "rem plain\r\n");
    EXPECT_EQ(Read("new/cfg000.kv"), "FILES=30\r\n");
    EXPECT_EQ(Read("new/prog000.kv"), std::string(280, 'p'));
    EXPECT_FALSE(Exists("new/auto001.kv"));  // no live record names it
    EXPECT_EQ(Read("new/lastboot.bat"), "rem kept\r\n");
    EXPECT_EQ(Read("new/lastboot.rec"), "kept record");
    EXPECT_FALSE(Exists("new/lastboot.sys"));
    EXPECT_EQ(Read("new/Kolvaran.cfg").size(), 505u);
    EXPECT_EQ(Read("kolvaran/desc.kv"), desc);
    EXPECT_EQ(catalogue.cataloguePath, "c:\\new\\desc.kv");
    EXPECT_EQ(shownErrors.size(), 1u);
}

// The kept pair goes along as a whole or not at all: a new home that keeps a pair of its
// own gets none of the old files beside it, which would leave neither pair whole.
TEST_F(LocationDialogTest, TheKeptPairGoesAlongWholeOrNotAtAll) {
    Write("kolvaran/desc.kv", CatalogueOf({{"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC}}));
    Write("kolvaran/auto000.kv", "rem plain\r\n");
    Write("kolvaran/lastboot.bat", "rem kept\r\n");
    Write("kolvaran/lastboot.rec", "kept record");
    std::filesystem::create_directories(driveC / "new");
    Write("new/lastboot.sys", "FILES=10\r\n");  // kept there by an earlier Select
    con.Then([&] { con.Type("\\new").Key(KEY_ENTER); });
    con.Then([&] {
        EXPECT_TRUE(Shows("No catalogue in c:\\new"));
        con.Type("y");
    });
    EXPECT_EQ(ChangeHomeDirectory(), 1);
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\new");
    EXPECT_EQ(Read("new/auto000.kv"), "rem plain\r\n");
    EXPECT_FALSE(Exists("new/lastboot.bat"));
    EXPECT_FALSE(Exists("new/lastboot.rec"));
    EXPECT_EQ(Read("new/lastboot.sys"), "FILES=10\r\n");
}

// Save Options, and the save after a change of place, report a settings file that cannot
// be written.
TEST_F(LocationDialogTest, ASaveThatFailsIsReported) {
    Write("kolvaran/Kolvaran.cfg", "old");
    std::filesystem::permissions(home / "Kolvaran.cfg", std::filesystem::perms::owner_read);
    con.Then([&] { con.Key(KEY_ENTER); });  // the same home
    ThenError("Cannot save the options to c:\\kolvaran\\Kolvaran.cfg");
    EXPECT_EQ(ChangeHomeDirectory(), 1);
    ThenError("Cannot save the options to c:\\kolvaran\\Kolvaran.cfg");
    EXPECT_FALSE(SaveOptions());
    std::filesystem::permissions(home / "Kolvaran.cfg", std::filesystem::perms::owner_all);
    EXPECT_EQ(Read("kolvaran/Kolvaran.cfg"), "old");
    EXPECT_EQ(shownErrors, (std::vector<std::string>{"Cannot save the options to c:\\kolvaran\\Kolvaran.cfg",
                                                     "Cannot save the options to c:\\kolvaran\\Kolvaran.cfg"}));
}

}  // namespace
