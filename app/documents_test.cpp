// Document windows through the scripted console on a temporary drive: opening by keyboard
// and by mouse in the file dialog, editing and saving (CR LF on disk), Save as, the
// changed-text question, an open file focused instead of opened twice, files the editor
// cannot hold whole, failed saves, the cursor position and the tab width.
#include "app/documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/boot_entries.h"
#include "boot/catalogue.h"
#include "boot/entry_files.h"
#include "app/command_hooks.h"
#include "app/document_fixture.h"
#include "boot/home_fixture.h"
#include "controls/editbox.h"

namespace {

// "FileOpen" and "SaveAs" are 19 x 48, centred: the client area from (17, 4); the first
// client cells of the file list, of the directory list, and of the save dialog's list.
constexpr int kFilesColumn = 20, kDrivesColumn = 37, kListRow = 11, kSaveListColumn = 20;

// Each test starts with DOCS holding LETTER.TXT and NOTES.TXT. The helpers return closures instead
// of acting at once: a test hands them to Command or Close as a list of steps, one for each time a
// dialog or question waits for input, in that order. A list that is too short makes the script
// throw, so the number of steps also fixes how many questions may appear.
class DocumentTest : public DocumentFixture {
public:
    // The base set-up has to come first, since both files are written through what it prepares.
    void SetUp() override {
        DocumentFixture::SetUp();
        Write("DOCS/LETTER.TXT", "Dear Sir,\r\nYours.\r\n");
        Write("DOCS/NOTES.TXT", "notes\r\n");
    }
    // Answers a file dialog by typing a name and Enter.
    std::function<void()> TypeName(const std::string& name) {
        // The name is captured by value because the closure runs after TypeName has returned, when
        // a reference to a temporary argument would dangle.
        return [this, name] { con.Type(name).Key(KEY_ENTER); };
    }
    // Makes a step that presses one key, after checking the screen if a text is given. With the
    // default empty text the check is skipped, for tests that have already seen the question or do
    // not care about its wording.
    std::function<void()> Answer(KeyCode key, const std::string& expectShown = "") {
        return [this, key, expectShown] {
            if (!expectShown.empty()) {
                // The check comes before the key, while the box is still up. EXPECT lets the step
                // go on after a mismatch, so the box still gets its key.
                EXPECT_TRUE(ScreenShows(expectShown)) << expectShown;
            }
            con.Key(key);
        };
    }
};

TEST_F(DocumentTest, OpenByKeyboardEditAndSaveWritesCrLf) {
    // Typing a directory keeps the dialog open and lists that directory, so a second step is
    // needed to name the file. The name is typed in lower case, yet title and path are expected in
    // upper case.
    Command(ID_OPEN, {TypeName("docs\\"),
                      [&] {
                          EXPECT_TRUE(ScreenShows("LETTER.TXT"));
                          con.Type("letter.txt").Key(KEY_ENTER);
                      }});
    // ASSERT stops the test here, because the next line indexes the list and must not run on an
    // empty one.
    ASSERT_EQ(Documents().size(), 1u);
    Window* doc = Documents()[0];
    EXPECT_EQ(focusWindow, doc);
    EXPECT_EQ(doc->titleText, "LETTER.TXT");
    ASSERT_NE(DocumentPath(doc), nullptr);
    EXPECT_EQ(*DocumentPath(doc), "C:\\DOCS\\LETTER.TXT");
    EXPECT_EQ(Text(doc), "Dear Sir,\nYours.\n");
    // Row takes both columns inclusively: 3 to 11 is nine cells, the length of "Dear Sir,".
    EXPECT_EQ(con.Row(3, 3, 11), "Dear Sir,");
    // The dialog put the current directory back.
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\");

    // The cursor is at the start of a freshly opened text, so the typed characters land before
    // "Dear".
    Keys("Hi ");
    EXPECT_EQ(doc->textModified, 1);
    Command(ID_SAVE);
    // The text in memory has a bare line feed at each line end; saving turns it back into CR LF,
    // and the flag for changed text is cleared.
    EXPECT_EQ(File("DOCS/LETTER.TXT"), "Hi Dear Sir,\r\nYours.\r\n");
    EXPECT_EQ(doc->textModified, 0);
}

TEST_F(DocumentTest, OpenByMouseInTheFileDialog) {
    Command(ID_OPEN, {[&] { con.DoubleClick(kDrivesColumn + 1, kListRow + 1); },  // [DOCS]
                      [&] {
                          // Ten cells, 20 to 29, hold exactly "LETTER.TXT". It is expected on the
                          // first list row, ahead of NOTES.TXT, which is why the double click goes
                          // to that row.
                          EXPECT_EQ(con.Row(kListRow, kFilesColumn, kFilesColumn + 9), "LETTER.TXT");
                          con.DoubleClick(kFilesColumn + 1, kListRow);
                      }});
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(*DocumentPath(Documents()[0]), "C:\\DOCS\\LETTER.TXT");
    EXPECT_EQ(Text(Documents()[0]), "Dear Sir,\nYours.\n");
}

TEST_F(DocumentTest, AFileAlreadyOpenGetsTheFocusInsteadOfASecondWindow) {
    Window* letter = OpenDocument(app, "C:\\DOCS\\LETTER.TXT");
    Window* notes = OpenDocument(app, "C:\\DOCS\\NOTES.TXT");
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(focusWindow, notes);
    // Minimizing the letter makes the later open do two things: give it the focus and bring it
    // back to its normal size.
    SendMessage(letter, MINIMIZE, 0, 0);
    // Counted just before the command, so an equal count afterwards rules out both a second
    // document window and a dialog left behind.
    const int windows = LiveWindowCount();
    // The same file, spelled otherwise.
    Command(ID_OPEN, {TypeName("\\docs\\letter.txt")});
    EXPECT_EQ(LiveWindowCount(), windows);
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_EQ(focusWindow, letter);
    // The focus alone would not be enough for a window that was minimized; its size state has to
    // be back at 0.
    EXPECT_EQ(letter->sizeState, 0);
    // The Edit commands of the entry lists go the same way, whatever the letter case.
    commandHooks.openDocumentFile("c:\\docs\\notes.txt");
    EXPECT_EQ(focusWindow, notes);
    EXPECT_EQ(Documents().size(), 2u);
}

TEST_F(DocumentTest, TwoNewDocumentsAreUntitledAtOnePlaceAndSaveAsksForAName) {
    Command(ID_NEW);
    Command(ID_NEW);
    ASSERT_EQ(Documents().size(), 2u);
    Window* first = Documents()[0];
    Window* second = Documents()[1];
    EXPECT_EQ(first->titleText, "Untitled");
    EXPECT_EQ(second->titleText, "Untitled");
    EXPECT_EQ(first->rect, second->rect);
    // A null path is what marks a document without a file. Callers must test it before they
    // dereference it.
    EXPECT_EQ(DocumentPath(second), nullptr);
    // The keys go to the second window, which got the focus when it was created; the first stays
    // empty and untitled to the end.
    Keys("line one\rline two");
    Command(ID_SAVE, {[&] {
                          EXPECT_TRUE(ScreenShows("Save As"));
                          con.Type("NEW.TXT").Key(KEY_ENTER);
                      }});
    // The editor ends its text with a line end.
    EXPECT_EQ(File("NEW.TXT"), "line one\r\nline two\r\n");
    EXPECT_EQ(second->titleText, "NEW.TXT");
    EXPECT_EQ(*DocumentPath(second), "C:\\NEW.TXT");
    EXPECT_EQ(second->textModified, 0);
    EXPECT_EQ(first->titleText, "Untitled");
    // Now it has a name, Save writes without asking.
    Keys("!");
    // No steps are passed, so a name dialog here would run out of script and fail the test. The
    // "!" ends up after "two" because the first save left the cursor where it was.
    Command(ID_SAVE);
    EXPECT_EQ(File("NEW.TXT"), "line one\r\nline two!\r\n");
}

TEST_F(DocumentTest, SaveAsWritesTheNewFileLeavesTheOldOneAndRenamesTheWindow) {
    Window* doc = OpenDocument(app, "C:\\DOCS\\LETTER.TXT");
    ASSERT_NE(doc, nullptr);
    Keys("Re: ");
    // The double click moves the focus into the list, so the next step has to go back with
    // Shift+Tab before it types the name. The name carries no directory; the file lands in DOCS
    // because the dialog has changed to it.
    Command(ID_SAVEAS, {[&] { con.DoubleClick(kSaveListColumn + 1, kListRow + 1); },  // [DOCS]
                        [&] {
                            // Back to the name field.
                            con.Key(KEY_SHIFT_TAB, SHIFT_LEFT).Type("COPY.TXT").Key(KEY_ENTER);
                        }});
    EXPECT_EQ(File("DOCS/COPY.TXT"), "Re: Dear Sir,\r\nYours.\r\n");
    EXPECT_EQ(File("DOCS/LETTER.TXT"), "Dear Sir,\r\nYours.\r\n");
    EXPECT_EQ(doc->titleText, "COPY.TXT");
    EXPECT_EQ(*DocumentPath(doc), "C:\\DOCS\\COPY.TXT");
    // Looks at the painted title, eight cells from 30 to 37, since a changed titleText would not
    // prove that the window was redrawn.
    EXPECT_EQ(con.Row(2, 30, 37), "COPY.TXT");
    // Cancelling Save as changes nothing.
    Keys("x");
    Command(ID_SAVEAS, {Answer(KEY_ESC)});
    EXPECT_EQ(doc->titleText, "COPY.TXT");
    EXPECT_EQ(doc->textModified, 1);
    EXPECT_EQ(File("DOCS/COPY.TXT"), "Re: Dear Sir,\r\nYours.\r\n");
}

TEST_F(DocumentTest, SaveAsOntoAnotherExistingFileAsksBeforeReplacingIt) {
    Window* doc = OpenDocument(app, "C:\\DOCS\\NOTES.TXT");
    ASSERT_NE(doc, nullptr);
    Keys("x");
    // After the "n" there is no further step, so the refusal must end the whole command rather
    // than return to the dialog. Path, changed mark and the other file all stay as they were.
    Command(ID_SAVEAS, {TypeName("C:\\DOCS\\LETTER.TXT"),
                        Answer('n', "File exists. Replace it?")});
    EXPECT_EQ(File("DOCS/LETTER.TXT"), "Dear Sir,\r\nYours.\r\n");
    EXPECT_EQ(*DocumentPath(doc), "C:\\DOCS\\NOTES.TXT");
    EXPECT_EQ(doc->textModified, 1);
    Command(ID_SAVEAS, {TypeName("C:\\DOCS\\LETTER.TXT"), Answer('y')});
    EXPECT_EQ(File("DOCS/LETTER.TXT"), "xnotes\r\n");
    EXPECT_EQ(*DocumentPath(doc), "C:\\DOCS\\LETTER.TXT");
    EXPECT_EQ(doc->textModified, 0);
    // Its own file is saved over without a question.
    Keys("y");
    // One step only: the path is now the document's own, and a question about replacing it would
    // find the script empty.
    Command(ID_SAVEAS, {TypeName("C:\\DOCS\\LETTER.TXT")});
    EXPECT_EQ(File("DOCS/LETTER.TXT"), "xynotes\r\n");
    EXPECT_EQ(doc->textModified, 0);
}

TEST_F(DocumentTest, AFailedSaveIsReportedAndTheDocumentKeepsItsNameAndItsChanges) {
    Window* doc = OpenDocument(app, "C:\\DOCS\\LETTER.TXT");
    ASSERT_NE(doc, nullptr);
    Keys("x");
    // The directory does not exist, so the write fails after the name has been accepted. Name and
    // path may change only once the file is written, otherwise a later Save would go to a place
    // that was never created.
    Command(ID_SAVEAS, {TypeName("C:\\NOSUCH\\OUT.TXT"),
                        Answer(KEY_ENTER, "Cannot save the file")});
    EXPECT_EQ(doc->titleText, "LETTER.TXT");
    EXPECT_EQ(*DocumentPath(doc), "C:\\DOCS\\LETTER.TXT");
    EXPECT_EQ(doc->textModified, 1);
    EXPECT_EQ(File("DOCS/LETTER.TXT"), "Dear Sir,\r\nYours.\r\n");
    // A failed save must not create the missing directory either.
    EXPECT_FALSE(std::filesystem::exists(c / "NOSUCH"));
}

TEST_F(DocumentTest, ClosingAChangedDocumentAsksFirst) {
    struct Case {
        const char* name;
        KeyCode answer;
        const char* onDisk;
    };
    // The "x" typed below goes in front of the text, so its presence on disk tells whether the
    // answer saved or discarded the change.
    const Case cases[] = {
        {"Yes saves", 'y', "xDear Sir,\r\nYours.\r\n"},
        {"Enter is Yes", KEY_ENTER, "xDear Sir,\r\nYours.\r\n"},
        {"No discards", 'n', "Dear Sir,\r\nYours.\r\n"},
    };
    for (const Case& test : cases) {
        // Written anew for every case, because the cases answered with Yes leave their "x" in the
        // file.
        Write("DOCS/LETTER.TXT", "Dear Sir,\r\nYours.\r\n");
        Window* doc = OpenDocument(app, "C:\\DOCS\\LETTER.TXT");
        ASSERT_NE(doc, nullptr) << test.name;
        Keys("x");
        Close(doc, {Answer(test.answer, "LETTER.TXT")});
        EXPECT_TRUE(Documents().empty()) << test.name;
        EXPECT_EQ(File("DOCS/LETTER.TXT"), test.onDisk) << test.name;
    }
    // An unchanged document closes without a question (an exhausted script would throw).
    Window* doc = OpenDocument(app, "C:\\DOCS\\LETTER.TXT");
    Close(doc);
    EXPECT_TRUE(Documents().empty());
}

TEST_F(DocumentTest, EscOrClosingTheQuestionKeepsTheDocumentOpenWithItsText) {
    const std::function<void(Window*)> cancels[] = {
        [&](Window*) { con.Key(KEY_ESC); },
        [&](Window*) { con.Key(KEY_CTRL_F4, SHIFT_CTRL); },  // closing the box
    };
    Window* doc = OpenDocument(app, "C:\\DOCS\\LETTER.TXT");
    ASSERT_NE(doc, nullptr);
    Keys("x");
    // Both rounds use the same window and the "x" is typed just once, so the change has to survive
    // the first cancelled close in order to be asked about again.
    for (const auto& cancel : cancels) {
        Close(doc, {[&] {
            EXPECT_TRUE(ScreenShows("Text changed. Save it?"));
            cancel(doc);
        }});
        ASSERT_EQ(Documents().size(), 1u);
        EXPECT_EQ(Documents()[0], doc);
        EXPECT_EQ(Text(doc), "xDear Sir,\nYours.\n");
        EXPECT_EQ(doc->textModified, 1);
        EXPECT_EQ(*DocumentPath(doc), "C:\\DOCS\\LETTER.TXT");
        EXPECT_EQ(File("DOCS/LETTER.TXT"), "Dear Sir,\r\nYours.\r\n");
        // The question must be gone from the screen too, not merely answered.
        EXPECT_FALSE(ScreenShows("Text changed. Save it?"));
    }
    // The No button (by Tab and Enter) still throws the change away.
    Close(doc, {[&] { con.Key(KEY_TAB).Key(KEY_ENTER); }});
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(File("DOCS/LETTER.TXT"), "Dear Sir,\r\nYours.\r\n");
}

TEST_F(DocumentTest, TheQuestionComesBackUntilTheTextIsSavedOrGivenUp) {
    // Untitled: Yes, then the name is not given; asked again, Yes, and a name.
    Command(ID_NEW);
    Keys("draft");
    // Four steps for one close: Yes, Esc in the name dialog, Yes again, then a name. Giving up the
    // name must lead back to the question, since closing at that point would lose the draft.
    Close(Documents()[0], {Answer('y', "Text changed. Save it?"),
                           Answer(KEY_ESC, "Save As"), Answer('y', "Text changed. Save it?"),
                           TypeName("DRAFT.TXT")});
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(File("DRAFT.TXT"), "draft\r\n");

    // The file cannot be written any more: the error, asked again, No.
    Window* doc = OpenDocument(app, "C:\\DOCS\\NOTES.TXT");
    ASSERT_NE(doc, nullptr);
    Keys("more ");
    // Removing the directory while the document is open makes its known path unwritable, so Save
    // fails without asking for a name.
    std::filesystem::remove_all(c / "DOCS");
    Close(doc, {Answer('y'), Answer(KEY_ENTER, "Cannot save the file"),
                Answer('n', "Text changed. Save it?")});
    EXPECT_TRUE(Documents().empty());
}

TEST_F(DocumentTest, FilesTheEditorCannotHoldWholeAreNotOpened) {
    std::string tooLong;
    // Each line counts 100 characters, as CR LF becomes one line end in the editor: 700 lines make
    // 70000, over the limit of 65001.
    for (int i = 0; i < 700; ++i) tooLong += std::string(99, 'a') + "\r\n";  // 70000 characters
    Write("BIG.TXT", tooLong);
    // The length of 9 is needed: built from the bare literal, the string would stop at the zero
    // byte and become a plain "text".
    Write("BIN.DAT", std::string("text\0more", 9));
    // The literal is split because the "a" and "f" of "after" would otherwise be read as more hex
    // digits of the escape. Text follows the end-of-file mark here; a mark at the very end of a
    // file is accepted.
    Write("CUT.TXT", "before\x1A" "after");
    // 40000 characters pass the line limit of 32767 but stay under the text limit of 65001, so the
    // refusal can only come from the line's length.
    Write("LONGLINE.TXT", std::string(40000, 'x') + "\r\n");  // small, but one line past the limit
    Write("LINES.TXT", std::string(40000, '\n'));              // small, but more lines than the limit
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"C:\\BIG.TXT", "File too large to edit"},
        {"C:\\BIN.DAT", "Not a text file"},
        {"C:\\CUT.TXT", "Not a text file"},
        {"C:\\LONGLINE.TXT", "A line is too long to edit"},
        {"C:\\LINES.TXT", "Too many lines to edit"},
        {"C:\\MISSING.TXT", "No such file as"},
        {"C:\\DOCS", "No such file as"},
    };
    for (const Case& test : cases) {
        const int windows = LiveWindowCount();
        // Queued before the call, because OpenDocument shows the message itself and returns only
        // after it has been answered.
        con.Then([&] {
            EXPECT_TRUE(ScreenShows(test.message)) << test.path;
            EXPECT_TRUE(ScreenShows(test.path)) << test.path;
            con.Key(KEY_ENTER);
        });
        EXPECT_EQ(OpenDocument(app, test.path), nullptr) << test.path;
        // A refused file must leave no half-built window behind, besides returning null.
        EXPECT_EQ(LiveWindowCount(), windows) << test.path;
    }
}

