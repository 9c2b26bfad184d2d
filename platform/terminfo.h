// The few terminfo facts the terminal console needs, read once at start-up. Only this file
// sees the terminfo headers (they define many macros).
#pragma once

#include <string>

namespace platform {

struct TerminfoFacts {
    bool found = false;          // an entry was loaded (for TERM, or the fallback)
    std::string name;            // the entry that was loaded
    bool cursorAddressing = false;  // cup
    std::string enterAltScreen;  // smcup, empty when the terminal has none
    std::string exitAltScreen;   // rmcup
    std::string enterGraphics;   // smacs
    std::string exitGraphics;    // rmacs
    std::string enableGraphics;  // enacs
    std::string graphicsChars;   // acsc pairs
    std::string cursorBlock;     // Ss with a blinking block, if Ss exists
    std::string cursorUnderline; // Ss with a blinking underline
    std::string cursorReset;     // Se
    int colors = 0;
    bool bold = false;             // bold
    bool dim = false;              // dim
    bool underline = false;        // smul
    bool backgroundErase = false;  // bce
    bool mouse = false;            // kmous
};

// Loads the entry for `term`; an unknown terminal falls back to xterm-256color, as the
// entries of many newer emulators are missing on hosts. `fd` is the terminal.
TerminfoFacts LoadTerminfo(const std::string& term, int fd);

}  // namespace platform
