// Services of the neighbouring modules that the dialogs use: context help and the system
// menu.
#pragma once

#include "core/window.h"

// Shows help on the topic for the window; 0 when nothing could be shown.
int ShowHelpTopicFor(Window* window, const char* topic);
void OpenSystemMenuFor(Window* window);
