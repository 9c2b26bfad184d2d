// The list dialogs through the scripted console: the lines they show, choosing by keys and
// mouse, cancelling, empty lists and catalogues with more records than a list holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "app/command_fixture.h"
#include "app/list_dialogs.h"
#include "core/command_ids.h"

namespace {

using ListDialogTest = CommandFixture;

// The list dialog (70 x 16) is centred: its list box's first line starts at (9, 7), ten
// lines show, and the OK and Cancel buttons are at (62, 9) and (62, 12).
constexpr int kLineLeft = 9, kFirstLine = 7;
// Two columns inside the buttons' left edge, so a click lands on the button itself.
constexpr int kOkColumn = 64, kOkRow = 9, kCancelRow = 12;

// Columns 9 to 56, which is 48 characters: one less than the 49 ListLine produces, so the last
// character of a line is not compared on the screen.
std::string Shown(const platform::ScriptedConsole& con, int line) {
    return con.Row(kFirstLine + line, kLineLeft, kLineLeft + 47);
}

TEST_F(ListDialogTest, ShowsTheRecordsOfOneTypeInFileOrderCutAndPadded) {
    // Five records of which two are of the listed type. The free one has an AUTOEXEC.BAT file name
    // too, so the type alone must keep it out.
    Seed({{"A description of thirty chars", "auto000.kv", "cfg000.kv", "", ENTRY_AUTOEXEC},
          {"A config entry", "", "cfg000.kv", "", ENTRY_CONFIG},
          {"Deleted", "auto005.kv", "", "", ENTRY_FREE},
          {"Games", "", "", "prog000.kv", ENTRY_PROGRAM},
          {"Short", "autoexec1234", "", "", ENTRY_AUTOEXEC}});
    SetListTitle("List - Autoexec.bat");
    con.Then([&] {
        EXPECT_TRUE(Shows("List - Autoexec.bat"));
        EXPECT_EQ(Shown(con, 0), "A description of thirty c auto000.kv  cfg000.kv ");
        // The twelve characters of autoexec1234 are cut to eleven, and the empty CONFIG.SYS name
        // still takes up its column.
        EXPECT_EQ(Shown(con, 1), "Short                     autoexec123           ");
        // A blank third line shows that no record of another type slipped in.
        EXPECT_EQ(Shown(con, 2), std::string(48, ' '));
        // Checked inside the step, because the loaded records are released before ChooseAutoexec
        // returns. The full line has one more blank than the screen shows.
        EXPECT_EQ(ListLine(catalogue.loadedRecords[0]), "A description of thirty c auto000.kv  cfg000.kv  ");
        con.Key(KEY_ESC);
    });
    // The call returns only when the dialog has ended, so the step above must be queued before it.
    EXPECT_EQ(ChooseAutoexec(), 0);

    // The program list shows program records with their links, by the same format.
    Seed({{"Doom", "auto001.kv", "cfg002.kv", "prog000.kv", ENTRY_PROGRAM}});
    con.Then([&] {
        EXPECT_EQ(Shown(con, 0), "Doom                      auto001.kv  cfg002.kv ");
        con.Key(KEY_ESC);
    });
    ShowProgramList();
}

TEST_F(ListDialogTest, VerticalScrollBarOnlyWhenTheLinesPassTheRows) {
    // Both sides of the limit: ten lines just fill the box, eleven pass it.
    for (int count : {10, 11}) {
        std::vector<Rec> records;
        for (int i = 0; i < count; ++i) records.push_back({"Entry", "auto000.kv", "", "", ENTRY_CONFIG});
        Seed(records);
        con.Then([&] {
            // The list window exists only while the dialog runs, so its attributes are read from
            // within the step.
            const Window* list = WindowOfControl(&ConfigList, ID_CONFIGLIST);
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->attributes & ATTR_HSCROLL) << count;
            EXPECT_EQ((list->attributes & ATTR_VSCROLL) != 0, count > 10) << count;
            con.Key(KEY_ESC);
        });
        ShowConfigList();
    }
}

// Records of every type, so that positions and list lines differ.
const std::vector<TestRecord> kMixed = {
    {"Plain", "auto000.kv", "", "", ENTRY_AUTOEXEC},
    {"Base config", "", "cfg000.kv", "", ENTRY_CONFIG},
    {"Games", "", "", "prog000.kv", ENTRY_PROGRAM},
    {"Network", "auto001.kv", "cfg000.kv", "", ENTRY_AUTOEXEC},
    {"Big config", "auto001.kv", "cfg001.kv", "", ENTRY_CONFIG},
    {"Editor", "auto000.kv", "", "prog001.kv", ENTRY_PROGRAM},
};

