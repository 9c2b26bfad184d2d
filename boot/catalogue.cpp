#include "boot/catalogue.h"

#include <cstdio>

#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/home_lock.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

CatalogueState catalogue;
CatalogueHooks catalogueHooks;

void ResetCatalogueHooks() { catalogueHooks = CatalogueHooks{}; }

namespace {

using platform::DosFile;
using platform::FileMode;
using platform::FileType;

constexpr auto RECORD_SIZE = static_cast<std::int64_t>(CATALOGUE_RECORD_SIZE);

// Reads the next whole record; false at the end (a partial record at the end is none).
bool ReadRecord(DosFile& file, CatalogueRecord& record) {
    RecordBytes bytes{};
    std::span<char> buffer(reinterpret_cast<char*>(bytes.data()), bytes.size());
    if (file.Read(buffer) != bytes.size()) return false;
    record = DecodeRecord(bytes);
    return true;
}

bool WriteRecordAt(DosFile& file, std::int64_t offset, const CatalogueRecord& record) {
    RecordBytes bytes = EncodeRecord(record);
    return file.Seek(offset) && file.Write(stored::AsText(bytes));
}

}  // namespace

RecordBytes EncodeRecord(const CatalogueRecord& record) {
    RecordBytes bytes{};
    stored::PutField(bytes, 0, record.description);
    bytes[65] = record.reserved;
    stored::PutField(bytes, 66, record.autoexecFile);
    stored::PutField(bytes, 79, record.configFile);
    stored::PutField(bytes, 92, record.programFile);
    stored::PutInt32(bytes, 105, record.position);
    stored::PutInt16(bytes, 109, record.type);
    return bytes;
}

CatalogueRecord DecodeRecord(std::span<const std::uint8_t, CATALOGUE_RECORD_SIZE> bytes) {
    CatalogueRecord record;
    stored::GetField(bytes, 0, record.description);
    record.reserved = bytes[65];
    stored::GetField(bytes, 66, record.autoexecFile);
    stored::GetField(bytes, 79, record.configFile);
    stored::GetField(bytes, 92, record.programFile);
    record.position = stored::GetInt32(bytes, 105);
    record.type = stored::GetInt16(bytes, 109);
    // Every text ends inside its field, whatever the file held.
    record.description.back() = '\0';
    record.autoexecFile.back() = '\0';
    record.configFile.back() = '\0';
    record.programFile.back() = '\0';
    return record;
}

