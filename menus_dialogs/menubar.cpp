// MENUBAR: the titles of a menu bar in one row, the pulldowns it opens, cascades, and the
// accelerator keys of every row shown on the bar.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/keyboard.h"
#include "core/normal.h"
#include "core/screen.h"
#include "menus_dialogs/menus.h"

MenuState menuState;

void ResetMenuState() { menuState = MenuState{}; }

void AppendMenuLabel(std::string& out, const char* label, bool highlightLetter, int foreground,
                     int background) {
    if (label == nullptr) return;
    for (const char* p = label; *p != '\0' && *p != '\n'; ++p) {
        if (*p == '~' && p[1] != '\0' && p[1] != '\n') {
            ++p;
            if (highlightLetter) {
                out += COLOR_ESCAPE;
                out += static_cast<char>(foreground | 0x80);
                out += static_cast<char>(background | 0x80);
                out += *p;
                out += COLOR_RESTORE;
            } else {
                out += *p;
            }
            continue;
        }
        out += *p;
    }
}

Window* MenuReturnWindow(Window* bar) {
    for (Window* w = windowSystem.zHead; w != nullptr; w = w->zNext) {
        switch (w->windowClass) {
            case APPLICATION:
            case MENUBAR:
            case POPDOWNMENU:
            case STATUSBAR:
                continue;
            default:
                return w;
        }
    }
    return bar != nullptr ? bar->parentWindow : nullptr;
}

