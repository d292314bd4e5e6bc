// Times the fitting engine on media the size people bring. bench/run-fit drives it, one case per
// process so that each case's peak memory is its own.
//   kestrova_fit_bench make FOLDER       writes photo.jpg (12 megapixels), anim.gif (100 frames
//                                        of 480x640) and song.wav (30 s, 44.1 kHz stereo)
//   kestrova_fit_bench CASE FOLDER RUNS  runs a case RUNS times and prints
//                                        median_ms=<median of the runs> peak_rss_kib=<peak>
// The cases: jpeg (the photo to a 240x320 JPEG, the saliency crop included), gif (the animation
// to 240x320), mp3 (the song to MP3), preview (one render of the photo's preview, the crop frame
// moved a little before each; the reading of the reduced copy is printed as load_ms).

#include "fit/FitPreview.h"
#include "fit/PictureFit.h"
#include "fit/SoundFit.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <vips/vips8>

namespace {

using vips::VImage;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

VImage Srgb(const VImage& image) {
    return image.cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Something like a photo: soft light across the frame, a few shapes and, for a photo, a little
// sensor noise.
VImage Scene(int width, int height, double shift, double noise) {
    const VImage xyz = VImage::xyz(width, height);
    const VImage x = xyz[0];
    const VImage y = xyz[1];
    VImage red = x * (200.0 / width) + 30;
    VImage green = y * (180.0 / height) + 40;
    VImage blue = (x + y) * (120.0 / (width + height)) + 60;
    VImage scene = VImage::bandjoin(std::vector<VImage>{red, green, blue});
    for (int i = 0; i < 6; ++i) {
        const double cx = width * (0.15 + 0.14 * i) + shift;
        const double cy = height * (0.3 + 0.07 * (i % 3));
        const double radius = std::min(width, height) * (0.05 + 0.02 * i);
        const VImage inside = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) < radius * radius;
        scene =
            inside.ifthenelse(std::vector<double>{40.0 * i, 220 - 30.0 * i, 90 + 20.0 * i}, scene);
    }
    if (noise > 0)
        scene = scene + VImage::gaussnoise(width, height,
                                           VImage::option()->set("mean", 0.0)->set("sigma", noise));
    return Srgb(scene);
}

void WriteWav(const std::string& path, int seconds) {
    constexpr int rate = 44100;
    std::string bytes = "RIFF____WAVEfmt ";
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(rate, 4);
    put(rate * 4, 4);
    put(4, 2);
    put(16, 2);
    bytes += "data";
    put(static_cast<std::uint32_t>(seconds) * rate * 4, 4);
    // A chord that swells and fades, as music does, so the encoder has something to code.
    for (std::int64_t i = 0; i < std::int64_t{seconds} * rate; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double swell = 0.5 + 0.4 * std::sin(2 * M_PI * 0.25 * t);
        const double left =
            swell * (0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 277.2 * t));
        const double right =
            swell * (0.3 * std::sin(2 * M_PI * 329.6 * t) + 0.2 * std::sin(2 * M_PI * 440 * t));
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(left * 32767))), 2);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(right * 32767))), 2);
    }
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
}

void Make(const std::string& folder) {
    if (VIPS_INIT("kestrova_fit_bench") != 0)
        throw vips::VError();
    Scene(4000, 3000, 0, 4)
        .jpegsave(JoinPath(folder, "photo.jpg").c_str(), VImage::option()->set("Q", 90));
    std::vector<VImage> frames;
    for (int frame = 0; frame < 100; ++frame)
        frames.push_back(Scene(480, 640, frame * 3.0, 0).copy_memory());
    VImage strip = VImage::arrayjoin(frames, VImage::option()->set("across", 1)).copy();
    strip.set(VIPS_META_PAGE_HEIGHT, 640);
    strip.set("delay", std::vector<int>(100, 80));
    strip.set("loop", 0);
    strip.gifsave(JoinPath(folder, "anim.gif").c_str(), VImage::option()->set("effort", 1));
    WriteWav(JoinPath(folder, "song.wav"), 30);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> Timed(int runs, const std::function<void(int run)>& body) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        body(run);
        times.push_back(Milliseconds(Clock::now() - start));
    }
    return times;
}

PictureFitSettings Screen() {
    PictureFitSettings settings;
    settings.width = 240;
    settings.height = 320;
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(argc == 3 && command == "make") && argc != 4) {
        std::fprintf(stderr, "usage: %s make FOLDER | %s jpeg|gif|mp3|preview FOLDER RUNS\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string folder = argv[2];
    try {
        if (command == "make") {
            Make(folder);
            return 0;
        }
        const int runs = std::max(1, std::atoi(argv[3]));
        std::vector<double> times;
        double loadMs = -1;
        if (command == "jpeg") {
            times = Timed(runs, [&](int) {
                FitPicture(JoinPath(folder, "photo.jpg"), Screen(), JoinPath(folder, "wall.jpg"));
            });
        } else if (command == "gif") {
            times = Timed(runs, [&](int) {
                FitPicture(JoinPath(folder, "anim.gif"), Screen(),
                           JoinPath(folder, "anim-fit.gif"));
            });
        } else if (command == "mp3") {
            SoundFitSettings settings;
            times = Timed(runs, [&](int) {
                FitSound(JoinPath(folder, "song.wav"), settings, JoinPath(folder, "song.mp3"));
            });
        } else if (command == "preview") {
            const auto start = Clock::now();
            FitPreview preview(JoinPath(folder, "photo.jpg"));
            loadMs = Milliseconds(Clock::now() - start);
            PictureFitSettings settings = Screen();
            settings.format = FitFormat::Jpeg;
            times = Timed(runs, [&](int run) {
                // A 3:4 frame half the photo's height, dragged across it a few pixels at a time.
                settings.crop = FitRect{(run * 37) % 2800, 700, 1125, 1500};
                preview.Render(settings);
            });
        } else {
            std::fprintf(stderr, "unknown case %s\n", command.c_str());
            return 2;
        }
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("median_ms=%.2f peak_rss_kib=%ld", Median(times), usage.ru_maxrss);
        if (loadMs >= 0)
            std::printf(" load_ms=%.2f", loadMs);
        std::printf("\n");
    } catch (const KestrovaError& error) {
        std::fprintf(stderr, "%s\n", ErrorBoxText(error.what()).c_str());
        return 1;
    } catch (const vips::VError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
