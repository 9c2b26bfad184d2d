/*
 * Changes the boot files for a while and remembers what to put back. ChangeBootPairPending clears
 * the boot mark, saves a PendingBoot with the pairs before and after, and then changes the files,
 * in that order. UndoOneShotAfterBoot later acts on that record: with the mark present and the
 * files still as the record left them, it puts the earlier pair back and removes both record and
 * mark. The record is one file in kv's home, written and read by EncodePendingBoot and
 * DecodePendingBoot, which must agree on its layout.
 */
#include "boot/boot_mark.h"

#include "boot/catalogue.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

// The pending file starts with these bytes; DecodePendingBoot refuses one that does not.
constexpr std::string_view kPendingMagic = "KVNEXTB1";

// Writes a two-byte length, low byte first, and then the text: 300 bytes are preceded by 2C 01.
// Longer text is cut at 65535 bytes, so that the length fits.
void PutText(std::string& out, const std::string& text) {
    const std::size_t size = std::min<std::size_t>(text.size(), 0xffff);
    out += static_cast<char>(size & 0xff);
    out += static_cast<char>(size >> 8);
    out.append(text, 0, size);
}

// The text at `at`, moving past it; nothing when the bytes end first.
std::optional<std::string> GetText(std::span<const std::uint8_t> bytes, std::size_t& at) {
    // The sizes are unsigned, so at must not be past the end. Each step below checks what is left
    // before it moves on, which keeps this true for the next call.
    if (bytes.size() - at < 2) return std::nullopt;
    const std::size_t size = bytes[at] | static_cast<std::size_t>(bytes[at + 1]) << 8;
    at += 2;
    if (bytes.size() - at < size) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(bytes.data() + at), size);
    at += size;
    return text;
}

std::string PendingPath() { return HomePath(PENDING_BOOT_FILE); }

// Compares the contents alone; the entry names in currentAutoexec and currentConfig play no part.
bool SameFiles(const BootPair& a, const BootPair& b) { return a.autoexec == b.autoexec && a.config == b.config; }

// The description of the record of that type whose own file is `name`.
std::string DescriptionOf(std::int16_t type, const FileNameField& name) {
    // Uses the shared catalogue.loadedRecords and releases them at the end, so a caller must not
    // still need records loaded there. The description is copied out first, and the first match
    // wins.
    LoadRecords(type);
    std::string description;
    for (const CatalogueRecord& record : catalogue.loadedRecords) {
        const FileNameField& own = type == ENTRY_AUTOEXEC ? record.autoexecFile : record.configFile;
        if (SameLinkName(own, name)) {
            description = FieldText(record.description);
            break;
        }
    }
    ReleaseLoadedRecords();
    return description;
}

}  // namespace

std::string DescribeBootPair(const BootPair& pair) {
    std::string files = FieldText(pair.currentAutoexec);
    if (!FieldEmpty(pair.currentConfig)) files += (files.empty() ? "" : ", ") + FieldText(pair.currentConfig);
    if (files.empty()) return "what they held before";
    std::string description = FieldEmpty(pair.currentAutoexec) ? std::string()
                                                               : DescriptionOf(ENTRY_AUTOEXEC, pair.currentAutoexec);
    // The AUTOEXEC entry's description goes first; the CONFIG entry is looked up when that one is
    // absent or empty. The result looks like "Games" (a.kv, c.kv), or just the names in brackets
    // when neither has a description.
    if (description.empty() && !FieldEmpty(pair.currentConfig))
        description = DescriptionOf(ENTRY_CONFIG, pair.currentConfig);
    return (description.empty() ? std::string() : "\"" + description + "\" ") + "(" + files + ")";
}

std::string DescribeEntryPair(const CatalogueRecord& record) {
    std::string files = FieldText(record.autoexecFile);
    if (!FieldEmpty(record.configFile)) files += (files.empty() ? "" : ", ") + FieldText(record.configFile);
    return "\"" + FieldText(record.description) + "\" (" + files + ")";
}

bool BootMarkPresent() { return platform::FileExists(HomePath(kBootMarkName)); }

bool ClearBootMark() {
    const std::string path = HomePath(kBootMarkName);
    // A mark that is not there counts as cleared.
    return !platform::FileExists(path) || platform::DeleteFile(path);
}

std::string EncodePendingBoot(const PendingBoot& pending) {
    std::string out(kPendingMagic);
    out += static_cast<char>(pending.kind);
    PutText(out, pending.description);
    PutText(out, pending.beforeDescription);
    // The intent goes last and has no length of its own: the decoder hands over all the bytes that
    // remain.
    return out + EncodeBootIntent(BootIntent{pending.before, pending.after});
}

