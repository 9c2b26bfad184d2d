// kv as terminals without colours (vt100) and with eight (the Linux console) show it: the
// screen cells go through the renderer set up from the terminal's own terminfo entry, and a
// terminal model reads back what each cell looks like.
#include <gtest/gtest.h>

#include <string>

#include "app/kolvaran_fixture.h"
#include "platform/screen_renderer.h"
#include "platform/terminal_features.h"
#include "platform/terminal_model.h"
#include "platform/terminfo.h"

namespace {

using platform::TerminalModel;

struct TerminalCase {
    // The terminfo entry to load. The constructor expects the loaded entry to carry this same
    // name, so that another terminal's looks are not tested by mistake.
    const char* term;
    bool monochrome;  // kv takes its Mono scheme there
};

std::string Describe(const TerminalModel::Look& l) {
    return "fg " + std::to_string(l.fg) + " bg " + std::to_string(l.bg) + (l.bold ? " bold" : "") +
           (l.dim ? " dim" : "") + (l.underline ? " underline" : "") + (l.reverse ? " reverse" : "");
}

class TerminalLooksTest : public KolvaranFixture, public ::testing::WithParamInterface<TerminalCase> {
protected:
    // Works out the terminal's features and sets the console's monochrome flag before a test body
    // starts the program, since the program picks its colour scheme from it.
    TerminalLooksTest() {
        platform::TerminalTraits traits;
        traits.term = GetParam().term;
        traits.utf8 = true;
        const platform::TerminfoFacts facts = platform::LoadTerminfo(traits.term, -1);
        EXPECT_EQ(facts.name, traits.term) << "the host has no terminfo entry for it";
        features = platform::FeaturesFor(facts, traits);
        console.SetMonochrome(features.monochrome);
    }

    // The screen as the terminal shows it.
    TerminalModel Shown() const {
        // A new renderer and a new model for each call, so a look cannot come from an earlier
        // frame.
        platform::ScreenRenderer renderer(features.renderer);
        std::string out;
        renderer.Render(console.Cells(), console.Width(), console.Height(), {}, out);
        TerminalModel model(console.Width(), console.Height());
        model.Run(out);
        // Anything the model did not understand would make the looks read from it meaningless, so
        // that is a failure in itself.
        EXPECT_EQ(model.Unknown(), "");
        return model;
    }

    // The look of the character at `offset` into the first place `text` shows.
    TerminalModel::Look LookAt(const TerminalModel& shown, const std::string& text, int offset) const {
        const int row = RowOf(text);
        EXPECT_GE(row, 0) << text;
        // ASSERT cannot be used in a function that returns a value, so a missing text fails the
        // EXPECT above and gives a default look instead of searching row -1.
        if (row < 0) return {};
        const int column = static_cast<int>(console.Row(row).find(text)) + offset;
        return shown.At(column, row).look;
    }

    platform::TerminalFeatures features;
};

TEST_P(TerminalLooksTest, MenuRowsSelectionInactiveRowsAndHotLettersEachLookTheirOwn) {
    EXPECT_EQ(features.monochrome, GetParam().monochrome);
    // The keys and steps are queued first and play when RunProgram runs at the end; each step sees
    // the screen left by the keys before it.
    Alt(KEY_ALT_F);
    Then([this] {
        ASSERT_TRUE(ScreenHas("Save as..."));
        const TerminalModel shown = Shown();
        struct Named {
            const char* what;
            TerminalModel::Look look;
        } looks[] = {
            {"plain text", LookAt(shown, "Open...", 1)},
            {"the selected row", LookAt(shown, "New", 1)},
            {"an inactive row", LookAt(shown, "Save as...", 1)},
            {"a hot letter", LookAt(shown, "Open...", 0)},
        };
        for (std::size_t i = 0; i < std::size(looks); ++i) {
            if (!features.monochrome) {
                // Compares only the last digits, so foreground 34 on background 44 counts as the
                // same colour.
                EXPECT_NE(looks[i].look.fg % 10, looks[i].look.bg % 10) << looks[i].what << " vanishes";
            }
            // Starting at i + 1 compares each pair once: four looks give six comparisons.
            for (std::size_t j = i + 1; j < std::size(looks); ++j) {
                EXPECT_NE(looks[i].look, looks[j].look)
                    << looks[i].what << " and " << looks[j].what << " both " << Describe(looks[i].look);
            }
        }
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

TEST_P(TerminalLooksTest, TheFocusedButtonLooksOtherThanTheRest) {
    // Starts from an empty script, because the first step expects the Run A Program dialog with no
    // key sent before it.
    console.ClearScript();
    Then([this] {
        ASSERT_TRUE(ScreenHas("Run A Program"));
        console.Key(KEY_TAB);
    });
    // A step of its own, so that the program has handled Tab before the screen is read.
    Then([this] {
        const TerminalModel shown = Shown();
        // Offset 4 is the K of OK, and offset 3 below is the n of Cancel: both are letters after
        // the first, so a hot letter cannot cause the difference.
        const TerminalModel::Look focused = LookAt(shown, "   OK   ", 4);
        const TerminalModel::Look other = LookAt(shown, " Cancel ", 3);
        EXPECT_NE(focused, other) << "both " << Describe(focused);
        console.Key(KEY_ESC);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalLooksTest,
                         ::testing::Values(TerminalCase{"vt100", true}, TerminalCase{"linux", false}),
                         [](const ::testing::TestParamInfo<TerminalCase>& c) { return std::string(c.param.term); });

}  // namespace
