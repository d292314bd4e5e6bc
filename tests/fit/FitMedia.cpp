/*
 * Builds the pictures and sounds the fit tests feed in, and reads back what comes out. Pictures
 * are composed with libvips from a coordinate image (xyz) and comparison masks joined by
 * ifthenelse, then passed through Srgb before saving. Animations are stacked vertically into one
 * strip, and a page height tells the GIF saver where each frame ends. The header-only PNG and the
 * WAV are assembled byte by byte with the endian writers and zlib. Every libvips writer calls
 * StartVips first, and Probe and EncodeOgg run outside programs through test::Run, throwing
 * std::runtime_error when they exit non-zero.
 */
#include "FitMedia.h"

#include "TestSupport.h"
#include "fit/VipsLibrary.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <zlib.h>

namespace fitmedia {

namespace {

using vips::VImage;

// Arithmetic with double constants and comparisons leaves images that are not 8-bit sRGB; each
// writer passes its final image through here, so the saver sees uchar bands tagged sRGB.
VImage Srgb(const VImage& image) {
    return image.cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Adds one constant per band to a three-band black image, so every pixel is (red, green, blue);
// the Colour's alpha is not used here.
VImage Plain(int width, int height, const Colour& colour) {
    return VImage::black(width, height, VImage::option()->set("bands", 3)) +
           std::vector<double>{static_cast<double>(colour.red), static_cast<double>(colour.green),
                               static_cast<double>(colour.blue)};
}

// Most significant byte first, as PNG stores numbers: 2000 gives the bytes 0, 0, 7, 208.
void PutBigEndian(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

// Least significant byte first, as WAV stores numbers; only the low size bytes are written, so 16
// with size 2 gives 16, 0.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The length counts the data alone, while the CRC-32 covers type and data together; IEND with
// empty data gets length 0 and a CRC over its type only.
void PutPngChunk(std::string& bytes, const std::string& type, const std::string& data) {
    PutBigEndian(bytes, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    bytes += body;
    PutBigEndian(bytes, static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

} // namespace

void WritePhotoJpeg(const std::string& path, int width, int height, int cx, int cy, int radius) {
    StartVips();
    // Noise around mid grey keeps the background from being flat, so the red disc is the one part
    // that stands out.
    const VImage grey =
        VImage::gaussnoise(width, height, VImage::option()->set("mean", 128.0)->set("sigma", 12.0))
            .cast(VIPS_FORMAT_UCHAR);
    const VImage background = Srgb(VImage::bandjoin(std::vector<VImage>{grey, grey, grey}));
    const VImage xyz = VImage::xyz(width, height);
    // xyz gives each pixel its own x and y in two bands; dx and dy are offsets from the disc's
    // centre.
    const VImage dx = xyz[0] - cx;
    const VImage dy = xyz[1] - cy;
    // The squared radius is computed in double: a radius of 250 compares against 62500.
    const VImage inside = (dx * dx + dy * dy) < static_cast<double>(radius) * radius;
    Srgb(inside.ifthenelse(std::vector<double>{220, 30, 30}, background))
        .jpegsave(path.c_str(), VImage::option()->set("Q", 90));
}

void WriteQuadrants(const std::string& path, int width, int height) {
    StartVips();
    const VImage xyz = VImage::xyz(width, height);
    // Integer halves: a width of 2000 puts columns 0 to 999 on the left, and a height of 2000 puts
    // rows 0 to 999 on top.
    const VImage left = xyz[0] < width / 2;
    const VImage top = xyz[1] < height / 2;
    const VImage upper =
        left.ifthenelse(Plain(width, height, {255, 0, 0}), Plain(width, height, {0, 255, 0}));
    const VImage lower =
        left.ifthenelse(Plain(width, height, {0, 0, 255}), Plain(width, height, {255, 255, 255}));
    Srgb(top.ifthenelse(upper, lower)).write_to_file(path.c_str());
}

void WriteHalfClearPng(const std::string& path, int width, int height) {
    StartVips();
    // The comparison gives 255 where true and 0 elsewhere, usable directly as alpha: for a width
    // of 200, columns 100 to 199 are opaque.
    const VImage alpha = VImage::xyz(width, height)[0] >= width / 2;
    Srgb(Plain(width, height, {255, 0, 0}).bandjoin(alpha)).pngsave(path.c_str());
}

void WriteAnimatedGif(const std::string& path, int width, int height,
                      const std::vector<Colour>& colours, const std::vector<int>& delays,
                      int loop) {
    StartVips();
    const VImage xyz = VImage::xyz(width, height);
    // True only in the top-left quarter, which becomes transparent in every frame.
    const VImage clear = (xyz[0] < width / 2) & (xyz[1] < height / 2);
    const VImage alpha = clear.ifthenelse(std::vector<double>{0}, std::vector<double>{255});
    std::vector<VImage> frames;
    for (const Colour& colour : colours)
        frames.push_back(Srgb(Plain(width, height, colour).bandjoin(alpha)));
    // across 1 stacks the frames vertically into one image as many heights tall as there are
    // colours; copy gives an image of its own, so setting metadata below leaves the joined images
    // untouched.
    VImage strip = Srgb(VImage::arrayjoin(frames, VImage::option()->set("across", 1))).copy();
    strip.set(VIPS_META_PAGE_HEIGHT, height);
    // One delay per frame, in the order of the colours.
    strip.set("delay", delays);
    strip.set("loop", loop);
    strip.gifsave(path.c_str());
}

void WritePatchedGif(const std::string& path, int width, int height, const Colour& background,
                     const std::vector<Patch>& patches) {
    StartVips();
    // Four bands: the colour plus a constant alpha plane, so a patch or background with alpha 0 is
    // fully clear.
    const auto rgba = [&](const Colour& colour) {
        return Plain(width, height, colour)
            .bandjoin((VImage::black(width, height) + colour.alpha).cast(VIPS_FORMAT_UCHAR));
    };
    const VImage xyz = VImage::xyz(width, height);
    std::vector<VImage> frames;
    for (const Patch& patch : patches) {
        // Half-open bounds: a patch at x 40 with width 40 covers columns 40 to 79, and a width or
        // height of 0 covers nothing, leaving that frame all background.
        const VImage inside = (xyz[0] >= patch.x) & (xyz[0] < patch.x + patch.width) &
                              (xyz[1] >= patch.y) & (xyz[1] < patch.y + patch.height);
        frames.push_back(Srgb(inside.ifthenelse(rgba(patch.colour), rgba(background))));
    }
    VImage strip = Srgb(VImage::arrayjoin(frames, VImage::option()->set("across", 1))).copy();
    strip.set(VIPS_META_PAGE_HEIGHT, height);
    strip.set("delay", std::vector<int>(patches.size(), 100));
    strip.set("loop", 0);
    strip.gifsave(path.c_str());
}

void WriteTurnedJpeg(const std::string& path, int width, int height, int orientation) {
    StartVips();
    // A width of 300 makes columns 0 to 99 red.
    const VImage left = VImage::xyz(width, height)[0] < width / 3;
    VImage image =
        Srgb(left.ifthenelse(Plain(width, height, {255, 0, 0}), Plain(width, height, {0, 0, 255})))
            .copy();
    // Only the tag is set; the stored pixels stay width by height.
    image.set(VIPS_META_ORIENTATION, orientation);
    image.jpegsave(path.c_str(), VImage::option()->set("Q", 95));
}

// Written by hand rather than with libvips, so the header can claim far more pixels than the data
// holds: 20000 by 20000 claims 400 megapixels while the IDAT carries 4096 zero bytes.
void WritePngHeaderOnly(const std::string& path, int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    PutPngChunk(bytes, "IHDR", header);
    // The first rows only: enough for a reader to take the header as a picture's.
    std::string rows(4096, '\0');
    // compressBound is zlib's upper limit on the output, so packed is always big enough; compress
    // lowers packedSize to the bytes used, and only those go into the IDAT.
    std::string packed(compressBound(rows.size()), '\0');
    uLongf packedSize = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    PutPngChunk(bytes, "IDAT", packed.substr(0, packedSize));
    PutPngChunk(bytes, "IEND", "");
    test::WriteFile(path, bytes);
}

void WriteToneWav(const std::string& path, int rate, int channels, double silence, double tone,
                  double amplitude) {
    // Frame counts truncate: rate 8000 with 0.1 s gives 800, so the file holds 800 silent, 800
    // sounding and 800 silent frames, 2400 in all.
    const auto silent = static_cast<std::int64_t>(silence * rate);
    const auto sounding = static_cast<std::int64_t>(tone * rate);
    const std::int64_t frames = 2 * silent + sounding;
    std::string samples;
    for (std::int64_t i = 0; i < frames; ++i) {
        double value = 0;
        if (i >= silent && i < silent + sounding)
            value = amplitude * std::sin(2 * M_PI * 440.0 * static_cast<double>(i - silent) / rate);
        // Scaled to 16-bit full scale, so amplitude 0.5 peaks at 16384; each channel gets the same
        // sample.
        const auto sample = static_cast<std::int16_t>(std::lround(value * 32767));
        for (int channel = 0; channel < channels; ++channel)
            PutLittleEndian(samples, static_cast<std::uint16_t>(sample), 2);
    }
    std::string bytes = "RIFF";
    // The RIFF size counts everything after it: 36 bytes of WAVE tag, fmt chunk and data header,
    // plus the samples, so 2400 mono frames give 36 + 4800.
    PutLittleEndian(bytes, static_cast<std::uint32_t>(36 + samples.size()), 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // PCM
    PutLittleEndian(bytes, static_cast<std::uint32_t>(channels), 2);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(rate), 4);
    // Byte rate and block align follow from 2 bytes per sample: 8000 Hz mono gives 16000 and 2.
    PutLittleEndian(bytes, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(channels * 2), 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, static_cast<std::uint32_t>(samples.size()), 4);
    test::WriteFile(path, bytes + samples);
}

void EncodeOgg(const std::string& wav, const std::string& ogg) {
    // Both paths are shell-quoted; -nostdin keeps ffmpeg off the test's input, -v error leaves
    // only errors in the output, and -y writes over an existing OGG.
    const test::CommandResult result =
        test::Run("ffmpeg -nostdin -v error -y -i " + test::ShellQuote(wav) +
                  " -c:a libvorbis -q:a 4 " + test::ShellQuote(ogg));
    if (result.exitCode != 0)
        throw std::runtime_error("ffmpeg cannot make the OGG: " + result.output);
}

std::map<std::string, std::string> Probe(const std::string& kind, const std::string& path,
                                         const std::vector<std::string>& points) {
    // KESTROVA_TEST_TOOLS is joined to its neighbouring literals at compile time, so it must
    // expand to a string literal; kind and the points go in unquoted and must hold no shell
    // characters.
    std::string command = "/usr/bin/python3 " KESTROVA_TEST_TOOLS "/fit_probe.py " + kind + " " +
                          test::ShellQuote(path);
    for (const std::string& point : points)
        command += " " + point;
    const test::CommandResult result = test::Run(command);
    if (result.exitCode != 0)
        throw std::runtime_error("fit_probe.py failed on " + path + ": " + result.output);
    std::map<std::string, std::string> fields;
    std::istringstream lines(result.output);
    // Each line splits at its first '=', so a value may contain '='; lines without one are
    // skipped, and a repeated key keeps its last value.
    for (std::string line; std::getline(lines, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    return fields;
}

std::set<std::string> FolderNames(const std::string& folder) {
    std::set<std::string> names;
    // Only the folder's own entries, not what lies below them; a set makes before and after
    // comparisons independent of listing order.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace fitmedia
