// Every dialog of the application opened on the scripted console and compared cell by cell
// with its template; the Display and Printer Setup dialogs used as a user would.
#include <gtest/gtest.h>

#include <cstring>

#include "app/dialog_templates.h"
#include "app/menu_tables.h"
#include "app/system_menu.h"
#include "core/command_ids.h"
#include "menus_dialogs/dialog_test_support.h"
#include "menus_dialogs/menus.h"

namespace {

// The templates are globals that outlive a test, so they are reset on both sides of each one; a
// tick or text left by one test would otherwise change what the next one sees.
class DialogTemplatesTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ResetDialogTemplates();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, while the base fixture is still up.
        ResetDialogTemplates();
        DialogFixture::TearDown();
    }
};

// Gives the text as the screen shows it, first line only: "Te~xture" becomes "Texture". With no
// newline, find returns npos and substr takes the whole string.
std::string WithoutTildes(const std::string& text) {
    std::string shown;
    for (char c : text.substr(0, text.find('\n')))
        if (c != '~') shown += c;
    return shown;
}

// The screen of a running dialog against its template: frame, caption and every control.
void ExpectMatchesTemplate(const platform::ScriptedConsole& con, DialogTemplate& t,
                           const char* name) {
    SCOPED_TRACE(name);
    // Dialogs are centred on an 80 by 25 screen with halves rounded down, so the 35 by 18 Display
    // dialog starts at column 22, row 3.
    const int left = (80 - t.width) / 2, top = (25 - t.height) / 2;
    EXPECT_EQ(con.Char(left, top), 0xDA);
    EXPECT_EQ(con.Char(left + t.width - 1, top + t.height - 1), 0xD9);
    if (t.caption != nullptr) {
        const int length = static_cast<int>(std::strlen(t.caption));
        // The caption is centred between the corners, and an odd spare cell falls on its right:
        // "Printer Setup" has 13 of 30 cells, leaving 8 before it and 9 after.
        const int at = left + 1 + (t.width - 2 - length) / 2;
        EXPECT_EQ(con.Row(top, at, at + length - 1), t.caption);
    }
    // Control positions count from inside the frame, hence the one-cell shift both ways.
    const int cx = left + 1, cy = top + 1;
    for (ControlDef& c : ControlsInUse(&t)) {
        const int x = cx + c.left, y = cy + c.top;
        SCOPED_TRACE(testing::Message() << "control " << c.command << " class " << c.windowClass
                                        << " at " << c.left << "," << c.top);
        const std::string text = c.templateText ? WithoutTildes(*c.templateText) : "";
        // Row takes the first and last column, both inclusive, so a count of 8 from column 10
        // reads 10 to 17.
        auto at = [&](int column, int row, std::size_t count) {
            return con.Row(row, column, column + static_cast<int>(count) - 1);
        };
        switch (c.windowClass) {
        case TEXT:
            // A count of zero would ask for a range that ends before it starts.
            if (!text.empty()) {
                EXPECT_EQ(at(x, y, text.size()), text);
            }
            break;
        case BUTTON:
            // A button is 8 cells of text plus a shadow: one cell to its right, and a row beneath
            // that is shifted one cell right, from x + 1 to x + 8.
            EXPECT_EQ(at(x, y, 8), text);
            EXPECT_EQ(con.Char(x + 8, y), 0xDC);
            EXPECT_EQ(con.Char(x + 1, y + 1), 0xDF);
            EXPECT_EQ(con.Char(x + 8, y + 1), 0xDF);
            break;
        case EDITBOX:
            // Expects an empty box, so the template must not have been given a text since its
            // reset.
            EXPECT_EQ(at(x, y, c.width), std::string(static_cast<std::size_t>(c.width), ' '));
            EXPECT_TRUE(con.AllAttrs(x, y, x + c.width - 1, y, 0x70));
            break;
        case LISTBOX:
        case TEXTBOX: {
            // Lists may be drawn with either of two frame styles, so both corner glyphs are
            // accepted.
            const int corner = con.Char(x, y);
            EXPECT_TRUE(corner == 0xDA || corner == 0xC9) << corner;
            const int far = con.Char(x + c.width - 1, y + c.height - 1);
            EXPECT_TRUE(far == 0xD9 || far == 0xBC) << far;
            break;
        }
        case CHECKBOX:
            // Only unticked boxes pass here, whereas radio buttons are compared with the state
            // held in the template.
            EXPECT_EQ(at(x, y, 3), "[ ]");
            break;
        case RADIOBUTTON:
            EXPECT_EQ(at(x, y, 3), c.committedState ? std::string("(\x07)") : "( )");
            break;
        case BOX:
            EXPECT_EQ(con.Char(x, y), 0xDA);
            EXPECT_EQ(at(x + 1, y, text.size()), text);
            EXPECT_EQ(con.Char(x + c.width - 1, y + c.height - 1), 0xD9);
            break;
        case COMBOBOX:
            // The arrow lies just beyond the control's width: a box 9 wide at column 12 has it at
            // column 21.
            EXPECT_EQ(con.Char(x + c.width, y), 0x1F);
            EXPECT_NE(con.Char(x, y + 1), 0xDA) << "the list is hidden";
            break;
        case SPINBUTTON:
            // Unlike the combo box, both arrows lie inside the width, so a spin button 6 wide
            // keeps 4 cells for its value.
            EXPECT_EQ(con.Char(x + c.width - 2, y), 0x1E);
            EXPECT_EQ(con.Char(x + c.width - 1, y), 0x1F);
            break;
        default:
            // A control class new to the templates needs a case of its own above, or this fails
            // the test.
            ADD_FAILURE() << "unexpected class";
        }
    }
}