TEST_F(DocumentTest, APasteCutAtTheEditorsLimitBeepsOnceSaysSoAndLeavesOutTheRest) {
    struct Case {
        const char* name;
        std::string file;
        KeyCode place;  // where the paste goes
        const char* notice;
        std::size_t kept;  // pasted characters that fit
    };
    std::string full;
    // 650 lines of 100 characters make 65000, one below the limit of 65001, so just the "x" of the
    // paste fits.
    for (int i = 0; i < 650; ++i) full += std::string(99, 'a') + "\r\n";  // 65000 characters
    // In the second case 32765 characters leave room for two more on the line, "x" and "y". The
    // "\nmore" at the end of the paste would fit on a new line, but kept is 2: once cut, the paste
    // drops everything that follows.
    const Case cases[] = {
        {"the text is full", full, KEY_CTRL_HOME, "Paste cut: the text is full (65001 characters)", 1},
        {"the line is full", std::string(32765, 'b') + "\r\n", KEY_END,
         "Paste cut: a line would pass 32767 characters", 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Write("BIG.TXT", test.file);
        Window* doc = OpenDocument(app, "C:\\BIG.TXT");
        ASSERT_NE(doc, nullptr);
        const std::size_t before = Text(doc).size();
        con.Key(test.place, test.place == KEY_CTRL_HOME ? SHIFT_CTRL : 0);
        session.Pump();
        // The beep counter runs on through the test, so the checks below use the difference from
        // this value.
        const int beeps = con.Beeps();
        con.Paste(std::string("xyz") + std::string(5000, 'q') + "\nmore");
        session.Pump();
        EXPECT_EQ(Text(doc).size(), before + test.kept);
        // More than 5000 characters are refused, yet they give a single beep for the whole paste.
        EXPECT_EQ(con.Beeps() - beeps, 1);
        EXPECT_EQ(Status(), test.notice);
        // Typing again is the user's own key: refused with its own beep, the position back.
        Keys("!");
        EXPECT_EQ(con.Beeps() - beeps, 2);
        // rfind with position 0 can match only at the start, so this checks that the cursor
        // position has replaced the notice.
        EXPECT_EQ(Status().rfind("Line:", 0), 0u) << Status();
        // Clearing the flag lets the window close without the question, for which no step is
        // given.
        doc->textModified = 0;
        Close(doc);
    }
}

// A paste that waits whole in the terminal's input is taken in one pass and painted once; the
// result must be what the same keys give one at a time: typed, or pasted a key per pass.
TEST_F(DocumentTest, APasteTakenWholeEndsAsTheSameKeysOneByOne) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<KeyCode> place;  // keys typed before the paste
        bool insert;
        bool wrap;
        std::string paste;
        bool cut;  // the paste passes a limit
    };
    std::string nearlyFull;
    for (int i = 0; i < 650; ++i) nearlyFull += std::string(99, 'a') + "\r\n";  // 65000 characters
    // About 200 characters, more than one window row holds, so word wrap has to break the line
    // several times.
    std::string words;
    for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
    // The last two cases start with 65000 characters, one short of the limit. A tab goes in as
    // spaces, so in the last case it straddles the limit: the expected size of 65001 means one of
    // its spaces still fits.
    const Case cases[] = {
        {"plain text", "", {}, true, false, "Hello, world!", false},
        {"line ends", "end\r\n", {}, true, false, "one\ntwo\n\nthree\n", false},
        {"into the middle", "first\r\nlast\r\n", {KEY_DN, KEY_RIGHT}, true, false, "A\nB", false},
        {"tabs", "", {}, true, false, "\tx\ty\n\t\tz  \t!", false},
        {"past the window's width", "", {}, true, false, std::string(150, 'w') + "\nshort", false},
        {"word wrap", "", {}, true, true, words + "\n" + words, false},
        {"overtype", "abcdefgh\r\nxyz\r\n", {}, false, false, "12\n3456\t7", false},
        {"overtype with word wrap", "", {}, false, true, words, false},
        {"at the text limit", nearlyFull, {KEY_CTRL_HOME}, true, false, "x\ty\nzzz", true},
        {"a tab at the text limit", nearlyFull, {KEY_CTRL_HOME}, true, false, "\t\tz", true},
    };
    // Everything a user could notice after the keys: the text, the cursor, the scroll position,
    // the status line, the beeps and the painted window.
    struct Outcome {
        std::string text;
        int line, column, top, left;
        std::string status;
        int beeps;
        std::vector<std::string> screen;
    };
    enum class Way { Typed, PastedKeyByKey, PastedWhole };
    // Runs one case in a new window and closes it again, so the three ways start from the same
    // file and leave nothing for the next run.
    const auto run = [&](const Case& test, Way way) {
        Write("PASTE.TXT", test.file);
        Window* doc = OpenDocument(app, "C:\\PASTE.TXT");
        // ASSERT cannot be used here, as it returns without a value and this lambda returns an
        // Outcome; the null check on the next line takes its place.
        EXPECT_NE(doc, nullptr);
        if (doc == nullptr) return Outcome{};
        // Set after opening, because a document takes these two states from the menu rows when it
        // gains the focus.
        doc->insertOn = test.insert ? 1 : 0;
        doc->wrapOn = test.wrap ? 1 : 0;
        for (KeyCode key : test.place) con.Key(key, key == KEY_CTRL_HOME ? SHIFT_CTRL : 0);
        // The positioning keys are handled before the beeps are counted and the paste is queued,
        // so they cannot mix with it.
        session.Pump();
        const int beeps = con.Beeps();
        for (char ch : test.paste) {
            const KeyCode key = ch == '\n' ? KEY_ENTER : static_cast<KeyCode>(static_cast<unsigned char>(ch));
            if (way == Way::Typed) con.Key(key);
            // Tick(0) separates the characters, so each reaches the editor in its own pass; in the
            // whole paste they arrive together.
            if (way == Way::PastedKeyByKey) con.Paste(std::string(1, ch)).Tick(0);  // a pass each
        }
        if (way == Way::PastedWhole) con.Paste(test.paste);
        session.Pump(200000);
        // Read before the window closes, since the pointers and the screen lines are gone after
        // that.
        Outcome o{Text(doc), doc->cursorLine, doc->cursorColumn, doc->topLine, doc->leftColumn,
                  Status(), con.Beeps() - beeps, session.WindowLines(doc)};
        doc->textModified = 0;
        Close(doc);
        return o;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Outcome whole = run(test, Way::PastedWhole);
        const Outcome keyByKey = run(test, Way::PastedKeyByKey);
        EXPECT_EQ(whole.text, keyByKey.text);
        EXPECT_EQ(whole.line, keyByKey.line);
        EXPECT_EQ(whole.column, keyByKey.column);
        EXPECT_EQ(whole.top, keyByKey.top);
        EXPECT_EQ(whole.left, keyByKey.left);
        EXPECT_EQ(whole.status, keyByKey.status);
        EXPECT_EQ(whole.beeps, keyByKey.beeps);
        EXPECT_EQ(whole.screen, keyByKey.screen);
        // A cut paste beeps once, while refused typed keys beep one by one, so these cases are not
        // compared with typing. The comparison above still demands the single beep when the paste
        // comes a key per pass.
        if (test.cut) {
            EXPECT_EQ(whole.status, "Paste cut: the text is full (65001 characters)");
            EXPECT_EQ(whole.beeps, 1);
            EXPECT_EQ(whole.text.size(), std::size_t{kEditorTextLimit});
            continue;
        }
        // Without a limit in the way a paste is what typing the same keys gives.
        const Outcome typed = run(test, Way::Typed);
        EXPECT_EQ(whole.text, typed.text);
        EXPECT_EQ(whole.line, typed.line);
        EXPECT_EQ(whole.column, typed.column);
        EXPECT_EQ(whole.status, typed.status);
        EXPECT_EQ(whole.screen, typed.screen);
        EXPECT_EQ(whole.beeps, 0);
    }
}

