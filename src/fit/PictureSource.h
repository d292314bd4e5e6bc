#pragma once
// A picture chosen to be fitted, opened once: its bytes read, the libvips loader that knows
// them, its upright size and frames read from its headers. Used by the fit, the saliency crop
// and the preview alike, so all three see the same picture.

#include "system/FileBytes.h"

#include <string>
#include <vips/vips8>

class PictureSource {
public:
    /// Throws StreamError when the file cannot be opened, FitError when it is no file, no
    /// picture whose headers libvips reads, or too large.
    explicit PictureSource(const std::string& path);

    const std::string& Path() const { return path_; }
    /// The size the right way up, as its EXIF orientation shows it; crops are given in these.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The frames of an animation (GIF, WebP); 1 for a still picture.
    int Frames() const { return frames_; }

    /// The picture upright, decoded as it is read. A JPEG is shrunk while it is decoded by
    /// shrink (1, 2, 4 or 8), other formats are read whole. With allFrames the frames of an
    /// animation lie one below the other, "page-height" apart; otherwise only the first.
    vips::VImage Load(int shrink, bool allFrames) const;

    /// The first frame upright, scaled down to lie within longestSide pixels each way (never
    /// up), decoded into memory; shrunk while decoded where the format allows.
    vips::VImage Reduced(int longestSide) const;

private:
    std::string path_;
    FileBytes file_;
    std::string loader_;
    int orientation_ = 1;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 1;
};

/// Throws the FitError a libvips failure while working on path stands for: a source whose
/// pixels cannot all be decoded.
[[noreturn]] void ThrowVipsFailure(const std::string& path, const vips::VError& error);
