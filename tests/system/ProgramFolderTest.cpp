/*
 * Checks that ProgramFolder ends in "/" and points at the folder holding the test program, even
 * when the current directory is elsewhere.
 */
#include "system/ProgramFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(ProgramFolder, IsTheFolderOfTheRunningProgramWhateverTheCurrentDirectory) {
    const auto saved = std::filesystem::current_path();
    // Moving to "/" first shows the result does not come from the current directory; the saved
    // directory is restored before any ASSERT can leave the test early.
    std::filesystem::current_path("/");
    const std::string folder = ProgramFolder();
    std::filesystem::current_path(saved);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The folder is expected to contain a file named system_tests.
    EXPECT_TRUE(std::filesystem::exists(folder + "system_tests"));
}
