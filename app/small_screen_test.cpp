// kv on a screen smaller than 80x25 but not below its least size: every menu, cascade and
// dialog opens wholly on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kolvaran_fixture.h"
#include "app/program_entry.h"
#include "core/window.h"

namespace {

struct ScreenSize {
    int width, height;
};

class SmallScreenTest : public KolvaranFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    SmallScreenTest() { console.ResizeScreen(GetParam().width, GetParam().height); }

    // Every window shown lies on the screen, its shadow included.
    void ExpectAllOnScreen(const std::string& what) const {
        for (Window* w = windowSystem.zHead; w != nullptr; w = w->zNext) {
            if (!IsShownOnScreen(w) || w->windowClass == APPLICATION) continue;
            const int shadow = (w->attributes & ATTR_SHADOW) != 0 && w->parentWindow == nullptr ? 1 : 0;
            EXPECT_GE(w->rect.left, 0) << what << ": " << ClassName(w->windowClass);
            EXPECT_GE(w->rect.top, 0) << what << ": " << ClassName(w->windowClass);
            EXPECT_LE(w->rect.right + shadow, console.Width() - 1) << what << ": " << ClassName(w->windowClass);
            EXPECT_LE(w->rect.bottom, console.Height() - 1) << what << ": " << ClassName(w->windowClass);
        }
    }

    // The controls of the dialog on top lie inside its frame, and none (with its shadow)
    // covers another; group boxes hold others and are left out.
    void ExpectControlsApart(const std::string& what) const {
        Window* dialog = nullptr;
        for (Window* w = windowSystem.zHead; w != nullptr && dialog == nullptr; w = w->zNext)
            if (IsShownOnScreen(w) && w->windowClass == DIALOG) dialog = w;
        ASSERT_NE(dialog, nullptr) << what;
        const Rect inside = ClientAreaRect(dialog);
        std::vector<Rect> taken;
        for (Window* w = FirstChild(dialog); w != nullptr; w = NextSibling(dialog, w)) {
            EXPECT_EQ(RectIntersection(w->rect, inside), w->rect) << what << ": " << ClassName(w->windowClass);
            if (w->windowClass == BOX) continue;
            Rect r = w->rect;
            if (w->windowClass == BUTTON) ++r.right, ++r.bottom;
            for (const Rect& other : taken)
                EXPECT_TRUE(RectIsEmpty(RectIntersection(r, other))) << what << ": " << ClassName(w->windowClass);
            taken.push_back(r);
        }
    }
};

// The dialogs wider than the screen (the lists, the description, a program's commands) are
// made as wide as the screen, their controls fitted inside.
TEST_P(SmallScreenTest, DialogsWiderThanTheScreenAreFittedToIt) {
    console.ClearScript();
    Then([this] {
        ASSERT_TRUE(ScreenHas("Run A Program"));
        ExpectAllOnScreen("the first list");
        ExpectControlsApart("the first list");
        EXPECT_TRUE(ScreenHas("OK")) << "its buttons";
        console.Key(KEY_ESC);
    });
    Alt(KEY_ALT_O);
    Key('p');
    Key('a');
    Then([this] {
        ASSERT_TRUE(ScreenHas("Add A Program"));
        ExpectAllOnScreen("Add A Program");
        ExpectControlsApart("Add A Program");
        console.Key(KEY_ESC);
    });
    Then([this] { EXPECT_FALSE(ScreenHas("Add A Program")); });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_P(SmallScreenTest, TheAutoexecCascadeAndTheOptionsDialogsLieOnTheScreen) {
    Alt(KEY_ALT_O);
    Key('a');
    Then([this] {
        ASSERT_TRUE(ScreenHas("Link Config"));
        ExpectAllOnScreen("the Autoexec cascade");
        console.Key(KEY_ESC);
        console.Key(KEY_ESC);
    });
    struct {
        char row;
        const char* shows;
    } dialogs[] = {{'d', "Status bar"}, {'b', "Boot Drive [A-Z]:"}, {'h', "Home Directory:"}};
    for (const auto& d : dialogs) {
        Alt(KEY_ALT_O);
        Key(static_cast<KeyCode>(d.row));
        Then([this, d] {
            ASSERT_TRUE(ScreenHas(d.shows));
            ExpectAllOnScreen(d.shows);
            console.Key(KEY_ESC);
        });
        Then([this, d] { EXPECT_FALSE(ScreenHas(d.shows)); });
    }
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

// 60x20, and the least size the program works on.
INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreenTest,
                         ::testing::Values(ScreenSize{60, 20}, ScreenSize{kLeastScreenWidth, kLeastScreenHeight}),
                         [](const ::testing::TestParamInfo<ScreenSize>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
