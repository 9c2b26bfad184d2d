// The help windows driven through the scripted console, on a small help file of their own:
// sizes and placement, links by keyboard and mouse, Back, Prev and Next, pop-up definitions,
// help from dialogs and their controls, and requests while a help window is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/command_ids.h"
#include "core/normal.h"
#include "menus_dialogs/dialog_services.h"
#include "menus_dialogs/dialog_test_support.h"
#include "menus_dialogs/help_file.h"
#include "menus_dialogs/help_window.h"
#include "platform/dos_test_drives.h"

namespace {

std::string HelpSource() {
    std::string text =
        "; help for the help window tests\n"
        "<First>\n"
        "[>>]<Second>\n"
        "First topic\n"
        "Line one has a [..link]<Second> and a [*.term]<Term>.\n"
        "Line two.\n"
        "<Second>\n"
        "[<<]<First>\n"
        "Second topic\n"
        "See [..first]<First> or [..third]<Third>.\n"
        "<Third>\n"
        "Third topic\n"
        "abc\n"
        "twenty characters ok\n"
        "xyz\n"
        "<Term>\n"
        "The term\n"
        "A term explained.\n"
        "<Broken>\n"
        "Broken topic\n"
        "Leads [..nowhere]<Missing>, [..cut off\n"
        "and [.. unclosed] here.\n"
        "<Long>\n"
        "Long topic\n";
    for (int line = 0; line < 30; ++line) {
        if (line == 2) {
            text += "near the top [..first]<First>\n";
        } else if (line == 25) {
            text += "far down [..third]<Third>\n";
        } else {
            text += "line " + std::to_string(line) + "\n";
        }
    }
    return text;
}

// Colours of the help window (HELPBOX row of the colour scheme) inside its text box.
constexpr std::uint8_t kTextAttr = 0x70;
constexpr std::uint8_t kLinkAttr = 0x7F;
constexpr std::uint8_t kSelectedLinkAttr = 0x17;

class HelpWindowTest : public DialogFixture {
public:
    std::filesystem::path directory;
    Window* app = nullptr;

    void SetUp() override {
        DialogFixture::SetUp();
        ResetHelpFile();
        ResetHelpWindows();
        RegisterHelpClasses();
        directory = platform::FreshTemporaryFolder("kv_helpwin");
        std::ofstream(directory / "Kolvaran.TXT", std::ios::binary) << HelpSource();
        SetHelpDirectory(directory.string());
        BuildHelpIndex();
        // A stand-in application window over the whole screen.
        app = CreateWindow(APPLICATION, nullptr, 0, 0, 25, 80, nullptr, nullptr, nullptr,
                           ATTR_VISIBLE);
        SendMessage(app, SETFOCUS, 1, 0);
    }

    void TearDown() override {
        SetHelpDisplay(nullptr);
        SetWindowHelpDisplay(nullptr);
        ResetHelpFile();
        ResetHelpWindows();
        std::filesystem::remove_all(directory);
        DialogFixture::TearDown();
    }

    // Asks the application window for help, as DISPLAY_HELP does, and runs the loop while the
    // help windows it leads to are open; each step runs when the program waits for input.
    void Help(const char* topic, std::vector<std::function<void()>> steps) {
        for (auto& step : steps) con.Then(std::move(step));
        SendMessage(app, DISPLAY_HELP, PtrParam(topic), 0);
        session.Pump();
        EXPECT_EQ(con.PendingSteps(), 0u) << "a help window closed too early";
    }

    static Window* HelpWindow() {
        for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext) {
            if (w->windowClass == HELPBOX) return w;
        }
        return nullptr;
    }
    static int HelpWindowCount() {
        int count = 0;
        for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext) {
            count += w->windowClass == HELPBOX ? 1 : 0;
        }
        return count;
    }
    static std::string Caption() { return HelpWindow() ? HelpWindow()->titleText : "(none)"; }
    static bool Usable(int command) {
        Window* button = WindowOfControl(TemplateOf(HelpWindow()), command);
        return button != nullptr && button->controlDef->liveState != 0;
    }
    // Attributes of `count` cells from (column, row), as one hex string.
    std::string Attrs(int column, int row, int count) const {
        return con.AttrLines(column, row, column + count - 1, row).front();
    }
    static std::string Repeat(std::uint8_t attr, int count) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", attr);
        std::string s;
        for (int i = 0; i < count; ++i) s += hex;
        return s;
    }
};

