/*
 * Connects boot menus with the catalogue: ExportBootMenu joins several entries into one new menu
 * pair, and ImportBootMenu adds a pair for each choice of a menu entry. Both read the entry files
 * with EntryText, leave the texts to BuildBootMenu or SplitBootMenu, and store the results with
 * AddPair. Nothing is written until the texts have been made, and a failure while storing has the
 * earlier steps taken back, by AddPair within a pair and by RemoveAdded for the pairs before it.
 */
#include "boot/boot_menu_entries.h"

#include "boot/entry_files.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

constexpr std::size_t kDescriptionLength = 64;

// An empty field, a name without a home path and a failed read all give nothing; the callers
// report it and tell the empty field apart themselves.
std::optional<std::string> EntryText(const FileNameField& name) {
    if (FieldEmpty(name)) return std::nullopt;
    auto path = HomeEntryPath(FieldText(name));
    return path ? ReadTextFile(*path) : std::nullopt;
}

// Takes back pairs that AddPair has completed. Each has a record under both types, so the
// catalogue is gone through once for each type.
void RemoveAdded(const std::vector<AddedPair>& added) {
    for (const AddedPair& pair : added) {
        for (std::int16_t type : {ENTRY_AUTOEXEC, ENTRY_CONFIG}) {
            const FileNameField& own = type == ENTRY_AUTOEXEC ? pair.autoexec : pair.config;
            LoadRecords(type);
            // A copy, because the loaded records are shared state and are released before the loop
            // writes to the catalogue.
            std::vector<CatalogueRecord> records = catalogue.loadedRecords;
            ReleaseLoadedRecords();
            // Records are found by their own file name, not by description, which several entries
            // may have in common.
            for (CatalogueRecord& record : records)
                if ((type == ENTRY_AUTOEXEC ? record.autoexecFile : record.configFile) == own) {
                    record.type = ENTRY_FREE;
                    WriteRecord(record);
                }
            // The file goes last, after its record has been marked free.
            DeleteEntryFile(FieldText(own));
        }
    }
}

// Both files, then the Config record, then the Autoexec record that links to it: a failure
// at any step takes back the steps before.
std::optional<AddedPair> AddPair(const std::string& description, const std::string& autoexecText,
                                 const std::string& configText) {
    AddedPair added;
    // Cut once here, so that both records hold the same description.
    added.description = description.substr(0, kDescriptionLength);
    if (!NextEntryFileName(added.config, "cfg") || !WriteTextFile(configText, HomePath(FieldText(added.config)))) {
        ReportError(CannotCreateText("Cannot create entry file"));
        return std::nullopt;
    }
    if (!NextEntryFileName(added.autoexec, "auto") ||
        !WriteTextFile(autoexecText, HomePath(FieldText(added.autoexec)))) {
        ReportError(CannotCreateText("Cannot create entry file"));
        // The Config file is already written at this point and no record names it yet, so it has
        // to be deleted here.
        DeleteEntryFile(FieldText(added.config));
        return std::nullopt;
    }
    CatalogueRecord configRecord{};
    ClearRecord(configRecord);
    SetFieldText(configRecord.description, added.description);
    configRecord.type = ENTRY_CONFIG;
    configRecord.configFile = added.config;
    configRecord.autoexecFile = added.autoexec;  // linked both ways: either selects the pair
    configRecord.position = FindFreeRecord();
    CatalogueRecord autoexecRecord{};
    ClearRecord(autoexecRecord);
    SetFieldText(autoexecRecord.description, added.description);
    autoexecRecord.type = ENTRY_AUTOEXEC;
    autoexecRecord.autoexecFile = added.autoexec;
    autoexecRecord.configFile = added.config;
    if (!WriteRecord(configRecord)) {
        DeleteEntryFile(FieldText(added.config));
        DeleteEntryFile(FieldText(added.autoexec));
        return std::nullopt;
    }
    // Asked for only now, after the Config record is written; asked earlier, it could be the place
    // that record was about to take.
    autoexecRecord.position = FindFreeRecord();
    if (!WriteRecord(autoexecRecord)) {
        // The Config record is in the catalogue already and links to files that are about to be
        // deleted, so it is marked free first.
        configRecord.type = ENTRY_FREE;
        WriteRecord(configRecord);
        DeleteEntryFile(FieldText(added.config));
        DeleteEntryFile(FieldText(added.autoexec));
        return std::nullopt;
    }
    return added;
}

}  // namespace

