// Boot menus as entries of the catalogue: named entry pairs exported as one new pair that
// offers them at boot, and a menu pair imported as one new pair per choice. The entries
// named are never changed. Failures are reported (error_report.h) and leave the catalogue
// and the home as they were.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "boot/boot_menu.h"
#include "boot/catalogue.h"

// A new Autoexec entry linked to a new Config entry, both with this description.
struct AddedPair {
    std::string description;
    FileNameField autoexec{};
    FileNameField config{};
};

// "Boot menu: Games, Work", cut to what a description holds.
std::string MenuDescription(const std::vector<CatalogueRecord>& entries);

// The entries (each an Autoexec or Config entry with its linked partner: both files are
// needed) as one new menu pair.
std::optional<AddedPair> ExportBootMenu(const std::vector<CatalogueRecord>& entries, const MenuOptions& options,
                                        const std::string& description);
// The menu pair of the entry split into one new pair per choice, in menu order.
std::optional<std::vector<AddedPair>> ImportBootMenu(const CatalogueRecord& entry);
