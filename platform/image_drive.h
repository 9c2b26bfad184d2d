// Drives that are FAT disk images, reached through mtools: the operations the folder drive
// has, on a drive's image. Shared between the DOS file services' own files only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::image_drive {

// Where the file system lies in the image: "#N" an MBR partition, "@OFFSET" a byte offset,
// neither the whole image or else its first FAT partition.
struct ImageSource {
    std::string path;        // the host file, absolute
    int partition = 0;       // 1..4; 0: not named
    std::int64_t offset = -1;  // -1: not named
};
// "image:/path/disk.img", "image:disk.img#2", "image:/x.img@32256"; nothing when the
// variable's value names no image. A relative path is taken from `cwd`.
std::optional<ImageSource> ParseSource(std::string_view value, const std::string& cwd);

struct Entry {
    std::string name;  // the 8.3 name, upper case, "NAME.EXT" or "NAME"
    bool directory = false;
    std::int64_t size = 0;
    std::string longName;  // a long name the image also holds, or empty
};

// Every function takes the drive (0 = A:) and the components below its root, and records a
// disk error for the drive when the image cannot be read (missing, not FAT, damaged).

// The entries of a directory, "." and ".." left out; nothing when it cannot be listed.
std::optional<std::vector<Entry>> List(int drive, const std::vector<std::string>& folder);
// The DOS attribute bits of an entry of a listed directory (0 when unknown).
std::uint8_t Attributes(int drive, const std::vector<std::string>& folder, const std::string& name);
// Whether the drive's image can be read now (a disk error is recorded when not).
bool Ready(int drive);
std::optional<std::string> ReadBytes(int drive, const std::vector<std::string>& path);
// Creates or replaces the file through a temporary 8.3 name and a rename over the old one.
bool WriteBytes(int drive, const std::vector<std::string>& path, std::string_view bytes);
bool Delete(int drive, const std::vector<std::string>& path);
bool MakeDirectory(int drive, const std::vector<std::string>& path);
// Removes what a process killed part-way through a replacement left in the folder.
void RemoveLeftovers(int drive, const std::vector<std::string>& folder);

// A name an image can hold: 1-8 characters, an optional dot and 1-3 more, none of the
// characters DOS refuses.
bool ValidShortName(std::string_view name);
// "/path/disk.img::/KOLVARAN/DESC.KV": what a message shows for a file of an image.
std::string Describe(int drive, const std::vector<std::string>& path);
// Why the image must not be written now: another process has it open for writing or holds
// a lock on it. Nothing when it may be written.
std::optional<std::string> HeldElsewhere(int drive);
// Forgets what was read of every image (after a reset of the drives).
void Forget();

// The parsers of mtools's output, for tests and fuzzing.
std::vector<Entry> ParseListing(std::string_view mdirOutput);
struct AttributeLine {
    std::string name;
    std::uint8_t attributes = 0;
};
std::vector<AttributeLine> ParseAttributes(std::string_view mattribOutput);
// Where the FAT file system of an image starts, from its first sector: the whole image
// when it is a FAT boot sector, else the partition named (or the first FAT partition) of
// an MBR partition table. Nothing when neither.
std::optional<std::int64_t> FileSystemOffset(std::string_view firstSector, int partition);
// Whether the boot sector found at `offset` is FAT's and its file system fits in the image
// (one cut short is damaged).
bool WholeFileSystem(std::string_view bootSector, std::int64_t offset, std::int64_t imageSize);

}  // namespace platform::image_drive
