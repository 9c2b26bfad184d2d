// Shared between the DOS file services' own files; nothing outside platform/ includes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos_internal {

struct Resolved {
    int drive = 2;                        // 0 = A:
    std::vector<std::string> components;  // below the drive's root, host spelling where found
    std::string hostPath;
    bool exists = false;                  // the last component (or the root) exists
};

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

char AsciiUpper(char c);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::dos_internal
