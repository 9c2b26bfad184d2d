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
    std::filesystem::create_directories(driveD / "kolvaran");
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
    EXPECT_EQ(ChangeHomeDirectory(), 1);
    const std::string saved = Read("tools/kv/Kolvaran.cfg");
    ASSERT_EQ(saved.size(), 505u);
    EXPECT_EQ(std::string(saved.c_str() + 223), "\\tools\\kv");

    const int beeps = con.Beeps();
    con.Then([&] { con.Type("\\" + std::string(259, 'x')).Key(KEY_ENTER); });
    EXPECT_EQ(ChangeHomeDirectory(), 1);
    EXPECT_EQ(con.Beeps() - beeps, 5);
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\" + std::string(254, 'x'));

    con.Then([&] { con.Type("\\elsewhere").Key(KEY_ESC); });
    EXPECT_EQ(ChangeHomeDirectory(), 0);
    EXPECT_EQ(FieldText(settings.homeDirectory), "\\" + std::string(254, 'x'));
}

}  // namespace
