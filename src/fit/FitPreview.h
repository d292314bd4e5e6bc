#pragma once
// The fit as the dialog shows it while the user moves the crop frame: the source read once,
// reduced, and kept in memory, so each new frame position renders in a few milliseconds.

#include "PictureFit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Rows of red, green, blue and alpha bytes, top row first, no padding.
struct PreviewImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class FitPreview {
public:
    /// The longest side of the copy kept: a crop of a quarter of the source still fills a
    /// screen-sized element without being scaled up.
    static constexpr int DefaultLongestSide = 1024;

    /// Reads the source's first frame, reduced to lie within longestSide pixels. Throws
    /// FitError or StreamError as FitPicture does for the source.
    explicit FitPreview(const std::string& source, int longestSide = DefaultLongestSide);
    ~FitPreview();
    FitPreview(const FitPreview&) = delete;
    FitPreview& operator=(const FitPreview&) = delete;

    /// The source's upright size, in which crops are given.
    int SourceWidth() const { return width_; }
    int SourceHeight() const { return height_; }

    /// SaliencyCrop of the source, worked out once per aspect: the frame's starting place.
    FitRect SaliencyCrop(int aspectWidth, int aspectHeight);

    /// The first frame fitted as FitPicture would write it, from the reduced copy: of the
    /// settings' size, transparency kept unless the format is JPEG. Throws FitError for a crop
    /// or size FitPicture refuses.
    PreviewImage Render(const PictureFitSettings& settings);

private:
    struct Copy;
    std::string source_;
    std::unique_ptr<Copy> copy_;
    int width_ = 0;
    int height_ = 0;
    std::map<std::pair<int, int>, FitRect> saliency_;
};
