/*
 * Turns the facts of a terminfo entry and the findings of the start-up into the renderer's
 * settings. FeaturesFor keeps no state: it picks the character set first, then the colours,
 * attributes and cursor sequences, with exceptions for the Linux console.
 */
#include "platform/terminal_features.h"

namespace platform {

// Searching at position 0 only makes this a prefix test: "linux-16color" counts, "xterm-linux"
// does not.
bool IsLinuxConsole(const std::string& term) { return term.rfind("linux", 0) == 0; }

TerminalFeatures FeaturesFor(const TerminfoFacts& facts, const TerminalTraits& traits) {
    TerminalFeatures result;
    RendererFeatures& features = result.renderer;
    const bool linuxConsole = IsLinuxConsole(traits.term);
    const bool decGraphics = !traits.utf8 && !facts.graphicsChars.empty() && !facts.enterGraphics.empty();
    // decGraphics requires a locale without UTF-8, so UTF-8 with wide line characters falls
    // through to Ascii even where the entry has a line set.
    features.charset = traits.utf8 && !traits.wideLines ? RendererFeatures::Charset::Utf8
                       : decGraphics                    ? RendererFeatures::Charset::DecGraphics
                                                        : RendererFeatures::Charset::Ascii;
    if (decGraphics) {
        features.enterGraphics = facts.enterGraphics;
        features.exitGraphics = facts.exitGraphics;
        // The text holds pairs: a line-set letter, then the character that draws it here. An
        // unpaired last character is left out, and letters from 128 up are skipped.
        for (std::size_t i = 0; i + 1 < facts.graphicsChars.size(); i += 2) {
            auto from = static_cast<unsigned char>(facts.graphicsChars[i]);
            if (from < 128) features.graphicsMap[from] = facts.graphicsChars[i + 1];
        }
    }
    // Emulators take the bright colours even where their entry says 8; the Linux console
    // has only eight backgrounds.
    result.monochrome = facts.colors < 8 || traits.noColor;
    features.colors = result.monochrome ? RendererFeatures::Colors::None
                      : linuxConsole    ? RendererFeatures::Colors::DimBackgrounds
                                        : RendererFeatures::Colors::Sixteen;
    features.bold = facts.bold;
    features.dim = facts.dim;
    features.underline = facts.underline;
    features.backgroundErase = facts.backgroundErase;
    features.synchronizedOutput = traits.synchronizedOutput;
    if (linuxConsole) {
        features.cursorBlock = "\x1b[?6c";
        features.cursorUnderline = "\x1b[?2c";
    } else if (!facts.cursorBlock.empty()) {
        features.cursorBlock = facts.cursorBlock;
        features.cursorUnderline = facts.cursorUnderline;
    }
    // Otherwise DECSCUSR, which every emulator takes and screen and tmux pass on, though
    // their entries lack Ss.
    return result;
}

}  // namespace platform
