// Fitting pictures: each output read back by Pillow and by the theme check's own reader of
// picture headers; each refusal leaves the folder as it was.

#include "fit/PictureFit.h"

#include "FitMedia.h"
#include "TestSupport.h"
#include "fit/FitError.h"
#include "media/PictureStructure.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using fitmedia::Colour;

// The subject of the photos: a red disc in grey noise, off the centre.
constexpr int PhotoWidth = 4000;
constexpr int PhotoHeight = 3000;
// A centred 2250-wide crop would span x 875 to 3125 and miss a subject at 3400.
constexpr int SubjectX = 3400;
constexpr int SubjectY = 1500;

// The sources are written once for the whole suite into a shared folder; each test reads them
// through Source and writes its outputs to a folder of its own.
class PictureFitTest : public ::testing::Test {
protected:
    // The sizes given here are the ones the expected crops, sizes and pixel points below are
    // computed from.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<test::TempFolder>();
        fitmedia::WritePhotoJpeg(Source("photo.jpg"), PhotoWidth, PhotoHeight, SubjectX, SubjectY,
                                 250);
        fitmedia::WriteHalfClearPng(Source("clear.png"), 200, 100);
        fitmedia::WriteAnimatedGif(Source("anim.gif"), 120, 160,
                                   {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {100, 200, 300}, 0);
        // libvips counts plays, GIF the repeats after the first: Pillow reads 2 for this one.
        fitmedia::WriteAnimatedGif(Source("thrice.gif"), 40, 40, {{0, 0, 255}, {0, 255, 0}},
                                   {50, 70}, 3);
        fitmedia::WriteQuadrants(Source("quads.png"), 2000, 2000);
        fitmedia::WriteTurnedJpeg(Source("turned.jpg"), 300, 200, 6);
    }
    // Destroys the shared TempFolder after the last test of the suite.
    static void TearDownTestSuite() { folder_.reset(); }

    // Valid only while folder_ is set, between SetUpTestSuite and TearDownTestSuite.
    static std::string Source(const std::string& name) { return *folder_ / name; }

    static std::unique_ptr<test::TempFolder> folder_;
};

std::unique_ptr<test::TempFolder> PictureFitTest::folder_;

struct PixelCheck {
    int x;
    int y;
    Colour colour;
};

// The "r,g,b,a" text fit_probe.py prints for a pixel, so NoFrameBleedsIntoTheNext can compare it
// exactly as text.
std::string ColourText(const Colour& colour) {
    return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue) + "," + std::to_string(colour.alpha);
}

// JPEG's colours drift a little, and scaling blurs a few pixels at every edge.
bool Near(const std::string& rgba, const Colour& expected) {
    int values[4] = {};
    // Anything but four numbers counts as not near.
    if (std::sscanf(rgba.c_str(), "%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3]) !=
        4)
        return false;
    // A clear pixel's colour is anyone's guess.
    if (expected.alpha == 0)
        return values[3] == 0;
    // Each channel may differ by up to 40: expected red 255,0,0,255 accepts 230,25,10,255 but not
    // 200,0,0,255.
    const int wanted[4] = {expected.red, expected.green, expected.blue, expected.alpha};
    for (int i = 0; i < 4; ++i)
        if (std::abs(values[i] - wanted[i]) > 40)
            return false;
    return true;
}

} // namespace