bool SameLinkName(const FileNameField& a, const FileNameField& b) {
    for (std::size_t i = 0; i < LINK_COMPARE_LENGTH; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

void ResetCatalogueState() { catalogue = CatalogueState{}; }

void BuildCataloguePath() { catalogue.cataloguePath = HomePath("desc.kv"); }

void CreateCatalogueIfMissing() {
    if (!platform::FileExists(catalogue.cataloguePath))
        platform::ReplaceFile(catalogue.cataloguePath, "", FileType::Binary);
}

void SetListTitle(std::string_view title) { catalogue.listTitle = std::string(title.substr(0, 75)); }

void ClearRecord(CatalogueRecord& record) {
    record.type = ENTRY_NONE;
    record.description.fill('\0');
    record.autoexecFile.fill('\0');
    record.configFile.fill('\0');
    record.programFile.fill('\0');
    record.position = -1;
}

void LoadRecords(std::int16_t type) {
    catalogue.loadedRecords.clear();
    auto file = DosFile::Open(catalogue.cataloguePath, FileMode::Read, FileType::Binary);
    if (!file) return;
    CatalogueRecord record;
    for (std::int64_t offset = 0; catalogue.loadedRecords.size() < MAX_LOADED_RECORDS; offset += RECORD_SIZE) {
        if (!ReadRecord(*file, record)) break;
        if (record.type != type) continue;
        record.position = static_cast<std::int32_t>(offset);
        catalogue.loadedRecords.push_back(record);
    }
}

void ReleaseLoadedRecords() {
    catalogue.loadedRecords.clear();
    catalogue.loadedRecords.shrink_to_fit();
}

std::int32_t FindFreeRecord() {
    auto file = DosFile::Open(catalogue.cataloguePath, FileMode::Read, FileType::Binary);
    if (!file) return 0;
    CatalogueRecord record;
    std::int64_t offset = 0;
    // The catalogue never holds more than 2^31 bytes of records in practice; stop there.
    for (; offset + RECORD_SIZE <= INT32_MAX; offset += RECORD_SIZE) {
        if (!ReadRecord(*file, record) || record.type == ENTRY_FREE) break;
    }
    return static_cast<std::int32_t>(offset);
}

bool WriteRecord(CatalogueRecord& record) {
    HomeLock lock;
    if (lock.Refused()) return false;
    auto file = DosFile::Open(catalogue.cataloguePath, FileMode::Update, FileType::Binary);
    if (!file) {
        ReportError("Cannot open description file");
        return false;
    }
    std::int64_t size = file->Size();
    std::int64_t end = size < 0 ? 0 : size - size % RECORD_SIZE;
    std::int64_t offset = record.position;
    // A position that is not that of a whole record would split two records; such a record
    // (read from a damaged file) goes to the end instead.
    if (offset < 0 || offset % RECORD_SIZE != 0 || offset > end) offset = end;
    if (offset + RECORD_SIZE > INT32_MAX) {
        ReportError("Cannot write description file");
        return false;
    }
    CatalogueRecord placed = record;
    placed.position = static_cast<std::int32_t>(offset);
    // An added record that does not fit (a full disk) must leave no part of itself: the
    // file is cut back to its length, and a partial record it ended with gets its bytes back.
    const bool extends = size >= 0 && offset + RECORD_SIZE > size;
    std::string tail;
    if (extends && offset < size) {
        tail.resize(static_cast<std::size_t>(size - offset));
        if (!file->Seek(offset) || file->Read(tail) != tail.size()) tail.clear();
    }
    bool written = WriteRecordAt(*file, offset, placed);
    if (!file->Close() || !written) {
        if (extends) {
            platform::TruncateFile(catalogue.cataloguePath, size);
            if (!tail.empty()) {
                if (auto again = DosFile::Open(catalogue.cataloguePath, FileMode::Update, FileType::Binary))
                    if (again->Seek(offset)) again->Write(tail);
            }
        }
        ReportError("Cannot write description file");
        return false;
    }
    record.position = placed.position;
    return true;
}

bool ClearLinks(std::int16_t type, const CatalogueRecord& deleted) {
    if (type != ENTRY_AUTOEXEC && type != ENTRY_CONFIG) return true;
    FileNameField CatalogueRecord::* link =
        type == ENTRY_AUTOEXEC ? &CatalogueRecord::autoexecFile : &CatalogueRecord::configFile;
    if (FieldEmpty(deleted.*link)) return true;  // no file, so nothing can name it
    HomeLock lock;
    if (lock.Refused()) return false;
    auto file = DosFile::Open(catalogue.cataloguePath, FileMode::Update, FileType::Binary);
    if (!file) {
        ReportError("Cannot open description file");
        return false;
    }
    CatalogueRecord record;
    bool failed = false;
    for (std::int64_t offset = 0; file->Seek(offset) && ReadRecord(*file, record); offset += RECORD_SIZE) {
        // In a record of the deleted entry's own type the field is that record's own file,
        // not a link: the entry being deleted keeps it until its slot is freed.
        if (record.type == type || !SameLinkName(record.*link, deleted.*link)) continue;
        (record.*link).fill('\0');
        // Written back where it was read: a damaged stored position cannot move it.
        record.position = static_cast<std::int32_t>(offset);
        if (!WriteRecordAt(*file, offset, record)) failed = true;
    }
    if (!file->Close() || failed) {
        ReportError("Cannot write description file");
        return false;
    }
    return true;
}

namespace {

// Whether a name is taken without a file of its own: the entry in force names it (a new
// entry under that name would look in force to a Select that needs a restart), a record
// still names it, or a deleted entry's file of that name is still open in the editor
// (saving that window would write over the new entry).
bool NameTaken(const FileNameField& name, const std::string& path) {
    if (SameLinkName(name, settings.currentAutoexec) || SameLinkName(name, settings.currentConfig)) return true;
    if (catalogueHooks.fileOpenInEditor && catalogueHooks.fileOpenInEditor(path)) return true;
    auto file = DosFile::Open(catalogue.cataloguePath, FileMode::Read, FileType::Binary);
    if (!file) return false;
    CatalogueRecord record;
    while (ReadRecord(*file, record)) {
        if (record.type == ENTRY_FREE) continue;
        if (SameLinkName(name, record.autoexecFile) || SameLinkName(name, record.configFile) ||
            SameLinkName(name, record.programFile))
            return true;
    }
    return false;
}

}  // namespace

bool NextEntryFileName(FileNameField& field, std::string_view prefix) {
    for (unsigned n = 0;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03u", n);
        std::string name = std::string(prefix) + number + ".kv";
        if (name.size() >= FILE_NAME_FIELD) break;
        const std::string path = HomePath(name);
        FileNameField candidate{};
        SetFieldText(candidate, name);
        if (!platform::FileExists(path) && !NameTaken(candidate, path)) {
            field = candidate;
            return true;
        }
    }
    field.fill('\0');
    return false;
}

void StripLineEnd(std::string& text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
}
