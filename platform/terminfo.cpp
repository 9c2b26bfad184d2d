/*
 * Copies the capabilities of one terminal from the terminfo database into a TerminfoFacts.
 * LoadTerminfo() picks the entry, and Load() makes it current, reads it through the small helpers
 * and then puts the caller's entry back.
 */
#include "platform/terminfo.h"

#include <curses.h>
#include <term.h>

namespace platform {

namespace {

std::string String(const char* cap) {
    char* s = tigetstr(const_cast<char*>(cap));
    // Null means the capability is absent, -1 that the name is no string capability; both become
    // an empty string.
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return s;
}

std::string Parameterised(const std::string& format, int value) {
    if (format.empty()) return {};
    const char* s = tiparm(format.c_str(), value);
    return s ? s : "";
}

bool Load(const std::string& term, int fd, TerminfoFacts& facts) {
    TERMINAL* previous = cur_term;
    int error = 0;
    if (setupterm(const_cast<char*>(term.c_str()), fd, &error) != OK) {
        set_curterm(previous);
        return false;
    }
    facts.found = true;
    facts.name = term;
    facts.cursorAddressing = !String("cup").empty();
    facts.enterAltScreen = String("smcup");
    facts.exitAltScreen = String("rmcup");
    facts.enterGraphics = String("smacs");
    facts.exitGraphics = String("rmacs");
    facts.enableGraphics = String("enacs");
    facts.graphicsChars = String("acsc");
    std::string ss = String("Ss");
    facts.cursorBlock = Parameterised(ss, 1);
    facts.cursorUnderline = Parameterised(ss, 3);
    facts.cursorReset = String("Se");
    facts.colors = tigetnum(const_cast<char*>("colors"));
    facts.bold = !String("bold").empty();
    facts.dim = !String("dim").empty();
    facts.underline = !String("smul").empty();
    facts.backgroundErase = tigetflag(const_cast<char*>("bce")) > 0;
    facts.mouse = !String("kmous").empty();
    // The strings are already copied into facts, so the entry can be freed once it is no longer
    // current.
    TERMINAL* mine = set_curterm(previous);
    del_curterm(mine);
    return true;
}

}  // namespace

TerminfoFacts LoadTerminfo(const std::string& term, int fd) {
    TerminfoFacts facts;
    if (!term.empty() && Load(term, fd, facts)) return facts;
    // If this fails as well, found stays false and the defaults are returned.
    Load("xterm-256color", fd, facts);
    return facts;
}

}  // namespace platform
