// The file dialogs on temporary DOS drives, driven through the scripted console: the lists,
// typed patterns and names, walking drives and directories by keyboard and mouse, the save
// dialog's field, disk errors, and the current drive and directory put back.
#include "menus_dialogs/file_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/textbox.h"
#include "core/command_ids.h"
#include "menus_dialogs/dialog_test_support.h"
#include "menus_dialogs/shared_templates.h"
#include "platform/dos_test_drives.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;

// Both dialogs are 19 x 48, centred: the frame at (16, 3), the client area from (17, 4).
constexpr int kClientLeft = 17, kClientTop = 4;
// First client cells of the two lists of "FileOpen" (frames at client (2, 6) and (19, 6)).
constexpr int kFilesColumn = kClientLeft + 3, kDrivesColumn = kClientLeft + 20;
// The list frames start at client row 6, so the first entry lies one row below, at screen row 4 +
// 7 = 11. Entry n of an unscrolled list is at kListRow + n, which is how the tests aim their
// clicks.
constexpr int kListRow = kClientTop + 7;
// The first client cell of the list of "SaveAs" (frame at client (2, 6)).
constexpr int kSaveListColumn = kClientLeft + 3;
// The OK button.
constexpr int kOkColumn = kClientLeft + 38, kOkRow = kClientTop + 7;

// Gives a test a C: and an A: drive with known files. A test queues its steps with con.Then before
// it calls the modal dialog; the steps then run in order while the dialog waits for input, so each
// one checks what the keys or clicks of the step before it led to.
class FileDialogTest : public DialogFixture {
public:
    TestDrives drives;
    fs::path c;
    fs::path a;

    // The templates and the dialog state are globals shared by the tests, so they are reset before
    // the drives are set up. ResetDosFiles comes after the mapping and the change of folder, an
    // order the tests that map drives themselves keep too.
    void SetUp() override {
        DialogFixture::SetUp();
        ResetSharedTemplates();
        ResetFileDialogState();
        c = drives.Map('C');
        a = drives.Map('A');
        // The digit and the lower-case name are there to pin down the sort order. DOS and UTIL do
        // not exist yet at this point: TestDrives::Write has to make the parent folders.
        for (const char* name : {"AUTOEXEC.BAT", "CONFIG.SYS", "README.TXT", "1ST.TXT", "notes.txt",
                                 "SETUP.EXE", "DOS/EDIT.COM", "DOS/FORMAT.EXE", "UTIL/TOOL.EXE"})
            TestDrives::Write(c / name, "x");
        fs::create_directories(c / "DOS" / "SUB");
        fs::create_directories(c / "KOLVARAN");
        TestDrives::Write(a / "A.TXT", "a");
        // The process stands in C:\ (the host folder of the drive).
        fs::current_path(c);
        platform::ResetDosFiles();
        // The temporary folder that holds the drives is a memory file system on some
        // machines, and the drive list says so.
        for (const platform::DriveEntry& drive : platform::ListDrives()) {
            // Builds the entry as the list shows it, for instance "[C:]" followed by the mark for
            // the kind of drive, so the expected lists hold on machines with different temporary
            // folders.
            const std::string label = std::string("[") + drive.letter + ":]" + platform::DriveMark(drive.kind);
            if (drive.letter == 'A') driveA = label;
            if (drive.letter == 'C') driveC = label;
        }
    }
    std::string driveA = "[A:]", driveC = "[C:]";

    // ASSERT_TRUE needs a function returning void, and its failure leaves only Start: the calling
    // test records the failure but runs on.
    static void Start(const char* directory) { ASSERT_TRUE(platform::ChangeDirectory(directory)); }

    // The lines of a control of the running dialog.
    static std::vector<std::string> Items(DialogTemplate& dialogTemplate, int command) {
        std::vector<std::string> lines;
        Window* list = WindowOfControl(&dialogTemplate, command);
        // A control that is not there gives no lines, just as an empty list does; a caller cannot
        // tell the two apart.
        if (list == nullptr) return lines;
        for (int i = 0; i < list->lineCount; ++i) lines.push_back(CopyTextLine(list, i));
        return lines;
    }
    static std::string Field(DialogTemplate& dialogTemplate) {
        return FetchControlText(DialogOf(dialogTemplate), ID_FILENAME, 65);
    }
    static std::string Path(DialogTemplate& dialogTemplate) {
        return FetchControlText(DialogOf(dialogTemplate), ID_PATH, 80);
    }
    // Looks at one row at a time, so a text broken over two rows is not found.
    bool ScreenShows(const std::string& text) const {
        for (int row = 0; row < 25; ++row)
            if (con.Row(row).find(text) != std::string::npos) return true;
        return false;
    }
    using Strings = std::vector<std::string>;
};