TEST_F(PictureFitTest, WritesEachFitAsItsReadersSeeIt) {
    test::TempFolder out;
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, clear{0, 0, 0, 0};
    // Defaults to FillAndCrop with no crop, so the fit picks its own crop, and a default
    // background.
    const auto settings = [](int width, int height, FitMode mode = FitMode::FillAndCrop,
                             std::optional<FitRect> crop = std::nullopt,
                             FitColour background = {}) {
        PictureFitSettings fit;
        fit.width = width;
        fit.height = height;
        fit.mode = mode;
        fit.crop = crop;
        fit.background = background;
        return fit;
    };
    const struct {
        // anim.gif doubles from 120x160 to 240x320, so its clear quarter covers x and y below 120
        // and (20, 20) stays clear; thrice.gif halves from 40x40, so its clear quarter ends at 10
        // and (15, 15) shows the first frame's blue.
        const char* name;
        // For quads.png, 200x100 at x 900 filled into 100x100 keeps columns 950 to 1049, so output
        // columns 0 to 49 come from red and 50 to 99 from green; the 2000x1000 top half stretched
        // to 60x20 puts red in x 0 to 29.
        std::string source;
        // For clear.png, 200x100 fitted inside 40x40 scales to 40x20 with 10-pixel bands above and
        // below, clear because the background's alpha is 0, so (30, 3) is clear; filled to 40x20
        // the aspect already matches, and the clear left half lies on green.
        PictureFitSettings settings;
        // With no format in the settings, the extension chooses the output format.
        std::string output;
        std::map<std::string, std::string> fields; // as fit_probe.py prints them
        // The wallpaper crop starts at 4000 - 2250 = 1750, so the subject lands at ((3400 - 1750)
        // * 240 / 2250, 1500 * 320 / 3000) = (176, 160); fitted inside, the photo scales by 0.06
        // to 240x180 with 70-pixel bands above and below, putting the subject at (204, 70 + 90).
        std::vector<PixelCheck> pixels;
    } cases[] = {
        // The saliency crop, 2250 wide, ends at the right edge; a centred one would cut the
        // disc off.
        {"a 4000x3000 photo to the wallpaper keeps its subject",
         "photo.jpg",
         settings(240, 320),
         "wall.jpg",
         {{"format", "JPEG"}, {"size", "240x320"}, {"frames", "1"}, {"mode", "RGB"}},
         {{(SubjectX - 1750) * 240 / 2250, SubjectY * 320 / 3000, red}}},
        {"a photo fitted inside the screen on a blue background",
         "photo.jpg",
         settings(240, 320, FitMode::FitInside, std::nullopt, {0, 0, 255}),
         "inside.png",
         {{"format", "PNG"}, {"size", "240x320"}, {"mode", "RGB"}},
         {{120, 10, blue}, {120, 310, blue}, {SubjectX * 240 / 4000, 70 + 90, red}}},
        {"a PNG with transparency to an icon keeps it",
         "clear.png",
         settings(40, 40, FitMode::FitInside, std::nullopt, {0, 0, 0, 0}),
         "icon.png",
         {{"format", "PNG"}, {"size", "40x40"}, {"mode", "RGBA"}},
         {{5, 20, clear}, {35, 20, red}, {30, 3, clear}}},
        {"a PNG with transparency to a JPEG lies on the background",
         "clear.png",
         settings(40, 20, FitMode::FillAndCrop, std::nullopt, {0, 255, 0}),
         "flat.jpg",
         {{"format", "JPEG"}, {"size", "40x20"}, {"mode", "RGB"}},
         {{5, 10, green}, {35, 10, red}}},
        {"a 3-frame GIF to the screen keeps its frames, delays, loop and transparency",
         "anim.gif",
         settings(240, 320),
         "anim.gif",
         {{"format", "GIF"},
          {"size", "240x320"},
          {"frames", "3"},
          {"delays", "100,200,300"},
          {"loop", "0"}},
         {{20, 20, clear}, {200, 250, red}}},
        {"an animation that plays three times still does",
         "thrice.gif",
         settings(20, 20),
         "thrice.gif",
         {{"format", "GIF"}, {"frames", "2"}, {"delays", "50,70"}, {"loop", "2"}},
         {{15, 15, blue}}},
        {"an animation to a PNG gives its first frame",
         "anim.gif",
         settings(120, 160),
         "first.png",
         {{"format", "PNG"}, {"size", "120x160"}, {"frames", "1"}},
         {{10, 10, clear}, {100, 100, red}}},
        {"a 2000x2000 picture cropped to its top-right quadrant",
         "quads.png",
         settings(100, 100, FitMode::FillAndCrop, FitRect{1000, 0, 1000, 1000}),
         "quadrant.jpg",
         {{"format", "JPEG"}, {"size", "100x100"}},
         {{3, 3, green}, {50, 50, green}, {96, 96, green}}},
        // 200x100 cut to 100x100 in its middle, across the line between red and green.
        {"a crop wider than the size is cut evenly on both sides",
         "quads.png",
         settings(100, 100, FitMode::FillAndCrop, FitRect{900, 0, 200, 100}),
         "middle.png",
         {{"size", "100x100"}},
         {{10, 50, red}, {90, 50, green}}},
        {"a crop stretched to another aspect",
         "quads.png",
         settings(60, 20, FitMode::Stretch, FitRect{0, 0, 2000, 1000}),
         "stretched.png",
         {{"size", "60x20"}},
         {{10, 10, red}, {50, 10, green}}},
        // Stored 300x200 with its left third red; shown turned a quarter clockwise, so the
        // red third is on top and the crop below lies inside only the upright picture.
        {"a photo turned by its EXIF orientation comes out upright",
         "turned.jpg",
         settings(60, 90, FitMode::Stretch, FitRect{0, 0, 200, 300}),
         "upright.png",
         {{"size", "60x90"}},
         {{30, 5, red}, {30, 80, blue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = out / c.output;
        ASSERT_NO_THROW(FitPicture(Source(c.source), c.settings, output));
        // Each point goes on the probe's command line, and the probe answers it with a "pixel x,y"
        // key read below.
        std::vector<std::string> points;
        for (const PixelCheck& pixel : c.pixels)
            points.push_back(std::to_string(pixel.x) + "," + std::to_string(pixel.y));
        const auto probed = fitmedia::Probe("picture", output, points);
        // Only the fields a case lists are compared; at throws when the probe did not print one.
        for (const auto& [key, value] : c.fields)
            EXPECT_EQ(probed.at(key), value) << key;
        for (const PixelCheck& pixel : c.pixels) {
            const std::string key =
                "pixel " + std::to_string(pixel.x) + "," + std::to_string(pixel.y);
            EXPECT_TRUE(Near(probed.at(key), pixel.colour))
                << key << " is " << probed.at(key) << ", not near " << ColourText(pixel.colour);
        }
        // The theme check's own reader agrees, so it calls the file what it is.
        const PictureStructure structure = ReadPictureStructure(test::ReadFile(output));
        // ReadPictureStructure reads the same bytes the probe read, so its format, size and frame
        // count must match the probe's, and it must find the file complete.
        EXPECT_EQ(structure.format, probed.at("format"));
        EXPECT_EQ(std::to_string(structure.width) + "x" + std::to_string(structure.height),
                  probed.at("size"));
        EXPECT_EQ(std::to_string(structure.frames), probed.at("frames"));
        EXPECT_TRUE(structure.complete);
    }
}

// Every frame as it shows, not only the first: a pixel must turn clear, or back to the
// background once something has passed over it, in the GIF as in the source.
TEST_F(PictureFitTest, AnAnimationShowsEveryFrameAsItWas) {
    test::TempFolder out;
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, clear{0, 0, 0, 0};
    // Halves of the 80x40 source: left covers columns 0 to 39, right 40 to 79; clear patches make
    // that half transparent in their frame.
    const fitmedia::Patch left{0, 0, 40, 40, clear}, right{40, 0, 40, 40, clear};
    const auto painted = [](fitmedia::Patch patch, const Colour& colour) {
        patch.colour = colour;
        return patch;
    };
    const struct {
        const char* name;
        Colour background;
        std::vector<fitmedia::Patch> patches;          // one frame each, on an 80x40 source
        std::vector<std::pair<Colour, Colour>> halves; // each frame's left and right half
    } cases[] = {
        {"a clear half that moves over red",
         red,
         {left, right, left},
         {{clear, red}, {red, clear}, {clear, red}}},
        {"a blue half that moves over green",
         green,
         {painted(left, blue), painted(right, blue), painted(left, blue)},
         {{blue, green}, {green, blue}, {blue, green}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are reused by each case: the source is written over, and the output is
        // removed at the end.
        const std::string source = out / "moving.gif";
        const std::string output = out / "fitted.gif";
        fitmedia::WritePatchedGif(source, 80, 40, c.background, c.patches);
        PictureFitSettings settings;
        // 80x40 to 40x20 halves the picture, so output points (10, 10) and (30, 10) lie in the
        // left and right halves.
        settings.width = 40;
        settings.height = 20;
        ASSERT_NO_THROW(FitPicture(source, settings, output));
        const auto probed = fitmedia::Probe("picture", output, {"10,10", "30,10"});
        ASSERT_EQ(probed.at("frames"), std::to_string(c.halves.size()));
        for (std::size_t frame = 0; frame < c.halves.size(); ++frame) {
            // The probe names frame 0's pixels without a prefix and later frames as "frame N pixel
            // x,y".
            const std::string prefix = frame ? "frame " + std::to_string(frame) + " " : "";
            const std::string leftPixel = probed.at(prefix + "pixel 10,10");
            const std::string rightPixel = probed.at(prefix + "pixel 30,10");
            EXPECT_TRUE(Near(leftPixel, c.halves[frame].first))
                << "frame " << frame << " on the left is " << leftPixel;
            EXPECT_TRUE(Near(rightPixel, c.halves[frame].second))
                << "frame " << frame << " on the right is " << rightPixel;
        }
        // Removed so the next case's fit starts without an earlier output in the folder.
        std::filesystem::remove(output);
    }
}

// Frames of one colour each, one after the other: scaled as one tall strip, a frame's top and
// bottom rows would take in the colour of the frame next to it.
TEST_F(PictureFitTest, NoFrameBleedsIntoTheNext) {
    test::TempFolder out;
    const std::string source = out / "solid.gif";
    const Colour red{255, 0, 0}, blue{0, 0, 255};
    // Patches of width and height 0 leave frames 0 and 2 plain red; frame 1 is blue to every edge.
    fitmedia::WritePatchedGif(source, 80, 40, red,
                              {{0, 0, 0, 0, red}, {0, 0, 80, 40, blue}, {0, 0, 0, 0, red}});
    const struct {
        const char* name;
        int width;
        int height;
    } cases[] = {
        {"halved", 40, 20},
        {"reduced by an odd amount", 30, 15},
        {"enlarged", 160, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = out / "fitted.gif";
        PictureFitSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        ASSERT_NO_THROW(FitPicture(source, settings, output));
        std::vector<std::string> points;
        // The first two and last two rows are where a frame would take in its neighbour's colour;
        // for 30x15 they are rows 0, 1, 13 and 14, at columns 0, 15 and 29.
        for (const int y : {0, 1, c.height - 2, c.height - 1})
            for (const int x : {0, c.width / 2, c.width - 1})
                points.push_back(std::to_string(x) + "," + std::to_string(y));
        const auto probed = fitmedia::Probe("picture", output, points);
        ASSERT_EQ(probed.at("frames"), "3");
        for (int frame = 0; frame < 3; ++frame) {
            const std::string expected = ColourText(frame == 1 ? blue : red);
            for (const std::string& point : points) {
                const std::string key =
                    (frame ? "frame " + std::to_string(frame) + " " : "") + "pixel " + point;
                // Compared exactly, not with Near: a frame of one colour must come out as exactly
                // that colour at every point.
                EXPECT_EQ(probed.at(key), expected) << key;
            }
        }
        std::filesystem::remove(output);
    }
}

TEST_F(PictureFitTest, RefusesWithAClearMessageAndWritesNothing) {
    test::TempFolder out;
    const std::string dir = out.Path().string();
    // A real WAV, well formed as a sound but not a picture.
    fitmedia::WriteToneWav(out / "tone.wav", 8000, 1, 0.1, 0.1, 0.5);
    test::WriteFile(out / "noise.jpg", std::string("\x13\x77\xfe\x01 random bytes \x80\x81", 18));
    test::WriteFile(out / "empty.png", "");
    const std::string photo = test::ReadFile(Source("photo.jpg"));
    // The first half of a valid JPEG: the header reads, the image data ends early.
    test::WriteFile(out / "cut.jpg", photo.substr(0, photo.size() / 2));
    // 20000 x 20000 is 400 million pixels, past the 256-megapixel limit the expected message
    // names.
    fitmedia::WritePngHeaderOnly(out / "huge.png", 20000, 20000);
    // A folder given a picture's name.
    std::filesystem::create_directory(out / "folder.png");
    test::WriteFile(out / "target.jpg", "a file of the user's");
    // link.jpg points at target.jpg, whose content is checked unchanged after every case.
    ASSERT_EQ(symlink((out / "target.jpg").c_str(), (out / "link.jpg").c_str()), 0);
    // A hard link: the photo's own file under a second name, which the fit must still see as its
    // source.
    ASSERT_EQ(link(Source("photo.jpg").c_str(), (out / "photo-link.jpg").c_str()), 0);

    const auto fit = [](int width, int height, std::optional<FitRect> crop = std::nullopt,
                        std::optional<FitFormat> format = std::nullopt, int quality = 85) {
        PictureFitSettings settings;
        settings.width = width;
        settings.height = height;
        settings.crop = crop;
        settings.format = format;
        settings.quality = quality;
        return settings;
    };
    const std::string photoPath = Source("photo.jpg");
    const struct {
        const char* name;
        std::string source;
        // The wrapping crop ends at 100 + 2147483600 = 2147483700, past 2147483647, the largest
        // 32-bit int; the turned crop's message names the upright 200x300.
        PictureFitSettings settings;
        std::string output;
        std::string message; // what() exactly, or its start when it ends in "..."
    } cases[] = {
        {"a crop beyond the right edge", photoPath, fit(240, 320, FitRect{3900, 0, 200, 100}),
         out / "a.jpg",
         "The crop 3900,0,200,100 does not lie inside the picture's 4000x3000 pixels"},
        {"a crop above the top", photoPath, fit(240, 320, FitRect{0, -1, 100, 100}), out / "a.jpg",
         "The crop 0,-1,100,100 does not lie inside the picture's 4000x3000 pixels"},
        {"an empty crop", photoPath, fit(240, 320, FitRect{10, 10, 0, 5}), out / "a.jpg",
         "The crop 10,10,0,5 does not lie inside the picture's 4000x3000 pixels"},
        {"a crop that wraps round in 32 bits", photoPath,
         fit(240, 320, FitRect{100, 0, 2147483600, 100}), out / "a.jpg",
         "The crop 100,0,2147483600,100 does not lie inside the picture's 4000x3000 pixels"},
        {"a crop in the stored, not the upright, pixels", Source("turned.jpg"),
         fit(60, 40, FitRect{0, 0, 300, 200}), out / "a.jpg",
         "The crop 0,0,300,200 does not lie inside the picture's 200x300 pixels"},
        {"a sound", out / "tone.wav", fit(240, 320), out / "a.jpg",
         "\"" + dir + "/tone.wav\" is not a picture that can be fitted"},
        {"random bytes", out / "noise.jpg", fit(240, 320), out / "a.jpg",
         "\"" + dir + "/noise.jpg\" is not a picture that can be fitted"},
        {"an empty file", out / "empty.png", fit(240, 320), out / "a.jpg",
         "\"" + dir + "/empty.png\" is not a picture that can be fitted"},
        {"a JPEG cut in half", out / "cut.jpg", fit(240, 320), out / "a.jpg",
         "\"" + dir + "/cut.jpg\" cannot be read to its end: ..."},
        {"a picture too large to decode", out / "huge.png", fit(240, 320), out / "a.jpg",
         "\"" + dir +
             "/huge.png\" is too large to fit: 400 megapixels in all its frames, at most "
             "256"},
        {"a folder", out / "folder.png", fit(240, 320), out / "a.jpg",
         "\"" + dir + "/folder.png\" is not a file"},
        {"a source that is not there", out / "gone.jpg", fit(240, 320), out / "a.jpg",
         "Cannot open file \"" + dir + "/gone.jpg\". No such file or directory"},
        {"a size of nothing", photoPath, fit(0, 320), out / "a.jpg",
         "The size 0x320 is not one the phone shows: from 1x1 to 240x320"},
        {"a size wider than the screen", photoPath, fit(241, 320), out / "a.jpg",
         "The size 241x320 is not one the phone shows: from 1x1 to 240x320"},
        {"a size taller than the screen", photoPath, fit(240, 321), out / "a.jpg",
         "The size 240x321 is not one the phone shows: from 1x1 to 240x320"},
        {"a JPEG quality of 0", photoPath, fit(240, 320, std::nullopt, std::nullopt, 0),
         out / "a.jpg", "The JPEG quality 0 is not between 1 and 100"},
        {"a sound format", photoPath, fit(240, 320), out / "a.mp3", "MP3 is not a picture format"},
        {"a format the name does not have", photoPath, fit(240, 320, std::nullopt, FitFormat::Jpeg),
         out / "a.png",
         "The output \"" + dir + "/a.png\" does not have an extension of the format JPEG"},
        {"a name that says no format", photoPath, fit(240, 320), out / "a.bmp",
         "The output \"" + dir +
             "/a.bmp\" has no extension that names a format: .jpg, .png, .gif, .mp3 or .aac"},
        {"the source itself", photoPath, fit(240, 320), photoPath,
         "The output \"" + photoPath + "\" is the source itself; a fit is written to a new file"},
        {"another name of the source", photoPath, fit(240, 320), out / "photo-link.jpg",
         "The output \"" + dir +
             "/photo-link.jpg\" is the source itself; a fit is written to a new file"},
        {"a symbolic link", photoPath, fit(240, 320), out / "link.jpg",
         "Cannot create file \"" + dir +
             "/link.jpg\". It is a symbolic link, which is never written through"},
        {"a folder that is not there", photoPath, fit(240, 320), out / "none/a.jpg",
         "Cannot create file \"" + dir + "/none/a.jpg\". No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshot of the folder, so each refusal is checked to add or remove nothing.
        const auto before = fitmedia::FolderNames(dir);
        try {
            FitPicture(c.source, c.settings, c.output);
            // Reached only when FitPicture returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const KestrovaError& error) {
            const std::string message = error.what();
            // The size check keeps a message of only "..." compared exactly; otherwise a trailing
            // "..." compares just the start, as for the cut JPEG, whose reason follows the colon.
            if (c.message.size() > 3 && c.message.ends_with("..."))
                EXPECT_TRUE(message.starts_with(c.message.substr(0, c.message.size() - 3)))
                    << message;
            else
                EXPECT_EQ(message, c.message);
        }
        EXPECT_EQ(fitmedia::FolderNames(dir), before);
        // The symbolic link's target keeps its content through every case, including the one that
        // writes to the link.
        EXPECT_EQ(test::ReadFile(out / "target.jpg"), "a file of the user's");
    }
}

TEST_F(PictureFitTest, AFailedWriteKeepsTheFileThatWasThere) {
    test::TempFolder out;
    test::WriteFile(out / "wall.jpg", "the wallpaper before");
    PictureFitSettings settings;
    settings.width = 24;
    settings.height = 32;
    {
        // Sys.Write is replaced only inside this block, where restore lives; every write there
        // fails with ENOSPC.
        test::ScopedSystemCalls restore;
        Sys.Write = [](int, const void*, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        try {
            FitPicture(Source("quads.png"), settings, out / "wall.jpg");
            ADD_FAILURE() << "no error";
        } catch (const StreamError& error) {
            EXPECT_STREQ(error.what(), "Stream write error");
        }
    }
    // The failed fit leaves the earlier wall.jpg as it was.
    EXPECT_EQ(test::ReadFile(out / "wall.jpg"), "the wallpaper before");
    // Only wall.jpg remains, so no partly written file is left next to it.
    EXPECT_EQ(fitmedia::FolderNames(out.Path().string()), std::set<std::string>{"wall.jpg"});
}

TEST(SaliencyCrop, KeepsTheSubjectAtTheAspectAsked) {
    test::TempFolder folder;
    // A 240:320 crop of a 1200x900 photo keeps the full height of 900 and a width of 900 * 240 /
    // 320 = 675; 320:240 on 900x1200 keeps the width of 900 and a height of 675; 4:3 is the
    // photo's own aspect, so the crop is the whole photo.
    const struct {
        const char* name;
        int width, height; // the photo
        int subjectX, subjectY;
        int aspectWidth, aspectHeight;
        FitRect size; // the crop's size expected; its place must hold the subject
    } cases[] = {
        {"subject on the left of a landscape photo",
         1200,
         900,
         200,
         450,
         240,
         320,
         {0, 0, 675, 900}},
        {"subject on the right of a landscape photo",
         1200,
         900,
         1000,
         450,
         240,
         320,
         {0, 0, 675, 900}},
        {"subject at the bottom of a portrait photo",
         900,
         1200,
         450,
         1000,
         320,
         240,
         {0, 0, 900, 675}},
        {"the photo's own aspect", 1200, 900, 1000, 450, 4, 3, {0, 0, 1200, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string photo = folder / "photo.jpg";
        fitmedia::WritePhotoJpeg(photo, c.width, c.height, c.subjectX, c.subjectY, 80);
        const FitRect crop = SaliencyCrop(photo, c.aspectWidth, c.aspectHeight);
        EXPECT_EQ(crop.width, c.size.width);
        EXPECT_EQ(crop.height, c.size.height);
        EXPECT_GE(crop.x, 0);
        EXPECT_GE(crop.y, 0);
        EXPECT_LE(crop.x + crop.width, c.width);
        EXPECT_LE(crop.y + crop.height, c.height);
        // The disc has radius 80, so subject ± 80 on each axis must lie inside the crop.
        EXPECT_LE(crop.x, c.subjectX - 80);
        EXPECT_GE(crop.x + crop.width, c.subjectX + 80);
        EXPECT_LE(crop.y, c.subjectY - 80);
        EXPECT_GE(crop.y + crop.height, c.subjectY + 80);
    }
}
