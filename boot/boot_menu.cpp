/*
 * Turns the CONFIG.SYS and AUTOEXEC.BAT texts of several choices into one pair with a boot menu,
 * and takes such a pair apart again. BuildBootMenu checks its input, writes the lines that
 * SharedEnds finds in common once, and puts what Middle leaves of each choice under that choice's
 * label. The labels tie the two files together: the menu sets %CONFIG% to one, and AUTOEXEC.BAT
 * jumps to it. SplitBootMenu reads the labels from CONFIG.SYS in either dialect, then has
 * AutoexecOf follow the jumps for each. The work is on lines in memory; a refusal returns nothing
 * and puts the reason in `error`.
 */
#include "boot/boot_menu.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "boot/ascii_text.h"
#include "boot/unified_diff.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kLabelLength = 8;  // DOS compares labels and block names on 8 characters
// The wished-for name only: FreeName makes it KVEND2 when some AUTOEXEC.BAT already has a label
// KVEND.
constexpr const char kEndLabel[] = "KVEND";
// The first submenu gets this name; FreeName numbers the later ones, MORE2, MORE3 and so on.
constexpr const char kSubmenuName[] = "MORE";

// The last line gets its "\n" too, and no lines give an empty text.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The word a CONFIG.SYS line starts with, up to a blank or "=".
std::string Keyword(std::string_view line) {
    line = Trimmed(line);
    // Without a delimiter find_first_of gives npos, and the minimum then takes the whole line. A
    // header "[MENU]" yields "[MENU]" with its bracket, so it is not mistaken for the FreeDOS
    // keyword MENU.
    const std::size_t end = std::min(line.find_first_of(" \t="), line.size());
    return Upper(line.substr(0, end));
}

// The label of a batch line ":NAME", as DOS compares it.
std::optional<std::string> LabelOf(std::string_view line) {
    line = Trimmed(line);
    if (line.empty() || line.front() != ':') return std::nullopt;
    line.remove_prefix(1);
    const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
    // Cut to the length DOS compares, so ":CONFIGURATION" gives CONFIGUR and matches a GOTO to any
    // label with the same first 8 characters.
    return Upper(line.substr(0, std::min(end, kLabelLength)));
}

// The target of "GOTO NAME" (or "GOTO :NAME").
std::optional<std::string> GotoTarget(std::string_view line) {
    line = Trimmed(line);
    // The size is tested first so that line[4] exists; the blank there keeps a word such as GOTOX
    // from counting as a jump.
    if (line.size() < 5 || Upper(line.substr(0, 4)) != "GOTO" || !Blank(line[4])) return std::nullopt;
    std::string_view target = Trimmed(line.substr(5));
    if (!target.empty() && target.front() == ':') target.remove_prefix(1);
    target = target.substr(0, std::min(target.find_first_of(" \t"), target.size()));
    if (target.empty()) return std::nullopt;
    // Cut and put in capitals the same way as in LabelOf, because the two results are compared
    // with each other.
    return Upper(target.substr(0, std::min(target.size(), kLabelLength)));
}

// "12?DEVICE=...": the digits and what follows the "?".
std::optional<std::pair<std::string, std::string>> NumberedLine(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && Blank(line[at])) ++at;
    const std::size_t digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    // At least one digit and a "?" right after the digits are needed: "12?DEVICE=A" gives "12" and
    // "DEVICE=A", while "?DEVICE=A" and "12 FILES" give nothing.
    if (at == digits || at >= line.size() || line[at] != '?') return std::nullopt;
    return std::pair{std::string(line.substr(digits, at - digits)), std::string(line.substr(at + 1))};
}

bool MenuKeyword(const std::string& word) {
    return word == "MENU" || word == "MENUITEM" || word == "MENUDEFAULT" || word == "SUBMENU" ||
           word == "MENUCOLOR" || word == "INCLUDE";
}

