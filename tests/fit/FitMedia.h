#pragma once
// What the fit tests feed the engine and how they read its results: pictures made with libvips,
// sounds written sample by sample or encoded by the ffmpeg program, and the outputs read back
// by tools/fit_probe.py (Pillow for pictures, ffprobe and ffmpeg for sounds).

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fitmedia {

struct Colour {
    int red;
    int green;
    int blue;
    int alpha = 255;
};

/// A grey, finely noisy photo with a red disc, the subject, of the given radius at cx, cy.
void WritePhotoJpeg(const std::string& path, int width, int height, int cx, int cy, int radius);

/// A picture in four quadrants: top-left red, top-right green, bottom-left blue, bottom-right
/// white; saved in the format the extension names.
void WriteQuadrants(const std::string& path, int width, int height);

/// A PNG whose left half is fully transparent and right half opaque red.
void WriteHalfClearPng(const std::string& path, int width, int height);

/// A GIF of frames of the given colours, each frame's top-left quarter transparent, with the
/// delays in milliseconds and the loop count (0: for ever).
void WriteAnimatedGif(const std::string& path, int width, int height,
                      const std::vector<Colour>& colours, const std::vector<int>& delays, int loop);

/// A rectangle of one colour painted over a frame.
struct Patch {
    int x;
    int y;
    int width;
    int height;
    Colour colour;
};

/// A GIF that loops for ever, with one frame of 100 ms for each patch: the background with the
/// patch painted over it (a clear patch leaves its pixels clear).
void WritePatchedGif(const std::string& path, int width, int height, const Colour& background,
                     const std::vector<Patch>& patches);

/// A JPEG stored width x height whose left third is red and the rest blue, tagged with an EXIF
/// orientation, so it shows turned.
void WriteTurnedJpeg(const std::string& path, int width, int height, int orientation);

/// A PNG whose header claims the size and that holds a few rows of its pixels.
void WritePngHeaderOnly(const std::string& path, int width, int height);

/// A 16-bit PCM WAV: silence, then a 440 Hz tone at amplitude (of full scale), then silence,
/// each part seconds long.
void WriteToneWav(const std::string& path, int rate, int channels, double silence, double tone,
                  double amplitude);

/// Encodes a WAV as Ogg Vorbis with the ffmpeg program.
void EncodeOgg(const std::string& wav, const std::string& ogg);

/// What fit_probe.py prints: "key=value" lines as a map. Fails the test when it fails.
std::map<std::string, std::string> Probe(const std::string& kind, const std::string& path,
                                         const std::vector<std::string>& points = {});

/// The names in a folder, to tell that a refused fit left nothing behind.
std::set<std::string> FolderNames(const std::string& folder);

} // namespace fitmedia
