// The NORMAL class: the behaviour every window shares.
#pragma once

#include "core/window.h"

int NormalProc(Window* window, int message, MessageParam p1, MessageParam p2);

void ClearClientArea(Window* window, const Rect* relative, int ch);
void PaintFrame(Window* window, const Rect* relative);
void PaintTitleBar(Window* window, const Rect* relative);
void SaveScreenUnder(Window* window);
void RestoreScreenUnder(Window* window);
void RepaintUnder(Window* window);
void RepaintCovered(Window* window);
void RepaintWindowPart(Window* window, const Rect& relative);

struct NormalState {
    std::int16_t moveInProgress = 0;
    std::int16_t sizeInProgress = 0;
    std::int16_t suppressShowHide = 0;
    Window* repaintExcluded = nullptr;
};
extern NormalState normalState;

// Puts the class's program-wide state back as at start: the flags above, the outline window
// and its saved cells (tests, and the end of kv).
void ResetNormalState();

// Help display by topic name; installed by the help windows (nothing happens until then).
using HelpDisplay = void (*)(const char* topic);
void SetHelpDisplay(HelpDisplay display);
void ShowHelpTopic(const char* topic);

// The system menu of a window (opened from its control box, or with Alt+space); installed by
// the menus (nothing happens until then).
using SystemMenuOpener = void (*)(Window* window);
void SetSystemMenuOpener(SystemMenuOpener opener);
