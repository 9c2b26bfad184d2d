// Cutting a file back to a length: what an append that failed part-way (a full disk) added
// is taken off again, so the file holds what it held before.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"
#include "platform/fault_injection.h"

namespace platform {

bool TruncateFile(std::string_view dosPath, std::int64_t length) {
    if (length < 0) return false;
    auto resolved = dos_internal::Resolve(dosPath);
    if (!resolved || !resolved->exists || resolved->components.empty()) return false;
    if (resolved->image) {
        if (resolved->directory) return false;
        auto bytes = image_drive::ReadBytes(resolved->drive, resolved->components);
        if (!bytes) return false;
        if (static_cast<std::int64_t>(bytes->size()) <= length) return true;
        return image_drive::WriteBytes(resolved->drive, resolved->components,
                                       std::string_view(*bytes).substr(0, static_cast<std::size_t>(length)));
    }
    struct stat info {};
    if (stat(resolved->hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size <= length) return true;  // shortening only: nothing to take off
    FileStep("write", resolved->hostPath);
    return truncate(resolved->hostPath.c_str(), static_cast<off_t>(length)) == 0;
}

}  // namespace platform
