// Drive letters as host folders, the current drive and directories, and DOS path resolution.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace platform {

namespace dos_internal {

// Only a to z change. Bytes above 7Fh stay as they are and the locale has no say, so the result is
// the same on every host.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

// Two tests are needed: access() lets root write to a file of mode 0444, which the mode bits still
// show as read-only, while the bits alone miss a file that belongs to another user or lies on a
// read-only file system.
bool HostReadOnly(const std::string& hostPath, unsigned mode) {
    return (mode & 0222) == 0 || access(hostPath.c_str(), W_OK) != 0;
}

// The sizes are compared first, so the loop may index b with a's length. Accented letters must
// match byte for byte, as only ASCII is folded.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace dos_internal

namespace {

using namespace dos_internal;

constexpr int DRIVE_COUNT = 26;

// The arrays are indexed by letter, 0 for A: to 25 for Z:. Initialize gives a drive a folder or an
// image, not both. A current directory is a list of names below the drive's root, and an empty
// list is the root itself.
struct DriveState {
    bool initialized = false;
    std::array<std::string, DRIVE_COUNT> folder;  // empty: no folder drive
    std::array<std::optional<image_drive::ImageSource>, DRIVE_COUNT> image;
    int createdOnUse = -1;                        // the default C: folder is made when used
    std::array<std::vector<std::string>, DRIVE_COUNT> currentDirectory;
    // Index 2 is C:. It remains the current drive when the working directory lies in no drive's
    // folder and no letter is free for it.
    int currentDrive = 2;
    bool diskErrorPending = false;
    char diskErrorDrive = 'A';
};

DriveState driveState;

int DriveIndex(char letter) {
    char upper = AsciiUpper(letter);
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

// The error_code overload does not throw when the working directory has been deleted or cannot be
// read; the root folder then takes its place.
std::string HostWorkingDirectory() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return ec ? std::string("/") : cwd.string();
}

// A lone slash is kept, as it is the root folder: "/data//" becomes "/data", but "/" stays "/".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string DefaultDriveFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (dataHome != nullptr && *dataHome != '\0') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            // The account's home directory stands in for a missing HOME. pw_dir points into
            // storage that getpwuid may reuse, so it is copied into base straight away.
            const passwd* entry = getpwuid(getuid());
            home = entry != nullptr ? entry->pw_dir : "/";
        }
        base = std::string(home) + "/.local/share";
    }
    return WithoutTrailingSlashes(base) + "/kolvaran/drive_c";
}

// The real path when the folder exists, else the folder as written.
std::string Canonical(const std::string& folder) {
    std::error_code ec;
    auto real = std::filesystem::canonical(folder, ec);
    return ec ? folder : real.string();
}

