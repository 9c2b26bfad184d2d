/*
 * Checks window creation, class dispatch, screen queries, the creation and z-order lists, focus
 * movement, rectangle arithmetic and the freeing of records. Most tests share a fixture that
 * creates windows under short names, so the z-order can be compared as one string read from top to
 * bottom. Window procedures defined here or in the test support append what they receive to
 * messageLog, and tests clear that log before counting the messages of one call. Windows live in
 * program-wide lists, so a test's expected order depends on the sequence in which it creates,
 * raises and pushes them. Expected coordinates assume a screen of 80 columns by 25 rows.
 */
#include "core/window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/test_support.h"

namespace {

// Takes the focus without reordering or repainting, so that a test keeps the z-order it built.
int PlainFocusProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    if (message == SETFOCUS) {
        messageLog.entries.push_back({w, message, p1, p2});
        // A window told that it loses the focus clears it only while it still holds it, so a loss
        // that arrives after another window has taken over leaves the new holder in place.
        if (p1 != 0)
            focusWindow = w;
        else if (focusWindow == w)
            focusWindow = nullptr;
        return 1;
    }
    return LoggingProc(w, message, p1, p2);
}

int TextboxProbe(Window* w, int message, MessageParam p1, MessageParam p2) {
    messageLog.entries.push_back({w, message, p1, p2});
    // Passing TEXTBOX, not the window's own class, makes the dispatch go on from this procedure's
    // level. For a LISTBOX window, its own class would lead back to TEXTBOX's procedure and
    // recurse without end.
    return PassToBaseClass(TEXTBOX, w, message, p1, p2);
}

// Fixture for the tests that need real windows. Make records a name for each window, and ZOrder
// turns the z-list into a string of those names.
class WindowTest : public ::testing::Test {
protected:
    // The class table outlives a single test, so a TEXTBOX procedure installed by one test has to
    // be taken out before the next one runs.
    void TearDown() override { RegisterClassProcedure(TEXTBOX, nullptr); }

    Window* Make(const char* name, int windowClass, int left, int top, int height, int width,
                 Window* parent = nullptr, std::uint16_t attributes = ATTR_VISIBLE,
                 WindowProc proc = LoggingProc) {
        // The title stays null, so a window made here gets no title row and its client area
        // depends on the attributes alone. The name is kept in the map and never reaches the
        // window.
        Window* w = CreateWindow(windowClass, nullptr, left, top, height, width, nullptr, parent,
                                 proc, attributes);
        names[w] = name;
        return w;
    }
    std::string ZOrder() {
        std::string order;
        // Following zNext from zHead goes from the topmost window down, so "a b" means that a lies
        // above b. A window created without Make would show up with an empty name.
        for (Window* w = windowSystem.zHead; w != nullptr; w = w->zNext)
            order += (order.empty() ? "" : " ") + names[w];
        return order;
    }

    CoreTestSession session;
    std::map<Window*, std::string> names;
};

// --- CreateWindow

TEST_F(WindowTest, MinusOneMeansCentredAndFullScreen) {
    struct Case {
        int left, top, height, width;
        Rect expected;
    };
    // A size of -1 becomes 80 columns or 25 rows, and a position of -1 is centred using the final
    // size. For height 5 and width 21, left is (80 - 21) / 2 = 29 and top is (25 - 5) / 2 = 10;
    // the edges are inclusive, so right is 29 + 20 = 49 and bottom is 14.
    const Case cases[] = {
        {-1, -1, -1, -1, MakeRect(0, 0, 79, 24)},
        {-1, -1, 5, 21, MakeRect(29, 10, 49, 14)},
        {3, -1, 24, 2, MakeRect(3, 0, 4, 23)},
        {-1, 4, 2, 81, MakeRect(0, 4, 80, 5)},  // (80 - 81) / 2 truncates to 0
        {3, 4, 2, 2, MakeRect(3, 4, 4, 5)},
    };
    for (const Case& c : cases) {
        Window* w = CreateWindow(NORMAL, nullptr, c.left, c.top, c.height, c.width, nullptr,
                                 nullptr, nullptr, 0);
        EXPECT_EQ(w->rect, c.expected) << c.left << "," << c.top << " " << c.height << "x"
                                       << c.width;
        EXPECT_EQ(w->restoreRect, w->rect);
        // Both edges belong to the window, hence the + 1: rows 10 to 14 are five rows.
        EXPECT_EQ(w->height, w->rect.bottom - w->rect.top + 1);
        EXPECT_EQ(w->width, w->rect.right - w->rect.left + 1);
    }
}