std::optional<PendingBoot> DecodePendingBoot(std::span<const std::uint8_t> bytes) {
    // The extra byte is the kind, so reading it below stays within the bytes.
    if (bytes.size() < kPendingMagic.size() + 1 ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), kPendingMagic.size()) != kPendingMagic)
        return std::nullopt;
    std::size_t at = kPendingMagic.size();
    PendingBoot pending;
    const std::uint8_t kind = bytes[at++];
    // Checked before the cast, so that pending.kind holds one of the two known values.
    if (kind != static_cast<std::uint8_t>(PendingKind::Once) && kind != static_cast<std::uint8_t>(PendingKind::Trial))
        return std::nullopt;
    pending.kind = static_cast<PendingKind>(kind);
    auto description = GetText(bytes, at);
    if (!description) return std::nullopt;
    auto beforeDescription = GetText(bytes, at);
    if (!beforeDescription) return std::nullopt;
    auto intent = DecodeBootIntent(bytes.subspan(at));
    if (!intent) return std::nullopt;
    pending.description = std::move(*description);
    pending.beforeDescription = std::move(*beforeDescription);
    pending.before = std::move(intent->before);
    pending.after = std::move(intent->after);
    return pending;
}

std::optional<PendingBoot> LoadPendingBoot() {
    auto bytes = platform::ReadFile(PendingPath(), platform::FileType::Binary);
    // No file is the usual case and is not reported; callers get the same empty result for a
    // damaged one.
    if (!bytes) return std::nullopt;
    auto pending = DecodePendingBoot(stored::AsBytes(*bytes));
    if (!pending) {
        // The pair to put back is lost with it: the user must know that nothing will be.
        platform::DeleteFile(PendingPath());
        ReportError(PendingPath() + " was damaged and is removed: no pair will be put back after the next boot");
    }
    return pending;
}

bool SavePendingBoot(const PendingBoot& pending) {
    return platform::ReplaceFile(PendingPath(), EncodePendingBoot(pending), platform::FileType::Binary);
}

bool RemovePendingBoot() { return !platform::FileExists(PendingPath()) || platform::DeleteFile(PendingPath()); }

std::optional<std::string> UndoOneShotAfterBoot() {
    auto pending = LoadPendingBoot();
    if (!pending) return std::nullopt;
    const BootPair now = CurrentBootPair();
    if (!SameFiles(now, pending->after)) {
        // Another Select, a restore or a program run has replaced the pair since: that
        // change is the one the user wants kept.
        RemovePendingBoot();
        return std::nullopt;
    }
    // A Trial is left as it is, and so is a Once whose mark is not there yet; the record stays for
    // a later call.
    if (pending->kind != PendingKind::Once || !BootMarkPresent()) return std::nullopt;
    // On failure the record and the mark both stay, so that a later call can try again.
    if (ChangeBootPair(pending->before) == BootChange::Failed) return std::nullopt;
    RemovePendingBoot();
    ClearBootMark();
    return "The one-shot boot of " + pending->description + " has run; the boot files are back to " +
           pending->beforeDescription + ".";
}

BootChange ChangeBootPairPending(PendingKind kind, const BootPair& wanted, const std::string& description,
                                 const BootWriteNotice& notice, const HandEditDecision& handEdits) {
    const BootPair now = CurrentBootPair();
    // The files already hold the wanted pair, so there is nothing to put back: no new record is
    // written, and an earlier one is left alone.
    if (SameFiles(now, wanted)) return ChangeBootPair(wanted, notice, handEdits);
    PendingBoot pending{kind, description, DescribeBootPair(now), now, wanted};
    const auto earlier = LoadPendingBoot();
    // A change on top of one still pending keeps the first starting point: with A in place, B
    // pending and then C wanted, the record says to go back to A, not B. An earlier record whose
    // pair is no longer in place is ignored.
    if (earlier && SameFiles(now, earlier->after)) {
        pending.before = earlier->before;
        pending.beforeDescription = earlier->beforeDescription;
    }
    // A mark left from an earlier boot would make UndoOneShotAfterBoot take the new pair as
    // already booted and undo it at once.
    if (!ClearBootMark()) {
        ReportError("Cannot delete " + HomePath(kBootMarkName));
        return BootChange::Failed;
    }
    // Saved before the files change, so the way back is on disk first. If the change then never
    // happens, UndoOneShotAfterBoot finds files that differ from the record's after pair and drops
    // the record.
    if (!SavePendingBoot(pending)) {
        ReportError("Cannot write " + PendingPath());
        return BootChange::Failed;
    }
    const BootChange change = ChangeBootPair(wanted, notice, handEdits);
    // The save above replaced the earlier record, so a failed change writes it back from memory.
    // With none to write back, or if that fails, the new record is removed, since it describes a
    // change that was not made.
    if (change == BootChange::Failed && !(earlier && SavePendingBoot(*earlier))) RemovePendingBoot();
    return change;
}
