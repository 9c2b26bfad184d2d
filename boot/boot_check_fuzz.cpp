// Any bytes as a CONFIG.SYS or an AUTOEXEC.BAT for the check: no crash, and every finding
// names a line of the file; each line read for the home the boot gives kv.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "boot/boot_check.h"
#include "boot/dos_side.h"
#include "boot/settings.h"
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
    // Each line as the commands read an old KV.EXE line for the home: the program and its
    // arguments lie within the line, and a home taken from them has a drive letter and fits.
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        std::string_view arguments;
        const std::string_view program = AutoexecProgram(line, &arguments);
        for (std::string_view part : {program, arguments})
            Check(part.empty() || (part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size()));
        ResetSettings();
        if (TakeHomeArgument(arguments.substr(0, arguments.find_first_of(" \t")))) {
            const char drive = settings.bootDrive;
            Check((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z'));
            Check(settings.homeDirectory.back() == '\0' && (settings.homeDirectory[0] == '\\' || settings.homeDirectory[0] == '/'));
        }
        // And as a start line: the home it names fits the settings or is not taken.
        const StartLine kvLine = ReadStartLine(line);
        Check(kvLine.kind != StartLineKind::None || kvLine.home.empty());
        ResetSettings();
        if (TakeHomeArgument(kvLine.home)) Check(settings.homeDirectory.back() == '\0');
        start = end + 1;
    }
    return 0;
}
