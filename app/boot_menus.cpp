/*
 * Leads the user through exporting and importing boot menus with lists and message boxes. Export
 * gathers at least two entry pairs, asks for the syntax and passes them to ExportBootMenu; import
 * passes one chosen entry to ImportBootMenu. Both read the choice from the shared
 * catalogue.autoexecRecord after ChooseAutoexec succeeds, and both finish by showing the pairs
 * that were added.
 */
#include "app/boot_menus.h"

#include <string>
#include <vector>

#include "app/list_dialogs.h"
#include "boot/boot_menu_entries.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "core/command_ids.h"
#include "menus_dialogs/message_box.h"

namespace {

// Gives, for example, "Work" (auto004.kv, cfg004.kv), with the quotes.
std::string AddedLine(const AddedPair& pair) {
    return "\"" + pair.description + "\" (" + FieldText(pair.autoexec) + ", " + FieldText(pair.config) + ")";
}

// Compares the files and not the descriptions, so two entries with different names but the same
// files count as one.
bool SamePair(const CatalogueRecord& a, const CatalogueRecord& b) {
    return a.autoexecFile == b.autoexecFile && a.configFile == b.configFile;
}

}  // namespace

void ExportBootMenuCommand() {
    std::vector<CatalogueRecord> chosen;
    for (;;) {
        SetListTitle(chosen.empty() ? "Export Boot Menu - First Entry"
                                    : "Export Boot Menu - Entry " + std::to_string(chosen.size() + 1) +
                                          " (Cancel: no more)");
        if (!ChooseAutoexec()) break;
        bool twice = false;
        for (const CatalogueRecord& record : chosen) twice = twice || SamePair(record, catalogue.autoexecRecord);
        if (twice) {
            ReportError("\"" + FieldText(catalogue.autoexecRecord.description) + "\" is in the menu already");
            // Nothing was added to chosen, so the list comes back with the same entry number in
            // its title.
            continue;
        }
        chosen.push_back(catalogue.autoexecRecord);
    }
    if (chosen.empty()) return;
    if (chosen.size() < 2) {
        ReportError("A boot menu needs at least two entries");
        return;
    }
    MenuOptions options;
    const int msdos = ShowMessageBox(nullptr, "Export Boot Menu",
                                     "Offer the menu in MS-DOS syntax ([MENU] blocks)\nor in FreeDOS syntax "
                                     "(numbered MENU lines)?",
                                     2, ConfirmBoxHandler, " MS-DOS ", "FreeDOS ", ID_OK, ID_CANCEL, true);
    // Zero is the answer for the second button; any other keeps the dialect MenuOptions starts
    // with.
    if (!msdos) options.dialect = MenuDialect::FreeDos;
    auto added = ExportBootMenu(chosen, options, MenuDescription(chosen));
    if (!added) return;
    const std::string text = "Added " + AddedLine(*added) + ".\nSelect it to boot with the menu.";
    InformationMessage("Export Boot Menu", text.c_str());
}

void ImportBootMenuCommand() {
    SetListTitle("Import Boot Menu");
    if (!ChooseAutoexec()) return;
    auto added = ImportBootMenu(catalogue.autoexecRecord);
    if (!added) return;
    std::string text = "Added one entry pair per choice:";
    for (const AddedPair& pair : *added) text += "\n" + AddedLine(pair);
    InformationMessage("Import Boot Menu", text.c_str());
}
