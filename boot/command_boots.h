// kv select NAME --once | --trial, kv settle, and what kv status says of them.
#pragma once

#include <string>
#include <vector>

#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "boot/command_text.h"

// The select of `record` (its pair `pair`) for the next boot only (--once) or on trial
// (--trial); both at once is refused.
int SelectForNextBoot(const Options& options, CommandOutput& output, const CatalogueRecord& record,
                      const BootPair& pair);
// kv settle: after a trial boot, keeps the pair when the boot reached the start line and
// puts the previous one back otherwise.
int RunSettle(const Options& options, CommandOutput& output);
// kv status: a row "Pending:" when a one-shot or a trial waits, and the JSON member
// ",\n \"pending\": ..." (null when none).
void AddPendingRows(std::vector<std::vector<std::string>>& rows);
std::string PendingJson();
