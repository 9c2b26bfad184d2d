// Test support: drive C: on a temporary folder with the default home directory
// C:\kolvaran and an empty catalogue, and every program-wide record at its start values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boot/boot_transaction.h"
#include "boot/catalogue.h"
#include "boot/error_report.h"
#include "boot/fixed_text.h"
#include "boot/program_file.h"
#include "boot/settings.h"
#include "platform/dos_test_drives.h"

class HomeFixture : public ::testing::Test {
protected:
    HomeFixture() {
        ResetSettings();
        ResetCatalogueState();
        ResetProgramData();
        ResetErrorReports();
        std::filesystem::create_directories(home);
        BuildCataloguePath();
        CreateCatalogueIfMissing();
    }
    ~HomeFixture() override {
        ResetSettings();
        ResetCatalogueState();
        ResetErrorReports();
    }

    static std::vector<std::string> Errors() { return ReportedErrors(); }
    std::string Catalogue() const { return platform::TestDrives::Read(home / "desc.kv"); }

    platform::TestDrives drives;
    std::filesystem::path c = drives.Map('C');
    std::filesystem::path home = c / "kolvaran";
};

// One catalogue record as its bytes, laid out by hand (independent of EncodeRecord).
inline std::string RecordBytesByHand(const std::string& description, const std::string& autoexec,
                                     const std::string& config, const std::string& program,
                                     std::int32_t position, std::int16_t type, char reserved = 0) {
    std::string bytes(111, '\0');
    bytes.replace(0, description.size(), description);
    bytes[65] = reserved;
    bytes.replace(66, autoexec.size(), autoexec);
    bytes.replace(79, config.size(), config);
    bytes.replace(92, program.size(), program);
    auto p = static_cast<std::uint32_t>(position);
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(105 + i)] = static_cast<char>(p >> (8 * i) & 0xFF);
    auto t = static_cast<std::uint16_t>(type);
    bytes[109] = static_cast<char>(t & 0xFF);
    bytes[110] = static_cast<char>(t >> 8);
    return bytes;
}

// A program file running `programPath` (with the commands before and after it and its
// options), written to `file`.
inline void PutProgramFile(const std::filesystem::path& file, const char* programPath, const char* preCommand = "",
                           const char* options = "", const char* postCommand = "") {
    ProgramData data;
    SetFieldText(data.preCommand, preCommand);
    SetFieldText(data.options, options);
    SetFieldText(data.postCommand, postCommand);
    SetFieldText(data.programPath, programPath);
    const ProgramBytes bytes = EncodeProgramData(data);
    platform::TestDrives::Write(file, std::string(bytes.begin(), bytes.end()));
}

// A settings file for the home C:\kolvaran naming the entries in force, written to `file`.
inline void PutSettingsInForce(const std::filesystem::path& file, const char* autoexec, const char* config) {
    Settings stored;
    stored.bootDrive = 'c';
    SetFieldText(stored.homeDirectory, "\\kolvaran");
    SetFieldText(stored.currentAutoexec, autoexec);
    SetFieldText(stored.currentConfig, config);
    const SettingsBytes bytes = EncodeSettings(stored);
    platform::TestDrives::Write(file, std::string(bytes.begin(), bytes.end()));
}

// The entries in force that settings bytes name, as "autoexec|config".
inline std::string EntriesInForce(const std::string& settingsBytes) {
    Settings stored;
    if (!DecodeSettings(stored::AsBytes(settingsBytes), stored)) return "no settings file";
    return FieldText(stored.currentAutoexec) + "|" + FieldText(stored.currentConfig);
}

// The boot files of drive `c` as the last change of the boot files wrote them (written.rec
// in `home`), so that a test of something else meets no hand edit.
inline void PutWrittenByKolvaran(const std::filesystem::path& c, const std::filesystem::path& home) {
    BootPair written;
    for (const auto& [name, bytes] : {std::pair{"AUTOEXEC.BAT", &BootPair::autoexec}, std::pair{"CONFIG.SYS", &BootPair::config}})
        if (std::filesystem::exists(c / name)) written.*bytes = platform::TestDrives::Read(c / name);
    platform::TestDrives::Write(home / WRITTEN_RECORD_FILE, EncodeWrittenRecord(written));
}
