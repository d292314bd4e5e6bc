#include "FrameFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One edge of the region in the frame's pixels.
int Edge(double position, int limit) {
    return std::clamp(static_cast<int>(std::lround(position)), 0, limit);
}

} // namespace

vips::VImage FitFrame(const vips::VImage& frame, double scaleX, double scaleY, const FitPlan& plan,
                      const PictureFitSettings& settings, bool keepAlpha,
                      const FrameScaling& scaling) {
    const FitRect& region = plan.region;
    const int left = Edge(region.x * scaleX, frame.width() - 1);
    const int top = Edge(region.y * scaleY, frame.height() - 1);
    const int right = std::max(Edge((region.x + region.width) * scaleX, frame.width()), left + 1);
    const int bottom = std::max(Edge((region.y + region.height) * scaleY, frame.height()), top + 1);
    vips::VImage image = frame.extract_area(left, top, right - left, bottom - top).copy();
    // The cut is one frame now: a frame height left over from the strip would make it look
    // like an animation to what follows.
    image.remove(VIPS_META_PAGE_HEIGHT);
    image.remove(VIPS_META_N_PAGES);
    // The phone knows nothing of colour profiles: a picture with one (a camera's Display P3, a
    // printer's CMYK) is turned into plain sRGB; one without is sRGB already or needs only its
    // bands and depth changed.
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0)
        image = image.icc_transform("srgb", vips::VImage::option()->set("embedded", true));
    else if (image.interpretation() != VIPS_INTERPRETATION_sRGB)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    const double scaleWidth = static_cast<double>(plan.innerWidth) / image.width();
    vips::VOption* resize =
        vips::VImage::option()
            ->set("vscale", static_cast<double>(plan.innerHeight) / image.height())
            ->set("kernel", scaling.kernel);
    // Scaled with the colour weighted by the alpha, or the colour hidden under clear pixels
    // would bleed into the edges of the picture.
    if (image.has_alpha() && !scaling.opaque)
        image =
            image.premultiply().resize(scaleWidth, resize).unpremultiply().cast(VIPS_FORMAT_UCHAR);
    else
        image = image.resize(scaleWidth, resize);
    if (image.width() != plan.innerWidth || image.height() != plan.innerHeight)
        image = image.gravity(VIPS_COMPASS_DIRECTION_CENTRE, plan.innerWidth, plan.innerHeight,
                              vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));

    const FitColour& colour = settings.background;
    const std::vector<double> opaque{static_cast<double>(colour.red),
                                     static_cast<double>(colour.green),
                                     static_cast<double>(colour.blue)};
    if (plan.innerWidth != settings.width || plan.innerHeight != settings.height) {
        if (keepAlpha && colour.alpha < 255 && !image.has_alpha())
            image = image.bandjoin_const({255});
        std::vector<double> background = opaque;
        if (image.has_alpha())
            background.push_back(colour.alpha);
        image = image.embed(plan.left, plan.top, settings.width, settings.height,
                            vips::VImage::option()
                                ->set("extend", VIPS_EXTEND_BACKGROUND)
                                ->set("background", background));
    }
    if (!keepAlpha && image.has_alpha())
        image = image.flatten(vips::VImage::option()->set("background", opaque))
                    .cast(VIPS_FORMAT_UCHAR);
    return image;
}
