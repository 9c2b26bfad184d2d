// Boot menus: several entry pairs offered as one CONFIG.SYS with a menu at boot and one
// AUTOEXEC.BAT that jumps to the part of the choice, in the syntax of MS-DOS ([MENU]
// blocks, %CONFIG% the chosen block's name) or of FreeDOS (MENU lines and "n?" prefixes,
// %CONFIG% the chosen number); and such a pair split back into one pair per choice.
// Texts are as read in text mode: lines end with "\n".
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class MenuDialect { MsDos, FreeDos };

struct MenuChoice {
    std::string description;
    std::string autoexec;
    std::string config;
    std::string label;  // the block name, or the number (FreeDOS); set by SplitBootMenu
};

struct MenuPair {
    std::string autoexec;
    std::string config;
};

struct MenuOptions {
    MenuDialect dialect = MenuDialect::MsDos;
    std::size_t defaultChoice = 0;     // index into the choices
    std::optional<int> timeoutSeconds;  // none: the menu waits
};

// MS-DOS takes at most nine items per menu (the rest go to submenus), waits at most 90
// seconds, and FreeDOS numbers its choices 1 to 9.
constexpr std::size_t kMenuItemsPerMenu = 9;
constexpr int kMostMenuTimeout = 90;

// The menu pair of the choices, in order. The lines all choices begin with go first and
// the lines all end with last, once, in [COMMON] blocks (unprefixed for FreeDOS). Nothing,
// and the reason in `error`, when a choice cannot take its place: it holds a menu of its
// own, a label of its AUTOEXEC.BAT is also another choice's, or there are too many choices.
std::optional<MenuPair> BuildBootMenu(const std::vector<MenuChoice>& choices, const MenuOptions& options,
                                      std::string& error);

// The choices of a menu pair, in menu order, each with the CONFIG.SYS and AUTOEXEC.BAT DOS
// makes of it: the lines for all and those of its block (or its number), and the
// AUTOEXEC.BAT part that GOTO %CONFIG% reaches. An AUTOEXEC.BAT without GOTO %CONFIG% is
// the same for every choice. Nothing, and why in `error`, when CONFIG.SYS holds no menu.
std::optional<std::vector<MenuChoice>> SplitBootMenu(const MenuPair& pair, std::string& error);
