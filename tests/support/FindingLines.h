#pragma once
// Findings written out for a test to compare, for the tests of the checks above the media floor.

#include "media/ElementCheck.h"

#include <string>
#include <vector>

namespace test {

/// Findings as "code right bottom detail" lines, so that a mismatch shows them all.
inline std::string FindingLines(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings)
        text += std::to_string(static_cast<int>(finding.code)) + " " +
                std::to_string(finding.right) + " " + std::to_string(finding.bottom) + " " +
                finding.detail + "\n";
    return text;
}

} // namespace test