// "First" (2 lines, 31 wide) in the middle of the screen: frame (17, 8) to (61, 16), the text
// box from (19, 10), its text from (20, 11), the buttons on row 14.
constexpr int kFirstTextRow = 11;
constexpr int kLinkColumn = 35;  // "link"
constexpr int kTermColumn = 46;  // "term"
// "Second" (1 line): frame from (17, 8), its text on row 11, the buttons on row 13.
constexpr int kSecondFirstColumn = 24;  // "first"

TEST_F(HelpWindowTest, WindowIsSizedToTheTopicWithItsTitleTextAndButtons) {
    // Three lines, the widest 20 characters: 10 rows by 45 columns, the text box 40 by 5 and
    // the buttons 2 columns right of their template places.
    Help("Third", {[&] {
        Window* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->rect, MakeRect(17, 7, 61, 16));
        Window* box = helpWindowState.helpTextBox;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->rect, MakeRect(19, 9, 58, 13));
        EXPECT_NE(con.Row(7, 17, 61).find("Third topic"), std::string::npos);
        EXPECT_EQ(At(20, 10, 3), "abc");
        EXPECT_EQ(At(20, 11, 20), "twenty characters ok");
        EXPECT_EQ(At(20, 12, 3), "xyz");
        EXPECT_EQ(At(20, 14, 8), "  Close ");
        EXPECT_EQ(At(30, 14, 8), "  Back  ");
        EXPECT_EQ(At(40, 14, 8), "<< Prev ");
        EXPECT_EQ(At(50, 14, 8), " Next >>");
        // The first topic shown has nothing to go back to; this one has no Prev or Next.
        EXPECT_FALSE(Usable(ID_BACK));
        EXPECT_FALSE(Usable(ID_PREV));
        EXPECT_FALSE(Usable(ID_NEXT));
        EXPECT_TRUE(Usable(ID_CANCEL));
        EXPECT_TRUE(helpFile.helpOpen);
        con.Key(KEY_ESC);
    }});
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_FALSE(helpFile.helpOpen);
    EXPECT_TRUE(helpWindowState.helpHistory.empty());
}

TEST_F(HelpWindowTest, LinksShowHighlightedAndTabAndShiftTabSelectThemInTurn) {
    Help("First", {[&] {
                       EXPECT_EQ(At(20, kFirstTextRow, 31), "Line one has a link and a term.");
                       EXPECT_EQ(Attrs(20, kFirstTextRow, 15), Repeat(kTextAttr, 15));
                       EXPECT_EQ(Attrs(kLinkColumn, kFirstTextRow, 4), Repeat(kLinkAttr, 4));
                       EXPECT_EQ(Attrs(kTermColumn, kFirstTextRow, 4), Repeat(kLinkAttr, 4));
                       con.Key(KEY_TAB);
                   },
                   [&] {
                       EXPECT_EQ(Attrs(kLinkColumn, kFirstTextRow, 4), Repeat(kSelectedLinkAttr, 4));
                       EXPECT_EQ(Attrs(kTermColumn, kFirstTextRow, 4), Repeat(kLinkAttr, 4));
                       con.Key(KEY_TAB);
                   },
                   [&] {
                       EXPECT_EQ(Attrs(kLinkColumn, kFirstTextRow, 4), Repeat(kLinkAttr, 4));
                       EXPECT_EQ(Attrs(kTermColumn, kFirstTextRow, 4), Repeat(kSelectedLinkAttr, 4));
                       con.Key(KEY_TAB);  // after the last: the first again
                   },
                   [&] {
                       EXPECT_EQ(helpWindowState.selectedLink, 0);
                       con.Key(KEY_SHIFT_TAB, SHIFT_LEFT);  // before the first: the last
                   },
                   [&] {
                       EXPECT_EQ(helpWindowState.selectedLink, 1);
                       EXPECT_EQ(Attrs(kTermColumn, kFirstTextRow, 4), Repeat(kSelectedLinkAttr, 4));
                       // The focus stayed in the text all along.
                       EXPECT_EQ(focusWindow, helpWindowState.helpTextBox);
                       con.Key(KEY_ESC);
                   }});
}