// Every way of choosing is tried on every list, always for its second line. In kMixed that line is
// never the second record of the file, so a list index mistaken for a file slot would show.
TEST_F(ListDialogTest, EnterDoubleClickAndOkChooseTheLineWithItsTruePosition) {
    struct Way {
        const char* name;
        std::function<void(platform::ScriptedConsole&)> input;
    };
    // Each way first gets to the second line and then confirms: by Enter, by the double click
    // itself, by the button or by its Alt key.
    const Way ways[] = {
        {"Down and Enter", [](platform::ScriptedConsole& console) { console.Key(KEY_DN).Key(KEY_ENTER); }},
        {"double click", [](platform::ScriptedConsole& console) { console.DoubleClick(12, kFirstLine + 1); }},
        {"click and OK", [](platform::ScriptedConsole& console) { console.Click(12, kFirstLine + 1).Click(kOkColumn, kOkRow); }},
        {"Down and Alt+O", [](platform::ScriptedConsole& console) { console.Key(KEY_DN).Key(KEY_ALT_O, SHIFT_ALT); }},
    };
    struct Kind {
        int (*choose)();
        CatalogueRecord CatalogueState::* work;
        FileNameField CatalogueState::* chosen;
        const char* description;
        const char* ownFile;
        // The record's index in kMixed, from which its byte position follows.
        int slot;
    };
    const Kind kinds[] = {
        {ChooseAutoexec, &CatalogueState::autoexecRecord, &CatalogueState::chosenAutoexec, "Network", "auto001.kv", 3},
        {ChooseConfig, &CatalogueState::configRecord, &CatalogueState::chosenConfig, "Big config", "cfg001.kv", 4},
        {ChooseProgram, &CatalogueState::programRecord, &CatalogueState::chosenProgram, "Editor", "prog001.kv", 5},
    };
    Seed(kMixed);
    for (const Kind& kind : kinds) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(kind.description) + " by " + way.name);
            // Clears what the previous way chose, so that an old result cannot pass for a new one.
            // The path is built again afterwards, since the catalogue is opened by it.
            ResetCatalogueState();
            BuildCataloguePath();
            // Time passes between two choices, so no click is taken for a double click.
            con.Then([&] {
                con.Tick(20);
                way.input(con);
            });
            ASSERT_EQ(kind.choose(), 1);
            const CatalogueRecord& record = catalogue.*(kind.work);
            EXPECT_STREQ(record.description.data(), kind.description);
            // Records are 111 bytes long, so slots 3, 4 and 5 start at 333, 444 and 555; the list
            // index 1 would wrongly give 111.
            EXPECT_EQ(record.position, kind.slot * 111);
            EXPECT_STREQ((catalogue.*(kind.chosen)).data(), kind.ownFile);
            EXPECT_EQ(catalogue.listSelection, 1);
            // The choice was copied out, so nothing of the list needs to stay loaded.
            EXPECT_TRUE(catalogue.loadedRecords.empty());
        }
    }
    // After all twelve choices the file still has the bytes it was seeded with: choosing only
    // reads it.
    EXPECT_EQ(Catalogue(), CatalogueOf(kMixed));
}

TEST_F(ListDialogTest, CancelAndOkOnAnEmptyListChooseNothing) {
    struct Case {
        const char* name;
        bool empty;
        std::function<void(platform::ScriptedConsole&)> input;
    };
    // Esc comes after a move to the second line, so a selection that was only moved to must not
    // count as chosen. The two empty cases do confirm the dialog, but with no record behind the
    // selection.
    const Case cases[] = {
        {"Esc", false, [](platform::ScriptedConsole& console) { console.Key(KEY_DN).Key(KEY_ESC); }},
        {"Cancel button", false, [](platform::ScriptedConsole& console) { console.Click(kOkColumn, kCancelRow); }},
        {"Enter on an empty list", true, [](platform::ScriptedConsole& console) { console.Key(KEY_ENTER); }},
        {"OK on an empty list", true, [](platform::ScriptedConsole& console) { console.Click(kOkColumn, kOkRow); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Only programs, so the AUTOEXEC.BAT list is empty.
        Seed(k.empty ? std::vector<Rec>{{"Games", "", "", "prog000.kv", ENTRY_PROGRAM}} : kMixed);
        // Marker values that no seeded record has; they must come through unchanged when nothing
        // is chosen.
        SetFieldText(catalogue.chosenAutoexec, "auto009.kv");
        SetFieldText(catalogue.autoexecRecord.description, "Kept");
        catalogue.autoexecRecord.position = 999;
        con.Then([&] { k.input(con); });
        EXPECT_EQ(ChooseAutoexec(), 0);
        EXPECT_STREQ(catalogue.chosenAutoexec.data(), "auto009.kv");
        EXPECT_STREQ(catalogue.autoexecRecord.description.data(), "Kept");
        EXPECT_EQ(catalogue.autoexecRecord.position, 999);
        EXPECT_TRUE(catalogue.loadedRecords.empty());
        // The dialog and its controls are gone, whichever way it ended.
        EXPECT_EQ(LiveWindowCount(), 0);
    }
}

TEST_F(ListDialogTest, MoreRecordsThanAListHoldsAreAnnouncedAndTheListedOnesChosenRight) {
    // 256 records just fit and bring no message; 300 are too many, and the list stops after the
    // first 256.
    for (int count : {256, 300}) {
        SCOPED_TRACE(count);
        // A CONFIG.SYS record first, so that list index and slot differ by one.
        std::vector<Rec> records = {{"Config", "", "cfg000.kv", "", ENTRY_CONFIG}};
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "auto%03d.kv", i);
            records.push_back({"Entry " + std::to_string(i), name, "", "", ENTRY_AUTOEXEC});
        }
        Seed(records);
        ResetCatalogueState();
        BuildCataloguePath();
        // Emptied on each pass, so that the count at the end belongs to this one.
        shownErrors.clear();
        // Queued before the list's own step, because Choose reports the error before it opens the
        // dialog.
        if (count > 256) ThenError("Only the first 256 entries can be listed");
        con.Then([&] {
            EXPECT_FALSE(Shows("Error"));
            // End goes to the last listed line, index 255 in both passes, even when the file holds
            // 300 entries.
            con.Key(KEY_END).Key(KEY_ENTER);
        });
        ASSERT_EQ(ChooseAutoexec(), 1);
        EXPECT_STREQ(catalogue.autoexecRecord.description.data(), "Entry 255");
        // List index 255 is slot 256 because of the CONFIG.SYS record in front, so the position is
        // 28416 and not 28305.
        EXPECT_EQ(catalogue.autoexecRecord.position, 256 * 111);
        EXPECT_STREQ(catalogue.chosenAutoexec.data(), "auto255.kv");
        EXPECT_EQ(shownErrors.size(), count > 256 ? 1u : 0u);
    }
}

}  // namespace
