#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/dos_files.h"

namespace platform {

FolderLock::FolderLock(std::string_view dosFolder, std::chrono::milliseconds wait) {
    auto resolved = ResolvePath(dosFolder);
    if (!resolved || !resolved->exists) return;
    fd_ = open(resolved->hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // Holders keep it for milliseconds; a short poll is enough and needs no signal.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            result_ = Result::Held;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            result_ = Result::Busy;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

}  // namespace platform
