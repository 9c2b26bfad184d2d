// Any answers to the installer's questions: it ends, and either installs wholly into the
// configuration it showed last or leaves the boot files as they were.
#include <cstdint>
#include <string>

#include "install/installer_fuzz_support.h"

using platform::Check;
using namespace installer_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FreshDrive("kv\r\nreboot.exe\r\nKolvaran.HLP\r\n*.TXT\r\n");
    Run run = Install(std::string(reinterpret_cast<const char*>(data), size));
    Check(run.status == 0 || run.status == 1);
    if (run.status != 0) {
        CheckBootFilesUntouched(run);
        return 0;
    }
    // The configuration shown last is the one installed.
    std::size_t shown = run.out.rfind("\nBoot Drive: ");
    Check(shown != std::string::npos);
    std::size_t homeAt = run.out.find("Home Directory: ", shown) + 16;
    const std::string home = run.out.substr(homeAt, run.out.find('\n', homeAt) - homeAt);
    Check(run.out.substr(shown + 13, 1) == "C");
    const std::string homePath = "C:" + home;
    Check(ReadHost(platform::FuzzDrive() / "install.dat") == "C" + home);
    std::string line = "CALL " + homePath + "\\KVBOOT.BAT\r\n";
    Check(ReadHost(platform::FuzzDrive() / "AUTOEXEC.BAT") == START_AUTOEXEC + line);
    Check(run.started == std::vector<std::string>{homePath + "\\reboot.exe"});
    auto catalogue = platform::ReadFile(homePath + "\\desc.kv", platform::FileType::Binary);
    Check(catalogue && catalogue->empty());
    if (!platform::SameFile(homePath, "C:\\DIST")) {
        for (const auto& [name, bytes] : Distribution()) {
            auto copied = platform::ReadFile(homePath + "\\" + name, platform::FileType::Binary);
            Check(copied && *copied == bytes);
        }
    }
    return 0;
}
