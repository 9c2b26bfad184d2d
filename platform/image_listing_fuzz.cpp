// What mtools prints and what an image's first sector holds, as the image drive reads them:
// any bytes give entries that are 8.3 names with sizes that are no negative numbers, and a
// file-system start that lies in the image.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/image_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : platform::image_drive::ParseListing(bytes)) {
        if (entry.name.empty() || entry.name.size() > 12 || entry.size < 0) std::abort();
        if (entry.directory && entry.size != 0) std::abort();
    }
    for (const auto& line : platform::image_drive::ParseAttributes(bytes))
        if (line.name.empty() || (line.attributes & ~0x27) != 0) std::abort();
    for (int partition = 0; partition <= 5; ++partition) {
        auto offset = platform::image_drive::FileSystemOffset(bytes, partition);
        if (offset && (*offset < 0 || *offset > 0xFFFFFFFFLL * 512)) std::abort();
    }
    platform::image_drive::WholeFileSystem(bytes, static_cast<std::int64_t>(size % 4096), static_cast<std::int64_t>(size));
    return 0;
}
