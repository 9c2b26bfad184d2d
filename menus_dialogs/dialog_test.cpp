// Dialogs driven through the scripted console: focus order, Alt letters, Enter and Esc,
// values committed on OK and kept on Cancel, every control by keyboard and mouse.
#include <gtest/gtest.h>

#include <array>

#include "core/command_ids.h"
#include "menus_dialogs/dialog_controls.h"
#include "menus_dialogs/dialog_services.h"
#include "menus_dialogs/dialog_test_support.h"

namespace {

// The values run from 200 to kSize = 208. A label and its control share a command, which is how
// one finds the other.
enum : std::int16_t { kName = 200, kCheck, kAlpha, kBeta, kGamma, kDelta, kApply, kPort, kSize };

// Each entry gives class, text, left, top, height, width, command and the command's name, which
// the F1 test sees as the help topic. Order matters: Tab and the letter search follow it. The
// radio buttons form two groups, one in column 3 and one in column 18, both on rows 5 and 6.
constexpr ControlSpec kSample[] = {
    {TEXT, "~Name", 1, 1, 1, 5, kName, "kName"},
    {EDITBOX, nullptr, 8, 1, 1, 20, kName, "kName"},
    {BOX, "Options", 1, 3, 5, 34, 0, "0"},
    {CHECKBOX, nullptr, 3, 4, 1, 3, kCheck, "kCheck"},
    {TEXT, "~Check", 7, 4, 1, 6, kCheck, "kCheck"},
    {RADIOBUTTON, nullptr, 3, 5, 1, 3, kAlpha, "kAlpha"},
    {TEXT, "~Alpha", 7, 5, 1, 6, kAlpha, "kAlpha"},
    {RADIOBUTTON, nullptr, 3, 6, 1, 3, kBeta, "kBeta"},
    {TEXT, "~Beta", 7, 6, 1, 5, kBeta, "kBeta"},
    {RADIOBUTTON, nullptr, 18, 5, 1, 3, kGamma, "kGamma"},
    {TEXT, "~Gamma", 22, 5, 1, 6, kGamma, "kGamma"},
    {RADIOBUTTON, nullptr, 18, 6, 1, 3, kDelta, "kDelta"},
    {TEXT, "~Delta", 22, 6, 1, 6, kDelta, "kDelta"},
    {BUTTON, "   ~OK   ", 2, 9, 1, 8, ID_OK, "ID_OK"},
    {BUTTON, " ~Cancel ", 12, 9, 1, 8, ID_CANCEL, "ID_CANCEL"},
    {BUTTON, " A~pply  ", 22, 9, 1, 8, kApply, "kApply"},
};
// 40 x 13, centred: the frame at (20, 6), the client area from (21, 7).
constexpr int kLeft = 20, kTop = 6, kClientLeft = 21, kClientTop = 7;

// On the 80 x 25 screen, (80 - 40) / 2 = 20 and (25 - 13) / 2 = 6 give the frame's corner. Tests
// build their own template because a run writes states and texts back into it.
DialogTemplate MakeSample() { return BuildTemplate("Sample", "Sample", 13, 40, kSample); }

// The combo box's six rows are shared by the field and its list, and the spin button's six columns
// by the value and its arrows.
constexpr ControlSpec kPicker[] = {
    {TEXT, "~Port:", 1, 1, 1, 5, kPort, "kPort"},
    {COMBOBOX, nullptr, 8, 1, 6, 9, kPort, "kPort"},
    {TEXT, "~Size:", 1, 7, 1, 5, kSize, "kSize"},
    {SPINBUTTON, nullptr, 8, 7, 1, 6, kSize, "kSize"},
    {BUTTON, "   ~OK   ", 2, 9, 1, 8, ID_OK, "ID_OK"},
    {BUTTON, " ~Cancel ", 12, 9, 1, 8, ID_CANCEL, "ID_CANCEL"},
};
DialogTemplate MakePicker() { return BuildTemplate("Picker", "Picker", 13, 40, kPicker); }

// Fills the picker: ports in the drop-down list, sizes 10..14 in the spin button.
int PickerProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    // The lists can be filled only once the controls have windows; before that the helpers find a
    // null window and return without doing anything.
    if (message == INITIATE_DIALOG) {
        for (const char* port : {"LPT1", "LPT2", "COM1"}) AddComboChoice(dialog, kPort, port);
        // ShowControlText appends for a spin button, so five calls make five rows. The leading
        // blanks fill the four columns of the value.
        for (const char* size : {"  10", "  11", "  12", "  13", "  14"})
            ShowControlText(dialog, kSize, size);
        // Rows count from 0, so row 2 selects "  12", the value the spin button test starts from.
        SendMessage(WindowOfControl(TemplateOf(dialog), kSize), LB_SETSELECTION, 2, 0);
    }
    // Every message is passed on after the filling, INITIATE_DIALOG included, so the recording
    // works as it does without this procedure.
    return DialogFixture::RecordingProc(dialog, message, p1, p2);
}

// Starts at 220, clear of the first set of commands, which ends at 208.
enum : std::int16_t { kList = 220, kInfo, kNotes };

// The edit box is four rows high, which makes Enter start a new line in it; the one-row fields let
// Enter confirm the dialog.
constexpr ControlSpec kLister[] = {
    {LISTBOX, nullptr, 1, 1, 6, 20, kList, "kList"},
    {TEXTBOX, nullptr, 23, 1, 4, 12, kInfo, "kInfo"},
    {EDITBOX, nullptr, 1, 8, 4, 20, kNotes, "kNotes"},
    {BUTTON, "   ~OK   ", 23, 6, 1, 8, ID_OK, "ID_OK"},
    {BUTTON, " ~Cancel ", 23, 8, 1, 8, ID_CANCEL, "ID_CANCEL"},
};
// 40 x 14, centred: the frame at (20, 5), the client area from (21, 6).
DialogTemplate MakeLister() { return BuildTemplate("Lister", "Lister", 14, 40, kLister); }