TEST_F(DocumentTest, AFileAtTheEditorsLimitOpensAndSavesWhole) {
    // 650 lines of 99 characters and one more: 65001 characters, the editor's limit.
    std::string text;
    // Neighbouring lines use different letters, so a lost, doubled or swapped line shows up in the
    // comparison.
    for (int i = 0; i < 650; ++i) text += std::string(99, static_cast<char>('a' + i % 26)) + "\n";
    text += "z";
    // Ties the numbers above to the constant: 650 times 100 plus 1 is 65001. If the limit changes,
    // the test stops here instead of checking the wrong size.
    ASSERT_EQ(text.size(), kEditorTextLimit);
    std::string onDisk;
    for (char ch : text) onDisk += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // A trailing end-of-file mark is no part of the text.
    Write("LIMIT.TXT", onDisk + "\x1A");
    Window* doc = OpenDocument(app, "C:\\LIMIT.TXT");
    ASSERT_NE(doc, nullptr);
    // No line end is added after the "z", unlike in the short texts of the other tests: the text
    // already has all the characters it may hold.
    EXPECT_EQ(Text(doc), text);
    EXPECT_EQ(SaveDocument(doc, 0), 1);
    // The saved file equals onDisk without the mark, so the end-of-file mark is dropped on reading
    // and not written back.
    EXPECT_EQ(File("LIMIT.TXT"), onDisk);
}

