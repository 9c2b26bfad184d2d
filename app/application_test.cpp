// The application frame as the user meets it in the running program: the Display dialog and
// what its options do to the screen and the settings file, the line count from the settings,
// the Display template on older adapters, the Window menu and the "Windows" dialog with many
// documents, Close all, focus cycling, Alt alone, commands for the focused document, the DOS
// shell, and a resize of the terminal.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "boot/fixed_text.h"
#include "app/kolvaran_fixture.h"
#include "app/menu_tables.h"
#include "core/keyboard.h"
#include "core/screen.h"
#include "menus_dialogs/menus.h"

namespace {

constexpr std::uint8_t kTexture = 176;

// Stand-in documents: EDITBOX windows with ATTR_MULTILINE that pass every key to the frame
// and note the commands that reach them.
std::vector<int> documentCommands;

int DocumentProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    if (message == KEYBOARD) {
        PostMessage(w->parentWindow, KEYBOARD, p1, p2);
        return 1;
    }
    if (message == COMMAND) documentCommands.push_back(static_cast<int>(p1));
    return DefaultProc(w, message, p1, p2);
}

class FrameTest : public KolvaranFixture {
protected:
    FrameTest() { documentCommands.clear(); }

    static Window* OpenDocumentWindow(const std::string& title) {
        Window* w = CreateWindow(EDITBOX, title.c_str(), 2, 2, 18, 65, nullptr, App(), DocumentProc,
                                 ATTR_MOVABLE | ATTR_SIZABLE | ATTR_CONTROLBOX | ATTR_MINMAXBOX |
                                     ATTR_MULTILINE | ATTR_BORDER);
        SendMessage(w, SETFOCUS, 1, 0);
        return w;
    }
    static std::vector<Window*> OpenDocuments(int count) {
        std::vector<Window*> documents;
        for (int i = 1; i <= count; ++i) documents.push_back(OpenDocumentWindow("Doc " + std::to_string(i)));
        return documents;
    }
    // The children of the frame other than its menu bar and status bar.
    static int DocumentCount() {
        int count = 0;
        for (Window* c = FirstChild(App()); c != nullptr; c = NextSibling(App(), c))
            if (c->windowClass != MENUBAR && c->windowClass != STATUSBAR) ++count;
        return count;
    }

    // The rows of the open pop-down menu without its frame, check marks kept.
    std::vector<std::string> PopdownRows() const {
        const Window* p = menuState.openPopdown;
        if (p == nullptr || !IsShownOnScreen(p)) return {};
        std::vector<std::string> rows = console.Lines(p->rect.left + 1, p->rect.top + 1,
                                                      p->rect.right - 1, p->rect.bottom - 1);
        for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
        return rows;
    }

    // Clicks the middle of a control of a running dialog.
    void ClickControl(DialogTemplate& t, int command, int windowClass) {
        const ControlDef* control = FindControlDef(&t, command, windowClass);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->window, nullptr);
        const Rect& r = control->window->rect;
        console.Click((r.left + r.right) / 2, r.top);
    }

    static std::uint8_t SchemeAttr(ColorScheme scheme, int windowClass, int pair) {
        const ColorPair c = BuiltInScheme(scheme).rows[windowClass][pair];
        return static_cast<std::uint8_t>(c.background << 4 | c.foreground);
    }
};

std::int16_t Int16At(const std::string& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                     static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
}

// ------------------------------------------------------------------ the Display dialog

