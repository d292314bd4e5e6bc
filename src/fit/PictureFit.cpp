#include "PictureFit.h"

#include "AnimatedGif.h"
#include "FitError.h"
#include "FitOutput.h"
#include "FitPlan.h"
#include "FrameFit.h"
#include "PictureSource.h"
#include "ShareOut.h"
#include "VipsLibrary.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

/// The size the saliency measure looks at: enough to tell a face from the background, small
/// enough to take a few milliseconds.
constexpr int SaliencySide = 400;

/// The kernel an animation's frames are scaled with. They come from a palette of at most 256
/// colours and go back into one, dithered, where lanczos3's sharper edges hardly show; its wider
/// kernel makes libvips' horizontal pass, plain C code, the largest part of an animation's fit,
/// and with this one the whole fit takes about a fifth less time.
constexpr VipsKernel FrameKernel = VIPS_KERNEL_LINEAR;

/// Beyond this many pixels, a still decoded for its fit is not also kept whole in memory to
/// find its saliency crop; it is read a second time, reduced, instead.
constexpr double MaxKeptMegapixels = 16;

/// Where the largest rectangle of the aspect in the picture keeps its subject, found in upright,
/// the picture the right way up at any scale.
FitRect SaliencyIn(const vips::VImage& upright, const PictureSource& picture, int aspectWidth,
                   int aspectHeight) {
    const FitRect largest =
        LargestOfAspect(picture.Width(), picture.Height(), aspectWidth, aspectHeight);
    if (largest.width == picture.Width() && largest.height == picture.Height())
        return largest;
    vips::VImage reduced = upright;
    const int longest = std::max(upright.width(), upright.height());
    if (longest > SaliencySide)
        reduced = upright.resize(static_cast<double>(SaliencySide) / longest);
    if (reduced.interpretation() != VIPS_INTERPRETATION_sRGB)
        reduced = reduced.colourspace(VIPS_INTERPRETATION_sRGB);
    const double scaleX = static_cast<double>(reduced.width()) / picture.Width();
    const double scaleY = static_cast<double>(reduced.height()) / picture.Height();
    const int width =
        std::clamp(static_cast<int>(std::lround(largest.width * scaleX)), 1, reduced.width());
    const int height =
        std::clamp(static_cast<int>(std::lround(largest.height * scaleY)), 1, reduced.height());
    int attentionX = 0;
    int attentionY = 0;
    reduced.smartcrop(width, height,
                      vips::VImage::option()
                          ->set("interesting", VIPS_INTERESTING_ATTENTION)
                          ->set("attention_x", &attentionX)
                          ->set("attention_y", &attentionY));
    // Centred on the point of interest, as smartcrop itself places its crop, but in the
    // source's own pixels rather than the reduced copy's.
    FitRect crop = largest;
    crop.x = std::clamp(static_cast<int>(std::lround(attentionX / scaleX - largest.width / 2.0)), 0,
                        picture.Width() - largest.width);
    crop.y = std::clamp(static_cast<int>(std::lround(attentionY / scaleY - largest.height / 2.0)),
                        0, picture.Height() - largest.height);
    return crop;
}

/// Whether every pixel of a frame in memory is opaque, as every pixel of most animations is: such
/// a frame is scaled in 8 bits as it is, not weighted by its alpha in floating point. A look at
/// its bytes takes less time than a libvips pipeline takes to start.
bool AllOpaque(const vips::VImage& frame) {
    if (!frame.has_alpha())
        return true;
    if (frame.format() != VIPS_FORMAT_UCHAR)
        return false;
    const auto* data = static_cast<const unsigned char*>(frame.data());
    const std::size_t bands = std::size_t(frame.bands());
    const std::size_t size = std::size_t(frame.width()) * std::size_t(frame.height()) * bands;
    for (std::size_t alpha = bands - 1; alpha < size; alpha += bands)
        if (data[alpha] != 255)
            return false;
    return true;
}

