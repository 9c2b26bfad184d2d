/*
 * Finds boot files whose text would be lost by a replacement and turns them into catalogue
 * entries. FindHandEdits only reads: it drops a file that matches the written record or an
 * existing entry. KeepHandEdits then writes the entry files, links the records, stores them in the
 * catalogue and last updates the caller's pair. One table drives both, so AUTOEXEC.BAT and
 * CONFIG.SYS take the same path.
 */
#include "boot/hand_edits.h"

#include <array>
#include <ctime>
#include <vector>

#include "boot/catalogue.h"
#include "boot/entry_files.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

// The record field `own` names the entry's own file; `partner` names the linked entry of the other
// type.
struct Kind {
    std::int16_t type;
    std::optional<std::string> HandEdits::* edit;
    FileNameField BootPair::* current;
    FileNameField CatalogueRecord::* own;
    FileNameField CatalogueRecord::* partner;
    const char* prefix;
    const char* bootName;
};
// Exactly two rows, AUTOEXEC.BAT first: FindHandEdits pairs them by index with its own array, and
// KeepHandEdits reaches the other row as 1 - i.
constexpr Kind kKinds[] = {
    {ENTRY_AUTOEXEC, &HandEdits::autoexec, &BootPair::currentAutoexec, &CatalogueRecord::autoexecFile,
     &CatalogueRecord::configFile, "auto", "AUTOEXEC.BAT"},
    {ENTRY_CONFIG, &HandEdits::config, &BootPair::currentConfig, &CatalogueRecord::configFile,
     &CatalogueRecord::autoexecFile, "cfg", "CONFIG.SYS"},
};

// The records of a type, without disturbing what a list dialog has loaded.
std::vector<CatalogueRecord> RecordsOf(std::int16_t type) {
    // LoadRecords fills the shared list, so its present contents are set aside and put back once
    // the result is moved out.
    std::vector<CatalogueRecord> loaded = std::move(catalogue.loadedRecords);
    LoadRecords(type);
    std::vector<CatalogueRecord> records = std::move(catalogue.loadedRecords);
    catalogue.loadedRecords = std::move(loaded);
    return records;
}

// An entry whose path or file cannot be read counts as not holding the text, so in doubt the edit
// is kept.
bool SomeEntryHolds(const Kind& kind, const std::string& text) {
    for (const CatalogueRecord& record : RecordsOf(kind.type)) {
        auto path = HomeEntryPath(FieldText(record.*(kind.own)));
        if (!path) continue;
        if (auto entry = ReadTextFile(*path); entry && *entry == text) return true;
    }
    return false;
}

// Local time to the minute; edits kept within the same minute share a description and differ by
// file name.
std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// Undoes what KeepHandEdits wrote before a step failed.
void TakeBack(std::vector<CatalogueRecord>& written, const std::vector<std::string>& files) {
    for (CatalogueRecord& record : written) {
        // The record keeps its position, so this write turns the same slot back into a free one.
        record.type = ENTRY_FREE;
        WriteRecord(record);
    }
    for (const std::string& file : files) platform::DeleteFile(file);
}

}  // namespace

HandEdits FindHandEdits(const BootPair& now) {
    HandEdits edits;
    const auto record = platform::ReadFile(HomePath(WRITTEN_RECORD_FILE), platform::FileType::Binary);
    const std::optional<std::string> BootPair::* files[] = {&BootPair::autoexec, &BootPair::config};
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& kind = kKinds[i];
        const auto& bytes = now.*(files[i]);
        if (!bytes) continue;
        // Without a written record, the comparison with the entries alone decides.
        if (record && WrittenByLastChange(stored::AsBytes(*record), kind.type, bytes)) continue;
        // Only what DOS reads counts: line ends and a Ctrl+Z tail lose nothing.
        const std::string text = platform::DecodeText(*bytes);
        if (text.empty() || SomeEntryHolds(kind, text)) continue;
        // The raw bytes are passed on, not the decoded text used for comparing.
        edits.*(kind.edit) = bytes;
    }
    return edits;
}

bool KeepHandEdits(const HandEdits& edits, BootPair& inForce, std::string& told) {
    const std::string description = "Changed by hand " + Now();
    // Slot i belongs to kKinds[i]; a type still ENTRY_NONE means no edit, and the later loops skip
    // it.
    std::array<CatalogueRecord, 2> records{};
    std::vector<std::string> files;
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& kind = kKinds[i];
        if (!(edits.*(kind.edit))) continue;
        CatalogueRecord& record = records[i];
        ClearRecord(record);
        record.type = kind.type;
        SetFieldText(record.description, description);
        FileNameField& own = record.*(kind.own);
        // The bytes as they are: the entry gives DOS back exactly what it had.
        if (!NextEntryFileName(own, kind.prefix) ||
            !platform::ReplaceFile(HomePath(FieldText(own)), *(edits.*(kind.edit)), platform::FileType::Binary)) {
            ReportError(CannotCreateText("Cannot create entry file") + "\n" + kind.bootName +
                        " was changed by hand and is not replaced");
            // No record is written yet, so only the files need removing.
            std::vector<CatalogueRecord> none;
            TakeBack(none, files);
            return false;
        }
        files.push_back(HomePath(FieldText(own)));
    }
    // Linked as they were in force: to each other, or to the entry in force beside it.
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& kind = kKinds[i];
        const Kind& other = kKinds[1 - i];
        if (records[i].type == ENTRY_NONE) continue;
        // Needs both file names chosen above. With only AUTOEXEC.BAT edited and cfg001.kv in
        // force, auto002.kv links to cfg001.kv; with both edited, auto002.kv and cfg003.kv name
        // each other.
        records[i].*(kind.partner) = records[1 - i].type != ENTRY_NONE ? records[1 - i].*(other.own)
                                                                        : inForce.*(other.current);
    }
    std::vector<CatalogueRecord> written;
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        if (records[i].type == ENTRY_NONE) continue;
        // Looked up only after the previous record is written, so that two new records do not get
        // the same slot.
        records[i].position = FindFreeRecord();
        if (!WriteRecord(records[i])) {
            TakeBack(written, files);
            return false;
        }
        written.push_back(records[i]);
    }
    // Every write has succeeded by now; a failure above leaves `inForce` and `told` untouched.
    told.clear();
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& kind = kKinds[i];
        if (records[i].type == ENTRY_NONE) continue;
        inForce.*(kind.current) = records[i].*(kind.own);
        told += std::string(told.empty() ? "" : "\n") + kind.bootName + " was changed by hand; kept as the entry \"" +
                description + "\" (" + FieldText(records[i].*(kind.own)) + ")";
    }
    return true;
}
