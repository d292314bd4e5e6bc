// A fuzzer's own checks, run over its seeds and over every input it has found that once failed,
// so that what the fuzzer found stays found. The fuzzer's source is linked in beside this file
// (tests/CMakeLists.txt), and a broken promise aborts, as it does under the fuzzer.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

TEST(FuzzInputs, SeedsAndFoundInputsKeepTheReadersPromises) {
    int inputs = 0;
    for (const char* folder : {KESTROVA_FUZZ_SEEDS, KESTROVA_FUZZ_REGRESSIONS}) {
        const fs::path path = fs::path(KESTROVA_SOURCE_DIR) / folder;
        if (!fs::exists(path))
            continue;
        for (const auto& item : fs::directory_iterator(path)) {
            SCOPED_TRACE(item.path().string());
            std::ifstream file(item.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), {}};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size());
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "no seeds found";
}

} // namespace
