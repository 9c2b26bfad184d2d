// One-shot and trial boots. The start line at the end of AUTOEXEC.BAT leaves the boot mark
// (kBootMarkName, dos_side.h) in the home directory at every boot that reaches it; a change of the boot files
// made for the next boot only (one-shot) or on trial is kept in the record nextboot.rec with
// the pair it replaced, so that a later kv can put that pair back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "boot/boot_transaction.h"
#include "boot/dos_side.h"

constexpr const char PENDING_BOOT_FILE[] = "nextboot.rec";

// Whether a boot has reached the start line since the mark was last cleared.
bool BootMarkPresent();
// Removes the mark; true when none is left.
bool ClearBootMark();

enum class PendingKind : std::uint8_t { Once = 1, Trial = 2 };

// The change waiting for its boot: what it put in force (`after`, with its description) and
// the pair it replaced (`before`), which goes back after a one-shot or a failed trial.
struct PendingBoot {
    PendingKind kind = PendingKind::Once;
    std::string description;        // "\"Games\" (auto000.kv, cfg000.kv)"
    std::string beforeDescription;  // of the pair put back
    BootPair before;
    BootPair after;
};
std::string EncodePendingBoot(const PendingBoot& pending);
// Nothing for a record that is truncated, too long or damaged.
std::optional<PendingBoot> DecodePendingBoot(std::span<const std::uint8_t> bytes);

// The record in the home; nothing when there is none. A damaged one, which no step of ours
// leaves, is removed and reported.
std::optional<PendingBoot> LoadPendingBoot();
bool SavePendingBoot(const PendingBoot& pending);
bool RemovePendingBoot();

// At every start of kv, with the settings loaded: a one-shot whose boot has run has its
// replaced pair put back, and a pending change that a later change replaced is forgotten.
// The text says what was done; nothing when there was nothing to do. A failure to put the
// pair back is reported and the record stays for the next start.
std::optional<std::string> UndoOneShotAfterBoot();

// "\"Work\" (auto001.kv, cfg001.kv)": the entries a pair has in force, by the Autoexec
// entry's description (else the Config entry's); "what they held before" for none.
std::string DescribeBootPair(const BootPair& pair);
// The same for the entry a Select writes: its description and files, as stored.
std::string DescribeEntryPair(const CatalogueRecord& record);

// Makes `wanted` the boot files for the next boot only or on trial: the record is written
// first (keeping the pair in force before an earlier pending change, so that the pair put
// back is always the one chosen for good) and the mark cleared, then the change is made.
// A change that fails leaves neither the record nor the boot files changed.
BootChange ChangeBootPairPending(PendingKind kind, const BootPair& wanted, const std::string& description,
                                 const BootWriteNotice& notice = {}, const HandEditDecision& handEdits = {});
