#pragma once
// Writing a GIF, still or animated, of frames that already have their size: libimagequant chooses
// one palette for all of them and maps each frame to it, cgif writes them. The fit's GIF output
// and the phone screens' tour both write theirs here.

#include <span>
#include <string>
#include <vector>

/// How a frame's colours are brought to the palette's.
enum class GifDither {
    None,   // each pixel its nearest colour: a flat colour stays one colour
    Normal, // errors spread to the neighbours: a photo's gradients show no bands
};

/// Frames of width x height pixels, channels bytes each (3: RGB; 4: RGBA, where a pixel less
/// than half opaque becomes clear, as GIF has nothing between), lying one under the other in
/// pixels.
struct GifFrames {
    std::span<const unsigned char> pixels;
    int width = 0;
    int height = 0;
    int channels = 3;
    /// How long each frame shows, in milliseconds; one delay for each frame.
    std::vector<int> delays;
    /// How many times an animation plays, 0 for ever (libvips' "loop" counts the same way).
    int plays = 0;
};

/// The bytes of the GIF; one frame makes a still picture. Throws PictureError.
std::string EncodeAnimatedGif(const GifFrames& frames, GifDither dither);
