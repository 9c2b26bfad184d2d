// Message boxes through the scripted console: sizes from their texts, buttons and answers,
// the cancel box of long operations, the notice window and the disk-error question.
#include <gtest/gtest.h>

#include "core/command_ids.h"
#include "menus_dialogs/dialog_test_support.h"
#include "menus_dialogs/message_box.h"
#include "menus_dialogs/shared_templates.h"

namespace {

using MessageBoxTest = DialogFixture;

// A modal box returns only once it is ended, so the checks and the key that closes it are queued
// with Then before ShowMessageBox is called. The sizes assume the 80 by 25 screen of the fixture.
TEST_F(MessageBoxTest, BoxesAreSizedToTextTitleAndButtons) {
    struct Case {
        const char* title;
        const char* text;
        int buttons;
        int width;       // frame included
        int height;
        int firstLeft;   // client column of the first button
    };
    // W is the largest of the button width, the title plus 2 and the longest line. The whole box
    // is W + 4 wide and lines + 6 high: the path of 28 characters on the second line gives 32 by
    // 8. The first button is centred in the client width, (13 - 8) / 2 = 2 for the first case.
    const Case cases[] = {
        {"Error", "12345", 1, 15, 7, 2},  // W = 1 * 9 + 2
        {nullptr, "Exit Kolvaran?", 2, 24, 7, 2},  // W = 2 * 9 + 2
        {"Current Configuration", "ab", 1, 27, 7, 8},  // W = title + 2
        {"Error", "No such file as\nC:\\A\\VERY\\LONG\\PATH\\NAME.TXT", 1, 32, 8, 11},
    };
    for (const Case& c : cases) {
        const int left = (80 - c.width) / 2, top = (25 - c.height) / 2;
        con.Then([&] {
            EXPECT_EQ(con.Char(left, top + 1), 0xB3) << c.text;  // the left frame
            EXPECT_EQ(con.Char(left + c.width - 1, top + c.height - 1), 0xD9) << c.text;
            // Together with the line before, this pins the width exactly: the corner stands in the
            // last column and not one further right.
            EXPECT_NE(con.Char(left + c.width, top + c.height - 1), 0xD9) << c.text;
            // Two characters are compared because the shortest text, "ab", has no more.
            EXPECT_EQ(At(left + 2, top + 2, 2), std::string(c.text, 2)) << c.text;
            // One frame row, a blank row above the text and one below it: a text of one line in a
            // box at row 9 has its buttons on row 13.
            const int buttonRow = top + 1 + MessageLineCount(c.text) + 2;
            EXPECT_EQ(At(left + 1 + c.firstLeft, buttonRow, 8),
                      c.buttons == 1 ? kOkButton : kYesButton)
                << c.text;
            if (c.buttons == 2) {
                // The second button starts 10 columns after the first, 8 for the first button and
                // 2 between them.
                EXPECT_EQ(At(left + 11 + c.firstLeft, buttonRow, 8), kNoButton) << c.text;
            }
            con.Key(KEY_ESC);
        });
        // The second button's text is passed for one-button boxes too; the button count decides
        // whether it is shown.
        ShowMessageBox(nullptr, c.title, c.text, c.buttons,
                       c.buttons == 1 ? ErrorBoxHandler : ConfirmBoxHandler,
                       c.buttons == 1 ? kOkButton : kYesButton, kNoButton, ID_OK, ID_CANCEL, true);
    }
}

TEST_F(MessageBoxTest, YesNoAnswers) {
    struct Case {
        KeyCode key;
        bool yes;
    };
    // Enter presses the focused Yes, Esc counts as No, and the letters answer in either case.
    const Case cases[] = {{KEY_ENTER, true}, {KEY_ESC, false}, {'n', false}, {'N', false},
                          {'y', true},       {'Y', true}};
    for (const Case& c : cases) {
        con.Then([&] {
            // No title bar and no control box; Yes has the focus.
            const int left = (80 - 24) / 2, top = (25 - 7) / 2;
            // The third cell is where a box with a control box would show 0xF0, so plain frame
            // line there proves that both title and control box are absent.
            EXPECT_EQ(At(left, top, 3), "\xDA\xC4\xC4");
            EXPECT_EQ(FocusedCommand(), ID_OK);
            EXPECT_EQ(At(left + 2, top + 2, 14), "Exit Kolvaran?");
            con.Key(c.key);
        });
        EXPECT_EQ(YesNoQuestion("Exit Kolvaran?"), c.yes) << c.key;
    }
}

// Both boxes fill the same MsgBox template, so a second button left over from the question would
// turn up in the error box.
TEST_F(MessageBoxTest, AOneButtonBoxAfterATwoButtonBoxShowsOneButton) {
    con.Then([&] { con.Key('y'); });
    ASSERT_TRUE(YesNoQuestion("Replace the text?"));
    EXPECT_EQ(MsgBox.controls[2].windowClass, 0);
    con.Then([&] {
        // The two controls are the text and the OK button.
        EXPECT_EQ(ControlsInUse(&MsgBox).size(), 2u);
        const int left = (80 - 15) / 2, top = (25 - 7) / 2;
        EXPECT_EQ(At(left + 3, top + 4, 8), kOkButton);
        EXPECT_EQ(con.Row(top + 4).find("No"), std::string::npos);
        con.Key(KEY_ENTER);
    });
    ErrorMessage("Oops");
}

TEST_F(MessageBoxTest, ErrorAndInformationBoxesKeepTheDialogColours) {
    // The five characters of the text are narrower than the one-button minimum, so both boxes are
    // 15 by 7 and share one position.
    const int left = (80 - 15) / 2, top = (25 - 7) / 2;
    con.Then([&] {
        EXPECT_EQ(At(left + 5, top, 5), "Error");
        EXPECT_EQ(con.Char(left + 2, top), 0xF0);  // an error box keeps its control box
        EXPECT_EQ(con.Attr(left, top + 1), 0x17);
        EXPECT_EQ(con.Attr(left + 1, top + 2), 0x17);  // not the ERRORBOX row's colours
        con.Key(KEY_ENTER);
    });
    ErrorMessage("12345");
    con.Then([&] {
        EXPECT_NE(con.Char(left + 2, top), 0xF0);
        EXPECT_EQ(con.Attr(left + 1, top + 2), 0x17);
        con.Key(KEY_ENTER);
    });
    InformationMessage("Note", "12345");
}

// On the 80 by 25 screen the limits are 25 - 10 = 15 lines and 80 - 10 = 70 columns. Thirty lines
// therefore give a box of 15 + 6 = 21 rows.
TEST_F(MessageBoxTest, LongMessagesAreCutToTheScreen) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + (i < 30 ? "\n" : "");
    std::string wide(100, 'w');
    EXPECT_EQ(MessageLineCount(text.c_str()), 15);
    EXPECT_EQ(MessageLineWidth(wide.c_str()), 70);
    con.Then([&] {
        const int top = (25 - 21) / 2, left = (80 - 15) / 2;
        EXPECT_EQ(At(left + 2, top + 16, 7), "line 15");
        EXPECT_EQ(At(left + 2, top + 17, 7), "       ");
        con.Key(KEY_ESC);
    });
    ErrorMessage(text.c_str());
}

