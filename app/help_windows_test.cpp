// Help as the application gives it, on its own help file beside the program: F1 on a menu
// row, on the menu bar, in a document and in the search dialog; the help index with its links
// and the Next and Prev chain; and every topic of the file shown cleanly in a help window.
#include <gtest/gtest.h>

#include <string>

#include "app/dialog_templates.h"
#include "app/menu_tables.h"
#include "app/search_commands.h"
#include "core/command_ids.h"
#include "core/normal.h"
#include "menus_dialogs/dialog_services.h"
#include "menus_dialogs/dialogs.h"
#include "menus_dialogs/help_file.h"
#include "menus_dialogs/help_window.h"
#include "menus_dialogs/menu_test_fixture.h"
#include "menus_dialogs/search.h"

namespace {

class AppHelpTest : public menu_test::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ResetDialogs();
        ResetDialogTemplates();
        ResetMenuTables();
        ResetSearchState();
        RegisterDialogClasses();
        ResetHelpFile();
        ResetHelpWindows();
        RegisterHelpClasses();
        // Kolvaran.HLP, made by the build, lies beside the test program as beside kv.
        BuildHelpIndex();
        ASSERT_NE(helpFile.topicList, nullptr) << "no help file in " << HelpDirectory();
        CreateApp(&MainMenu);
    }
    void TearDown() override {
        SetHelpDisplay(nullptr);
        SetWindowHelpDisplay(nullptr);
        MenuFixture::TearDown();
        ResetHelpFile();
        ResetHelpWindows();
        ResetDialogs();
        ResetDialogTemplates();
        ResetMenuTables();
    }

    static Window* HelpWindow() {
        for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext) {
            if (w->windowClass == HELPBOX) return w;
        }
        return nullptr;
    }
    static std::string Caption() { return HelpWindow() ? HelpWindow()->titleText : "(none)"; }

    // Queues steps for the times the program waits for input.
    void Steps(std::vector<std::function<void()>> steps) {
        for (auto& step : steps) console.Then(std::move(step));
    }
    void ExpectAllStepsTaken() { EXPECT_EQ(console.PendingSteps(), 0u); }
};

TEST_F(AppHelpTest, F1OnAMenuRowShowsItsTopicAndNextGoesOnToTheNextRow) {
    Alt(KEY_ALT_F);
    ASSERT_NE(Popdown(), nullptr);
    Window* popdown = Popdown();
    Steps({[&] {
               EXPECT_EQ(Caption(), "New");
               EXPECT_EQ(HelpWindow()->parentWindow, popdown);
               console.Key(KEY_ALT_N, SHIFT_ALT);
           },
           [&] {
               EXPECT_EQ(Caption(), "Open");
               EXPECT_EQ(HelpWindow()->parentWindow, popdown);
               console.Key(KEY_ESC);
           }});
    Press(KEY_F1);
    ExpectAllStepsTaken();
    // The menu is still open on the same row; Esc now closes it.
    EXPECT_EQ(Popdown(), popdown);
    EXPECT_EQ(popdown->currentItem, 0);
    Press(KEY_ESC);
    EXPECT_TRUE(commands.empty());
}

TEST_F(AppHelpTest, F1OnTheMenuBarShowsTheMenusTopicInTheMiddle) {
    Press(KEY_F10);
    Steps({[&] {
        EXPECT_EQ(Caption(), "File Menu");
        const Rect r = HelpWindow()->rect;
        EXPECT_EQ(r.left, (80 - (r.right - r.left + 1)) / 2);  // centred
        console.Key(KEY_ESC);
    }});
    Press(KEY_F1);
    ExpectAllStepsTaken();
    EXPECT_EQ(focusWindow, bar);
}

// A stand-in document window answers ID_HELP with its topic, as the document windows do.
int DocumentProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    if (message == COMMAND && p1 == ID_HELP) {
        ShowHelpTopic("SCRIBLODOC");
        return 1;
    }
    return DefaultProc(w, message, p1, p2);
}

TEST_F(AppHelpTest, F1InADocumentAndInItsSearchDialog) {
    Window* doc = CreateChild(EDITBOX, ATTR_MULTILINE, DocumentProc);
    Steps({[&] {
        EXPECT_EQ(Caption(), "The Editor");
        EXPECT_EQ(HelpWindow()->parentWindow, doc);
        console.Key(KEY_ESC);
    }});
    Press(KEY_F1);
    ExpectAllStepsTaken();
    EXPECT_EQ(focusWindow, doc);

    Steps({[&] { console.Key(KEY_F1); },
           [&] {
               EXPECT_EQ(Caption(), "Search For");
               console.Key(KEY_ESC);
           },
           [&] {
               EXPECT_EQ(HelpWindow(), nullptr);
               console.Key(KEY_ALT_H, SHIFT_ALT);  // the dialog's Help button
           },
           [&] {
               EXPECT_EQ(Caption(), "Search Text");
               console.Key(KEY_ESC);
           },
           [&] { console.Key(KEY_ESC); }});
    SearchText(doc);
    ExpectAllStepsTaken();
}

TEST_F(AppHelpTest, TheIndexLeadsToTopicsThroughLinksNextAndBack) {
    Steps({[&] {
               EXPECT_EQ(Caption(), "Help Index");
               console.Key(KEY_TAB).Key(KEY_ENTER);  // the first link
           },
           [&] {
               EXPECT_EQ(Caption(), "Kolvaran");
               console.Key(KEY_ALT_N, SHIFT_ALT);
           },
           [&] {
               EXPECT_EQ(Caption(), "File Menu");
               console.Key(KEY_ALT_B, SHIFT_ALT);
           },
           [&] {
               EXPECT_EQ(Caption(), "Kolvaran");
               console.Key(KEY_ALT_B, SHIFT_ALT);
           },
           [&] {
               EXPECT_EQ(Caption(), "Help Index");
               console.Key(KEY_ESC);
           }});
    SendMessage(app, DISPLAY_HELP, PtrParam("HelpIndex"), 0);
    Run();
    ExpectAllStepsTaken();
    EXPECT_EQ(HelpWindow(), nullptr);
}

// Every topic, read from the compressed file, shows its title as caption and its text with no
// link markup left, and the links the window found lead to topics of the file.
TEST_F(AppHelpTest, EveryTopicShowsCleanly) {
    int shown = 0;
    for (HelpTopic* topic = helpFile.topicList; topic != nullptr; topic = topic->nextTopic) {
        SCOPED_TRACE(topic->topicName);
        const std::string name = topic->topicName;
        Steps({[&] {
            ++shown;
            Window* box = helpWindowState.helpTextBox;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->lineCount, topic->lineCount);
            EXPECT_FALSE(Caption().empty());
            const Rect text = ClientAreaRect(box);
            for (int row = text.top; row <= text.bottom; ++row) {
                const std::string cells = console.Row(row, text.left, text.right);
                EXPECT_EQ(cells.find_first_of("[<>"), std::string::npos) << cells;
            }
            for (const HelpLink& link : helpWindowState.helpLinks) {
                EXPECT_NE(FindHelpTopic(link.linkTarget), nullptr) << link.linkTarget;
            }
            console.Key(KEY_ESC);
        }});
        EXPECT_EQ(ShowHelpTopic(app, name.c_str()), 1);
    }
    ExpectAllStepsTaken();
    EXPECT_GT(shown, 100);
}

}  // namespace
