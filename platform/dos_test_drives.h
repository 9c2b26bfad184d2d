// Test support: DOS drives on fresh temporary host folders. Clears every KOLVARAN_*
// variable on creation and again on destruction, so tests never see the user's drives.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/fault_injection.h"

namespace platform {

// A new empty folder below the temporary folder, named PREFIX and six characters of its own:
// no other test, or another run of the same one, shares it.
inline std::filesystem::path FreshTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data());
}

class TestDrives {
public:
    TestDrives() {
        ClearEnvironment();
        root_ = FreshTemporaryFolder("kvdrives");
        ResetDosFiles();
    }
    ~TestDrives() {
        ClearEnvironment();
        setenv("PATH", savedPath_.c_str(), 1);
        std::error_code ec;
        std::filesystem::current_path(startFolder_, ec);
        std::filesystem::remove_all(root_, ec);
        ResetDosFiles();
    }
    TestDrives(const TestDrives&) = delete;
    TestDrives& operator=(const TestDrives&) = delete;

    // Maps a letter to a new folder (created unless `create` is false) and re-reads the drives.
    std::filesystem::path Map(char letter, bool create = true) {
        std::filesystem::path folder = root_ / (std::string("drive_") + letter);
        if (create) std::filesystem::create_directories(folder);
        setenv((std::string("KOLVARAN_DRIVE_") + letter).c_str(), folder.c_str(), 1);
        ResetDosFiles();
        return folder;
    }
    const std::filesystem::path& Root() const { return root_; }

    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void ClearEnvironment() {
        std::vector<std::string> names;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text = *entry;
            if (text.rfind("KOLVARAN_", 0) == 0 && text.rfind("KOLVARAN_TEST_", 0) != 0)
                names.push_back(text.substr(0, text.find('=')));
        }
        for (const auto& name : names) unsetenv(name.c_str());
    }

    // Runs `operation` in a child process, as a crash test runs the program: its file steps
    // logged to `stepLog` and the child killed before step `killAt` (0: never), so the kill
    // ends the child only. The child exits with what `operation` returns; the wait status.
    static int RunInChild(const std::filesystem::path& stepLog, long killAt, const std::function<int()>& operation) {
        pid_t child = fork();
        if (child == 0) {
            setenv("KOLVARAN_TEST_STEP_LOG", stepLog.c_str(), 1);
            setenv("KOLVARAN_TEST_KILL_AT", std::to_string(killAt).c_str(), 1);
            ResetFileSteps();
            _exit(operation());
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

private:
    std::filesystem::path root_;
    std::filesystem::path startFolder_ = std::filesystem::current_path();
    std::string savedPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
};

}  // namespace platform
