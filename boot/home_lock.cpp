/*
 * Takes the home directory's lock on construction and reports at once when the wait ends with it
 * busy.
 */
#include "boot/home_lock.h"

#include "boot/error_report.h"
#include "boot/settings.h"

std::string HomeLockRefusal() { return "Another kv is changing " + HomeDirectoryPath() + "; nothing was changed"; }

HomeLock::HomeLock() : held_(std::make_unique<platform::FolderLock>(HomeDirectoryPath(), HOME_LOCK_WAIT)) {
    if (Refused()) ReportError(HomeLockRefusal());
}