TEST_F(DialogTemplatesTest, EveryDialogShowsItsTemplate) {
    // These captions are null after a reset, and the comparison skips a null caption; setting one
    // gets the title checked too.
    for (DialogTemplate* list : {&ProgList, &AutoList, &ConfigList}) list->caption = "Select";
    // The help window's height and button row are completed at run time.
    DialogTemplate help = HelpBox;
    help.caption = "Topic";
    // Only the local copy is changed, so HelpBox itself stays as it was. Buttons on row 16 fit a
    // height of 20, by the same distance of 4 that the other dialogs use.
    help.height = 20;
    help.controls[0].height = 14;
    for (int i = 1; i <= 4; ++i) help.controls[static_cast<std::size_t>(i)].top = 16;
    struct Case {
        const char* name;
        DialogTemplate* dialog;
    };
    // A template is covered only when it is listed here, and its name must equal its help topic.
    const Case cases[] = {
        {"FileOpen", &FileOpen},       {"SaveAs", &SaveAs},
        {"PrintSetup", &PrintSetup},   {"SearchTextDB", &SearchTextDB},
        {"ReplaceTextDB", &ReplaceTextDB}, {"Display", &Display},
        {"Windows", &Windows},         {"HelpBox", &help},
        {"ProgList", &ProgList},       {"AutoList", &AutoList},
        {"ConfigList", &ConfigList},   {"Description", &Description},
        {"ProgramCommand", &ProgramCommand}, {"HomeDir", &HomeDir},
        {"BootDrive", &BootDrive},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.dialog->helpTopic, c.name == std::string("HelpBox") ? "HelpBox" : c.name);
        // The step runs while the dialog is open, and Escape then closes it so that Run returns
        // and the next case can start.
        Run(*c.dialog, {[&] {
                ExpectMatchesTemplate(con, *c.dialog, c.name);
                con.Key(KEY_ESC);
            }});
    }
}

TEST_F(DialogTemplatesTest, DisplayDialogAsDrawn) {
    // These states are written to the template before the dialog opens, and the first drawing must
    // already show them.
    SelectRadioButton(&Display, ID_COLOR);
    SelectRadioButton(&Display, ID_25LINES);
    TickCheckBox(&Display, ID_BORDER);
    Run(Display, {[&] {
            const int left = (80 - 35) / 2, top = (25 - 18) / 2;
            // Reads the 33 cells between the side borders. Row 0 is the top border, so a control
            // with top 1, such as the Window box, appears on row 2.
            auto row = [&](int r) { return con.Row(top + r, left + 1, left + 33); };
            EXPECT_EQ(row(2), "       \xDAWindow" + std::string(12, '\xC4') + "\xBF      ");
            EXPECT_EQ(row(3), "       \xB3 [ ]   Title      \xB3      ");
            EXPECT_EQ(row(4), "       \xB3 [X]   Border     \xB3      ");
            EXPECT_EQ(row(5), "       \xB3 [ ]   Status bar \xB3      ");
            EXPECT_EQ(row(6), "       \xB3 [ ]   Texture    \xB3      ");
            EXPECT_EQ(row(7), "       \xC0" + std::string(18, '\xC4') + "\xD9      ");
            // The literal is split after \xDA because the C of "Colors" is a hex digit and would
            // be read as part of the escape.
            EXPECT_EQ(row(9), " \xDA" "Colors" + std::string(7, '\xC4') + "\xBF \xDALines" +
                                  std::string(8, '\xC4') + "\xBF ");
            EXPECT_EQ(row(10), " \xB3 (\x07) Color   \xB3 \xB3 (\x07) 25      \xB3 ");
            EXPECT_EQ(row(11), " \xB3 ( ) Mono    \xB3 \xB3 ( ) 43      \xB3 ");
            EXPECT_EQ(row(12), " \xB3 ( ) Reverse \xB3 \xB3 ( ) 50      \xB3 ");
            EXPECT_EQ(row(15), "  " "   OK   \xDC  Cancel \xDC   Help  \xDC  ");
            EXPECT_EQ(row(16), "   " + std::string(8, '\xDF') + "  " + std::string(8, '\xDF') +
                                   "  " + std::string(8, '\xDF') + "  ");
            con.Key(KEY_ESC);
        }});
}

