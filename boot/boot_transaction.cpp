/*
 * Replaces AUTOEXEC.BAT, CONFIG.SYS and the names of the entries in force as one change that can
 * be finished after a break. ChangeBootPair takes the home lock, has endangered hand edits kept,
 * and stores an intent record with the pairs before and after. CarryOut then does the steps and
 * removes that record last, so FinishBootChange finds one when a change was cut short and carries
 * it out again. The former pair stays behind as the kept pair, and written.rec holds the sizes and
 * checksums that tell later hand edits apart. The names live in the shared settings.
 */
#include "boot/boot_transaction.h"

#include <array>

#include "boot/entry_files.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/hand_edits.h"
#include "boot/home_lock.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

// Each kind of record opens with its own mark, so a reader refuses a record of another kind before
// it looks at the fields.
constexpr std::string_view kIntentMagic = "KVBOOTI1";
constexpr std::string_view kKeptMagic = "KVBOOTK1";
constexpr std::string_view kWrittenMagic = "KVBOOTW1";

// ------------------------------------------------------------------ the stored records

class Writer {
public:
    void Text(std::string_view text) { bytes_ += text; }
    void Byte(std::uint8_t value) { bytes_ += static_cast<char>(value); }
    // Lowest byte first: 0x0102 in 4 bytes is 02 01 00 00. Bits above the given size are dropped,
    // so a file length stored in 4 bytes must be below 4 GiB.
    void Int(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // Stores the whole fixed-size field, so no length is needed before it.
    void Name(const FileNameField& field) { bytes_.append(field.data(), field.size()); }
    // Moves the bytes out, so it is the last call on a Writer.
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// A failure sticks: later reads give empty text or 0 and do not move on. Decoders can therefore
// read all fields in a row and ask Done once at the end. The bytes are not copied and must outlive
// the Reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Magic(std::string_view magic) { return Text(magic.size()) == magic; }
    std::string Text(std::size_t size) {
        if (!Has(size)) return {};
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), size);
        at_ += size;
        return text;
    }
    std::uint64_t Int(int size) {
        if (!Has(static_cast<std::size_t>(size))) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * i);
        return value;
    }
    // 0 or 1; anything else spoils the record.
    bool Flag() {
        const std::uint64_t value = Int(1);
        if (value > 1) failed_ = true;
        return value == 1;
    }
    void Name(FileNameField& field) {
        if (!Has(field.size())) return;
        for (char& c : field) c = static_cast<char>(bytes_[at_++]);
        // Ends the name even if the stored field has no terminator, so it can be used as text.
        field.back() = '\0';
    }
    void Fail() { failed_ = true; }
    // Whole, and nothing after it.
    bool Done() const { return !failed_ && at_ == bytes_.size(); }
    // Not a mere question: a shortage marks the whole record as failed. Since at_ moves only after
    // this check, the subtraction cannot wrap, and a huge size from a damaged record cannot
    // overflow as at_ + size might.
    bool Has(std::size_t size) {
        if (failed_ || bytes_.size() - at_ < size) failed_ = true;
        return !failed_;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The flag keeps a missing file apart from an empty one: missing is 00 with length 0, empty is 01
// with length 0, and "AB" is 01, 02 00 00 00, 41 42.
void PutFile(Writer& out, const std::optional<std::string>& file) {
    out.Byte(file ? 1 : 0);
    out.Int(file ? file->size() : 0, 4);
    if (file) out.Text(*file);
}

std::optional<std::string> GetFile(Reader& in) {
    const bool present = in.Flag();
    const auto size = static_cast<std::size_t>(in.Int(4));
    if (!present) {
        // A missing file with a length contradicts itself, so the record counts as damaged.
        if (size != 0) in.Fail();
        return std::nullopt;
    }
    if (!in.Has(size)) return std::nullopt;
    return in.Text(size);
}

void PutPair(Writer& out, const BootPair& pair) {
    PutFile(out, pair.autoexec);
    PutFile(out, pair.config);
    out.Name(pair.currentAutoexec);
    out.Name(pair.currentConfig);
}

// The order of the fields must match PutPair, as nothing in the record labels them.
void GetPair(Reader& in, BootPair& pair) {
    pair.autoexec = GetFile(in);
    pair.config = GetFile(in);
    in.Name(pair.currentAutoexec);
    in.Name(pair.currentConfig);
}

// Serves to notice changed bytes. The cast keeps characters above 127 from being sign-extended,
// which would give other sums where char is signed.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// ------------------------------------------------------------------ the steps

std::optional<std::string> ReadBinary(const std::string& path) {
    // Binary, so that line ends are compared and written back exactly as they are on the drive.
    return platform::ReadFile(path, platform::FileType::Binary);
}

// A file that should not exist is removed.
bool PutFileOnDrive(const std::string& path, const std::optional<std::string>& bytes) {
    if (bytes) return platform::ReplaceFile(path, *bytes, platform::FileType::Binary);
    // A file already gone counts as success, so the step can be repeated when a change is carried
    // out again.
    return !platform::FileExists(path) || platform::DeleteFile(path);
}

// The settings file is written only when the records change, so a Select of what is in
// force leaves the other options as stored.
bool SaveNames(const BootPair& pair) {
    if (settings.currentAutoexec == pair.currentAutoexec && settings.currentConfig == pair.currentConfig) return true;
    // Copies for the way back: the new names must be in settings before the save.
    const FileNameField autoexec = settings.currentAutoexec, config = settings.currentConfig;
    settings.currentAutoexec = pair.currentAutoexec;
    settings.currentConfig = pair.currentConfig;
    if (SaveSettingsWithNames()) return true;
    // The file kept what it held, and so does the record in memory.
    settings.currentAutoexec = autoexec;
    settings.currentConfig = config;
    return false;
}

// The member pointer lets one loop pick the same file out of before and after, and path is a
// function so that the location is asked for at the time of use.
struct BootFile {
    std::int16_t kind;
    std::optional<std::string> BootPair::* bytes;
    std::string (*path)();
};
constexpr BootFile kBootFiles[] = {
    {ENTRY_AUTOEXEC, &BootPair::autoexec, AutoexecBootPath},
    {ENTRY_CONFIG, &BootPair::config, ConfigBootPath},
};

// One boot file as written.rec has it: 0 none was there, 1 these bytes, 2 not known (no
// change of ours has written that file yet).
struct WrittenFile {
    std::uint8_t state = 2;
    std::uint64_t size = 0;
    std::uint64_t sum = 0;
    // Compares state, size and sum together; WrittenByLastChange rests on it.
    bool operator==(const WrittenFile&) const = default;
};

// A missing file gets zeros for size and sum, so two records of a missing file are equal.
WrittenFile WrittenOf(const std::optional<std::string>& bytes) {
    if (!bytes) return {0, 0, 0};
    return {1, bytes->size(), Checksum(*bytes)};
}

// The mark of 8 bytes and two files of 1 + 4 + 8 bytes make 34 in all, AUTOEXEC.BAT first.
void PutWritten(Writer& out, const std::array<WrittenFile, 2>& files) {
    out.Text(kWrittenMagic);
    for (const WrittenFile& file : files) {
        out.Byte(file.state);
        out.Int(file.size, 4);
        out.Int(file.sum, 8);
    }
}

// Nothing when the record is damaged.
std::optional<std::array<WrittenFile, 2>> GetWritten(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    if (!in.Magic(kWrittenMagic)) return std::nullopt;
    std::array<WrittenFile, 2> files;
    for (WrittenFile& file : files) {
        file.state = static_cast<std::uint8_t>(in.Int(1));
        file.size = in.Int(4);
        file.sum = in.Int(8);
        if (file.state > 2) in.Fail();
    }
    if (!in.Done()) return std::nullopt;
    return files;
}

// What written.rec says after the change of the intent: a file this change replaces has
// its new bytes; the other keeps what the record said of it, since a hand edit of a file
// left alone must still count as one later.
std::string WrittenAfter(const BootIntent& intent) {
    // Starts as not known for both files, and stays so where the old record is absent or damaged.
    std::array<WrittenFile, 2> files;
    if (auto stored = ReadBinary(HomePath(WRITTEN_RECORD_FILE)))
        if (auto old = GetWritten(stored::AsBytes(*stored))) files = *old;
    const std::optional<std::string> BootPair::* bytes[] = {&BootPair::autoexec, &BootPair::config};
    // Compares the two pairs in the intent and not the drive, so a repeated run gives the same
    // record. If CONFIG.SYS alone changes, slot 1 gets its new size and sum and slot 0 keeps the
    // old ones.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (intent.after.*(bytes[i]) != intent.before.*(bytes[i])) files[i] = WrittenOf(intent.after.*(bytes[i]));
    Writer out;
    PutWritten(out, files);
    return out.Take();
}

// Which files of `now` a change to `wanted` replaces.
bool Replaces(const BootPair& now, const BootPair& wanted, std::optional<std::string> BootPair::* file) {
    return now.*file != wanted.*file;
}

// The hand edits a change from `now` to `wanted` must ask about: every edited file, when
// the change replaces at least one of them (the pair is kept together); else none.
HandEdits EditsAtStake(const BootPair& now, const BootPair& wanted) {
    HandEdits edits = FindHandEdits(now);
    // With both files edited and CONFIG.SYS alone replaced, both edits are returned. With
    // AUTOEXEC.BAT alone edited and CONFIG.SYS alone replaced, none is.
    const bool replaced = (edits.autoexec && Replaces(now, wanted, &BootPair::autoexec)) ||
                          (edits.config && Replaces(now, wanted, &BootPair::config));
    return replaced ? edits : HandEdits{};
}

// The steps after the intent record, from `before` to `after`: the boot files that differ,
// the records, the kept pair, and the intent record removed. The path of the first write
// that failed, or nothing.
std::optional<std::string> CarryOut(const BootIntent& intent, const BootWriteNotice& notice) {
    for (const BootFile& file : kBootFiles) {
        const auto& wanted = intent.after.*(file.bytes);
        // Judged by the intent and not by the drive, so a second run after a break writes the same
        // files in full again, whatever state they were left in.
        if (wanted == intent.before.*(file.bytes)) continue;
        if (notice) notice(file.kind, true);
        const bool written = PutFileOnDrive(file.path(), wanted);
        // Sent after a failed write too, so a listener sees an end for each start.
        if (notice) notice(file.kind, false);
        if (!written) return file.path();
    }
    if (!SaveNames(intent.after)) return SettingsPath();
    // The kept pair is overwritten once the boot files and names are in place, since it must hold
    // the pair they replaced.
    if (!PutFileOnDrive(HomePath(KEPT_AUTOEXEC_FILE), intent.before.autoexec)) return HomePath(KEPT_AUTOEXEC_FILE);
    if (!PutFileOnDrive(HomePath(KEPT_CONFIG_FILE), intent.before.config)) return HomePath(KEPT_CONFIG_FILE);
    // Follows the two kept files it describes. After a break in between, the old record's sums do
    // not fit the new bytes, and DecodeKeptPair refuses the mixture.
    if (!platform::ReplaceFile(HomePath(KEPT_RECORD_FILE), EncodeKeptRecord(intent.before),
                               platform::FileType::Binary))
        return HomePath(KEPT_RECORD_FILE);
    if (!platform::ReplaceFile(HomePath(WRITTEN_RECORD_FILE), WrittenAfter(intent), platform::FileType::Binary))
        return HomePath(WRITTEN_RECORD_FILE);
    // Has to be the last step: as long as the intent record exists, the next start carries out the
    // whole change again.
    if (!platform::DeleteFile(HomePath(BOOT_INTENT_FILE))) return HomePath(BOOT_INTENT_FILE);
    return std::nullopt;
}

// After a failed step: the boot files and the records as they were. What cannot be put
// back stays in the intent record, which the next start carries out.
void PutBack(const BootIntent& intent) {
    bool whole = true;
    for (const BootFile& file : kBootFiles) {
        const auto& old = intent.before.*(file.bytes);
        // A file that still holds its old bytes is left alone, so a write that failed without
        // effect needs no second one.
        if (old != intent.after.*(file.bytes) && ReadBinary(file.path()) != old)
            whole = PutFileOnDrive(file.path(), old) && whole;
    }
    // The call stands before && whole here and in the loop, so the remaining parts are put back
    // even after one has failed.
    whole = SaveNames(intent.before) && whole;
    if (whole) platform::DeleteFile(HomePath(BOOT_INTENT_FILE));
}

}  // namespace

