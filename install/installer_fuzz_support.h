// Fuzz support for the installer: a distribution folder C:\DIST (current) beside an
// AUTOEXEC.BAT on drive C:, made afresh for each input, and one run of the installer.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "install/installer.h"
#include "platform/dos_files.h"
#include "platform/dos_fuzz_support.h"

namespace installer_fuzz {

inline const std::string START_AUTOEXEC = "@ECHO OFF\r\nPATH C:\\DOS\r\n";

struct Run {
    int status = 0;
    std::string out, err;
    std::vector<std::string> started;  // the programs run at the end
};

inline std::string ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteHost(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The distribution's files: name and bytes.
inline const std::vector<std::pair<std::string, std::string>>& Distribution() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"kv", "kv program"}, {"reboot.exe", "reboot program"}, {"Kolvaran.HLP", "help"},
        {"a.txt", "text a"},  {"B.TXT", "text b"}};
    return files;
}

inline void FreshDrive(const std::string& fileList) {
    const std::filesystem::path& drive = platform::FuzzDrive();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(drive)) std::filesystem::remove_all(entry, ec);
    WriteHost(drive / "AUTOEXEC.BAT", START_AUTOEXEC);
    WriteHost(drive / "secret.txt", "secret");
    for (const auto& [name, bytes] : Distribution()) WriteHost(drive / "DIST" / name, bytes);
    WriteHost(drive / "DIST" / "sub" / "deep.txt", "deep");
    WriteHost(drive / "DIST" / "files.kv", fileList);
    platform::SelectDrive('C');
    platform::ChangeDirectory("C:\\DIST");
}

inline Run Install(const std::string& answers) {
    Run run;
    std::istringstream in(answers);
    std::ostringstream out, err;
    run.status = RunInstaller(InstallerStreams{in, out, err, [&run](const std::string& path) {
                                                   run.started.push_back(path);
                                                   return 0;
                                               }});
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A failed or cancelled installation leaves the boot files as they were.
inline void CheckBootFilesUntouched(const Run& run) {
    const std::filesystem::path& drive = platform::FuzzDrive();
    platform::Check(ReadHost(drive / "AUTOEXEC.BAT") == START_AUTOEXEC);
    platform::Check(!std::filesystem::exists(drive / "install.dat"));
    platform::Check(run.started.empty());
}

}  // namespace installer_fuzz
