// Test support: FAT disk images made by mkfs.fat in a test folder, mapped as DOS drives, and
// what the tests read back of them through mtools (byte for byte) and fsck.fat.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/dos_files.h"

extern char** environ;

namespace platform {

enum class ImageLayout { Whole, Partitioned };

// A partitioned image holds one FAT16 partition from this sector on, behind an MBR.
constexpr std::int64_t PARTITION_START_SECTOR = 2048;
constexpr std::int64_t PARTITION_OFFSET = PARTITION_START_SECTOR * 512;

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs a program (found on the PATH, or in /usr/sbin and /sbin as Debian puts dosfstools)
// with its output captured; mtools gets a configuration of its own.
inline ProgramRun RunProgram(std::vector<std::string> argv) {
    for (const char* folder : {"/usr/sbin/", "/sbin/"})
        if (argv[0].find('/') == std::string::npos && access((folder + argv[0]).c_str(), X_OK) == 0) {
            argv[0] = folder + argv[0];
            break;
        }
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const char* s : {"MTOOLSRC=/dev/null", "MTOOLS_SKIP_CHECK=1", "MTOOLS_NO_VFAT=1", "HOME=/dev/null"})
        env.emplace_back(s);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2];
    ProgramRun run;
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Makes an empty FAT image of `kilobytes` (mkfs.fat picks FAT12 or FAT16 by size).
inline bool MakeImage(const std::filesystem::path& image, ImageLayout layout, int kilobytes = 8192) {
    std::filesystem::remove(image);
    if (layout == ImageLayout::Whole)
        return RunProgram({"mkfs.fat", "-C", image.string(), std::to_string(kilobytes)}).status == 0;
    // The partition table by hand: one FAT16 (type 06h) partition, then mkfs.fat into it.
    const std::int64_t sectors = static_cast<std::int64_t>(kilobytes) * 2;
    {
        std::ofstream out(image, std::ios::binary);
        std::string mbr(512, '\0');
        const std::size_t entry = 446;
        mbr[entry] = '\x80';
        mbr[entry + 4] = '\x06';
        for (int i = 0; i < 4; ++i) {
            mbr[entry + 8 + static_cast<std::size_t>(i)] = static_cast<char>((PARTITION_START_SECTOR >> (8 * i)) & 0xFF);
            mbr[entry + 12 + static_cast<std::size_t>(i)] = static_cast<char>((sectors >> (8 * i)) & 0xFF);
        }
        mbr[510] = '\x55';
        mbr[511] = '\xAA';
        out << mbr;
    }
    std::filesystem::resize_file(image, static_cast<std::uintmax_t>(PARTITION_OFFSET + sectors * 512));
    return RunProgram({"mkfs.fat", "--offset", std::to_string(PARTITION_START_SECTOR), image.string(),
                       std::to_string(kilobytes)})
               .status == 0;
}

inline std::string ImageTarget(const std::filesystem::path& image, std::int64_t offset) {
    return offset > 0 ? image.string() + "@@" + std::to_string(offset) : image.string();
}

// "::/KOLVARAN/DESC.KV" of the image, byte for byte.
inline ProgramRun ImageFile(const std::filesystem::path& image, const std::string& path, std::int64_t offset = 0) {
    return RunProgram({"mtype", "-i", ImageTarget(image, offset), path});
}

// Puts host bytes into the image as `path` ("::/CONFIG.SYS").
inline bool PutImageFile(const std::filesystem::path& image, const std::string& path, const std::string& bytes,
                         std::int64_t offset = 0) {
    const std::filesystem::path source = image.string() + ".put";
    {
        std::ofstream out(source, std::ios::binary);
        out << bytes;
    }
    bool put = RunProgram({"mcopy", "-o", "-i", ImageTarget(image, offset), source.string(), path}).status == 0;
    std::filesystem::remove(source);
    return put;
}

// The names in an image folder as mdir shows them, one a line (for what a test left there).
inline std::string ImageListing(const std::filesystem::path& image, const std::string& folder,
                                std::int64_t offset = 0) {
    return RunProgram({"mdir", "-i", ImageTarget(image, offset), "-a", "-f", "-b", folder}).out;
}

// fsck.fat -n on the file system (of the partition, copied out, when it lies at an offset).
inline bool ImageClean(const std::filesystem::path& image, std::int64_t offset = 0) {
    if (offset == 0) return RunProgram({"fsck.fat", "-n", image.string()}).status == 0;
    const std::filesystem::path copy = image.string() + ".fs";
    {
        std::ifstream in(image, std::ios::binary);
        in.seekg(offset);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
    }
    bool clean = RunProgram({"fsck.fat", "-n", copy.string()}).status == 0;
    std::filesystem::remove(copy);
    return clean;
}

inline std::string UpperPath(std::string path) {
    for (char& ch : path)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return path;
}

// Every file of the image, "KOLVARAN/DESC.KV" (upper case) to its bytes.
inline std::map<std::string, std::string> ImageTree(const std::filesystem::path& image, std::int64_t offset = 0) {
    std::map<std::string, std::string> tree;
    const std::string listing =
        RunProgram({"mdir", "-/", "-a", "-b", "-i", ImageTarget(image, offset), "::/"}).out;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string path = listing.substr(start, end - start);
        start = end + 1;
        if (path.size() <= 3 || path.back() == '/') continue;
        tree[UpperPath(path.substr(3))] = ImageFile(image, path, offset).out;
    }
    return tree;
}

// Every file below a host folder, in the same form.
inline std::map<std::string, std::string> FolderTree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        tree[UpperPath(std::filesystem::relative(entry.path(), folder).string())] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return tree;
}

// Copies a host folder's files and folders into the image's root.
inline bool PutFolder(const std::filesystem::path& image, const std::filesystem::path& folder, std::int64_t offset = 0) {
    std::vector<std::string> argv = {"mcopy", "-s", "-o", "-i", ImageTarget(image, offset)};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) argv.push_back(entry.path().string());
    argv.push_back("::/");
    return RunProgram(argv).status == 0;
}

// How another program holds the image: open for reading, open for writing, or open for
// writing and locked as a whole, as emulators do.
enum class Hold { Reading, Writing, Locking };

// A child process that keeps the image open until it is destroyed.
class ImageHolder {
public:
    ImageHolder(const std::filesystem::path& image, Hold hold) {
        const int flags = hold == Hold::Reading ? O_RDONLY : O_RDWR;
        const bool lock = hold == Hold::Locking;
        int ready[2];
        if (pipe(ready) != 0) return;
        if (pipe(end_) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(end_[1]);
            int fd = open(image.c_str(), flags);
            if (lock) {
                struct flock range {};
                range.l_type = F_WRLCK;
                range.l_whence = SEEK_SET;
                fcntl(fd, F_OFD_SETLK, &range);
            }
            char c = 'r';
            ssize_t ignored = write(ready[1], &c, 1);
            ignored = read(end_[0], &c, 1);
            (void)ignored;
            _exit(fd >= 0 ? 0 : 1);
        }
        close(ready[1]);
        char c = 0;
        ssize_t got = read(ready[0], &c, 1);  // returns once the child holds the image
        (void)got;
        close(ready[0]);
        close(end_[0]);
    }
    ~ImageHolder() {
        close(end_[1]);
        int status = 0;
        if (child_ > 0) waitpid(child_, &status, 0);
    }
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    pid_t Pid() const { return child_; }

private:
    int end_[2] = {-1, -1};
    pid_t child_ = -1;
};

}  // namespace platform
