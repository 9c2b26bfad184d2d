#include "boot/entry_files.h"

#include <vector>

#include "boot/ascii_text.h"
#include "boot/dos_side.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/home_lock.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

namespace {

struct KindConstants {
    std::int16_t kind;
    const char* prefix;
    FileNameField CatalogueRecord::* ownFile;
    CatalogueRecord CatalogueState::* workRecord;
    const char* copyError;
};

constexpr KindConstants kinds[] = {
    {ENTRY_AUTOEXEC, "auto", &CatalogueRecord::autoexecFile, &CatalogueState::autoexecRecord,
     "Cannot open autoexec.bat entry file"},
    {ENTRY_CONFIG, "cfg", &CatalogueRecord::configFile, &CatalogueState::configRecord,
     "Cannot open config.sys entry file"},
};

const KindConstants* Constants(std::int16_t kind) {
    for (const auto& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

std::string BootPath(std::int16_t kind) {
    return kind == ENTRY_AUTOEXEC ? AutoexecBootPath() : ConfigBootPath();
}

}  // namespace

std::string CannotCreateText(const char* what) {
    std::string text = what;
    const std::string home = HomeDirectoryPath();
    if (!platform::IsDirectory(home)) text += "\nThe home directory " + home + " does not exist";
    return text;
}

void DeleteEntryFile(std::string_view fileName) {
    auto path = HomeEntryPath(fileName);
    if (!path || !platform::FileExists(*path)) return;
    if (!platform::DeleteFile(*path)) ReportError("Cannot delete " + *path);
}

std::optional<std::string> ReadTextFile(std::string_view path) {
    return platform::ReadFile(path, platform::FileType::Text);
}

bool WriteTextFile(std::string_view text, std::string_view path) {
    return platform::ReplaceFile(path, text, platform::FileType::Text);
}

bool ContainsStartLine(std::string_view text) {
    for (std::string_view needle : {std::string_view("kv.exe"), std::string_view("kvboot.bat")}) {
        for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
            std::size_t j = 0;
            while (j < needle.size() && Lower(text[i + j]) == needle[j]) ++j;
            if (j == needle.size()) return true;
        }
    }
    return false;
}

bool ConfigurationDiffers(const CatalogueRecord& record) {
    return (!FieldEmpty(record.autoexecFile) && !SameLinkName(record.autoexecFile, settings.currentAutoexec)) ||
           (!FieldEmpty(record.configFile) && !SameLinkName(record.configFile, settings.currentConfig));
}

void RecordCurrentNames(std::int16_t kind, const CatalogueRecord& record) {
    if (kind == ENTRY_AUTOEXEC || kind == ENTRY_PROGRAM) settings.currentAutoexec = record.autoexecFile;
    if (kind == ENTRY_CONFIG || kind == ENTRY_PROGRAM) settings.currentConfig = record.configFile;
    SaveSettingsWithNames();
}

void RestartComputer() { platform::RestartMachine(); }

bool CopyEntryToBootFile(std::int16_t kind, const FileNameField& entryName) {
    const KindConstants* k = Constants(kind);
    if (k == nullptr) return false;
    auto entryPath = HomeEntryPath(FieldText(entryName));
    std::optional<std::string> text;
    if (entryPath) text = ReadTextFile(*entryPath);
    // A missing entry file must not empty the boot file.
    if (!text || !WriteTextFile(*text, BootPath(kind))) {
        ReportError(k->copyError);
        return false;
    }
    return true;
}

bool WriteProgramConfiguration(const CatalogueRecord& record) {
    struct Copy {
        const KindConstants* k;
        std::string text;
    };
    // Every linked entry is read before a boot file is touched, and a boot file that cannot
    // be written puts back the one written before it: a failed run leaves no half of its
    // configuration on the boot drive.
    std::vector<Copy> copies;
    for (const KindConstants& k : kinds) {
        const FileNameField& name = record.*(k.ownFile);
        if (FieldEmpty(name)) continue;
        auto entryPath = HomeEntryPath(FieldText(name));
        std::optional<std::string> text;
        if (entryPath) text = ReadTextFile(*entryPath);
        if (!text) {
            ReportError(k.copyError);
            return false;
        }
        copies.push_back({&k, std::move(*text)});
    }
    std::vector<std::optional<std::string>> before;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const std::string path = BootPath(copies[i].k->kind);
        before.push_back(platform::ReadFile(path, platform::FileType::Binary));
        if (WriteTextFile(copies[i].text, path)) continue;
        for (std::size_t j = 0; j < i; ++j) {
            const std::string earlier = BootPath(copies[j].k->kind);
            if (before[j])
                platform::ReplaceFile(earlier, *before[j], platform::FileType::Binary);
            else
                platform::DeleteFile(earlier);
        }
        ReportError(copies[i].k->copyError);
        return false;
    }
    return true;
}

std::string BootFileProblem(std::int16_t kind) {
    const std::string path = BootPath(kind);
    if (platform::FileExists(path) && !ReadTextFile(path)) return "Cannot read " + path;
    return "";
}

bool AddBootEntry(std::int16_t kind, std::string description, const std::optional<std::string>& given) {
    const KindConstants* k = Constants(kind);
    if (k == nullptr) return false;
    // Another kv may add or free records at the same time: one slot, one writer.
    HomeLock lock;
    if (lock.Refused()) return false;
    CatalogueRecord& record = catalogue.*(k->workRecord);
    StripLineEnd(description);
    SetFieldText(record.description, description);
    record.type = kind;
    record.position = FindFreeRecord();

    // A missing boot file gives an empty entry.
    std::string text = given ? *given : ReadTextFile(BootPath(kind)).value_or("");
    FileNameField& own = record.*(k->ownFile);
    if (!NextEntryFileName(own, k->prefix)) {
        ReportError(CannotCreateText("Cannot create entry file"));
        return false;
    }
    const bool startLine = kind == ENTRY_AUTOEXEC && !ContainsStartLine(text);
    if (startLine) {
        // On its own line, also when the boot file's last line had no line end.
        if (!text.empty() && text.back() != '\n') text += '\n';
        // The line names the home, so the entry never sends the next boot to another one.
        text += StartLineFor(DosHomePath()) + "\n";
    }
    std::string entryPath = HomePath(FieldText(own));
    if (!WriteTextFile(text, entryPath)) {
        ReportError(CannotCreateText("Cannot create entry file"));
        own.fill('\0');
        return false;
    }
    if (!WriteRecord(record)) {
        platform::DeleteFile(entryPath);  // an entry file no record names would only be in the way
        return false;
    }
    if (startLine) RefreshBootBatch();  // what the line calls; kv writes it again when it arms a run
    return true;
}

bool DeleteBootEntry(std::int16_t kind, CatalogueRecord& record) {
    const KindConstants* k = Constants(kind);
    if (k == nullptr) return false;
    // Another kv may add or free records at the same time: one slot, one writer.
    HomeLock lock;
    if (lock.Refused()) return false;
    // In this order a kill at any step leaves no link to a missing file: the links go first
    // (the entry is still whole), then the slot is freed, and only then is the file, which
    // nothing names any more, removed. A file left by a kill before its removal keeps its
    // name taken, so no new entry inherits it.
    if (!ClearLinks(kind, record)) return false;
    CatalogueRecord freed = record;
    freed.type = ENTRY_FREE;
    (freed.*(k->ownFile)).fill('\0');
    if (!WriteRecord(freed)) return false;
    DeleteEntryFile(FieldText(record.*(k->ownFile)));
    record = freed;
    return true;
}