TEST_F(WindowTest, AChildStartsInsideItsParentsClientArea) {
    struct Case {
        std::uint16_t parentAttributes;
        const char* title;
        int left, top;
        std::uint16_t childAttributes;
        int expectedLeft, expectedTop;
    };
    // The parent's corner is (10, 5). Its border moves the client area to (11, 6), with the title
    // sharing the border's row, and a menu bar takes one more row. A child asked for at (0, 0) is
    // moved to that corner; one at (20, 8) already lies past it and stays, and ATTR_NOCLIP
    // switches the adjustment off.
    const Case cases[] = {
        {ATTR_BORDER, "P", 0, 0, 0, 11, 6},
        {ATTR_BORDER | ATTR_MENUBAR, "P", 0, 0, 0, 11, 7},
        {ATTR_MENUBAR, nullptr, 0, 0, 0, 10, 6},
        {0, nullptr, 0, 0, 0, 10, 5},
        {ATTR_BORDER, "P", 20, 8, 0, 20, 8},
        {ATTR_BORDER, "P", 0, 0, ATTR_NOCLIP, 0, 0},
    };
    for (const Case& c : cases) {
        Window* parent = CreateWindow(NORMAL, c.title, 10, 5, 10, 30, nullptr, nullptr, nullptr,
                                      c.parentAttributes);
        Window* child =
            CreateWindow(NORMAL, nullptr, c.left, c.top, 3, 50, nullptr, parent, nullptr,
                         c.childAttributes);
        // Only the position is adjusted. The child keeps its 50 columns even where they run past
        // the right edge of its 30-column parent, because clipping happens when areas are
        // computed.
        EXPECT_EQ(child->rect, MakeRect(c.expectedLeft, c.expectedTop, c.expectedLeft + 49,
                                        c.expectedTop + 2))
            << "parent attributes " << c.parentAttributes << " child " << c.childAttributes;
        EXPECT_EQ(child->parentWindow, parent);
    }
}

TEST_F(WindowTest, DefaultAttributesOfEveryBaseClassAreAdded) {
    struct Case {
        int windowClass;
        const char* title;
        std::uint16_t given;
        std::uint16_t expected;
    };
    // Defaults are ORed over the whole base chain, so a caller can add bits but can't remove a
    // default by leaving it out. An APPLICATION given 0 still gets ATTR_VISIBLE, as 0x02C0 is
    // ATTR_CONTROLBOX, ATTR_VISIBLE and ATTR_SAVESELF. A title adds ATTR_TITLEBAR.
    const Case cases[] = {
        {HELPBOX, nullptr, 0, 0x4A83},
        {HELPBOX, "Help", ATTR_VSCROLL, 0x4A83 | ATTR_TITLEBAR | ATTR_VSCROLL},
        {ERRORBOX, nullptr, 0, 0x4A03},
        {POPDOWNMENU, nullptr, 0, 0x4880},
        {SPINBUTTON, nullptr, ATTR_BORDER, ATTR_BORDER},
        {DUMMY, nullptr, 0, ATTR_BORDER},
        {APPLICATION, nullptr, 0, 0x02C0},
    };
    for (const Case& c : cases) {
        Window* w = CreateWindow(c.windowClass, c.title, 0, 0, 3, 3, nullptr, nullptr,
                                 LoggingProc, c.given);
        EXPECT_EQ(w->attributes, c.expected) << ClassName(c.windowClass);
    }
}