// BuildBootMenu writes this line in exactly this form, and AutoexecOf finds the start of the
// choices' parts by it; change both together.
bool IsGotoConfig(std::string_view line) { return Upper(Trimmed(line)) == "GOTO %CONFIG%"; }

bool IsEmptyConfigGuard(std::string_view line) {
    std::string packed;
    for (char c : Upper(line))
        if (!Blank(c) && c != '\r') packed += c;
    // A test of the beginning only, so the guard is known whatever label it jumps to: IF
    // "%CONFIG%" == "" GOTO GAMES is packed to IF"%CONFIG%"==""GOTOGAMES. The blanks go first
    // because the guard may be spaced in different ways.
    return packed.rfind("IF\"%CONFIG%\"==\"\"GOTO", 0) == 0;
}

// Why a choice cannot be offered in a menu: it holds one itself.
std::string MenuInside(const MenuChoice& choice, const Lines& config, const Lines& autoexec) {
    // Any block header is refused, not just [MENU]: it would end the block this choice's lines are
    // put in. A line such as "1?DEVICE=A" would be taken for a line of the new menu's choice 1.
    for (const std::string& line : config) {
        const std::string_view trimmed = Trimmed(line);
        if ((!trimmed.empty() && trimmed.front() == '[') || MenuKeyword(Keyword(line)) || NumberedLine(line))
            return "\"" + choice.description + "\" already holds a boot menu in its CONFIG.SYS: " + line;
    }
    for (const std::string& line : autoexec)
        if (Upper(line).find("%CONFIG%") != std::string::npos)
            return "\"" + choice.description + "\" already uses %CONFIG% in its AUTOEXEC.BAT: " + line;
    // An empty text means the choice may be used.
    return {};
}

// The lines every list begins with, and those every list ends with after them.
std::pair<std::size_t, std::size_t> SharedEnds(const std::vector<Lines>& all) {
    // Needs at least one list; BuildBootMenu has made sure of two.
    std::size_t shortest = all[0].size();
    for (const Lines& lines : all) shortest = std::min(shortest, lines.size());
    std::size_t front = 0;
    while (front < shortest &&
           std::all_of(all.begin(), all.end(), [&](const Lines& l) { return l[front] == all[0][front]; }))
        ++front;
    std::size_t back = 0;
    // Counts only lines that the common start has not taken, so the two ends never overlap in the
    // shortest list. For A X B and A B the start is 1 and the end 1, which leaves X and nothing as
    // middles. For two equal lists the start takes all and the end is 0.
    while (front + back < shortest && std::all_of(all.begin(), all.end(), [&](const Lines& l) {
               return l[l.size() - 1 - back] == all[0][all[0].size() - 1 - back];
           }))
        ++back;
    return {front, back};
}

// `ends` must come from SharedEnds over a set that includes these lines; otherwise the two
// iterators could cross.
Lines Middle(const Lines& lines, std::pair<std::size_t, std::size_t> ends) {
    return Lines(lines.begin() + static_cast<std::ptrdiff_t>(ends.first),
                 lines.end() - static_cast<std::ptrdiff_t>(ends.second));
}

// A name of at most 8 letters and digits from the text, unlike every name taken.
std::string FreeName(std::string_view text, std::set<std::string>& taken) {
    // The first word reads best: "Games with EMS" is GAMES.
    std::string base;
    for (char c : Upper(text)) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            // Other characters are dropped, so "D&D night" gives DD. A blank ends the word only
            // once something has been collected, which lets leading blanks and signs pass.
            base += c;
        } else if (c == ' ' && !base.empty()) {
            break;
        }
    }
    if (base.empty()) base = "CHOICE";
    std::string name = base.substr(0, kLabelLength);
    // The number replaces the tail of the name, so the result stays within 8 characters: a second
    // CONFIGUR becomes CONFIGU2, a second GAMES becomes GAMES2.
    for (int k = 2; taken.count(name) != 0; ++k) {
        const std::string number = std::to_string(k);
        name = base.substr(0, kLabelLength - number.size()) + number;
    }
    // Recorded here, so the next call with the same set cannot hand out this name again.
    taken.insert(name);
    return name;
}

