// What the renderer may use on a terminal, from its terminfo entry and what the start-up
// found out: the character set, the colours or the text attributes standing in for them,
// and the cursor shapes.
#pragma once

#include <string>

#include "platform/screen_renderer.h"
#include "platform/terminfo.h"

namespace platform {

struct TerminalTraits {
    std::string term;          // TERM
    bool utf8 = false;         // the locale's codeset
    bool wideLines = false;    // the line characters came out two cells wide
    bool noColor = false;      // NO_COLOR is set (to anything but an empty text)
    bool synchronizedOutput = false;
};

struct TerminalFeatures {
    RendererFeatures renderer;
    // No colours to speak of: the program should take its monochrome scheme.
    bool monochrome = false;
};

bool IsLinuxConsole(const std::string& term);

TerminalFeatures FeaturesFor(const TerminfoFacts& facts, const TerminalTraits& traits);

}  // namespace platform
