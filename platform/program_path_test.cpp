#include "platform/program_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The help file is found beside the program only if this names the folder of the running
// executable, whatever the current directory.
TEST(ProgramPath, NamesTheDirectoryOfTheRunningExecutable) {
    const std::filesystem::path here = platform::ProgramDirectory();
    EXPECT_TRUE(std::filesystem::exists(here / "platform_tests")) << here;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    EXPECT_EQ(platform::ProgramDirectory(), here.string());
    std::filesystem::current_path(before);
    EXPECT_NE(here.string().back(), '/');
}

}  // namespace