TEST_F(HelpWindowTest, EnterFollowsTheSelectedLinkAndBackReturns) {
    Help("First", {[&] {
                       con.Key(KEY_ENTER);  // no link selected yet: nothing
                   },
                   [&] {
                       EXPECT_EQ(Caption(), "First topic");
                       con.Key(KEY_TAB).Key(KEY_ENTER);
                   },
                   [&] {
                       EXPECT_EQ(Caption(), "Second topic");
                       EXPECT_EQ(HelpWindowCount(), 1);
                       EXPECT_EQ(HelpWindow()->parentWindow, app);
                       EXPECT_TRUE(Usable(ID_BACK));
                       con.Key(KEY_ALT_B, SHIFT_ALT);
                   },
                   [&] {
                       EXPECT_EQ(Caption(), "First topic");
                       EXPECT_FALSE(Usable(ID_BACK));
                       EXPECT_EQ(helpWindowState.helpHistory, std::vector<std::string>{"First"});
                       con.Key(KEY_ESC);
                   }});
    // Close ends the history: the next help starts a new one.
    Help("Second", {[&] {
        EXPECT_FALSE(Usable(ID_BACK));
        con.Key(KEY_ESC);
    }});
}

TEST_F(HelpWindowTest, DoubleClickFollowsALinkAndClickingBackReturns) {
    Help("Second", {[&] {
                        // One click only selects.
                        con.Click(kSecondFirstColumn + 1, kFirstTextRow);
                    },
                    [&] {
                        EXPECT_EQ(Caption(), "Second topic");
                        EXPECT_EQ(Attrs(kSecondFirstColumn, kFirstTextRow, 5),
                                  Repeat(kSelectedLinkAttr, 5));
                        con.Tick(10).DoubleClick(kSecondFirstColumn + 2, kFirstTextRow);
                    },
                    [&] {
                        EXPECT_EQ(Caption(), "First topic");
                        EXPECT_TRUE(Usable(ID_BACK));
                        con.Click(32, 14);  // Back
                    },
                    [&] {
                        EXPECT_EQ(Caption(), "Second topic");
                        EXPECT_FALSE(Usable(ID_BACK));
                        con.Key(KEY_ESC);
                    }});
}

TEST_F(HelpWindowTest, NextAndPrevFollowTheTopicsChain) {
    Help("First", {[&] {
                       EXPECT_FALSE(Usable(ID_PREV));
                       EXPECT_TRUE(Usable(ID_NEXT));
                       con.Key(KEY_ALT_N, SHIFT_ALT);
                   },
                   [&] {
                       EXPECT_EQ(Caption(), "Second topic");
                       EXPECT_TRUE(Usable(ID_PREV));
                       EXPECT_FALSE(Usable(ID_NEXT));
                       con.Key(KEY_ALT_N, SHIFT_ALT);  // unusable: a beep and nothing else
                   },
                   [&] {
                       EXPECT_EQ(Caption(), "Second topic");
                       EXPECT_EQ(con.Beeps(), 1);
                       con.Key(KEY_ALT_P, SHIFT_ALT);
                   },
                   [&] {
                       EXPECT_EQ(Caption(), "First topic");
                       // Back goes through the topics as they were shown.
                       EXPECT_EQ(helpWindowState.helpHistory,
                                 (std::vector<std::string>{"First", "Second", "First"}));
                       con.Key(KEY_ALT_B, SHIFT_ALT);
                   },
                   [&] {
                       EXPECT_EQ(Caption(), "Second topic");
                       con.Key(KEY_ESC);
                   }});
}

TEST_F(HelpWindowTest, PopupByMouseShowsWhileTheButtonIsHeld) {
    const auto under = con.Lines(0, 1, 18, 4);
    Help("First", {[&] { con.Press(kTermColumn + 1, kFirstTextRow); },
                   [&] {
                       // Under the help window's parent's corner, its title first.
                       EXPECT_EQ(At(1, 2, 8), "The term");
                       EXPECT_EQ(At(1, 3, 17), "A term explained.");
                       EXPECT_EQ(con.Char(0, 1), 0xDA);
                       EXPECT_EQ(con.Char(18, 4), 0xD9);
                       con.Release();
                   },
                   [&] {
                       EXPECT_EQ(con.Lines(0, 1, 18, 4), under);
                       EXPECT_EQ(Caption(), "First topic");
                       EXPECT_EQ(helpWindowState.selectedLink, 1);
                       con.Key(KEY_ESC);
                   }});
}

TEST_F(HelpWindowTest, PopupByEnterShowsWhileTheKeyIsHeld) {
    const auto under = con.Lines(0, 1, 18, 4);
    Help("First", {[&] { con.Key(KEY_SHIFT_TAB, SHIFT_LEFT).HoldKey(KEY_ENTER); },
                   [&] {
                       EXPECT_EQ(At(1, 2, 8), "The term");
                       con.ReleaseKey();
                   },
                   [&] {
                       EXPECT_EQ(con.Lines(0, 1, 18, 4), under);
                       con.Key(KEY_ESC);
                   }});
}