TEST_F(DocumentTest, TheStatusBarShowsTheCursorPositionOfTheDocumentInFocus) {
    Command(ID_NEW);
    EXPECT_EQ(Status(), "Line:   1  Column:  1");
    Keys("ab\rc");
    EXPECT_EQ(Status(), "Line:   2  Column:  2");
    Window* first = Documents()[0];
    Command(ID_NEW);
    EXPECT_EQ(Status(), "Line:   1  Column:  1");
    // Repainting the other window leaves the status of the one being edited.
    SendMessage(first, PAINT, 0, 0);
    EXPECT_EQ(Status(), "Line:   1  Column:  1");
    SendMessage(first, SETFOCUS, 1, 0);
    EXPECT_EQ(Status(), "Line:   2  Column:  2");
    // With the focus on the application window there is no cursor to report, and the status goes
    // empty.
    SendMessage(app, SETFOCUS, 1, 0);
    EXPECT_EQ(Status(), "");
}

TEST_F(DocumentTest, TheTabsRowsSetTheTabWidthKeptWithTheOptions) {
    Command(ID_NEW);
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_TABS), "~Tabs (4)");
    Command(ID_TAB8);
    EXPECT_EQ(settings.tabWidth, 8);
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_TABS), "~Tabs (8)");
    con.Key(KEY_TAB).Type("x");
    session.Pump();
    // The tab key inserts spaces, eight at this width, not a tab character.
    EXPECT_EQ(Text(Documents()[0]), "        x\n");
    // The directory must exist before the settings are saved. create_directories returns false for
    // one that is already there, so the assertion also demands a fresh drive.
    ASSERT_TRUE(std::filesystem::create_directories(c / "kolvaran"));
    ASSERT_TRUE(SaveSettings());
    const std::string stored = File("kolvaran/Kolvaran.cfg");
    // Guards the two reads below, which need at least 17 bytes.
    ASSERT_GE(stored.size(), 17u);
    // Bytes 15 and 16 hold the width as a 16-bit number, low byte first: 8 and 0 give 8.
    EXPECT_EQ(stored[15], 8);
    EXPECT_EQ(stored[16], 0);
    Command(ID_TAB2);
    // The editor works from editorSettings, so a new width has to arrive there as well as in
    // settings.
    EXPECT_EQ(editorSettings.tabWidth, 2);
    EXPECT_STREQ(MenuCommandLabel(&MainMenu, ID_TABS), "~Tabs (2)");
}

