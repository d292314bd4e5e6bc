#pragma once
// A build's reporter for tests that look at what a build wrote, not at what it said.

#include "theme/ThemeBuild.h"

#include <string>

namespace test {

struct QuietReporter : BuildReporter {
    void SetStatus(BuildStatus) override {}
    void SetProgress(int) override {}
    void Warn(BuildWarning, const std::string&) override {}
};

} // namespace test