// A terminal that reports no key releases has every key up at once: the definition stays until
// the next key, which only takes it away.
TEST_F(HelpWindowTest, PopupWhoseKeyIsAlreadyUpStaysUntilTheNextKeyOrClick) {
    const auto under = con.Lines(0, 1, 18, 4);
    Help("First", {[&] { con.Key(KEY_SHIFT_TAB, SHIFT_LEFT).Key(KEY_ENTER); },
                   [&] {
                       EXPECT_EQ(At(1, 2, 8), "The term");
                       con.Key(KEY_ESC);
                   },
                   [&] {
                       EXPECT_EQ(con.Lines(0, 1, 18, 4), under);
                       EXPECT_EQ(Caption(), "First topic");  // the Esc went with the pop-up
                       con.Key(KEY_ENTER);
                   },
                   [&] {
                       EXPECT_EQ(At(1, 2, 8), "The term");
                       con.Click(70, 20);
                   },
                   [&] {
                       EXPECT_EQ(con.Lines(0, 1, 18, 4), under);
                       con.Key(KEY_ESC);
                   }});
}

TEST_F(HelpWindowTest, RequestsWhileAHelpWindowIsOpenShowNothing) {
    Help("First", {[&] { con.Key(KEY_F1); },
                   [&] {
        EXPECT_EQ(HelpWindowCount(), 1);
        EXPECT_EQ(Caption(), "First topic");
        EXPECT_EQ(ShowHelpTopic(app, "Second"), 1);
        EXPECT_EQ(HelpWindowCount(), 1);
        con.Key(KEY_ESC);
    }});
}

TEST_F(HelpWindowTest, TabWithoutLinksMovesTheFocusToClose) {
    Help("Third", {[&] { con.Key(KEY_TAB); },
                   [&] {
                       EXPECT_EQ(FocusedCommand(), ID_CANCEL);
                       con.Key(KEY_ENTER);
                   }});
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpWindowTest, UnknownTopicsAndAMissingFileShowNothing) {
    EXPECT_EQ(ShowHelpTopic(app, "NoSuchTopic"), 0);
    EXPECT_TRUE(helpWindowState.helpHistory.empty());
    std::filesystem::remove(directory / "Kolvaran.TXT");
    EXPECT_EQ(ShowHelpTopic(app, "First"), 0);
    EXPECT_EQ(LiveWindowCount(), 1);
    EXPECT_EQ(con.PendingSteps(), 0u);
}

TEST_F(HelpWindowTest, BrokenMarkupStaysTextAndALinkToAMissingTopicStays) {
    Help("Broken", {[&] {
                        EXPECT_EQ(At(20, 11, 27), "Leads nowhere, [..cut off  ");
                        EXPECT_EQ(At(20, 12, 23), "and [.. unclosed] here.");
                        EXPECT_EQ(helpWindowState.helpLinks.size(), 1u);
                        con.Key(KEY_TAB).Key(KEY_ENTER);
                    },
                    [&] {
                        EXPECT_EQ(Caption(), "Broken topic");
                        EXPECT_EQ(con.Beeps(), 1);
                        con.Key(KEY_ESC);
                    }});
}

TEST_F(HelpWindowTest, TabScrollsALinkOutOfViewToTheMiddle) {
    Help("Long", {[&] {
                      // 15 of 30 lines show; the second link is on line 25.
                      Window* box = helpWindowState.helpTextBox;
                      EXPECT_EQ(box->height, 17);
                      EXPECT_TRUE(box->attributes & ATTR_VSCROLL);
                      con.Key(KEY_TAB).Key(KEY_TAB);
                  },
                  [&] {
                      Window* box = helpWindowState.helpTextBox;
                      EXPECT_EQ(box->topLine, 25 - 7);
                      const int row = box->rect.top + 1 + 7;
                      EXPECT_EQ(con.Row(row, 20, 34), "far down third ");
                      EXPECT_EQ(Attrs(29, row, 5), Repeat(kSelectedLinkAttr, 5));
                      con.Key(KEY_TAB);  // back to line 2: the distance halves to fit
                  },
                  [&] {
                      EXPECT_EQ(helpWindowState.helpTextBox->topLine, 1);
                      con.Key(KEY_ESC);
                  }});
}