TEST_F(WindowTest, ColoursAreCopiedFromTheClassRowOfTheCurrentTable) {
    Window* button = CreateWindow(BUTTON, nullptr, 0, 0, 1, 8, nullptr, nullptr, LoggingProc, 0);
    EXPECT_EQ(button->colors[SELECT_COLOR].foreground, 15);
    EXPECT_EQ(button->colors[SELECT_COLOR].background, 3);
    EXPECT_EQ(button->colors[HILITE_COLOR].background, 4);
    // Replacing the current table affects windows created from now on; the existing button keeps
    // the background 3 it copied at creation.
    CurrentColorTable() = BuiltInScheme(SCHEME_MONO);
    EXPECT_EQ(button->colors[SELECT_COLOR].background, 3);  // a copy, not a reference
    Window* mono = CreateWindow(BUTTON, nullptr, 0, 0, 1, 8, nullptr, nullptr, LoggingProc, 0);
    EXPECT_EQ(mono->colors[SELECT_COLOR].background, 7);
}

TEST_F(WindowTest, CreationSendsCreateThenShowWhenVisible) {
    Window* parent = Make("parent", NORMAL, 0, 0, 10, 10, nullptr, 0);
    // This window has ATTR_VISIBLE itself, but its parent doesn't, so creation sends it no
    // SHOW_WINDOW.
    Window* hidden = Make("hidden", NORMAL, 1, 1, 2, 2, parent, ATTR_VISIBLE);
    Window* shown = Make("shown", NORMAL, 20, 1, 2, 2, nullptr, ATTR_VISIBLE);
    EXPECT_EQ(messageLog.Names(hidden), std::vector<std::string>{"CREATE_WINDOW"});
    std::vector<std::string> received = messageLog.Names(shown);
    // Showing may cause further messages, so only the first two are checked. The ASSERT stops the
    // test before the indexing below could run past the end.
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0], "CREATE_WINDOW");
    EXPECT_EQ(received[1], "SHOW_WINDOW");
}

TEST_F(WindowTest, SetWindowTitleReplacesTheTitleAndRepaintsTheBorder) {
    Window* w = CreateWindow(NORMAL, "Old", 0, 0, 3, 20, nullptr, nullptr, LoggingProc,
                             ATTR_VISIBLE | ATTR_BORDER);
    // Creating a visible window may already have sent BORDER, so the log is emptied to count only
    // what the title change sends.
    messageLog.Clear();
    SetWindowTitle(w, "New title");
    EXPECT_EQ(w->titleText, "New title");
    EXPECT_EQ(messageLog.Count(BORDER, w), 1);
    // A null text is accepted and leaves an empty title.
    SetWindowTitle(w, nullptr);
    EXPECT_EQ(w->titleText, "");
}

// --- Class dispatch