int ListerProc(Window* dialog, int message, MessageParam p1, MessageParam p2) {
    if (message == INITIATE_DIALOG) {
        for (const char* item : {"alpha", "beta", "gamma"}) ShowControlText(dialog, kList, item);
        // Five lines for a box of four rows, so that it must get a scroll bar.
        for (const char* line : {"one", "two", "three", "four", "five"})
            ShowControlText(dialog, kInfo, line);
        // Adding lines does not paint them.
        SendMessage(WindowOfControl(TemplateOf(dialog), kList), PAINT, 0, 0);
        SendMessage(WindowOfControl(TemplateOf(dialog), kInfo), PAINT, 0, 0);
    }
    return DialogFixture::RecordingProc(dialog, message, p1, p2);
}

using DialogTest = DialogFixture;

// Builds strings from character codes that are awkward in a literal, such as 7, the mark inside a
// radio button that is on.
std::string Cp437(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

TEST_F(DialogTest, CentredFrameWithCaptionLabelsAndControls) {
    DialogTemplate sample = MakeSample();
    // The steps run one after another while the dialog is open: what one step queues has taken
    // effect when the next one looks. The last step has to end the dialog, or the script runs out
    // and throws.
    Run(sample, {[&] {
            // The focus is on a control, so the frame has single lines.
            EXPECT_EQ(con.Char(kLeft, kTop), 0xDA);
            // The far corner is the origin plus size minus one: 20 + 39 and 6 + 12.
            EXPECT_EQ(con.Char(kLeft + 39, kTop + 12), 0xD9);
            // Six letters centred in 40 columns start at (40 - 6) / 2 = 17.
            EXPECT_EQ(At(kLeft + 17, kTop, 6), "Sample");
            EXPECT_EQ(con.Char(kLeft + 2, kTop), 0xF0);  // control box
            EXPECT_EQ(At(kClientLeft + 1, kClientTop + 1, 4), "Name");
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 4, 3), "[ ]");
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 5, 3), "( )");
            EXPECT_EQ(At(kClientLeft + 7, kClientTop + 5, 5), "Alpha");
            // The group box: frame with its title written over the top line.
            EXPECT_EQ(con.Char(kClientLeft + 1, kClientTop + 3), 0xDA);
            EXPECT_EQ(At(kClientLeft + 2, kClientTop + 3, 7), "Options");
            // The box starts at column 1, row 3 and is 34 wide and 5 high, so its last cell is 1 +
            // 34 - 1 = 34 and 3 + 5 - 1 = 7.
            EXPECT_EQ(con.Char(kClientLeft + 34, kClientTop + 7), 0xD9);
            // The template text has nine characters; without its tilde it fills the button's eight
            // columns exactly.
            EXPECT_EQ(At(kClientLeft + 2, kClientTop + 9, 8), "   OK   ");
            EXPECT_EQ(At(kClientLeft + 12, kClientTop + 9, 8), " Cancel ");
            // The accelerator letter: foreground from the pop-down row's highlight pair.
            EXPECT_EQ(con.Attr(kClientLeft + 1, kClientTop + 1), 0x14);
            // The next letter of the label has the same background, 1, and foreground 7 instead of
            // 4, so the highlight covers a single letter.
            EXPECT_EQ(con.Attr(kClientLeft + 2, kClientTop + 1), 0x17);
            con.Key(KEY_ESC);
        }});
}

TEST_F(DialogTest, TabAndShiftTabCycleThroughEligibleControls) {
    // Nine stops and the first one again, to prove the wrap. Labels and the group box are passed
    // over, while each radio button is a stop of its own.
    const std::vector<int> forward = {kName,  kCheck, kAlpha,    kBeta,  kGamma,
                                      kDelta, ID_OK,  ID_CANCEL, kApply, kName};
    struct Case {
        KeyCode key;
        std::uint8_t shift;
        std::vector<int> expected;
    };
    const std::vector<int> backward = {kName,  kApply, ID_CANCEL, ID_OK,  kDelta,
                                       kGamma, kBeta,  kAlpha,    kCheck, kName};
    const Case cases[] = {{KEY_TAB, 0, forward}, {KEY_SHIFT_TAB, SHIFT_LEFT, backward}};
    for (const Case& c : cases) {
        DialogTemplate sample = MakeSample();
        std::vector<int> seen;
        std::vector<std::function<void()>> steps;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // `i` is captured by value because the steps run after the loop has ended; the rest is
            // captured by reference and lives until Run returns.
            steps.push_back([&, i] {
                seen.push_back(FocusedCommand());
                // Steps 0 to 8 send the key under test and step 9 sends Esc, so ten focus
                // positions are seen for nine key presses.
                con.Key(i + 1 < c.expected.size() ? c.key : KEY_ESC, c.shift);
            });
        }
        Run(sample, steps);
        EXPECT_EQ(seen, c.expected) << "key " << c.key;
    }
}

TEST_F(DialogTest, ArrowsMoveTheFocusOutOfButtonsCheckBoxesAndFields) {
    struct Case {
        int from;
        KeyCode key;
        int expected;
    };
    // Down and Right go forward, Up and Left go back. Up from the name field wraps round to the
    // last button.
    const Case cases[] = {
        {ID_CANCEL, KEY_DN, kApply}, {ID_CANCEL, KEY_RIGHT, kApply},
        {ID_CANCEL, KEY_UP, ID_OK},  {ID_CANCEL, KEY_LEFT, ID_OK},
        {kCheck, KEY_UP, kName},     {kCheck, KEY_DN, kAlpha},
        {kName, KEY_DN, kCheck},     {kName, KEY_UP, kApply},
    };
    DialogTemplate sample = MakeSample();
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases) {
        steps.push_back([&sample, &c, this] {
            // The focus is set anew for each case, so no case depends on where the one before it
            // ended. The check waits for the next step, when the key has been handled.
            SendMessage(WindowOfControl(&sample, c.from), SETFOCUS, 1, 0);
            con.Key(c.key);
        });
        steps.push_back([&c] { EXPECT_EQ(FocusedCommand(), c.expected) << c.from << " " << c.key; });
    }
    steps.push_back([this] { con.Key(KEY_ESC); });
    Run(sample, steps);
}