TEST_F(DocumentTest, InsertAndWordWrapFollowTheOptionsRows) {
    Command(ID_NEW);
    Window* doc = Documents()[0];
    EXPECT_EQ(doc->insertOn, 1);  // settings.insertMode 1 checks the row
    EXPECT_EQ(doc->wrapOn, 1);
    // The menu flips the row's check and the command reaches the document.
    MenuFlipCommandCheck(&MainMenu, ID_INSERT);
    Command(ID_INSERT);
    EXPECT_EQ(doc->insertOn, 0);
    Keys("ab");
    // Back at the start in overtype mode, the "X" replaces the "a" instead of pushing it along,
    // which gives "Xb".
    SendMessage(doc, KEYBOARD, KEY_HOME, 0);
    Keys("X");
    EXPECT_EQ(Text(doc), "Xb\n");
    // Gaining the focus takes the rows' states.
    MenuUncheckCommand(&MainMenu, ID_WRAP);
    SendMessage(app, SETFOCUS, 1, 0);
    SendMessage(doc, SETFOCUS, 1, 0);
    EXPECT_EQ(doc->wrapOn, 0);
    EXPECT_EQ(doc->insertOn, 0);
}

TEST_F(DocumentTest, CutCopyAndPasteReachTheDocumentAndMarkItChanged) {
    Window* doc = OpenDocument(app, "C:\\DOCS\\NOTES.TXT");
    ASSERT_NE(doc, nullptr);
    con.Key(KEY_END, SHIFT_LEFT);  // marks "notes"
    session.Pump();
    Command(ID_CUT);
    // The mark ends before the line end, so cutting leaves one empty line.
    EXPECT_EQ(Text(doc), "\n");
    EXPECT_EQ(doc->textModified, 1);
    // Saving clears the changed mark, so the pastes below have to set it again themselves. Pasting
    // twice also shows that the clipboard keeps its text.
    SaveDocument(doc, 0);
    Command(ID_PASTE);
    Command(ID_PASTE);
    EXPECT_EQ(Text(doc), "notesnotes\n");
    EXPECT_EQ(doc->textModified, 1);
}