// The components of `path` below `root`, or nothing when it does not lie inside it.
std::optional<std::vector<std::string>> Below(const std::string& root, const std::string& path) {
    if (path == root) return std::vector<std::string>{};
    // The prefix ends in a slash so that /home/ann does not count as lying below /home/an. The
    // root folder already ends in one and must not get a second.
    std::string prefix = root == "/" ? root : root + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::vector<std::string> parts;
    std::string rest = path.substr(prefix.size());
    std::size_t start = 0;
    // An empty piece is skipped. The last piece sets start to size + 1, which ends the loop: for
    // "a/b" start runs 0, 2, 4 and the size is 3.
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        if (end > start) parts.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Builds the whole state anew from the environment and the working directory. It uses driveState
// directly, since State() calls it in turn.
void Initialize() {
    driveState = DriveState{};
    image_drive::Forget();
    driveState.initialized = true;
    std::string cwd = HostWorkingDirectory();
    bool anyMapped = false;
    for (int d = 0; d < DRIVE_COUNT; ++d) {
        std::string name = std::string("KOLVARAN_DRIVE_") + static_cast<char>('A' + d);
        const char* value = std::getenv(name.c_str());
        if (value == nullptr || *value == '\0') continue;
        anyMapped = true;
        // A value is tried as a disk image first and taken as a folder only when ParseSource finds
        // none, so a drive never gets both.
        if (auto image = image_drive::ParseSource(value, cwd)) {
            driveState.image[static_cast<std::size_t>(d)] = std::move(*image);
            continue;
        }
        std::string folder = value;
        // A relative folder is fixed to the working directory of this moment; a later change of
        // the process's directory does not move the drive.
        if (folder.front() != '/') folder = cwd + "/" + folder;
        driveState.folder[static_cast<std::size_t>(d)] = WithoutTrailingSlashes(folder);
    }
    // One set variable is enough to drop the default C:, even when it maps another letter.
    if (!anyMapped) {
        driveState.folder[2] = DefaultDriveFolder();
        driveState.createdOnUse = 2;
    }

    // The drive whose folder holds the working directory (the innermost, when folders nest).
    std::string realCwd = Canonical(cwd);
    int best = -1;
    std::size_t bestLength = 0;
    std::vector<std::string> bestParts;
    for (int d = 0; d < DRIVE_COUNT; ++d) {
        const std::string& folder = driveState.folder[static_cast<std::size_t>(d)];
        if (folder.empty()) continue;
        // Both sides are compared as real paths, or a drive folder reached through a symbolic link
        // would not be a prefix of the working directory. The stored folder keeps its written
        // form.
        std::string root = Canonical(folder);
        auto parts = Below(root, realCwd);
        // The longest root wins, and among equal roots the lowest letter. With C: on /home/u, D:
        // on /home/u/games and the working directory /home/u/games/x, D: becomes current with the
        // directory list "x".
        if (parts && (best < 0 || root.size() > bestLength)) {
            best = d;
            bestLength = root.size();
            bestParts = *parts;
        }
    }
    if (best >= 0) {
        driveState.currentDrive = best;
        driveState.currentDirectory[static_cast<std::size_t>(best)] = bestParts;
        return;
    }
    // Outside every drive: the working directory is a drive of its own, as the floppy that
    // an installer runs from.
    for (int d = 0; d < DRIVE_COUNT; ++d) {
        // The first letter with neither folder nor image is taken. With only the default C: mapped
        // that is A:, whose root is then the working directory.
        if (driveState.folder[static_cast<std::size_t>(d)].empty() && !driveState.image[static_cast<std::size_t>(d)]) {
            driveState.folder[static_cast<std::size_t>(d)] = realCwd;
            driveState.currentDrive = d;
            return;
        }
    }
}

// The first use sets the drives up, so callers need no start-up call. The reference is to the one
// static object, which a reset overwrites in place.
DriveState& State() {
    if (!driveState.initialized) Initialize();
    return driveState;
}

// The index is not checked: callers must pass 0 to 25. The result is empty for an image drive as
// well as for an unmapped letter.
const std::string& FolderOf(int drive) { return State().folder[static_cast<std::size_t>(drive)]; }

bool IsImage(int drive) { return State().image[static_cast<std::size_t>(drive)].has_value(); }

// The entry of `folder` that `name` stands for: the exact spelling when it exists, else the
// first name (in byte order) equal to it without regard to letter case.
std::optional<std::string> MatchEntry(const std::string& folder, const std::string& name) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is missing still counts as an
    // entry with this spelling.
    if (lstat((folder + "/" + name).c_str(), &info) == 0) return name;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        // readdir gives no fixed order, so the smallest name is chosen to make the result
        // repeatable: for "readme", README wins over Readme because E sorts before e. The name is
        // copied, as the next readdir may overwrite the entry.
        if (EqualsIgnoringCase(candidate, name) && (!found || candidate < *found))
            found = std::string(candidate);
    }
    closedir(dir);
    return found;
}

// stat follows links, so a symbolic link to a folder counts as a folder.
bool IsHostDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
    std::string path = root;
    for (const auto& part : parts) {
        // The test avoids a double slash when the root is "/": with the parts a and b the result
        // is "/a/b".
        if (path.empty() || path.back() != '/') path += '/';
        path += part;
    }
    return path;
}