TEST_F(DialogTest, FocusChangesReachTheDialogProcedure) {
    DialogTemplate sample = MakeSample();
    Run(sample,
        {[&] {
             // Drops the notes made while the dialog opened; the comparison below is with the
             // whole list.
             notes().clear();
             con.Key(KEY_TAB);
         },
         [&] {
             // The order is part of the check: the old control reports its loss of focus before
             // the new one reports its gain.
             const std::vector<std::pair<int, int>> expected = {{kName, LEAVEFOCUS},
                                                                {kCheck, ENTERFOCUS}};
             EXPECT_EQ(notes(), expected);
             con.Key(KEY_ESC);
         }},
        RecordingProc);
}

TEST_F(DialogTest, TheWindowFocusedBeforeMayBeGoneWhenTheDialogEnds) {
    // A resize under a box builds the frame's menu bar, focused before the box, anew.
    Window* before = CreateWindow(NORMAL, "Before", 0, 0, 5, 20, nullptr, nullptr, nullptr, ATTR_BORDER);
    // The window must hold the focus when the dialog starts, so that it is the one the dialog
    // would return to.
    SendMessage(before, SETFOCUS, 1, 0);
    ASSERT_EQ(focusWindow, before);
    DialogTemplate lister = MakeLister();
    EXPECT_EQ(Run(lister, {[&] {
                            // Closed while the dialog still runs, so at the end there is no such
                            // window to give the focus back to.
                            SendMessage(before, CLOSE_WINDOW, 0, 0);
                            con.Key(KEY_ESC);
                        }},
                  ListerProc),
              0);
    // Compares the address alone; the window itself is not used after it was closed.
    EXPECT_NE(focusWindow, before);
}

TEST_F(DialogTest, EnterEscAndCloseEndTheDialog) {
    struct Case {
        const char* what;
        int focus;  // command of the control to focus first
        std::function<void(platform::ScriptedConsole&, DialogTemplate&)> act;
        int result;
    };
    // Enter counts as OK in a field or a check box, but on Cancel it presses Cancel. OK gives 1,
    // and each of the other ways out gives 0.
    const Case cases[] = {
        {"Enter in an edit field", kName, [](auto& c, auto&) { c.Key(KEY_ENTER); }, 1},
        {"Enter in a check box", kCheck, [](auto& c, auto&) { c.Key(KEY_ENTER); }, 1},
        {"Enter on OK", ID_OK, [](auto& c, auto&) { c.Key(KEY_ENTER); }, 1},
        {"Enter on Cancel", ID_CANCEL, [](auto& c, auto&) { c.Key(KEY_ENTER); }, 0},
        {"Esc", kAlpha, [](auto& c, auto&) { c.Key(KEY_ESC); }, 0},
        {"Ctrl+F4", kName, [](auto& c, auto&) { c.Key(KEY_CTRL_F4, SHIFT_CTRL); }, 0},
        {"close from outside", kName,
         [](auto&, auto& t) { SendMessage(DialogOf(t), CLOSE_WINDOW, 0, 0); }, 0},
        {"click on OK", kName,
         [](auto& c, auto&) { c.Click(kClientLeft + 4, kClientTop + 9); }, 1},
    };
    // A new template for each case keeps the states and texts of one run out of the next.
    for (const Case& c : cases) {
        DialogTemplate sample = MakeSample();
        const int result = Run(sample, {[&] {
                                   // The focus is set by message, so the key itself is the first
                                   // input the dialog gets from the script.
                                   SendMessage(WindowOfControl(&sample, c.focus), SETFOCUS, 1, 0);
                                   c.act(con, sample);
                               }});
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(DialogOf(sample), nullptr) << c.what << ": the windows are gone";
    }
}

TEST_F(DialogTest, AnApplicationButtonReachesTheProcedureAndTheDialogGoesOn) {
    DialogTemplate sample = MakeSample();
    const int result = Run(sample,
                           {[&] {
                                notes().clear();
                                // The button starts at client column 22, so the click lands on its
                                // third column.
                                con.Click(kClientLeft + 24, kClientTop + 9);
                            },
                            [&] {
                                // The second value separates a press, noted with 0, from focus
                                // changes, which are noted with ENTERFOCUS or LEAVEFOCUS under the
                                // same command.
                                EXPECT_NE(std::find(notes().begin(), notes().end(),
                                                    std::make_pair(int{kApply}, 0)),
                                          notes().end());
                                EXPECT_NE(DialogOf(sample), nullptr);
                                con.Key(KEY_ESC);
                            }},
                           RecordingProc);
    EXPECT_EQ(result, 0);
}

TEST_F(DialogTest, FocusReturnsToTheWindowThatHadIt) {
    Window* document = CreateWindow(EDITBOX, "doc", 0, 0, 10, 30, nullptr, nullptr, nullptr,
                                    ATTR_VISIBLE | ATTR_BORDER | ATTR_MULTILINE);
    SendMessage(document, SETFOCUS, 1, 0);
    DialogTemplate sample = MakeSample();
    Run(sample, {[&] {
            // The dialog has taken the focus from the document for its first field; without this
            // check the last one could pass with no focus change at all.
            EXPECT_EQ(FocusedCommand(), kName);
            con.Key(KEY_ESC);
        }});
    EXPECT_EQ(focusWindow, document);
}

