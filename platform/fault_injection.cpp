// Kills at a chosen file step, and a log of the steps: see fault_injection.h.
#include "platform/fault_injection.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

struct FileSteps {
    bool loaded = false;
    long killAt = 0;  // 0: never
    long count = 0;
    std::string log;

    void Load() {
        loaded = true;
        count = 0;
        const char* kill = std::getenv("KOLVARAN_TEST_KILL_AT");
        killAt = kill != nullptr ? std::strtol(kill, nullptr, 10) : 0;
        const char* path = std::getenv("KOLVARAN_TEST_STEP_LOG");
        log = path != nullptr ? path : "";
    }
};

FileSteps& Steps() {
    static FileSteps steps;
    return steps;
}

}  // namespace

void ResetFileSteps() { Steps().Load(); }

void FileStep(std::string_view kind, std::string_view what) {
    FileSteps& steps = Steps();
    if (!steps.loaded) steps.Load();
    if (steps.killAt <= 0 && steps.log.empty()) return;
    ++steps.count;
    if (!steps.log.empty()) {
        // Opened per step and written with one call, so the line is there even when the
        // next step kills the process.
        int fd = open(steps.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            std::string line = std::to_string(steps.count) + " " + std::string(kind) + " " +
                               std::string(what) + "\n";
            ssize_t ignored = write(fd, line.data(), line.size());
            (void)ignored;
            close(fd);
        }
    }
    if (steps.killAt > 0 && steps.count == steps.killAt) kill(getpid(), SIGKILL);
}

}  // namespace platform
