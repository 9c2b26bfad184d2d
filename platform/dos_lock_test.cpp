// The folder lock between processes: held while any nested holder lives, released at once
// after the last, refused to another process in the meantime.
#include "platform/dos_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_test_drives.h"

namespace platform {
namespace {

// Whether another process gets the folder without waiting.
bool AnotherProcessGets(const char* folder) {
    const pid_t child = fork();
    if (child == 0) _exit(FolderLock::Take(folder, std::chrono::milliseconds(0)) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderLockTest, NestedHoldersCountAndTheLastReleases) {
    TestDrives drives;
    drives.Map('C');
    auto outer = FolderLock::Take("C:\\", std::chrono::milliseconds(0));
    ASSERT_TRUE(outer);
    auto inner = FolderLock::Take("C:\\", std::chrono::milliseconds(0));
    ASSERT_TRUE(inner) << "a process never waits for itself";
    EXPECT_FALSE(AnotherProcessGets("C:\\"));
    inner.reset();
    EXPECT_FALSE(AnotherProcessGets("C:\\"));
    outer.reset();
    EXPECT_TRUE(AnotherProcessGets("C:\\"));
    EXPECT_FALSE(FolderLock::Take("C:\\MISSING", std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace platform
