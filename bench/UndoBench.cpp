// Times the theme editor's undo and redo on a phone-sized theme: every slot chosen, the wallpaper
// chosen a second time (its staged bytes replaced), then that choice taken back and made again,
// and a keystroke in the title with all 38 staged files listed. Works in a fresh folder in
// $TMPDIR and removes it. Prints the medians in milliseconds:
//   undo_ms=<median> redo_ms=<median> keystroke_ms=<median> runs=<count>
// Target: undo and redo each under 16 ms, a frame.

#include "editor/ThemeEditor.h"
#include "system/Errors.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteRandom(const fs::path& path, std::size_t size, std::mt19937& random) {
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    std::ofstream(path, std::ios::binary) << bytes;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrova-undo-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    int status = 0;
    try {
        fs::create_directories(folder / "temp");
        fs::create_directories(folder / "media");
        std::mt19937 random(71);
        ThemeEditor editor((folder / "temp").string());
        // Sizes as a phone theme has them: melodies and animations of tens of kilobytes, full
        // screen pictures of about 150 KB.
        for (int slot = 0; slot < SlotCount; ++slot) {
            const fs::path source = folder / "media" / (std::to_string(slot) + ".bin");
            WriteRandom(source, slot == 7 ? 150'000 : 40'000 + 1'000 * slot, random);
            editor.ChooseSlotFile(slot, source.string());
        }
        const fs::path second = folder / "media/second.bin";
        WriteRandom(second, 150'000, random);
        editor.ChooseSlotFile(7, second.string());

        constexpr int Runs = 200;
        std::vector<double> undo, redo, keystroke;
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        for (int run = 0; run < Runs; ++run) {
            auto start = Clock::now();
            editor.Undo();
            auto undone = Clock::now();
            editor.Redo();
            auto redone = Clock::now();
            undo.push_back(ms(undone - start));
            redo.push_back(ms(redone - undone));
        }
        std::string title;
        for (int run = 0; run < Runs; ++run) {
            title += static_cast<char>('a' + run % 26);
            auto start = Clock::now();
            editor.SetText(MetadataField::Title, title);
            keystroke.push_back(ms(Clock::now() - start));
        }
        std::printf("undo_ms=%.3f redo_ms=%.3f keystroke_ms=%.3f runs=%d\n", Median(undo),
                    Median(redo), Median(keystroke), Runs);
    } catch (const KestrovaError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
