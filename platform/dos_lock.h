// One process at a time changes the files of a folder: the boot transaction, the catalogue
// and the settings of a home directory are changed by several kv processes at once (a
// launcher script, the full-screen program in another terminal).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Held while it lives. Taking a folder this process already holds only counts, so nested
// operations (a command that holds the home for its whole run, and the writes it makes)
// never wait for themselves. The lock goes with the process: a kill releases it.
class FolderLock {
public:
    // Nothing when the folder cannot be locked within `wait` (another process holds it) or
    // does not exist. KOLVARAN_TEST_LOCK_WAIT_MS replaces the wait, for tests of a refusal.
    static std::unique_ptr<FolderLock> Take(std::string_view dosFolder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(std::string hostFolder) : hostFolder_(std::move(hostFolder)) {}
    std::string hostFolder_;
};

}  // namespace platform
