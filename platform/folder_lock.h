// One writer at a time in a folder: an advisory lock held on the host folder itself, so no
// file of ours appears on the DOS drive, and released when the process ends however it ends.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace platform {

// Taking a folder this process already holds only counts, so nested operations (a command
// that holds the home for its whole run, and the changes it makes) never wait for
// themselves; the last holder to go releases it. Another process waits.
class FolderLock {
public:
    enum class Result {
        Held,      // the lock is ours until the object goes
        Busy,      // another holder kept it for the whole wait
        Unlocked,  // the folder cannot be locked (missing, or no host folder behind it)
    };
    // Waits at most `wait` for the lock on the DOS folder. KOLVARAN_TEST_LOCK_WAIT_MS, when
    // set, replaces the wait, for tests of a refusal from outside the process.
    FolderLock(std::string_view dosFolder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Result result() const { return result_; }

private:
    std::string hostFolder_;  // set while held
    Result result_ = Result::Unlocked;
};

}  // namespace platform
