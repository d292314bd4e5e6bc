// Times the phone screens on a phone-sized theme (every element, animations of 8 frames, made by
// tools/make-theme-media --profile phone unless a folder with a theme.ini is given), under Qt's
// offscreen platform, and prints medians against the targets:
//   every frame of every screen drawn from elements already decoded under 50 ms;
//   a redraw after one new choice (the file decoded, every frame of the screens that show it
//   drawn) under 16 ms;
//   the GIF tour of every screen under 2 s.
// Drawing every screen from the files, decoding included, and the tour at twice the size are
// printed for information, as are the first runs of the process, which load decoders and fonts.
// Usage: kestrova_screen_bench [THEME_FOLDER]; tools/dev bench runs it.

#include "cli/BuildManifest.h"
#include "cli/ThemeCheckCommand.h"
#include "editor/StartTime.h"
#include "picture/ScreenExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time of the process, all threads: on a busy machine it shows what a run costs
// when the wall-clock figure is stretched by waiting for a core.
double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs once for the first figure, then repeats times for the median.
bool Report(const char* what, int repeats, double target, const std::function<double()>& run) {
    const double first = run();
    std::vector<double> times;
    std::vector<double> processor;
    for (int i = 0; i < repeats; ++i) {
        const double start = ProcessorMilliseconds();
        times.push_back(run());
        processor.push_back(ProcessorMilliseconds() - start);
    }
    const double median = Median(times);
    const bool met = target <= 0 || median < target;
    std::printf("%s: median of %d %.2f ms, processor time %.2f ms", what, repeats, median,
                Median(processor));
    if (target > 0)
        std::printf(" (target < %.0f ms: %s)", target, met ? "ok" : "MISSED");
    else
        std::printf(" (for information)");
    std::printf("; first in the process %.2f ms\n", first);
    return met;
}

int DrawEverything(ScreenCompositor& compositor) {
    int frames = 0;
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        for (int frame = 0; frame < compositor.Timeline(screen).FrameCount(); ++frame, ++frames)
            compositor.Frame(screen, frame);
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir generated;
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        folder = generated.path().toStdString();
        const std::string command = std::string(KESTROVA_SOURCE_DIR) +
                                    "/tools/make-theme-media --profile phone " + folder +
                                    " >/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "kestrova_screen_bench: the theme generator failed\n");
            return 2;
        }
    }
    const ThemeFiles files =
        ManifestFiles(ReadBuildManifest(folder + "/theme.ini", ReadUtcClock()));
    std::printf("theme: %s\n", folder.c_str());

    bool met = true;
    int frames = 0;
    met &= Report("every screen from the theme's files, decoding included", 15, 0, [&] {
        QElapsedTimer timer;
        timer.start();
        ScreenCompositor compositor;
        for (const SlotFailure& failure : compositor.SetThemeFiles(files))
            std::printf("  %s\n", failure.message.c_str());
        frames = DrawEverything(compositor);
        return Milliseconds(timer);
    });
    std::printf("  (%d screens, %d frames)\n", PhoneScreenCount, frames);

    ScreenCompositor compositor;
    compositor.SetThemeFiles(files);
    met &= Report("every frame of every screen from decoded elements", 31, 50, [&] {
        // New wording redraws everything and decodes nothing.
        compositor.SetWording(ScreenWording::Russian());
        QElapsedTimer timer;
        timer.start();
        DrawEverything(compositor);
        return Milliseconds(timer);
    });

    // One new choice at a time, alternating between two files, as a window would redraw.
    QTemporaryDir copies;
    for (int slot : {7, 30, 36}) {
        const std::string original = *files[slot];
        const std::string copy = copies.path().toStdString() + "/copy-" + std::to_string(slot);
        QFile::copy(QString::fromStdString(original), QString::fromStdString(copy));
        int round = 0;
        const std::string what = "redraw after choosing " + std::string(SlotNames[slot]);
        met &= Report(what.c_str(), 41, 16, [&] {
            QElapsedTimer timer;
            timer.start();
            for (int screen : compositor.SetSlotFile(slot, round++ % 2 ? original : copy))
                for (int frame = 0; frame < compositor.Timeline(screen).FrameCount(); ++frame)
                    compositor.Frame(screen, frame);
            return Milliseconds(timer);
        });
        compositor.SetSlotFile(slot, original);
    }

    DrawEverything(compositor);
    std::size_t bytes = 0;
    met &= Report("GIF tour of every screen", 7, 2000, [&] {
        QElapsedTimer timer;
        timer.start();
        bytes = ScreenTourGif(compositor, 1).size();
        return Milliseconds(timer);
    });
    std::printf("  (%zu frames, %zu KiB)\n", ScreenTourFrames(compositor, 1).size(), bytes / 1024);
    met &= Report("GIF tour at twice the size", 3, 0, [&] {
        QElapsedTimer timer;
        timer.start();
        bytes = ScreenTourGif(compositor, 2).size();
        return Milliseconds(timer);
    });
    std::printf("  (%zu KiB)\n", bytes / 1024);
    std::printf(met ? "all targets met\n" : "some targets MISSED\n");
    return met ? 0 : 1;
}
