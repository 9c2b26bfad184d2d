// Boot menus read back as DOS reads them: each menu choice takes the lines of its block (or
// its number) and those for all, sets %CONFIG%, and AUTOEXEC.BAT runs with it; every choice
// must give back exactly the entry pair it came from.
#include <map>
#include <string>
#include <vector>

#include "boot/boot_menu.h"
#include "boot/command_line.h"
#include "boot/command_line_fixture.h"
#include "boot/home_fixture.h"
#include "platform/dos_files.h"

namespace {

namespace fs = std::filesystem;
using platform::TestDrives;
using command_drive::Kv;
using command_drive::Result;
using command_drive::Snapshot;

// Splits at line feeds and drops them. A line end at the very end opens no further line, while
// empty lines in between stay: "A\n\nB\n" gives "A", "" and "B". Adding "\n" to each result
// therefore rebuilds a text that ends with a line end, which the readers below rely on.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line with no line end runs to the end of the text; start then becomes size + 1
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The cast to unsigned char is needed because std::toupper is undefined for the negative values a
// plain char can hold. The length stays the same, so a position found in the capitals also fits
// the original line.
std::string Up(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Takes blanks and tabs from both ends, and a carriage return from the end. A line of blanks alone
// gives an empty string.
std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// One choice as DOS offers it: what %CONFIG% becomes, the menu text, and CONFIG.SYS as
// processed for it.
struct Offered {
    // The block name in capitals for MS-DOS, the single digit for FreeDOS. RunBatch takes it as
    // the value of the variable.
    std::string config;  // %CONFIG%
    std::string text;
    std::string configSys;
};

// MS-DOS: [MENU] and the submenus it leads to (at most nine items each), and for a choice
// the lines before any block, in [COMMON] blocks and in the blocks of its name, in order.
std::vector<Offered> ReadMsDosMenu(const std::string& configSys, std::string* defaultBlock) {
    // Lines before the first header carry an empty block name, which the last loop counts as lines
    // for all choices.
    std::vector<std::pair<std::string, std::string>> lines;  // block, line
    std::string block;
    for (const std::string& line : Split(configSys)) {
        const std::string t = Trim(line);
        if (!t.empty() && t[0] == '[') {
            // "[net]" gives "NET": the bracket is at 4, so 3 characters are taken from position 1.
            // Capitals let items and blocks match in any case.
            block = Up(t.substr(1, t.find(']') - 1));
            EXPECT_LE(block.size(), 8u) << line;
            // The marker line stands for the header itself, so a block with no lines still counts
            // as found when a choice names it.
            lines.emplace_back(block, "\x01");
            continue;
        }
        lines.emplace_back(block, line);
    }
    std::vector<Offered> offered;
    std::vector<std::string> menus;
    // A std::function, since the lambda calls itself for a submenu. It notes the menus it enters,
    // so that the lines of those blocks can be kept out of the CONFIG.SYS of a choice.
    std::function<void(const std::string&)> walk = [&](const std::string& menu) {
        menus.push_back(menu);
        int items = 0;
        for (const auto& [b, line] : lines) {
            if (b != menu) continue;
            const std::string u = Up(line);
            // "MENUDEFAULT=WORK,5" has = at 11 and the comma at 16, so the name is the 4
            // characters from 12. Without a time-out comma is npos and the name runs to the end of
            // the line. Defaults of submenus are passed over.
            const std::size_t eq = line.find('='), comma = line.find(',');
            if (u.rfind("MENUITEM=", 0) == 0) {
                ++items;
                // "MENUITEM=PLAIN,Plain, no drivers" has = at 8 and its first comma at 14: the
                // name is the 5 characters from 9, and the text is all that follows, the later
                // comma included. The text is not trimmed, so a space after the first comma would
                // show up in the comparison with the description.
                offered.push_back({Up(line.substr(eq + 1, comma - eq - 1)), line.substr(comma + 1), ""});
            } else if (u.rfind("SUBMENU=", 0) == 0) {
                ++items;
                // Walking the submenu at this point puts its choices in the place of the SUBMENU
                // line, so offered keeps the order in which the pages show them.
                walk(Up(line.substr(eq + 1, comma - eq - 1)));
            } else if (u.rfind("MENUDEFAULT=", 0) == 0 && menu == "MENU" && defaultBlock != nullptr) {
                *defaultBlock = Up(line.substr(eq + 1, comma == std::string::npos ? std::string::npos : comma - eq - 1));
            }
        }
        // Submenu lines were counted too, since they take up an item on the page just as a choice
        // does.
        EXPECT_LE(items, 9) << "items in [" << menu << "]";
    };
    // Must run before the loop below, which needs both offered and menus filled.
    walk("MENU");
    for (Offered& o : offered) {
        bool found = false;
        for (const auto& [b, line] : lines) {
            if (line == "\x01") {
                found = found || b == o.config;
                continue;
            }
            if (std::find(menus.begin(), menus.end(), b) != menus.end()) continue;
            // Lines are taken in file order, so a [COMMON] block that follows the choice's own
            // block adds its lines after it.
            if (b.empty() || b == "COMMON" || b == o.config) o.configSys += line + "\n";
        }
        EXPECT_TRUE(found) << "no block [" << o.config << "]";
    }
    return offered;
}

// FreeDOS: the menu shows its MENU lines, a digit that some "n?" line names picks the
// choice, and a line "13?X" is X for choices 1 and 3 alone.
std::vector<Offered> ReadFreeDosMenu(const std::string& configSys, std::string* defaultNumber) {
    std::vector<Offered> offered;
    for (const std::string& line : Split(configSys)) {
        const std::string u = Up(line);
        // "MENUDEFAULT=2,5" gives "2": the word and its = take 12 characters and the comma is at
        // 13, which leaves one.
        if (u.rfind("MENUDEFAULT=", 0) == 0 && defaultNumber != nullptr)
            *defaultNumber = line.substr(12, line.find(',') == std::string::npos ? std::string::npos : line.find(',') - 12);
        // "MENU 2 - Work" gives the digit at position 5 and the text after " - ", from position 9.
        // A MENU line without a digit there offers no choice.
        if (u.rfind("MENU ", 0) == 0 && line.size() > 5 && std::isdigit(static_cast<unsigned char>(line[5])))
            offered.push_back({line.substr(5, 1), line.substr(line.find(" - ") + 3), ""});
    }
    for (Offered& o : offered) {
        bool named = false;
        for (const std::string& line : Split(configSys)) {
            const std::string u = Up(line);
            if (u == "MENU" || u.rfind("MENU ", 0) == 0 || u.rfind("MENUDEFAULT=", 0) == 0) continue;
            const std::size_t q = line.find('?');
            // A ? makes a line numbered when at least one digit, and nothing but digits, stands
            // before it. With a ? at the start or further inside a command, the line is one for
            // all choices.
            const bool numbered = q != std::string::npos && q > 0 &&
                                  line.find_first_not_of("0123456789") == q;
            if (!numbered) {
                o.configSys += line + "\n";
            } else if (line.substr(0, q).find(o.config) != std::string::npos) {
                // For choice 3, "13?X" has "13" before the ?, which holds "3", so "X" is added. A
                // plain search is enough because a choice is one digit.
                o.configSys += line.substr(q + 1) + "\n";
                named = true;
            }
        }
        EXPECT_TRUE(named) << "no line names choice " << o.config;
    }
    return offered;
}

// COMMAND.COM on AUTOEXEC.BAT with %CONFIG% set: labels are passed over, GOTO jumps to the
// first label of that name (8 characters, any case), IF "a"=="b" GOTO compares; every other
// line runs, and is what the run gives back.
std::string RunBatch(const std::string& autoexec, const std::string& config) {
    const std::vector<std::string> lines = Split(autoexec);
    auto expand = [&](std::string s) {
        // Runs until no %CONFIG% is left, in any case, so config must not contain that text itself
        // or the loop would not end.
        for (std::size_t at; (at = Up(s).find("%CONFIG%")) != std::string::npos;) s.replace(at, 8, config);
        return s;
    };
    auto label = [](const std::string& s) { return Up(s.substr(0, 8)); };
    std::string ran;
    // The limit of 1000 steps stops a batch whose jumps go round in a circle; the caller then gets
    // the lines run so far instead of a test that hangs.
    for (std::size_t pc = 0, steps = 0; pc < lines.size() && steps < 1000; ++steps) {
        // Expansion comes before parsing, so with WORK the line "GOTO %CONFIG%" is read as "GOTO
        // WORK". With an empty value it trims to "GOTO", which names no label and counts as a
        // plain line.
        const std::string line = Trim(expand(lines[pc]));
        std::string target;
        if (line.rfind(":", 0) == 0) {
            ++pc;
            continue;
        }
        // Reads the form IF a==b GOTO label. Both sides keep their quotes and their case, so with
        // an empty %CONFIG% the test ""=="WORK" is false and the next line follows.
        if (Up(line).rfind("IF ", 0) == 0) {
            const std::size_t eq = line.find("==");
            const std::string a = Trim(line.substr(3, eq - 3));
            const std::size_t go = Up(line).find(" GOTO ");
            const std::string b = Trim(line.substr(eq + 2, go - eq - 2));
            if (a != b) {
                ++pc;
                continue;
            }
            target = Trim(line.substr(go + 6));
        } else if (Up(line).rfind("GOTO ", 0) == 0) {
            target = Trim(line.substr(5));
        }
        if (target.empty()) {
            // Adds the line as the file has it, neither expanded nor trimmed, so the result can
            // equal an entry's text byte for byte. Labels and jumps add nothing.
            ran += lines[pc++] + "\n";
            continue;
        }
        // The search starts at the top of the file, so jumps back work like jumps forward and the
        // first of two equal labels wins. Both names are cut to 8 characters in capitals:
        // ":Networking" answers to "GOTO NETWORKI".
        std::size_t to = 0;
        while (to < lines.size() && !(Trim(lines[to]).rfind(":", 0) == 0 &&
                                      label(Trim(Trim(lines[to]).substr(1))) == label(target)))
            ++to;
        if (to == lines.size()) break;  // "Label not found" ends the batch
        pc = to + 1;
    }
    return ran;
}

struct Entry {
    std::string description, autoexec, config;
};

// These entries hold awkward cases: an empty line inside the first AUTOEXEC.BAT, FILES= twice in
// the second CONFIG.SYS, a comma in the third description, and lines that several entries share.
// Merged or reordered lines would fail the exact comparisons.
const Entry kEntries[] = {
    {"Games with EMS", "@ECHO OFF\nPATH C:\\DOS\nSET BLASTER=A220 I5\nLH C:\\DOS\\MOUSE\n\nC:\\KOLVARAN\\KV.EXE\n",
     "DEVICE=C:\\DOS\\HIMEM.SYS\nDEVICE=C:\\DOS\\EMM386.EXE RAM\nDOS=HIGH,UMB\nFILES=40\n"},
    {"Work", "@ECHO OFF\nPATH C:\\DOS;C:\\WORD\nC:\\KOLVARAN\\KV.EXE\n",
     "DEVICE=C:\\DOS\\HIMEM.SYS\nDOS=HIGH\nFILES=30\nBUFFERS=20\nFILES=40\n"},
    {"Plain, no drivers", "@ECHO OFF\nC:\\KOLVARAN\\KV.EXE\n", "FILES=40\n"},
};

// Tests call Seed first. The names of added files follow from what it wrote: three entries take
// numbers 000 to 002, so the first added pair gets 003.
class BootMenuTest : public HomeFixture {
protected:
    // The entries as pairs auto00N.kv + cfg00N.kv, the Autoexec entry linked.
    void Seed(const std::vector<Entry>& entries) {
        TestDrives::Write(c / "AUTOEXEC.BAT", "@ECHO OFF\r\n");
        TestDrives::Write(c / "CONFIG.SYS", "FILES=20\r\n");
        TestDrives::Write(home / "KV.EXE", "");
        std::string desc;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Pads to two digits: i = 2 gives "102", cut to "02", and the file becomes auto002.kv.
            const std::string n = std::to_string(100 + i).substr(1);
            TestDrives::Write(home / ("auto0" + n + ".kv"), platform::EncodeText(entries[i].autoexec));
            TestDrives::Write(home / ("cfg0" + n + ".kv"), platform::EncodeText(entries[i].config));
            // The size of desc before this append is the offset at which the new record starts, 0
            // for the first.
            desc += RecordBytesByHand(entries[i].description, "auto0" + n + ".kv", "cfg0" + n + ".kv", "",
                                      static_cast<std::int32_t>(desc.size()), ENTRY_AUTOEXEC);
        }
        TestDrives::Write(home / "desc.kv", desc);
    }
    std::string Text(const std::string& file) const { return platform::DecodeText(TestDrives::Read(home / file)); }
};

// Checks an exported menu in two independent ways for both dialects: the DOS readers above must
// get each entry back from it, and an import must write files equal to the seeded ones.
TEST_F(BootMenuTest, EveryChoiceOfAnExportIsTheEntryItCameFromAndImportGivesTheEntriesBack) {
    const std::vector<Entry> entries(std::begin(kEntries), std::end(kEntries));
    for (const char* dialect : {"msdos", "freedos"}) {
        SCOPED_TRACE(dialect);
        Seed(entries);
        // Collects the front of the catalogue and the six seeded files, to be taken once before
        // and once after the export. desc.kv is cut because the export adds to that same file.
        auto named = [&] {
            std::string bytes = TestDrives::Read(home / "desc.kv").substr(0, 333);
            for (const char* file : {"auto000.kv", "cfg000.kv", "auto001.kv", "cfg001.kv", "auto002.kv", "cfg002.kv"})
                bytes += TestDrives::Read(home / file);
            return bytes;
        };
        const std::string originals = named();
        // "work" finds the entry "Work" although the case differs, and the message shows the
        // description as stored.
        Result r = Kv({"menu", "export", "--dialect", dialect, "--default", "Work", "--timeout", "5", "Games with EMS",
                       "work", "Plain, no drivers"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err,
                  "Added \"Boot menu: Games with EMS, Work, Plain, no drivers\" (auto003.kv, cfg003.kv), a boot "
                  "menu of 3 entries; kv select it to boot with the menu.\n");
        EXPECT_EQ(named(), originals) << "the named entries are untouched";

        const std::string menuConfig = Text("cfg003.kv"), menuAutoexec = Text("auto003.kv");
        std::string defaultChoice;
        const bool freedos = std::string(dialect) == "freedos";
        const std::vector<Offered> offered = freedos ? ReadFreeDosMenu(menuConfig, &defaultChoice)
                                                     : ReadMsDosMenu(menuConfig, &defaultChoice);
        // An ASSERT, since the loop and the checks after it index offered by the positions of the
        // entries.
        ASSERT_EQ(offered.size(), entries.size()) << menuConfig;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(entries[i].description);
            EXPECT_EQ(offered[i].text, entries[i].description);
            EXPECT_EQ(offered[i].configSys, entries[i].config) << menuConfig;
            EXPECT_EQ(RunBatch(menuAutoexec, offered[i].config), entries[i].autoexec) << menuAutoexec;
        }
        // offered[1] is "Work", the second name on the command line and the one given to
        // --default.
        EXPECT_EQ(defaultChoice, offered[1].config);
        // The readers cut the time-out off, so the 5 seconds are looked for in the raw text.
        EXPECT_NE(menuConfig.find("MENUDEFAULT=" + offered[1].config + ",5\n"), std::string::npos) << menuConfig;
        // A boot that skipped the menu leaves %CONFIG% empty: the default's part runs.
        EXPECT_EQ(RunBatch(menuAutoexec, ""), entries[1].autoexec);
        if (freedos) {
            EXPECT_EQ(menuConfig.find('['), std::string::npos) << menuConfig;
        }

        r = Kv({"menu", "import", "Boot menu: Games with EMS, Work, Plain, no drivers"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err,
                  "Added \"Games with EMS\" (auto004.kv, cfg004.kv)\nAdded \"Work\" (auto005.kv, cfg005.kv)\n"
                  "Added \"Plain, no drivers\" (auto006.kv, cfg006.kv)\n");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // i = 0 compares auto004.kv with auto000.kv, in stored bytes and not in decoded text.
            EXPECT_EQ(TestDrives::Read(home / ("auto00" + std::to_string(4 + i) + ".kv")),
                      TestDrives::Read(home / ("auto00" + std::to_string(i) + ".kv")));
            EXPECT_EQ(TestDrives::Read(home / ("cfg00" + std::to_string(4 + i) + ".kv")),
                      TestDrives::Read(home / ("cfg00" + std::to_string(i) + ".kv")));
        }
        // Each new pair is one entry to select by its description.
        EXPECT_EQ(Kv({"select", "Plain, no drivers"}).status, 1) << "the imported pair has the same name";
        // The file name picks one of the two pairs called "Plain, no drivers". The loop above has
        // shown cfg006.kv equal to cfg002.kv, so either can be compared with CONFIG.SYS.
        r = Kv({"select", "auto006.kv"});
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(TestDrives::Read(c / "CONFIG.SYS"), TestDrives::Read(home / "cfg002.kv"));
        // The next dialect expects its menu in auto003.kv again, so the home is emptied and the
        // settings are reset before Seed runs a second time.
        fs::remove_all(home);
        fs::create_directories(home);
        ResetSettings();
    }
}

// Past nine entries MS-DOS needs submenus; a default on a later page is reached through
// the pages before it.
TEST(BootMenuBuildTest, ElevenEntriesGoToSubmenusOfAtMostNine) {
    // SET N= and FILES= differ from entry to entry, so a choice that got the lines of another one
    // is noticed.
    std::vector<MenuChoice> choices;
    for (int i = 0; i < 11; ++i) {
        const std::string n = std::to_string(i);
        // "Game 1" and "Game 10" are cut to the same 8 letters: the labels must still differ.
        choices.push_back({"Game number " + n, "@ECHO OFF\nSET N=" + n + "\nC:\\KOLVARAN\\KV.EXE\n",
                           "FILES=" + std::to_string(20 + i) + "\n", ""});
    }
    MenuOptions options;
    // The index counts from 0, so this is the last of the eleven, which cannot stand on a first
    // page of nine items.
    options.defaultChoice = 10;
    std::string error;
    auto pair = BuildBootMenu(choices, options, error);
    ASSERT_TRUE(pair) << error;
    std::string defaultBlock;
    const std::vector<Offered> offered = ReadMsDosMenu(pair->config, &defaultBlock);
    ASSERT_EQ(offered.size(), choices.size()) << pair->config;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(offered[i].configSys, choices[i].config);
        EXPECT_EQ(RunBatch(pair->autoexec, offered[i].config), choices[i].autoexec);
    }
    // No time-out is set, so the line ends right after the block name. It is looked for in the
    // whole text because the main menu's own default names a submenu, as the next check shows.
    EXPECT_NE(pair->config.find("MENUDEFAULT=" + offered[10].config + "\n"), std::string::npos) << pair->config;
    EXPECT_EQ(defaultBlock.rfind("MORE", 0), 0u) << "the main menu's default leads to the submenu";
    EXPECT_EQ(RunBatch(pair->autoexec, ""), choices[10].autoexec);

