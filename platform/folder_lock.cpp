#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace platform {

namespace {

struct Held {
    int fd = -1;
    int count = 0;
    pid_t owner = 0;  // a child of a fork inherits the record, not the right to nest
};

// By host folder: one open description each, since two of them in one process would
// exclude each other.
std::map<std::string, Held>& HeldFolders() {
    static std::map<std::string, Held> held;
    return held;
}

std::chrono::milliseconds WaitFor(std::chrono::milliseconds wait) {
    const char* test = std::getenv("KOLVARAN_TEST_LOCK_WAIT_MS");
    if (test != nullptr && *test != '\0') return std::chrono::milliseconds(std::strtol(test, nullptr, 10));
    return wait;
}

}  // namespace

FolderLock::FolderLock(std::string_view dosFolder, std::chrono::milliseconds wait) {
    auto resolved = ResolvePath(dosFolder);
    if (!resolved || !resolved->exists) return;
    std::string host = resolved->hostPath;
    // A disk image has no host folder of its own, and mtools locks the image itself while
    // it works: the folder that holds the image is locked instead.
    if (const auto* image = dos_internal::ImageOf(resolved->drive - 'A'))
        host = dos_internal::HostFolder(image->path);
    Held& held = HeldFolders()[host];
    if (held.count > 0 && held.owner != getpid()) {
        // Its copy of the parent's descriptor shares the parent's lock: closing it releases
        // nothing, and this process must wait for the lock as any other.
        close(held.fd);
        held = Held{};
    }
    if (held.count == 0) {
        const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            HeldFolders().erase(host);
            return;
        }
        // Holders keep it for milliseconds; a short poll is enough and needs no signal.
        const auto deadline = std::chrono::steady_clock::now() + WaitFor(wait);
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK || errno == EINTR;
            if (!busy || std::chrono::steady_clock::now() >= deadline) {
                close(fd);
                HeldFolders().erase(host);
                if (busy) result_ = Result::Busy;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        held.fd = fd;
        held.owner = getpid();
    }
    ++held.count;
    hostFolder_ = host;
    result_ = Result::Held;
}

FolderLock::~FolderLock() {
    if (result_ != Result::Held) return;
    auto found = HeldFolders().find(hostFolder_);
    if (found == HeldFolders().end() || found->second.owner != getpid()) return;
    if (--found->second.count > 0) return;
    close(found->second.fd);  // closing releases the lock
    HeldFolders().erase(found);
}

}  // namespace platform
