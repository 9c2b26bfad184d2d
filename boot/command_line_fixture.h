// The drive the command tests share: two Autoexec entries (Games linked to EMS), two
// Config entries and a program, with the boot files of neither in force; and running kv on it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "boot/command_line.h"
#include "boot/dos_side.h"
#include "boot/home_fixture.h"
#include "platform/dos_files.h"

namespace command_drive {

namespace fs = std::filesystem;
using platform::TestDrives;

inline const std::string kOldAutoexec = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
inline const std::string kOldConfig = "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\n";
inline const std::string kGamesAutoexec = "@ECHO OFF\r\nSET GAMES=1\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n";
inline const std::string kEmsConfig = "DEVICE=C:\\DOS\\HIMEM.SYS\r\nDEVICE=C:\\DOS\\EMM386.EXE RAM\r\nFILES=40\r\n";
inline const std::string kPlainConfig = "FILES=20\r\n";

// The drive: two Autoexec entries (Games linked to EMS), two Config entries, a program
// (Doom, C:\GAMES\DOOM.EXE, linked to Games and EMS).
inline void SeedDrive(const fs::path& c) {
    const fs::path home = c / "kolvaran";
    TestDrives::Write(c / "AUTOEXEC.BAT", kOldAutoexec);
    TestDrives::Write(c / "CONFIG.SYS", kOldConfig);
    TestDrives::Write(c / "DOS/HIMEM.SYS", "");
    TestDrives::Write(c / "DOS/EMM386.EXE", "");
    TestDrives::Write(home / "kv", "");  // the host's kv
    TestDrives::Write(home / kBootBatchName, platform::EncodeText(BootBatchText("C:\\KOLVARAN")));
    TestDrives::Write(home / "auto000.kv", kGamesAutoexec);
    TestDrives::Write(home / "auto001.kv", kOldAutoexec);
    TestDrives::Write(home / "cfg000.kv", kEmsConfig);
    TestDrives::Write(home / "cfg001.kv", kPlainConfig);
    PutProgramFile(home / "prog000.kv", "C:\\GAMES\\DOOM.EXE");
    TestDrives::Write(c / "GAMES/DOOM.EXE", "");
    TestDrives::Write(home / "desc.kv",
                      RecordBytesByHand("Games with EMS", "auto000.kv", "cfg000.kv", "", 0, ENTRY_AUTOEXEC) +
                          RecordBytesByHand("Work", "auto001.kv", "cfg001.kv", "", 111, ENTRY_AUTOEXEC) +
                          RecordBytesByHand("EMS", "", "cfg000.kv", "", 222, ENTRY_CONFIG) +
                          RecordBytesByHand("Plain", "", "cfg001.kv", "", 333, ENTRY_CONFIG) +
                          RecordBytesByHand("Doom", "auto000.kv", "cfg000.kv", "prog000.kv", 444, ENTRY_PROGRAM));
}

// What one kv command said and its exit status.
struct Result {
    int status;
    std::string out, err;
};
inline Result Kv(const std::vector<std::string>& args) {
    CommandOutput output;
    const int status = RunCommandLine(args, output);
    return {status, output.out, output.err};
}

// Every file of drive `c` with its bytes, to show a command left the drive as it was.
inline std::string Snapshot(const fs::path& c) {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(c))
        if (entry.is_regular_file()) all += entry.path().string() + "=" + TestDrives::Read(entry.path()) + "\n";
    return all;
}

// The boot files of drive `c` and the entries in force that the settings in `home` name.
inline std::string Drive(const fs::path& c, const fs::path& home) {
    return TestDrives::Read(c / "AUTOEXEC.BAT") + "|" + TestDrives::Read(c / "CONFIG.SYS") + "|" +
           EntriesInForce(TestDrives::Read(home / "Kolvaran.cfg"));
}

}  // namespace command_drive
