#pragma once
// Encoding an animated GIF, which Qt cannot write: libvips chooses the palette, cgif writes the
// frames. Kept apart from Qt's headers, whose keywords collide with GLib's.

#include <string>
#include <vector>

/// Frames of width x height RGB pixels, 3 bytes each, stacked one under the other in rgb, each
/// shown for its delay in milliseconds; the animation loops. Throws PictureError.
std::string EncodeAnimatedGif(const std::vector<unsigned char>& rgb, int width, int height,
                              const std::vector<int>& delays);
