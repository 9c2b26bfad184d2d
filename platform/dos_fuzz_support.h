// Fuzz support: drive C: on a temporary folder for the whole run, and a way to put the
// fuzzer's bytes into a file of it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_files.h"

namespace platform {

inline const std::filesystem::path& FuzzDrive() {
    // Never destroyed: the removal at exit still reads it.
    static const std::filesystem::path& folder = *new std::filesystem::path([] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvfuzz-XXXXXX").string();
        std::string made = mkdtemp(pattern.data());
        setenv("KOLVARAN_DRIVE_C", made.c_str(), 1);
        ResetDosFiles();
        SelectDrive('C');
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FuzzDrive(), ec);
        });
        return std::filesystem::path(made);
    }());
    return folder;
}

// A broken property ends the run where libFuzzer sees it, also in builds without assert.
inline void Check(bool condition) {
    if (!condition) std::abort();
}

// Writes the bytes to a file below drive C: (`name` relative to its root).
inline void PutFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::filesystem::path path = FuzzDrive() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace platform
