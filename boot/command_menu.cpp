/*
 * Turns the menu command's words and options into calls that build a boot menu from several
 * entries or split one up again. RunMenu picks the direction by the first name, so the entries'
 * names start at index 1. Export checks its options and looks up all names before it calls
 * ExportBootMenu, so a refusal up to then adds nothing. Success is reported on output.out with
 * status 0, failure gives 1.
 */
#include "boot/command_menu.h"

#include "boot/boot_menu_entries.h"
#include "boot/fixed_text.h"

namespace {

std::string AddedText(const AddedPair& pair) {
    return "\"" + Shown(pair.description) + "\" (" + Shown(FieldText(pair.autoexec)) + ", " +
           Shown(FieldText(pair.config)) + ")";
}

// Compares the two file names and leaves the description out, so records that start the same files
// count as one choice.
bool SamePair(const CatalogueRecord& a, const CatalogueRecord& b) {
    return a.autoexecFile == b.autoexecFile && a.configFile == b.configFile;
}

int Export(const Options& options, CommandOutput& output) {
    MenuOptions menu;
    // Null means the option was not given, which differs from an empty value. The pointer is into
    // options and needs no copy.
    const auto value = [&](const char* name) -> const std::string* {
        auto at = options.values.find(name);
        return at == options.values.end() ? nullptr : &at->second;
    };
    if (const std::string* dialect = value("--dialect")) {
        if (*dialect == "freedos") {
            menu.dialect = MenuDialect::FreeDos;
        } else if (*dialect != "msdos") {
            output.err += "kv: --dialect takes msdos or freedos\n";
            return 1;
        }
    }
    if (const std::string* timeout = value("--timeout")) {
        // At most two digits reach stoi, so it cannot throw or overflow: "", "-1" and "100" stop
        // here, while "95" passes and fails the upper limit.
        const bool digits = !timeout->empty() && timeout->size() <= 2 &&
                            timeout->find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(*timeout) > kMostMenuTimeout) {
            output.err += "kv: --timeout takes 0 to 90 seconds\n";
            return 1;
        }
        menu.timeoutSeconds = std::stoi(*timeout);
    }
    std::vector<CatalogueRecord> entries;
    for (std::size_t i = 1; i < options.names.size(); ++i) {
        auto entry = FindEntry(output.err, options.names[i]);
        if (!entry) return 1;
        entries.push_back(*entry);
    }
    // Counts names, not distinct entries: the same NAME given twice makes two.
    if (entries.size() < 2) {
        output.err += "kv: menu export takes the NAMEs of two entries or more\n";
        return 1;
    }
    if (const std::string* named = value("--default")) {
        auto entry = FindEntry(output.err, *named);
        if (!entry) return 1;
        std::size_t at = 0;
        while (at < entries.size() && !SamePair(entries[at], *entry)) ++at;
        // The index counts from 0: with A and B in the menu, --default B gives 1. If two entries
        // share a pair, the first is taken.
        if (at == entries.size()) {
            output.err += "kv: --default names " + Described(*entry) + ", which is not one of the menu's entries\n";
            return 1;
        }
        menu.defaultChoice = at;
    }
    const std::string* described = value("--description");
    auto added = ExportBootMenu(entries, menu, described ? Cp437Of(*described) : MenuDescription(entries));
    if (!added) return 1;
    output.out += "Added " + AddedText(*added) + ", a boot menu of " + std::to_string(entries.size()) +
                  " entries; kv select it to boot with the menu.\n";
    return 0;
}

int Import(const Options& options, CommandOutput& output) {
    // The word import is itself the first name, so exactly one entry makes two.
    if (options.names.size() != 2) {
        output.err += "kv: menu import takes the NAME of one menu entry\n";
        return 1;
    }
    auto entry = FindEntry(output.err, options.names[1]);
    if (!entry) return 1;
    auto added = ImportBootMenu(*entry);
    if (!added) return 1;
    for (const AddedPair& pair : *added) output.out += "Added " + AddedText(pair) + "\n";
    return 0;
}

}  // namespace

int RunMenu(const Options& options, CommandOutput& output) {
    // With no names this is an empty string, which matches neither word and ends in the usage
    // message.
    const std::string what = options.names.empty() ? "" : options.names[0];
    if (what == "export") return Export(options, output);
    if (what == "import") return Import(options, output);
    output.err += "kv: menu takes export or import first; kv --help shows how\n";
    return 1;
}