TEST_F(DocumentTest, TheEntryAndProgramCommandsGetDocumentWindowsAndTheFileDialog) {
    // The catalogue state outlives a single test, so it is reset here and once more at the end.
    ResetCatalogueState();
    std::filesystem::create_directories(c / "kolvaran");
    BuildCataloguePath();
    Write("kolvaran/desc.kv", RecordBytesByHand("Base", "", "cfg000.kv", "", 0, ENTRY_CONFIG));
    Write("kolvaran/cfg000.kv", "files=30\r\n");
    // Picks the first entry and opens it for editing. The key is queued first because
    // EditConfigEntry waits for the choice before it returns.
    const auto editEntry = [&] {
        con.Then([&] { con.Key(KEY_ENTER); });  // the first entry of the list
        EditConfigEntry();
    };
    editEntry();
    ASSERT_EQ(Documents().size(), 1u);
    Window* doc = Documents()[0];
    EXPECT_EQ(doc->titleText, "cfg000.kv");
    EXPECT_EQ(Text(doc), "files=30\n");
    Keys("x");
    Command(ID_SAVE);
    EXPECT_EQ(File("kolvaran/cfg000.kv"), "xfiles=30\r\n");
    // Edit again: the open window comes forward.
    Command(ID_NEW);
    editEntry();
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_EQ(focusWindow, doc);

    // A program's path is chosen in "FileOpen" with the command's pattern.
    Write("GAMES/RUN.EXE", "x");
    std::string path;
    con.Then([&] {
        EXPECT_TRUE(ScreenShows("RUN.EXE"));
        con.Type("run.exe").Key(KEY_ENTER);
    });
    // The hook returns true when a file was chosen and leaves its full path in the second
    // argument; the directory and the filter both come from the pattern.
    ASSERT_TRUE(commandHooks.chooseFileToOpen("C:\\GAMES\\*.exe", path));
    EXPECT_EQ(path, "C:\\GAMES\\RUN.EXE");
    ResetCatalogueState();
}

