/*
 * Holds the one shared hook record; a reset unsets every hook.
 */
#include "app/command_hooks.h"

CommandHooks commandHooks;

void ResetCommandHooks() { commandHooks = CommandHooks{}; }
