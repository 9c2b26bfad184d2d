/*
 * Holds the shared command hooks and resets them with the catalogue's.
 */
#include "app/command_hooks.h"

#include "boot/catalogue.h"

CommandHooks commandHooks;

void ResetCommandHooks() {
    commandHooks = CommandHooks{};
    ResetCatalogueHooks();
}
