/*
 * Holds a reduced copy of the source's first frame so that Render can repeat FitPicture's crop,
 * plan and FitFrame steps on it for the dialog. Crops are always given in the source's full
 * upright pixels. Render scales them into the copy's pixels and caches saliency crops per aspect.
 */
#include "FitPreview.h"

#include "FitError.h"
#include "FitPlan.h"
#include "FrameFit.h"
#include "PictureSource.h"
#include "VipsLibrary.h"

#include <cstring>

struct FitPreview::Copy {
    vips::VImage image; // the first frame, upright, reduced, in memory
};

FitPreview::FitPreview(const std::string& source, int longestSide) : source_(source) {
    StartVips();
    const PictureSource picture(source);
    // The full size is read before reducing, since crops and CheckCrop work in the source's pixels
    // and not the copy's.
    width_ = picture.Width();
    height_ = picture.Height();
    try {
        copy_ = std::make_unique<Copy>(Copy{picture.Reduced(longestSide)});
    } catch (const vips::VError& error) {
        ThrowVipsFailure(source, error);
    }
}

FitPreview::~FitPreview() = default;

FitRect FitPreview::SaliencyCrop(int aspectWidth, int aspectHeight) {
    const std::pair<int, int> aspect{aspectWidth, aspectHeight};
    auto found = saliency_.find(aspect);
    // The cache is keyed by the aspect pair, so asking again for the same aspect does not repeat
    // the saliency search.
    if (found == saliency_.end())
        // From the file as FitPicture takes it, so the frame starts where a fit without a crop
        // puts it.
        found = saliency_.emplace(aspect, ::SaliencyCrop(source_, aspectWidth, aspectHeight)).first;
    return found->second;
}

PreviewImage FitPreview::Render(const PictureFitSettings& settings) {
    CheckFitSize(settings.width, settings.height);
    FitRect crop = settings.crop.value_or(FitRect{0, 0, width_, height_});
    // Without a crop, FillAndCrop starts from the saliency crop for the element's aspect, matching
    // what FitPicture writes.
    if (!settings.crop && settings.mode == FitMode::FillAndCrop)
        crop = SaliencyCrop(settings.width, settings.height);
    // A crop the user gave may still lie outside the picture, so every crop is checked here.
    CheckCrop(crop, width_, height_);
    const FitPlan plan = PlanFit(crop, settings);
    const vips::VImage& copy = copy_->image;
    const bool keepAlpha = settings.format != FitFormat::Jpeg;
    PreviewImage preview;
    try {
        // The ratios map the plan's source pixels onto the reduced copy, for example 1024/4000
        // across for a 4000-pixel-wide source.
        vips::VImage image =
            FitFrame(copy, static_cast<double>(copy.width()) / width_,
                     static_cast<double>(copy.height()) / height_, plan, settings, keepAlpha);
        // An opaque alpha band is added to an image without one, so each pixel is written as four
        // bytes, as the rgba rows expect.
        if (!image.has_alpha())
            image = image.bandjoin_const({255});
        std::size_t size = 0;
        // write_to_memory hands over a buffer freed with g_free, so the unique_ptr frees it even
        // when resize or the copy throws.
        std::unique_ptr<void, decltype(&g_free)> pixels(image.write_to_memory(&size), &g_free);
        preview.width = image.width();
        preview.height = image.height();
        preview.rgba.resize(size);
        std::memcpy(preview.rgba.data(), pixels.get(), size);
    } catch (const vips::VError& error) {
        ThrowVipsFailure(source_, error);
    }
    return preview;
}