// Walks from C:\DOS to the root and then cancels, to show that neither the string passed in nor
// the directory change survives a cancel.
TEST_F(FileDialogTest, OpenListsDrivesDirectoriesAndFilesAndCancelChoosesNothing) {
    Start("C:\\DOS");
    // A value that is not empty, so that the check for "" at the end proves that cancelling clears
    // it.
    std::string chosen = "stale";
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "C:\\DOS\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"EDIT.COM", "FORMAT.EXE"}));
        // [..] sorts before the other directories; no "." entry.
        EXPECT_EQ(Items(FileOpen, ID_DRIVE), (Strings{driveA, driveC, "[..]", "[SUB]"}));
        EXPECT_EQ(Field(FileOpen), "*.*");
        EXPECT_EQ(At(kFilesColumn, kListRow, 8), "EDIT.COM");
        EXPECT_EQ(At(kDrivesColumn, kListRow + 2, 4), "[..]");
        // A lone backslash names a directory and no pattern. The dialog moves to the root and
        // lists with *.*, as the six files in the next step show.
        con.Type("\\").Key(KEY_ENTER);
    });
    con.Then([&] {
        // The root has no [..]; names in byte order put digits first and lower case last.
        EXPECT_EQ(Path(FileOpen), "C:\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES),
                  (Strings{"1ST.TXT", "AUTOEXEC.BAT", "CONFIG.SYS", "README.TXT", "SETUP.EXE",
                           "notes.txt"}));
        EXPECT_EQ(Items(FileOpen, ID_DRIVE),
                  (Strings{driveA, driveC, "[DOS]", "[KOLVARAN]", "[UTIL]"}));
        con.Key(KEY_ESC);
    });
    EXPECT_EQ(ChooseFileToOpen("*.*", chosen), 0);
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\DOS");
}

// Each step types a specification that names a pattern or a directory rather than a file, so Enter
// moves the dialog and fills the lists again instead of closing it.
TEST_F(FileDialogTest, TypedPatternsDrivesAndRootsRefreshTheListsAndKeepTheDialogOpen) {
    Start("C:\\UTIL");
    std::string chosen;
    con.Then([&] { con.Type("\\*.BAT").Key(KEY_ENTER); });
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "C:\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"AUTOEXEC.BAT"}));
        con.Type("A:").Key(KEY_ENTER);
    });
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "A:\\");
        // A.TXT would not match the *.BAT of the step before: a drive typed without a pattern goes
        // back to *.*.
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"A.TXT"}));
        con.Type("C:\\DOS\\*.COM").Key(KEY_ENTER);
    });
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "C:\\DOS\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"EDIT.COM"}));
        // A directory that does not exist leaves the dialog where it was.
        con.Type("NOSUCH\\").Key(KEY_ENTER);
    });
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "C:\\DOS\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"EDIT.COM", "FORMAT.EXE"}));
        con.Key(KEY_ESC);
    });
    EXPECT_EQ(ChooseFileToOpen("*.*", chosen), 0);
    // The process is back where it was, on every drive it visited.
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\UTIL");
    // DOS keeps a current directory for each drive, so the one of A: is checked apart from that of
    // the current drive.
    EXPECT_EQ(platform::CurrentDirectoryOf('A'), "\\");
}

// Follows a pattern through a directory change made in the list, where it has to be carried along,
// unlike a typed directory, which drops it.
TEST_F(FileDialogTest, ParentDirectoryByKeyboardKeepsThePatternAndAFileIsChosenByDoubleClick) {
    Start("C:\\DOS");
    std::string chosen;
    con.Then([&] { con.Type("*.EXE").Key(KEY_ENTER); });
    con.Then([&] {
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"FORMAT.EXE"}));
        con.Key(KEY_TAB).Key(KEY_TAB);  // the file list, then the directory list
    });
    con.Then([&] {
        EXPECT_EQ(FocusedCommand(), ID_DRIVE);
        con.Key(KEY_DN).Key(KEY_DN);  // [A:] -> [C:] -> [..]
    });
    con.Then([&] {
        // Moving onto a directory entry writes it in front of the pattern in use. Enter then takes
        // the field as if it had been typed: up one level, still *.EXE.
        EXPECT_EQ(Field(FileOpen), "..\\*.EXE");
        con.Key(KEY_ENTER);
    });
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "C:\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"SETUP.EXE"}));
        // SETUP.EXE is the single match and so stands in the first row. The double click selects
        // it and confirms the dialog in one go.
        con.DoubleClick(kFilesColumn + 1, kListRow);
    });
    EXPECT_EQ(ChooseFileToOpen("*.*", chosen), 1);
    EXPECT_EQ(chosen, "C:\\SETUP.EXE");
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\DOS");
}