// The names come from settings in memory, so callers run ReloadNamesInForce first when another kv
// may have changed them.
BootPair CurrentBootPair() {
    BootPair pair;
    pair.autoexec = ReadBinary(AutoexecBootPath());
    pair.config = ReadBinary(ConfigBootPath());
    pair.currentAutoexec = settings.currentAutoexec;
    pair.currentConfig = settings.currentConfig;
    return pair;
}

// Holds the full bytes of both pairs, so a change can be finished without the entry files, which
// may have changed by then.
std::string EncodeBootIntent(const BootIntent& intent) {
    Writer out;
    out.Text(kIntentMagic);
    PutPair(out, intent.before);
    PutPair(out, intent.after);
    return out.Take();
}

std::optional<BootIntent> DecodeBootIntent(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    if (!in.Magic(kIntentMagic)) return std::nullopt;
    BootIntent intent;
    GetPair(in, intent.before);
    GetPair(in, intent.after);
    // A record cut short or with bytes left over is refused as a whole.
    if (!in.Done()) return std::nullopt;
    return intent;
}

// Stores size and checksum in place of the bytes, which are in the two kept files beside it.
std::string EncodeKeptRecord(const BootPair& kept) {
    Writer out;
    out.Text(kKeptMagic);
    for (const auto* file : {&kept.autoexec, &kept.config}) {
        out.Byte(*file ? 1 : 0);
        out.Int(*file ? (*file)->size() : 0, 4);
        out.Int(*file ? Checksum(**file) : 0, 8);
    }
    out.Name(kept.currentAutoexec);
    out.Name(kept.currentConfig);
    return out.Take();
}