TEST_F(DialogTest, ChecksAndRadiosAreCommittedOnOkAndKeptOnCancel) {
    DialogTemplate sample = MakeSample();
    // Set before the first run, to give Cancel a stored state that it must keep.
    SelectRadioButton(&sample, kAlpha);
    // Changed and cancelled: the store keeps the old states.
    Run(sample, {[&] {
            SendMessage(WindowOfControl(&sample, kCheck), SETFOCUS, 1, 0);
            // The space flips the focused check box, and Alt+B switches Beta on and so Alpha, its
            // neighbour one row above, off.
            con.Key(' ').Key(KEY_ALT_B, SHIFT_ALT);
        },
        [&] {
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 4, 3), "[X]");
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 6, 3), Cp437({'(', 7, ')'}));
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 5, 3), "( )");
            con.Key(KEY_ESC);
        }});
    EXPECT_EQ(IsCheckBoxTicked(&sample, kCheck), 0);
    // The committed states are read directly because IsRadioSelected tells the live state, which
    // would not show what Cancel kept.
    EXPECT_EQ(FindControlDef(&sample, kAlpha, RADIOBUTTON)->committedState, 1);
    EXPECT_EQ(FindControlDef(&sample, kBeta, RADIOBUTTON)->committedState, 0);

    // The next run shows the kept states; changed and confirmed, they are committed.
    Run(sample, {[&] {
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 4, 3), "[ ]");
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 5, 3), Cp437({'(', 7, ')'}));
            // Alt+C ticks the box, Alt+B chooses Beta, and Alt+O presses OK, which commits both.
            con.Key(KEY_ALT_C, SHIFT_ALT).Key(KEY_ALT_B, SHIFT_ALT).Key(KEY_ALT_O, SHIFT_ALT);
        }});
    EXPECT_EQ(IsCheckBoxTicked(&sample, kCheck), 1);
    EXPECT_EQ(IsRadioSelected(&sample, kBeta), 1);
    EXPECT_EQ(FindControlDef(&sample, kAlpha, RADIOBUTTON)->committedState, 0);
    EXPECT_EQ(FindControlDef(&sample, kBeta, RADIOBUTTON)->committedState, 1);
}

TEST_F(DialogTest, EditedTextIsCommittedOnOkOnly) {
    DialogTemplate sample = MakeSample();
    WriteTemplateText(&sample, kName, EDITBOX, "old");
    Run(sample, {[&] {
            EXPECT_EQ(At(kClientLeft + 8, kClientTop + 1, 3), "old");
            // The typed text reaches the field but must not reach the template, since Esc ends the
            // run.
            con.Type("new").Key(KEY_ESC);
        }});
    EXPECT_STREQ(ReadTemplateText(&sample, kName, EDITBOX), "old");

    // The result is "abc" and not "abcold", so typing into the freshly opened field replaces the
    // text it shows.
    Run(sample, {[&] { con.Type("abc").Key(KEY_ENTER); }});
    EXPECT_STREQ(ReadTemplateText(&sample, kName, EDITBOX), "abc");

    // Shown again, untouched and confirmed: the template keeps its text.
    Run(sample, {[&] {
            // The blank in the fourth column shows that nothing is left over behind the text.
            EXPECT_EQ(At(kClientLeft + 8, kClientTop + 1, 4), "abc ");
            // Tab moves on to the check box, where Enter confirms with the field untouched.
            con.Key(KEY_TAB).Key(KEY_ENTER);
        }});
    EXPECT_STREQ(ReadTemplateText(&sample, kName, EDITBOX), "abc");
}

TEST_F(DialogTest, AltLettersActOnTheLabelledControl) {
    DialogTemplate sample = MakeSample();
    Run(sample,
        {[&] {
             // A radio button label switches it on in its group; the focus stays.
             con.Key(KEY_ALT_B, SHIFT_ALT);
         },
         [&] {
             EXPECT_EQ(IsRadioSelected(&sample, kBeta), 1);
             EXPECT_EQ(FocusedCommand(), kName);
             // "~Check" comes before " ~Cancel " in the template: the check box flips.
             con.Key(KEY_ALT_C, SHIFT_ALT);
         },
         [&] {
             // The live state is checked, as the committed one does not follow until OK.
             EXPECT_EQ(FindControlDef(&sample, kCheck, CHECKBOX)->liveState, 1);
             EXPECT_NE(DialogOf(sample), nullptr);
             EXPECT_EQ(FocusedCommand(), kName);
             // The other radio group is not touched; Delta then Gamma.
             con.Key(KEY_ALT_D, SHIFT_ALT).Key(KEY_ALT_G, SHIFT_ALT);
         },
         [&] {
             // Delta went on first and Gamma then switched it off. Beta stays on, for its group is
             // in another column.
             EXPECT_EQ(IsRadioSelected(&sample, kGamma), 1);
             EXPECT_EQ(IsRadioSelected(&sample, kDelta), 0);
             EXPECT_EQ(IsRadioSelected(&sample, kBeta), 1);
             // A button's letter focuses and presses it.
             notes().clear();
             con.Key(KEY_ALT_P, SHIFT_ALT);
         },
         [&] {
             // Here the focus moves, unlike with the letters of check boxes and radio buttons.
             EXPECT_EQ(FocusedCommand(), kApply);
             EXPECT_NE(std::find(notes().begin(), notes().end(), std::make_pair(int{kApply}, 0)),
                       notes().end());
             // A field's label moves the focus to the field; an unknown letter does nothing.
             con.Key(KEY_ALT_N, SHIFT_ALT).Key(KEY_ALT_Z, SHIFT_ALT);
         },
         [&] {
             EXPECT_EQ(FocusedCommand(), kName);
             con.Key(KEY_ESC);
         }},
        RecordingProc);
}

