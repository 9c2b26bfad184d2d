// Search and replace in an editor through the application's dialogs, driven by the scripted
// console: the occurrence marked, search next, match case, phrases across line ends, replacing
// one with the question, replacing every match, and texts too long for the editor.
#include <gtest/gtest.h>

#include <string>

#include "app/dialog_templates.h"
#include "app/search_commands.h"
#include "controls/editbox.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "menus_dialogs/dialog_test_support.h"
#include "menus_dialogs/search.h"

namespace {

class SearchTest : public DialogFixture {
public:
    Window* editor = nullptr;

    void SetUp() override {
        DialogFixture::SetUp();
        ResetDialogTemplates();
        ResetSearchState();
        // A stand-in document window: a framed multi-line editor of 10 rows by 58 columns.
        editor = CreateWindow(EDITBOX, "Doc", 0, 0, 12, 60, nullptr, nullptr, nullptr,
                              ATTR_BORDER | ATTR_MULTILINE | ATTR_VISIBLE);
        SendMessage(editor, SETFOCUS, 1, 0);
    }
    void TearDown() override {
        ResetDialogTemplates();
        ResetSearchState();
        DialogFixture::TearDown();
    }

    void SetText(const std::string& text, int line = 0, int column = 0) {
        SendMessage(editor, SETTEXT, PtrParam(text.c_str()), 0);
        editor->cursorLine = static_cast<std::int16_t>(line);
        editor->cursorColumn = static_cast<std::int16_t>(column);
        editor->cursorRow = static_cast<std::int16_t>(line);
        SendMessage(editor, PAINT, 0, 0);
    }
    std::string Text() const { return std::string(editor->textBuffer.data()); }

    struct Block {
        int startLine, startColumn, endLine, endColumn;
        friend bool operator==(const Block&, const Block&) = default;
    };
    Block Marked() const {
        return {editor->blockStartLine, editor->blockStartColumn, editor->blockEndLine,
                editor->blockEndColumn};
    }
    std::pair<int, int> Cursor() const { return {editor->cursorLine, editor->cursorColumn}; }