std::optional<BootPair> DecodeKeptPair(std::span<const std::uint8_t> record,
                                       const std::optional<std::string>& autoexec,
                                       const std::optional<std::string>& config) {
    Reader in(record);
    if (!in.Magic(kKeptMagic)) return std::nullopt;
    // A mismatch is noted and reading goes on, so that Done can still judge the whole record at
    // the end.
    bool agrees = true;
    for (const auto* file : {&autoexec, &config}) {
        const bool present = in.Flag();
        const std::uint64_t size = in.Int(4);
        const std::uint64_t sum = in.Int(8);
        if (present != file->has_value()) agrees = false;
        if (present && *file && (size != (*file)->size() || sum != Checksum(**file))) agrees = false;
    }
    BootPair pair;
    in.Name(pair.currentAutoexec);
    in.Name(pair.currentConfig);
    if (!in.Done() || !agrees) return std::nullopt;
    pair.autoexec = autoexec;
    pair.config = config;
    return pair;
}

BootChange ChangeBootPair(const BootPair& wanted, const BootWriteNotice& notice, const HandEditDecision& handEdits) {
    // Held until the return. ChangeToRecord calls this with a HomeLock of its own, so the lock has
    // to allow a second one in the same process.
    HomeLock lock;
    if (lock.Refused()) return BootChange::Failed;
    // Another kv may have changed the pair since this one read the settings.
    ReloadNamesInForce();
    BootIntent intent{CurrentBootPair(), wanted};
    // Equal bytes mean no boot file is written, so no intent record is needed and the kept pair
    // stays. If the names alone differ they are saved, and the result is still Unchanged.
    if (wanted.autoexec == intent.before.autoexec && wanted.config == intent.before.config) {
        if (wanted == intent.before) return BootChange::Unchanged;
        if (SaveNames(wanted)) return BootChange::Unchanged;
        ReportError("Cannot write " + SettingsPath());
        return BootChange::Failed;
    }
    const HandEdits edits = EditsAtStake(intent.before, wanted);
    // A choice to discard holds for the edits that were shown. If the files were edited again
    // since then, shown differs from edits and the new edits are kept instead.
    const bool discarded = handEdits.choice == HandEditChoice::Discard && (!handEdits.shown || *handEdits.shown == edits);
    if (edits.Any() && !discarded) {
        std::string told;
        // Comes before the intent record is encoded, because the record takes the names in
        // intent.before as they stand after this call. A failure ends the change before it has
        // written a boot file.
        if (!KeepHandEdits(edits, intent.before, told)) return BootChange::Failed;
        ReportNote(told);
        // A kept file that this change leaves in place is now held by its new entry.
        if (edits.autoexec && !Replaces(intent.before, wanted, &BootPair::autoexec))
            intent.after.currentAutoexec = intent.before.currentAutoexec;
        if (edits.config && !Replaces(intent.before, wanted, &BootPair::config))
            intent.after.currentConfig = intent.before.currentConfig;
    }
    // Must be stored before the first boot file is written; a break after that write would
    // otherwise leave nothing to finish the change from.
    if (!platform::ReplaceFile(HomePath(BOOT_INTENT_FILE), EncodeBootIntent(intent), platform::FileType::Binary)) {
        ReportError("Cannot write " + HomePath(BOOT_INTENT_FILE));
        return BootChange::Failed;
    }
    if (auto failed = CarryOut(intent, notice)) {
        ReportError("Cannot write " + *failed);
        PutBack(intent);
        return BootChange::Failed;
    }
    return BootChange::Changed;
}

