// Shared by the help compiler's tests: the help source of this tree and a scratch directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_test_drives.h"

inline std::filesystem::path SourceTree() {
    if (const char* top = std::getenv("KOLVARAN_TEST_SOURCE")) return top;
    return KOLVARAN_SOURCE_DIR;
}

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string HelpSourceText() { return ReadFileBytes(SourceTree() / "app" / "Kolvaran.TXT"); }

// A fresh directory for the running test, removed again at its end.
class ScratchDirectory {
public:
    ScratchDirectory() : path(platform::FreshTemporaryFolder("kv_helpc")) {}
    ~ScratchDirectory() { std::filesystem::remove_all(path); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    void Write(const char* name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary);
        out << bytes;
    }

    std::filesystem::path path;
};
