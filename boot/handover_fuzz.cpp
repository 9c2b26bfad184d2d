// Any install.dat: it is read once and deleted, and what kv takes is what its first line says.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "boot/fixed_text.h"
#include "boot/settings.h"
#include "platform/dos_fuzz_support.h"

using platform::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& drive = platform::FuzzDrive();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(drive)) std::filesystem::remove_all(entry, ec);
    std::filesystem::create_directories(drive / "KOLVARAN");
    ResetSettings();
    platform::PutFuzzFile("install.dat", data, size);
    TakeOverHandover();
    Check(!std::filesystem::exists(drive / "install.dat"));

    // The first line as DOS text mode reads it, at most 254 characters, without its line end.
    std::string text = platform::DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t end = text.find('\n');
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(0, std::min(end, std::size_t{254}));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) {
        Check(settings.bootDrive == 'c' && FieldText(settings.homeDirectory) == "\\kolvaran");
        return 0;
    }
    Check(settings.bootDrive == line[0]);
    std::string home = line.substr(1);
    home = home.substr(0, std::min(home.find('\0'), settings.homeDirectory.size() - 1));
    Check(FieldText(settings.homeDirectory) == home);
    // Where the home directory is there, the batch file finds the exit line in it.
    if (platform::IsDirectory(HomePath(""))) {
        auto run = platform::ReadFile(HomePath("kv.run"), platform::FileType::Binary);
        Check(run && *run == "exit\r\n");
    }
    return 0;
}