namespace {

MenuState& S = menuState;

int OpenIndex() { return S.barTable != nullptr ? S.barTable->openIndex : -1; }

void SetOpenIndex(int n) {
    if (S.barTable != nullptr) S.barTable->openIndex = static_cast<std::int16_t>(n);
}

// The screen column of title i, relative to the bar: each earlier title's escape takes
// four bytes of barText but no cell.
int TitleColumn(int i) { return S.titleSlots[i].textStart - 4 * i; }

char ToLower(int c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Spaces over the bar's width; the bar can be rebuilt at any time.
void ResetBarText(Window* bar) {
    bar->barText.assign(static_cast<std::size_t>(std::max<int>(bar->width, 0)), ' ');
}

void BuildMenu(Window* bar, MenuBarTable* table) {
    ResetBarText(bar);
    S.titleCount = 0;
    S.currentMenuBar = table;
    S.barTable = table;
    S.barPulldowns = table != nullptr ? table->pulldowns : std::span<Pulldown>{};
    const int foreground = CurrentColorTable().rows[POPDOWNMENU][HILITE_COLOR].background;
    const int background = bar->colors[STD_COLOR].background;
    int c = 3;
    for (Pulldown& pulldown : S.barPulldowns) {
        if (pulldown.title == nullptr || S.titleCount == MAX_BAR_TITLES) break;
        const int length = static_cast<int>(std::strlen(pulldown.title));
        // A title that does not fit ends the bar: it and every later one stay off.
        if (static_cast<int>(bar->barText.size()) - c < length + 3) break;
        bar->barText.insert(static_cast<std::size_t>(c), 4, ' ');
        std::string copy;
        AppendMenuLabel(copy, pulldown.title, true, foreground, background);
        bar->barText.replace(static_cast<std::size_t>(c), copy.size(), copy);
        TitleSlot& slot = S.titleSlots[S.titleCount];
        slot.textStart = static_cast<std::int16_t>(c);
        c += length + 5;
        slot.textEnd = static_cast<std::int16_t>(c - 2);
        const char* tilde = std::strchr(pulldown.title, '~');
        slot.hotLetter = tilde != nullptr ? ToLower(static_cast<unsigned char>(tilde[1])) : 0;
        ++S.titleCount;
    }
}

void PaintBar(Window* bar) {
    Window* parent = bar->parentWindow;
    if (bar == focusWindow) SendMessage(parent, ADDSTATUS, 0, 0);
    UseNormalColors(bar);
    WriteColoredString(bar, bar->barText.c_str(), 0, 0);
    const int open = OpenIndex();
    if (open < 0 || open >= S.titleCount) return;
    // The highlight shows only while the bar has the focus or a pulldown is open.
    if (bar != focusWindow && S.openPopdown == nullptr) return;
    const TitleSlot& slot = S.titleSlots[open];
    std::string title = bar->barText.substr(static_cast<std::size_t>(slot.textStart),
                                            static_cast<std::size_t>(slot.textEnd - slot.textStart));
    UseSelectedColors(bar);
    // The accelerator letter keeps its own foreground on the selected background.
    const std::size_t escape = title.find(COLOR_ESCAPE);
    if (escape != std::string::npos && escape + 2 < title.size())
        title[escape + 2] = static_cast<char>(screenState.currentBackground | 0x80);
    WriteColoredString(bar, title.c_str(), TitleColumn(open), 0);
    const char* hint = S.barPulldowns[static_cast<std::size_t>(open)].statusHint;
    if (S.openingPulldown == 0 && S.openPopdown == nullptr && !S.emptyPulldownOpen && bar == focusWindow &&
        hint != nullptr)
        SendMessage(parent, ADDSTATUS, PtrParam(hint), 0);
}

void LeftButton(Window* bar, int column) {
    const int x = column - bar->rect.left;
    for (int i = 0; i < S.titleCount; ++i) {
        const TitleSlot& slot = S.titleSlots[i];
        if (slot.textStart - 4 * i <= x && x <= slot.textEnd - 4 * i - 5) {
            if (i == OpenIndex() && S.openPopdown != nullptr) return;
            SendMessage(bar, SELECTION, i, 0);
            return;
        }
    }
}

// Opens pulldown n below its title, or (cascaded) beside the row of the focused pop-down
// window that opened it.
void OpenPulldown(Window* bar, int n, bool cascaded) {
    if (n < 0 || n >= static_cast<int>(S.barPulldowns.size())) return;
    if (!cascaded && n >= S.titleCount) return;  // a title left off the bar cannot open
    Pulldown& pulldown = S.barPulldowns[static_cast<std::size_t>(n)];
    S.openingPulldown = 1;
    if (pulldown.beforeOpen != nullptr) pulldown.beforeOpen(MenuReturnWindow(bar), &pulldown);
    const int rows = PulldownRowCount(pulldown);
    const int width = PopdownWidth(pulldown);
    const int height = rows + 2;
    int left = 0;
    int top = 0;
    if (cascaded) {
        Window* from = focusWindow != nullptr && focusWindow->windowClass == POPDOWNMENU
                           ? focusWindow
                           : S.openPopdown;
        if (from == nullptr) {
            S.openingPulldown = 0;
            return;
        }
        left = from->rect.left + from->width - 1;
        top = from->rect.top + std::max<int>(from->currentItem, 0);
    } else {
        if (S.openPopdown != nullptr) {
            SendMessage(bar, SETFOCUS, 1, 0);
            SendMessage(S.openPopdown, CLOSE_WINDOW, 0, 0);
        }
        SetOpenIndex(n);
        left = bar->rect.left + std::min(TitleColumn(n), bar->width - width);
        top = bar->rect.top + 1;
    }
    S.emptyPulldownOpen = false;
    if (rows == 0) {
        // Nothing to show: the bar keeps the keyboard with the title highlighted, so the
        // user sees where the keys go (Esc, Left, Right, a title letter).
        S.openingPulldown = 0;
        if (cascaded) {
            // The cascade opens no window: the pop-down window beneath stays the open one.
            if (S.cascadeDepth > 0) S.cascadeStack[--S.cascadeDepth] = nullptr;
        } else {
            S.emptyPulldownOpen = true;
            SendMessage(bar, SETFOCUS, 1, 0);
            SetOpenIndex(n);
        }
        SendMessage(bar, PAINT, 0, 0);
        return;
    }
    // A cascade that would run off the right edge opens over its parent instead.
    KeepOnScreen(left, top, width, height, true);
    Window* popdown =
        CreateWindow(POPDOWNMENU, nullptr, left, top, height, width, nullptr, bar, nullptr, 0);
    if (popdown == nullptr) {
        S.openingPulldown = 0;
        SendMessage(bar, PAINT, 0, 0);
        return;
    }
    popdown->attributes |= ATTR_SHADOW;
    S.openPopdown = popdown;
    SendMessage(popdown, BUILD_SELECTIONS, PtrParam(&pulldown), 0);
    SendMessage(popdown, SETFOCUS, 1, 0);
    S.openingPulldown = 0;
}

// True when a row shown on the bar has the key as its accelerator.
bool Accelerators(Window* bar, int key, Window* returnWindow) {
    // A control character in a pasted text (a Ctrl+Z at a DOS file's end) is no command.
    if (key < 0x20 && KeyFromPaste()) return false;
    for (Pulldown& pulldown : S.barPulldowns) {
        if (pulldown.title == nullptr) break;  // cascaded pulldowns are never scanned
        if (pulldown.beforeOpen != nullptr) pulldown.beforeOpen(returnWindow, &pulldown);
        const int rows = PulldownRowCount(pulldown);
        for (int i = 0; i < rows; ++i) {
            MenuSelection& row = pulldown.rows[i];
            if (!IsRowKey(row, key)) continue;
            if ((row.flags & SEL_INACTIVE) != 0) {
                Beep();
                return true;
            }
            if ((row.flags & SEL_TOGGLE) != 0) row.flags ^= SEL_CHECKED;
            SendMessage(returnWindow, SETFOCUS, 1, 0);
            PostMessage(bar->parentWindow, COMMAND, row.command, 0);
            return true;
        }
    }
    return false;
}

void Keyboard(Window* bar, int key) {
    if (S.openPopdown == nullptr) {
        const char lower = ToLower(key);
        const char alt = AltKeyChar(static_cast<KeyCode>(key));
        for (int i = 0; i < S.titleCount; ++i) {
            const char letter = S.titleSlots[i].hotLetter;
            if (letter == 0) continue;
            if ((bar == focusWindow && key < 0x100 && lower == letter) || (alt != 0 && alt == letter)) {
                SendMessage(bar, SELECTION, i, 0);
                return;
            }
        }
    }
    if (Accelerators(bar, key, MenuReturnWindow(bar))) return;

    const int open = OpenIndex();
    switch (key) {
        case KEY_ENTER:
            if (S.openPopdown == nullptr && open != -1) SendMessage(bar, SELECTION, open, 0);
            return;
        case KEY_F1:
            if (S.barPulldowns.empty() || open < 0 ||
                open >= static_cast<int>(S.barPulldowns.size()))
                return;
            if (S.openPopdown != nullptr &&
                PulldownRowCount(S.barPulldowns[static_cast<std::size_t>(open)]) > 0)
                return;  // the pop-down window gives help on its row
            if (const char* title = S.barPulldowns[static_cast<std::size_t>(open)].title;
                title != nullptr && title[0] != '\0')
                ShowHelpTopic(title + 1);
            return;
        case KEY_F10:
            if (bar != focusWindow && S.openPopdown == nullptr) {
                SendMessage(bar, SETFOCUS, 1, 0);
                return;
            }
            [[fallthrough]];
        case KEY_ESC:
            if (bar == focusWindow && S.openPopdown == nullptr) {
                S.emptyPulldownOpen = false;
                SetOpenIndex(-1);
                SendMessage(MenuReturnWindow(bar), SETFOCUS, 1, 0);
                SendMessage(bar, PAINT, 0, 0);
            }
            return;
        case KEY_LEFT:
        case KEY_RIGHT: {
            // An idle bar has no highlight to move.
            if (S.titleCount == 0 || (bar != focusWindow && S.openPopdown == nullptr)) return;
            int next = 0;
            if (key == KEY_LEFT)
                next = open <= 0 ? S.titleCount - 1 : open - 1;
            else
                next = open < 0 || open >= S.titleCount - 1 ? 0 : open + 1;
            SetOpenIndex(next);
            if (S.openPopdown != nullptr || S.emptyPulldownOpen)
                SendMessage(bar, SELECTION, next, 0);
            else
                SendMessage(bar, PAINT, 0, 0);
            return;
        }
        default:
            return;
    }
}

// Whether the row chosen in the open pop-down window opens a cascade. The row itself
// decides: its command id may also belong to an earlier cascading row (the Tabs rows share
// their numbers with Options rows), and a lookup by id would open the wrong pulldown.
bool ChosenRowCascades(int command, int rowIndex) {
    if (S.openPopdown != nullptr && S.openPopdown->sourcePulldown != nullptr) {
        const Pulldown& pulldown = *S.openPopdown->sourcePulldown;
        if (rowIndex >= 0 && rowIndex < PulldownRowCount(pulldown) &&
            pulldown.rows[rowIndex].command == command)
            return (pulldown.rows[rowIndex].flags & SEL_CASCADED) != 0;
    }
    return MenuCommandCascades(S.currentMenuBar, command) != 0;
}

void Command(Window* bar, MessageParam command, MessageParam rowIndex) {
    if (ChosenRowCascades(static_cast<int>(command), static_cast<int>(rowIndex))) {
        for (int i = S.titleCount; i < static_cast<int>(S.barPulldowns.size()); ++i) {
            if (S.barPulldowns[static_cast<std::size_t>(i)].parentCommand != command) continue;
            if (S.cascadeDepth < MAX_CASCADE_DEPTH) {
                S.cascadeStack[S.cascadeDepth++] = S.openPopdown;
                SendMessage(bar, SELECTION, i, 1);
            }
            return;
        }
        return;
    }
    if (S.openPopdown != nullptr) SendMessage(S.openPopdown, CLOSE_WINDOW, 0, 0);
    SendMessage(MenuReturnWindow(bar), SETFOCUS, 1, 0);
    PostMessage(bar->parentWindow, COMMAND, command, rowIndex);
}

// A pop-down window has closed: close the one beneath it, or return to idle.
void ClosePopdown(Window* bar, MessageParam p1) {
    if (S.cascadeDepth > 0) {
        --S.cascadeDepth;
        Window* beneath = S.cascadeStack[S.cascadeDepth];
        S.cascadeStack[S.cascadeDepth] = nullptr;
        S.openPopdown = beneath;
        if (beneath != nullptr) {
            SendMessage(beneath, CLOSE_WINDOW, p1, 0);
            return;
        }
    }
    S.openPopdown = nullptr;
    SetOpenIndex(-1);
    if (bar->sizeState == 3) return;  // the bar itself is closing
    if (S.openingPulldown == 0) SendMessage(MenuReturnWindow(bar), SETFOCUS, 1, 0);
    SendMessage(bar, PAINT, 0, 0);
}

}  // namespace

int MenuBarProc(Window* bar, int message, MessageParam p1, MessageParam p2) {
    switch (message) {
        case CREATE_WINDOW:
            ResetBarText(bar);
            return PassToBaseClass(MENUBAR, bar, message, p1, p2);
        case BUILDMENU:
            BuildMenu(bar, ParamPtr<MenuBarTable>(p1));
            return PassToBaseClass(MENUBAR, bar, message, p1, p2);
        case PAINT:
            if (IsShownOnScreen(bar) && !bar->barText.empty()) {
                PaintBar(bar);
                return 0;
            }
            return PassToBaseClass(MENUBAR, bar, message, p1, p2);
        case BORDER:
            return 1;
        case SETFOCUS: {
            const int result = PassToBaseClass(MENUBAR, bar, message, p1, p2);
            if (p1 != 0) {
                if (OpenIndex() == -1) SetOpenIndex(0);
                if (bar == focusWindow) SendMessage(bar, PAINT, 0, 0);
            } else {
                // Without an open pulldown the bar is idle again, so that a later Enter
                // from the frame does not open the title that was last highlighted.
                if (S.openPopdown == nullptr) {
                    SetOpenIndex(-1);
                    S.emptyPulldownOpen = false;
                }
                SendMessage(bar, PAINT, 0, 0);
                SendMessage(bar->parentWindow, ADDSTATUS, 0, 0);
            }
            return result;
        }
        case INSIDE_WINDOW:
            return p1 >= bar->rect.left && p1 <= bar->rect.right && p2 >= bar->rect.top &&
                           p2 <= bar->rect.bottom
                       ? 1
                       : 0;
        case KEYBOARD:
            Keyboard(bar, static_cast<int>(p1));
            return 1;
        case LEFT_BUTTON:
            LeftButton(bar, static_cast<int>(p1));
            return 1;
        case SELECTION:
            OpenPulldown(bar, static_cast<int>(p1), p2 != 0);
            return PassToBaseClass(MENUBAR, bar, message, p1, p2);
        case COMMAND:
            Command(bar, p1, p2);
            return 1;
        case CLOSE_POPDOWN:
            ClosePopdown(bar, p1);
            return 1;
        case CLOSE_WINDOW: {
            MenuBarTable* table = S.barTable;
            const int result = PassToBaseClass(MENUBAR, bar, message, p1, p2);
            if (table != nullptr) table->openIndex = -1;
            S.titleCount = 0;
            S.currentMenuBar = nullptr;
            S.barTable = nullptr;
            S.barPulldowns = {};
            S.openPopdown = nullptr;
            S.cascadeDepth = 0;
            S.emptyPulldownOpen = false;
            return result;
        }
        default:
            return PassToBaseClass(MENUBAR, bar, message, p1, p2);
    }
}

void RegisterMenuClasses() {
    RegisterClassProcedure(MENUBAR, MenuBarProc);
    RegisterClassProcedure(POPDOWNMENU, PopdownMenuProc);
}