/// image, computed by the calling thread alone: the frames of an animation are fitted one on
/// each core already, and a pool of libvips threads for each frame would only keep the cores
/// switching between them.
vips::VImage OnThisThread(const vips::VImage& image) {
    vips::VImage alone = image.copy();
    alone.set(VIPS_META_CONCURRENCY, 1);
    return alone.copy_memory();
}

/// Copies an 8-bit RGB or RGBA image in memory to out as RGBA, opaque where it has no alpha.
void CopyAsRgba(const vips::VImage& image, unsigned char* out) {
    const auto* in = static_cast<const unsigned char*>(image.data());
    const std::size_t pixels = std::size_t(image.width()) * std::size_t(image.height());
    if (image.bands() == 4) {
        std::copy_n(in, pixels * 4, out);
        return;
    }
    for (std::size_t pixel = 0; pixel < pixels; ++pixel, in += 3, out += 4) {
        std::copy_n(in, 3, out);
        out[3] = 255;
    }
}

std::string Encode(const vips::VImage& image, FitFormat format,
                   const PictureFitSettings& settings) {
    if (format == FitFormat::Jpeg)
        // Baseline, never progressive: the phone's decoder knows no progressive JPEG.
        return BlobBytes(image.jpegsave_buffer(vips::VImage::option()
                                                   ->set("Q", settings.quality)
                                                   ->set("interlace", false)
                                                   ->set("optimize_coding", true)
                                                   ->set("strip", true)));
    return BlobBytes(
        image.pngsave_buffer(vips::VImage::option()->set("compression", 9)->set("strip", true)));
}

/// The pixels of an 8-bit image, computed.
std::vector<unsigned char> Pixels(const vips::VImage& image) {
    const vips::VImage computed = image.copy_memory();
    const auto* data = static_cast<const unsigned char*>(computed.data());
    return std::vector<unsigned char>(data, data + std::size_t(computed.width()) *
                                                       std::size_t(computed.height()) *
                                                       std::size_t(computed.bands()));
}

/// Every frame of the animation in loaded fitted as the plan says, as RGBA, one after the other.
/// The decoder reads the frames in their order, one at a time, while the frames it has read are
/// fitted on the other cores, each kept only at its new size: a hundred pipelines side by side
/// would each hold buffers of the frame they read.
std::vector<unsigned char> FitFrames(const vips::VImage& loaded, int frames, double scaleX,
                                     double scaleY, const FitPlan& plan,
                                     const PictureFitSettings& settings) {
    const int pageHeight = loaded.height() / frames;
    const std::size_t frameBytes = std::size_t(settings.width) * std::size_t(settings.height) * 4;
    std::vector<unsigned char> pixels(frameBytes * std::size_t(frames));
    ShareOut(std::size_t(frames), CoreCount(), [&](std::size_t frame, unsigned, Turns& turns) {
        vips::VImage decoded;
        turns.Take(frame, [&] {
            decoded = OnThisThread(
                loaded.extract_area(0, int(frame) * pageHeight, loaded.width(), pageHeight));
        });
        const vips::VImage fitted = OnThisThread(FitFrame(decoded, scaleX, scaleY, plan, settings,
                                                          true, {AllOpaque(decoded), FrameKernel}));
        if (std::size_t(fitted.width()) * std::size_t(fitted.height()) * 4 != frameBytes)
            throw std::logic_error("a fitted frame is not the element's size");
        CopyAsRgba(fitted, pixels.data() + frame * frameBytes);
    });
    return pixels;
}

/// The frames as a GIF with the delays and the loop count of the animation they were fitted
/// from. Photos are dithered: their gradients would show bands in 256 colours.
std::string EncodeGif(const std::vector<unsigned char>& pixels, int channels, int frames,
                      const vips::VImage& loaded, const PictureFitSettings& settings,
                      const std::string& source) {
    GifFrames gif{pixels, settings.width, settings.height, channels, std::vector<int>(frames, 0)};
    if (frames > 1 && loaded.get_typeof("delay") != 0) {
        const std::vector<int> delays = loaded.get_array_int("delay");
        std::copy_n(delays.begin(), std::min<std::size_t>(delays.size(), frames),
                    gif.delays.begin());
    }
    if (frames > 1 && loaded.get_typeof("loop") != 0)
        gif.plays = loaded.get_int("loop");
    try {
        return EncodeAnimatedGif(gif, GifDither::Normal);
    } catch (const PictureError& error) {
        throw FitError(FitProblem::ConversionFailed, {FullPath(source), error.what()});
    }
}

} // namespace

