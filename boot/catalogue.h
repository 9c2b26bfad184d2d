// The catalogue desc.kv: a plain sequence of 111-byte records, one per entry, and the
// in-memory copies through which the commands work.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum EntryType : std::int16_t {
    ENTRY_AUTOEXEC = 53,
    ENTRY_CONFIG = 54,
    ENTRY_PROGRAM = 55,
    ENTRY_FREE = -1,
    ENTRY_NONE = 999,  // a cleared work record; never written
};

constexpr std::size_t CATALOGUE_RECORD_SIZE = 111;
constexpr std::size_t MAX_LOADED_RECORDS = 256;
constexpr std::size_t FILE_NAME_FIELD = 13;
// The most characters a description holds; the dialogs' fields and the commands refuse more.
constexpr std::size_t DESCRIPTION_LENGTH = 64;
// Link names are compared on at most this many characters.
constexpr std::size_t LINK_COMPARE_LENGTH = 11;

using FileNameField = std::array<char, FILE_NAME_FIELD>;

struct CatalogueRecord {
    std::array<char, 65> description{};  // 0: at most 64 characters
    std::uint8_t reserved = 0;            // 65: carried over when a record is rewritten
    FileNameField autoexecFile{};         // 66
    FileNameField configFile{};           // 79
    FileNameField programFile{};          // 92
    std::int32_t position = -1;           // 105: the record's own offset; -1 not yet placed
    std::int16_t type = ENTRY_NONE;       // 109
};

using RecordBytes = std::array<std::uint8_t, CATALOGUE_RECORD_SIZE>;
RecordBytes EncodeRecord(const CatalogueRecord& record);
CatalogueRecord DecodeRecord(std::span<const std::uint8_t, CATALOGUE_RECORD_SIZE> bytes);

// Whether two file-name fields name the same file (at most 11 characters, letter case counts).
bool SameLinkName(const FileNameField& a, const FileNameField& b);

// Program-wide state of the catalogue and the list dialogs.
struct CatalogueState {
    std::string cataloguePath;  // "%c:%s\\desc.kv", built once at start
    std::vector<CatalogueRecord> loadedRecords;  // at most MAX_LOADED_RECORDS, one type
    CatalogueRecord autoexecRecord;
    CatalogueRecord configRecord;
    CatalogueRecord programRecord;
    FileNameField chosenAutoexec{};
    FileNameField chosenConfig{};
    FileNameField chosenProgram{};
    int listSelection = -1;
    std::string listTitle;  // at most 75 characters
};
extern CatalogueState catalogue;
void ResetCatalogueState();

// What the catalogue asks of the application built on it: whether a file is open in a
// document window, since saving that window would write over a new entry of its name.
// Unset: no file is.
struct CatalogueHooks {
    std::function<bool(const std::string& dosPath)> fileOpenInEditor;
};
extern CatalogueHooks catalogueHooks;
void ResetCatalogueHooks();

// cataloguePath := "%c:%s\\desc.kv" from the settings in force.
void BuildCataloguePath();
// Creates the catalogue with zero length when no file is there (silently failing).
void CreateCatalogueIfMissing();
void SetListTitle(std::string_view title);

void ClearRecord(CatalogueRecord& record);
// Fills loadedRecords with the records of one type in file order, each with the offset it
// was read from as its position. An unreadable catalogue loads nothing.
void LoadRecords(std::int16_t type);
void ReleaseLoadedRecords();
// The offset of the first free record, else of the end of the last whole record.
std::int32_t FindFreeRecord();
// Writes the record at its position (at the end of the last whole record when the position
// is negative or not that of a whole record), and sets the position to where it went.
// Reports "Cannot open description file" when the catalogue cannot be opened.
bool WriteRecord(CatalogueRecord& record);
// Before an AUTOEXEC.BAT (53) or CONFIG.SYS (54) entry is freed: clears that link in every
// record of another type that names the deleted record's own file. False (reported) when
// the catalogue cannot be opened or written.
bool ClearLinks(std::int16_t type, const CatalogueRecord& deleted);
// The first name "%s%03d.kv" with no file in the home directory that neither the entries
// in force, nor a record of the catalogue, nor a document open in the editor names; false
// when none fits.
bool NextEntryFileName(FileNameField& field, std::string_view prefix);
// Removes one final "\n".
void StripLineEnd(std::string& text);
