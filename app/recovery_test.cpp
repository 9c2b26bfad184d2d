// Ended from outside with changed documents: each is kept in a recovery file of its own in
// the home directory, the document's file stays as it was, the status is 128 + the signal,
// and the next start names what was kept.
#include "app/recovery.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/documents.h"
#include "app/kolvaran_fixture.h"
#include "menus_dialogs/file_dialogs.h"
#include "platform/fault_injection.h"

namespace {

int quitWith = 0;

class RecoveryTest : public KolvaranFixture {
protected:
    RecoveryTest() {
        quitWith = 0;
        ResetDocuments();
        ResetFileDialogState();
        platform::TestDrives::Write(c / "DOCS" / "LETTER.TXT", "Dear Sir,\r\n");
        std::filesystem::current_path(c);
        platform::ResetDosFiles();
    }
    ~RecoveryTest() override {
        quitWith = 0;
        ResetDocuments();
    }
    static ConsoleEvents Signals() {
        ConsoleEvents events;
        events.quitRequested = [] { return quitWith != 0; };
        events.quitSignal = [] { return quitWith; };
        return events;
    }
    // A new document with "draft" and LETTER.TXT with "Hi " typed, then the signal.
    void TypeIntoTwoDocumentsThenSignal(int sig) {
        Alt(KEY_ALT_F);
        Key('n');
        Then([this] { console.Type("draft\nline two"); });
        Alt(KEY_ALT_F);
        Key('o');
        Then([this] { console.Type("C:\\DOCS\\LETTER.TXT").Key(KEY_ENTER); });
        Then([this, sig] {
            EXPECT_TRUE(ScreenHas("LETTER.TXT"));
            console.Type("Hi ");
            console.Then([sig] { quitWith = sig; });
        });
    }
};

TEST_F(RecoveryTest, ASignalKeepsEachChangedDocumentAndTheNextStartNamesThem) {
    TypeIntoTwoDocumentsThenSignal(SIGHUP);
    EXPECT_EQ(RunProgram(Signals()), 128 + SIGHUP);
    EXPECT_EQ(platform::TestDrives::Read(c / "DOCS" / "LETTER.TXT"), "Dear Sir,\r\n");
    EXPECT_EQ(HomeFile("recov001.txt"), "draft\r\nline two\r\n");
    EXPECT_EQ(HomeFile("recov002.txt"), "Hi Dear Sir,\r\n");
    EXPECT_EQ(HomeFile("recover.lst"), "recov001.txt\tUntitled\r\nrecov002.txt\tC:\\DOCS\\LETTER.TXT\r\n");
    EXPECT_EQ(HomeFile("kv.run"), "exit\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(home))
        EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos) << entry.path();

    // The next start: the box first, then the program list as always.
    ResetKolvaranState();
    RegisterKolvaranClasses();
    quitWith = 0;
    console.ClearScript();
    Then([this] {
        EXPECT_TRUE(ScreenHas("Recovered Texts"));
        EXPECT_TRUE(ScreenHas("Kolvaran was ended before these texts were saved."));
        EXPECT_TRUE(ScreenHas("The changes are kept in c:\\kolvaran:"));
        EXPECT_TRUE(ScreenHas("recov001.txt  Untitled"));
        EXPECT_TRUE(ScreenHas("recov002.txt  C:\\DOCS\\LETTER.TXT"));
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_TRUE(ScreenHas("Run A Program"));
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(HomeFileExists("recover.lst"));
    EXPECT_TRUE(HomeFileExists("recov001.txt"));
    EXPECT_TRUE(HomeFileExists("recov002.txt"));
}

TEST_F(RecoveryTest, ANewEndTakesFreeNamesAndAListOfNothingShownIsDropped) {
    // A file kept by an earlier end stays the user's; a list naming only files that are gone,
    // or lines that do not read, shows no box.
    platform::TestDrives::Write(home / "recov001.txt", "older\r\n");
    platform::TestDrives::Write(home / "recover.lst",
                                std::string("recov009.txt\tC:\\OLD.TXT\r\nno tab here\r\n..\\recov001.txt\tC:\\A\r\n"));
    TypeIntoTwoDocumentsThenSignal(SIGTERM);
    EXPECT_EQ(RunProgram(Signals()), 128 + SIGTERM);
    EXPECT_EQ(HomeFile("recov001.txt"), "older\r\n");
    EXPECT_EQ(HomeFile("recov002.txt"), "draft\r\nline two\r\n");
    EXPECT_EQ(HomeFile("recov003.txt"), "Hi Dear Sir,\r\n");
    EXPECT_EQ(HomeFile("recover.lst"), "recov002.txt\tUntitled\r\nrecov003.txt\tC:\\DOCS\\LETTER.TXT\r\n");
}

TEST_F(RecoveryTest, UnchangedDocumentsLeaveNothingAndTheStatusStillTellsTheSignal) {
    Alt(KEY_ALT_F);
    Key('n');
    Then([] { quitWith = SIGINT; });
    EXPECT_EQ(RunProgram(Signals()), 128 + SIGINT);
    EXPECT_FALSE(HomeFileExists("recover.lst"));
    EXPECT_FALSE(HomeFileExists("recov001.txt"));
}

TEST_F(RecoveryTest, AnEndKilledAtEveryStepOfTheRecoveryStillNamesEachFileItKept) {
    // A second signal is let go by while the files are written; only a kill can cut the end
    // short. Whatever it left, the next start names every recovery file there is, and no
    // half-written file remains.
    int step = 1;
    for (bool killed = true; killed; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        for (const auto& entry : std::filesystem::directory_iterator(home))
            if (entry.path().filename() != "desc.kv") std::filesystem::remove(entry.path());
        ResetKolvaranState();
        RegisterKolvaranClasses();
        ResetDocuments();
        ResetFileDialogState();
        std::filesystem::current_path(c);
        platform::ResetDosFiles();
        quitWith = 0;
        console.ClearScript();
        Key(KEY_ESC);  // the program list
        TypeIntoTwoDocumentsThenSignal(SIGHUP);
        const pid_t child = fork();
        if (child == 0) {
            setenv("KOLVARAN_TEST_KILL_AT", std::to_string(step).c_str(), 1);
            platform::ResetFileSteps();
            _exit(RunProgram(Signals()) == 128 + SIGHUP ? 0 : 2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!killed) {
            EXPECT_EQ(status, 0) << "the child's script did not run through";
        }

        const std::string listed = HomeFileExists("recover.lst") ? HomeFile("recover.lst") : std::string();
        ResetKolvaranState();
        RegisterKolvaranClasses();
        ResetDocuments();
        console.ClearScript();
        Then([this, listed] {
            for (const char* name : {"recov001.txt", "recov002.txt"}) {
                if (!HomeFileExists(name)) continue;
                EXPECT_NE(listed.find(name), std::string::npos) << name << " is kept but not named";
                EXPECT_TRUE(ScreenHas(std::string(name) + "  ")) << name;
            }
            if (!listed.empty()) console.Key(KEY_ENTER);
        });
        Then([this] { console.Key(KEY_ESC); });
        Leave();
        EXPECT_EQ(RunProgram(), 0);
        for (const auto& entry : std::filesystem::directory_iterator(home))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
        ASSERT_LT(step, 100);
    }
    EXPECT_GT(step, 6) << "two files and their list take more steps than that";
}

}  // namespace