// A description as one line of a menu.
std::string MenuText(std::string text) {
    // A line break in a description would start a new line of CONFIG.SYS in the middle of the
    // menu.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

// The order matters: the shared ends are needed to know each choice's own labels, those must all
// be in `taken` before new names are picked, and the names must be fixed before either file is
// written.
std::optional<MenuPair> BuildBootMenu(const std::vector<MenuChoice>& choices, const MenuOptions& options,
                                      std::string& error) {
    const bool freedos = options.dialect == MenuDialect::FreeDos;
    if (choices.size() < 2) {
        error = "a boot menu needs at least two entries";
        return std::nullopt;
    }
    // Only FreeDOS has this limit, since each choice is one digit there; for MS-DOS the further
    // choices go to submenus.
    if (freedos && choices.size() > kMenuItemsPerMenu) {
        error = "a FreeDOS boot menu offers at most 9 choices, numbered 1 to 9";
        return std::nullopt;
    }
    // The index is used below without another test, both for the label and to find the page that
    // holds the default.
    if (options.defaultChoice >= choices.size()) {
        error = "the default is not one of the menu's entries";
        return std::nullopt;
    }
    if (options.timeoutSeconds && (*options.timeoutSeconds < 0 || *options.timeoutSeconds > kMostMenuTimeout)) {
        error = "the menu's time-out is 0 to 90 seconds";
        return std::nullopt;
    }
    std::vector<Lines> configs, autoexecs;
    for (const MenuChoice& choice : choices) {
        configs.push_back(SplitLines(choice.config));
        autoexecs.push_back(SplitLines(choice.autoexec));
        if (std::string why = MenuInside(choice, configs.back(), autoexecs.back()); !why.empty()) {
            error = why;
            return std::nullopt;
        }
    }
    // The two files are compared separately, so they may share a different number of lines at each
    // end.
    const auto configEnds = SharedEnds(configs), autoexecEnds = SharedEnds(autoexecs);
    // FreeDOS takes only the numbers its "n?" lines name: a choice whose lines are all shared
    // gets one shared line marked with every number.
    std::size_t markedLine = SIZE_MAX;
    if (freedos) {
        const bool unnamed = std::any_of(configs.begin(), configs.end(),
                                         [&](const Lines& lines) { return Middle(lines, configEnds).empty(); });
        if (unnamed && configEnds.second > 0) {
            markedLine = configs[0].size() - configEnds.second;
        } else if (unnamed && configEnds.first > 0) {
            markedLine = configEnds.first - 1;
        } else if (unnamed) {
            error = "a FreeDOS menu cannot offer an entry whose CONFIG.SYS is empty";
            return std::nullopt;
        }
    }

    // The labels of each choice's own part of AUTOEXEC.BAT: one that two parts hold would
    // take the GOTO of the second to the first.
    std::set<std::string> taken = {"MENU", "COMMON"};
    std::map<std::string, std::size_t> ownLabels;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        for (const std::string& line : Middle(autoexecs[i], autoexecEnds)) {
            auto label = LabelOf(line);
            if (!label) continue;
            // emplace keeps the first owner of a label. A label that comes twice within one choice
            // passes, since the owner is the same; one in the shared lines is not looked at here,
            // as it is written only once.
            auto [at, added] = ownLabels.emplace(*label, i);
            if (!added && at->second != i) {
                error = "the label :" + *label + " is in the AUTOEXEC.BAT of both \"" +
                        choices[at->second].description + "\" and \"" + choices[i].description + "\"";
                return std::nullopt;
            }
        }
    }
    // The first file holds all the shared lines, so this adds the shared labels; the loop after it
    // adds those of the other choices' own parts.
    for (const std::string& line : autoexecs[0])
        if (auto label = LabelOf(line)) taken.insert(*label);
    for (const auto& [label, owner] : ownLabels) taken.insert(label);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (!freedos) {
            labels.push_back(FreeName(choices[i].description, taken));
            continue;
        }
        // The FreeDOS label has to be the number the menu puts in %CONFIG%, so a clash cannot be
        // solved with another name and the menu is refused.
        labels.push_back(std::to_string(i + 1));
        if (taken.count(labels.back()) != 0) {
            error = "the label :" + labels.back() + " in the AUTOEXEC.BAT of \"" +
                    choices[ownLabels.count(labels.back()) ? ownLabels[labels.back()] : 0].description +
                    "\" is also the menu's choice " + labels.back();
            return std::nullopt;
        }
    }
    // Picked after the choices' labels, so a choice described as "KVEND" keeps the name and the
    // end becomes KVEND2.
    const std::string end = FreeName(kEndLabel, taken);

    // The mark of shared line i: every number, on the one line that carries it.
    std::string every;
    // With three choices this is "123", and the line that carries the mark begins with "123?".
    for (const std::string& label : labels) every += label;
    const auto marked = [&](std::size_t i) { return i == markedLine ? every + "?" : std::string(); };

    MenuPair pair;
    // Empty without a time-out; otherwise it is added to the default, as in "MENUDEFAULT=1,10".
    const std::string timeout = options.timeoutSeconds ? "," + std::to_string(*options.timeoutSeconds) : "";
    const std::size_t chosen = options.defaultChoice;
    Lines config;
    if (freedos) {
        config.push_back("MENUDEFAULT=" + labels[chosen] + timeout);
        config.push_back("MENU Choose a configuration:");
        config.push_back("MENU");
        for (std::size_t i = 0; i < choices.size(); ++i)
            config.push_back("MENU " + labels[i] + " - " + MenuText(choices[i].description));
        config.push_back("MENU");
        // Shared lines go without a number, which makes them run for every choice; only the one
        // picked as markedLine gets a prefix.
        for (std::size_t i = 0; i < configEnds.first; ++i) config.push_back(marked(i) + configs[0][i]);
        for (std::size_t i = 0; i < choices.size(); ++i)
            for (const std::string& line : Middle(configs[i], configEnds)) config.push_back(labels[i] + "?" + line);
    } else {
        // Pages of at most nine items; a page that is not the last ends with its submenu.
        std::vector<std::pair<std::size_t, std::size_t>> pages;  // first item, count
        for (std::size_t first = 0; first < choices.size();) {
            const std::size_t left = choices.size() - first;
            // A page that has a successor holds 8 choices, because its SUBMENU line takes the
            // ninth place. 20 choices give pages of 8, 8 and 4; 9 fit on one page, and 10 give 8
            // and 2.
            const std::size_t count = left > kMenuItemsPerMenu ? kMenuItemsPerMenu - 1 : left;
            pages.emplace_back(first, count);
            first += count;
        }
        std::vector<std::string> pageNames = {"MENU"};
        // Drawn from the same `taken` as the labels, because submenus and choices are all blocks
        // of one file and need different names.
        for (std::size_t p = 1; p < pages.size(); ++p) pageNames.push_back(FreeName(kSubmenuName, taken));
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const auto [first, count] = pages[p];
            config.push_back("[" + pageNames[p] + "]");
            for (std::size_t i = first; i < first + count; ++i)
                config.push_back("MENUITEM=" + labels[i] + "," + MenuText(choices[i].description));
            // With 20 choices and default 10, [MENU] gets MENUDEFAULT=MORE, [MORE] gets the label
            // of choice 10, and the last page gets no default. A default beyond this page means
            // that there is a next page, so pageNames[p + 1] exists.
            if (p + 1 < pages.size()) config.push_back("SUBMENU=" + pageNames[p + 1] + ",More choices");
            // The default item's page names it; the pages before name the way to it.
            if (chosen >= first && chosen < first + count)
                config.push_back("MENUDEFAULT=" + labels[chosen] + timeout);
            else if (chosen >= first + count)
                config.push_back("MENUDEFAULT=" + pageNames[p + 1] + timeout);
        }
        if (configEnds.first > 0) {
            config.push_back("[COMMON]");
            for (std::size_t i = 0; i < configEnds.first; ++i) config.push_back(configs[0][i]);
        }
        for (std::size_t i = 0; i < choices.size(); ++i) {
            // The header is written even if the choice has no lines of its own, so that each
            // MENUITEM has its block.
            config.push_back("[" + labels[i] + "]");
            for (const std::string& line : Middle(configs[i], configEnds)) config.push_back(line);
        }
        // Closes the last choice's block; without it the shared end would run for that choice
        // alone.
        if (configEnds.second > 0) config.push_back("[COMMON]");
    }
    // Serves both dialects. For MS-DOS markedLine is still SIZE_MAX, so the lines go out
    // unchanged.
    for (std::size_t i = configs[0].size() - configEnds.second; i < configs[0].size(); ++i)
        config.push_back(marked(i) + configs[0][i]);

    Lines autoexec(autoexecs[0].begin(), autoexecs[0].begin() + static_cast<std::ptrdiff_t>(autoexecEnds.first));
    // Without a menu choice (a boot that skipped CONFIG.SYS) the default's part runs.
    autoexec.push_back("IF \"%CONFIG%\"==\"\" GOTO " + labels[chosen]);
    // Has to follow the guard: with %CONFIG% empty this line would be a GOTO without a label.
    autoexec.push_back("GOTO %CONFIG%");
    for (std::size_t i = 0; i < choices.size(); ++i) {
        autoexec.push_back(":" + labels[i]);
        for (const std::string& line : Middle(autoexecs[i], autoexecEnds)) autoexec.push_back(line);
        // Keeps a part from running on into the next one. AutoexecOf also knows the common end by
        // this jump standing right before the next choice's label.
        autoexec.push_back("GOTO " + end);
    }
    autoexec.push_back(":" + end);
    for (std::size_t i = autoexecs[0].size() - autoexecEnds.second; i < autoexecs[0].size(); ++i)
        autoexec.push_back(autoexecs[0][i]);
    pair.config = Joined(config);
    pair.autoexec = Joined(autoexec);
    return pair;
}