std::vector<std::string> SplitDosPath(std::string_view dosPath) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= dosPath.size()) {
        // Both slashes separate names and empty pieces are dropped, so \GAMES\\X/ gives GAMES and
        // X. Whether the path was absolute is lost here; callers look at its first character
        // themselves.
        std::size_t end = dosPath.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = dosPath.size();
        if (end > start) names.emplace_back(dosPath.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The resolution on a disk image: each component matched against the directory listing.
std::optional<Resolved> ResolveOnImage(Resolved result, std::string_view dosPath) {
    if (!image_drive::Ready(result.drive)) return std::nullopt;
    result.image = true;
    bool absolute = !dosPath.empty() && (dosPath.front() == '\\' || dosPath.front() == '/');
    if (!absolute) result.components = State().currentDirectory[static_cast<std::size_t>(result.drive)];
    result.exists = true;
    result.directory = true;
    for (const std::string& name : SplitDosPath(dosPath)) {
        // The test comes before the next name is used, so a missing last name still resolves, with
        // exists false, as creating a file needs. A missing name or a plain file in the middle of
        // the path ends the resolution.
        if (!result.exists || !result.directory) return std::nullopt;  // the folder on the way is missing
        if (name.find('\0') != std::string::npos) return std::nullopt;
        if (name == ".") continue;
        if (name == "..") {
            if (!result.components.empty()) result.components.pop_back();
            continue;
        }
        auto entries = image_drive::List(result.drive, result.components);
        if (!entries) return std::nullopt;
        auto match = std::find_if(entries->begin(), entries->end(),
                                  [&](const image_drive::Entry& e) { return EqualsIgnoringCase(e.name, name); });
        result.exists = match != entries->end();
        result.directory = result.exists && match->directory;
        // A match takes the spelling of the listing; a name not found keeps the one that was
        // typed.
        result.components.push_back(result.exists ? match->name : name);
    }
    result.hostPath = image_drive::Describe(result.drive, result.components);
    return result;
}

}  // namespace

namespace dos_internal {

// Gives the folder only when it can be listed and entered. A letter without a folder yields
// nothing quietly, whereas a mapped folder that cannot be reached also records a disk error.
std::optional<std::string> ReadyDriveFolder(int drive) {
    if (drive < 0 || drive >= DRIVE_COUNT) return std::nullopt;
    const std::string& folder = FolderOf(drive);
    if (folder.empty()) return std::nullopt;
    // Only the default folder is created, and not before something needs it. A folder named by a
    // variable that is missing is a disk error instead.
    if (drive == State().createdOnUse && !IsHostDirectory(folder)) {
        std::error_code ec;
        // A failure is not looked at here, because the directory test below catches it.
        std::filesystem::create_directories(folder, ec);
    }
    if (!IsHostDirectory(folder) || access(folder.c_str(), R_OK | X_OK) != 0) {
        RecordDiskError(static_cast<char>('A' + drive));
        return std::nullopt;
    }
    return folder;
}

// The pointer leads into the drive state and is good only until the next ResetDosFiles.
const image_drive::ImageSource* ImageOf(int drive) {
    if (drive < 0 || drive >= DRIVE_COUNT || !IsImage(drive)) return nullptr;
    return &*State().image[static_cast<std::size_t>(drive)];
}

std::optional<Resolved> Resolve(std::string_view dosPath) {
    DriveState& state = State();
    Resolved result;
    result.drive = state.currentDrive;
    // The prefix picks the drive but does not make the path absolute: "C:FOO" starts in C:'s
    // current directory, "C:\FOO" at its root, and "C:" alone is the current directory itself.
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        result.drive = DriveIndex(dosPath[0]);
        if (result.drive < 0) return std::nullopt;
        dosPath.remove_prefix(2);
    }
    if (IsImage(result.drive)) return ResolveOnImage(result, dosPath);
    auto root = ReadyDriveFolder(result.drive);
    if (!root) return std::nullopt;

    bool absolute = !dosPath.empty() && (dosPath.front() == '\\' || dosPath.front() == '/');
    if (!absolute) result.components = state.currentDirectory[static_cast<std::size_t>(result.drive)];

    const std::vector<std::string> names = SplitDosPath(dosPath);
    // The current directory may have been removed on the host since it was set. Then any further
    // name fails, and a path without names resolves with exists false.
    result.exists = IsHostDirectory(JoinHost(*root, result.components));
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool last = i + 1 == names.size();
        if (!result.exists) return std::nullopt;  // the folder on the way is missing
        const std::string& name = names[i];
        // The host calls take C strings, so a name with a NUL inside would be cut short and could
        // match a different entry.
        if (name.find('\0') != std::string::npos) return std::nullopt;
        if (name == ".") continue;
        if (name == "..") {
            // The parent is found by dropping a name from the list, not by asking the host. At the
            // root nothing is dropped, so ".." cannot climb out of the drive's folder, and behind
            // a symbolic link it leads back to the DOS parent.
            if (!result.components.empty()) result.components.pop_back();
            continue;
        }
        std::string folder = JoinHost(*root, result.components);
        auto match = MatchEntry(folder, name);
        result.components.push_back(match ? *match : name);
        std::string path = JoinHost(*root, result.components);
        // The last name may be a file, so finding its entry is enough. An earlier one must be a
        // directory, or the next round gives up.
        result.exists = last ? match.has_value() : IsHostDirectory(path);
    }
    result.hostPath = JoinHost(*root, result.components);
    return result;
}