    // The split flattens the submenus into one list in menu order, and gives the descriptions in
    // full although block names hold 8 characters at most.
    auto back = SplitBootMenu(*pair, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ((*back)[i].description, choices[i].description);
        EXPECT_EQ((*back)[i].config, choices[i].config);
        EXPECT_EQ((*back)[i].autoexec, choices[i].autoexec);
    }
    // The same eleven choices are refused here, since a FreeDOS choice is a single digit.
    options.dialect = MenuDialect::FreeDos;
    EXPECT_FALSE(BuildBootMenu(choices, options, error));
    EXPECT_EQ(error, "a FreeDOS boot menu offers at most 9 choices, numbered 1 to 9");
}

// A menu written by hand: blocks that fall through to a common end, lines before any block.
TEST(BootMenuBuildTest, AHandMadeMenuSplitsAsDosRunsIt) {
    // NET jumps over the GAME lines to :END, while GAME runs into :END without a jump. The items
    // are in capitals and the blocks they name in lower case.
    const MenuPair pair{
        "@ECHO OFF\nGOTO %CONFIG%\n:NET\nC:\\NET\\START\nGOTO END\n:GAME\nSET G=1\n:LOOP\nIF X==Y GOTO LOOP\n"
        ":END\nC:\\KOLVARAN\\KV.EXE\n",
        "FILES=30\n[menu]\nmenuitem=NET, Network\nmenuitem=GAME\n[common]\nDOS=HIGH\n[net]\nDEVICE=NET.SYS\n"
        "[game]\nDEVICE=EMM386.EXE\n"};
    std::string error;
    auto choices = SplitBootMenu(pair, error);
    ASSERT_TRUE(choices) << error;
    ASSERT_EQ(choices->size(), 2u);
    // The space after the comma in the menu line is not part of the description.
    EXPECT_EQ((*choices)[0].description, "Network");
    EXPECT_EQ((*choices)[0].config, "FILES=30\nDOS=HIGH\nDEVICE=NET.SYS\n");
    // Jumps that the choice settles leave no trace: GOTO %CONFIG%, :NET, GOTO END and :END are
    // gone, and so are the GAME lines between them.
    EXPECT_EQ((*choices)[0].autoexec, "@ECHO OFF\nC:\\NET\\START\nC:\\KOLVARAN\\KV.EXE\n");
    // An item without a text is described by its block name.
    EXPECT_EQ((*choices)[1].description, "GAME");
    EXPECT_EQ((*choices)[1].config, "FILES=30\nDOS=HIGH\nDEVICE=EMM386.EXE\n");
    // :LOOP stays because the IF that is kept still jumps to it; :END goes, since no remaining
    // line names it.
    EXPECT_EQ((*choices)[1].autoexec, "@ECHO OFF\nSET G=1\n:LOOP\nIF X==Y GOTO LOOP\nC:\\KOLVARAN\\KV.EXE\n");
    EXPECT_FALSE(SplitBootMenu(MenuPair{"", "FILES=30\n"}, error));
    EXPECT_EQ(error, "its CONFIG.SYS holds no boot menu");
}