TEST_F(DialogTest, SpaceAndClicksOnChecksAndRadios) {
    DialogTemplate sample = MakeSample();
    Window* check = nullptr;
    Run(sample, {[&] {
            // Kept for the later steps; the pointer is good for as long as the dialog runs.
            check = WindowOfControl(&sample, kCheck);
            SendMessage(WindowOfControl(&sample, kAlpha), SETFOCUS, 1, 0);
            // A second space on the same radio button leaves it on.
            con.Key(' ').Key(' ');
        },
        [&] {
            EXPECT_EQ(IsRadioSelected(&sample, kAlpha), 1);
            // The control starts at client column 3 with its bracket, so the mark and the cursor
            // are at column 4.
            EXPECT_EQ(con.CursorColumn(), kClientLeft + 4);  // between the brackets
            EXPECT_EQ(con.CursorRow(), kClientTop + 5);
            con.Click(kClientLeft + 4, kClientTop + 6);       // Beta
            con.Click(kClientLeft + 4, kClientTop + 4);       // the check box
        },
        [&] {
            EXPECT_EQ(IsRadioSelected(&sample, kAlpha), 0);
            // Beta is one row below Alpha in the same column, so the click on it has switched
            // Alpha off.
            EXPECT_EQ(IsRadioSelected(&sample, kBeta), 1);
            EXPECT_EQ(check->controlDef->liveState, 1);
            // A click moves the focus to the control, where an Alt letter leaves it in place. The
            // space that follows therefore acts on the check box and clears it again.
            EXPECT_EQ(focusWindow, check);
            con.Key(' ');
        },
        [&] {
            EXPECT_EQ(check->controlDef->liveState, 0);
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 4, 3), "[ ]");
            con.Key(KEY_ESC);
        }});
}

TEST_F(DialogTest, ButtonsHaveAShadowAndTheFocusedOneIsHighlighted) {
    DialogTemplate sample = MakeSample();
    const int x = kClientLeft + 2, y = kClientTop + 9;  // OK
    Run(sample, {[&] {
            EXPECT_EQ(At(x, y, 8), "   OK   ");
            // The shadow is made of half blocks: a lower half to the right of the button and upper
            // halves along the row below.
            EXPECT_EQ(con.Char(x + 8, y), 0xDC);
            EXPECT_EQ(con.Attr(x + 8, y), 0x10);  // black on the dialog's blue
            // The lower shadow is shifted one column to the right, over columns 1 to 8, which is
            // why column 0 below the button stays blank.
            for (int c = 1; c <= 8; ++c) EXPECT_EQ(con.Char(x + c, y + 1), 0xDF) << c;
            EXPECT_EQ(con.Char(x, y + 1), ' ');
            EXPECT_EQ(con.Attr(x, y), 0x30);      // not focused: black on cyan
            EXPECT_EQ(con.Attr(x + 3, y), 0x34);  // the letter
            SendMessage(WindowOfControl(&sample, ID_OK), SETFOCUS, 1, 0);
        },
        [&] {
            // The focus changes the foreground from 0 to 15 on the same background, and the
            // accelerator letter keeps its own colour.
            EXPECT_EQ(con.Attr(x, y), 0x3F);  // focused: white on cyan
            EXPECT_EQ(con.Attr(x + 3, y), 0x34);
            con.Key(KEY_ESC);
        }});
}

TEST_F(DialogTest, AnUnusableButtonIsGreyedAndOnlyBeeps) {
    DialogTemplate sample = MakeSample();
    // Stored before the run, as the button's committed state tells whether it can be used.
    SetButtonUnusable(&sample, kApply);
    const int x = kClientLeft + 22, y = kClientTop + 9;
    Run(sample,
        {[&] {
             EXPECT_EQ(At(x, y, 8), " Apply  ");
             // One attribute over all eight columns means that the "p", too, lacks its highlight.
             EXPECT_TRUE(con.AllAttrs(x, y, x + 7, y, 0x38));  // no highlighted letter
             notes().clear();
             con.Click(x + 2, y).Key(KEY_ALT_P, SHIFT_ALT);
         },
         [&] {
             // One beep for the click and one for the Alt letter.
             EXPECT_EQ(con.Beeps(), 2);
             // Looks for presses alone; a focus note for the button would not count against it.
             EXPECT_EQ(std::count(notes().begin(), notes().end(), std::make_pair(int{kApply}, 0)),
                       0);
             con.Key(KEY_ESC);
         }},
        RecordingProc);
    SetButtonUsable(&sample, kApply);
    EXPECT_EQ(FindControlDef(&sample, kApply, BUTTON)->committedState, 1);
}

