// The folder lock between processes: held while any nested holder lives, released at once
// after the last, refused to another process in the meantime.
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/dos_test_drives.h"

namespace platform {
namespace {

// Whether another process gets the folder without waiting.
bool AnotherProcessGets(const char* folder) {
    const pid_t child = fork();
    if (child == 0) {
        const FolderLock lock(folder, std::chrono::milliseconds(0));
        _exit(lock.result() == FolderLock::Result::Held ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderLockTest, NestedHoldersCountAndTheLastReleases) {
    TestDrives drives;
    drives.Map('C');
    auto outer = std::make_unique<FolderLock>("C:\\", std::chrono::milliseconds(0));
    ASSERT_EQ(outer->result(), FolderLock::Result::Held);
    auto inner = std::make_unique<FolderLock>("C:\\", std::chrono::milliseconds(0));
    ASSERT_EQ(inner->result(), FolderLock::Result::Held) << "a process never waits for itself";
    EXPECT_FALSE(AnotherProcessGets("C:\\"));
    inner.reset();
    EXPECT_FALSE(AnotherProcessGets("C:\\"));
    outer.reset();
    EXPECT_TRUE(AnotherProcessGets("C:\\"));
    EXPECT_EQ(FolderLock("C:\\MISSING", std::chrono::milliseconds(0)).result(), FolderLock::Result::Unlocked);
}

}  // namespace
}  // namespace platform
