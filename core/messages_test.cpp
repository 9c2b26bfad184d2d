/*
 * Checks the message system from the outside: what SendMessage delivers, how the posted and event
 * queues drain, who receives captured input, and how raw mouse, key and clock input turns into
 * messages. Windows made by the fixture log what reaches their procedure into the shared
 * messageLog. A test scripts input on the console, lets session.Pump or DispatchMessages deliver
 * it, then compares the log, the console or messageSystem with the expected result. Creating a
 * window also produces messages, so tests usually pump and clear the log before the part they
 * measure. focusWindow, messageSystem and messageLog are globals, so the order of these steps
 * matters.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "core/test_support.h"
#include "platform/dos_files.h"

namespace {

using platform::Ticks;

// A window procedure that refuses one message and hands the rest to LoggingProc.
int refusedMessage = -1;
int RefusingProc(Window* w, int message, MessageParam p1, MessageParam p2) {
    if (message == refusedMessage) {
        // Logged before refusing, so a test can still see that the message arrived. The 0 becomes
        // the result of SendMessage and holds back the system's own action.
        messageLog.entries.push_back({w, message, p1, p2});
        return 0;
    }
    return LoggingProc(w, message, p1, p2);
}

class MessageTest : public ::testing::Test {
protected:
    // refusedMessage is a global and outlives the fixture object, so a refusal set by one test
    // would otherwise carry over into the next.
    void SetUp() override { refusedMessage = -1; }

    // Height comes before width: Make(0, 0, 25, 80) gives 25 rows of 80 columns.
    Window* Make(int left, int top, int height, int width, Window* parent = nullptr,
                 std::uint16_t attributes = ATTR_VISIBLE, WindowProc proc = LoggingProc) {
        return CreateWindow(NORMAL, nullptr, left, top, height, width, nullptr, parent, proc,
                            attributes);
    }

    // The events of the mouse and keyboard as "NAME col,row" in the order delivered.
    std::vector<std::string> InputLog() const {
        // Keeps only input messages, from all windows together, so that whole sequences can be
        // compared without painting or focus messages in between. For KEYBOARD the pair is key
        // code and shift state: 'x' with Alt reads "KEYBOARD 120,8".
        std::vector<std::string> out;
        for (const LoggedMessage& m : messageLog.entries)
            switch (m.message) {
                case LEFT_BUTTON:
                case RIGHT_BUTTON:
                case DOUBLE_CLICK:
                case MOUSE_MOVED:
                case BUTTON_RELEASED:
                case KEYBOARD:
                case SHIFT_CHANGED:
                    out.push_back(MessageName(m.message) + " " + std::to_string(m.p1) + "," +
                                  std::to_string(m.p2));
                    break;
                default: break;
            }
        return out;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own session. The
    // session must stay declared before console, which is a reference into it.
    CoreTestSession session;
    platform::ScriptedConsole& console = session.console;
};

// --- Delivery rules of SendMessage

struct DeliveryCase {
    int message;
    bool visible;
    int capture;  // 0 none, 1 keyboard, 2 mouse
    // Whether the window procedure sees the message; the result of SendMessage is 1 in both cases.
    bool delivered;
};

TEST_F(MessageTest, HiddenWindowsGetOnlyWhatTheRulesAllow) {
    // For a hidden window the kind of capture must match the kind of message: KEYBOARD passes with
    // capture 1 but not with 2, and DOUBLE_CLICK does not pass with 1. MOUSE_MOVED, COMMAND and
    // CLOCKTICK need no capture.
    const DeliveryCase cases[] = {
        {PAINT, false, 0, false},          {PAINT, true, 0, true},
        {BORDER, false, 0, false},         {KEYBOARD, false, 0, false},
        {KEYBOARD, false, 1, true},        {SHIFT_CHANGED, false, 1, true},
        {KEYBOARD, false, 2, false},       {LEFT_BUTTON, false, 0, false},
        {LEFT_BUTTON, false, 2, true},     {RIGHT_BUTTON, false, 2, true},
        {DOUBLE_CLICK, false, 1, false},   {BUTTON_RELEASED, false, 2, true},
        {MOUSE_MOVED, false, 0, true},     {COMMAND, false, 0, true},
        {CLOCKTICK, false, 0, true},
    };
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(MessageName(c.message) + (c.visible ? " visible" : " hidden") +
                     " capture " + std::to_string(c.capture));
        Window* w = Make(0, 0, 3, 3, nullptr, c.visible ? ATTR_VISIBLE : 0);
        // Both holders are set in each round, so the window captured in the previous case does not
        // stay a holder.
        messageSystem.keyboardCaptureWindow = c.capture == 1 ? w : nullptr;
        messageSystem.mouseCaptureWindow = c.capture == 2 ? w : nullptr;
        // Drops what creating the window logged; otherwise the PAINT and BORDER rows could count
        // messages from creation.
        messageLog.Clear();
        // A message held back from a hidden window still gives 1, because 0 is the sign of a
        // refusal by the window procedure.
        EXPECT_EQ(SendMessage(w, c.message, 0, 0), 1);
        EXPECT_EQ(messageLog.Count(c.message, w), c.delivered ? 1 : 0);
    }
}

TEST_F(MessageTest, ARefusalSuppressesTheSystemAction) {
    Window* w = Make(0, 0, 3, 3, nullptr, ATTR_VISIBLE, RefusingProc);
    refusedMessage = CAPTURE_MOUSE;
    EXPECT_EQ(SendMessage(w, CAPTURE_MOUSE, 0, 0), 0);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, nullptr);

    refusedMessage = SHOW_CURSOR;
    EXPECT_EQ(SendMessage(w, SHOW_CURSOR, 1, 0), 0);
    EXPECT_FALSE(console.CursorVisible());  // InitMessageSystem hid it

    // The same message with the refusal lifted, which shows that the refusal alone kept the cursor
    // hidden above.
    refusedMessage = -1;
    EXPECT_EQ(SendMessage(w, SHOW_CURSOR, 1, 0), 1);
    EXPECT_TRUE(console.CursorVisible());
    EXPECT_EQ(console.CursorShape(), platform::CURSOR_BLOCK);
}

TEST_F(MessageTest, CursorMessagesPlaceAndShapeTheCursor) {
    // The first parameter picks the shape: 0 gives the underline, 1 the block.
    EXPECT_EQ(SendMessage(nullptr, SHOW_CURSOR, 0, 0), 1);
    EXPECT_EQ(console.CursorShape(), platform::CURSOR_UNDERLINE);
    SendMessage(nullptr, SHOW_CURSOR, 1, 0);
    SendMessage(nullptr, HIDE_CURSOR, 0, 0);
    // Hiding does not keep the block set two lines earlier: the shape goes back to the underline
    // with the hidden bit added.
    EXPECT_EQ(console.CursorShape(), platform::CURSOR_UNDERLINE | platform::CURSOR_HIDDEN_BIT);

    SendMessage(nullptr, KEYBOARD_CURSOR, 7, 9);
    int column = -1, row = -1;
    // The position comes back through the two pointers packed into the parameters, not through the
    // result.
    SendMessage(nullptr, CURRENT_KEYBOARD_CURSOR, PtrParam(&column), PtrParam(&row));
    EXPECT_EQ(column, 7);
    EXPECT_EQ(row, 9);

    // Client coordinates, and only for the window with the focus.
    Window* w = CreateWindow(NORMAL, "T", 10, 5, 8, 20, nullptr, nullptr, LoggingProc,
                             ATTR_VISIBLE | ATTR_BORDER | ATTR_MENUBAR);
    // The window does not have the focus yet, so the cursor stays at column 7 from the call above.
    SendMessage(w, KEYBOARD_CURSOR, 1, 1);
    EXPECT_EQ(console.CursorColumn(), 7);
    focusWindow = w;
    SendMessage(w, KEYBOARD_CURSOR, 1, 1);
    // Left edge 10, plus 1 for the border, plus client column 1 makes 12. In the same way row 8 is
    // top 5, plus 2 rows above the client area, plus client row 1.
    EXPECT_EQ(console.CursorColumn(), 12);
    EXPECT_EQ(console.CursorRow(), 8);  // title and menu bar above the client area
}

TEST_F(MessageTest, StopRestoresTheCursorSavedAtStartAndEndsTheLoop) {
    // The session's InitMessageSystem saved the visible underline cursor at (0, 0).
    SendMessage(nullptr, KEYBOARD_CURSOR, 30, 10);
    PostMessage(nullptr, STOP, 0, 0);
    // Posted behind STOP, so the pass ends before reaching it and it is the one message still
    // counted below.
    PostMessage(nullptr, COMMAND, 1, 0);
    EXPECT_EQ(DispatchMessages(), 0);
    EXPECT_TRUE(console.CursorVisible());
    EXPECT_EQ(console.CursorColumn(), 0);
    EXPECT_FALSE(messageSystem.timerHooked);
    EXPECT_EQ(messageSystem.messageCount, 1);  // left for a next pass
}

TEST_F(MessageTest, EndDialogEndsThePassAndLeavesTheRestForTheNext) {
    Window* w = Make(0, 0, 3, 3);
    session.Pump();
    messageLog.Clear();
    PostMessage(w, COMMAND, 1, 0);
    PostMessage(w, ENDDIALOG, 0, 0);
    PostMessage(w, COMMAND, 2, 0);
    // 0 tells the caller's loop to end. The pass stops right after ENDDIALOG, with the second
    // COMMAND still queued.
    EXPECT_EQ(DispatchMessages(), 0);
    EXPECT_EQ(messageLog.Names(w), (std::vector<std::string>{"COMMAND", "ENDDIALOG"}));
    EXPECT_EQ(DispatchMessages(), 1);
    // The log was not cleared between the passes, so this counts one COMMAND from each.
    EXPECT_EQ(messageLog.Count(COMMAND, w), 2);
}

// --- Queues

TEST_F(MessageTest, BothQueuesHoldFiftyAndDropTheRest) {
    Window* w = Make(0, 0, 3, 3);
    session.Pump();
    messageLog.Clear();
    // Command numbers that NORMAL does not act on.
    for (int i = 0; i < 60; ++i) PostMessage(w, COMMAND, 1000 + i, 0);
    // Of the numbers 1000 to 1059 the first 50 stay queued, and posting to a full queue drops the
    // new message.
    EXPECT_EQ(messageSystem.messageCount, QUEUE_SIZE);
    // Key events carry no window of their own; with no capture they go to the focus window.
    focusWindow = w;
    // One more than fits, so 50 of the 51 keys arrive.
    for (int i = 0; i < 51; ++i) QueueEvent(KEYBOARD, 'a', 0);
    DispatchMessages();
    EXPECT_EQ(messageLog.Count(COMMAND, w), 50);
    // 1049 is the fiftieth number, which shows that the newest messages were dropped and not the
    // oldest.
    EXPECT_EQ(messageLog.Last(COMMAND, w)->p1, 1049);
    EXPECT_EQ(messageLog.Count(KEYBOARD, w), 50);

    // The rings wrap: another full round still arrives in order.
    messageLog.Clear();
    for (int i = 0; i < 50; ++i) PostMessage(w, COMMAND, 2000 + i, 0);
    DispatchMessages();
    ASSERT_EQ(messageLog.Count(COMMAND, w), 50);
    EXPECT_EQ(messageLog.entries.front().p1, 2000);
}

TEST_F(MessageTest, MessagesPostedDuringAPassArriveInTheSamePass) {
    auto poster = [](Window* w, int message, MessageParam p1, MessageParam p2) -> int {
        // Each COMMAND below 3 posts its successor, so 0, 1, 2 and 3 arrive, four in all. The
        // limit also ends the chain, since a pass goes on as long as messages keep being posted.
        if (message == COMMAND && p1 < 3) PostMessage(w, COMMAND, p1 + 1, 0);
        return LoggingProc(w, message, p1, p2);
    };
    Window* target = Make(0, 0, 3, 3, nullptr, ATTR_VISIBLE, poster);
    session.Pump();
    messageLog.Clear();
    PostMessage(target, COMMAND, 0, 0);
    DispatchMessages();
    EXPECT_EQ(messageLog.Count(COMMAND, target), 4);
}

TEST_F(MessageTest, MessagesToAFreedWindowAreDropped) {
    Window* w = Make(0, 0, 3, 3);
    SendMessage(w, CAPTURE_MOUSE, 0, 0);
    SendMessage(w, CAPTURE_CLOCK, 0, 0);
    session.Pump();
    PostMessage(w, COMMAND, 1, 0);
    // Closing frees the window while a COMMAND for it is still queued, and must also clear each
    // capture field that points to it.
    SendMessage(w, CLOSE_WINDOW, 0, 0);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, nullptr);
    EXPECT_EQ(messageSystem.clockWindow, nullptr);
    messageLog.Clear();
    DispatchMessages();  // under ASan this would report a use after free
    // Counts for any window, as w no longer points to a live one.
    EXPECT_EQ(messageLog.Count(COMMAND), 0);
}

// --- Captures

TEST_F(MessageTest, CapturesStackAndReleaseFromAnyPlace) {
    Window* a = Make(0, 0, 3, 3);
    Window* b = Make(5, 0, 3, 3);
    Window* c = Make(10, 0, 3, 3);
    // A reference to the global field, so each check below reads the current holder.
    Window*& holder = messageSystem.keyboardCaptureWindow;

    SendMessage(a, CAPTURE_KEYBOARD, 0, 0);
    SendMessage(b, CAPTURE_KEYBOARD, 1, 0);
    SendMessage(c, CAPTURE_KEYBOARD, 0, 0);
    EXPECT_EQ(holder, c);
    // Each holder links to the one it displaced, so the stack reads c, b, a from the top.
    EXPECT_EQ(c->displacedKeyboardCapture, b);

    // b leaves the middle of the stack; c now displaces a.
    SendMessage(b, RELEASE_KEYBOARD, 0, 0);
    EXPECT_EQ(holder, c);
    EXPECT_EQ(c->displacedKeyboardCapture, a);
    EXPECT_EQ(b->displacedKeyboardCapture, nullptr);

    // Releasing the top holder hands the capture back along its link, here to a.
    SendMessage(c, RELEASE_KEYBOARD, 0, 0);
    EXPECT_EQ(holder, a);
    SendMessage(a, RELEASE_KEYBOARD, 0, 0);
    EXPECT_EQ(holder, nullptr);

    // A window that is on no stack changes nothing but its own link and the flag.
    SendMessage(a, CAPTURE_KEYBOARD, 1, 0);
    // a captured with the exclusive flag at 1, so the 0 checked below comes from this release by
    // b, which holds nothing.
    SendMessage(b, RELEASE_KEYBOARD, 0, 0);
    EXPECT_EQ(holder, a);
    EXPECT_EQ(messageSystem.keyboardCaptureExclusive, 0);
}

TEST_F(MessageTest, AKeeperHoldsTheDisplacedCaptureUntilAForcedRelease) {
    Window* owner = Make(0, 0, 3, 3);
    Window* moved = Make(5, 0, 3, 3);
    Window* keeper = Make(10, 0, 3, 3);
    SendMessage(owner, CAPTURE_MOUSE, 0, 0);
    // The second parameter names the window that keeps the link to the displaced holder. The new
    // holder's own link stays null.
    SendMessage(moved, CAPTURE_MOUSE, 1, PtrParam(keeper));
    EXPECT_EQ(messageSystem.mouseCaptureWindow, moved);
    EXPECT_EQ(keeper->displacedMouseCapture, owner);
    EXPECT_EQ(moved->displacedMouseCapture, nullptr);
    // The keeper is not the holder itself, so it passes 1 to force the release; the capture then
    // goes back to owner through the keeper's link.
    SendMessage(keeper, RELEASE_MOUSE, 1, 0);
    EXPECT_EQ(messageSystem.mouseCaptureWindow, owner);
    EXPECT_EQ(keeper->displacedMouseCapture, nullptr);
}

// A capture holder C with a child K (which has a child G), and an unrelated window O.
class CaptureRoutingTest : public MessageTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so the reset of refusedMessage has to be called
        // explicitly.
        MessageTest::SetUp();
        // All positions are screen cells. The holder covers columns 0 to 39 and rows 0 to 11, the
        // child columns 2 to 21 and rows 2 to 7, the grandchild columns 4 to 8 and rows 4 to 5,
        // the other window columns 50 to 59 and rows 0 to 4.
        capture = Make(0, 0, 12, 40, nullptr, ATTR_VISIBLE | ATTR_BORDER);
        child = Make(2, 2, 6, 20, capture, ATTR_VISIBLE | ATTR_BORDER);
        grandchild = Make(4, 4, 2, 5, child, ATTR_VISIBLE);
        other = Make(50, 0, 5, 10, nullptr, ATTR_VISIBLE);
        session.Pump();
        messageLog.Clear();
    }
    // Gives the window that logged the message first, so later entries for the same message do not
    // affect the routing checks; null if nobody received it.
    Window* FirstRecipient(int message) const {
        for (const LoggedMessage& m : messageLog.entries)
            if (m.message == message) return m.window;
        return nullptr;
    }
    Window* capture = nullptr;
    Window* child = nullptr;
    Window* grandchild = nullptr;
    Window* other = nullptr;
};

TEST_F(CaptureRoutingTest, KeysReachADirectChildOfANonExclusiveCaptureOnly) {
    struct Case {
        int exclusive;
        Window** focus;
        Window** expected;
    };
    const Case cases[] = {
        {0, &child, &child},
        {0, &grandchild, &capture},
        {0, &other, &capture},
        {1, &child, &capture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "exclusive " << c.exclusive);
        SendMessage(capture, CAPTURE_KEYBOARD, c.exclusive, 0);
        focusWindow = *c.focus;
        messageLog.Clear();
        console.Key('k');
        session.Pump();
        EXPECT_EQ(FirstRecipient(KEYBOARD), *c.expected);
        // Ends the capture so that the next case starts with an empty stack and its own exclusive
        // flag.
        SendMessage(capture, RELEASE_KEYBOARD, 0, 0);
    }
    focusWindow = nullptr;
    messageLog.Clear();
    console.Key('k');
    session.Pump();
    EXPECT_EQ(FirstRecipient(KEYBOARD), nullptr);  // no focus, no capture: nobody
}

TEST_F(CaptureRoutingTest, MouseReachesADirectChildOfANonExclusiveCaptureOnly) {
    struct Case {
        int exclusive;
        int column, row;
        Window** expected;
        // Whether the click also gives the receiving window a SETFOCUS. The capture holder gets
        // the button without one.
        bool focusMoves;
    };
    const Case cases[] = {
        {0, 10, 3, &child, true},
        {0, 5, 5, &capture, false},  // the grandchild's cell
        {0, 70, 20, &capture, false},  // no window there
        {1, 10, 3, &capture, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "exclusive " << c.exclusive << " at " << c.column
                                        << "," << c.row);
        SendMessage(capture, CAPTURE_MOUSE, c.exclusive, 0);
        // The focus starts on an unrelated window, so a SETFOCUS to the child is a real change of
        // focus.
        focusWindow = other;
        messageLog.Clear();
        console.Click(c.column, c.row);
        session.Pump();
        EXPECT_EQ(FirstRecipient(LEFT_BUTTON), *c.expected);
        EXPECT_EQ(FirstRecipient(BUTTON_RELEASED), *c.expected);
        EXPECT_EQ(messageLog.Count(SETFOCUS, *c.expected) > 0, c.focusMoves);
        SendMessage(capture, RELEASE_MOUSE, 0, 0);
    }
}

TEST_F(CaptureRoutingTest, AClickWithoutCaptureFocusesTheWindowFirst) {
    focusWindow = nullptr;
    console.Click(55, 2);
    session.Pump();
    std::vector<std::string> names = messageLog.Names(other);
    ASSERT_GE(names.size(), 2u);
    auto setFocus = std::find(names.begin(), names.end(), "SETFOCUS");
    auto button = std::find(names.begin(), names.end(), "LEFT_BUTTON");
    // Iterators into the same list, so the smaller one is the message delivered earlier.
    EXPECT_LT(setFocus, button);
    EXPECT_EQ(focusWindow, other);
}

// --- The mouse state machine, in ticks

TEST_F(MessageTest, DoubleClickNeedsTheSecondPressWithinFiveTicksAtTheSameCell) {
    Make(0, 0, 25, 80);
    session.Pump();
    struct Case {
        int ticks;
        int column;
        bool doubleClick;
    };
    // The limit lies between 4 and 5 ticks: 4 still makes a double click, 5 does not. The last
    // case is early enough at 2 ticks but one column off.
    for (Case c : {Case{0, 4, true}, Case{4, 4, true}, Case{5, 4, false}, Case{2, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.ticks << " ticks, column " << c.column);
        console.Click(4, 4).Tick(c.ticks).Press(c.column, 4).Release();
        messageLog.Clear();
        session.Pump();
        EXPECT_EQ(messageLog.Count(DOUBLE_CLICK), c.doubleClick ? 1 : 0);
        // The first press gives one LEFT_BUTTON. The second gives DOUBLE_CLICK in its place, or a
        // second LEFT_BUTTON when it comes too late or in another cell.
        EXPECT_EQ(messageLog.Count(LEFT_BUTTON), c.doubleClick ? 1 : 2);
        EXPECT_EQ(messageLog.Count(BUTTON_RELEASED), 2);
        console.Tick(10);  // the double-click window closes before the next case
        session.Pump();
    }
}

TEST_F(MessageTest, ADoubleClickHeldDownRestartsTheRepeat) {
    Make(0, 0, 25, 80);
    session.Pump();
    messageLog.Clear();
    // The second press stays down for 0 + 6 + 1 = 7 ticks, long enough for the held button to
    // repeat. The log then shows two LEFT_BUTTONs between the DOUBLE_CLICK and the release.
    console.Click(3, 3).Press(3, 3).Tick(0).Tick(6).Tick(1).Release();
    session.Pump();
    EXPECT_EQ(InputLog(), (std::vector<std::string>{
                              "MOUSE_MOVED 3,3", "LEFT_BUTTON 3,3", "BUTTON_RELEASED 3,3",
                              "DOUBLE_CLICK 3,3", "LEFT_BUTTON 3,3", "LEFT_BUTTON 3,3",
                              "BUTTON_RELEASED 3,3"}));
}

TEST_F(MessageTest, HoldingRepeatsAfterSevenTicksThenEveryTick) {
    Make(0, 0, 25, 80);
    session.Pump();
    console.Press(2, 2);
    session.Pump();
    // Removes the LEFT_BUTTON of the press itself, so only repeats are counted.
    messageLog.Clear();
    std::vector<int> repeatsPerTick;
    for (int tick = 1; tick <= 9; ++tick) {
        console.Tick(1);
        session.Pump();
        repeatsPerTick.push_back(messageLog.Count(LEFT_BUTTON));
        messageLog.Clear();
    }
    // Ticks 1 to 6 give nothing; ticks 7, 8 and 9 give one repeat each.
    EXPECT_EQ(repeatsPerTick, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST_F(MessageTest, DraggingGivesAButtonMessagePerNewCell) {
    Make(0, 0, 25, 80);
    session.Pump();
    messageLog.Clear();
    // The second move to 3,2 changes no cell and gives no message. Each real move gives
    // MOUSE_MOVED first, then LEFT_BUTTON.
    console.Press(2, 2).MoveMouse(3, 2).MoveMouse(3, 2).MoveMouse(4, 3).Release();
    session.Pump();
    EXPECT_EQ(InputLog(), (std::vector<std::string>{
                              "MOUSE_MOVED 2,2", "LEFT_BUTTON 2,2", "MOUSE_MOVED 3,2",
                              "LEFT_BUTTON 3,2", "MOUSE_MOVED 4,3", "LEFT_BUTTON 4,3",
                              "BUTTON_RELEASED 4,3"}));
}

TEST_F(MessageTest, ReleaseReportsThePositionOfThePreviousPass) {
    Make(0, 0, 25, 80);
    session.Pump();
    messageLog.Clear();
    // The button comes up at a new position. BUTTON_RELEASED still carries 3,3, and the move to
    // 7,8 is reported after it.
    console.Press(3, 3).Release(7, 8);
    session.Pump();
    EXPECT_EQ(InputLog(),
              (std::vector<std::string>{"MOUSE_MOVED 3,3", "LEFT_BUTTON 3,3",
                                        "BUTTON_RELEASED 3,3", "MOUSE_MOVED 7,8"}));
}

TEST_F(MessageTest, TheRightButtonRepeatsInEveryPass) {
    Make(0, 0, 25, 80);
    session.Pump();
    messageLog.Clear();
    console.RightPress(1, 1).Tick(0).Tick(0).RightRelease().Tick(0);
    session.Pump();
    // One message for the press and one for each of the two zero-tick passes while the button is
    // down. Unlike the left button it has no delay before repeating; the release and the last pass
    // add none.
    EXPECT_EQ(messageLog.Count(RIGHT_BUTTON), 3);
}

TEST_F(MessageTest, WithoutAMouseNoMouseEventsArise) {
    Make(0, 0, 25, 80);
    console.SetMousePresent(false);
    messageLog.Clear();
    console.Click(5, 5).RightPress(1, 1).Tick(1);
    session.Pump();
    EXPECT_EQ(InputLog(), std::vector<std::string>{});
    EXPECT_EQ(SendMessage(nullptr, MOUSE_INSTALLED, 0, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, TESTMOUSE, 0, 0), 0);
}

TEST_F(MessageTest, WaitMouseReturnsWhenTheButtonsAreUp) {
    console.Press(1, 1);
    session.Pump();
    // The callback scripts the release only once the wait has begun, so WAITMOUSE has to go on
    // past a button that is still down.
    console.Then([&] { console.Tick(3).Release(); });
    SendMessage(nullptr, WAITMOUSE, 0, 0);
    EXPECT_EQ(SendMessage(nullptr, TESTMOUSE, 0, 0), 0);

    console.RightPress(1, 1);
    session.Pump();
    // TESTMOUSE gives 2 for the right button and 0 when no button is down.
    EXPECT_EQ(SendMessage(nullptr, TESTMOUSE, 0, 0), 2);
    // No release is scripted this time, so the wait goes on until the script runs out. The
    // exception shows that it does not return while a button is held.
    EXPECT_THROW(SendMessage(nullptr, WAITMOUSE, 0, 0), platform::ScriptExhausted);
}

TEST_F(MessageTest, WaitKeyboardDropsTheRepeatsOfAHeldKey) {
    console.HoldKey(KEY_DN);
    // Two repeats arrive before the key comes up. WAITKEYBOARD must swallow both, otherwise a key
    // would still be waiting at the end.
    console.Then([&] { console.HoldKey(KEY_DN).HoldKey(KEY_DN).ReleaseKey(); });
    console.TakeElapsedTicks();  // the key goes down
    SendMessage(nullptr, WAITKEYBOARD, 0, 0);
    EXPECT_TRUE(console.LastKeyReleased());
    EXPECT_FALSE(console.KeyWaiting());
}

// --- Keys

TEST_F(MessageTest, ShiftChangesAreReportedAroundAKeyWithModifiers) {
    Window* w = Make(0, 0, 3, 3);
    focusWindow = w;
    session.Pump();
    messageLog.Clear();
    // The modifier is reported before its key, and its end in the following pass. The second Ctrl
    // state equals the first and gives no message.
    console.Key('x', SHIFT_ALT).Tick(0).Shift(SHIFT_CTRL).Shift(SHIFT_CTRL);
    session.Pump();
    EXPECT_EQ(InputLog(), (std::vector<std::string>{"SHIFT_CHANGED 8,0", "KEYBOARD 120,8",
                                                    "SHIFT_CHANGED 0,0", "SHIFT_CHANGED 4,0"}));
}

TEST_F(MessageTest, KeypadDigitsWithShiftBecomeCursorKeys) {
    Window* w = Make(0, 0, 3, 3);
    focusWindow = w;
    session.Pump();
    struct Case {
        KeyCode typed;
        std::uint8_t shift;
        KeyCode arrives;
    };
    // Only the left and right Shift bits convert a key: '7' without Shift and '.' with Ctrl arrive
    // as typed. '5' has no cursor key and stays a digit, as do letters.
    const Case cases[] = {
        {'0', SHIFT_LEFT, KEY_SHIFT_INS}, {'1', SHIFT_RIGHT, KEY_END}, {'2', SHIFT_LEFT, KEY_DN},
        {'3', SHIFT_LEFT, KEY_PGDN},      {'4', SHIFT_LEFT, KEY_LEFT}, {'5', SHIFT_LEFT, '5'},
        {'6', SHIFT_LEFT, KEY_RIGHT},     {'7', SHIFT_LEFT, KEY_HOME}, {'8', SHIFT_LEFT, KEY_UP},
        {'9', SHIFT_LEFT, KEY_PGUP},      {'.', SHIFT_LEFT, KEY_SHIFT_DEL},
        {KEY_DEL, SHIFT_RIGHT, KEY_SHIFT_DEL}, {KEY_INS, SHIFT_LEFT, KEY_SHIFT_INS},
        {'7', 0, '7'},                    {'.', SHIFT_CTRL, '.'},      {'A', SHIFT_LEFT, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.typed << " shift " << int(c.shift));
        messageLog.Clear();
        console.Key(c.typed, c.shift);
        session.Pump();
        const LoggedMessage* key = messageLog.Last(KEYBOARD, w);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->p1, c.arrives);
        // The converted key still carries the shift state it was typed with.
        EXPECT_EQ(key->p2, c.shift);
    }
    // Digits and '.' that the layout gave with Shift (French, Belgian, Czech) stay typed.
    for (KeyCode typed : {'0', '1', '9', '.'}) {
        SCOPED_TRACE(testing::Message() << "layout key " << typed);
        messageLog.Clear();
        console.LayoutKey(typed, SHIFT_LEFT);
        session.Pump();
        const LoggedMessage* key = messageLog.Last(KEYBOARD, w);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->p1, typed);
        EXPECT_EQ(key->p2, SHIFT_LEFT);
    }
}

// --- The clock

TEST_F(MessageTest, ClockTextsForTheHoursOfTheDay) {
    // The lambda below captures nothing, so the time it reports has to live in statics that the
    // loop can change.
    static int hour = 0, minute = 0;
    messageSystem.localTime = [](int& h, int& m) { h = hour, m = minute; };
    Window* w = Make(0, 0, 3, 3);
    SendMessage(w, CAPTURE_CLOCK, 0, 0);
    struct Case {
        int hour, minute;
        const char* text;
    };
    // The order of the cases matters: the separator alternates between colon and space from one
    // clock tick to the next, starting with the colon. Hour 0 reads 12am and 13 reads " 1" with
    // pm, so the text keeps its width.
    const Case cases[] = {{0, 0, "12:00am "},  {0, 5, "12 05am "}, {9, 30, " 9:30am "},
                          {11, 59, "11 59am "}, {12, 0, "12:00pm "}, {13, 7, " 1 07pm "},
                          {23, 59, "11:59pm "}};
    // The first clock message comes one tick after the capture; from then on each case needs the
    // full 19 ticks added at the end of the loop.
    console.Tick(1);
    for (const Case& c : cases) {
        hour = c.hour, minute = c.minute;
        messageLog.Clear();
        session.Pump();
        const LoggedMessage* tick = messageLog.Last(CLOCKTICK, w);
        ASSERT_NE(tick, nullptr) << c.text;
        // The first parameter of CLOCKTICK is a pointer to the text.
        EXPECT_STREQ(ParamPtr<const char>(tick->p1), c.text);
        console.Tick(19);
    }
}

TEST_F(MessageTest, TheClockTicksEveryNineteenTicksUntilReleased) {
    messageSystem.localTime = [](int& h, int& m) { h = 10, m = 0; };
    Window* w = Make(0, 0, 3, 3);
    SendMessage(w, CAPTURE_CLOCK, 0, 0);
    std::vector<int> ticksAt;
    for (int t = 1; t <= 40; ++t) {
        console.Tick(1);
        messageLog.Clear();
        session.Pump();
        if (messageLog.Count(CLOCKTICK, w) > 0) ticksAt.push_back(t);
    }
    // First at tick 1, then at 1 + 19 = 20 and 20 + 19 = 39.
    EXPECT_EQ(ticksAt, (std::vector<int>{1, 20, 39}));
    SendMessage(nullptr, RELEASE_CLOCK, 0, 0);
    messageLog.Clear();
    // 51 ticks would be enough for at least two more clock messages if the capture were still in
    // place.
    console.Tick(50).Tick(1);
    session.Pump();
    EXPECT_EQ(messageLog.Count(CLOCKTICK), 0);
}

// --- Waiting for input

TEST_F(MessageTest, AnIdlePassWaitsUntilTheNearestTimer) {
    Window* w = Make(0, 0, 25, 80);
    session.Pump();
    // Only a pass that follows an idle one waits, so the helper first pumps an empty pass and then
    // measures the wait of the next.
    auto waitAfterIdlePass = [&] {
        console.Tick(0);
        session.Pump();  // this pass delivers nothing
        Ticks timeout{-1};
        // Runs while DispatchMessages is waiting: it notes the timeout, then scripts an empty tick
        // so that the wait can end instead of running out of script.
        console.Then([&] { timeout = console.LastWaitTimeout(); console.Tick(0); });
        DispatchMessages();
        return timeout;
    };
    // No clock, double click or held button is pending, so there is no limit to the wait.
    EXPECT_EQ(waitAfterIdlePass(), Ticks::max());

    SendMessage(w, CAPTURE_CLOCK, 0, 0);
    // The first tick fires the clock and 5 of the next 19 ticks pass, which leaves 14.
    console.Tick(1).Tick(5);
    session.Pump();
    EXPECT_EQ(waitAfterIdlePass(), Ticks(14));

    // 2 of the 5 double-click ticks have passed, leaving 3. The clock still has 14 - 2 = 12 to go,
    // so the nearer timer decides.
    console.Click(1, 1).Tick(2);
    session.Pump();
    EXPECT_EQ(waitAfterIdlePass(), Ticks(3));  // the double-click window

    // The 5 ticks close the double-click window first. The held button then asks for a pass every
    // tick, which is nearer than the clock.
    console.Tick(5).Press(9, 9);
    session.Pump();
    EXPECT_EQ(waitAfterIdlePass(), Ticks(1));  // a button is held
}

TEST_F(MessageTest, ABusyLoopNeverWaits) {
    session.Pump();
    SetBusyLoop(true);
    int waits = console.Waits();
    for (int i = 0; i < 5; ++i) DispatchMessages();  // nothing is scripted: a wait would throw
    EXPECT_EQ(console.Waits(), waits);
    SetBusyLoop(false);
    // With the flag off the same call waits again and meets an empty script, which proves that the
    // five passes above really skipped the wait.
    EXPECT_THROW(DispatchMessages(), platform::ScriptExhausted);
}

// --- Disk errors

TEST_F(MessageTest, ADiskErrorIsReportedOnceWithTheDriveLetter) {
    // 0 means no error is pending. Below, 1 stands for a question answered with true and 2 for one
    // answered with false.
    EXPECT_EQ(ReportDiskError(), 0);
    // The question is a plain function: what it was asked and answers lives outside it,
    // set anew on every run of the test.
    static std::string asked;
    static bool answer;
    asked.clear();
    answer = true;
    SetDiskErrorQuestion([](const char* text) {
        // Copies the text, so the checks do not depend on how long the caller's buffer lives.
        asked = text;
        return answer;
    });
    // The hook takes a drive number counted from 0, so 2 is drive C and 0 is drive A.
    CriticalErrorHook(2);
    EXPECT_EQ(ReportDiskError(), 1);
    EXPECT_EQ(asked, "Error accessing drive C");
    // The report above used up the pending error, so asking again finds none.
    EXPECT_EQ(ReportDiskError(), 0);
    answer = false;
    CriticalErrorHook(0);
    EXPECT_EQ(ReportDiskError(), 2);
    EXPECT_EQ(asked, "Error accessing drive A");
    // This path takes the drive letter itself rather than a number, but ends in the same question.
    platform::RecordDiskError('D');  // a failing host file operation
    EXPECT_EQ(ReportDiskError(), 2);
    EXPECT_EQ(asked, "Error accessing drive D");
    SetDiskErrorQuestion(nullptr);
    CriticalErrorHook(1);
    EXPECT_EQ(ReportDiskError(), 2);  // no box to ask with: cancel
}

}  // namespace
