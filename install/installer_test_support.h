// What the installer tests share: the distribution they install from, and a run of the
// installer on typed answers whose restart is recorded instead of run.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "install/installer.h"
#include "platform/dos_test_drives.h"

namespace install_test {

// The distribution at the root of a drive's folder: its file list and the two programs.
inline void WriteDistribution(const std::filesystem::path& folder) {
    platform::TestDrives::Write(folder / "files.kv", "kv\r\nreboot.exe\r\n");
    platform::TestDrives::Write(folder / "kv", "kv program");
    platform::TestDrives::Write(folder / "reboot.exe", "reboot program");
}

struct Run {
    int status = 0;
    std::string out, err;
};

// The restart program's path is added to `started`; the restart "returns" 3.
inline Run RunOn(const std::string& answers, std::vector<std::string>& started) {
    std::istringstream in(answers);
    std::ostringstream out, err;
    Run run;
    run.status = RunInstaller(InstallerStreams{in, out, err, [&started](const std::string& path) {
                                                   started.push_back(path);
                                                   return 3;
                                               }});
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace install_test