// Starts in C:\, where SetUp left the process. Entries 0 and 1 of the drive list are A: and C:, so
// [DOS] is entry 2.
TEST_F(FileDialogTest, MouseWalksIntoADirectoryAndPicksAFile) {
    std::string chosen;
    con.Then([&] { con.DoubleClick(kDrivesColumn + 1, kListRow + 2); });  // [DOS]
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "C:\\DOS\\");
        EXPECT_EQ(At(kClientLeft + 13, kClientTop + 3, 7), "C:\\DOS\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"EDIT.COM", "FORMAT.EXE"}));
        // A single click only copies the name into the field, which the next step checks before OK
        // confirms it.
        con.Click(kFilesColumn + 1, kListRow + 1);
    });
    con.Then([&] {
        EXPECT_EQ(Field(FileOpen), "FORMAT.EXE");
        con.Click(kOkColumn, kOkRow);
    });
    EXPECT_EQ(ChooseFileToOpen("*.*", chosen), 1);
    EXPECT_EQ(chosen, "C:\\DOS\\FORMAT.EXE");
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\");
}

// Runs the whole dialog once for each row: start is the directory before the call, typed goes into
// the field, and path is the full name expected back.
TEST_F(FileDialogTest, TypedNamesAreTakenInTheDirectoryShownUnlessTheyCarryADriveOrRoot) {
    struct Case {
        const char* start;
        const char* typed;
        const char* path;
    };
    // Relative names are joined to the start directory, while a drive or a leading backslash
    // overrides it. In the last row a:a.txt becomes A:\A.TXT: the drive letter is raised and the
    // name takes the spelling of the file on the disk.
    const Case cases[] = {
        {"C:\\DOS", "edit.com", "C:\\DOS\\EDIT.COM"},  // the spelling of the file found
        {"C:\\DOS", "new.txt", "C:\\DOS\\new.txt"},     // a new file keeps the name typed
        {"C:\\DOS", "SUB\\x.txt", "C:\\DOS\\SUB\\x.txt"},
        {"C:\\DOS", "..\\README.TXT", "C:\\README.TXT"},
        {"C:\\DOS", "C:\\UTIL\\TOOL.EXE", "C:\\UTIL\\TOOL.EXE"},
        {"C:\\DOS", "\\CONFIG.SYS", "C:\\CONFIG.SYS"},
        {"C:\\DOS", "a:a.txt", "A:\\A.TXT"},
    };
    for (const Case& test : cases) {
        Start(test.start);
        std::string chosen;
        con.Then([&] { con.Type(test.typed).Key(KEY_ENTER); });
        EXPECT_EQ(ChooseFileToOpen("*.*", chosen), 1) << test.typed;
        EXPECT_EQ(chosen, test.path) << test.typed;
        // Checked in each round because rows such as ..\README.TXT and a:a.txt lead away from the
        // start directory, which must be current again afterwards.
        EXPECT_EQ(platform::CurrentDirectory(), test.start) << test.typed;
    }
}

// Follows one typed name while the focus moves to the directory list and back and the directory
// changes. LETTER.TXT exists nowhere on the drives, so the dialog must also accept a new file.
TEST_F(FileDialogTest, SaveAsEmptiesTheFieldInTheDirectoryListAndSavesIntoTheDirectoryChosen) {
    std::string chosen;
    con.Then([&] {
        EXPECT_EQ(Field(SaveAs), "");
        EXPECT_EQ(Path(SaveAs), "C:\\");
        EXPECT_TRUE(Items(SaveAs, ID_FILES).empty());
        EXPECT_EQ(Items(SaveAs, ID_DRIVE), (Strings{driveA, driveC, "[DOS]", "[KOLVARAN]", "[UTIL]"}));
        con.Type("LETTER.TXT").Key(KEY_TAB);
    });
    con.Then([&] {
        EXPECT_EQ(FocusedCommand(), ID_DRIVE);
        // The name typed is hidden, not lost, while the directory list has the focus; the next
        // step finds it in the field again.
        EXPECT_EQ(Field(SaveAs), "");
        con.Key(KEY_TAB);
    });
    con.Then([&] {
        EXPECT_EQ(Field(SaveAs), "LETTER.TXT");
        // The field holds a name at this moment, yet the double click must only change the
        // directory and leave the name for OK.
        con.DoubleClick(kSaveListColumn + 1, kListRow + 2);  // [DOS]
    });
    con.Then([&] {
        EXPECT_EQ(Path(SaveAs), "C:\\DOS\\");
        EXPECT_EQ(Items(SaveAs, ID_DRIVE), (Strings{driveA, driveC, "[..]", "[SUB]"}));
        con.Click(kOkColumn, kOkRow);
    });
    EXPECT_EQ(ChooseFileToSave(chosen), 1);
    EXPECT_EQ(chosen, "C:\\DOS\\LETTER.TXT");
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\");
}