    bool OnScreen(const std::string& text) const {
        for (int row = 0; row < con.Height(); ++row) {
            if (con.Row(row).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Runs the command with the steps taken whenever it waits for input.
    void Do(void (*command)(Window*), std::vector<std::function<void()>> steps) {
        for (auto& step : steps) con.Then(std::move(step));
        command(editor);
        EXPECT_EQ(con.PendingSteps(), 0u);
    }
    // A step that fills the search dialog and presses OK.
    std::function<void()> SearchFor(const std::string& text) {
        return [this, text] { con.Type(text).Key(KEY_ENTER); };
    }
    // A step that fills the replace dialog, ticking or clearing "Replace Every Match", and
    // presses OK.
    std::function<void()> ReplaceWith(const std::string& find, const std::string& put, bool all) {
        return [this, find, put, all] {
            con.Type(find).Key(KEY_TAB).Type(put);
            if (IsCheckBoxTicked(&ReplaceTextDB, ID_REPLACEALL) != (all ? 1 : 0)) {
                con.Key(KEY_ALT_E, SHIFT_ALT);
            }
            con.Key(KEY_ENTER);
        };
    }
    std::function<void()> ExpectNoMatch() {
        return [this] {
            EXPECT_TRUE(OnScreen("No match found"));
            EXPECT_TRUE(OnScreen("Search/Replace Text"));
            con.Key(KEY_ENTER);
        };
    }
};

TEST_F(SearchTest, SearchMarksTheOccurrenceAfterTheCursor) {
    SetText("one two three\nfour two\n", 0, 5);
    Do(SearchText, {[&] {
           EXPECT_TRUE(OnScreen("Search Text"));
           con.Type("two").Key(KEY_ENTER);
       }});
    EXPECT_EQ(Marked(), (Block{1, 5, 1, 8}));
    EXPECT_EQ(Cursor(), std::make_pair(1, 5));
    // Shown in the editor's selected colours, on its second text row.
    EXPECT_EQ(con.Row(2, 6, 9), "two ");
    EXPECT_EQ(con.Attr(6, 2), 0x07);
    EXPECT_EQ(con.Attr(9, 2), 0x70);
    EXPECT_STREQ(ReadTemplateText(&SearchTextDB, ID_SEARCHFOR, EDITBOX), "two");
    // The dialog shows what was last searched for, and Cancel does nothing.
    Do(SearchText, {[&] {
           EXPECT_TRUE(OnScreen("two"));
           con.Key(KEY_ESC);
       }});
    EXPECT_EQ(Marked(), (Block{1, 5, 1, 8}));
}

TEST_F(SearchTest, SearchNextFindsEachFollowingOccurrenceOverlapsIncluded) {
    SetText("aaaa\n");
    Do(SearchText, {SearchFor("aa")});
    std::vector<int> columns = {editor->blockStartColumn};
    for (int i = 0; i < 2; ++i) {
        Do(SearchNext, {});
        columns.push_back(editor->blockStartColumn);
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2}));
    Do(SearchNext, {ExpectNoMatch()});
    EXPECT_EQ(Marked(), (Block{0, 0, 0, 0}));
}

TEST_F(SearchTest, MatchCaseDecidesWhetherAbcFindsABC) {
    struct Case {
        bool untickMatchCase;
        bool found;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.untickMatchCase);
        ResetDialogTemplates();
        ResetSearchState();
        SetText("x aBC\n");
        std::vector<std::function<void()>> steps = {[&] {
            con.Type("Abc");
            if (c.untickMatchCase) con.Key(KEY_ALT_M, SHIFT_ALT);
            con.Key(KEY_ENTER);
        }};
        if (!c.found) steps.push_back(ExpectNoMatch());
        Do(SearchText, steps);
        EXPECT_EQ(BlockExists(editor), c.found);
        EXPECT_EQ(searchState.matchCase, !c.untickMatchCase);
    }
    // The state carries over to Search Next: case matters again.
    SetText("abc Abc\n");
    Do(SearchNext, {});
    EXPECT_EQ(Marked(), (Block{0, 4, 0, 7}));
}

TEST_F(SearchTest, NothingFoundAfterTheCursorEvenWhenItLiesBefore) {
    SetText("abc abc\n", 0, 5);
    Do(SearchText, {SearchFor("abc"), ExpectNoMatch()});
    EXPECT_FALSE(BlockExists(editor));
    EXPECT_EQ(Cursor(), std::make_pair(0, 5));
}

TEST_F(SearchTest, AnEmptySearchTextDoesNothing) {
    SetText("abc\n");
    Do(SearchText, {[&] { con.Key(KEY_ENTER); }});
    Do(SearchNext, {});
    EXPECT_FALSE(BlockExists(editor));
    EXPECT_EQ(con.Beeps(), 0);
}

TEST_F(SearchTest, ASpaceFindsALineEndAndReplacingJoinsTheLines) {
    SetText("xa\nbx\n");
    Do(SearchText, {SearchFor("a b")});
    EXPECT_EQ(Marked(), (Block{0, 1, 1, 1}));
    Do(ReplaceText, {ReplaceWith("a b", "-", false), [&] {
                         EXPECT_TRUE(OnScreen("Replace the text?"));
                         con.Key(KEY_ENTER);  // Yes
                     }});
    EXPECT_EQ(Text(), "x-x\n");
    EXPECT_EQ(editor->lineCount, 1);
    EXPECT_FALSE(BlockExists(editor));
    EXPECT_EQ(editor->textModified, 1);
}

TEST_F(SearchTest, ReplaceAsksAndChangesExactlyOneOccurrenceOnYes) {
    struct Case {
        KeyCode answer;
        const char* result;
    };
    for (const Case c : {Case{KEY_ENTER, "a cat, cat\n"}, Case{KEY_ESC, "a dog, cat\n"}}) {
        SetText("a dog, cat\n");
        editor->textModified = 0;
        Do(ReplaceText, {ReplaceWith("dog", "cat", false), [&] {
                             // The occurrence is marked while the question is asked.
                             EXPECT_EQ(Marked(), (Block{0, 2, 0, 5}));
                             con.Key(c.answer);
                         }});
        EXPECT_EQ(Text(), c.result);
        EXPECT_FALSE(BlockExists(editor));
        EXPECT_EQ(Cursor(), std::make_pair(0, 2));
        EXPECT_EQ(editor->textModified, c.answer == KEY_ENTER ? 1 : 0);
    }
}

TEST_F(SearchTest, ReplacementsChangeTheLineLength) {
    struct Case {
        const char* find;
        const char* put;
        const char* result;
        const char* shown;  // the first row of the editor
    };
    const Case cases[] = {{"abc", "x", "1x2\nnext\n", "1x2    "},
                          {"b", "xyz", "1axyzc2\nnext\n", "1axyzc2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        SetText("1abc2\nnext\n");
        Do(ReplaceText, {ReplaceWith(c.find, c.put, false), [&] { con.Key(KEY_ENTER); }});
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(con.Row(1, 1, 7), c.shown);
        EXPECT_EQ(con.Row(2, 1, 4), "next");
    }
}

TEST_F(SearchTest, ReplaceAllChangesEveryLaterOccurrenceWithoutAsking) {
    SetText("cat dog cat\ncat cat\n", 0, 4);
    Do(ReplaceText, {ReplaceWith("cat", "cow", true)});
    EXPECT_EQ(Text(), "cat dog cow\ncow cow\n");
    EXPECT_FALSE(BlockExists(editor));
    EXPECT_EQ(Cursor(), std::make_pair(1, 4));  // on the last text put in
    EXPECT_EQ(con.Row(2, 1, 7), "cow cow");
    EXPECT_FALSE(OnScreen("No match found"));
    // One undo takes back the whole replace, the cursor on the first character it changed.
    SendMessage(editor, COMMAND, ID_UNDO, 0);
    EXPECT_EQ(Text(), "cat dog cat\ncat cat\n");
    EXPECT_EQ(Cursor(), std::make_pair(0, 9));
}

// Each search goes on after the text just put in, so a replacement that holds the search text
// is not found again and the command ends.
TEST_F(SearchTest, ReplaceAllEndsWhenTheReplacementHoldsTheSearchText) {
    struct Case {
        const char* text;
        const char* find;
        const char* put;
        const char* result;
    };
    const Case cases[] = {
        {"a a a\n", "a", "aa", "aa aa aa\n"},
        {"an an\n", "an", "banana", "banana banana\n"},
        {"aaaa\n", "a", "ba", "babababa\n"},
        {"aaaa\n", "aa", "b", "bb\n"},  // an overlap with a replaced occurrence is none
        {"xaay\n", "a", "", "xy\n"},  // the text shrinks instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        ResetDialogTemplates();
        SetText(c.text);
        Do(ReplaceText, {ReplaceWith(c.find, c.put, true)});
        EXPECT_EQ(Text(), c.result);
    }
}

TEST_F(SearchTest, ReplaceAllFromTheEndFindsNothing) {
    SetText("abc\n", 0, 3);
    SendMessage(editor, KEYBOARD, KEY_RIGHT, 0);  // on the closing newline: as far as it goes
    Do(ReplaceText, {ReplaceWith("abc", "x", true), ExpectNoMatch()});
    EXPECT_EQ(Text(), "abc\n");
}

// A replace-all that would pass the largest text an editor holds (its limit, so that the
// saved file opens again) stops where it would: the
// replacements made stay, and the rest of the text is as it was.
TEST_F(SearchTest, ReplaceAllStopsWhenTheTextWouldGrowTooLong) {
    std::string text;
    for (int line = 0; line < 1000; ++line) text += std::string(30, 'a') + "\n";
    SetText(text);
    Do(ReplaceText, {ReplaceWith("a", "aaa", true)});
    // Each replacement adds two characters to the 31000.
    int left = (kEditorTextLimit - 31000) / 2;
    std::string expected;
    for (char ch : text) {
        if (ch == 'a' && left > 0) {
            expected += "aaa";
            --left;
        } else {
            expected += ch;
        }
    }
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kEditorTextLimit - 1));
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(editor->lineCount, 1000);
    EXPECT_FALSE(OnScreen("No match found"));
}

}  // namespace