TEST_F(DialogTest, ComboBoxListDropsDownAndItsChoiceIsCommittedOnOk) {
    DialogTemplate picker = MakePicker();
    const int x = kClientLeft + 8, y = kClientTop + 1;
    Window* list = nullptr;
    int result = Run(picker,
                     {[&] {
                          Window* combo = WindowOfControl(&picker, kPort);
                          list = static_cast<Window*>(combo->extensionData);
                          // The six rows of the template entry are split into one for the field
                          // and five for the list.
                          EXPECT_EQ(combo->height, 1);
                          EXPECT_EQ(list->height, 5);
                          // One column wider than the nine of the field, so that the list also
                          // spans the arrow drawn at column 9.
                          EXPECT_EQ(list->width, 10);
                          EXPECT_EQ(con.Char(x + 9, y), 0x1F);  // the arrow
                          EXPECT_FALSE(IsShownOnScreen(list));
                          // Alt+P moves the focus to the field, and Down then opens the list.
                          con.Key(KEY_ALT_P, SHIFT_ALT).Key(KEY_DN);
                      },
                      [&] {
                          EXPECT_EQ(focusWindow, list);
                          EXPECT_TRUE(IsShownOnScreen(list));
                          // The list's frame is on the row right below the field, so its first
                          // item is at y + 2.
                          EXPECT_EQ(At(x + 1, y + 2, 4), "LPT1");
                          EXPECT_EQ(At(x + 1, y + 3, 4), "LPT2");
                          con.Key(KEY_DN);
                      },
                      [&] {
                          EXPECT_EQ(At(x, y, 4), "LPT2");  // follows the list at once
                          // Enter in the open list just closes it and hands the focus back to the
                          // field. The next Enter, in the field, confirms the dialog.
                          con.Key(KEY_ENTER);
                      },
                      [&] {
                          EXPECT_FALSE(IsShownOnScreen(list));
                          EXPECT_EQ(FocusedCommand(), kPort);
                          EXPECT_EQ(FocusedClass(), COMBOBOX);
                          EXPECT_NE(DialogOf(picker), nullptr);
                          con.Key(KEY_ENTER);
                      }},
                     PickerProc);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(ReadTemplateText(&picker, kPort, COMBOBOX), "LPT2");

    // Chosen with the mouse and cancelled: the template keeps LPT2.
    result = Run(picker,
                 {[&] {
                      // The second run starts from the committed text, although the procedure has
                      // filled the list afresh.
                      EXPECT_EQ(At(x, y, 4), "LPT2");
                      list = static_cast<Window*>(WindowOfControl(&picker, kPort)->extensionData);
                      con.Click(x + 9, y);
                  },
                  [&] {
                      EXPECT_EQ(FocusedClass(), LISTBOX);
                      // Items start at y + 2, so y + 4 is the third one, COM1.
                      con.Click(x + 2, y + 4);
                  },
                  [&] {
                      EXPECT_EQ(At(x, y, 4), "COM1");
                      // A click elsewhere in the dialog closes the list.
                      con.Click(kLeft + 30, kTop + 5);
                  },
                  [&] {
                      EXPECT_FALSE(IsShownOnScreen(list));
                      con.Key(KEY_ESC);
                  }},
                 PickerProc);
    EXPECT_EQ(result, 0);
    // The field did show COM1, but Esc ended the run, so the text from the first run remains.
    EXPECT_STREQ(ReadTemplateText(&picker, kPort, COMBOBOX), "LPT2");
}

TEST_F(DialogTest, SpinButtonStepsByKeysAndArrows) {
    DialogTemplate picker = MakePicker();
    const int x = kClientLeft + 8, y = kClientTop + 7;
    std::string value;
    Run(picker,
        {[&] {
             // A 6-column slot: four columns of value and the two arrows.
             EXPECT_EQ(At(x, y, 4), "  12");
             EXPECT_EQ(con.Char(x + 4, y), 0x1E);
             EXPECT_EQ(con.Char(x + 5, y), 0x1F);
             // The window is four columns wide; the arrows are drawn next to it, in the other two
             // columns of the slot.
             EXPECT_EQ(WindowOfControl(&picker, kSize)->width, 4);
             // Alt+S moves the focus to the spin button, and two Downs go from row 2 to row 4,
             // from 12 to 14.
             con.Key(KEY_ALT_S, SHIFT_ALT).Key(KEY_DN).Key(KEY_DN);
         },
         [&] {
             EXPECT_EQ(FocusedCommand(), kSize);
             EXPECT_EQ(At(x, y, 4), "  14");
             // Three steps up; quick clicks make double clicks, which step as well.
            con.Click(x + 4, y).Click(x + 4, y).Tick(6).Click(x + 4, y);
         },
         [&] {
             // Three clicks on the up arrow go from 14 through 13 and 12 to 11.
             EXPECT_EQ(At(x, y, 4), "  11");
             // Has to be read while the dialog runs, because the choice is taken from the
             // control's window.
             EXPECT_TRUE(FetchListChoice(DialogOf(picker), kSize, value));
             con.Click(x + 5, y);
         },
         [&] {
             EXPECT_EQ(At(x, y, 4), "  12");
             con.Key(KEY_ESC);
         }},
        PickerProc);
    // The value was copied before the click on the down arrow, so it is still 11 although the
    // control went on to 12.
    EXPECT_EQ(value, "  11");
}

TEST_F(DialogTest, ListControlsNotifyTheDialogOfSelectionAndChoice) {
    DialogTemplate lister = MakeLister();
    std::string choice;
    const int result = Run(lister,
                           {[&] {
                                EXPECT_EQ(FocusedCommand(), kList);
                                notes().clear();
                                con.Key(KEY_DN);
                            },
                            [&] {
                                EXPECT_NE(std::find(notes().begin(), notes().end(),
                                                    std::make_pair(int{kList}, int{LB_SELECTION})),
                                          notes().end());
                                EXPECT_TRUE(FetchListChoice(DialogOf(lister), kList, choice));
                                notes().clear();
                                // The list's frame is at row 6 + 1 and its items follow below, so
                                // the third item is three rows further down. The column is inside
                                // the list as well.
                                con.DoubleClick(21 + 3, 6 + 1 + 3);  // gamma
                            },
                            [&] {
                                EXPECT_NE(std::find(notes().begin(), notes().end(),
                                                    std::make_pair(int{kList}, int{LB_CHOOSE})),
                                          notes().end());
                                // A double click reports LB_CHOOSE to the procedure but does not
                                // end the dialog by itself.
                                EXPECT_NE(DialogOf(lister), nullptr);
                                con.Key(KEY_ENTER);  // Enter in a list is OK
                            }},
                           ListerProc);
    // One Down gives the second item, so the list starts with its first one selected.
    EXPECT_EQ(choice, "beta");
    EXPECT_EQ(result, 1);
}

