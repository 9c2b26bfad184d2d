/*
 * Checks the list box by what a user and a parent window would notice: simulated keys and mouse
 * actions are queued on the console, Pump() delivers them, and the tests then compare the current
 * item, the top line, the painted colours and the messages logged for the parent. The fixture
 * builds a painted list at a fixed screen position and empties the log, so expectations cover just
 * what the test itself does. A derived fixture does the same with a multiple-selection list, where
 * marks and screen colours are checked separately.
 */
#include <cstring>
#include <string>
#include <vector>

#include "controls/controls_test_fixture.h"
#include "controls/listbox.h"
#include "platform/key_codes.h"

namespace {

class ListBoxTest : public ControlsTest {
protected:
    // A framed list at (10, 5) whose client rows are screen rows 6 .. 5 + rows.
    Window* List(const std::vector<std::string>& items, int rows = 5, std::uint16_t extra = 0,
                 const char* title = nullptr) {
        parent = LoggingParent();
        // The two extra rows are the top and bottom of the frame: rows = 5 gives height 7, screen
        // rows 5 to 11, with client rows 6 to 10.
        Window* list = Create(LISTBOX, 10, 5, rows + 2, 20, kFramed | extra, parent, nullptr, title);
        for (const std::string& item : items) SendMessage(list, ADDTEXT, PtrParam(item.c_str()), 0);
        SendMessage(list, PAINT, 0, 0);
        // Drops what building and painting the list logged; a test about messages sent while items
        // are added has to create its list itself.
        messageLog.Clear();
        return list;
    }
    // Uses the top line at the moment of the call: input chained before Pump() has not scrolled
    // the list yet. With topLine 3, item 5 is on row 6 + 5 - 3 = 8.
    static int RowOf(const Window* list, int item) { return 6 + item - list->topLine; }

    // The client rows shown in the selected colours, as item numbers.
    std::vector<int> HighlightedItems(const Window* list) const {
        std::vector<int> items;
        // Both limits are needed: a row below the last item belongs to no item. A row counts only
        // if columns 11 to 28, the 18 cells inside the frame, all have the selected colours.
        for (int r = 0; r < ClientHeight(list) && list->topLine + r < list->lineCount; ++r)
            if (console.AllAttrs(11, 6 + r, 28, 6 + r, kTextSelected)) items.push_back(list->topLine + r);
        return items;
    }
    static std::vector<int> MarkedItems(const Window* list) {
        std::vector<int> items;
        for (int i = 0; i < list->lineCount; ++i)
            if (ListItemMarked(list, i)) items.push_back(i);
        return items;
    }
    std::vector<std::string> Notifications() const { return LoggedFrom(LB_SELECTION, parent); }

    Window* parent = nullptr;
};

std::vector<std::string> Numbered(int count, const std::string& prefix = "item ") {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(prefix + std::to_string(i));
    return items;
}

TEST_F(ListBoxTest, TheFirstItemBecomesCurrentWithoutNotifying) {
    // Built by hand because List() clears the log, which would hide a notification sent by the
    // first ADDTEXT.
    parent = LoggingParent();
    Window* list = Create(LISTBOX, 10, 5, 7, 20, kFramed, parent);
    EXPECT_EQ(SendMessage(list, LB_CURRENTSELECTION, 0, 0), -1);
    for (const char* item : {"alpha", "beta", "gamma"}) SendMessage(list, ADDTEXT, PtrParam(item), 0);
    EXPECT_EQ(SendMessage(list, LB_CURRENTSELECTION, 0, 0), 0);
    EXPECT_TRUE(Notifications().empty());
    SendMessage(list, PAINT, 0, 0);
    EXPECT_EQ(HighlightedItems(list), std::vector<int>{0});
    EXPECT_EQ(ScreenRow(7, 11, 15), "beta ");
}

TEST_F(ListBoxTest, ArrowAndPageKeysMoveTheCurrentItemAndTellTheParent) {
    Window* list = List(Numbered(8));
    Focus(list);
    struct KeyCase {
        KeyCode key;
        int current;
        int topLine;
    };
    // Eight items in five rows, so the top line ends at 8 - 5 = 3. KEY_DN to item 5 scrolls by one
    // (5 - 5 + 1 = 1), while KEY_UP from 7 to 6 leaves the top line at 3 because item 6 is still
    // in view.
    const KeyCase keys[] = {
        {KEY_UP, 0, 0},   {KEY_DN, 1, 0},  {KEY_DN, 2, 0},   {KEY_DN, 3, 0},   {KEY_DN, 4, 0},
        {KEY_DN, 5, 1},   {KEY_DN, 6, 2},  {KEY_DN, 7, 3},   {KEY_DN, 7, 3},   {KEY_UP, 6, 3},
        {KEY_HOME, 0, 0}, {KEY_END, 7, 3}, {KEY_PGUP, 0, 0}, {KEY_PGDN, 7, 3}, {KEY_UP, 6, 3},
    };
    std::vector<std::string> expected;
    int previous = 0;
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << k.key);
        console.Key(k.key);
        Pump();
        EXPECT_EQ(list->currentItem, k.current);
        EXPECT_EQ(list->topLine, k.topLine);
        EXPECT_EQ(HighlightedItems(list), std::vector<int>{k.current});
        // A key that leaves the current item where it is, KEY_UP on item 0 or KEY_DN on item 7,
        // must not notify.
        if (k.current != previous) expected.push_back(std::to_string(k.current) + ",0");
        previous = k.current;
    }
    EXPECT_EQ(Notifications(), expected);
}

