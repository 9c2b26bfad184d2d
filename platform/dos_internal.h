// Shared between the DOS file services' own files; nothing outside platform/ includes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image_drive.h"

namespace platform::dos_internal {

struct Resolved {
    int drive = 2;                        // 0 = A:
    std::vector<std::string> components;  // below the drive's root, host spelling where found
    std::string hostPath;
    bool exists = false;                  // the last component (or the root) exists
    bool image = false;                   // the drive is a disk image: hostPath names no host file
    bool directory = false;               // image drives: the last component is a directory
};

// The image of a drive that is a disk image; nullptr for a folder drive or no drive.
const image_drive::ImageSource* ImageOf(int drive);

// The resolution behind ResolvePath (see dos_files.h).
std::optional<Resolved> Resolve(std::string_view dosPath);
// The host folder of a drive, after making sure it can be used: created when it is the
// default C: folder, else a disk error is recorded when it is missing or unreadable.
std::optional<std::string> ReadyDriveFolder(int drive);
// The host folder of the current drive's current directory (empty when it cannot be used).
std::string CurrentHostFolder();

// Read-only as DOS sees it: the host refuses writing, or no write bit is set at all (so a
// file made read-only stays read-only also for the superuser).
bool HostReadOnly(const std::string& hostPath, unsigned mode);

// Replacement through a new file (dos_replace.cpp).
// The file a replacement of hostPath reaches: symbolic links followed to the file they
// name (which may not exist yet); nothing for a loop or a link that names a folder.
std::optional<std::string> ReplacementTarget(const std::string& hostPath);
// "FOLDER/.NAME.new-XXXXXX" beside the target, for mkstemp.
std::string NewFilePattern(const std::string& targetPath);
// The name a finished new file takes while it is copied into a target that has other hard
// links (".NAME.copy-XXXXXX"): from then on the start-up clean-up finishes the copy.
std::string PendingCopyPath(const std::string& newPath);
// Makes room for the target to grow to `size` bytes in place; false when the drive has no
// room (a host that cannot reserve space reserves nothing and says yes).
bool ReserveSpace(const std::string& targetPath, std::int64_t size);
// Overwrites the target in place (same file, same links) with the bytes of fromFd, cuts it
// to their length, gives it the permission bits (-1: kept) and flushes it to the disk.
bool CopyIntoFile(int fromFd, const std::string& targetPath, int permissions);
// The host folder that holds hostPath: "/" for a name at the root, "." for a bare name.
std::string HostFolder(const std::string& hostPath);
// Flushes the folder holding hostPath to the disk, so that a rename into it (or a new
// name in it) survives a power cut; false when the host refuses.
bool SyncFolderOf(const std::string& hostPath);

char AsciiUpper(char c);
std::string AsciiUpper(std::string_view text);
// A device name as the file services compare it: upper case, without its colon.
std::string DeviceName(std::string_view name);
// The program is an executable file in one of the PATH folders.
bool OnPath(const char* program);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::dos_internal
