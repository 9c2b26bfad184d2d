// DOS patterns, find-first / find-next, and the directory queries.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos_files.h"
#include "platform/fault_injection.h"
#include "platform/dos_internal.h"

namespace platform {

namespace {

using namespace dos_internal;

// Answers directory questions for both kinds of drive: host folders through system calls, image
// drives through image_drive. Each query first resolves its DOS path and then branches on the
// image flag. DirectorySearch::First collects all matches at once into entries_, filtered by
// pattern and attributes and sorted, and Next only moves index_ along that list, so First must
// succeed before Next is of use. Later changes on the disk do not show in a running search.
bool GlobMatch(std::string_view pattern, std::string_view name) {
    // Iterative glob with one backtrack point: linear in practice, no recursion depth.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; its place and the name position are kept for a
            // retry.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the latest star takes one more character and matching resumes after
            // it. With "*AB" on "AAB", B fails against the second A, so the star takes the first A
            // and "AB" then fits. Earlier stars need no retry, as the latest one can absorb
            // whatever they would.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::uint8_t HostAttributes(const std::string& path, std::string_view name, const struct stat& info) {
    std::uint8_t attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= DOS_ATTR_DIRECTORY;
    else if (!S_ISREG(info.st_mode))
        attributes |= DOS_ATTR_SYSTEM;  // devices, sockets and pipes are no files of DOS
    else
        attributes |= DOS_ATTR_ARCHIVE;
    // Host files starting with a dot show as hidden, so a search must ask for hidden entries to
    // see them.
    if (!name.empty() && name.front() == '.' && name != "." && name != "..")
        attributes |= DOS_ATTR_HIDDEN;
    if (HostReadOnly(path, info.st_mode)) attributes |= DOS_ATTR_READONLY;
    return attributes;
}

bool Wanted(std::uint8_t entry, std::uint8_t asked) {
    constexpr std::uint8_t special = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
    // An entry is dropped if it has a special bit that was not asked for. A hidden directory
    // searched with only the directory bit leaves the hidden bit over and is rejected. Plain files
    // pass whatever is asked, and read-only or archive bits never exclude.
    return (entry & special & ~asked) == 0;
}

std::optional<struct stat> StatOf(const std::optional<Resolved>& resolved) {
    if (!resolved || !resolved->exists) return std::nullopt;
    struct stat info {};
    // stat follows links, so the queries built on this describe the file a link names.
    if (stat(resolved->hostPath.c_str(), &info) != 0) return std::nullopt;
    return info;
}

// The entry of an image path that exists, found again in its folder's listing.
std::optional<image_drive::Entry> ImageEntry(const Resolved& resolved) {
    // The root has no components, hence no parent folder whose listing could hold it.
    if (!resolved.exists || resolved.components.empty()) return std::nullopt;
    const std::vector<std::string> folder(resolved.components.begin(), resolved.components.end() - 1);
    auto entries = image_drive::List(resolved.drive, folder);
    if (!entries) return std::nullopt;
    for (const image_drive::Entry& entry : *entries)
        if (entry.name == resolved.components.back()) return entry;
    return std::nullopt;
}

bool SearchImage(const Resolved& folder, std::string_view namePart, std::uint8_t attributes,
                 std::vector<FindEntry>& found) {
    auto entries = image_drive::List(folder.drive, folder.components);
    if (!entries) return false;
    for (const image_drive::Entry& entry : *entries) {
        if (!MatchesDosPattern(namePart, entry.name)) continue;
        FindEntry item;
        item.name = entry.name;
        item.attributes = image_drive::Attributes(folder.drive, folder.components, entry.name);
        item.size = entry.directory ? 0 : entry.size;
        if (Wanted(item.attributes, attributes)) found.push_back(std::move(item));
    }
    return true;
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
    // The whole pattern goes first. "README.*" fails on "README" for want of a dot, then matches
    // once the ".*" is cut off.
    if (GlobMatch(pattern, name)) return true;
    // "NAME*.*" also matches names without an extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool DirectorySearch::First(std::string_view pattern, std::uint8_t attributes) {
    entries_.clear();
    index_ = 0;
    // "C:\DOS\*.TXT" splits into "C:\DOS\" and "*.TXT"; without a separator, "C:*.TXT" splits
    // after the colon, which keeps the drive's current folder.
    std::size_t split = pattern.find_last_of("\\/");
    std::string_view folderPart;
    std::string_view namePart = pattern;
    if (split != std::string_view::npos) {
        folderPart = pattern.substr(0, split + 1);
        namePart = pattern.substr(split + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        folderPart = pattern.substr(0, 2);
        namePart = pattern.substr(2);
    }
    // Only a request for the volume bit alone is refused; combined with other bits the search goes
    // on.
    if (namePart.empty() || attributes == DOS_ATTR_VOLUME) return false;  // no volume labels
    auto folder = Resolve(folderPart);
    if (!folder || !folder->exists) return false;
    std::vector<FindEntry> found;
    DIR* dir = nullptr;
    if (folder->image) {
        if (!folder->directory || !SearchImage(*folder, namePart, attributes, found)) return false;
    } else if ((dir = opendir(folder->hostPath.c_str())) == nullptr) {
        return false;
    }
    // For an image dir stays null and the loop is skipped, since SearchImage has already filled
    // the list.
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        std::string_view name = entry->d_name;
        // The host reports these even in the root, so they are left out here and added below where
        // DOS shows them.
        if (name == "." || name == "..") continue;
        if (!MatchesDosPattern(namePart, name)) continue;
        std::string path = folder->hostPath + "/" + std::string(name);
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) continue;  // a dangling link
        FindEntry item;
        item.name = std::string(name);
        item.attributes = HostAttributes(path, name, info);
        item.size = S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
        if (Wanted(item.attributes, attributes)) found.push_back(std::move(item));
    }
    if (dir != nullptr) closedir(dir);
    // readdir gives no fixed order. The comparison is by byte, so upper-case names come before
    // lower-case ones.
    std::sort(found.begin(), found.end(),
              [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
    // DOS lists "." and ".." first in every directory but the root.
    if (!folder->components.empty() && (attributes & DOS_ATTR_DIRECTORY) != 0) {
        for (const char* dots : {".", ".."}) {
            if (MatchesDosPattern(namePart, dots))
                entries_.push_back(FindEntry{dots, DOS_ATTR_DIRECTORY, 0});
        }
    }
    // Appended after the sort, so that the dot entries stay in front.
    entries_.insert(entries_.end(), std::make_move_iterator(found.begin()),
                    std::make_move_iterator(found.end()));
    return !entries_.empty();
}

bool DirectorySearch::Next() {
    // Adding one to the index, rather than taking one from the size, keeps an empty list from
    // wrapping round. With three entries Next succeeds twice, then fails and stays on the last.
    if (index_ + 1 >= entries_.size()) return false;
    ++index_;
    return true;
}

// True for directories as well as files.
bool FileExists(std::string_view dosPath) {
    auto resolved = Resolve(dosPath);
    return resolved && resolved->exists;
}

bool IsDirectory(std::string_view dosPath) {
    auto resolved = Resolve(dosPath);
    if (resolved && resolved->image) return resolved->exists && resolved->directory;
    auto info = StatOf(resolved);
    return info && S_ISDIR(info->st_mode);
}

// No value means missing or not a regular file, so a size of 0 is a real empty file.
std::optional<std::int64_t> FileSize(std::string_view dosPath) {
    auto resolved = Resolve(dosPath);
    if (resolved && resolved->image) {
        auto entry = ImageEntry(*resolved);
        if (!entry || entry->directory) return std::nullopt;
        return entry->size;
    }
    auto info = StatOf(resolved);
    if (!info || !S_ISREG(info->st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info->st_size);
}

bool DeleteFile(std::string_view dosPath) {
    auto resolved = Resolve(dosPath);
    // Empty components mean the root of a drive, which cannot be deleted.
    if (!resolved || !resolved->exists || resolved->components.empty()) return false;
    if (resolved->image)
        return !resolved->directory && image_drive::Delete(resolved->drive, resolved->components);
    struct stat info {};
    // lstat looks at the link itself: a link to a directory can be deleted, a real directory
    // cannot.
    if (lstat(resolved->hostPath.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    // Announced before the unlink, so a test that kills the process at this step finds the file
    // still there.
    FileStep("delete", resolved->hostPath);
    return unlink(resolved->hostPath.c_str()) == 0;
}

bool MakeDirectory(std::string_view dosPath) {
    auto resolved = Resolve(dosPath);
    if (!resolved || resolved->exists || resolved->components.empty()) return false;
    if (resolved->image) return image_drive::MakeDirectory(resolved->drive, resolved->components);
    // The mode is narrowed by the process umask, and a missing parent folder makes the call fail.
    return mkdir(resolved->hostPath.c_str(), 0777) == 0;
}

bool SameFile(std::string_view dosPathA, std::string_view dosPathB) {
    auto resolvedA = Resolve(dosPathA);
    auto resolvedB = Resolve(dosPathB);
    if ((resolvedA && resolvedA->image) || (resolvedB && resolvedB->image))
        return resolvedA && resolvedB && resolvedA->exists && resolvedB->exists &&
               resolvedA->drive == resolvedB->drive && resolvedA->components == resolvedB->components;
    // Device and inode together identify a host file, so hard links and symbolic links to one file
    // count as the same. A missing file equals nothing, not even itself.
    auto a = StatOf(resolvedA);
    auto b = StatOf(resolvedB);
    return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

}  // namespace platform