void FinishBootChange() {
    // The intent record of a change another process is making right now is no leftover.
    HomeLock lock;
    if (lock.Refused()) return;
    const std::string path = HomePath(BOOT_INTENT_FILE);
    auto bytes = ReadBinary(path);
    if (!bytes) return;
    auto intent = DecodeBootIntent(stored::AsBytes(*bytes));
    // A damaged record tells nothing that could be carried out, so it is removed instead of being
    // met again at the next start.
    if (!intent) {
        platform::DeleteFile(path);
        return;
    }
    // Goes forward to the pair after, with no notice. A failed step is not put back: the intent
    // record is still there and the next start tries again.
    if (auto failed = CarryOut(*intent, {})) ReportError("Cannot write " + *failed);
    // Brings the names in memory in line with the settings file after the steps above.
    ReloadNamesInForce();
}

std::optional<BootPair> KeptBootPair(std::string* why) {
    auto record = ReadBinary(HomePath(KEPT_RECORD_FILE));
    if (!record) {
        if (why != nullptr) *why = "no Select or program run has replaced the boot files yet";
        return std::nullopt;
    }
    auto pair = DecodeKeptPair(stored::AsBytes(*record), ReadBinary(HomePath(KEPT_AUTOEXEC_FILE)),
                               ReadBinary(HomePath(KEPT_CONFIG_FILE)));
    if (!pair && why != nullptr)
        *why = "the kept boot files " + HomePath(KEPT_AUTOEXEC_FILE) + " and " + HomePath(KEPT_CONFIG_FILE) +
               " are not whole";
    return pair;
}

