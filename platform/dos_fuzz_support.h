// Fuzz support: drive C: on a temporary folder for the whole run (the only drive there is),
// and a way to put the fuzzer's bytes into a file of it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_files.h"

namespace platform {

inline const std::filesystem::path& FuzzDrive() {
    // Never destroyed: the exit handler that removes the folder runs after the statics are
    // gone, and a static path would be empty by then (and the folder left behind).
    static const std::filesystem::path& folder = *[] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvfuzz-XXXXXX").string();
        auto* made = new std::filesystem::path(mkdtemp(pattern.data()));
        setenv("KOLVARAN_DRIVE_C", made->c_str(), 1);
        // Working inside drive C: keeps the host's working directory from being a drive of
        // its own, which an input naming another drive would then write into.
        std::filesystem::current_path(*made);
        ResetDosFiles();
        SelectDrive('C');
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(FuzzDrive(), ec);
        });
        return made;
    }();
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