TEST_F(DialogTest, ATextBoxThatOutgrowsItsRowsGetsAScrollBar) {
    DialogTemplate lister = MakeLister();
    Run(lister, {[&] {
            Window* info = WindowOfControl(&lister, kInfo);
            // Five lines cannot fit in a box four rows high, so FitVerticalScrollBar has set the
            // attribute during the filling.
            EXPECT_TRUE(info->attributes & ATTR_VSCROLL);
            // The box starts at client column 23 and is 12 wide, so its last column is 23 + 11.
            // The bar's up arrow is one row below the top of the frame.
            EXPECT_EQ(con.Char(21 + 23 + 11, 6 + 1 + 1), 0x1E);
            EXPECT_EQ(At(21 + 24, 6 + 2, 3), "one");
            con.Key(KEY_ESC);
        }},
        ListerProc);
}

TEST_F(DialogTest, EnterInAMultiLineFieldStartsALineAndTheTextIsCommittedWhole) {
    DialogTemplate lister = MakeLister();
    const int result = Run(lister,
                           {[&] {
                                SendMessage(WindowOfControl(&lister, kNotes), SETFOCUS, 1, 0);
                                // Enter must start a line here; if it confirmed the dialog, the
                                // "b" would never reach the field.
                                con.Type("a").Key(KEY_ENTER).Type("b");
                            },
                            [&] {
                                EXPECT_NE(DialogOf(lister), nullptr);
                                // The field starts at client column 1, row 8, and its text one
                                // cell further in: 21 + 2 and 6 + 9.
                                EXPECT_EQ(At(23, 6 + 9, 2), "a ");
                                EXPECT_EQ(At(23, 6 + 10, 2), "b ");
                                // Enter belongs to the text in this field, so OK is pressed by its
                                // letter.
                                con.Key(KEY_ALT_O, SHIFT_ALT);
                            }},
                           ListerProc);
    EXPECT_EQ(result, 1);
    // The text comes back with a newline after each line, the last one included.
    EXPECT_STREQ(ReadTemplateText(&lister, kNotes, EDITBOX), "a\nb\n");
}

TEST_F(DialogTest, AModalDialogPutsTheScreenBackWhenItEnds) {
    // A pattern over the whole screen makes any cell that is not restored show up in the
    // comparison.
    con.Fill(platform::MakeCell('.', 0x07));
    const std::vector<std::string> before = con.Lines(0, 0, 79, 24);
    DialogTemplate sample = MakeSample();
    Run(sample, {[&] {
            EXPECT_NE(con.Lines(0, 0, 79, 24), before);
            con.Key(KEY_ESC);
        }});
    EXPECT_EQ(con.Lines(0, 0, 79, 24), before);
}

TEST_F(DialogTest, AModelessDialogReturnsAtOnceAndClosesItselfCommittingNoStates) {
    DialogTemplate sample = MakeSample();
    // No script is given: the call must return at once, with 0, while the dialog stays open.
    EXPECT_EQ(RunDialog(nullptr, &sample, false, nullptr), 0);
    Window* dialog = DialogOf(sample);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->isModal, 0);
    // The message goes straight to the control, since no modal loop is there to fetch a key.
    SendMessage(WindowOfControl(&sample, kCheck), KEYBOARD, ' ', 0);
    EXPECT_EQ(FindControlDef(&sample, kCheck, CHECKBOX)->liveState, 1);
    SendMessage(dialog, COMMAND, ID_OK, 0);
    EXPECT_EQ(DialogOf(sample), nullptr);
    // The box was live at 1 when OK came, yet the stored state is still 0; a modeless dialog does
    // not commit it.
    EXPECT_EQ(IsCheckBoxTicked(&sample, kCheck), 0);

    // Esc ends it as well; the window is gone when the key's handling is over.
    RunDialog(nullptr, &sample, false, nullptr);
    SendMessage(DialogOf(sample), KEYBOARD, KEY_ESC, 0);
    EXPECT_EQ(DialogOf(sample), nullptr);
    EXPECT_EQ(LiveWindowCount(), 0);
}

TEST_F(DialogTest, ControlTextsByCommandWhileRunning) {
    DialogTemplate sample = MakeSample();
    Run(sample, {[&] {
            Window* dialog = DialogOf(sample);
            ShowControlText(dialog, kName, "hello");
            EXPECT_EQ(At(kClientLeft + 8, kClientTop + 1, 5), "hello");
            EXPECT_EQ(FetchControlText(dialog, kName, 64), "hello");
            // The size limits the number of characters and does not count the closing zero: 3
            // gives three letters.
            EXPECT_EQ(FetchControlText(dialog, kName, 3), "hel");
            // The edit box is preferred to its label; a label is reached where it is alone.
            ShowControlText(dialog, kBeta, "Bravo");
            // Beta has a radio button and a label. Radio buttons are not among the classes
            // searched, so the label is both written and read.
            EXPECT_EQ(FetchControlText(dialog, kBeta, 64), "Bravo");
            EXPECT_EQ(At(kClientLeft + 7, kClientTop + 6, 5), "Bravo");
            EXPECT_EQ(FetchControlText(dialog, 999, 64), "");
            std::string untouched = "keep";
            // The command exists, but not on a list or spin button, so the call fails and the
            // output string must stay as it was.
            EXPECT_FALSE(FetchListChoice(dialog, kName, untouched));
            EXPECT_EQ(untouched, "keep");
            con.Key(KEY_ESC);
        }});
}

TEST_F(DialogTest, AScriptThatRunsOutLeavesNoDialogBehind) {
    DialogTemplate sample = MakeSample();
    // With no steps the first wait for input throws out of the running dialog. The checks below
    // make sure that its windows and its hold on the keyboard are gone too, as both are shared
    // state that would disturb what runs next.
    EXPECT_THROW(Run(sample, {}), platform::ScriptExhausted);
    EXPECT_EQ(DialogOf(sample), nullptr);
    EXPECT_EQ(LiveWindowCount(), 0);
    EXPECT_EQ(messageSystem.keyboardCaptureWindow, nullptr);
}