// Runs commands that must be refused, and expects status 1, no output, the exact message and an
// unchanged drive from each.
TEST_F(BootMenuTest, WhatHasNoPlaceInTheMenuIsAClearErrorAndChangesNothing) {
    std::vector<Entry> entries(std::begin(kEntries), std::end(kEntries));
    entries.push_back({"Has a menu", "@ECHO OFF\n", "[MENU]\nMENUITEM=A\n[A]\nFILES=9\n"});
    entries.push_back({"Uses CONFIG", "GOTO %CONFIG%\n", "FILES=9\n"});
    entries.push_back({"Loop one", "@ECHO OFF\n:AGAIN\nC:\\KOLVARAN\\KV.EXE\n", "FILES=9\n"});
    // This label differs from the one in "Loop one" in case alone, which DOS does not tell apart.
    // In a joined AUTOEXEC.BAT, GOTO AGAIN would go to whichever came first.
    entries.push_back({"Loop two", "@ECHO OFF\n:again\nGOTO AGAIN\nC:\\KOLVARAN\\KV.EXE\n", "FILES=9\n"});
    // The label clashes when the entry is the second choice of a FreeDOS menu, where the choice
    // itself is called 2.
    entries.push_back({"Numbered", "@ECHO OFF\n:2\nC:\\KOLVARAN\\KV.EXE\n", "FILES=9\n"});
    Seed(entries);
    // An Autoexec entry with no Config entry linked.
    TestDrives::Write(home / "desc.kv", TestDrives::Read(home / "desc.kv") +
                                            RecordBytesByHand("Alone", "auto000.kv", "", "", 888, ENTRY_AUTOEXEC));
    // Taken after the last record is seeded and compared after each command, so the trace names
    // the first command that changed something.
    const std::string before = Snapshot(c);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Several cases sit just outside what is accepted: 91 seconds against a limit of 90,
    // "auto001.kv" as another name for "Work", and a --default that is in the catalogue but not
    // among the named entries.
    const Case cases[] = {
        {{"menu", "export", "Work", "Has a menu"},
         "kv: Cannot make the boot menu: \"Has a menu\" already holds a boot menu in its CONFIG.SYS: [MENU]\n"},
        {{"menu", "export", "Work", "Uses CONFIG"},
         "kv: Cannot make the boot menu: \"Uses CONFIG\" already uses %CONFIG% in its AUTOEXEC.BAT: GOTO %CONFIG%\n"},
        {{"menu", "export", "Loop one", "Loop two"},
         "kv: Cannot make the boot menu: the label :AGAIN is in the AUTOEXEC.BAT of both \"Loop one\" and "
         "\"Loop two\"\n"},
        {{"menu", "export", "--dialect", "freedos", "Work", "Numbered"},
         "kv: Cannot make the boot menu: the label :2 in the AUTOEXEC.BAT of \"Numbered\" is also the menu's "
         "choice 2\n"},
        {{"menu", "export", "Work", "Alone"},
         "kv: \"Alone\" has no linked Config entry; a boot menu needs both files of each entry\n"},
        {{"menu", "export", "Work", "auto001.kv"}, "kv: \"Work\" is named twice\n"},
        {{"menu", "export", "Work"}, "kv: menu export takes the NAMEs of two entries or more\n"},
        {{"menu", "export", "--timeout", "91", "Work", "Plain, no drivers"}, "kv: --timeout takes 0 to 90 seconds\n"},
        {{"menu", "export", "--dialect", "drdos", "Work", "Plain, no drivers"},
         "kv: --dialect takes msdos or freedos\n"},
        {{"menu", "export", "--default", "Games with EMS", "Work", "Plain, no drivers"},
         "kv: --default names \"Games with EMS\" (auto000.kv, cfg000.kv), which is not one of the menu's "
         "entries\n"},
        {{"menu", "import", "Work"}, "kv: \"Work\" is no boot menu: its CONFIG.SYS holds no boot menu\n"},
        {{"menu", "merge", "Work"}, "kv: menu takes export or import first; kv --help shows how\n"},
        {{"menu", "--dialect", "msdos"}, "kv: menu takes export or import first; kv --help shows how\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args.back());
        Result r = Kv(k.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, k.err);
        EXPECT_EQ(Snapshot(c), before);
    }
}

}  // namespace
