// What the image drive reads of mtools and of the image itself: the drive variable's value,
// where the file system starts, and the listings mdir and mattrib print.
#include <algorithm>
#include <charconv>

#include "platform/dos_internal.h"
#include "platform/image_drive.h"

namespace platform::image_drive {

namespace {

constexpr std::string_view IMAGE_PREFIX = "image:";
constexpr std::size_t SECTOR = 512;
// The four entries of 16 bytes run from 446 to 509, right up to the signature at 510.
constexpr std::size_t PARTITION_TABLE = 446;
constexpr std::size_t PARTITION_ENTRY = 16;
constexpr int PARTITION_COUNT = 4;

// The MBR partition types of FAT12, FAT16 and FAT32, and their hidden variants.
constexpr unsigned char FAT_TYPES[] = {0x01, 0x04, 0x06, 0x0B, 0x0C, 0x0E, 0x11, 0x14, 0x16, 0x1B, 0x1C, 0x1E};

// Goes through unsigned char so that 0xFF gives 255 and not a negative value spread over the
// higher bits. It does not check the position; callers check the sector's length first.
unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// Lowest byte first: 3F 00 00 00 is 63.
std::uint32_t Little32(std::string_view bytes, std::size_t at) {
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8 | Byte(bytes, at + 2) << 16 |
           static_cast<std::uint32_t>(Byte(bytes, at + 3)) << 24;
}

// Zero needs its own test, since 0 & anything is 0. For 8, 8 & 7 is 0; for 6, 6 & 5 is 4.
bool PowerOfTwo(unsigned value) { return value != 0 && (value & (value - 1)) == 0; }

// Judges by the jump instruction and by fields whose values FAT restricts. The 55 AA signature is
// not consulted, because an MBR ends with it too and the two must be told apart. The sector must
// hold at least 17 bytes; both callers ask for 512.
bool FatBootSector(std::string_view sector) {
    const bool jump = (Byte(sector, 0) == 0xEB && Byte(sector, 2) == 0x90) || Byte(sector, 0) == 0xE9;
    const unsigned bytesPerSector = Byte(sector, 11) | Byte(sector, 12) << 8;
    const unsigned reserved = Byte(sector, 14) | Byte(sector, 15) << 8;
    const unsigned fats = Byte(sector, 16);
    return jump && bytesPerSector >= 512 && bytesPerSector <= 4096 && PowerOfTwo(bytesPerSector) &&
           PowerOfTwo(Byte(sector, 13)) && reserved > 0 && (fats == 1 || fats == 2);
}

// Empty text is refused, so a '#' or '@' at the very end of a path stays part of the file name.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TrimRight(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The lines are views into the text, which must outlive them. Blank lines are kept as empty ones,
// a last line without a line end counts, and a final line end adds no extra line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::optional<ImageSource> ParseSource(std::string_view value, const std::string& cwd) {
    if (!value.starts_with(IMAGE_PREFIX)) return std::nullopt;
    value.remove_prefix(IMAGE_PREFIX.size());
    ImageSource source;
    // The partition or offset is the last '#' or '@' followed by digits only, so a file
    // name that holds either character elsewhere still names its file.
    const std::size_t mark = value.find_last_of("#@");
    if (mark != std::string_view::npos && AllDigits(value.substr(mark + 1))) {
        std::int64_t number = 0;
        const std::string_view digits = value.substr(mark + 1);
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        (void)end;
        // A number too large for 64 bits leaves the mark and its digits in the path.
        if (error == std::errc()) {
            // A partition outside 1 to 4, "#0" or "#7" for example, becomes -1, which
            // FileSystemOffset refuses. Leaving it 0 would mean "not named" and quietly select the
            // first FAT partition.
            if (value[mark] == '#')
                source.partition = number >= 1 && number <= PARTITION_COUNT ? static_cast<int>(number) : -1;
            else
                source.offset = number;
            value = value.substr(0, mark);
        }
    }
    source.path = std::string(value);
    // An empty path stays empty, as joining it to `cwd` would name the directory itself.
    if (!source.path.empty() && source.path.front() != '/') source.path = cwd + "/" + source.path;
    return source;
}

// Multiplies the sector count the file system states by its sector size. With 2880 sectors of 512
// bytes it takes 1474560 bytes, so at offset 1048576 the image must have at least 2523136; extra
// bytes at the end do no harm.
bool WholeFileSystem(std::string_view sector, std::int64_t offset, std::int64_t imageSize) {
    if (sector.size() < SECTOR || !FatBootSector(sector)) return false;
    const std::int64_t bytesPerSector = Byte(sector, 11) | Byte(sector, 12) << 8;
    std::int64_t sectors = Byte(sector, 19) | Byte(sector, 20) << 8;
    // The 16-bit count is 0 when the number of sectors does not fit in it; the 32-bit field then
    // holds the count.
    if (sectors == 0) sectors = Little32(sector, 32);
    return sectors > 0 && offset + sectors * bytesPerSector <= imageSize;
}

std::optional<std::int64_t> FileSystemOffset(std::string_view sector, int partition) {
    if (sector.size() < SECTOR || partition < 0 || partition > PARTITION_COUNT) return std::nullopt;
    // Comes before the signature test because a FAT boot sector can carry 55 AA as well, and its
    // boot code would then be read as a partition table. A named partition skips this step.
    if (partition == 0 && FatBootSector(sector)) return 0;
    if (Byte(sector, 510) != 0x55 || Byte(sector, 511) != 0xAA) return std::nullopt;
    for (int i = 0; i < PARTITION_COUNT; ++i) {
        const std::size_t entry = PARTITION_TABLE + PARTITION_ENTRY * static_cast<std::size_t>(i);
        const unsigned type = Byte(sector, entry + 4);
        const std::uint32_t start = Little32(sector, entry + 8);
        const bool fat = std::find(std::begin(FAT_TYPES), std::end(FAT_TYPES), type) != std::end(FAT_TYPES);
        // A partition asked for by number is taken whatever its type, provided the entry is in
        // use; the FAT types matter just for the search.
        if (partition == i + 1) {
            if (type == 0 || start == 0) return std::nullopt;
            // Widened before multiplying: a start at sector 8388608 is byte 4294967296, which 32
            // bits cannot hold.
            return static_cast<std::int64_t>(start) * static_cast<std::int64_t>(SECTOR);
        }
        if (partition == 0 && fat && start != 0)
            return static_cast<std::int64_t>(start) * static_cast<std::int64_t>(SECTOR);
    }
    return std::nullopt;
}

// mdir prints a header, then one line per entry: the name in columns 0-7, the extension in
// 9-11, then the size or <DIR>, the date, the time and any long name; a line that starts
// with a blank ends the entries.
std::vector<Entry> ParseListing(std::string_view output) {
    std::vector<Entry> entries;
    bool inEntries = false;
    for (std::string_view line : Lines(output)) {
        if (line.starts_with("Directory for ")) {
            inEntries = true;
            continue;
        }
        // The blank line between the header and the entries is empty, so it is skipped here and
        // does not end the entries as a line starting with a blank does.
        if (!inEntries || line.empty()) continue;
        if (line.front() == ' ') {
            inEntries = false;
            continue;
        }
        // Checks the column layout, and also guarantees the length that the fixed substr positions
        // below rely on.
        if (line.size() < 13 || line[8] != ' ' || line[12] != ' ') continue;
        const std::string base = TrimRight(line.substr(0, 8));
        const std::string extension = TrimRight(line.substr(9, 3));
        if (base.empty() || base == "." || base == "..") continue;
        std::string_view rest = line.substr(13);
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) continue;
        rest.remove_prefix(start);
        const std::string_view size = rest.substr(0, rest.find(' '));
        Entry entry;
        entry.name = dos_internal::AsciiUpper(base) + (extension.empty() ? "" : "." + dos_internal::AsciiUpper(extension));
        if (size == "<DIR>") {
            entry.directory = true;
        } else {
            // The number must fill the whole field: "12x", a negative size or one beyond 64 bits
            // drops the entry.
            auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
            if (error != std::errc() || end != size.data() + size.size() || entry.size < 0) continue;
        }
        // The long name, when there is one, follows the time ("12:34") after two blanks.
        const std::size_t colon = rest.find(':');
        // The first colon is the one in the time, as neither size nor date has one. Adding 3 steps
        // over it and the two minute digits, so "13:13  Long File Name.text" leaves the name after
        // its blanks.
        if (colon != std::string_view::npos && colon + 3 < rest.size()) {
            std::string_view after = rest.substr(colon + 3);
            const std::size_t named = after.find_first_not_of(' ');
            if (named != std::string_view::npos) entry.longName = std::string(after.substr(named));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// mattrib prints the letters A, S, H and R of the attributes set, then the path.
std::vector<AttributeLine> ParseAttributes(std::string_view output) {
    std::vector<AttributeLine> lines;
    for (std::string_view line : Lines(output)) {
        const std::size_t path = line.find("::/");
        if (path == std::string_view::npos) continue;
        AttributeLine parsed;
        // Looks at the part before the path alone, or capitals in a file's name would count as
        // attributes.
        for (char c : line.substr(0, path)) {
            if (c == 'A') parsed.attributes |= 0x20;
            if (c == 'S') parsed.attributes |= 0x04;
            if (c == 'H') parsed.attributes |= 0x02;
            if (c == 'R') parsed.attributes |= 0x01;
        }
        // Keeps the slash after "::", so rfind finds one even for a file in the root: "::/D/Long
        // name.txt" gives "Long name.txt", and "::/" an empty name, which is dropped.
        const std::string_view full = line.substr(path + 2);
        parsed.name = std::string(full.substr(full.rfind('/') + 1));
        if (parsed.name.empty() || parsed.name == "." || parsed.name == "..") continue;
        lines.push_back(std::move(parsed));
    }
    return lines;
}

bool ValidShortName(std::string_view name) {
    constexpr std::string_view refused = " \"*+,/:;<=>?[\\]|";
    // Splits at the first dot, so a second one ends up in the extension. "A.B.C" has the extension
    // "B.C", short enough at three characters, and is refused by the test for dots in the loop.
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    // "NAME." is refused, while "NAME" without a dot is valid.
    if (dot != std::string_view::npos && extension.empty()) return false;
    // Compared as unsigned, so bytes above 0x7F are not mistaken for control characters where char
    // is signed. Lower case passes too.
    for (std::string_view part : {base, extension})
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == '.' || c == 0x7F ||
                refused.find(c) != std::string_view::npos)
                return false;
    return true;
}

}  // namespace platform::image_drive