TEST_F(ListBoxTest, EnterSelectsAndChoosesTheCurrentItem) {
    Window* list = List(Numbered(3));
    Focus(list);
    console.Key(KEY_DN).Key(KEY_ENTER);
    Pump();
    // KEY_DN reports item 1, and Enter reports the same item again before it sends LB_CHOOSE.
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"1,0", "1,0"}));
    EXPECT_EQ(LoggedFrom(LB_CHOOSE, parent), std::vector<std::string>{"1,0"});
    std::vector<std::string> order;
    for (const std::string& name : messageLog.Names(parent))
        if (name.rfind("LB_", 0) == 0) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"LB_SELECTION", "LB_SELECTION", "LB_CHOOSE"}));
}

TEST_F(ListBoxTest, ArrowsSkipSeparatorsInAListThatExactlyFitsItsWindow) {
    // Four items in four client rows is the case in which the separator is skipped: down goes 0,
    // 1, 3 and up goes back from 3 to 1.
    Window* list = List({"Open", "Save", "\xC4\xC4\xC4\xC4", "Exit"}, 4);
    Focus(list);
    console.Key(KEY_DN).Key(KEY_DN);
    Pump();
    EXPECT_EQ(list->currentItem, 3);
    console.Key(KEY_UP);
    Pump();
    EXPECT_EQ(list->currentItem, 1);
    // A taller window does not skip them.
    Window* tall = List({"Open", "Save", "\xC4\xC4\xC4\xC4", "Exit"}, 5);
    Focus(tall);
    console.Key(KEY_DN).Key(KEY_DN);
    Pump();
    EXPECT_EQ(tall->currentItem, 2);
}

TEST_F(ListBoxTest, TypingALetterFindsTheNextItemStartingWithIt) {
    Window* list = List({"apple", "[bin]", "banana", "Berry", "cherry", "blue"}, 3);
    Focus(list);
    struct Typed {
        KeyCode key;
        int current;
        int topLine;
    };
    // 'b' finds "[bin]" behind its bracket, then "banana", then "Berry" despite the capital. A
    // typed 'B' finds nothing although "blue" follows, and 'a' stays on item 3 because the search
    // does not go back round to "apple". The last 'b' has no item after 5 to find.
    const Typed typed[] = {
        {'b', 1, 0}, {'b', 2, 0}, {'b', 3, 1}, {'B', 3, 1}, {'a', 3, 1}, {'b', 5, 3}, {'b', 5, 3},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(testing::Message() << "typed " << static_cast<char>(t.key));
        console.Key(t.key);
        Pump();
        EXPECT_EQ(list->currentItem, t.current);
        EXPECT_EQ(list->topLine, t.topLine);
        EXPECT_EQ(HighlightedItems(list), std::vector<int>{t.current});
    }
}

TEST_F(ListBoxTest, ClicksSelectTheRowAndBelowTheLastItemTheLastItem) {
    Window* list = List(Numbered(3));
    console.Click(15, RowOf(list, 2));
    Pump();
    EXPECT_EQ(list->currentItem, 2);
    EXPECT_EQ(focusWindow, list);
    console.Tick(10).Click(15, RowOf(list, 0)).Tick(10).Click(15, 10);
    Pump();
    EXPECT_EQ(list->currentItem, 2);
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"2,0", "0,0", "2,0"}));
}

