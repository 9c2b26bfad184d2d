// The folder lock: flock on the folder itself, so no file of ours appears on the drive.
#include "platform/dos_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/dos_files.h"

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

std::unique_ptr<FolderLock> FolderLock::Take(std::string_view dosFolder, std::chrono::milliseconds wait) {
    auto resolved = ResolvePath(dosFolder);
    if (!resolved || !resolved->exists || !IsDirectory(dosFolder)) return nullptr;
    const std::string host = resolved->hostPath;
    Held& held = HeldFolders()[host];
    if (held.count > 0 && held.owner != getpid()) {
        // Its copy of the parent's descriptor shares the parent's lock: closing it releases
        // nothing, and this process must wait for the lock as any other.
        close(held.fd);
        held = Held{};
    }
    if (held.count > 0) {
        ++held.count;
        return std::unique_ptr<FolderLock>(new FolderLock(host));
    }
    const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        HeldFolders().erase(host);
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + WaitFor(wait);
    // Polled, so a deadline needs no signal; the pause grows to keep a long wait cheap.
    long pauseNs = 1'000'000;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            HeldFolders().erase(host);
            return nullptr;
        }
        const timespec pause{0, pauseNs};
        nanosleep(&pause, nullptr);
        if (pauseNs < 20'000'000) pauseNs *= 2;
    }
    held.fd = fd;
    held.count = 1;
    held.owner = getpid();
    return std::unique_ptr<FolderLock>(new FolderLock(host));
}

FolderLock::~FolderLock() {
    auto found = HeldFolders().find(hostFolder_);
    if (found == HeldFolders().end() || found->second.owner != getpid()) return;
    if (--found->second.count > 0) return;
    close(found->second.fd);  // releases the lock
    HeldFolders().erase(found);
}

}  // namespace platform
