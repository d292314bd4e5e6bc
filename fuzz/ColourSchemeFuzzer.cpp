// Feeds arbitrary bytes to the reader of ".col" colour schemes, the one that names each fault of
// a file. Whatever the bytes, it must not throw, must name its faults in line order with the
// Length and CRC disagreements last, and must read a scheme that, written out, follows the
// format and reads back the same.
//
// tests/fuzz runs this same function over the seeds and every input kept in
// fuzz/scheme-regressions, so a finding stays a test once it is fixed.

#include "theme/ColourSchemeFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool promise) {
    if (!promise)
        std::abort();
}

bool Disagreement(SchemeFault fault) {
    return fault == sfLengthMismatch || fault == sfCrcMismatch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ColourSchemeReading reading = ReadColourScheme(bytes);

    constexpr int LastLine = ColourSchemeHeaderLines + ColourSchemeRowCount;
    int line = 0;
    bool disagreements = false;
    for (const SchemeProblem& problem : reading.Problems) {
        Require(problem.Line >= 0 && problem.Line <= LastLine + 1);
        if (Disagreement(problem.Fault)) {
            disagreements = true;
            continue;
        }
        Require(!disagreements && problem.Line >= line);
        line = problem.Line;
    }
    Require(reading.DataSize <= bytes.size());
    if (reading.FollowsFormat())
        Require(reading.LengthMatches && reading.CrcMatches);

    const std::string written = WriteColourScheme(reading.Scheme);
    const ColourSchemeReading again = ReadColourScheme(written);
    Require(again.FollowsFormat());
    Require(again.Scheme == reading.Scheme);
    return 0;
}
