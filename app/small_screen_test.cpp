// kv on a screen smaller than 80x25 but not below its least size: every menu, cascade and
// dialog opens wholly on the screen.
#include <gtest/gtest.h>

#include <string>

#include "app/kolvaran_fixture.h"
#include "core/window.h"

namespace {

class SmallScreenTest : public KolvaranFixture {
protected:
    SmallScreenTest() { console.ResizeScreen(60, 20); }

    // Every window shown lies on the screen, its shadow included.
    void ExpectAllOnScreen(const std::string& what) const {
        for (Window* w = windowSystem.zHead; w != nullptr; w = w->zNext) {
            if (!IsShownOnScreen(w) || w->windowClass == APPLICATION) continue;
            const int shadow = (w->attributes & ATTR_SHADOW) != 0 && w->parentWindow == nullptr ? 1 : 0;
            EXPECT_GE(w->rect.left, 0) << what << ": " << ClassName(w->windowClass);
            EXPECT_GE(w->rect.top, 0) << what << ": " << ClassName(w->windowClass);
            EXPECT_LE(w->rect.right + shadow, 59) << what << ": " << ClassName(w->windowClass);
            EXPECT_LE(w->rect.bottom, 19) << what << ": " << ClassName(w->windowClass);
        }
    }
};

TEST_F(SmallScreenTest, TheAutoexecCascadeAndTheOptionsDialogsLieOnTheScreen) {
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

}  // namespace