TEST_F(ListBoxTest, ADragAlongTheListSelectsEachRowOnce) {
    Window* list = List(Numbered(5));
    // The wait with the button held on row 7 and the sideways move to column 16 stay on item 1, so
    // they must add no notification.
    console.Press(15, 6).MoveMouse(15, 7).Tick(8).MoveMouse(16, 7).MoveMouse(15, 8).Tick(20).Release();
    Pump();
    EXPECT_EQ(list->currentItem, 2);
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"0,0", "1,0", "2,0"}));
}

TEST_F(ListBoxTest, DoubleClickChoosesTheClickedItem) {
    Window* list = List(Numbered(5));
    console.DoubleClick(15, RowOf(list, 3));
    Pump();
    EXPECT_EQ(LoggedFrom(LB_CHOOSE, parent), std::vector<std::string>{"3,0"});
}

TEST_F(ListBoxTest, TheScrollBarScrollsTheListAndADragEndsOnRelease) {
    Window* list = List(Numbered(20), 5, ATTR_VSCROLL);
    const int bar = list->rect.right;
    console.Tick(10).Press(bar, 7).MoveMouse(bar, 9).Release();  // thumb from cell 1 to cell 3
    Pump();
    EXPECT_EQ(list->topLine, 15);
    EXPECT_EQ(textBoxState.vThumbDragging, 0);
    EXPECT_EQ(list->currentItem, 0);
    EXPECT_EQ(ScreenRow(6, 11, 17), "item 15");
    console.Tick(10).Click(15, 8);
    Pump();
    EXPECT_EQ(list->currentItem, 17);
    EXPECT_EQ(HighlightedItems(list), std::vector<int>{17});
}

TEST_F(ListBoxTest, GetTextCopiesAnItemAndLeavesTheBufferForNoItem) {
    Window* list = List({"first", "second"});
    char buffer[16];
    std::strcpy(buffer, "unchanged");
    SendMessage(list, LB_GETTEXT, PtrParam(buffer), -1);
    EXPECT_STREQ(buffer, "unchanged");
    // Index 2 is one past the last item and is treated like -1.
    SendMessage(list, LB_GETTEXT, PtrParam(buffer), 2);
    EXPECT_STREQ(buffer, "unchanged");
    SendMessage(list, LB_GETTEXT, PtrParam(buffer), 1);
    EXPECT_STREQ(buffer, "second");
}

TEST_F(ListBoxTest, SetSelectionIsSilentAndClearTextForgetsTheCurrentItem) {
    Window* list = List(Numbered(4));
    SendMessage(list, LB_SETSELECTION, 2, 0);
    EXPECT_EQ(list->currentItem, 2);
    EXPECT_EQ(HighlightedItems(list), std::vector<int>{2});
    EXPECT_TRUE(Notifications().empty());
    SendMessage(list, CLEARTEXT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_CURRENTSELECTION, 0, 0), -1);
    SendMessage(list, ADDTEXT, PtrParam("again"), 0);
    EXPECT_EQ(list->currentItem, 0);
}

// --- multiple selection

class MultiListTest : public ListBoxTest {
protected:
    Window* Multi(int count = 10) {
        // The leading blank of each item is its mark cell, kListUnmarkedChar until the item is
        // marked. Eight of the ten items are in view.
        return List(Numbered(count, " item "), 8, ATTR_MULTILINE, "Files");
    }
};

