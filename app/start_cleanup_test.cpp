// What a killed kv left beside the files it was replacing is gone when kv starts again.
#include <filesystem>
#include <set>
#include <string>

#include "app/kolvaran_fixture.h"

namespace {

namespace fs = std::filesystem;
// The home directory is the default one, or the one install.dat hands over.
class StartCleanupTest : public KolvaranFixture, public ::testing::WithParamInterface<bool> {};

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST_P(StartCleanupTest, LeftoversBesideTheBootFilesAndInTheHomeDirectoryAreRemovedAtTheStart) {
    const bool handedOver = GetParam();
    fs::path kvHome = handedOver ? c / "TOOLS" / "KV" : home;
    platform::TestDrives::Write(c / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    platform::TestDrives::Write(c / ".AUTOEXEC.BAT.new-k2Lm9Q", "PATH C:\\D");
    platform::TestDrives::Write(c / ".profile", "not ours");
    platform::TestDrives::Write(kvHome / "desc.kv", "");
    platform::TestDrives::Write(kvHome / ".desc.kv.new-a0b1c2", std::string(11 << 20, 'x'));
    platform::TestDrives::Write(kvHome / ".auto000.kv.new-ZZZZZZ", "ECHO");
    if (handedOver) {
        platform::TestDrives::Write(c / "install.dat", "C\\TOOLS\\KV");
        fs::current_path(c);  // kv starts from the boot drive's root
        platform::ResetDosFiles();
    }
    Then([&] {
        // Gone already when kv waits for its first keys.
        EXPECT_EQ(Names(c).count(".AUTOEXEC.BAT.new-k2Lm9Q"), 0u);
        EXPECT_EQ(Names(kvHome).count(".desc.kv.new-a0b1c2"), 0u);
    });
    Leave();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(platform::TestDrives::Read(c / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
    EXPECT_EQ(platform::TestDrives::Read(c / ".profile"), "not ours");
    EXPECT_EQ(platform::TestDrives::Read(kvHome / "desc.kv"), "");
    for (const std::string& name : Names(kvHome)) EXPECT_NE(name.front(), '.') << name;
    for (const std::string& name : Names(c)) EXPECT_TRUE(name == ".profile" || name.front() != '.') << name;
}

INSTANTIATE_TEST_SUITE_P(Homes, StartCleanupTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "HandedOver" : "Default"); });

}  // namespace