TEST_F(DialogTemplatesTest, DisplayLettersSwitchRadiosAndFlipChecksWithoutMovingTheFocus) {
    // Starting from the last button of each group makes the later switches to colour and 43 lines
    // visible as changes.
    SelectRadioButton(&Display, ID_REVERSE);
    SelectRadioButton(&Display, ID_50LINES);
    const int result = Run(Display, {[&] {
                                         EXPECT_EQ(FocusedCommand(), ID_TITLE);
                                         con.Key(KEY_TAB);
                                     },
                                     [&] {
                                         EXPECT_EQ(FocusedCommand(), ID_BORDER);
                                         // Alt+L is the marked letter of "Co~lor" and Alt+T that
                                         // of "~Title". The next step finds the focus still on the
                                         // border box.
                                         con.Key(KEY_ALT_L, SHIFT_ALT).Key(KEY_ALT_T, SHIFT_ALT);
                                     },
                                     [&] {
                                         EXPECT_EQ(FocusedCommand(), ID_BORDER);
                                         EXPECT_EQ(IsRadioSelected(&Display, ID_COLOR), 1);
                                         EXPECT_EQ(IsRadioSelected(&Display, ID_MONO), 0);
                                         EXPECT_EQ(IsRadioSelected(&Display, ID_REVERSE), 0);
                                         // The lines group is a group of its own.
                                         EXPECT_EQ(IsRadioSelected(&Display, ID_50LINES), 1);
                                         // Alt+4 picks "~43" in the second group, then Enter
                                         // accepts the dialog, which gives result 1.
                                         con.Key(KEY_ALT_4, SHIFT_ALT).Key(KEY_ENTER);
                                     }});
    EXPECT_EQ(result, 1);
    // Read after the dialog has closed, so these check that accepting left the choices in the
    // template.
    EXPECT_EQ(IsCheckBoxTicked(&Display, ID_TITLE), 1);
    EXPECT_EQ(IsRadioSelected(&Display, ID_COLOR), 1);
    EXPECT_EQ(IsRadioSelected(&Display, ID_43LINES), 1);
    EXPECT_EQ(IsRadioSelected(&Display, ID_50LINES), 0);
    EXPECT_EQ(IsRadioSelected(&Display, ID_REVERSE), 0);
}