TEST_F(WindowTest, ClassesWithoutAProcedureFallBackToTheirBaseClass) {
    // The probe has to be installed before the list box is created, because a window created with
    // a null procedure takes its class's procedure at that moment.
    RegisterClassProcedure(TEXTBOX, TextboxProbe);
    Window* list = CreateWindow(LISTBOX, nullptr, 0, 0, 3, 3, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(list->procedure, TextboxProbe);

    Window* combo = CreateWindow(COMBOBOX, nullptr, 0, 0, 3, 3, nullptr, nullptr, LoggingProc, 0);
    messageLog.Clear();
    // DefaultProc starts at the base of the window's class: COMBOBOX leads to EDITBOX, which has
    // no procedure of its own here and so uses TEXTBOX's. The combo's own LoggingProc isn't called
    // again, which is why the count is 1.
    DefaultProc(combo, COMMAND, 1000, 0);
    EXPECT_EQ(messageLog.Count(COMMAND, combo), 1);  // TEXTBOX's procedure, for EDITBOX

    messageLog.Clear();
    // The base of LISTBOX is TEXTBOX, so the probe logs the message and hands it on to NORMAL,
    // which answers 0 because (70, 20) lies outside the 3 by 3 window at the origin.
    EXPECT_EQ(PassToBaseClass(LISTBOX, list, INSIDE_WINDOW, 70, 20), 0);  // through to NORMAL
    EXPECT_EQ(messageLog.Count(INSIDE_WINDOW, list), 1);
    EXPECT_EQ(PassToBaseClass(TEXTBOX, list, INSIDE_WINDOW, 1, 1), 1);
    EXPECT_EQ(messageLog.Count(INSIDE_WINDOW, list), 1);  // NORMAL directly
}

TEST_F(WindowTest, ClassInheritanceFollowsTheBaseChain) {
    Window* combo = CreateWindow(COMBOBOX, nullptr, 0, 0, 3, 3, nullptr, nullptr, LoggingProc, 0);
    Window* dummy = CreateWindow(DUMMY, nullptr, 0, 0, 3, 3, nullptr, nullptr, LoggingProc, 0);
    for (int c : {COMBOBOX, EDITBOX, TEXTBOX, NORMAL}) EXPECT_TRUE(ClassInheritsFrom(combo, c));
    EXPECT_FALSE(ClassInheritsFrom(combo, LISTBOX));
    EXPECT_TRUE(ClassInheritsFrom(dummy, DUMMY));
    // DUMMY stands outside the chain that ends in NORMAL: it inherits from itself and nothing
    // else.
    EXPECT_FALSE(ClassInheritsFrom(dummy, NORMAL));
    EXPECT_STREQ(ClassName(POPDOWNMENU), "POPDOWNMENU");
    EXPECT_STREQ(ClassName(DUMMY), "DUMMY");
}

// --- Queries

TEST_F(WindowTest, WindowAtFindsTheTopmostVisibleWindowAndOneLevelOfChildren) {
    Window* a = Make("a", NORMAL, 0, 0, 10, 20);
    Window* b = Make("b", NORMAL, 10, 5, 10, 20);
    Window* a1 = Make("a1", NORMAL, 2, 2, 3, 5, a);
    Window* deep = Make("deep", NORMAL, 3, 3, 1, 1, a1);
    BringToTop(a, nullptr);
    // Sends the grandchild to the bottom so that the search can't meet it first as a topmost
    // window. The point (3, 3) then shows that the search goes from a to its child a1 and stops
    // there.
    PushZBottom(deep);
    ASSERT_EQ(ZOrder(), "a a1 b deep");
    struct Case {
        int column, row;
        Window* expected;
    };
    // Window a covers columns 0 to 19 and rows 0 to 9, b covers columns 10 to 29 and rows 5 to 14.
    // Both contain (12, 7), and a wins by lying higher; (25, 12) is in b alone.
    const Case cases[] = {
        {0, 0, a}, {12, 7, a}, {25, 12, b}, {2, 2, a1}, {3, 3, a1}, {50, 20, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowAt(c.column, c.row), c.expected) << c.column << "," << c.row;
    a->attributes &= static_cast<std::uint16_t>(~ATTR_VISIBLE);
    EXPECT_EQ(WindowAt(12, 7), b);
    EXPECT_EQ(WindowAt(2, 2), nullptr);  // a1 is hidden with its parent
}

TEST_F(WindowTest, VisibilityAndDocumentAncestorWalkUpTheParents) {
    Window* app = Make("app", APPLICATION, 0, 0, 25, 80);
    Window* doc = Make("doc", NORMAL, 5, 5, 10, 40, app);
    Window* inner = Make("inner", NORMAL, 6, 6, 3, 10, doc);
    Window* box = Make("box", NORMAL, 0, 0, 3, 3);
    // The climb stops at the window whose parent is the APPLICATION, or at a window without a
    // parent.
    EXPECT_EQ(DocumentAncestor(inner), doc);
    EXPECT_EQ(DocumentAncestor(doc), doc);
    EXPECT_EQ(DocumentAncestor(box), box);
    EXPECT_EQ(DocumentAncestor(nullptr), nullptr);
    EXPECT_TRUE(IsShownOnScreen(inner));
    // Hiding doc leaves inner's own ATTR_VISIBLE set, yet inner no longer counts as shown, since
    // all its ancestors must be visible too.
    doc->attributes &= static_cast<std::uint16_t>(~ATTR_VISIBLE);
    EXPECT_FALSE(IsShownOnScreen(inner));
    EXPECT_TRUE(IsShownOnScreen(app));
}

// --- Lists

TEST_F(WindowTest, BringToTopPutsTheWindowAboveItsChildrenThenItsParent) {
    Window* app = Make("app", APPLICATION, 0, 0, 25, 80);
    Window* doc = Make("doc", NORMAL, 1, 1, 20, 60, app);
    Window* c1 = Make("c1", NORMAL, 2, 2, 5, 10, doc);
    Window* c2 = Make("c2", NORMAL, 2, 8, 5, 10, doc);
    Make("g1", NORMAL, 3, 3, 1, 1, c1);
    Make("other", NORMAL, 30, 2, 5, 10, app);
    ASSERT_EQ(ZOrder(), "other g1 c2 c1 doc app");
    // Raising c1 takes its child g1 along, then puts the parent doc and its other child c2 beneath
    // them. The APPLICATION window isn't raised, so it stays below other.
    BringToTop(c1, nullptr);
    EXPECT_EQ(ZOrder(), "c1 g1 doc c2 other app");
    // With NoParentRecursion() only c2 moves up; its parent doc keeps its place below g1.
    BringToTop(c2, NoParentRecursion());
    EXPECT_EQ(ZOrder(), "c2 c1 g1 doc other app");
    BringToTop(doc, nullptr);  // the last-created child ends nearest its parent
    EXPECT_EQ(ZOrder(), "doc c2 c1 g1 other app");
}

TEST_F(WindowTest, ChildWalksFollowCreationAndZOrder) {
    Window* p = Make("p", NORMAL, 0, 0, 20, 60);
    Window* a = Make("a", NORMAL, 1, 1, 2, 2, p);
    Make("x", NORMAL, 1, 1, 2, 2);
    Window* b = Make("b", NORMAL, 1, 1, 2, 2, p);
    Window* c = Make("c", NORMAL, 1, 1, 2, 2, p);
    EXPECT_EQ(FirstChild(p), a);
    // The sibling walks follow creation order and pass over x, which was created between a and b
    // but has no parent.
    EXPECT_EQ(NextSibling(p, a), b);
    EXPECT_EQ(NextSibling(p, c), nullptr);
    EXPECT_EQ(LastChild(p), c);
    EXPECT_EQ(PreviousSibling(p, b), a);
    PushZTop(a);
    PushZBottom(c);
    ASSERT_EQ(ZOrder(), "a b x p c");
    EXPECT_EQ(BottomChildZ(p), c);
    // Going up from c passes p and x, as neither is a child of p, and reaches b.
    EXPECT_EQ(NextChildUpZ(p, c), b);
    EXPECT_EQ(NextChildUpZ(p, b), a);
    EXPECT_EQ(NextChildUpZ(p, a), nullptr);
    EXPECT_EQ(FirstChild(nullptr), nullptr);
    UnlinkZ(b);
    UnlinkZ(b);  // not in the list any more: nothing happens
    EXPECT_EQ(ZOrder(), "a x p c");
    EXPECT_FALSE(IsInZOrder(b));
}

// Two parentless windows, x with two children and y with one, whose procedure takes the focus
// without changing the z-order, so several focus moves can be checked against one known order.
class FocusCycleTest : public WindowTest {
protected:
    void SetUp() override {
        x = Make("X", NORMAL, 0, 0, 10, 30, nullptr, ATTR_VISIBLE, PlainFocusProc);
        y = Make("Y", NORMAL, 40, 0, 10, 30, nullptr, ATTR_VISIBLE, PlainFocusProc);
        x1 = Make("x1", NORMAL, 1, 1, 2, 2, x, ATTR_VISIBLE, PlainFocusProc);
        x2 = Make("x2", NORMAL, 1, 1, 2, 2, x, ATTR_VISIBLE, PlainFocusProc);
        y1 = Make("y1", NORMAL, 41, 1, 2, 2, y, ATTR_VISIBLE, PlainFocusProc);
        // Each push lands below the previous one, so the loop's list reads from top to bottom.
        for (Window* w : {x1, y1, x2, x, y}) PushZBottom(w);
    }
    Window *x = nullptr, *y = nullptr, *x1 = nullptr, *x2 = nullptr, *y1 = nullptr;
};

TEST_F(FocusCycleTest, ForwardTakesTheNextWindowBackwardPrefersASibling) {
    ASSERT_EQ(ZOrder(), "x1 y1 x2 X Y");
    focusWindow = x1;
    // Forward movement takes the next window down whoever its parent is: y1 comes before x1's
    // sibling x2.
    FocusNextSibling(x1);
    EXPECT_EQ(focusWindow, y1);
    FocusNextSibling(x1);  // only the window with the focus moves it on
    EXPECT_EQ(focusWindow, y1);

    focusWindow = y;
    FocusNextSibling(y);  // wraps from the bottom to the top
    EXPECT_EQ(focusWindow, x1);

    FocusPreviousSibling(x1);  // wraps to the bottom and skips X and Y
    EXPECT_EQ(focusWindow, x2);

    focusWindow = y1;
    FocusPreviousSibling(y1);  // y1 has no sibling: any previous window
    EXPECT_EQ(focusWindow, x1);
}

TEST_F(FocusCycleTest, ALonelyWindowKeepsTheFocus) {
    // With x alone in the z-list there is no other window to pass the focus to, and no SETFOCUS
    // may be sent at all, not even back to x.
    for (Window* w : {x1, y1, x2, y}) UnlinkZ(w);
    focusWindow = x;
    messageLog.Clear();
    FocusNextSibling(x);
    FocusPreviousSibling(x);
    EXPECT_EQ(focusWindow, x);
    EXPECT_EQ(messageLog.Count(SETFOCUS), 0);
}

TEST_F(WindowTest, FocusPassesFrameWindowsToADocument) {
    Window* app = Make("app", APPLICATION, 0, 0, 25, 80, nullptr, ATTR_VISIBLE, PlainFocusProc);
    Window* bar = Make("bar", MENUBAR, 0, 1, 1, 80, app, ATTR_VISIBLE, PlainFocusProc);
    Window* status = Make("status", STATUSBAR, 0, 24, 1, 80, app, ATTR_VISIBLE, PlainFocusProc);
    for (Window* w : {app, bar, status}) PushZBottom(w);
    focusWindow = app;
    // The three steps go from app to bar to status and back to app, so the focus ends where it
    // began.
    FocusPastFrameWindows(true);  // no document: gives up after three steps
    EXPECT_EQ(focusWindow, app);

    Window* doc = Make("doc", NORMAL, 5, 5, 5, 20, app, ATTR_VISIBLE, PlainFocusProc);
    PushZBottom(doc);
    ASSERT_EQ(ZOrder(), "app bar status doc");
    // The doc is at the bottom of the list, exactly three steps from app, so this also checks that
    // the limit isn't reached too early.
    FocusPastFrameWindows(true);
    EXPECT_EQ(focusWindow, doc);
    focusWindow = bar;
    FocusPastFrameWindows(false);
    EXPECT_EQ(focusWindow, doc);  // backwards the bar's sibling comes first
}

// --- Rectangles

TEST(RectTest, IntersectionOfClosedRanges) {
    struct Case {
        Rect a, b, expected;
    };
    // Edges are inclusive: ranges ending and starting at column 9 share that column, while 9 and
    // 10 merely touch and give the all-zero Rect, not one with reversed edges.
    const Case cases[] = {
        {MakeRect(0, 0, 9, 9), MakeRect(9, 3, 20, 5), MakeRect(9, 3, 9, 5)},  // one shared column
        {MakeRect(0, 0, 9, 9), MakeRect(10, 0, 20, 9), Rect{}},
        {MakeRect(0, 0, 9, 9), MakeRect(0, 10, 9, 20), Rect{}},
        {MakeRect(2, 2, 5, 5), MakeRect(0, 0, 9, 9), MakeRect(2, 2, 5, 5)},
        {MakeRect(-5, -5, 3, 3), MakeRect(0, 0, 9, 9), MakeRect(0, 0, 3, 3)},
    };
    for (const Case& c : cases) {
        Rect r = RectIntersection(c.a, c.b);
        EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(RectIntersection(c.b, c.a), c.expected);
    }
    EXPECT_TRUE(RectIsEmpty(RectIntersection(MakeRect(0, 0, 1, 1), MakeRect(5, 5, 6, 6))));
}

TEST_F(WindowTest, ClientAreaAndClippingFollowTheInsets) {
    struct Case {
        const char* title;
        std::uint16_t attributes;
        Rect client;
    };
    // A title or menu bar takes a row even without a border. Title and top border share one row,
    // as do status bar and bottom border, so the fourth case loses two rows at the top and one at
    // the bottom.
    const Case cases[] = {
        {nullptr, 0, MakeRect(10, 5, 29, 14)},
        {nullptr, ATTR_BORDER, MakeRect(11, 6, 28, 13)},
        {"T", 0, MakeRect(10, 6, 29, 14)},
        {"T", ATTR_MENUBAR | ATTR_BORDER | ATTR_STATUSBAR, MakeRect(11, 7, 28, 13)},
        {nullptr, ATTR_STATUSBAR, MakeRect(10, 5, 29, 13)},
    };
    for (const Case& c : cases) {
        Window* w = CreateWindow(NORMAL, c.title, 10, 5, 10, 20, nullptr, nullptr, LoggingProc,
                                 c.attributes);
        EXPECT_EQ(ClientAreaRect(w), c.client) << c.attributes;
    }

    Window* parent = CreateWindow(NORMAL, "P", 10, 5, 10, 20, nullptr, nullptr, LoggingProc,
                                  ATTR_VISIBLE | ATTR_BORDER);
    Window* child = CreateWindow(NORMAL, nullptr, 0, 0, 20, 40, nullptr, parent, LoggingProc,
                                 ATTR_VISIBLE | ATTR_SHADOW);
    EXPECT_EQ(child->rect, MakeRect(11, 6, 50, 25));
    // The shadow would extend the child to column 51 and row 26, but the parent's client area cuts
    // it at (28, 13).
    EXPECT_EQ(OccupiedArea(child), MakeRect(11, 6, 28, 13));
    EXPECT_EQ(RelativeRect(child, MakeRect(11, 6, 28, 13)), MakeRect(0, 0, 17, 7));
    child->attributes |= ATTR_NOCLIP;
    // Without the parent's clipping the shadow's column 51 remains, while row 26 is still cut to
    // the last screen row, 24.
    EXPECT_EQ(OccupiedArea(child), MakeRect(11, 6, 51, 24));  // only the screen clips it
    EXPECT_TRUE(RectIsEmpty(ClipToAncestors(parent, MakeRect(80, 0, 90, 3))));
}

// --- Records

TEST_F(WindowTest, FreeingARecordLeavesNothingPointingAtIt) {
    Window* a = Make("a", NORMAL, 0, 0, 5, 5);
    Window* b = Make("b", NORMAL, 10, 0, 5, 5);
    Window* c = Make("c", NORMAL, 20, 0, 5, 5);
    // Each capture remembers the one it displaces, giving the chain c, b, a. Freeing the middle
    // window must join c to a, or c would later hand the mouse to a freed record.
    SendMessage(a, CAPTURE_MOUSE, 0, 0);
    SendMessage(b, CAPTURE_MOUSE, 0, 0);
    SendMessage(c, CAPTURE_MOUSE, 0, 0);
    focusWindow = b;
    int live = LiveWindowCount();
    // The test takes b out of both lists itself before freeing it; b's pointer must not be
    // dereferenced afterwards.
    UnlinkBuilt(b);
    UnlinkZ(b);
    FreeWindowRecord(b);
    EXPECT_EQ(LiveWindowCount(), live - 1);
    EXPECT_EQ(focusWindow, nullptr);
    EXPECT_EQ(c->displacedMouseCapture, a);
    EXPECT_EQ(ZOrder(), "c a");

    // This record is on the stack, so an attempt to delete it would be an error; the live count
    // must not change either.
    Window outsider;
    FreeWindowRecord(&outsider);  // not made by CreateWindow: left alone
    FreeWindowRecord(nullptr);
    EXPECT_EQ(LiveWindowCount(), live - 1);

    // The reset frees a and c as well, so from here on only program-wide state may be examined.
    ResetWindowSystem();
    EXPECT_EQ(LiveWindowCount(), 0);
    EXPECT_EQ(windowSystem.zHead, nullptr);
    EXPECT_EQ(windowSystem.builtFirst, nullptr);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, nullptr);
}

}  // namespace
