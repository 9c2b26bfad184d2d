// Boot files changed by hand (in DOS, in an emulator, in a host editor): before a
// replacement overwrites one, it becomes an entry of its own, so that no edit is lost.
#pragma once

#include <optional>
#include <string>

#include "boot/boot_transaction.h"

// The boot files of `now` that were changed by hand: present, not what the last change of
// the boot files wrote, and with a text (as DOS reads it) that no entry of their kind has.
HandEdits FindHandEdits(const BootPair& now);

// Keeps each file of `edits` as a new entry "Changed by hand <date time>", linked as the
// pair was in force: to the other kept entry, else to the entry recorded in force for the
// other boot file. `inForce` gets the new entries' names (they hold what the boot files
// hold), and `told` what the user is to be told. False, reported, and nothing left behind
// when an entry cannot be written.
bool KeepHandEdits(const HandEdits& edits, BootPair& inForce, std::string& told);
