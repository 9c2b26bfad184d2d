// Replacement through a new file: which file a replacement reaches, how it reaches a file
// with other hard links, and the clean-up of new files left by a process killed part-way.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"
#include "platform/fault_injection.h"

namespace platform {

using namespace dos_internal;

namespace {

constexpr std::string_view NEW_MARK = ".new-";
constexpr std::string_view COPY_MARK = ".copy-";
constexpr std::size_t UNIQUE_LENGTH = 6;  // the XXXXXX that mkstemp fills in
constexpr int MAX_LINKS_FOLLOWED = 40;    // as the host's own limit, against loops

std::string HostName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool IsUniqueChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// ".NAME<mark>XXXXXX": the NAME, or "" when the entry is no such file.
std::string LeftoverTarget(std::string_view entry, std::string_view mark) {
    if (entry.size() < 1 + 1 + mark.size() + UNIQUE_LENGTH || entry.front() != '.') return "";
    std::string_view unique = entry.substr(entry.size() - UNIQUE_LENGTH);
    for (char c : unique)
        if (!IsUniqueChar(c)) return "";
    std::string_view rest = entry.substr(1, entry.size() - 1 - UNIQUE_LENGTH);
    if (!rest.ends_with(mark)) return "";
    return std::string(rest.substr(0, rest.size() - mark.size()));
}

bool CopyBytes(int from, int to, off_t& copied) {
    std::vector<char> buffer(1 << 16);
    copied = 0;
    while (true) {
        ssize_t got = pread(from, buffer.data(), buffer.size(), copied);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done), copied + done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
        copied += got;
    }
}

// Finishes or removes one leftover of the folder; a file some process still writes (it
// holds the lock) is not a leftover.
void TakeLeftover(const std::string& folder, const std::string& entry) {
    std::string newTarget = LeftoverTarget(entry, NEW_MARK);
    std::string copyTarget = LeftoverTarget(entry, COPY_MARK);
    if (newTarget.empty() && copyTarget.empty()) return;
    std::string path = folder + "/" + entry;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat info {};
    bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
    if (!ours || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    bool remove = true;
    if (!copyTarget.empty()) {
        // Complete, and meant for a file with other links: the copy into it was cut short.
        std::string target = folder + "/" + copyTarget;
        struct stat targetInfo {};
        bool found = lstat(target.c_str(), &targetInfo) == 0;
        if (found && S_ISREG(targetInfo.st_mode)) {
            FileStep("write", target);
            remove = CopyIntoFile(fd, target, static_cast<int>(info.st_mode & 07777));
        } else {
            // The file is gone: the text takes its name; anything else there keeps the text.
            remove = false;
            if (!found && errno == ENOENT) {
                FileStep("rename", target);
                if (rename(path.c_str(), target.c_str()) == 0) SyncFolderOf(target);
            }
        }
    }
    if (remove) {
        FileStep("delete", path);
        unlink(path.c_str());
    }
    close(fd);
}

}  // namespace

namespace dos_internal {

std::optional<std::string> ReplacementTarget(const std::string& hostPath) {
    std::string path = hostPath;
    for (int followed = 0; followed <= MAX_LINKS_FOLLOWED; ++followed) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
        std::string target(buffer.data(), static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : HostFolder(path) + "/" + target;
        if (path.back() == '/') return std::nullopt;
    }
    return std::nullopt;
}

std::string NewFilePattern(const std::string& targetPath) {
    return HostFolder(targetPath) + "/." + HostName(targetPath) + std::string(NEW_MARK) + "XXXXXX";
}

std::string PendingCopyPath(const std::string& newPath) {
    std::size_t at = newPath.rfind(NEW_MARK);
    return newPath.substr(0, at) + std::string(COPY_MARK) + newPath.substr(at + NEW_MARK.size());
}

bool ReserveSpace(const std::string& targetPath, std::int64_t size) {
#ifdef __linux__
    if (size <= 0) return true;
    int fd = open(targetPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0 ||
                    (errno != ENOSPC && errno != EDQUOT && errno != EFBIG);
    close(fd);
    return reserved;
#else
    (void)targetPath;
    (void)size;
    return true;
#endif
}

bool CopyIntoFile(int fromFd, const std::string& targetPath, int permissions) {
    int fd = open(targetPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    off_t copied = 0;
    bool done = CopyBytes(fromFd, fd, copied) && ftruncate(fd, copied) == 0;
    if (done && permissions >= 0) {
        struct stat info {};
        if (fstat(fd, &info) != 0) done = false;
        else if (static_cast<int>(info.st_mode & 07777) != permissions)
            done = fchmod(fd, static_cast<mode_t>(permissions)) == 0;
    }
    if (done) done = fsync(fd) == 0;
    if (close(fd) != 0) done = false;
    return done;
}

std::string HostFolder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolderOf(const std::string& hostPath) {
    const std::string folder = HostFolder(hostPath);
    FileStep("fsync", folder);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot sync a folder (EINVAL) makes its renames durable by itself.
    bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

}  // namespace dos_internal

void RemoveLeftoverNewFiles(std::initializer_list<std::string_view> dosFolders) {
    for (std::string_view dosFolder : dosFolders) {
        // Housekeeping only: a drive that cannot be used is reported by what uses it.
        bool pending = DiskErrorPending();
        auto resolved = Resolve(dosFolder);
        char ignored = 0;
        if (!pending && DiskErrorPending()) TakeDiskError(ignored);
        if (!resolved || !resolved->exists) continue;
        if (resolved->image) {
            if (resolved->directory) image_drive::RemoveLeftovers(resolved->drive, resolved->components);
            continue;
        }
        DIR* folder = opendir(resolved->hostPath.c_str());
        if (folder == nullptr) continue;
        std::vector<std::string> names;
        while (dirent* entry = readdir(folder)) names.emplace_back(entry->d_name);
        closedir(folder);
        for (const std::string& name : names) TakeLeftover(resolved->hostPath, name);
    }
}

}  // namespace platform
