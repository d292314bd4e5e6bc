#include "PictureSource.h"

#include "FitError.h"
#include "SourceBytes.h"
#include "VipsLibrary.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace {

/// Beyond this many pixels in all its frames a picture is refused before it is decoded: a
/// small file can claim a huge size, and no photo comes near it.
constexpr double MaxSourceMegapixels = 256;

// Only these loaders' pages are frames in time; a TIFF's or a PDF's pages are not.
bool LoadsAnimations(const std::string& loader) {
    return loader.starts_with("gifload") || loader.starts_with("webpload");
}

} // namespace

PictureSource::PictureSource(const std::string& path) : path_(path), file_(ReadSourceBytes(path)) {
    const std::string_view bytes = file_.Bytes();
    // libvips picks its loader by the content; ImageMagick's claims almost anything and only
    // fails when it reads the header, so a header that cannot be read means no picture either.
    if (bytes.empty() || vips_foreign_find_load_buffer(bytes.data(), bytes.size()) == nullptr) {
        vips_error_clear();
        throw FitError(FitProblem::NotAPicture, {FullPath(path)});
    }
    try {
        // Reads the headers only; no pixel is decoded until something asks for one.
        const vips::VImage header =
            vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "",
                                          vips::VImage::option()
                                              ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                              ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        if (header.get_typeof(VIPS_META_LOADER) != 0)
            loader_ = header.get_string(VIPS_META_LOADER);
        if (header.get_typeof(VIPS_META_ORIENTATION) != 0)
            orientation_ = header.get_int(VIPS_META_ORIENTATION);
        if (orientation_ < 1 || orientation_ > 8)
            orientation_ = 1;
        if (header.get_typeof(VIPS_META_N_PAGES) != 0 && LoadsAnimations(loader_))
            frames_ = std::max(1, header.get_int(VIPS_META_N_PAGES));
        width_ = header.width();
        height_ = header.height();
    } catch (const vips::VError&) {
        vips_error_clear();
        throw FitError(FitProblem::NotAPicture, {FullPath(path)});
    }
    // Orientations 5 to 8 turn the picture a quarter.
    if (orientation_ >= 5)
        std::swap(width_, height_);
    const double megapixels = static_cast<double>(width_) * height_ * frames_ / 1e6;
    if (megapixels > MaxSourceMegapixels)
        throw FitError(FitProblem::SourceTooLarge,
                       {FullPath(path), std::to_string(static_cast<long long>(megapixels + 0.5)),
                        std::to_string(static_cast<int>(MaxSourceMegapixels))});
}

vips::VImage PictureSource::Load(int shrink, bool allFrames) const {
    const std::string_view bytes = file_.Bytes();
    // Turning a picture upright needs all of it at hand; reading strictly top to bottom keeps
    // only a few rows in memory.
    vips::VOption* options =
        vips::VImage::option()
            ->set("access", orientation_ == 1 ? VIPS_ACCESS_SEQUENTIAL : VIPS_ACCESS_RANDOM)
            ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    if (shrink > 1 && loader_.starts_with("jpegload"))
        options->set("shrink", shrink);
    if (allFrames && frames_ > 1)
        options->set("n", -1);
    vips::VImage image = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "", options);
    if (orientation_ != 1)
        image = image.autorot();
    return image;
}

vips::VImage PictureSource::Reduced(int longestSide) const {
    const std::string_view bytes = file_.Bytes();
    const VipsBlobHandle blob(vips_blob_new(nullptr, bytes.data(), bytes.size()));
    // thumbnail shrinks on load for every format that can, and turns the picture upright.
    vips::VImage reduced =
        vips::VImage::thumbnail_buffer(blob.get(), longestSide,
                                       vips::VImage::option()
                                           ->set("height", longestSide)
                                           ->set("size", VIPS_SIZE_DOWN)
                                           ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    return reduced.copy_memory();
}

void ThrowVipsFailure(const std::string& path, const vips::VError& error) {
    // The headers were read before any work began, and writing to memory does not fail: what
    // fails on the way is the decoding of the pixels.
    const std::string reason = VipsReason(error);
    vips_error_clear();
    throw FitError(FitProblem::DamagedSource, {FullPath(path), reason});
}