TEST_F(DialogTest, TemplateOperationsOnMissingControlsDoNothing) {
    DialogTemplate sample = MakeSample();
    EXPECT_EQ(FindControlDef(&sample, 999, BUTTON), nullptr);
    // The command exists, but as a label and an edit box; the class has to match as well.
    EXPECT_EQ(FindControlDef(&sample, kName, BUTTON), nullptr);
    EXPECT_EQ(WindowOfControl(&sample, kName), nullptr);  // not running
    EXPECT_EQ(StoreControlState(&sample, 999, CHECKBOX, 1), 0);
    // A successful store returns the value, which tells it from the 0 for the missing control
    // above.
    EXPECT_EQ(StoreControlState(&sample, kCheck, CHECKBOX, 1), 1);
    EXPECT_EQ(IsCheckBoxTicked(&sample, 999), 0);
    // The command belongs to a check box, so no radio button is found and the answer is 0.
    EXPECT_EQ(IsRadioSelected(&sample, kCheck), 0);
    EXPECT_EQ(ReadTemplateText(&sample, kName, EDITBOX), nullptr);
    WriteTemplateText(&sample, 999, EDITBOX, "x");
    SelectRadioButton(&sample, 999);
    EXPECT_EQ(ReadTemplateText(&sample, 999, EDITBOX), nullptr);
    // The template keeps the text with its tilde; the mark is dealt with when the label is drawn.
    EXPECT_STREQ(ReadTemplateText(&sample, kName, TEXT), "~Name");
}

TEST_F(DialogTest, SelectRadioButtonSwitchesTheRestOfItsGroupOffInTheStore) {
    DialogTemplate sample = MakeSample();
    SelectRadioButton(&sample, kGamma);
    SelectRadioButton(&sample, kAlpha);
    // Beta replaces Alpha, one row above it, while Gamma stays on because it stands in the other
    // column. The run then has to show exactly these stored states.
    SelectRadioButton(&sample, kBeta);
    Run(sample, {[&] {
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 5, 3), "( )");
            EXPECT_EQ(At(kClientLeft + 3, kClientTop + 6, 3), Cp437({'(', 7, ')'}));
            EXPECT_EQ(At(kClientLeft + 18, kClientTop + 5, 3), Cp437({'(', 7, ')'}));
            con.Key(KEY_ESC);
        }});
}

// At namespace scope because the help display is a plain function pointer and FakeHelp has no
// other place to leave its records.
std::vector<std::string> helpShown;
// Knows every topic but kName.
int FakeHelp(Window*, const char* topic) {
    // Recorded before the answer is chosen, so a topic that is refused is listed as well.
    helpShown.emplace_back(topic);
    return std::string(topic) == "kName" ? 0 : 1;
}

TEST_F(DialogTest, F1ShowsTheControlsTopicAndFallsBackToTheDialogs) {
    // Without this, help would go to the core's display, which counts each topic as shown and so
    // would never lead to the fallback.
    SetWindowHelpDisplay(FakeHelp);
    helpShown.clear();
    DialogTemplate sample = MakeSample();
    Run(sample, {[&] { con.Key(KEY_F1); },
                 [&] {
                     // The focus is on the name field, whose topic is refused with 0, so the
                     // dialog's own topic is asked for next.
                     EXPECT_EQ(helpShown, (std::vector<std::string>{"kName", "Sample"}));
                     helpShown.clear();
                     con.Key(KEY_TAB).Key(KEY_F1);
                 },
                 [&] {
                     // This topic is accepted, and the dialog's must not follow it.
                     EXPECT_EQ(helpShown, std::vector<std::string>{"kCheck"});
                     helpShown.clear();
                     SendMessage(DialogOf(sample), COMMAND, ID_HELP, 0);
                     SendMessage(DialogOf(sample), COMMAND, ID_HELP, ENTERFOCUS);  // ignored
                     EXPECT_EQ(helpShown, std::vector<std::string>{"Sample"});
                     con.Key(KEY_ESC);
                 }});
}

TEST_F(DialogTest, TildeRuleHighlightsEveryLetterAndTheSearchTakesTheFirstMatch) {
    // The highlighted text contains colour codes, so the expected bytes hold only for a known
    // colour table.
    CurrentColorTable() = BuiltInScheme(SCHEME_COLOR);
    const std::string shown = ApplyTildeRule("~a~b", true, 1);
    // Each marked letter comes out as five bytes with the letter in fourth place, so two letters
    // make ten bytes and no tilde is left.
    EXPECT_EQ(shown, Cp437({0xAE, 0x84, 0x81, 'a', 0xAF, 0xAE, 0x84, 0x81, 'b', 0xAF}));
    // Without highlighting the tildes are simply dropped, and the text ends at the first newline.
    EXPECT_EQ(ApplyTildeRule("x~y\nrest", false, 1), "xy");

    // Two labels share the letter b: the first in template order wins.
    constexpr ControlSpec kTwo[] = {
        {TEXT, "~a~b", 1, 1, 1, 3, kAlpha, "a"},
        {CHECKBOX, nullptr, 6, 1, 1, 3, kAlpha, "a"},
        {TEXT, "~bee", 1, 2, 1, 3, kBeta, "b"},
        {CHECKBOX, nullptr, 6, 2, 1, 3, kBeta, "b"},
        {BUTTON, "   ~OK   ", 1, 4, 1, 8, ID_OK, "ID_OK"},
    };
    DialogTemplate two = BuildTemplate("Two", nullptr, 8, 20, kTwo);
    // Enter confirms the dialog, which commits the box, so that IsCheckBoxTicked can see it.
    Run(two, {[&] { con.Key(KEY_ALT_B, SHIFT_ALT).Key(KEY_ENTER); }});
    // The second mark of "~a~b" already matches the b, so the search stops there and never gets to
    // "~bee".
    EXPECT_EQ(IsCheckBoxTicked(&two, kAlpha), 1);
    EXPECT_EQ(IsCheckBoxTicked(&two, kBeta), 0);
}

}  // namespace
