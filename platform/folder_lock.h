// One writer at a time in a folder: an advisory lock held on the host folder itself, so no
// file of ours appears on the DOS drive, and released when the process ends however it ends.
#pragma once

#include <chrono>
#include <string_view>

namespace platform {

class FolderLock {
public:
    enum class Result {
        Held,      // the lock is ours until the object goes
        Busy,      // another holder kept it for the whole wait
        Unlocked,  // the folder cannot be locked (missing, or no host folder behind it)
    };
    // Waits at most `wait` for the lock on the DOS folder.
    FolderLock(std::string_view dosFolder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Result result() const { return result_; }

private:
    int fd_ = -1;
    Result result_ = Result::Unlocked;
};

}  // namespace platform