// Fills the combo box as the dialog starts, then hands this message on like the others, so the
// default handling still takes place.
int PortsProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    if (message == INITIATE_DIALOG) {
        ShowControlText(dialog, ID_PRINTERPORT, "LPT1");
        for (const char* port : {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"})
            AddComboChoice(dialog, ID_PRINTERPORT, port);
    }
    return DefaultProc(dialog, message, p1, p2);
}

TEST_F(DialogTemplatesTest, PrinterPortComboBoxShowsSevenRowsAndFollowsTheList) {
    // The dialog's corner is at column 24, row 4, which puts the combo box, at 12,1 inside the
    // frame, on column 37, row 6.
    const int left = (80 - 32) / 2, top = (25 - 17) / 2;
    const int x = left + 1 + 12, y = top + 1 + 1;
    // Set in the first step and used by the second, so it has to live outside both.
    Window* list = nullptr;
    const int result = Run(PrintSetup,
                           {[&] {
                                Window* combo = WindowOfControl(&PrintSetup, ID_PRINTERPORT);
                                EXPECT_EQ(focusWindow, combo);
                                EXPECT_EQ(combo->height, 1);
                                list = static_cast<Window*>(combo->extensionData);
                                // The template's height of 8 is split into one row for the closed
                                // box and seven for the list.
                                EXPECT_EQ(list->height, 7);
                                con.Key(KEY_DN);
                            },
                            [&] {
                                EXPECT_EQ(focusWindow, list);
                                for (int r = 0; r < 5; ++r)
                                    EXPECT_NE(con.Char(x + 1, y + 1 + r), ' ') << r;
                                // The list window covers y + 1 to y + 7. Its borders leave five
                                // rows for entries, y + 2 to y + 6, so COM2, the fifth port, is
                                // the last one visible and COM3 and COM4 need scrolling.
                                EXPECT_EQ(con.Row(y + 2, x + 1, x + 4), "LPT1");
                                EXPECT_EQ(con.Row(y + 6, x + 1, x + 4), "COM2");
                                EXPECT_EQ(con.Char(x, y + 7), 0xC0);  // the list's bottom
                                // Three steps down from LPT1 pass LPT2 and LPT3 and land on COM1.
                                con.Key(KEY_DN).Key(KEY_DN).Key(KEY_DN);
                            },
                            [&] {
                                // The box already shows the new choice while the list is in use,
                                // before Enter is pressed.
                                EXPECT_EQ(con.Row(y, x, x + 3), "COM1");
                                con.Key(KEY_ENTER).Key(KEY_ENTER);
                            }},
                           PortsProc);
    EXPECT_EQ(result, 1);
    // The class is needed because the "~Port:" label has the same command.
    EXPECT_STREQ(ReadTemplateText(&PrintSetup, ID_PRINTERPORT, COMBOBOX), "COM1");
}

TEST_F(DialogTemplatesTest, AltSpaceOpensTheSystemMenuWhoseCloseCancels) {
    ResetMenuState();
    ResetMenuTables();
    RegisterMenuClasses();
    // The dialog code reaches the system menu through this hook, so it is installed here and
    // removed at the end of the test.
    SetSystemMenuOpener(OpenSystemMenu);
    // Searches the windows in building order for an open pop-down menu and gives null when there
    // is none. The cast gives both returns the same type, which the lambda's deduced return type
    // requires.
    auto popdown = [] {
        for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
            if (w->windowClass == POPDOWNMENU) return w;
        return static_cast<Window*>(nullptr);
    };
    // Opened with Alt+space, and by a click on the control box.
    for (const bool byMouse : {false, true}) {
        const int result = Run(HomeDir,
                               {[&] {
                                    if (byMouse) {
                                        // The dialog is 48 by 7, so its corner is at column 16,
                                        // row 9, and the click lands on the top border two cells
                                        // to the right.
                                        con.Click((80 - 48) / 2 + 2, (25 - 7) / 2);
                                    } else {
                                        con.Key(' ', SHIFT_ALT);
                                    }
                                },
                                [&] {
                                    Window* menu = popdown();
                                    // A failed ASSERT leaves only this step, not the test, but it
                                    // does keep the null menu from being dereferenced below.
                                    ASSERT_NE(menu, nullptr);
                                    EXPECT_EQ(menu->parentWindow, DialogOf(HomeDir));
                                    EXPECT_TRUE(dialogState.dialogSystemMenuOpen);
                                    // Drops the notifications from opening the dialog, so that the
                                    // next step sees only those caused by moving in the menu.
                                    notes().clear();
                                    con.Key(KEY_DN).Key(KEY_DN);
                                },
                                [&] {
                                    // Moving in the menu is no notification of a control.
                                    for (const auto& [command, detail] : notes())
                                        EXPECT_NE(detail, LB_SELECTION) << command;
                                    // Picks Close by its letter; the dialog then ends with 0, as a
                                    // cancelled one does.
                                    con.Key('c');
                                }},
                               RecordingProc);
        EXPECT_EQ(result, 0) << byMouse;
        EXPECT_FALSE(dialogState.dialogSystemMenuOpen);
    }
    SetSystemMenuOpener(nullptr);
    ResetMenuState();
    ResetMenuTables();
}

TEST_F(DialogTemplatesTest, ResetPutsBackTheCompiledInContents) {
    // EDITBOX picks the field rather than the "~Pre-Execution" label, which shares ID_PROGPRE.
    WriteTemplateText(&ProgramCommand, ID_PROGPRE, EDITBOX, "cd \\games");
    TickCheckBox(&SearchTextDB, ID_MATCHCASE);
    ResetDialogTemplates();
    // The table gives this edit box a null text, so the reset must bring back null and not an
    // empty string.
    EXPECT_EQ(ReadTemplateText(&ProgramCommand, ID_PROGPRE, EDITBOX), nullptr);
    EXPECT_EQ(IsCheckBoxTicked(&SearchTextDB, ID_MATCHCASE), 0);
    EXPECT_STREQ(ProgramCommand.caption, "Add A Program");
}

}  // namespace
