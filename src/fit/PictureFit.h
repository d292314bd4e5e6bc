#pragma once
// Fitting a picture or an animation to an element's size: the part of it to keep, scaled to the
// size in one of three ways, written as JPEG, PNG or GIF to a new file.

#include "FitFormat.h"

#include <cstdint>
#include <optional>
#include <string>

/// A rectangle in the source's pixels, the picture taken the right way up (as its EXIF
/// orientation shows it).
struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const FitRect&) const = default;
};

enum class FitMode {
    FillAndCrop, // scaled to cover the size; what lies beyond it is cut off, evenly on both sides
    FitInside,   // scaled to lie inside the size, the rest filled with the background
    Stretch,     // scaled to the size in each direction on its own
};

struct FitColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255; // 0 leaves FitInside's border clear in a PNG or GIF

    bool operator==(const FitColour&) const = default;
};

struct PictureFitSettings {
    /// The part of the source to fit. None: for FillAndCrop the saliency crop at the size's
    /// aspect, found as SaliencyCrop finds it but in the copy the fit decodes anyway, so it may
    /// lie a few pixels from SaliencyCrop's; for the other modes, which exist to keep all of
    /// the picture, the whole.
    std::optional<FitRect> crop;
    int width = 0; // the element's size
    int height = 0;
    FitMode mode = FitMode::FillAndCrop;
    /// FitInside's border, and what a transparent picture is laid on for a JPEG.
    FitColour background;
    /// None: the one the output's extension names.
    std::optional<FitFormat> format;
    int quality = 85; // JPEG only, 1 to 100
};

/// The largest element a fit makes: the phone's screen.
inline constexpr int FitMaxWidth = 240;
inline constexpr int FitMaxHeight = 320;

/// Writes source fitted to the settings as output, a new file that is whole or not there at all.
/// An animation (a GIF or WebP of several frames) written as GIF keeps every frame, each
/// frame's delay and the loop count; written as JPEG or PNG it gives its first frame, which is
/// what the phone shows of it there. Transparency is kept by PNG and GIF (GIF's is all or
/// nothing per pixel) and laid on the background for JPEG. Throws FitError for a source, crop,
/// size or format that cannot be fitted, StreamError when output cannot be written; nothing is
/// written then.
void FitPicture(const std::string& source, const PictureFitSettings& settings,
                const std::string& output);

/// Where the largest rectangle of the aspect width:height that the picture holds best keeps its
/// subject (libvips' attention measure: edges, skin tones, saturated colour): the crop a fit
/// starts from. Throws FitError, StreamError.
FitRect SaliencyCrop(const std::string& source, int aspectWidth, int aspectHeight);
