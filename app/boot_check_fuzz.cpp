// Any bytes as a CONFIG.SYS or an AUTOEXEC.BAT for the check: no crash, and every finding
// names a line of the file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/boot_check.h"
#include "app/settings.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FuzzDrive();
    ResetSettings();
    if (size == 0) return 0;
    const std::int16_t kind = (data[0] & 1) != 0 ? ENTRY_CONFIG : ENTRY_AUTOEXEC;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    for (const BootFinding& finding : CheckBootText(kind, "F", bytes)) {
        Check(finding.line >= 1 && finding.line <= lines);
        Check(!finding.what.empty());
    }
    return 0;
}