TEST_F(MessageBoxTest, TheCancelBoxForwardsCancelAndStaysUntilDismissed) {
    SetBusyLoop(true);  // the operation runs; the passes never wait
    // The parent records the messages it gets, which is how the test sees the forwarded Cancel.
    Window* app = CreateWindow(NORMAL, nullptr, 0, 0, 25, 80, nullptr, nullptr, RecordingProc,
                               ATTR_VISIBLE);
    OpenCancelBox(app, "Wait...", "Printing...");
    Window* box = messageBoxState.openCancelBox;
    ASSERT_NE(box, nullptr);
    const int left = (80 - 15) / 2, top = (25 - 7) / 2;
    EXPECT_EQ(At(left + 4, top, 7), "Wait...");
    EXPECT_EQ(At(left + 2, top + 2, 11), "Printing...");
    auto cancels = [] {
        return std::count(notes().begin(), notes().end(), std::make_pair(int{ID_CANCEL}, 0));
    };
    // A modeless box has no loop of its own, so the test has to drive the message passes itself.
    auto pump = [] {
        for (int i = 0; i < 8; ++i) DispatchMessages();
    };

    con.Key(KEY_ESC);
    pump();
    EXPECT_EQ(cancels(), 1);
    EXPECT_EQ(messageBoxState.openCancelBox, box);

    // A question over the box runs on a template of its own: the box's button still
    // answers Cancel afterwards.
    con.Key('n');
    EXPECT_FALSE(YesNoQuestion("Cancel Printing?"));
    // The button covers columns left + 3 to left + 10, so the click lands on it.
    con.Click(left + 4, top + 4);
    pump();
    // The count is cumulative: one from Esc and one from the click. The No given to the question
    // must not reach the parent as a Cancel.
    EXPECT_EQ(cancels(), 2);
    EXPECT_EQ(At(left + 3, top + 4, 8), kCancelButton);

    DismissCancelBox();
    EXPECT_EQ(messageBoxState.openCancelBox, nullptr);
    // A capture still pointing at the closed box would send later input to a window that is gone.
    EXPECT_EQ(messageSystem.keyboardCaptureWindow, nullptr);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, nullptr);
}

