// kv as terminals without colours (vt100) and with eight (the Linux console) show it: the
// screen cells go through the renderer set up from the terminal's own terminfo entry, and a
// terminal model reads back what each cell looks like.
#include <gtest/gtest.h>

#include <memory>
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
    // The looks of the usable row highlighted and of a greyed one.
    auto seen = std::make_shared<std::pair<TerminalModel::Look, TerminalModel::Look>>();
    Alt(KEY_ALT_F);
    Then([this, seen] {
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
                EXPECT_NE(looks[i].look.fg % 10, looks[i].look.bg % 10) << looks[i].what << " vanishes";
            }
            for (std::size_t j = i + 1; j < std::size(looks); ++j) {
                EXPECT_NE(looks[i].look, looks[j].look)
                    << looks[i].what << " and " << looks[j].what << " both " << Describe(looks[i].look);
            }
        }
        // The highlight goes to the greyed Save.
        *seen = {looks[1].look, looks[2].look};
        console.Key(KEY_DN).Key(KEY_DN).Key(KEY_DN);
    });
    Then([this, seen] {
        // Greyed still, and other than the usable row the highlight left.
        const TerminalModel::Look look = LookAt(Shown(), "Save    ", 1);
        EXPECT_NE(look, seen->first) << "both " << Describe(look);
        EXPECT_NE(look, seen->second) << "both " << Describe(look);
        if (!features.monochrome) {
            EXPECT_NE(look.fg % 10, look.bg % 10) << "it vanishes";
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

namespace {

// A greyed row that the highlight reaches still looks greyed, in each colour scheme: other
// than the highlighted usable row, other than the greyed rows around it, and readable.
class GreyedRowTest : public KolvaranFixture {};

TEST_F(GreyedRowTest, AHighlightedGreyedRowLooksGreyedInEveryScheme) {
    struct Seen {
        int column = 0, saveRow = 0;
        std::uint8_t usableHighlighted = 0, greyed = 0;
    };
    auto seen = std::make_shared<Seen>();
    for (KeyCode scheme : {KEY_ALT_L, KEY_ALT_M, KEY_ALT_R}) {  // Color, Mono, Reverse
        Alt(KEY_ALT_O);
        Key('d');
        Then([this, scheme] {
            ASSERT_TRUE(ScreenHas("Display"));
            console.Key(scheme, SHIFT_ALT).Key(KEY_ENTER);
        });
        // The pulldown opens on the row last chosen: Home takes the highlight to New.
        Alt(KEY_ALT_F);
        Key(KEY_HOME);
        Then([this, seen] {
            ASSERT_TRUE(ScreenHas("Save as..."));
            seen->saveRow = RowOf(" Save    ");
            const int newRow = RowOf(" New    ");
            // The second letter: the first of New is its hot letter, in colours of its own.
            seen->column = static_cast<int>(console.Row(newRow).find(" New")) + 2;
            seen->usableHighlighted = console.Attr(seen->column, newRow);
            seen->greyed = console.Attr(seen->column, seen->saveRow);
            console.Key(KEY_DN).Key(KEY_DN).Key(KEY_DN);
        });
        Then([this, seen, scheme] {
            SCOPED_TRACE(scheme);
            const std::uint8_t greyedHighlighted = console.Attr(seen->column, seen->saveRow);
            EXPECT_EQ(console.Attr(seen->column + 10, seen->saveRow) >> 4, seen->usableHighlighted >> 4)
                << "the highlight covers the row";
            EXPECT_NE(greyedHighlighted, seen->usableHighlighted);
            EXPECT_NE(greyedHighlighted, seen->greyed);

            EXPECT_NE(greyedHighlighted & 0x0F, greyedHighlighted >> 4) << "it vanishes";
            console.Key(KEY_ESC);
        });
    }
    Leave();
    EXPECT_EQ(RunProgram(), 0);
}

}  // namespace