// The first call leaves LETTER-like input behind in the dialog's field; the second call must open
// with the field empty all the same.
TEST_F(FileDialogTest, AnEmptyNameKeepsTheDialogOpenAndAnEarlierNameIsNotOfferedAgain) {
    std::string chosen;
    con.Then([&] { con.Type("FIRST.TXT").Key(KEY_ENTER); });
    ASSERT_EQ(ChooseFileToSave(chosen), 1);
    con.Then([&] {
        EXPECT_EQ(Field(SaveAs), "");
        con.Key(KEY_ENTER);  // nothing typed: the lists are refreshed, nothing chosen
    });
    con.Then([&] {
        // DialogOf gives null once the dialog is gone, so this shows that Enter on the empty field
        // did not close it.
        EXPECT_NE(DialogOf(SaveAs), nullptr);
        con.Key(KEY_ESC);
    });
    EXPECT_EQ(ChooseFileToSave(chosen), 0);
    EXPECT_EQ(chosen, "");
}

// Tries the same broken drive twice: the first time the message is cancelled, the second time the
// drive becomes readable while the message is up.
TEST_F(FileDialogTest, AnUnreadableDriveAsksToRetryAndCancelLeavesTheDialogWhereItWas) {
    const fs::path d = drives.Map('D', false);  // mapped, but its folder is missing
    // Mapping another drive calls for the same steps as in SetUp, the folder first and then the
    // reset, before D: shows up as entry 2 after A: and C:.
    fs::current_path(c);
    platform::ResetDosFiles();
    std::string chosen;
    con.Then([&] {
        EXPECT_EQ(Items(FileOpen, ID_DRIVE)[2], "[D:]");
        con.DoubleClick(kDrivesColumn + 1, kListRow + 2);
    });
    con.Then([&] {
        EXPECT_TRUE(ScreenShows("Error accessing drive D"));
        con.Key(KEY_ESC);  // Cancel
    });
    con.Then([&] {
        EXPECT_NE(DialogOf(FileOpen), nullptr);
        // The root of C: has files, but after the failed access the file list stays empty; the
        // path and the current drive still say C:.
        EXPECT_TRUE(Items(FileOpen, ID_FILES).empty());
        EXPECT_EQ(Path(FileOpen), "C:\\");
        EXPECT_EQ(platform::CurrentDrive(), 'C');
        con.DoubleClick(kDrivesColumn + 1, kListRow + 2);
    });
    con.Then([&] {
        EXPECT_TRUE(ScreenShows("Error accessing drive D"));
        // The disk is put in; OK tries again.
        TestDrives::Write(d / "DISK.TXT", "d");
        con.Key(KEY_ENTER);
    });
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "D:\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"DISK.TXT"}));
        con.Key(KEY_ESC);
    });
    EXPECT_EQ(ChooseFileToOpen("*.*", chosen), 0);
    // The dialog was showing D: when it was cancelled, so this proves that the drive is put back
    // as well as the directory.
    EXPECT_EQ(platform::CurrentDrive(), 'C');
}

