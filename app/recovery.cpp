#include "app/recovery.h"

#include <cstdio>
#include <optional>

#include "app/documents.h"
#include "app/menu_tables.h"
#include "boot/settings.h"
#include "menus_dialogs/message_box.h"
#include "platform/dos_files.h"

namespace {

constexpr int kMostRecoveryFiles = 999;
// Rows the box lists by name; the rest are counted.
constexpr int kListedInBox = 8;

void ForgetDiskError() {
    char drive = 0;
    platform::TakeDiskError(drive);
}

// "recov001.txt" and on: the first name no file in the home directory has.
std::string FreeRecoveryName() {
    for (int n = 1; n <= kMostRecoveryFiles; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "recov%03d.txt", n);
        const bool taken = platform::FileExists(HomePath(name));
        ForgetDiskError();
        if (!taken) return name;
    }
    return {};
}

std::string TextOf(const Window* window) {
    return window->textBuffer.empty() ? std::string() : std::string(window->textBuffer.data());
}

}  // namespace

std::vector<RecoveredDocument> ParseRecoveryList(std::string_view text) {
    std::vector<RecoveredDocument> list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 || tab + 1 >= line.size()) continue;
        // Only a plain name in the home directory is one of ours.
        const std::string_view name = line.substr(0, tab);
        if (name.find_first_of("\\/:") != std::string_view::npos || name == "." || name == "..") continue;
        list.push_back({std::string(name), std::string(line.substr(tab + 1))});
    }
    return list;
}

std::vector<RecoveredDocument> ReadRecoveryList() {
    const std::optional<std::string> bytes = platform::ReadFile(HomePath(kRecoveryListName), platform::FileType::Text);
    ForgetDiskError();
    if (!bytes) return {};
    return ParseRecoveryList(*bytes);
}

namespace {

// The entries of the list whose recovery file is there: a name whose file never came is
// passed over.
std::vector<RecoveredDocument> ListedRecoveries() {
    std::vector<RecoveredDocument> there;
    for (RecoveredDocument& entry : ReadRecoveryList()) {
        const bool exists = platform::FileExists(HomePath(entry.recoveryFile));
        ForgetDiskError();
        if (exists) there.push_back(std::move(entry));
    }
    return there;
}

// The entry's line of the list: the recovery file's name, a tab, the document.
std::string ListLine(const RecoveredDocument& entry) { return entry.recoveryFile + '\t' + entry.document + '\n'; }

}  // namespace

std::vector<RecoveredDocument> KeepChangedDocuments(Window* parent) {
    std::vector<RecoveredDocument> kept;
    if (parent == nullptr) return kept;
    // Added to what an earlier end kept and no start has shown yet. Each file is named in
    // the list before it is written, so that an end cut short anywhere leaves no kept file
    // unnamed; a start passes over a name whose file never came.
    std::string list;
    for (const RecoveredDocument& entry : ListedRecoveries()) list += ListLine(entry);
    for (Window* child = FirstChild(parent); child != nullptr; child = NextSibling(parent, child)) {
        if (!IsDocumentWindow(child) || child->textModified == 0) continue;
        const std::string name = FreeRecoveryName();
        if (name.empty()) break;
        const std::string* path = DocumentPath(child);
        const RecoveredDocument entry{name, path != nullptr ? *path : std::string(kUntitled)};
        const std::string longer = list + ListLine(entry);
        const bool listed = platform::ReplaceFile(HomePath(kRecoveryListName), longer, platform::FileType::Text);
        ForgetDiskError();
        // Without the list the text is still kept, if unnamed.
        const bool written = platform::ReplaceFile(HomePath(name), TextOf(child), platform::FileType::Text);
        ForgetDiskError();
        if (!written) continue;
        if (listed) list = longer;
        kept.push_back(entry);
    }
    return kept;
}

void ShowRecoveredDocuments() {
    const std::string listPath = HomePath(kRecoveryListName);
    const bool listed = platform::FileExists(listPath);
    ForgetDiskError();
    if (!listed) return;
    const std::vector<RecoveredDocument> shown = ListedRecoveries();
    if (!shown.empty()) {
        std::string home = HomePath("");
        home.pop_back();
        std::string text = "Kolvaran was ended before these texts were saved.\nThe changes are kept in " +
                           home + ":\n";
        int listedRows = 0;
        for (const RecoveredDocument& entry : shown) {
            if (listedRows == kListedInBox) break;
            text += "\n" + entry.recoveryFile + "  " + entry.document;
            ++listedRows;
        }
        if (shown.size() > static_cast<std::size_t>(listedRows))
            text += "\n(and " + std::to_string(shown.size() - static_cast<std::size_t>(listedRows)) + " more)";
        InformationMessage("Recovered Texts", text.c_str());
    }
    platform::DeleteFile(listPath);
    ForgetDiskError();
}
