// The question a Select or a program run asks before it replaces a boot file that was
// changed by hand: keep it as an entry first (Yes), replace it (No), or do nothing (Cancel).
#pragma once

#include "boot/boot_transaction.h"

enum class HandEditAnswer { Keep, Replace, Cancel };

// Yes, No and Cancel; Esc and closing the box are Cancel.
HandEditAnswer AskAboutHandEdits(const HandEdits& edits);

// The question when there is one to ask: false when the user cancelled; else the decision
// to hand to the change (nothing asked: keep, which loses nothing).
bool DecideAboutHandEdits(const BootPair& wanted, HandEditDecision& decision);