// Starts from the pair in force and replaces the files the record names, so a record with one name
// leaves the other file and its name as they are.
std::optional<BootPair> PairOfRecord(const CatalogueRecord& record, bool configFirst) {
    struct Entry {
        const FileNameField* name;
        std::optional<std::string> BootPair::* bytes;
        FileNameField BootPair::* current;
        const char* error;
    };
    std::array<Entry, 2> entries = {{
        {&record.autoexecFile, &BootPair::autoexec, &BootPair::currentAutoexec, "Cannot open autoexec.bat entry file"},
        {&record.configFile, &BootPair::config, &BootPair::currentConfig, "Cannot open config.sys entry file"},
    }};
    // Changes the order in which the entry files are opened, and so which error is reported when
    // both are missing; the resulting pair is the same.
    if (configFirst) std::swap(entries[0], entries[1]);
    BootPair pair = CurrentBootPair();
    for (const Entry& entry : entries) {
        if (FieldEmpty(*entry.name)) continue;
        auto path = HomeEntryPath(FieldText(*entry.name));
        std::optional<std::string> text;
        // A name that gives no path leaves text empty and ends in the same error as a file that
        // cannot be read.
        if (path) text = platform::ReadFile(*path, platform::FileType::Text);
        if (!text) {
            ReportError(entry.error);
            return std::nullopt;
        }
        // Read as text and encoded again, so the pair holds the bytes to go on the drive and
        // compares directly with the boot files.
        pair.*(entry.bytes) = platform::EncodeText(*text);
        pair.*(entry.current) = *entry.name;
    }
    return pair;
}

BootChange ChangeToRecord(const CatalogueRecord& record, bool configFirst, const BootWriteNotice& notice,
                          const HandEditDecision& handEdits, bool* differs) {
    // Taken here as well as in ChangeBootPair, so that no other kv comes between reading the entry
    // files and the change.
    HomeLock lock;
    if (lock.Refused()) return BootChange::Failed;
    ReloadNamesInForce();
    // Must be asked before the change, after which record and boot files would agree. It is left
    // unset when the lock is refused.
    if (differs != nullptr) *differs = ConfigurationDiffers(record);
    auto pair = PairOfRecord(record, configFirst);
    if (!pair) return BootChange::Failed;
    return ChangeBootPair(*pair, notice, handEdits);
}

// Runs without the home lock, so the files can still change before the change itself;
// ChangeBootPair compares the edits again for that reason.
HandEdits HandEditsBefore(const BootPair& wanted) {
    ReloadNamesInForce();
    return EditsAtStake(CurrentBootPair(), wanted);
}

// Both files are described as they are in the pair, missing or with their bytes, so state 2 does
// not occur here.
std::string EncodeWrittenRecord(const BootPair& written) {
    Writer out;
    PutWritten(out, {WrittenOf(written.autoexec), WrittenOf(written.config)});
    return out.Take();
}

bool WrittenByLastChange(std::span<const std::uint8_t> record, std::int16_t kind,
                         const std::optional<std::string>& bytes) {
    auto files = GetWritten(record);
    if (!files) return false;
    const WrittenFile& file = (*files)[kind == ENTRY_CONFIG ? 1 : 0];
    // Not known gives false even for a missing file. A file recorded as missing and still missing
    // gives true, and an edit that keeps the length shows in the sum.
    return file.state != 2 && file == WrittenOf(bytes);
}