TEST_F(FrameTest, DisplayOptionsChangeTheFrameAndAreSavedOnlyBySaveOptions) {
    Alt(KEY_ALT_O);
    Key('d');
    Then([this] {
        ASSERT_TRUE(ScreenHas("Display"));
        ClickControl(Display, ID_BORDER, CHECKBOX);
        ClickControl(Display, ID_TEXTURE, CHECKBOX);
        ClickControl(Display, ID_MONO, RADIOBUTTON);
        ClickControl(Display, ID_50LINES, RADIOBUTTON);
    });
    Then([this] { ClickControl(Display, ID_OK, BUTTON); });
    Then([this] {
        EXPECT_EQ(console.Height(), 50);
        const Rect r = App()->rect;
        EXPECT_EQ(r.bottom, 49);
        // No border: the title bar starts in the corner, the bars span the full width.
        EXPECT_NE(console.Char(0, 0), 0xC9);
        EXPECT_EQ(console.Row(1, 0, 7), "   File ");
        EXPECT_EQ(console.Row(49, 0, 7), " F1 Help");
        EXPECT_EQ(console.Char(40, 30), ' ');  // no texture
        EXPECT_EQ(console.Attr(40, 30), SchemeAttr(SCHEME_MONO, APPLICATION, STD_COLOR));
        EXPECT_EQ(settings.colorMode, 1);
        EXPECT_EQ(settings.screenLines, 50);
        EXPECT_FALSE(HomeFileExists("Kolvaran.cfg"));
        console.Key(KEY_ALT_O, SHIFT_ALT);
        console.Type("s");
    });
    Then([this] {
        const std::string cfg = HomeFile("Kolvaran.cfg");
        ASSERT_EQ(cfg.size(), SETTINGS_SIZE);
        EXPECT_EQ(cfg[12], 1);                 // colorMode
        EXPECT_EQ(Int16At(cfg, 19), 0);        // showBorder
        EXPECT_EQ(Int16At(cfg, 21), 1);        // showTitle
        EXPECT_EQ(Int16At(cfg, 23), 1);        // showStatusBar
        EXPECT_EQ(Int16At(cfg, 25), 0);        // showTexture
        EXPECT_EQ(Int16At(cfg, 27), 50);       // screenLines
        const ColorPair mono = BuiltInScheme(SCHEME_MONO).rows[APPLICATION][STD_COLOR];
        EXPECT_EQ(cfg[46 + APPLICATION * 8], mono.foreground);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(console.Height(), 25);  // the rows found at the start
}

// A terminal that keeps its size: 43 lines are asked for and stored, but the frame keeps to
// the rows the screen has, a box says why, and the dialog shows those rows; with rows of no line mode it shows
// none, and OK then asks for nothing.
TEST_F(FrameTest, TheDisplayDialogShowsTheRowsTheScreenReallyHas) {
    console.SetLineModeHonoured(false);
    Alt(KEY_ALT_O);
    Key('d');
    Then([this] {
        ClickControl(Display, ID_43LINES, RADIOBUTTON);
        ClickControl(Display, ID_OK, BUTTON);
    });
    Then([this] {
        EXPECT_EQ(console.LineMode(), 43) << "asked for";
        EXPECT_EQ(settings.screenLines, 43);
        EXPECT_EQ(console.Height(), 25);
        EXPECT_EQ(App()->rect.bottom, 24);
        // Why the frame did not grow, and what to do.
        EXPECT_TRUE(ScreenHas("The terminal stays at 25 rows: it does not"));
        EXPECT_TRUE(ScreenHas("Make its window 43 rows tall and"));
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_FALSE(ScreenHas("The terminal stays"));
        console.Key(KEY_ALT_O, SHIFT_ALT);
        console.Type("d");
    });
    Then([this] {
        EXPECT_TRUE(IsRadioSelected(&Display, ID_25LINES));
        EXPECT_FALSE(IsRadioSelected(&Display, ID_43LINES));
        console.Key(KEY_ESC);
        console.ResizeScreen(80, 30);
        console.Tick();
    });
    Then([this] {
        console.Key(KEY_ALT_O, SHIFT_ALT);
        console.Type("d");
    });
    Then([this] {
        for (int lines : {ID_25LINES, ID_43LINES, ID_50LINES}) EXPECT_FALSE(IsRadioSelected(&Display, lines));
        console.SetLineModeHonoured(true);
        ClickControl(Display, ID_OK, BUTTON);
    });
    Then([this] {
        EXPECT_EQ(console.Height(), 30) << "no line mode was asked for";
        EXPECT_EQ(App()->rect.bottom, 29);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// A display without colours starts in the Mono scheme, and the Display dialog says so.
TEST_F(FrameTest, AMonochromeDisplayStartsInTheMonoScheme) {
    console.SetMonochrome(true);
    Then([this] {
        EXPECT_EQ(settings.colorMode, 1);
        EXPECT_EQ(console.Attr(40, 12), SchemeAttr(SCHEME_MONO, APPLICATION, STD_COLOR));
        EXPECT_TRUE(IsRadioSelected(&Display, ID_MONO));
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, SavingOptionsBeforeAnyDocumentKeepsTheEditorModes) {
    // Insert and word wrap start on; a save that comes before the first document (Save
    // Options here, a Select likewise) must store them as they are, not as off.
    Then([this] {
        EXPECT_NE(MenuCommandChecked(&MainMenu, ID_INSERT), 0);
        EXPECT_NE(MenuCommandChecked(&MainMenu, ID_WRAP), 0);
        console.Key(KEY_ALT_O, SHIFT_ALT);
        console.Type("s");
    });
    Then([this] {
        const std::string cfg = HomeFile("Kolvaran.cfg");
        ASSERT_EQ(cfg.size(), SETTINGS_SIZE);
        EXPECT_EQ(Int16At(cfg, 13), 1);  // insertMode
        EXPECT_EQ(Int16At(cfg, 17), 1);  // wordWrap
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, CancellingTheDisplayDialogChangesNothing) {
    Alt(KEY_ALT_O);
    Key('d');
    Then([this] {
        ClickControl(Display, ID_BORDER, CHECKBOX);
        ClickControl(Display, ID_REVERSE, RADIOBUTTON);
    });
    Key(KEY_ESC);
    Then([this] {
        EXPECT_FALSE(ScreenHas("Colors"));
        EXPECT_EQ(console.Char(0, 0), 0xC9);
        EXPECT_EQ(settings.colorMode, 0);
        EXPECT_EQ(settings.showBorder, 1);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, ColorOnAMonochromeVideoModeIsStoredAsMono) {
    applicationState.monochromeVideoMode = true;
    Alt(KEY_ALT_O);
    Key('d');
    Then([this] { ClickControl(Display, ID_OK, BUTTON); });
    Then([this] {
        EXPECT_EQ(settings.colorMode, 1);
        EXPECT_EQ(console.Attr(40, 12), SchemeAttr(SCHEME_MONO, APPLICATION, STD_COLOR));
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, TheLineCountOfTheSettingsIsSetAtStartAndPutBackAtTheEnd) {
    Settings stored;
    stored.bootDrive = 'c';
    SetFieldText(stored.homeDirectory, "\\kolvaran");
    stored.screenLines = 50;
    const SettingsBytes bytes = EncodeSettings(stored);
    platform::TestDrives::Write(home / "Kolvaran.cfg", std::string(bytes.begin(), bytes.end()));
    Then([this] {
        EXPECT_EQ(console.Height(), 50);
        EXPECT_EQ(App()->rect.bottom, 49);
        EXPECT_EQ(App()->restoreRect.bottom, 49);
        EXPECT_EQ(console.Row(49, 1, 8), " F1 Help");
        EXPECT_TRUE(IsRadioSelected(&Display, ID_50LINES));
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(console.Height(), 25);
}

// ------------------------------------------------------------------ older adapters

struct AdapterCase {
    const char* name;
    DisplayAdapter adapter;
    std::vector<int> present;  // radio buttons left in the template
    std::vector<int> absent;
    int colorsBoxLeft, colorsBoxWidth, colorRadioLeft;
};
// The case's name in the test log, not a dump of its bytes.
void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }

class DisplayTemplateTest : public ::testing::TestWithParam<AdapterCase> {
protected:
    void TearDown() override { ResetDialogTemplates(); }
};

TEST_P(DisplayTemplateTest, FitsTheAdapter) {
    const AdapterCase& a = GetParam();
    ResetDialogTemplates();
    FitDisplayTemplate(Display, a.adapter);
    for (int command : a.present) EXPECT_NE(FindControlDef(&Display, command, RADIOBUTTON), nullptr) << command;
    for (int command : a.absent) EXPECT_EQ(FindControlDef(&Display, command, RADIOBUTTON), nullptr) << command;
    // The buttons close the list.
    auto controls = ControlsInUse(&Display);
    ASSERT_GE(controls.size(), 3u);
    EXPECT_EQ(controls[controls.size() - 3].command, ID_OK);
    EXPECT_EQ(controls[controls.size() - 2].command, ID_CANCEL);
    EXPECT_EQ(controls[controls.size() - 1].command, ID_HELP);
    const ControlDef& box = Display.controls[9];
    EXPECT_EQ(box.templateText, "Colors");
    EXPECT_EQ(box.left, a.colorsBoxLeft);
    EXPECT_EQ(box.width, a.colorsBoxWidth);
    EXPECT_EQ(FindControlDef(&Display, ID_COLOR, RADIOBUTTON)->left, a.colorRadioLeft);
    EXPECT_EQ(FindControlDef(&Display, ID_REVERSE, TEXT)->left, a.colorRadioLeft + 4);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, DisplayTemplateTest,
    ::testing::Values(
        AdapterCase{"VGA", DisplayAdapter::VGA, {ID_25LINES, ID_43LINES, ID_50LINES}, {}, 1, 15, 3},
        AdapterCase{"EGA", DisplayAdapter::EGA, {ID_25LINES, ID_43LINES}, {ID_50LINES}, 1, 15, 3},
        AdapterCase{"CGA", DisplayAdapter::Other, {ID_COLOR}, {ID_25LINES, ID_43LINES, ID_50LINES}, 9, 16, 11}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FrameTest, OnAnOlderAdapterTheDialogHasNoLinesAndTheLineCountStays) {
    applicationState.adapter = [] { return DisplayAdapter::Other; };
    Settings stored;
    stored.bootDrive = 'c';
    SetFieldText(stored.homeDirectory, "\\kolvaran");
    stored.screenLines = 43;
    const SettingsBytes bytes = EncodeSettings(stored);
    platform::TestDrives::Write(home / "Kolvaran.cfg", std::string(bytes.begin(), bytes.end()));
    Alt(KEY_ALT_O);
    Key('d');
    Then([this] {
        EXPECT_EQ(console.Height(), 25);
        ASSERT_TRUE(ScreenHas("Colors"));
        EXPECT_FALSE(ScreenHas("Lines"));
        // The Colors box moved 8 columns right: it now starts 9 columns into the dialog.
        const Window* dialog = FindControlDef(&Display, ID_OK, BUTTON)->window->parentWindow;
        const int row = RowOf("Colors");
        EXPECT_EQ(static_cast<int>(console.Row(row).find("Colors")), dialog->rect.left + 1 + 9 + 1);
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(applicationState.displayTemplateAdjusted);
}

// ------------------------------------------------------------------ documents

TEST_F(FrameTest, TheWindowMenuListsNineWindowsThenMore) {
    std::vector<Window*> docs;
    Then([&] {
        docs = OpenDocuments(10);
        SendMessage(docs[2], SETFOCUS, 1, 0);
        console.Key(KEY_ALT_W, SHIFT_ALT);
    });
    Then([&] {
        const std::vector<std::string> rows = PopdownRows();
        ASSERT_EQ(rows.size(), 12u);
        EXPECT_EQ(rows[0], " Close all");
        EXPECT_EQ(rows[1].find_first_not_of('\xC4'), std::string::npos);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(rows[static_cast<std::size_t>(2 + i)].substr(1), std::to_string(i + 1) + ". Doc " + std::to_string(i + 1));
        EXPECT_EQ(rows[11], " More Windows...");
        EXPECT_NE(rows[4][0], ' ');  // Doc 3 carries the check mark
        EXPECT_EQ(rows[5][0], ' ');
        EXPECT_EQ(menuState.openPopdown->currentItem, 4);  // and is highlighted
        console.Type("5");
    });
    Then([&] {
        EXPECT_EQ(focusWindow, docs[4]);
        EXPECT_EQ(menuState.openPopdown, nullptr);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// With no document the Window pulldown says so in a greyed row that only beeps; the first
// document brings Close all back, usable.
TEST_F(FrameTest, WithoutDocumentsTheWindowMenuSaysSo) {
    Alt(KEY_ALT_W);
    Then([this] {
        EXPECT_EQ(PopdownRows(), std::vector<std::string>{" No document is open"});
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_EQ(console.Beeps(), 1);
        console.Key(KEY_ESC);
        console.Key(KEY_ESC);
    });
    Then([this] {
        EXPECT_EQ(menuState.openPopdown, nullptr);
        OpenDocuments(1);
        console.Key(KEY_ALT_W, SHIFT_ALT);
    });
    Then([this] {
        const std::vector<std::string> rows = PopdownRows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], " Close all");
        EXPECT_NE(MenuCommandEnabled(&MainMenu, ID_CLOSEALL), 0);
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, TheWindowsDialogListsEveryDocumentAndFocusesTheChosenOne) {
    std::vector<Window*> docs;
    Then([&] {
        docs = OpenDocuments(11);
        console.Key(KEY_ALT_W, SHIFT_ALT);
    });
    Then([&] {
        // Doc 11 has no row of its own: the More row is highlighted.
        EXPECT_EQ(menuState.openPopdown->currentItem, 11);
        console.Key(KEY_ENTER);
    });
    Then([&] {
        ASSERT_TRUE(ScreenHas("Windows"));
        Window* list = FindControlDef(&Windows, ID_WINDOWLIST, LISTBOX)->window;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->lineCount, 11);
        EXPECT_EQ(list->currentItem, 10);  // the focused document's line
        EXPECT_NE(list->attributes & ATTR_VSCROLL, 0);
        console.Key(KEY_UP);
        console.Key(KEY_UP);
        console.Key(KEY_ENTER);
    });
    Then([&] {
        EXPECT_FALSE(ScreenHas("Windows"));
        EXPECT_EQ(focusWindow, docs[8]);
        EXPECT_EQ(applicationState.windowListChoice, 8);
        // Cancel focuses nothing else.
        console.Key(KEY_ALT_W, SHIFT_ALT);
        console.Type("m");
    });
    Then([&] {
        Window* list = FindControlDef(&Windows, ID_WINDOWLIST, LISTBOX)->window;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentItem, 8);
        console.Key(KEY_DN);
        console.Key(KEY_ESC);
    });
    Then([&] { EXPECT_EQ(focusWindow, docs[8]); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, CloseAllClosesEveryDocumentAndRepaintsTheFrame) {
    Then([this] {
        OpenDocuments(3);
        EXPECT_NE(console.Char(40, 12), kTexture);
        console.Key(KEY_ALT_W, SHIFT_ALT);
        console.Type("c");
    });
    Then([this] {
        EXPECT_EQ(DocumentCount(), 0);
        EXPECT_EQ(focusWindow, App());
        EXPECT_EQ(console.Char(40, 12), kTexture);
        EXPECT_NE(App()->menuBarWindow, nullptr);
        EXPECT_NE(App()->statusBarWindow, nullptr);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, AltF6MovesTheFocusToAnotherDocument) {
    std::vector<Window*> docs;
    Then([&] {
        docs = OpenDocuments(2);
        EXPECT_EQ(focusWindow, docs[1]);
        console.Key(KEY_ALT_F6, SHIFT_ALT);
    });
    Then([&] {
        EXPECT_EQ(focusWindow, docs[0]);
        console.Key(KEY_ALT_F6, SHIFT_ALT);
    });
    Then([&] { EXPECT_EQ(focusWindow, docs[1]); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_F(FrameTest, CommandsTheFrameDoesNotKnowGoToTheFocusedDocument) {
    Then([this] {
        OpenDocumentWindow("Doc");
        console.Key(KEY_ALT_P, SHIFT_ALT);  // Edit > Paragraph
    });
    Then([] {
        EXPECT_EQ(documentCommands, std::vector<int>{ID_PARAGRAPH});
        // With the frame itself focused they go nowhere.
        SendMessage(App(), SETFOCUS, 1, 0);
        PostMessage(App(), COMMAND, ID_PARAGRAPH, 0);
    });
    Then([] { EXPECT_EQ(documentCommands.size(), 1u); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// ------------------------------------------------------------------ Alt alone

TEST_F(FrameTest, AltAloneOpensAndLeavesTheMenuBar) {
    // From a document: the change of the shift state travels up to the frame.
    Alt(KEY_ALT_F);
    Key('n');
    Window* document = nullptr;
    Then([&] {
        document = focusWindow;
        ASSERT_TRUE(IsDocumentWindow(document));
        console.Shift(SHIFT_ALT);
        console.Shift(0);
    });
    Then([&] {
        EXPECT_EQ(focusWindow, App()->menuBarWindow);
        EXPECT_EQ(console.Attr(5, 1), SchemeAttr(SCHEME_COLOR, MENUBAR, SELECT_COLOR));
        console.Shift(SHIFT_ALT);
        console.Shift(0);
    });
    Then([&] {
        EXPECT_EQ(focusWindow, document);
        EXPECT_EQ(console.Attr(5, 1), SchemeAttr(SCHEME_COLOR, MENUBAR, STD_COLOR));
        // Alt with a letter is no Alt alone: the pulldown stays open after the release.
        console.Shift(SHIFT_ALT);
        console.Key(KEY_ALT_F, SHIFT_ALT);
        console.Shift(0);
    });
    Then([&] {
        ASSERT_NE(menuState.openPopdown, nullptr);
        EXPECT_EQ(PopdownRows().front(), " New");
        console.Key(KEY_ESC);
        console.Shift(SHIFT_ALT | SHIFT_CTRL);  // Ctrl+Alt is no Alt alone either
        console.Shift(SHIFT_CTRL);
        console.Shift(0);
    });
    Then([&] {
        EXPECT_EQ(focusWindow, document);
        // With the frame itself focused.
        SendMessage(App(), SETFOCUS, 1, 0);
        console.Shift(SHIFT_ALT);
        console.Shift(0);
    });
    Then([&] { EXPECT_EQ(focusWindow, App()->menuBarWindow); });
    Key(KEY_ESC);
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// ------------------------------------------------------------------ the DOS shell

class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentVariable() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

TEST_F(FrameTest, TheDosShellRunsTheInterpreterAndGivesTheFrameBack) {
    const std::filesystem::path marker = drives.Root() / "shell-ran";
    const std::filesystem::path script = drives.Root() / "shell.sh";
    platform::TestDrives::Write(script, "#!/bin/sh\necho ran > '" + marker.string() + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    EnvironmentVariable comspec("COMSPEC", script.string());
    Alt(KEY_ALT_F);
    Key('d');
    Then([this, marker] {
        EXPECT_TRUE(std::filesystem::exists(marker));
        EXPECT_EQ(console.Char(40, 12), kTexture);
        EXPECT_NE(console.Row(0).find("Kolvaran v 1.1"), std::string::npos);
        EXPECT_EQ(keyboardState.cursorDepth, 1);  // the program's cursor is back on top
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    // The screen the shell had, shown again at the end, carries the greeting.
    EXPECT_TRUE(ScreenHas("To return to Kolvaran, execute the DOS exit command."));
}

TEST_F(FrameTest, AnInterpreterThatCannotStartIsReportedAndTheFrameStays) {
    EnvironmentVariable comspec("COMSPEC", (drives.Root() / "no-such-shell").string());
    Alt(KEY_ALT_F);
    Key('d');
    Then([this] {
        EXPECT_TRUE(ScreenHas("Cannot start the command interpreter"));
        EXPECT_EQ(console.Row(1, 1, 8), "   File ");
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_FALSE(ScreenHas("Cannot start the command interpreter"));
        EXPECT_EQ(console.Char(40, 12), kTexture);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// ------------------------------------------------------------------ the terminal's size

TEST_F(FrameTest, ATerminalResizeResizesTheFrameWithIt) {
    Alt(KEY_ALT_H);
    Key('a');  // a box stays open over the frame
    Then([this] {
        ASSERT_TRUE(ScreenHas("About Kolvaran"));
        console.ResizeScreen(100, 30);
        console.Tick();
    });
    Then([this] {
        EXPECT_EQ(App()->rect, MakeRect(0, 0, 99, 29));
        EXPECT_EQ(console.Char(99, 0), 0xBF);  // the box has the focus
        EXPECT_EQ(console.Row(29, 1, 8), " F1 Help");
        EXPECT_EQ(App()->menuBarWindow->width, 98);
        EXPECT_EQ(console.Char(95, 26), kTexture);
        EXPECT_TRUE(ScreenHas("About Kolvaran"));  // drawn again over it
        console.Key(KEY_ENTER);
    });
    Then([this] {
        EXPECT_FALSE(ScreenHas("About Kolvaran"));
        EXPECT_EQ(console.Char(50, 12), kTexture);
        console.ResizeScreen(kLeastScreenWidth, kLeastScreenHeight);
        console.Tick();
    });
    Then([this] {
        EXPECT_EQ(App()->rect, MakeRect(0, 0, kLeastScreenWidth - 1, kLeastScreenHeight - 1));
        // Never narrower than 31 columns, whatever the sizing asks.
        SendMessage(App(), SIZE, 5, 9);
        EXPECT_EQ(App()->width, 31);
        SendMessage(App(), SIZE, kLeastScreenWidth - 1, kLeastScreenHeight - 1);
        console.ResizeScreen(80, 25);
        console.Tick();
    });
    Then([] { EXPECT_EQ(App()->rect, MakeRect(0, 0, 79, 24)); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// A box open over the frame when the screen shrinks is brought back onto it, so that the
// window the keys go to can be seen and its buttons reached with the mouse.
TEST_F(FrameTest, ABoxOpenWhenTheScreenShrinksStaysOnTheScreen) {
    Alt(KEY_ALT_H);
    Key('a');
    Then([this] {
        ASSERT_TRUE(ScreenHas("About Kolvaran"));
        console.ResizeScreen(kLeastScreenWidth, kLeastScreenHeight);
        console.Tick();
    });
    Then([this] {
        Window* box = windowSystem.zHead;
        while (box != nullptr && (box == App() || box->parentWindow != nullptr)) box = box->zNext;
        ASSERT_NE(box, nullptr);
        EXPECT_GE(box->rect.left, 0);
        EXPECT_GE(box->rect.top, 0);
        EXPECT_LE(box->rect.right, kLeastScreenWidth - 1);
        EXPECT_LE(box->rect.bottom, kLeastScreenHeight - 1);
        for (Window* control = FirstChild(box); control != nullptr; control = NextSibling(box, control))
            EXPECT_EQ(RectIntersection(control->rect, box->rect), control->rect) << "a control left behind";
        EXPECT_TRUE(ScreenHas("About Kolvaran"));
        console.Key(KEY_ENTER);
    });
    Then([this] { EXPECT_FALSE(ScreenHas("About Kolvaran")); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// Sizing the frame to a smaller screen must not leave its menu and status bars above an
// open dialog: painted there (the time each second) they would cut into the dialog.
TEST_F(FrameTest, ADialogOverTheBottomRowKeepsItWhenTheScreenShrinks) {
    Alt(KEY_ALT_F);
    Key('o');
    Then([this] {
        ASSERT_TRUE(ScreenHas("Open File"));
        console.ResizeScreen(kLeastScreenWidth, kLeastScreenHeight);
        console.Tick();
    });
    Then([this] {
        const int last = kLeastScreenHeight - 1;
        EXPECT_EQ(console.Row(0, 0, 2), "\xda \xf0");
        EXPECT_EQ(console.Row(last, 1, 1), "\xc0") << "the dialog's bottom frame on the last row";
        const std::string bottom = console.Row(last);
        console.Tick(20);
        EXPECT_EQ(console.Row(last), bottom);
        console.Key(KEY_ESC);
    });
    Then([this] { EXPECT_FALSE(ScreenHas("Open File")); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// Below the least size the notice alone shows; what was open stays as it was, no key
// reaches it, and once the terminal is large enough again the screen is back.
TEST_F(FrameTest, ATooSmallTerminalShowsOnlyTheNoticeUntilItGrowsAgain) {
    Alt(KEY_ALT_O);
    Key('d');
    std::vector<std::string> before;
    Then([&] {
        ASSERT_TRUE(ScreenHas("Status bar"));
        before = console.Lines(0, 0, 79, 23);
        console.ResizeScreen(40, 12);
        console.Tick();
    });
    Then([this] {
        EXPECT_EQ(console.Row(0), "The terminal is 40x12; Kolvaran needs at");
        EXPECT_EQ(console.Row(1), "least 49x20.                            ");
        for (int row = 2; row < 12; ++row) EXPECT_EQ(console.Row(row), std::string(40, ' ')) << row;
        EXPECT_FALSE(console.CursorVisible());
        console.Key(KEY_ESC);
        console.Key(KEY_ALT_X, SHIFT_ALT);
        console.Click(5, 5);
        console.ResizeScreen(60, 15);
        console.Tick();
    });
    Then([this] {
        EXPECT_EQ(console.Row(0).substr(0, 22), "The terminal is 60x15;");
        EXPECT_NE(console.Row(0).find("49x20."), std::string::npos) << "on one row";
        console.ResizeScreen(80, 25);
        console.Tick();
    });
    Then([&] {
        EXPECT_EQ(console.Lines(0, 0, 79, 23), before) << "the dialog still open, nothing changed";
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace

namespace {
// ------------------------------------------------------------------ help inside the frame

// At 80x25 a help window stays inside the frame, its shadow too: the title, the menu bar
// and the status bar with its ticking clock stay whole, whether the help is for a document,
// a dialog's control, or the long index.
TEST_F(FrameTest, HelpWindowsStayInsideTheFrame) {
    struct Case {
        const char* what;
        std::vector<std::pair<KeyCode, std::uint8_t>> keys;
        const char* shows;
        int escapes;  // to close the help and what asked for it
    };
    const Case cases[] = {
        {"a document", {{KEY_ALT_F, SHIFT_ALT}, {'n', 0}, {KEY_F1, 0}}, "The Editor", 1},
        {"a dialog control", {{KEY_ALT_F, SHIFT_ALT}, {'r', 0}, {KEY_TAB, 0}, {KEY_TAB, 0}, {KEY_F1, 0}},
         "Right Margin", 2},
        {"the index", {{KEY_ALT_H, SHIFT_ALT}, {'i', 0}}, "Help Index", 1},
    };
    auto inside = [](const Window* help, const Window* app) {
        const Rect area = ClientAreaRect(app);
        return help->rect.left >= area.left && help->rect.top >= area.top &&
               help->rect.right + 1 <= area.right && help->rect.bottom + 1 <= area.bottom;
    };
    for (const Case& k : cases) {
        Keys(k.keys);
        Then([this, k, inside] {
            SCOPED_TRACE(k.what);
            ASSERT_TRUE(ScreenHas(k.shows));
            const Window* help = nullptr;
            for (Window* w = windowSystem.builtFirst; w != nullptr; w = w->builtNext)
                if (w->windowClass == HELPBOX) help = w;
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(inside(help, App())) << help->rect.left << "," << help->rect.top << "-"
                                             << help->rect.right << "," << help->rect.bottom;
            EXPECT_NE(console.Row(0).find("Kolvaran"), std::string::npos);
            EXPECT_EQ(console.Row(1, 1, 40), "   File  Edit  Search  Options  Window  ");
            console.Tick(40);
        });
        Then([this, k] {
            EXPECT_NE(console.Row(24, 72, 79).find("m "), std::string::npos) << k.what << ": the clock";
            for (int i = 0; i < k.escapes; ++i) console.Key(KEY_ESC);
        });
    }
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}
}  // namespace

namespace {
// A definition asked for in a help window shows over that window, which stays open under it.
TEST_F(FrameTest, APopUpDefinitionShowsOverTheHelpWindow) {
    Alt(KEY_ALT_H);
    Key('i');        // Help index
    Key(KEY_TAB);    // its first link, Kolvaran
    Key(KEY_ENTER);
    Key(KEY_TAB);    // the definition of "entries"
    Key(KEY_ENTER);
    Then([&] {
        // Drawn, and sent to the terminal while it waits for the key that takes it away.
        bool presented = false;
        for (int row = 0; row < console.Height(); ++row)
            presented |= console.PresentedRow(row).find("An entry is one variant") != std::string::npos;
        EXPECT_TRUE(presented);
        EXPECT_TRUE(ScreenHas("An entry is one variant of a boot file"));
        console.Key(KEY_ESC);  // takes the definition away
    });
    Then([&] {
        EXPECT_FALSE(ScreenHas("An entry is one variant of a boot file"));
        EXPECT_TRUE(ScreenHas("Kolvaran keeps several variants"));
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}
}  // namespace
