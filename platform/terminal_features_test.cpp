/*
 * Loads terminfo entries from the host and checks what FeaturesFor makes of them: colours,
 * attributes and cursor for several terminals, then the choice of character set. The host needs an
 * entry for each terminal named.
 */
#include "platform/terminal_features.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The renderer's set-up from the host's own terminfo entries.
TEST(TerminalFeatures, FromTheTerminfoEntries) {
    using Colors = RendererFeatures::Colors;
    struct {
        const char* term;
        bool noColor;
        Colors colors;
        bool monochrome;
        bool dim;
        const char* cursorBlock;
    } cases[] = {
        {"xterm-256color", false, Colors::Sixteen, false, true, "\x1b[1 q"},
        {"xterm-256color", true, Colors::None, true, true, "\x1b[1 q"},  // NO_COLOR
        {"vt100", false, Colors::None, true, false, "\x1b[1 q"},
        {"linux", false, Colors::DimBackgrounds, false, true, "\x1b[?6c"},
        // No Ss in the entry, but screen and tmux pass DECSCUSR on.
        {"screen-256color", false, Colors::Sixteen, false, true, "\x1b[1 q"},
        {"tmux-256color", false, Colors::Sixteen, false, true, "\x1b[1 q"},
    };
    for (const auto& c : cases) {
        const TerminfoFacts facts = LoadTerminfo(c.term, -1);
        // A missing entry ends the whole table here, since the checks below would mean nothing
        // without it.
        ASSERT_EQ(facts.name, c.term) << "no terminfo entry on the host";
        TerminalTraits traits;
        traits.term = c.term;
        traits.utf8 = true;
        traits.noColor = c.noColor;
        const TerminalFeatures f = FeaturesFor(facts, traits);
        EXPECT_EQ(f.renderer.colors, c.colors) << c.term;
        EXPECT_EQ(f.monochrome, c.monochrome) << c.term;
        EXPECT_EQ(f.renderer.dim, c.dim) << c.term;
        EXPECT_TRUE(f.renderer.bold && f.renderer.underline) << c.term;
        // For rows whose entry has no Ss, FeaturesFor leaves the field alone, so the expected
        // value is the default of RendererFeatures.
        EXPECT_EQ(f.renderer.cursorBlock, c.cursorBlock) << c.term;
    }
}

TEST(TerminalFeatures, WithoutUtf8LinesComeFromTheLineSetWhereTheEntryHasOne) {
    TerminalTraits traits;
    traits.term = "vt100";
    // utf8 is still false here, which together with the entry's line set leads to DecGraphics.
    const TerminalFeatures f = FeaturesFor(LoadTerminfo("vt100", -1), traits);
    EXPECT_EQ(f.renderer.charset, RendererFeatures::Charset::DecGraphics);
    // The entry maps q, the horizontal line, to itself.
    EXPECT_EQ(f.renderer.graphicsMap['q'], 'q');
    // With UTF-8 on, the line set that served above is no longer considered, and wide lines rule
    // out Utf8, which leaves Ascii.
    traits.utf8 = true;
    traits.wideLines = true;  // line characters two cells wide in a UTF-8 locale
    EXPECT_EQ(FeaturesFor(LoadTerminfo("vt100", -1), traits).renderer.charset, RendererFeatures::Charset::Ascii);
}

}  // namespace
}  // namespace platform