void FitPicture(const std::string& source, const PictureFitSettings& settings,
                const std::string& output) {
    const FitFormat format = ChooseOutputFormat(settings.format, output, true);
    CheckFitSize(settings.width, settings.height);
    if (format == FitFormat::Jpeg && (settings.quality < 1 || settings.quality > 100))
        throw FitError(FitProblem::BadQuality, {std::to_string(settings.quality)});
    CheckFitOutput(source, output);
    StartVips();
    const PictureSource picture(source);
    std::string bytes;
    try {
        const int frames = format == FitFormat::Gif ? picture.Frames() : 1;
        const FitRect whole{0, 0, picture.Width(), picture.Height()};
        FitRect crop = settings.crop.value_or(whole);
        if (!settings.crop && settings.mode == FitMode::FillAndCrop)
            // Its size is known before its place, and with it how far the JPEG may be shrunk.
            crop =
                LargestOfAspect(picture.Width(), picture.Height(), settings.width, settings.height);
        // A crop of the whole picture has only the one place.
        const bool saliency = !settings.crop && crop != whole;
        CheckCrop(crop, picture.Width(), picture.Height());
        vips::VImage loaded = picture.Load(ShrinkOnLoad(PlanFit(crop, settings)), frames > 1);
        if (saliency) {
            // A photo is decoded once, for its saliency and its fit alike; an animation's
            // first frame or a huge still is looked at in a reduced copy of its own.
            if (frames == 1 &&
                static_cast<double>(loaded.width()) * loaded.height() <= MaxKeptMegapixels * 1e6) {
                loaded = loaded.copy_memory();
                crop = SaliencyIn(loaded, picture, settings.width, settings.height);
            } else {
                crop = SaliencyIn(picture.Reduced(SaliencySide), picture, settings.width,
                                  settings.height);
            }
        }
        const FitPlan plan = PlanFit(crop, settings);
        const int pageHeight = loaded.height() / frames;
        const double scaleX = static_cast<double>(loaded.width()) / picture.Width();
        const double scaleY = static_cast<double>(pageHeight) / picture.Height();
        const bool keepAlpha = format != FitFormat::Jpeg;
        if (frames == 1) {
            const vips::VImage fitted = FitFrame(loaded, scaleX, scaleY, plan, settings, keepAlpha);
            bytes = format == FitFormat::Gif
                        ? EncodeGif(Pixels(fitted), fitted.bands(), 1, loaded, settings, source)
                        : Encode(fitted, format, settings);
        } else {
            const std::vector<unsigned char> pixels =
                FitFrames(loaded, frames, scaleX, scaleY, plan, settings);
            bytes = EncodeGif(pixels, 4, frames, loaded, settings, source);
        }
    } catch (const vips::VError& error) {
        ThrowVipsFailure(source, error);
    }
    WriteFitOutput(output, bytes);
}

FitRect SaliencyCrop(const std::string& source, int aspectWidth, int aspectHeight) {
    if (aspectWidth < 1 || aspectHeight < 1)
        throw FitError(FitProblem::BadTargetSize,
                       {std::to_string(aspectWidth) + "x" + std::to_string(aspectHeight),
                        std::to_string(FitMaxWidth) + "x" + std::to_string(FitMaxHeight)});
    StartVips();
    const PictureSource picture(source);
    try {
        return SaliencyIn(picture.Reduced(SaliencySide), picture, aspectWidth, aspectHeight);
    } catch (const vips::VError& error) {
        ThrowVipsFailure(source, error);
    }
}
