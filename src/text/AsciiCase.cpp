/*
 * Lowers text and compares it with case ignored, one char at a time through AsciiLower.
 */
#include "AsciiCase.h"

#include <algorithm>

std::string AsciiLowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Sizes are checked first, so std::equal never reads past b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}