TEST_F(MessageBoxTest, NoticeWindowShowsItsTextAndPutsTheScreenBack) {
    // A screen full of dots makes both the shadow and the restored background visible.
    con.Fill(platform::MakeCell('.', 0x07));
    Window* notice = OpenNoticeWindow("Saving the file");
    // A notice has only its frame around the text, with no margins: 15 + 2 columns and 1 + 2 rows.
    const int left = (80 - 17) / 2, top = (25 - 3) / 2;
    EXPECT_EQ(At(left + 1, top + 1, 15), "Saving the file");
    EXPECT_EQ(con.Attr(left + 1, top + 1), 0x2F);  // bright white on green
    EXPECT_EQ(con.Attr(left, top), 0x2F);
    EXPECT_EQ(con.Char(left + 17, top + 1), '.');  // the shadow keeps the character
    SendMessage(notice, CLOSE_WINDOW, 0, 0);
    EXPECT_EQ(At(left, top + 1, 17), std::string(17, '.'));

    SetMessageBoxColorMode(1);
    notice = OpenNoticeWindow("Writing Autoexec.bat");
    // The 20 characters make a box 22 wide from column 29, row 11, so the centre cell (40, 12)
    // lies inside the text.
    EXPECT_EQ(con.Attr(80 / 2, 25 / 2), 0x70);  // the TEXTBOX colours in monochrome
    SendMessage(notice, CLOSE_WINDOW, 0, 0);
}

TEST_F(MessageBoxTest, DiskErrorsAskRetryOrCancel) {
    struct Case {
        KeyCode key;
        int answer;
    };
    for (const Case& c : {Case{KEY_ENTER, 1}, Case{KEY_ESC, 2}}) {
        // Drives count from 0 for A, so 2 shows as drive C in the text.
        CriticalErrorHook(2);
        con.Then([&] {
            const int left = (80 - 35) / 2, top = (25 - 8) / 2;
            EXPECT_EQ(At(left + 15, top, 5), "Error");
            EXPECT_EQ(At(left + 2, top + 2, 23), "Error accessing drive C");
            EXPECT_EQ(At(left + 2, top + 3, 31), "OK tries again, Cancel gives up");
            EXPECT_EQ(At(left + 1 + 7, top + 5, 8), kOkButton);
            EXPECT_EQ(At(left + 1 + 17, top + 5, 8), kCancelButton);
            con.Key(c.key);
        });
        EXPECT_EQ(ReportDiskError(), c.answer);
    }
    // The reports above used up their errors; with none pending the answer is 0 and no box opens.
    EXPECT_EQ(ReportDiskError(), 0);
}

}  // namespace