namespace {

// One line of CONFIG.SYS with the block it stands in; a header has the name of the block it opens.
struct Block {
    std::string name;  // "" before the first block header
    std::string line;
    bool header = false;
};

// MS-DOS: the choices of [MENU] and its submenus, in the order shown.
void CollectItems(const std::vector<Block>& lines, const std::string& menu, std::set<std::string>& menus,
                  std::vector<MenuChoice>& choices) {
    // Stops submenus that lead back to a menu already visited. The names gathered here also tell
    // SplitMsDos which blocks are menus and belong to no choice.
    if (!menus.insert(menu).second) return;
    for (const Block& b : lines) {
        if (b.name != menu || b.header) continue;
        const std::string word = Keyword(b.line);
        if (word != "MENUITEM" && word != "SUBMENU") continue;
        std::string_view value = Trimmed(b.line);
        const std::size_t eq = value.find('=');
        // Without "=" the value becomes empty, and the test of the name below passes over the
        // line.
        value.remove_prefix(eq == std::string_view::npos ? value.size() : eq + 1);
        const std::size_t comma = value.find(',');
        const std::string name = Upper(Trimmed(value.substr(0, std::min(comma, value.size()))));
        if (name.empty()) continue;
        if (word == "SUBMENU") {
            // Done at once, so the submenu's choices stand in the list where its SUBMENU line
            // stood.
            CollectItems(lines, name, menus, choices);
            continue;
        }
        MenuChoice choice;
        choice.label = name;
        // "MENUITEM=GAMES,Games with EMS" gives the label GAMES and the text after the comma;
        // without a text the label serves as the description.
        choice.description = comma == std::string_view::npos ? name : std::string(Trimmed(value.substr(comma + 1)));
        if (choice.description.empty()) choice.description = name;
        choices.push_back(choice);
    }
}

std::optional<std::vector<MenuChoice>> SplitMsDos(const Lines& config, std::string& error) {
    std::vector<Block> lines;
    std::string block;
    for (const std::string& line : config) {
        const std::string_view trimmed = Trimmed(line);
        const bool header = !trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') != std::string_view::npos;
        // The name stays in force until the next header and is in capitals, like the names
        // CollectItems takes from the menu lines.
        if (header) block = Upper(Trimmed(trimmed.substr(1, trimmed.find(']') - 1)));
        lines.push_back({block, line, header});
    }
    std::set<std::string> menus;
    std::vector<MenuChoice> choices;
    CollectItems(lines, "MENU", menus, choices);
    if (choices.empty()) {
        error = "its CONFIG.SYS has a [MENU] block without MENUITEM lines";
        return std::nullopt;
    }
    // DOS carries out the lines before the first block, those of [COMMON] blocks and those of
    // the chosen block, in file order.
    for (MenuChoice& choice : choices) {
        Lines own;
        // Menu blocks are left out by name, so the result holds no menu lines from them, and the
        // headers go too: what remains is a plain CONFIG.SYS.
        for (const Block& b : lines)
            if (!b.header && menus.count(b.name) == 0 && (b.name.empty() || b.name == "COMMON" || b.name == choice.label))
                own.push_back(b.line);
        choice.config = Joined(own);
    }
    return choices;
}

// Works in two passes: the first gathers the numbers and their menu texts, the second gives each
// number its lines. The set is sorted, so the choices come in the order of their digits, wherever
// their MENU lines stand.
std::optional<std::vector<MenuChoice>> SplitFreeDos(const Lines& config, std::string& error) {
    std::set<char> numbers;
    std::map<char, std::string> texts;
    for (const std::string& line : config) {
        if (auto numbered = NumberedLine(line)) {
            for (char digit : numbered->first) numbers.insert(digit);
        } else if (Keyword(line) == "MENU") {
            // substr(4) is in range because the keyword has been found to be MENU.
            std::string_view text = Trimmed(Trimmed(line).substr(4));
            if (!text.empty() && (text.front() == '[' || text.front() == '(')) text.remove_prefix(1);
            // Only a digit standing alone marks a choice: "MENU 1 - Games" is choice 1, while
            // "MENU 10 seconds" is mere text.
            if (text.size() >= 1 && text[0] >= '0' && text[0] <= '9' && (text.size() == 1 || text[1] < '0' ||
                                                                          text[1] > '9')) {
                const char digit = text[0];
                text.remove_prefix(1);
                // Takes off what stands between number and text, so " - Games" becomes "Games".
                while (!text.empty() && std::string_view(")]-.: \t").find(text.front()) != std::string_view::npos)
                    text.remove_prefix(1);
                texts.emplace(digit, std::string(text));
                numbers.insert(digit);  // a choice whose lines are all shared has no "n?" line
            }
        }
    }
    if (numbers.empty()) {
        error = "its CONFIG.SYS has MENU lines but no line for a choice (such as 1?DEVICE=...)";
        return std::nullopt;
    }
    std::vector<MenuChoice> choices;
    for (char digit : numbers) {
        MenuChoice choice;
        choice.label = std::string(1, digit);
        choice.description = texts.count(digit) && !texts[digit].empty() ? texts[digit] : "Choice " + choice.label;
        Lines own;
        for (const std::string& line : config) {
            if (auto numbered = NumberedLine(line)) {
                // A line "123?FILES=30" goes to choices 1, 2 and 3, each time without its prefix.
                if (numbered->first.find(digit) != std::string::npos) own.push_back(numbered->second);
            } else {
                const std::string word = Keyword(line);
                // A line without a number is for every choice; the menu's own lines are dropped.
                if (word != "MENU" && word != "MENUDEFAULT" && word != "MENUCOLOR") own.push_back(line);
            }
        }
        choice.config = Joined(own);
        choices.push_back(choice);
    }
    return choices;
}

// The lines DOS runs of AUTOEXEC.BAT for %CONFIG% = label: those before GOTO %CONFIG%
// (without the guard for an empty %CONFIG%), then from the label on, passing over the
// menu's own labels and following its jumps to the common end.
Lines AutoexecOf(const Lines& lines, const std::string& label, const std::set<std::string>& choiceLabels) {
    const auto jump = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return IsGotoConfig(l); });
    if (jump == lines.end()) return lines;
    const std::size_t g = static_cast<std::size_t>(jump - lines.begin());
    Lines out(lines.begin(), jump);
    // Only the line right before the jump is looked at; a guard elsewhere stays in the text.
    if (!out.empty() && IsEmptyConfigGuard(out.back())) out.pop_back();
    std::map<std::string, std::size_t> labelAt;
    for (std::size_t i = g + 1; i < lines.size(); ++i)
        if (auto l = LabelOf(lines[i])) labelAt.emplace(*l, i);
    // A jump just before a choice's label ends that choice's part: its target is the end.
    std::set<std::string> ends;
    // In "GOTO KVEND" followed by ":WORK", with WORK a choice, KVEND becomes an end. The target
    // must exist after the jump and must not be a choice itself, so a jump from one choice to
    // another is not taken for an end.
    for (std::size_t i = g + 1; i + 1 < lines.size(); ++i) {
        auto target = GotoTarget(lines[i]);
        auto next = LabelOf(lines[i + 1]);
        if (target && next && choiceLabels.count(*next) && !choiceLabels.count(*target) && labelAt.count(*target))
            ends.insert(*target);
    }
    const std::string key = Upper(label.substr(0, std::min(label.size(), kLabelLength)));
    if (!labelAt.count(key)) return out;  // DOS stops at a GOTO to no label
    std::size_t steps = 0;
    // A jump to an end label that lies further up could repeat for ever; the walk therefore stops
    // after four times as many steps as there are lines.
    for (std::size_t i = labelAt[key] + 1; i < lines.size() && steps < 4 * lines.size(); ++i, ++steps) {
        auto l = LabelOf(lines[i]);
        if (l && (choiceLabels.count(*l) || ends.count(*l))) continue;
        if (auto target = GotoTarget(lines[i]); target && ends.count(*target)) {
            // Continues at the end label; the loop's ++i then steps past the label line itself, so
            // neither the jump nor the label gets into the text.
            i = labelAt[*target];
            continue;
        }
        // Other jumps and labels are copied, not followed, since they belong to the choice's own
        // logic.
        out.push_back(lines[i]);
    }
    return out;
}

}  // namespace

