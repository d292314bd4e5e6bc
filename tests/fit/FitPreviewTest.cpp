// The dialog's preview: the same fit as the file, from a reduced copy held in memory.

#include "fit/FitPreview.h"

#include "FitMedia.h"
#include "TestSupport.h"
#include "fit/FitError.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// The preview's rgba is row-major with four bytes per pixel: in a 100-wide image, (97, 97) starts
// at (97 * 100 + 97) * 4 = 39188. Bytes widen to int to compare with Pixel.
std::array<int, 4> PixelAt(const PreviewImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

} // namespace

TEST(FitPreview, RendersWhatTheFitWrites) {
    test::TempFolder folder;
    fitmedia::WriteQuadrants(folder / "quads.png", 2000, 2000);
    FitPreview preview(folder / "quads.png");
    EXPECT_EQ(preview.SourceWidth(), 2000);
    EXPECT_EQ(preview.SourceHeight(), 2000);

    const auto settings = [](int width, int height, FitMode mode, std::optional<FitRect> crop,
                             std::optional<FitFormat> format) {
        PictureFitSettings fit;
        fit.width = width;
        fit.height = height;
        fit.mode = mode;
        fit.crop = crop;
        fit.format = format;
        // Blue with alpha 0, so a PNG keeps the border clear while a JPEG, which has no alpha,
        // shows it opaque blue.
        fit.background = {0, 0, 255, 0};
        return fit;
    };
    using Pixel = std::array<int, 4>;
    const Pixel green{0, 255, 0, 255}, white{255, 255, 255, 255};
    const struct {
        const char* name;
        PictureFitSettings settings;
        std::vector<std::pair<std::pair<int, int>, Pixel>> pixels;
    } cases[] = {
        {"the bottom-right quadrant",
         settings(100, 100, FitMode::FillAndCrop, FitRect{1000, 1000, 1000, 1000}, FitFormat::Png),
         {{{2, 2}, white}, {{97, 97}, white}}},
        {"a crop that moved to the top-right quadrant",
         settings(100, 100, FitMode::FillAndCrop, FitRect{1000, 0, 1000, 1000}, FitFormat::Png),
         {{{2, 2}, green}, {{97, 97}, green}}},
        {"fitted inside, the border left clear for a PNG",
         settings(100, 50, FitMode::FitInside, std::nullopt, FitFormat::Png),
         {{{5, 25}, {0, 0, 0, 0}}, {{95, 25}, {0, 0, 0, 0}}}},
        {"fitted inside, the border laid on the background's colour for a JPEG",
         settings(100, 50, FitMode::FitInside, std::nullopt, FitFormat::Jpeg),
         {{{5, 25}, {0, 0, 255, 255}}, {{95, 25}, {0, 0, 255, 255}}}},
    };
    // A 2000 square fitted inside 100x50 scales to 50x50 centred, leaving 25-pixel bands left and
    // right, where x 5 and 95 fall.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewImage image = preview.Render(c.settings);
        ASSERT_EQ(image.width, c.settings.width);
        ASSERT_EQ(image.height, c.settings.height);
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
        for (const auto& [point, expected] : c.pixels) {
            Pixel got = PixelAt(image, point.first, point.second);
            // For a clear pixel only alpha is compared; its colour carries no meaning.
            if (expected[3] == 0)
                EXPECT_EQ(got[3], 0);
            else
                EXPECT_EQ(got, expected) << point.first << "," << point.second;
        }
    }
}

TEST(FitPreview, StartsWhereAFitWithoutACropPutsItAndRefusesWhatTheFitRefuses) {
    test::TempFolder folder;
    fitmedia::WritePhotoJpeg(folder / "photo.jpg", 1200, 900, 1000, 450, 80);
    fitmedia::WriteTurnedJpeg(folder / "turned.jpg", 300, 200, 6);
    FitPreview preview(folder / "photo.jpg");
    // The preview's starting crop for a 240:320 aspect must equal the one SaliencyCrop finds in
    // the file itself.
    EXPECT_EQ(preview.SaliencyCrop(240, 320), SaliencyCrop(folder / "photo.jpg", 240, 320));

    FitPreview turned(folder / "turned.jpg");
    // Stored 300x200, the preview reports the size after its orientation, with width and height
    // swapped.
    EXPECT_EQ(turned.SourceWidth(), 200);
    EXPECT_EQ(turned.SourceHeight(), 300);
    PictureFitSettings outside;
    outside.width = 60;
    outside.height = 40;
    outside.crop = FitRect{0, 0, 300, 200};
    // A crop over the stored 300x200 does not fit inside the upright 200x300, and a width of 241
    // is past the screen; both are refused with FitError, as FitPicture refuses them.
    EXPECT_THROW(turned.Render(outside), FitError);
    PictureFitSettings tooWide;
    tooWide.width = 241;
    tooWide.height = 10;
    EXPECT_THROW(turned.Render(tooWide), FitError);
    // A missing source fails when the preview is made, with StreamError, before any render.
    EXPECT_THROW(FitPreview(folder / "nothing.png"), StreamError);
}
