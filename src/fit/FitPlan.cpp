/*
 * Checks a target size and a crop, then works out in integer pixels which part of the source
 * becomes which part of the element. PlanFit turns a checked crop and the settings into a FitPlan.
 * ShrinkOnLoad then reads that plan to pick a JPEG decode shrink.
 */
#include "FitPlan.h"

#include "FitError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

int Rounded(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

void CheckFitSize(int width, int height) {
    // Both sides are checked against the FitMax limits, so a size of 0, a negative size, or a size
    // larger than the screen is refused.
    if (width < 1 || height < 1 || width > FitMaxWidth || height > FitMaxHeight)
        throw FitError(FitProblem::BadTargetSize,
                       {SizeText(width, height), SizeText(FitMaxWidth, FitMaxHeight)});
}

void CheckCrop(const FitRect& crop, int pictureWidth, int pictureHeight) {
    // In 64 bits, so a crop near INT_MAX cannot wrap round into the picture.
    const std::int64_t right = std::int64_t{crop.x} + crop.width;
    const std::int64_t bottom = std::int64_t{crop.y} + crop.height;
    // For example, a crop at x 10 that is 100 wide, in a picture 100 wide, gives right 110, which
    // is larger than 100, so it is refused.
    if (crop.x < 0 || crop.y < 0 || crop.width < 1 || crop.height < 1 || right > pictureWidth ||
        bottom > pictureHeight)
        throw FitError(FitProblem::CropOutside,
                       {std::to_string(crop.x) + "," + std::to_string(crop.y) + "," +
                            std::to_string(crop.width) + "," + std::to_string(crop.height),
                        SizeText(pictureWidth, pictureHeight)});
}

// The result keeps at least 1 pixel on each side and never exceeds the picture. The aspect sides
// are used as divisors, so they must be positive.
FitRect LargestOfAspect(int pictureWidth, int pictureHeight, int aspectWidth, int aspectHeight) {
    FitRect rect{0, 0, pictureWidth, pictureHeight};
    // The cross products compare the two aspects without dividing. For a 4000x3000 picture and a
    // 1:1 aspect, 4000 is greater than 3000, so the picture is too wide: the width becomes 3000
    // and x becomes (4000-3000)/2, which is 500.
    if (std::int64_t{pictureWidth} * aspectHeight > std::int64_t{pictureHeight} * aspectWidth)
        rect.width =
            std::clamp(Rounded(static_cast<double>(pictureHeight) * aspectWidth / aspectHeight), 1,
                       pictureWidth);
    else
        rect.height =
            std::clamp(Rounded(static_cast<double>(pictureWidth) * aspectHeight / aspectWidth), 1,
                       pictureHeight);
    rect.x = (pictureWidth - rect.width) / 2;
    rect.y = (pictureHeight - rect.height) / 2;
    return rect;
}

// The crop must already have passed CheckCrop. Every mode starts from the whole crop scaled to the
// full element size at 0,0, and only some modes change that.
FitPlan PlanFit(const FitRect& crop, const PictureFitSettings& settings) {
    FitPlan plan;
    plan.region = crop;
    plan.innerWidth = settings.width;
    plan.innerHeight = settings.height;
    switch (settings.mode) {
    case FitMode::FillAndCrop: {
        const FitRect kept =
            LargestOfAspect(crop.width, crop.height, settings.width, settings.height);
        // kept is relative to the crop, so it is shifted by the crop's origin back into the
        // source's pixels.
        plan.region = {crop.x + kept.x, crop.y + kept.y, kept.width, kept.height};
        break;
    }
    case FitMode::FitInside: {
        // The smaller ratio keeps the whole crop inside the element. For a 400x200 crop into
        // 100x100, the scale is 0.25, giving an inner size of 100x50 placed at left 0 and top 25.
        const double scale = std::min(static_cast<double>(settings.width) / crop.width,
                                      static_cast<double>(settings.height) / crop.height);
        plan.innerWidth = std::clamp(Rounded(crop.width * scale), 1, settings.width);
        plan.innerHeight = std::clamp(Rounded(crop.height * scale), 1, settings.height);
        plan.left = (settings.width - plan.innerWidth) / 2;
        plan.top = (settings.height - plan.innerHeight) / 2;
        break;
    }
    // Stretch keeps the whole crop and the whole element, so the two aspects may differ and the
    // picture is distorted.
    case FitMode::Stretch:
        break;
    }
    return plan;
}

int ShrinkOnLoad(const FitPlan& plan) {
    // The smaller of the two ratios sets the limit. For a 4000x3000 region into 240x320, the
    // ratios are 16.7 and 9.4, so 9.4 is used. It is not at least 16, so the shrink is not 8, but
    // it is at least 8, so the shrink is 4.
    const double reduction = std::min(static_cast<double>(plan.region.width) / plan.innerWidth,
                                      static_cast<double>(plan.region.height) / plan.innerHeight);
    for (int shrink : {8, 4, 2})
        if (reduction >= 2.0 * shrink)
            return shrink;
    return 1;
}
