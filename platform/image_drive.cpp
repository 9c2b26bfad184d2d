// Drives that are FAT disk images: each operation runs mtools programs directly (an
// argument vector, never a shell), with mtools's configuration set for the call alone. What
// they read is kept while the image is unchanged, so an operation lists a directory once.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"
#include "platform/fault_injection.h"
#include "platform/image_drive.h"

extern char** environ;

namespace platform::image_drive {

namespace {

using dos_internal::AsciiUpper;
using dos_internal::EqualsIgnoringCase;

// Drive numbers run from 0 for A: to 25 for Z:. StateOf indexes with them unchecked, so callers
// must stay in that range.
constexpr int DRIVE_COUNT = 26;
// Contents of up to 1,048,576 bytes are kept in memory; a larger file goes through mtype again on
// each read.
constexpr std::size_t CACHED_FILE_LIMIT = 1 << 20;
// The temporary name of a replacement: "~KV" and five letters or digits, extension "KV$".
constexpr std::string_view TEMP_START = "~KV";
constexpr std::string_view TEMP_EXTENSION = ".KV$";
// With the start and the extension this makes 3 + 5 + 4 = 12 characters: eight, a dot and three,
// the longest a short name can be.
constexpr std::size_t TEMP_UNIQUE = 5;

// Attributes come from a second program and are fetched only when first asked for; attributesRead
// tells a list not yet fetched from one that came back empty.
struct Listing {
    std::vector<Entry> entries;
    bool attributesRead = false;
    std::vector<AttributeLine> attributes;
};

// What is known of one image, and the stamp (device to changed) it was read under. Current drops
// the whole state when any part of the stamp differs, so nothing cached outlives the image it came
// from.
struct ImageState {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::string target;  // what mtools's -i takes: the image, with "@@OFFSET" when not at 0
    std::map<std::string, Listing> listings;  // by folder, "/" or "/KOLVARAN/SUB"
    std::map<std::string, std::string> files;  // contents read, by path
};

// One slot per drive letter, shared by all the functions here. No lock guards it, so calls must
// come from one thread at a time.
std::array<ImageState, DRIVE_COUNT> images;

ImageState& StateOf(int drive) { return images[static_cast<std::size_t>(drive)]; }

// "::/KOLVARAN/DESC.KV"; "::/" for the root.
std::string ToolPath(const std::vector<std::string>& path) {
    std::string out = "::";
    for (const std::string& part : path) out += "/" + part;
    // With no components the loop leaves a bare "::", so the root gets its slash here.
    return path.empty() ? out + "/" : out;
}

// The cache key is the tool path without "::", in capitals, so "Kolvaran" and "KOLVARAN" share the
// key "/KOLVARAN" and the root is "/".
std::string Key(const std::vector<std::string>& path) { return AsciiUpper(ToolPath(path).substr(2)); }

// The environment of an mtools program: ours, less anything that would change how mtools
// reads its configuration, names or dates, plus the settings every call needs. HOME names
// no folder, so no user configuration file is read.
std::vector<std::string> ToolEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        // These are dropped, not just followed by our own setting: two entries of one name would
        // leave it to the program's lookup which of them counts.
        if (text.starts_with("MTOOLS") || text.starts_with("HOME=") || text.starts_with("LC_") ||
            text.starts_with("LANG=") || text.starts_with("LANGUAGE="))
            continue;
        environment.emplace_back(text);
    }
    for (const char* setting : {"HOME=/dev/null", "MTOOLSRC=/dev/null", "MTOOLS_SKIP_CHECK=1", "MTOOLS_NO_VFAT=1",
                                "MTOOLS_LOWER_CASE=0", "MTOOLS_DOTTED_DIR=0", "MTOOLS_NAME_NUMERIC_TAIL=1",
                                "MTOOLS_TWENTY_FOUR_HOUR_CLOCK=1", "LC_ALL=C"})
        environment.emplace_back(setting);
    return environment;
}