std::optional<std::vector<MenuChoice>> SplitBootMenu(const MenuPair& pair, std::string& error) {
    const Lines config = SplitLines(pair.config);
    bool msdos = false, freedos = false;
    for (const std::string& line : config) {
        if (Upper(Trimmed(line)) == "[MENU]") msdos = true;
        const std::string word = Keyword(line);
        if (NumberedLine(line) || word == "MENU" || word == "MENUDEFAULT") freedos = true;
    }
    std::optional<std::vector<MenuChoice>> choices;
    // [MENU] decides first, so a file that also has lines looking like FreeDOS ones is read as
    // MS-DOS.
    if (msdos) {
        choices = SplitMsDos(config, error);
    } else if (freedos) {
        choices = SplitFreeDos(config, error);
    } else {
        error = "its CONFIG.SYS holds no boot menu";
        return std::nullopt;
    }
    if (!choices) return std::nullopt;
    std::set<std::string> labels;
    // Cut to 8 characters to match what LabelOf returns; the labels are in capitals or digits
    // already.
    for (const MenuChoice& choice : *choices) labels.insert(choice.label.substr(0, kLabelLength));
    const Lines autoexec = SplitLines(pair.autoexec);
    for (MenuChoice& choice : *choices) choice.autoexec = Joined(AutoexecOf(autoexec, choice.label, labels));
    return choices;
}
