/*
 * Puts a pair of boot files in force for one boot or on trial, later keeps or undoes a trial, and
 * describes what is waiting. The state shared by all of this is the pending record, which holds
 * the new pair's description and the pair to go back to, and the boot mark, whose presence means
 * that a boot reached the start line. A select writes the record, and settle ends a trial by
 * removing it. A one-shot is only reported here and is refused by settle.
 */
#include "boot/command_boots.h"

#include "boot/boot_mark.h"
#include "boot/fixed_text.h"
#include "boot/settings.h"

// Only --once decides the kind: without it the select becomes a trial, even if --trial is absent,
// so the caller must have seen one of the two.
int SelectForNextBoot(const Options& options, CommandOutput& output, const CatalogueRecord& record,
                      const BootPair& pair) {
    const bool once = options.Has("--once");
    if (once && options.Has("--trial")) {
        output.err += "kv: select takes --once or --trial, not both\n";
        return 1;
    }
    const std::string what = DescribeEntryPair(record);
    const BootChange change = ChangeBootPairPending(once ? PendingKind::Once : PendingKind::Trial, pair, what, {},
                                                    HandEditsOf(options));
    // The pair put back is the one chosen for good, also after an earlier pending select.
    const auto pending = LoadPendingBoot();
    // When no record is pending after the change, back stays empty; only the text for a change
    // that was made uses it.
    const std::string shown = Shown(what), back = pending ? Shown(pending->beforeDescription) : "";
    return FinishChange(output, change, "The boot files already hold " + shown + ".",
                        "The boot files now hold " + shown +
                            (once ? " for the next boot only; the first kv after that boot puts back "
                                  : " on trial; after its boot, kv settle keeps it if the boot reached the start "
                                    "line, or else puts back ") +
                            back + ". Restart to use them.",
                        options.restart);
}

int RunSettle(const Options& options, CommandOutput& output) {
    const auto pending = LoadPendingBoot();
    if (!pending || pending->kind != PendingKind::Trial) {
        output.err += pending ? "kv: nothing to settle: the select pending is a one-shot, not a trial\n"
                              : "kv: nothing to settle: no trial select is pending\n";
        return 1;
    }
    const std::string what = Shown(pending->description);
    if (BootMarkPresent()) {
        // The record goes before the mark. If it cannot be deleted, the mark is still there and
        // settle can be run again; with the mark gone first, the next settle would take the boot
        // for a failed one and put the old pair back.
        if (!RemovePendingBoot()) {
            output.err += "kv: cannot delete " + Shown(HomePath(PENDING_BOOT_FILE)) + "\n";
            return 1;
        }
        ClearBootMark();
        output.err += "The trial boot of " + what + " reached the start line; the boot files keep it.\n";
        return 0;
    }
    const BootChange change = ChangeBootPair(pending->before);
    // Returns before the record is removed below, as the previous pair is not yet back in force.
    if (change == BootChange::Failed) return 1;
    RemovePendingBoot();
    const std::string back = "The trial boot of " + what + " did not reach the start line; the boot files are back to " +
                             Shown(pending->beforeDescription);
    return FinishChange(output, change, back + ".", back + "; restart to use them.", options.restart);
}

void AddPendingRows(std::vector<std::vector<std::string>>& rows) {
    const auto pending = LoadPendingBoot();
    if (!pending) return;
    const std::string what = Shown(pending->description), back = Shown(pending->beforeDescription);
    std::string text;
    if (pending->kind == PendingKind::Once) {
        text = "one-shot " + what + "; the first kv after its boot puts back " + back;
    } else if (BootMarkPresent()) {
        text = "trial " + what + "; its boot reached the start line: kv settle keeps it";
    } else {
        text = "trial " + what + "; no boot has reached the start line yet: kv settle now puts back " + back;
    }
    rows.push_back({"Pending:", text});
}

// Begins with a comma and ends without one, so it must follow another member of the object.
// "booted" reports the mark for either kind.
std::string PendingJson() {
    const auto pending = LoadPendingBoot();
    if (!pending) return ",\n \"pending\": null";
    return std::string(",\n \"pending\": {\"kind\": ") + (pending->kind == PendingKind::Once ? "\"once\"" : "\"trial\"") +
           ", \"entry\": " + Json(pending->description) + ", \"previous\": " + Json(pending->beforeDescription) +
           ", \"booted\": " + (BootMarkPresent() ? "true" : "false") + "}";
}