struct ToolResult {
    int status = -1;  // the exit status; -1 when the program could not be run
    std::string out;
};

// The program's file, looked up once in the absolute folders of the PATH (a relative one
// would let the working directory choose what runs); the name alone when it is not found,
// so the run fails.
std::string ToolFile(const char* tool) {
    static std::map<std::string, std::string> found;
    auto known = found.find(tool);
    if (known != found.end()) return known->second;
    std::string file = tool;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // With "/usr/bin:/bin" the first turn takes "/usr/bin" and leaves "/bin"; the second finds
        // no colon, takes all that is left and empties rest, which ends the loop.
        const std::string folder(rest.substr(0, colon));
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        const std::string candidate = folder + "/" + tool;
        if (!folder.empty() && folder.front() == '/' && access(candidate.c_str(), X_OK) == 0) {
            file = candidate;
            break;
        }
    }
    // A miss is stored as well, as the bare name, so the PATH is searched once per tool in the
    // life of the process.
    return found[tool] = file;
}

// Runs an mtools program and waits for it; `input`, when given, is the file /dev/fd/3.
ToolResult RunTool(const char* tool, const std::vector<std::string>& arguments, const std::string* input = nullptr) {
    ToolResult result;
    const std::string file = ToolFile(tool);
    // posix_spawn would take a bare name relative to the working directory, so a tool that was not
    // found stops here with status -1.
    if (file.front() != '/') return result;
    std::vector<std::string> environment = ToolEnvironment();
    std::vector<char*> argv;
    // The pointers in argv and envp borrow from tool, arguments and environment, which must stay
    // unchanged until the spawn has returned.
    argv.push_back(const_cast<char*>(tool));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& setting : environment) envp.push_back(setting.data());
    envp.push_back(nullptr);

    std::FILE* inputFile = nullptr;
    if (input != nullptr) {
        // The input is written out in full before the program starts, so the parent never has to
        // feed it while also draining its output.
        inputFile = std::tmpfile();
        if (inputFile == nullptr) return result;
        if (std::fwrite(input->data(), 1, input->size(), inputFile) != input->size() || std::fflush(inputFile) != 0) {
            std::fclose(inputFile);
            return result;
        }
    }
    int output[2];
    // Standard input and the error output both go to /dev/null, so a tool cannot wait for an
    // answer at the terminal or print there. The originals close on exec; the copies made by dup2
    // stay open in the child.
    int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0 || pipe2(output, O_CLOEXEC) != 0) {
        if (nothing >= 0) close(nothing);
        if (inputFile != nullptr) std::fclose(inputFile);
        return result;
    }
    // posix_spawn, not fork: no copy of a large process's page tables for each call.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, nothing, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, nothing, 2);
    if (inputFile != nullptr) {
        const int fd = fileno(inputFile);
        // Writing left the offset at the end of the data, and a duplicate descriptor shares it: a
        // reader going on from there would find nothing.
        lseek(fd, 0, SEEK_SET);
        // A temporary file is not closed on exec, so at 3 already it is passed as it is.
        if (fd != 3) posix_spawn_file_actions_adddup2(&actions, fd, 3);
    }
    pid_t child = -1;
    if (posix_spawn(&child, file.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the loop below: read reports the end of a pipe only
    // when no write end is open, so it would otherwise block for good.
    close(output[1]);
    close(nothing);
    if (child > 0) {
        char buffer[8192];
        // The output is drained before waitpid. In the other order a program that fills the pipe
        // would block on its write while we wait for it to exit.
        while (true) {
            ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            result.out.append(buffer, static_cast<std::size_t>(got));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // 127 is the customary status of a child whose program could not be started, so it counts
        // as not run, and so does death by a signal. An exit with 1 gives 1, a SIGKILL gives -1.
        result.status = WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
    }
    close(output[0]);
    if (inputFile != nullptr) std::fclose(inputFile);
    return result;
}

const ImageSource* SourceOf(int drive) { return dos_internal::ImageOf(drive); }

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether what was read of the image still holds, reading its first sector again when not.
bool Current(int drive) {
    const ImageSource* source = SourceOf(drive);
    ImageState& state = StateOf(drive);
    struct stat info {};
    if (source == nullptr || source->path.empty() || stat(source->path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        state = ImageState{};
        return false;
    }
    // The change time is compared as well as the modification time, since a program can set the
    // latter back to an old value but not the former.
    if (state.known && state.device == info.st_dev && state.inode == info.st_ino && state.size == info.st_size &&
        SameTime(state.modified, info.st_mtim) && SameTime(state.changed, info.st_ctim))
        return true;
    state = ImageState{};
    int fd = open(source->path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string first(512, '\0');
    std::string boot(512, '\0');
    std::int64_t offset = source->offset;
    bool found = pread(fd, first.data(), first.size(), 0) == static_cast<ssize_t>(first.size());
    // A negative offset asks for the start of the file system to be worked out from the partition
    // data in the first sector; any other offset is used as given.
    if (found && offset < 0) {
        auto start = FileSystemOffset(first, source->partition);
        found = start.has_value();
        offset = start.value_or(0);
    }
    found = found && pread(fd, boot.data(), boot.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(boot.size());
    close(fd);
    // The state was emptied above and is filled only after this check, so an image that fails it
    // stays unknown and is examined again on the next call.
    if (!found || !WholeFileSystem(boot, offset, static_cast<std::int64_t>(info.st_size))) return false;
    state.known = true;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.modified = info.st_mtim;
    state.changed = info.st_ctim;
    // An offset of 32256 in disk.img gives "disk.img@@32256"; at offset 0 the path stands alone.
    state.target = offset > 0 ? source->path + "@@" + std::to_string(offset) : source->path;
    return true;
}

// This also ends the life of any Listing pointer that ListingOf gave out for the drive, so none
// may be used after it.
void Invalidate(int drive) { StateOf(drive) = ImageState{}; }

// After a change of our own, what was read stays, brought up to date (`now`: the entry as it
// is now, nothing when it is gone), and the image's new stamp is taken as ours: the next
// operation lists nothing again.
void Record(int drive, const std::vector<std::string>& folder, const std::string& name, const Entry* now,
            const std::string* contents) {
    ImageState& state = StateOf(drive);
    const ImageSource* source = SourceOf(drive);
    struct stat info {};
    if (source == nullptr || stat(source->path.c_str(), &info) != 0) {
        Invalidate(drive);
        return;
    }
    std::vector<std::string> path = folder;
    path.push_back(name);
    // The old contents go first, whatever happened to the file: after a delete, or a new version
    // too large to keep, ReadBytes must not find the earlier bytes.
    state.files.erase(Key(path));
    auto listing = state.listings.find(Key(folder));
    if (listing != state.listings.end()) {
        std::vector<Entry>& entries = listing->second.entries;
        auto old = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return EqualsIgnoringCase(e.name, name); });
        std::vector<AttributeLine>& lines = listing->second.attributes;
        if (old != entries.end()) {
            const std::string longName = old->longName;
            // Attribute lines are matched by the short or the long name, as Attributes matches
            // them, so no line of the old file is left to be applied to its successor.
            std::erase_if(lines, [&](const AttributeLine& line) {
                return EqualsIgnoringCase(line.name, name) || (!longName.empty() && EqualsIgnoringCase(line.name, longName));
            });
            entries.erase(old);
        }
        if (now != nullptr) {
            entries.push_back(*now);
            // What mcopy and mmd make: a new file is marked for archiving, a directory is not.
            if (listing->second.attributesRead) lines.push_back({now->name, static_cast<std::uint8_t>(now->directory ? 0 : DOS_ATTR_ARCHIVE)});
        }
    }
    // A directory just made has nothing to list, so an empty listing with its attributes marked as
    // read spares the next look a run of mdir and mattrib.
    if (now != nullptr && now->directory) {
        Listing empty;
        empty.attributesRead = true;
        state.listings[Key(path)] = std::move(empty);
    }
    if (now != nullptr && !now->directory && contents != nullptr && contents->size() <= CACHED_FILE_LIMIT)
        state.files[Key(path)] = *contents;
    // Device and inode keep the values Current stored: if another file has taken the image's
    // place, the next Current still sees the difference and drops everything.
    state.size = info.st_size;
    state.modified = info.st_mtim;
    state.changed = info.st_ctim;
}

void DiskError(int drive) { RecordDiskError(static_cast<char>('A' + drive)); }

// The pointer leads into the drive's state: adding other listings leaves it valid, but a reset by
// Current or Invalidate does not. A failure records a disk error and caches nothing, so the next
// call tries again.
Listing* ListingOf(int drive, const std::vector<std::string>& folder) {
    if (!Current(drive)) {
        DiskError(drive);
        return nullptr;
    }
    ImageState& state = StateOf(drive);
    const std::string key = Key(folder);
    auto found = state.listings.find(key);
    if (found != state.listings.end()) return &found->second;
    // Without -a mdir leaves out hidden files; -f spares it the count of free space.
    ToolResult run = RunTool("mdir", {"-i", state.target, "-a", "-f", ToolPath(folder)});
    if (run.status != 0) {
        DiskError(drive);
        return nullptr;
    }
    Listing listing;
    listing.entries = ParseListing(run.out);
    return &state.listings.emplace(key, std::move(listing)).first->second;
}

// "~KVA1B2C.KV$" passes; "~KV12.KV$" fails on its length and "~KVa1b2c.KV$" on its small letters.
// RemoveLeftovers deletes files on the strength of this test, so it must accept no more than
// TempName can make.
bool IsTempName(std::string_view name) {
    if (name.size() != TEMP_START.size() + TEMP_UNIQUE + TEMP_EXTENSION.size()) return false;
    if (!name.starts_with(TEMP_START) || !name.ends_with(TEMP_EXTENSION)) return false;
    for (char c : name.substr(TEMP_START.size(), TEMP_UNIQUE))
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Five places with 36 signs each give 60,466,176 names, so a clash is rare; when one is in the
// listing, another is drawn.
std::string TempName(const std::vector<Entry>& taken) {
    static std::mt19937 random{std::random_device{}()};
    constexpr std::string_view letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    while (true) {
        std::string name(TEMP_START);
        for (std::size_t i = 0; i < TEMP_UNIQUE; ++i) name += letters[random() % letters.size()];
        name += TEMP_EXTENSION;
        bool used = std::any_of(taken.begin(), taken.end(), [&](const Entry& e) { return e.name == name; });
        if (!used) return name;
    }
}

// A change of the image: refused while another program writes it, else the drive's image
// as mtools takes it.
std::optional<std::string> WritableTarget(int drive) {
    // This check may reset the drive's state, so a caller must take what it needs from a Listing
    // before asking for the target.
    if (!Current(drive)) {
        DiskError(drive);
        return std::nullopt;
    }
    if (HeldElsewhere(drive)) return std::nullopt;
    return StateOf(drive).target;
}

// The access mode of a descriptor of another process, from its fdinfo "flags:" line.
bool OpenForWriting(const std::string& fdinfo) {
    std::FILE* file = std::fopen(fdinfo.c_str(), "re");
    if (file == nullptr) return false;
    char line[256];
    bool writing = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::string_view text = line;
        if (!text.starts_with("flags:")) continue;
        // The flags are in octal. For "0100002" the mask O_ACCMODE leaves 2, which is O_RDWR, so
        // the descriptor counts as writing; "0100000" leaves 0, O_RDONLY.
        unsigned long flags = std::strtoul(line + 6, nullptr, 8);
        writing = (flags & O_ACCMODE) != O_RDONLY;
        break;
    }
    std::fclose(file);
    return writing;
}

// The name only adds detail to a message, so a process that has ended meanwhile gives an empty one
// and WriterProcess leaves out the brackets.
std::string ProcessName(const std::string& pid) {
    std::FILE* file = std::fopen(("/proc/" + pid + "/comm").c_str(), "re");
    if (file == nullptr) return "";
    char name[64] = {};
    if (std::fgets(name, sizeof name, file) == nullptr) name[0] = '\0';
    std::fclose(file);
    std::string text = name;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// "process 1234 (dosbox)" for the first other process that has the file open for writing.
std::optional<std::string> WriterProcess(const std::string& imagePath) {
    std::error_code ec;
    // The links under /proc name the real file, so the image's path must be freed of symbolic
    // links and relative parts before the two can be compared as text.
    const std::string real = std::filesystem::canonical(imagePath, ec).string();
    if (ec) return std::nullopt;
    const std::string self = std::to_string(getpid());
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return std::nullopt;
    std::optional<std::string> writer;
    while (!writer) {
        const dirent* entry = readdir(processes);
        if (entry == nullptr) break;
        const std::string pid = entry->d_name;
        // Only the folders of /proc with all-digit names are processes; our own is passed over,
        // since the question is who else has the image.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        const std::string fdFolder = "/proc/" + pid + "/fd";
        DIR* fds = opendir(fdFolder.c_str());
        // A process that has ended, or whose descriptors we may not list, is passed over.
        if (fds == nullptr) continue;
        while (const dirent* fd = readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            char link[4096];
            ssize_t length = readlink((fdFolder + "/" + fd->d_name).c_str(), link, sizeof link);
            // readlink does not end its result with a zero, so the comparison uses the length it
            // returned.
            if (length <= 0 || std::string_view(link, static_cast<std::size_t>(length)) != real) continue;
            if (OpenForWriting("/proc/" + pid + "/fdinfo/" + fd->d_name)) {
                std::string name = ProcessName(pid);
                writer = "process " + pid + (name.empty() ? "" : " (" + name + ")");
                break;
            }
        }
        closedir(fds);
    }
    closedir(processes);
    return writer;
}

// Whether any process holds a write-excluding lock on the file (emulators lock their images).
bool LockedElsewhere(const std::string& imagePath) {
#ifdef F_OFD_GETLK
    int fd = open(imagePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The zeroed fields matter: start 0 with length 0 covers the whole file, and the call requires
    // a process id of 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The call only asks, and takes no lock. A write lock conflicts with read and write locks
    // alike, so a shared lock held elsewhere counts too; the kernel sets the type to F_UNLCK when
    // nothing stands in the way.
    bool locked = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return locked;
#else
    (void)imagePath;
    return false;
#endif
}

}  // namespace

void Forget() {
    for (ImageState& state : images) state = ImageState{};
}

// Listing the root makes mdir work on the image, which asks more than the boot sector check in
// Current; the result is kept for the operation that follows.
bool Ready(int drive) { return ListingOf(drive, {}) != nullptr; }

std::optional<std::vector<Entry>> List(int drive, const std::vector<std::string>& folder) {
    Listing* listing = ListingOf(drive, folder);
    if (listing == nullptr) return std::nullopt;
    // The caller gets a copy, which later changes to the drive's state do not touch.
    return listing->entries;
}

// The result is 0 both for a file without attributes and when the folder or the name cannot be
// found, so it does not tell whether the file exists.
std::uint8_t Attributes(int drive, const std::vector<std::string>& folder, const std::string& name) {
    Listing* listing = ListingOf(drive, folder);
    if (listing == nullptr) return 0;
    auto entry = std::find_if(listing->entries.begin(), listing->entries.end(),
                              [&](const Entry& e) { return EqualsIgnoringCase(e.name, name); });
    if (entry == listing->entries.end()) return 0;
    std::uint8_t attributes = entry->directory ? DOS_ATTR_DIRECTORY : 0;
    if (!listing->attributesRead) {
        // One run of mattrib serves the whole folder. The flag is set before it, so a failed run
        // is not repeated for each file while this listing lasts.
        listing->attributesRead = true;
        std::string pattern = ToolPath(folder);
        pattern += pattern.back() == '/' ? "*" : "/*";
        ToolResult run = RunTool("mattrib", {"-i", StateOf(drive).target, pattern});
        if (run.status == 0) listing->attributes = ParseAttributes(run.out);
    }
    for (const AttributeLine& line : listing->attributes) {
        if (EqualsIgnoringCase(line.name, entry->name) ||
            (!entry->longName.empty() && EqualsIgnoringCase(line.name, entry->longName))) {
            attributes |= line.attributes;
            break;
        }
    }
    // An image the host will not let us write is read-only as a whole.
    const ImageSource* source = SourceOf(drive);
    if (source != nullptr && access(source->path.c_str(), W_OK) != 0) attributes |= DOS_ATTR_READONLY;
    return attributes;
}

std::optional<std::string> ReadBytes(int drive, const std::vector<std::string>& path) {
    if (!Current(drive)) {
        DiskError(drive);
        return std::nullopt;
    }
    ImageState& state = StateOf(drive);
    const std::string key = Key(path);
    auto cached = state.files.find(key);
    // The test is for the key, not for contents, so an empty file is a hit as well.
    if (cached != state.files.end()) return cached->second;
    ToolResult run = RunTool("mtype", {"-i", state.target, ToolPath(path)});
    if (run.status != 0) {
        DiskError(drive);
        return std::nullopt;
    }
    if (run.out.size() <= CACHED_FILE_LIMIT) state.files[key] = run.out;
    return run.out;
}

// The contents are copied in under a temporary name in the same folder and take the final name
// only once the copy is complete, so the old file is untouched until mren runs. A temporary file
// left by an interruption is for RemoveLeftovers.
bool WriteBytes(int drive, const std::vector<std::string>& path, std::string_view bytes) {
    if (path.empty() || !ValidShortName(path.back())) return false;
    std::vector<std::string> folder(path.begin(), path.end() - 1);
    Listing* listing = ListingOf(drive, folder);
    if (listing == nullptr) return false;
    // The name is chosen before WritableTarget, which may reset the state that listing points
    // into.
    const std::string temp = TempName(listing->entries);
    auto target = WritableTarget(drive);
    if (!target) return false;
    std::vector<std::string> tempPath = folder;
    tempPath.push_back(temp);
    std::vector<std::string> finalPath = folder;
    finalPath.push_back(AsciiUpper(path.back()));
    const std::string contents(bytes);
    const std::string described = Describe(drive, finalPath);
    FileStep("write", described);
    ToolResult copied = RunTool("mcopy", {"-i", *target, "-o", "-Q", "/dev/fd/3", ToolPath(tempPath)}, &contents);
    if (copied.status != 0) {
        // A failed run may still have changed the image, so the cache is dropped. target is a copy
        // and stays usable for the mdel, whose result does not matter: there may be no temporary
        // file to delete.
        Invalidate(drive);
        RunTool("mdel", {"-i", *target, ToolPath(tempPath)});
        return false;
    }
    FileStep("rename", described);
    // "-D o" lets mren overwrite a file that already has the final name; with no terminal behind
    // it, it could not ask.
    ToolResult renamed = RunTool("mren", {"-i", *target, "-D", "o", ToolPath(tempPath), ToolPath(finalPath)});
    if (renamed.status != 0) {
        Invalidate(drive);
        FileStep("delete", described);
        RunTool("mdel", {"-i", *target, ToolPath(tempPath)});
        return false;
    }
    const Entry now{finalPath.back(), false, static_cast<std::int64_t>(contents.size()), {}};
    // The temporary name never entered the cached listing, so only the final entry is recorded.
    // Record ignores case when it looks for the old entry, so a replacement leaves one entry and
    // not two.
    Record(drive, folder, path.back(), &now, &contents);
    return true;
}

bool Delete(int drive, const std::vector<std::string>& path) {
    auto target = WritableTarget(drive);
    // An empty path means the root, which is refused; the code below also needs a last component
    // to split off.
    if (!target || path.empty()) return false;
    FileStep("delete", Describe(drive, path));
    ToolResult run = RunTool("mdel", {"-i", *target, ToolPath(path)});
    if (run.status != 0) {
        Invalidate(drive);
        return false;
    }
    Record(drive, std::vector<std::string>(path.begin(), path.end() - 1), path.back(), nullptr, nullptr);
    return true;
}

bool MakeDirectory(int drive, const std::vector<std::string>& path) {
    if (path.empty() || !ValidShortName(path.back())) return false;
    auto target = WritableTarget(drive);
    if (!target) return false;
    std::vector<std::string> upper = path;
    // Only the new name is put in capitals; the folders above it go to mmd as given, and Key evens
    // out their case for the cache.
    upper.back() = AsciiUpper(upper.back());
    FileStep("write", Describe(drive, upper));
    ToolResult run = RunTool("mmd", {"-i", *target, ToolPath(upper)});
    if (run.status != 0) {
        Invalidate(drive);
        return false;
    }
    const Entry now{upper.back(), true, 0, {}};
    Record(drive, std::vector<std::string>(path.begin(), path.end() - 1), upper.back(), &now, nullptr);
    return true;
}

// The temporary file of a write still under way looks just like a leftover, so this may run only
// while nobody else is writing in the folder.
void RemoveLeftovers(int drive, const std::vector<std::string>& folder) {
    Listing* listing = ListingOf(drive, folder);
    if (listing == nullptr) return;
    // The paths are copied out first, because WritableTarget may reset the state that listing
    // points into.
    std::vector<std::string> leftovers;
    for (const Entry& entry : listing->entries) {
        if (entry.directory || !IsTempName(entry.name)) continue;
        std::vector<std::string> path = folder;
        path.push_back(entry.name);
        leftovers.push_back(ToolPath(path));
    }
    if (leftovers.empty()) return;
    auto target = WritableTarget(drive);
    if (!target) return;
    std::vector<std::string> arguments = {"-i", *target};
    arguments.insert(arguments.end(), leftovers.begin(), leftovers.end());
    FileStep("delete", Describe(drive, folder));
    RunTool("mdel", arguments);
    // mdel may have removed some of the files and not others, so its status is not used and the
    // folder is listed afresh next time.
    Invalidate(drive);
}

// The path "KOLVARAN", "DESC.KV" in disk.img reads "disk.img::/KOLVARAN/DESC.KV"; this is the text
// the step log shows for a change in an image.
std::string Describe(int drive, const std::vector<std::string>& path) {
    const ImageSource* source = SourceOf(drive);
    return (source != nullptr ? source->path : std::string()) + ToolPath(path);
}

// A value means the image is in use and holds the reason in words; nothing means no holder was
// found. The search for a writer comes first because it can name the process, while the lock test
// only shows that a lock exists.
std::optional<std::string> HeldElsewhere(int drive) {
    const ImageSource* source = SourceOf(drive);
    if (source == nullptr || source->path.empty()) return std::nullopt;
    std::string who;
    if (auto writer = WriterProcess(source->path))
        who = *writer + " has it open for writing";
    else if (LockedElsewhere(source->path))
        who = "another program holds a lock on it";
    else
        return std::nullopt;
    return std::string(1, static_cast<char>('A' + drive)) + ": is the disk image " + source->path + ", and " + who;
}

}  // namespace platform::image_drive
