// Changing the pair of boot files as one transaction. What the records in force (the
// settings' currentAutoexec and currentConfig) say and what AUTOEXEC.BAT and CONFIG.SYS
// hold change together: after a failure or a kill at any step, and the next start, both
// boot files are wholly old or wholly new and the records describe them.
//
// The steps: an intent record (newboot.rec in the home directory) with the old and the new
// pair; the boot files; the settings; the replaced pair kept as lastboot.bat, lastboot.sys
// and lastboot.rec (what `kv restore` puts back); the intent record removed. A start that
// finds an intent record does the steps again from it. The names are of our own: no entry
// file ("%s%03d.kv") can take them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "boot/catalogue.h"

constexpr const char BOOT_INTENT_FILE[] = "newboot.rec";
constexpr const char KEPT_AUTOEXEC_FILE[] = "lastboot.bat";
constexpr const char KEPT_CONFIG_FILE[] = "lastboot.sys";
constexpr const char KEPT_RECORD_FILE[] = "lastboot.rec";

// The boot files as their bytes on the drive (nothing: no such file) and the entry files
// recorded in force with them.
struct BootPair {
    std::optional<std::string> autoexec;
    std::optional<std::string> config;
    FileNameField currentAutoexec{};
    FileNameField currentConfig{};
    bool operator==(const BootPair&) const = default;
};

// What the drive holds now, with the records in force of the settings.
BootPair CurrentBootPair();

// The intent record: the pair before and the pair wanted. Decoding takes nothing that is
// truncated, too long or damaged.
struct BootIntent {
    BootPair before;
    BootPair after;
};
std::string EncodeBootIntent(const BootIntent& intent);
std::optional<BootIntent> DecodeBootIntent(std::span<const std::uint8_t> bytes);

// lastboot.rec: the records that were in force with the kept pair, and which of its files
// existed with their length and checksum, so a kept pair that is not whole is never put back.
std::string EncodeKeptRecord(const BootPair& kept);
// The kept pair, when the record and both files agree.
std::optional<BootPair> DecodeKeptPair(std::span<const std::uint8_t> record,
                                       const std::optional<std::string>& autoexec,
                                       const std::optional<std::string>& config);

// The boot files that were changed by hand since Kolvaran wrote them (hand_edits.h): their
// bytes, nothing for a file that was not.
struct HandEdits {
    std::optional<std::string> autoexec;
    std::optional<std::string> config;
    bool Any() const { return autoexec.has_value() || config.has_value(); }
    bool operator==(const HandEdits&) const = default;
};

// What a replacement does with a boot file changed by hand: the caller decides (the host
// commands keep it unless told --discard; the full-screen program asks).
enum class HandEditChoice { Keep, Discard };
struct HandEditDecision {
    HandEditChoice choice = HandEditChoice::Keep;
    // Discard gives up only the edits the user was shown; a file changed by hand again
    // since is kept all the same. Nothing: whatever is found.
    std::optional<HandEdits> shown;
};

enum class BootChange {
    Failed,     // reported; the boot files and the records are as they were
    Unchanged,  // the boot files already held the wanted bytes (the records may have changed)
    Changed,    // the boot files were replaced, and the replaced pair kept
};
// Shown while a boot file is written: the kind (ENTRY_AUTOEXEC, ENTRY_CONFIG) and whether
// the write begins (true) or has ended.
using BootWriteNotice = std::function<void(std::int16_t kind, bool begins)>;

// Makes `wanted` the boot files and the records in force, holding the home's lock (a
// refusal is reported and changes nothing). A boot file about to be replaced that was
// changed by hand is first kept as an entry unless the decision discards it; the user is
// told through ReportNote. A write that fails is reported ("Cannot write PATH") and
// everything written is put back.
BootChange ChangeBootPair(const BootPair& wanted, const BootWriteNotice& notice = {},
                          const HandEditDecision& handEdits = {});

// The Select or program run of a record as one step under the home's lock: the records in
// force as the settings file has them now, the pair of the record (PairOfRecord), the
// change. `differs` says whether the record's configuration was not in force (a restart
// is needed), judged under the same lock.
BootChange ChangeToRecord(const CatalogueRecord& record, bool configFirst, const BootWriteNotice& notice,
                          const HandEditDecision& handEdits, bool* differs = nullptr);

// The boot files a change would replace that were changed by hand: what the full-screen
// program asks about before it changes anything.
HandEdits HandEditsBefore(const BootPair& wanted);

// written.rec: the length and checksum of each boot file the last change wrote, so that
// a later change can tell Kolvaran's bytes from a hand edit.
constexpr const char WRITTEN_RECORD_FILE[] = "written.rec";
std::string EncodeWrittenRecord(const BootPair& written);
// Whether `bytes` are what the record says the last change wrote as the file of the kind
// (ENTRY_AUTOEXEC, ENTRY_CONFIG). A damaged record says no.
bool WrittenByLastChange(std::span<const std::uint8_t> record, std::int16_t kind,
                         const std::optional<std::string>& bytes);

// At start: an intent record left by a kill is carried out to its end (a failure is
// reported and the record stays for the next start). A damaged intent record, which no
// step of ours can leave, is removed.
void FinishBootChange();

// The kept pair for `kv restore`; nothing when there is none or it is not whole (`why`
// says which).
std::optional<BootPair> KeptBootPair(std::string* why = nullptr);

// The pair a Select or a program run would write: the entry files named by the record's
// non-empty autoexecFile and configFile (`configFirst`: read CONFIG.SYS's first) over the
// boot files now on the drive, with those names in force. An entry file that cannot be
// read is reported ("Cannot open autoexec.bat entry file", "Cannot open config.sys entry
// file") and gives nothing.
std::optional<BootPair> PairOfRecord(const CatalogueRecord& record, bool configFirst = false);