TEST_F(DocumentTest, ANewEntryDoesNotTakeTheFileOfADeletedEntryStillOpenInTheEditor) {
    ResetCatalogueState();
    std::filesystem::create_directories(c / "kolvaran");
    BuildCataloguePath();
    Write("kolvaran/desc.kv", RecordBytesByHand("Base", "", "cfg000.kv", "", 0, ENTRY_CONFIG));
    Write("kolvaran/cfg000.kv", "files=30\r\n");
    // The new entry gets its contents from this file, so "buffers=9" tells its file apart from the
    // old entry's "files=30".
    Write("CONFIG.SYS", "buffers=9\r\n");
    con.Then([&] { con.Key(KEY_ENTER); });
    EditConfigEntry();
    ASSERT_EQ(Documents().size(), 1u);
    Window* old = Documents()[0];
    Keys("x");
    // Deleting takes two answers: the entry in the list, then "y" to confirm.
    con.Then([&] { con.Key(KEY_ENTER); });
    con.Then([&] { con.Type("y"); });
    DeleteConfigEntry();
    EXPECT_FALSE(std::filesystem::exists(c / "kolvaran/cfg000.kv"));
    ASSERT_TRUE(AddBootEntry(ENTRY_CONFIG, "New"));
    // The name cfg000.kv is free on disk, but an open window still refers to it, so the new entry
    // has to take cfg001.kv. Reusing the name would let a save from the old window overwrite the
    // new entry.
    EXPECT_FALSE(std::filesystem::exists(c / "kolvaran/cfg000.kv"));
    EXPECT_EQ(File("kolvaran/cfg001.kv"), "buffers=9\r\n");
    // Saving the old window keeps to the old name.
    SendMessage(old, SETFOCUS, 1, 0);
    Command(ID_SAVE);
    // Saving creates the deleted file again under its old name, and the new entry's file keeps its
    // own contents.
    EXPECT_EQ(File("kolvaran/cfg000.kv"), "xfiles=30\r\n");
    EXPECT_EQ(File("kolvaran/cfg001.kv"), "buffers=9\r\n");
    ResetCatalogueState();
}

}  // namespace