// Empty when the drive is not ready and also when the current drive is a disk image, which has no
// host folder.
std::string CurrentHostFolder() {
    DriveState& state = State();
    auto root = ReadyDriveFolder(state.currentDrive);
    if (!root) return {};
    return JoinHost(*root, state.currentDirectory[static_cast<std::size_t>(state.currentDrive)]);
}

}  // namespace dos_internal

// Reads the environment and the working directory again at once; current directories and a pending
// disk error are lost.
void ResetDosFiles() { Initialize(); }

// Looks at the mapping only. A drive whose folder is missing still exists here, and the disk error
// comes when a path on it is resolved.
bool DriveExists(char letter) {
    int d = DriveIndex(letter);
    return d >= 0 && (!FolderOf(d).empty() || IsImage(d));
}

bool DriveRunsPrograms(char letter) {
    int d = DriveIndex(letter);
    return d >= 0 && !FolderOf(d).empty();
}

// Only an image drive restricts names. Folder drives, unmapped letters and characters that are no
// letter accept any name here.
bool DriveTakesName(char letter, std::string_view name) {
    int d = DriveIndex(letter);
    return d < 0 || !IsImage(d) || image_drive::ValidShortName(name);
}

std::optional<std::string> DriveHeldElsewhere(char letter) {
    int d = DriveIndex(letter);
    if (d < 0 || !IsImage(d)) return std::nullopt;
    return image_drive::HeldElsewhere(d);
}

std::string DescribeDrive(char letter) {
    const int d = DriveIndex(letter);
    const std::string drive = std::string(1, static_cast<char>('A' + (d < 0 ? 0 : d))) + ":";
    const std::string variable = "KOLVARAN_DRIVE_" + drive.substr(0, 1);
    // Images are tested before folders, since an image drive has an empty folder and would
    // otherwise be reported as no drive.
    if (d >= 0 && IsImage(d)) return drive + " is the disk image " + State().image[static_cast<std::size_t>(d)]->path + " (" + variable + ")";
    if (d < 0 || FolderOf(d).empty()) return drive + " is no drive: " + variable + " is not set";
    const std::string source = d == State().createdOnUse ? "the default, as no KOLVARAN_DRIVE_ variable is set"
                                                         : variable;
    return drive + " is the host folder " + FolderOf(d) + " (" + source + ")";
}

