// Services of the neighbouring modules that the dialogs use: context help and the system
// menu.
#pragma once

#include "core/window.h"

// Help on a topic for a window, as the help windows give it: 0 when the topic could not be
// shown (unknown topic, no help file). Until one is installed, help goes to the display
// installed in the core.
using WindowHelpDisplay = int (*)(Window* window, const char* topic);
void SetWindowHelpDisplay(WindowHelpDisplay display);

int ShowHelpTopicFor(Window* window, const char* topic);
void OpenSystemMenuFor(Window* window);
