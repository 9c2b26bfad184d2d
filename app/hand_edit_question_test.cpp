// The full-screen program before a Select replaces a boot file changed by hand, and before
// a Select or an exit closes changed documents: every question comes before any change,
// and Esc or Cancel at one leaves the boot files, the records and the windows as they were.
#include <string>

#include "app/kolvaran_fixture.h"
#include "boot/command_line_fixture.h"
#include "boot/home_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace command_drive;

class HandEditQuestionTest : public KolvaranFixture {
protected:
    HandEditQuestionTest() { SeedDrive(c); }

    void Restart() {
        ResetKolvaranState();
        RegisterKolvaranClasses();
        console.ClearScript();
    }
    void SelectFirstAutoexec() {
        Alt(KEY_ALT_O);
        Key('a');
        Key('s');
        Then([this] {
            EXPECT_TRUE(ScreenHas("Select An Autoexec.bat Entry"));
            console.Key(KEY_ENTER);
        });
    }
    void NewChangedDocument(const char* text) {
        Alt(KEY_ALT_F);
        Key('n');
        Then([this, text] { console.Type(text); });
    }
    // The document windows holding changes nobody saved or gave up.
    static int ChangedDocuments() {
        int count = 0;
        for (Window* w = FirstChild(App()); w != nullptr; w = NextSibling(App(), w)) count += w->textModified != 0;
        return count;
    }
    std::string Catalogue() const { return HomeFile("desc.kv"); }
    std::string Boot() const { return TestDrives::Read(c / "AUTOEXEC.BAT") + "|" + TestDrives::Read(c / "CONFIG.SYS"); }
};

// The fixture's CONFIG.SYS is no entry's and kv never wrote it.
TEST_F(HandEditQuestionTest, YesKeepsTheEditNoReplacesItCancelChangesNothing) {
    const std::string oldBoot = Boot(), oldCatalogue = Catalogue();
    struct Case {
        const char* name;
        const char* keys;  // the answer; "" is Esc
        int status;
    };
    const Case cases[] = {{"Esc", "", 0}, {"Cancel", "c", 0}, {"No", "n", kRestartStatus}, {"Yes", "y", kRestartStatus}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(c);
        SeedDrive(c);
        Restart();
        Key(KEY_ESC);
        SelectFirstAutoexec();
        Then([this, k] {
            EXPECT_TRUE(ScreenHas("CONFIG.SYS was changed by hand"));
            EXPECT_TRUE(ScreenHas("Yes") && ScreenHas("No") && ScreenHas("Cancel"));
            if (*k.keys == '\0')
                console.Key(KEY_ESC);
            else
                console.Type(k.keys);
        });
        if (k.status == 0) {
            Then([this] { EXPECT_FALSE(ScreenHas("changed by hand")); });
            Leave();
        }
        EXPECT_EQ(RunProgram(), k.status);
        const bool kept = std::string(k.name) == "Yes";
        EXPECT_EQ(Boot(), k.status == 0 ? oldBoot : kGamesAutoexec + "|" + kEmsConfig);
        EXPECT_EQ(Catalogue() == oldCatalogue, !kept);
        EXPECT_EQ(HomeFileExists("cfg002.kv"), kept);
        if (kept) {
            EXPECT_EQ(HomeFile("cfg002.kv"), kOldConfig);
            EXPECT_EQ(HomeFile("lastboot.rec").empty(), false);
        }
        EXPECT_EQ(EntriesInForce(HomeFile("Kolvaran.cfg")), k.status == 0 ? "no settings file" : "auto000.kv|cfg000.kv");
    }
}

// Esc at "Text changed. Save it?" on the way to a Select that restarts: the boot files,
// the records and the document stay as they were, and kv goes on.
TEST_F(HandEditQuestionTest, EscAtTheSaveQuestionOfASelectCancelsTheSelect) {
    PutWrittenByKolvaran(c, home);
    const std::string oldBoot = Boot();
    Key(KEY_ESC);
    NewChangedDocument("draft");
    SelectFirstAutoexec();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Key(KEY_ESC);
    });
    Then([this, oldBoot] {
        EXPECT_FALSE(ScreenHas("Text changed. Save it?"));
        EXPECT_TRUE(ScreenHas("draft")) << "the document is open with its text";
        EXPECT_EQ(ChangedDocuments(), 1);
        EXPECT_EQ(Boot(), oldBoot);
        EXPECT_FALSE(HomeFileExists("Kolvaran.cfg"));
        EXPECT_FALSE(HomeFileExists("lastboot.rec"));
    });
    // No at the question of a second Select gives the text up and the Select goes ahead.
    SelectFirstAutoexec();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Type("n");
    });
    EXPECT_EQ(RunProgram(), kRestartStatus);
    EXPECT_EQ(Boot(), kGamesAutoexec + "|" + kEmsConfig);
    EXPECT_EQ(EntriesInForce(HomeFile("Kolvaran.cfg")), "auto000.kv|cfg000.kv");
}

// Exit asks every save question before it closes a window: Esc at the second leaves both
// documents open with their text.
TEST_F(HandEditQuestionTest, EscAtAnySaveQuestionOfAnExitKeepsEveryWindow) {
    Key(KEY_ESC);
    NewChangedDocument("one");
    NewChangedDocument("two");
    Alt(KEY_ALT_X);
    AnswerExit(true);
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Type("n");
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Text changed. Save it?"));
        console.Key(KEY_ESC);
    });
    Then([this] {
        ASSERT_NE(App(), nullptr);
        EXPECT_EQ(ChangedDocuments(), 2);
        console.Key(KEY_ALT_X, SHIFT_ALT);
    });
    AnswerExit(true);
    for (int i = 0; i < 2; ++i)
        Then([this] {
            EXPECT_TRUE(ScreenHas("Text changed. Save it?")) << "the first No was not taken for the cancelled exit";
            console.Type("n");
        });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
}

}  // namespace
