// Any catalogue file: loading, searching for a slot, rewriting and clearing links never
// read or write outside whole records.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "boot/catalogue.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

namespace {

// Signed 64-bit, so that file lengths and the records' signed 32-bit positions mix in the checks
// below without wrapping or sign surprises.
constexpr std::int64_t RECORD = static_cast<std::int64_t>(CATALOGUE_RECORD_SIZE);

std::int64_t CatalogueSize() {
    return static_cast<std::int64_t>(std::filesystem::file_size(platform::FuzzDrive() / "kolvaran" / "desc.kv"));
}

}  // namespace

// Each input starts from reset state, so that an error report or a loaded list left by the
// previous input cannot fail this one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FuzzDrive();
    ResetSettings();
    ResetCatalogueState();
    ResetErrorReports();
    BuildCataloguePath();
    platform::PutFuzzFile("kolvaran/desc.kv", data, size);
    const std::int64_t length = static_cast<std::int64_t>(size);
    // The end of the last whole record: 250 bytes hold two records, so whole is 222 and the 28
    // bytes after it are a partial one.
    const std::int64_t whole = length - length % RECORD;

    for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG, ENTRY_PROGRAM, ENTRY_FREE}) {
        LoadRecords(type);
        Check(catalogue.loadedRecords.size() <= MAX_LOADED_RECORDS);
        for (const auto& record : catalogue.loadedRecords) {
            Check(record.type == type && record.position % RECORD == 0 && record.position + RECORD <= length);
            Check(FieldText(record.description).size() <= 64 && FieldText(record.configFile).size() <= 12);
        }
    }
    std::int32_t free = FindFreeRecord();
    Check(free >= 0 && free % RECORD == 0 && free <= whole);

    LoadRecords(ENTRY_CONFIG);
    if (!catalogue.loadedRecords.empty()) {
        CatalogueRecord deleted = catalogue.loadedRecords.front();
        deleted.type = ENTRY_FREE;
        Check(WriteRecord(deleted));
        // The record was loaded from a whole slot, so freeing it overwrites in place; a partial
        // record at the end stays as well.
        Check(CatalogueSize() == length);
        ClearLinks(ENTRY_CONFIG, deleted);
        Check(CatalogueSize() == length);
    }
    CatalogueRecord added;
    ClearRecord(added);
    added.type = ENTRY_AUTOEXEC;
    // Gives -1 to 298: a size of 112 asks for 111, a record boundary, and a size of 250 asks for
    // 249, which is none.
    added.position = static_cast<std::int32_t>(size % 300) - 1;  // any position, even a bad one
    Check(WriteRecord(added));
    Check(added.position % RECORD == 0 && added.position <= whole);
    // In the 250-byte case the record goes to 222 and the file grows to 333; a write over a whole
    // record leaves the length alone.
    Check(CatalogueSize() == std::max(length, static_cast<std::int64_t>(added.position) + RECORD));
    Check(ReportedErrors().empty());
    return 0;
}