TEST_F(HelpWindowTest, AHelpWindowWithoutParentStillFollowsLinks) {
    con.Then([&] { con.Key(KEY_TAB).Key(KEY_ENTER); })
        .Then([&] {
            EXPECT_EQ(Caption(), "Second topic");
            EXPECT_EQ(HelpWindow()->parentWindow, nullptr);
            con.Key(KEY_ESC);
        });
    EXPECT_EQ(ShowHelpTopic(nullptr, "First"), 1);
    EXPECT_EQ(con.PendingSteps(), 0u);
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpWindowTest, HelpForAWindowNearTheBottomOpensAboveIt) {
    Window* low = CreateWindow(NORMAL, "Low", 10, 18, 5, 40, nullptr, app, nullptr,
                               ATTR_BORDER | ATTR_VISIBLE);
    con.Then([&] {
        // Ten rows high: two rows clear above the window, centred across the screen.
        EXPECT_EQ(HelpWindow()->rect, MakeRect(17, 6, 61, 15));
        con.Key(KEY_ESC);
    });
    EXPECT_EQ(ShowHelpTopic(low, "Third"), 1);
    EXPECT_EQ(con.PendingSteps(), 0u);
}

TEST(HelpBoxPlacement, BesideOverOrUnderTheWindowThatAsks) {
    CoreTestSession session;
    struct Case {
        Rect window;
        int expectedLeft;
        int expectedTop;
    };
    // A 10 x 45 box on the 80 x 25 screen.
    const Case cases[] = {
        {MakeRect(10, 18, 49, 22), -1, 6},   // more room above: over it
        {MakeRect(10, 2, 49, 6), -1, 8},     // more room below: under it
        {MakeRect(0, 0, 20, 24), 22, -1},    // tall, at the left: to its right
        {MakeRect(50, 0, 79, 24), 3, -1},    // tall, at the right: to its left
    };
    for (const Case& c : cases) {
        Window window;
        window.windowClass = NORMAL;
        window.rect = c.window;
        DialogTemplate box;
        box.height = 10;
        box.width = 45;
        PlaceHelpBox(&window, box);
        EXPECT_EQ(box.left, c.expectedLeft) << c.window.left << "," << c.window.top;
        EXPECT_EQ(box.top, c.expectedTop) << c.window.left << "," << c.window.top;
    }
}

// F1 in a dialog: the control's topic, else the dialog's; its Help button: the dialog's. The
// topics that links lead to open for the same window as the first.
TEST_F(HelpWindowTest, F1InADialogShowsTheControlsTopicOrTheDialogs) {
    constexpr ControlSpec kAsk[] = {
        {EDITBOX, nullptr, 2, 1, 1, 20, 300, "First"},
        {BUTTON, "   ~OK   ", 2, 3, 1, 8, ID_OK, "NoSuchTopic"},
        {BUTTON, "  ~Help  ", 12, 3, 1, 8, ID_HELP, "NoSuchTopic"},
    };
    DialogTemplate ask = BuildTemplate("Second", "Ask", 7, 30, kAsk);
    Window* field = nullptr;
    Window* dialog = nullptr;
    Run(ask, {[&] {
                  field = WindowOfControl(&ask, 300);
                  dialog = field->parentWindow;
                  con.Key(KEY_F1);
              },
              [&] {
                  EXPECT_EQ(Caption(), "First topic");
                  EXPECT_EQ(HelpWindow()->parentWindow, field);
                  con.Key(KEY_TAB).Key(KEY_ENTER);
              },
              [&] {
                  EXPECT_EQ(Caption(), "Second topic");
                  EXPECT_EQ(HelpWindow()->parentWindow, field);
                  con.Key(KEY_ESC);
              },
              [&] {
                  EXPECT_EQ(HelpWindow(), nullptr);
                  con.Key(KEY_TAB).Key(KEY_F1);  // OK has no topic of its own
              },
              [&] {
                  EXPECT_EQ(Caption(), "Second topic");
                  EXPECT_EQ(HelpWindow()->parentWindow, dialog);
                  con.Key(KEY_TAB).Key(KEY_ENTER);
              },
              [&] {
                  EXPECT_EQ(Caption(), "First topic");
                  EXPECT_EQ(HelpWindow()->parentWindow, dialog);
                  con.Key(KEY_ESC);
              },
              [&] {
                  EXPECT_EQ(FocusedCommand(), ID_OK);
                  con.Key(KEY_ALT_H, SHIFT_ALT);
              },
              [&] {
                  EXPECT_EQ(Caption(), "Second topic");
                  con.Key(KEY_ESC);
              },
              [&] {
                  EXPECT_EQ(FocusedCommand(), ID_HELP);
                  con.Key(KEY_ESC);
              }});
    EXPECT_EQ(con.PendingSteps(), 0u);
}

}  // namespace