TEST_F(MultiListTest, ShiftClickMarksARangeAndAPlainArrowCollapsesIt) {
    Window* list = Multi();
    EXPECT_EQ(MarkedItems(list), std::vector<int>{0});
    // The plain click moves the single mark from 0 to 2 and sets the anchor; the shifted click
    // marks from there to 5.
    console.Click(15, RowOf(list, 2)).Shift(SHIFT_LEFT).Tick(10).Click(15, RowOf(list, 5)).Shift(0);
    Pump();
    EXPECT_EQ(MarkedItems(list), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(list->markedCount, 4);
    EXPECT_EQ(HighlightedItems(list), (std::vector<int>{2, 3, 4, 5}));
    console.Key(KEY_DN);
    Pump();
    EXPECT_EQ(MarkedItems(list), std::vector<int>{6});
    EXPECT_EQ(list->currentItem, 6);
    EXPECT_EQ(list->markedCount, 1);
    EXPECT_EQ(HighlightedItems(list), std::vector<int>{6});
}

TEST_F(MultiListTest, AShrinkingRangeUnmarksTheRowsItLeft) {
    Window* list = Multi();
    // Shift stays down over both later clicks, so the anchor stays at item 1: the range goes from
    // 1..6 to 1..2, and items 3 to 6 lose their marks.
    console.Click(15, RowOf(list, 1)).Shift(SHIFT_LEFT).Tick(10).Click(15, RowOf(list, 6));
    console.Tick(10).Click(15, RowOf(list, 2)).Shift(0);
    Pump();
    EXPECT_EQ(MarkedItems(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(HighlightedItems(list), (std::vector<int>{1, 2}));
}

TEST_F(MultiListTest, ShiftArrowsExtendFromTheAnchor) {
    Window* list = Multi();
    Focus(list);
    console.Key(KEY_DN, SHIFT_LEFT).Key(KEY_DN, SHIFT_LEFT).Key(KEY_DN, SHIFT_LEFT).Key(KEY_UP, SHIFT_LEFT);
    Pump();
    EXPECT_EQ(MarkedItems(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(HighlightedItems(list), (std::vector<int>{0, 1, 2}));
}

TEST_F(MultiListTest, AddModeMovesWithoutMarkingAndShowsInTheTitleAndStatus) {
    Window* list = Multi();
    Focus(list);
    console.Key(KEY_SHIFT_F8);
    Pump();
    EXPECT_EQ(list->titleText, "Files (Add)");
    const LoggedMessage* status = messageLog.Last(ADDSTATUS, parent);
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(ParamPtr<const char>(status->p1), "Add Mode");

    // Item 0 is marked from the start. The cursor passes item 1 without marking it, and the blanks
    // toggle items 2 and 3.
    console.Key(KEY_DN).Key(KEY_DN).Key(' ').Key(KEY_DN).Key(' ');
    Pump();
    EXPECT_EQ(list->currentItem, 3);
    EXPECT_EQ(MarkedItems(list), (std::vector<int>{0, 2, 3}));
    // The cursor on a marked item shows in the normal colours.
    EXPECT_EQ(HighlightedItems(list), (std::vector<int>{0, 2}));
    // Unmarking item 3 turns the cursor row to the selected colours, the reverse of a marked one.
    console.Key(' ');
    Pump();
    EXPECT_EQ(MarkedItems(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(HighlightedItems(list), (std::vector<int>{0, 2, 3}));

    console.Key(KEY_SHIFT_F8);
    Pump();
    EXPECT_EQ(list->titleText, "Files");
    EXPECT_EQ(messageLog.Last(ADDSTATUS, parent)->p1, 0);
}

TEST_F(MultiListTest, ClicksInAddModeReplaceOrAddToTheMarks) {
    Window* list = Multi();
    Focus(list);
    // A plain click still drops the old marks, here that of item 0; Ctrl keeps them and adds the
    // clicked item.
    console.Key(KEY_SHIFT_F8).Click(15, RowOf(list, 4));
    Pump();
    EXPECT_EQ(MarkedItems(list), std::vector<int>{4});
    console.Shift(SHIFT_CTRL).Tick(10).Click(15, RowOf(list, 6)).Shift(0);
    Pump();
    EXPECT_EQ(MarkedItems(list), (std::vector<int>{4, 6}));
    EXPECT_EQ(list->currentItem, 6);
    EXPECT_EQ(HighlightedItems(list), std::vector<int>{4});
}

TEST_F(MultiListTest, ClosingInAddModeClearsTheStatus) {
    Window* list = Multi();
    Focus(list);
    console.Key(KEY_SHIFT_F8);
    Pump();
    // Removes the "Add Mode" status from the log, so that the one found below must come from
    // closing.
    messageLog.Clear();
    SendMessage(list, CLOSE_WINDOW, 0, 0);
    const LoggedMessage* status = messageLog.Last(ADDSTATUS, parent);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->p1, 0);
}

TEST_F(MultiListTest, ItemsAddedMarkedAreCounted) {
    parent = LoggingParent();
    Window* list = Create(LISTBOX, 10, 5, 10, 20, kFramed | ATTR_MULTILINE, parent);
    // A hex escape takes in every hex digit that follows, so an item text starting with a to f
    // would have to be split off after \x04.
    for (const char* item : {"\x04one", " two", "\x04three"}) SendMessage(list, ADDTEXT, PtrParam(item), 0);
    EXPECT_EQ(MarkedItems(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(list->markedCount, 2);
}

}  // namespace
