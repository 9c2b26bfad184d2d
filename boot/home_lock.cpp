#include "boot/home_lock.h"

#include "boot/error_report.h"
#include "boot/settings.h"
#include "platform/dos_files.h"

std::string HomeLockRefusal() { return "Another kv is changing " + HomeDirectoryPath() + "; nothing was changed"; }

HomeLock::HomeLock() {
    const std::string home = HomeDirectoryPath();
    held_ = platform::FolderLock::Take(home, HOME_LOCK_WAIT);
    if (held_ || !platform::IsDirectory(home)) return;
    refused_ = true;
    ReportError(HomeLockRefusal());
}
