// Any AUTOEXEC.BAT met by an installation with the default answers: it ends, what DOS does
// not read (after a Ctrl+Z) stays byte for byte, only whole lines are replaced or one added,
// and the file then starts kv.
#include <algorithm>
#include <cstdint>
#include <string>

#include "install/installer_fuzz_support.h"

using platform::Check;
using namespace installer_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    FreshDrive("kv\r\nreboot.exe\r\nKolvaran.HLP\r\n*.TXT\r\n");
    WriteHost(platform::FuzzDrive() / "AUTOEXEC.BAT", before);
    Run run = Install("\n\n\ny\n");
    Check(run.status == 0 || run.status == 1);
    const std::string after = ReadHost(platform::FuzzDrive() / "AUTOEXEC.BAT");
    if (run.status != 0) {
        Check(after == before);
        return 0;
    }
    const std::size_t end = before.find('\x1a');
    if (end != std::string::npos) {
        Check(after.size() >= before.size() - end);
        Check(after.substr(after.size() - (before.size() - end)) == before.substr(end));
    }
    const auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.find('\x1a'), text.size())), '\n');
    };
    // A second start line of install's goes; the line is added at most once.
    Check(lines(after) <= lines(before) + 2);
    std::string upper = platform::DecodeText(after.substr(0, after.find('\x1a')));
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    Check(upper.find("CALL C:\\KOLVARAN\\KVBOOT.BAT") != std::string::npos);
    return 0;
}