std::vector<DriveEntry> ListDrives() {
    std::vector<DriveEntry> drives;
    for (int d = 0; d < DRIVE_COUNT; ++d) {
        const std::string& folder = FolderOf(d);
        if (folder.empty() && !IsImage(d)) continue;
        DriveEntry entry;
        entry.letter = static_cast<char>('A' + d);
        if (folder.empty()) {
            drives.push_back(entry);
            continue;
        }
#if defined(__linux__)
        struct statfs info {};
        // When statfs fails the entry keeps its default kind. That includes a default C: folder
        // not made yet, which listing the drives does not create.
        if (statfs(folder.c_str(), &info) == 0) {
            // The type of f_type differs between Linux targets. Where it is a signed 32-bit word,
            // a value such as FF534D42h is negative, and the cast turns it back into the constant.
            switch (static_cast<unsigned long>(info.f_type)) {
            case 0x01021994UL:  // tmpfs
            case 0x858458F6UL:  // ramfs
                entry.kind = DriveKind::RamDisk;
                break;
            case 0x6969UL:        // NFS
            case 0x517BUL:        // SMB
            case 0xFF534D42UL:    // CIFS
            case 0xFE534D42UL:    // SMB2
            case 0x5346414FUL:    // AFS
            case 0x01021997UL:    // 9P
            case 0x00C36400UL:    // Ceph
            case 0x73757245UL:    // Coda
                entry.kind = DriveKind::Network;
                break;
            default:
                break;
            }
        }
#endif
        drives.push_back(entry);
    }
    return drives;
}

// The mark starts with a space so that it can be put straight after other text; a local drive has
// an empty one.
const char* DriveMark(DriveKind kind) {
    switch (kind) {
    case DriveKind::Network: return " (Network)";
    case DriveKind::RamDisk: return " (RAMdisk)";
    case DriveKind::Local: break;
    }
    return "";
}

char CurrentDrive() { return static_cast<char>('A' + State().currentDrive); }

// The drive need not be ready to be selected. An unmapped letter leaves the current drive as it
// was.
bool SelectDrive(char letter) {
    if (!DriveExists(letter)) return false;
    State().currentDrive = DriveIndex(letter);
    return true;
}

std::string CurrentDirectoryOf(char drive) {
    // This test also keeps an index of -1 from reaching the array below.
    if (!DriveExists(drive)) return {};
    std::string path = "\\";
    const auto& parts = State().currentDirectory[static_cast<std::size_t>(DriveIndex(drive))];
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) path += '\\';
        path += parts[i];
    }
    return path;
}

std::string CurrentDirectory() {
    char drive = CurrentDrive();
    return std::string(1, drive) + ":" + CurrentDirectoryOf(drive);
}

// Sets the directory of the drive the path names without selecting that drive: "D:\X" given on C:
// leaves C: current. On failure nothing changes.
bool ChangeDirectory(std::string_view dosPath) {
    auto resolved = Resolve(dosPath);
    if (!resolved || !resolved->exists) return false;
    // exists alone is not enough, since the last name may be a file. An image has the answer from
    // its listing, a host path must be asked.
    if (resolved->image ? !resolved->directory : !IsHostDirectory(resolved->hostPath)) return false;
    // The names are stored in the spelling found on the disk, so later paths can be joined from
    // them without matching again.
    State().currentDirectory[static_cast<std::size_t>(resolved->drive)] = resolved->components;
    return true;
}

// The DOS path returned is absolute whatever was given: with C:\GAMES current, "new.txt" becomes
// C:\GAMES\new.txt, and exists tells whether it is there.
std::optional<ResolvedPath> ResolvePath(std::string_view dosPath) {
    auto resolved = Resolve(dosPath);
    if (!resolved) return std::nullopt;
    ResolvedPath path;
    path.drive = static_cast<char>('A' + resolved->drive);
    path.dosPath = std::string(1, path.drive) + ":\\";
    for (std::size_t i = 0; i < resolved->components.size(); ++i) {
        if (i > 0) path.dosPath += '\\';
        path.dosPath += resolved->components[i];
    }
    path.hostPath = resolved->hostPath;
    path.exists = resolved->exists;
    return path;
}

// There is room for one error only, so a later one replaces the drive of an earlier one not yet
// taken.
void RecordDiskError(char drive) {
    DriveState& state = State();
    state.diskErrorPending = true;
    state.diskErrorDrive = AsciiUpper(drive);
}

bool DiskErrorPending() { return State().diskErrorPending; }

// Taking the error clears it, so it is reported once, while DiskErrorPending only looks. Without a
// pending error the argument is left untouched.
bool TakeDiskError(char& drive) {
    DriveState& state = State();
    if (!state.diskErrorPending) return false;
    state.diskErrorPending = false;
    drive = state.diskErrorDrive;
    return true;
}

}  // namespace platform