// Needs a real memory file system and is skipped where there is none.
TEST_F(FileDialogTest, AMemoryDriveIsMarkedAndItsEntryStillSelectsTheDrive) {
    const fs::path shm = "/dev/shm";
    if (!fs::is_directory(shm)) GTEST_SKIP() << "no /dev/shm";
    std::string pattern = (shm / "kvshm-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer with its own NUL, not
    // the string itself.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) GTEST_SKIP() << "cannot make a folder in /dev/shm";
    const fs::path folder = buffer.data();
    // A destructor does the cleaning up, so the folder also goes when the test is skipped further
    // down. The error_code form of remove_all reports failure without throwing, which a destructor
    // must not do.
    struct Remove {
        fs::path path;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } remove{folder};
    TestDrives::Write(folder / "RAM.TXT", "r");
    setenv("KOLVARAN_DRIVE_E", folder.c_str(), 1);
    platform::ResetDosFiles();
    const auto listed = platform::ListDrives();
    if (listed.empty() || listed.back().kind != platform::DriveKind::RamDisk)
        GTEST_SKIP() << "/dev/shm is no memory file system here";
    std::string chosen;
    con.Then([&] {
        // The mark is part of the entry's text, so selecting the entry has to get from "[E:]
        // (RAMdisk)" to the plain drive E:.
        EXPECT_EQ(Items(FileOpen, ID_DRIVE)[2], "[E:] (RAMdisk)");
        con.DoubleClick(kDrivesColumn + 1, kListRow + 2);
    });
    con.Then([&] {
        EXPECT_EQ(Path(FileOpen), "E:\\");
        EXPECT_EQ(Items(FileOpen, ID_FILES), (Strings{"RAM.TXT"}));
        con.Key(KEY_ESC);
    });
    ChooseFileToOpen("*.*", chosen);
}

TEST(FileSpecText, StripAndPatternTests) {
    // What follows the last backslash, slash or colon is the file name; a text ending in one of
    // them, such as C:\, leaves an empty name.
    const std::pair<const char*, const char*> strips[] = {
        {"C:\\DOS\\*.COM", "*.COM"}, {"A:*.*", "*.*"}, {"*.BAT", "*.BAT"},
        {"C:\\", ""},                {"..\\*.EXE", "*.EXE"}, {"SUB/x.txt", "x.txt"},
    };
    for (const auto& [text, name] : strips) EXPECT_EQ(StripToFileName(text), name) << text;
    // The result is 1 for a wildcard, an empty text or a trailing colon or backslash. The text
    // ".." has none of these and gives 0, although ParseFileSpec below resolves it to a directory.
    const std::pair<const char*, int> kinds[] = {
        {"*.*", 1}, {"A?.TXT", 1}, {"", 1}, {"A:", 1}, {"DOS\\", 1}, {"EDIT.COM", 0}, {"..", 0},
    };
    for (const auto& [text, kind] : kinds) EXPECT_EQ(NamesPatternOrDirectory(text), kind) << text;
}

// Runs each specification from C:\DOS twice. The text returned must be the same both times; only
// the directory the process ends up in differs.
TEST(FileSpecParse, SplitsMovesAndPutsBackUnlessToldToStay) {
    TestDrives drives;
    const fs::path c = drives.Map('C');
    drives.Map('A');
    fs::create_directories(c / "DOS");
    fs::create_directories(c / "UTIL");
    fs::current_path(c);
    platform::ResetDosFiles();
    struct Case {
        const char* pattern;
        bool keepName;
        const char* result;
    };
    // With keepName a missing name becomes *.* and a name without an extension gets ".*", so TOOL
    // turns into TOOL.*. Without keepName just the directory is returned, with its closing
    // backslash.
    const Case cases[] = {
        {"*.*", true, "C:\\DOS\\*.*"},
        {"..\\*.EXE", true, "C:\\*.EXE"},
        {"\\", true, "C:\\*.*"},
        {"a:", true, "A:\\*.*"},
        {"C:\\UTIL\\TOOL", true, "C:\\UTIL\\TOOL.*"},
        {"C:\\UTIL\\*.EXE", false, "C:\\UTIL\\"},
        {"NOSUCH\\*.*", true, "C:\\DOS\\*.*"},  // a missing directory leaves the current one
        {"Q:*.*", true, "C:\\DOS\\*.*"},        // so does a drive that does not exist
        {"..", true, "C:\\*.*"},
    };
    for (const Case& test : cases) {
        for (bool stay : {false, true}) {
            // A round with stay set leaves the process elsewhere, perhaps on A:, so drive and
            // directory are set anew each time.
            platform::SelectDrive('C');
            ASSERT_TRUE(platform::ChangeDirectory("C:\\DOS"));
            EXPECT_EQ(ParseFileSpec(test.pattern, test.keepName, stay), test.result) << test.pattern;
            const std::string where = platform::CurrentDirectory();
            const std::string result = test.result;
            if (stay) {
                EXPECT_EQ(where + (where.back() == '\\' ? "" : "\\"),
                          result.substr(0, result.find_last_of('\\') + 1))
                    << test.pattern;
            } else {
                EXPECT_EQ(where, "C:\\DOS") << test.pattern;
            }
        }
    }
}

}  // namespace