// Entries "Games" and "Work" give "Boot menu: Games, Work"; a long list is cut at the length of a
// description.
std::string MenuDescription(const std::vector<CatalogueRecord>& entries) {
    std::string text = "Boot menu:";
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (i == 0 ? " " : ", ") + FieldText(entries[i].description);
    return text.substr(0, kDescriptionLength);
}

// The order of `entries` is the order of the menu, and options.defaultChoice counts in it.
std::optional<AddedPair> ExportBootMenu(const std::vector<CatalogueRecord>& entries, const MenuOptions& options,
                                        const std::string& description) {
    std::vector<MenuChoice> choices;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueRecord& entry = entries[i];
        const std::string name = "\"" + FieldText(entry.description) + "\"";
        for (std::size_t k = 0; k < i; ++k)
            if (entries[k].autoexecFile == entry.autoexecFile && entries[k].configFile == entry.configFile) {
                ReportError(name + " is named twice");
                return std::nullopt;
            }
        if (FieldEmpty(entry.autoexecFile) || FieldEmpty(entry.configFile)) {
            // When both links are empty, the Config entry is the one named.
            ReportError(name + " has no linked " + (FieldEmpty(entry.configFile) ? "Config" : "Autoexec") +
                        " entry; a boot menu needs both files of each entry");
            return std::nullopt;
        }
        MenuChoice choice;
        choice.description = FieldText(entry.description);
        auto autoexec = EntryText(entry.autoexecFile);
        auto config = EntryText(entry.configFile);
        if (!autoexec || !config) {
            ReportError(!autoexec ? "Cannot open autoexec.bat entry file" : "Cannot open config.sys entry file");
            return std::nullopt;
        }
        choice.autoexec = *autoexec;
        choice.config = *config;
        choices.push_back(choice);
    }
    std::string error;
    auto pair = BuildBootMenu(choices, options, error);
    if (!pair) {
        ReportError("Cannot make the boot menu: " + error);
        return std::nullopt;
    }
    return AddPair(description, pair->autoexec, pair->config);
}

std::optional<std::vector<AddedPair>> ImportBootMenu(const CatalogueRecord& entry) {
    auto config = EntryText(entry.configFile);
    if (!config) {
        ReportError(FieldEmpty(entry.configFile) ? "\"" + FieldText(entry.description) +
                                                       "\" has no Config entry, which would hold the menu"
                                                 : "Cannot open config.sys entry file");
        return std::nullopt;
    }
    std::optional<std::string> autoexec;
    // A missing link is accepted and gives every choice an empty AUTOEXEC.BAT; a linked file that
    // cannot be read stops the import.
    if (!FieldEmpty(entry.autoexecFile) && !(autoexec = EntryText(entry.autoexecFile))) {
        ReportError("Cannot open autoexec.bat entry file");
        return std::nullopt;
    }
    std::string error;
    auto choices = SplitBootMenu(MenuPair{autoexec.value_or(""), *config}, error);
    if (!choices) {
        ReportError("\"" + FieldText(entry.description) + "\" is no boot menu: " + error);
        return std::nullopt;
    }
    std::vector<AddedPair> added;
    for (const MenuChoice& choice : *choices) {
        auto pair = AddPair(choice.description, choice.autoexec, choice.config);
        if (!pair) {
            // All choices or none: AddPair has cleaned up after the pair that failed, so only
            // those in `added` remain to be removed.
            RemoveAdded(added);
            return std::nullopt;
        }
        added.push_back(*pair);
    }
    return added;
}
