#pragma once
// The archives of tests/tools/make_test_archives.py, hostile, damaged and foreign ones, made once
// for all the tests of a suite.

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace test {

class TestArchives : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder();
        CommandResult made = test::Run(std::string("/usr/bin/python3 ") + KESTROVA_TEST_TOOLS +
                                       "/make_test_archives.py " + ShellQuote(Folder()));
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Folder() { return folder_->Path().string(); }
    static std::string Archive(const std::string& name) { return Folder() + "/" + name + ".sdt"; }

private:
    inline static TempFolder* folder_ = nullptr;
};

} // namespace test
