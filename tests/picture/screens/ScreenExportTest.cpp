// The sheet of every screen and the GIF tour, read back with Pillow.

#include "picture/ScreenExport.h"

#include "ScreenTheme.h"
#include "TestSupport.h"
#include "system/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>

namespace {

// Holds what the Pillow script prints: one header line, then one line per frame giving that
// frame's duration and the colour at each requested point.
struct ImageInfo {
    std::string header; // "FORMAT WIDTH HEIGHT FRAMES"
    std::vector<int> durations;
    // pixels[i][j] is the colour of the j-th requested point in frame i, in the order the points
    // were passed.
    std::vector<std::vector<QRgb>> pixels; // per frame, per point asked
};

// Runs the imageinfo script with the path quoted and each point passed as "x,y". A non-zero exit
// is recorded as a failure but parsing still goes on, so empty output leaves an empty header and
// no frames.
ImageInfo ReadWithPillow(const std::string& path, const std::vector<QPoint>& points = {}) {
    std::string command =
        "/usr/bin/python3 " KESTROVA_TEST_TOOLS "/imageinfo.py " + test::ShellQuote(path);
    for (const QPoint& point : points)
        command.append(" ")
            .append(std::to_string(point.x()))
            .append(",")
            .append(std::to_string(point.y()));
    const test::CommandResult result = test::Run(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ImageInfo info;
    std::istringstream lines(result.output);
    std::getline(lines, info.header);
    // Each line after the header is one frame: a leading integer duration, then colour names that
    // QColor parses into QRgb for comparison.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int duration = 0;
        fields >> duration;
        info.durations.push_back(duration);
        std::vector<QRgb> pixels;
        for (std::string hex; fields >> hex;)
            pixels.push_back(QColor(QString::fromStdString(hex)).rgb());
        info.pixels.push_back(pixels);
    }
    return info;
}

// The GIF's palette may move a colour a little.
bool Near(QRgb a, QRgb b) {
    // Alpha is ignored and each channel may differ by up to 12. For example, (250, 8, 3) is near
    // pure red, but (240, 0, 0) is not.
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
           std::abs(qBlue(a) - qBlue(b)) <= 12;
}

std::string Hex(QRgb colour) {
    // Used only to print colours like "#ff0000" in failure messages.
    return QColor::fromRgb(colour).name().toStdString();
}

// These three colours are far enough apart that Near never takes one for another.
const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255);

} // namespace

// At zoom 1 and zoom 2, checks four things: each screen at SheetScreenRect equals its first frame
// scaled by zoom, a caption band of 20 × zoom rows sits under it, no two screens overlap, and the
// saved PNG has the sheet's size and a single frame.
TEST(ScreenExport, SheetHoldsEveryScreenWithItsCaption) {
    ScreenCompositor compositor;
    test::FillWithColours(compositor);
    // Slot 34 is left with empty media, and its screen must still match the compositor's frame
    // exactly.
    compositor.SetSlotMedia(34, SlotMedia()); // one element hatched
    const std::vector<QString> captions = ScreenCaptions(ScreenLanguage::Russian);
    test::TempFolder folder;
    for (int zoom : {1, 2}) {
        const QImage sheet = ScreenSheet(compositor, captions, zoom);
        for (int screen = 0; screen < PhoneScreenCount; ++screen) {
            const QRect place = SheetScreenRect(screen, zoom);
            ASSERT_TRUE(sheet.rect().contains(place)) << screen;
            const QImage frame = compositor.Frame(screen, 0);
            // FastTransformation turns each pixel into a zoom × zoom block, so the sheet can be
            // compared for exact equality.
            EXPECT_EQ(sheet.copy(place), frame.scaled(frame.size() * zoom, Qt::IgnoreAspectRatio,
                                                      Qt::FastTransformation))
                << PhoneScreens[screen].key << " at zoom " << zoom;
            // The caption is written under the screen.
            const QRect caption(place.left(), place.bottom() + 1, place.width(), 20 * zoom);
            // Counts pixels darker than mid-grey. More than 10 means some text was drawn.
            int ink = 0;
            for (int y = caption.top(); y <= caption.bottom(); ++y)
                for (int x = caption.left(); x <= caption.right(); ++x)
                    ink += qGray(sheet.pixel(x, y)) < 128;
            EXPECT_GT(ink, 10) << PhoneScreens[screen].key << " has no caption";
            // Comparing only against earlier screens checks each pair once.
            for (int other = 0; other < screen; ++other)
                EXPECT_FALSE(SheetScreenRect(other, zoom).intersects(place));
        }
        const std::string path = folder / ("sheet" + std::to_string(zoom) + ".png");
        SaveScreenSheet(path, compositor, captions, zoom);
        EXPECT_EQ(ReadWithPillow(path).header, "PNG " + std::to_string(sheet.width()) + " " +
                                                   std::to_string(sheet.height()) + " 1");
    }
}

TEST(ScreenExport, TourHasAFrameForEveryStateOfEveryScreen) {
    ScreenCompositor compositor;
    test::FillWithColours(compositor);
    // Slot 10 gets a 48 × 48 animation of red, green and blue at 100, 200 and 100 ms. Slot 36 gets
    // a full-screen blue then red at 2000 and 500 ms.
    compositor.SetSlotMedia(10, test::ColourAnimation(48, 48, {Red, Green, Blue}, {100, 200, 100}));
    compositor.SetSlotMedia(36, test::ColourAnimation(240, 320, {Blue, Red}, {2000, 500}));
    const std::vector<TourFrame> tour = ScreenTourFrames(compositor, 1);
    // Still screens one frame each; the wait animation three, the screensaver two.
    ASSERT_EQ(tour.size(), std::size_t(PhoneScreenCount + 2 + 1));

    test::TempFolder folder;
    const std::string path = folder / "tour.gif";
    SaveScreenTour(path, compositor, 1);
    // Both points are sampled in every GIF frame and compared with the compositor's frame for that
    // step.
    const QPoint waitSpot(98, 138), middle(120, 160);
    const ImageInfo info = ReadWithPillow(path, {waitSpot, middle});
    EXPECT_EQ(info.header, "GIF 240 320 " + std::to_string(tour.size()));
    ASSERT_EQ(info.durations.size(), tour.size());
    std::vector<int> shown(PhoneScreenCount, 0);
    for (std::size_t i = 0; i < tour.size(); ++i) {
        // GIF keeps delays in hundredths of a second, so a delay loses its last digit in ms: 2005
        // would read back as 2000.
        EXPECT_EQ(info.durations[i], tour[i].delay / 10 * 10) << i;
        // Adds up, per screen, how long the tour shows it.
        shown[tour[i].screen] += tour[i].delay;
        const QImage& frame = compositor.Frame(tour[i].screen, tour[i].frame);
        EXPECT_TRUE(Near(info.pixels[i][0], frame.pixel(waitSpot)) &&
                    Near(info.pixels[i][1], frame.pixel(middle)))
            << "frame " << i << " of " << PhoneScreens[tour[i].screen].key << ": "
            << Hex(info.pixels[i][0]) << " " << Hex(info.pixels[i][1]);
    }
    // Each screen for at least its moment, and an animation for its whole length.
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        EXPECT_EQ(shown[screen], std::max(TourScreenTime, compositor.Timeline(screen).duration))
            << PhoneScreens[screen].key;
    // The wait screen's frames follow one another, so the three frames from the first one must
    // show red, green and blue in order.
    const auto wait = std::find_if(tour.begin(), tour.end(),
                                   [](const TourFrame& f) { return f.screen == psWait; });
    ASSERT_NE(wait, tour.end());
    const std::size_t first = std::size_t(wait - tour.begin());
    const QRgb colours[] = {Red, Green, Blue};
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Near(info.pixels[first + k][0], colours[k])) << Hex(info.pixels[first + k][0]);
    // The middle frame's 200 ms is a whole number of hundredths, so it must survive unchanged.
    EXPECT_EQ(info.durations[first + 1], 200);

    const std::string zoomed = folder / "tour2.gif";
    SaveScreenTour(zoomed, compositor, 2);
    // Zoom 2 doubles both sides of the 240 × 320 screen and keeps the same number of frames.
    EXPECT_EQ(ReadWithPillow(zoomed).header, "GIF 480 640 " + std::to_string(tour.size()));
}

TEST(ScreenExport, TourTakesFewerFramesWhenTheyWouldNotFitInMemory) {
    ScreenCompositor compositor;
    // Every animation slot gets MaxScreenFrames frames of 40 ms, each with a different red value.
    std::vector<QRgb> colours(MaxScreenFrames);
    for (int i = 0; i < MaxScreenFrames; ++i)
        colours[i] = qRgb(i, 0, 0);
    for (int slot = 0; slot < SlotCount; ++slot)
        if (SlotLayouts[slot].kind == skAnimation)
            compositor.SetSlotMedia(
                slot, test::ColourAnimation(4, 4, colours, std::vector<int>(colours.size(), 40)));
    const std::vector<TourFrame> tour = ScreenTourFrames(compositor, 2);
    // One zoom-2 frame is 480 × 640 pixels at three bytes each. With this many frames the tour
    // must drop some to stay within MaxTourBytes.
    const qsizetype frameBytes = 480 * 640 * 3;
    EXPECT_LE(qsizetype(tour.size()) * frameBytes, MaxTourBytes);
    std::vector<int> shown(PhoneScreenCount, 0);
    int previous = -1, previousFrame = -1;
    for (const TourFrame& step : tour) {
        // Steps of the same screen must move to later frames, so frames are skipped but never
        // repeated or reordered. A new screen resets the comparison.
        if (step.screen == previous) {
            EXPECT_GT(step.frame, previousFrame);
        }
        previous = step.screen;
        previousFrame = step.frame;
        shown[step.screen] += step.delay;
    }
    // The screens still play for their whole length.
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        EXPECT_EQ(shown[screen], std::max(TourScreenTime, compositor.Timeline(screen).duration));
}

// Both savers must throw StreamError on a symlink named tour.gif and leave the file it points to
// untouched. Saving into a folder that does not exist must throw as well.
TEST(ScreenExport, SavingNeverWritesThroughALink) {
    ScreenCompositor compositor;
    test::TempFolder folder;
    const std::string precious = folder / "precious.txt";
    test::WriteFile(precious, "keep me");
    const std::string link = folder / "tour.gif";
    std::filesystem::create_symlink(precious, link);
    EXPECT_THROW(SaveScreenTour(link, compositor, 1), StreamError);
    EXPECT_THROW(SaveScreenSheet(link, compositor, ScreenCaptions(ScreenLanguage::English), 1),
                 StreamError);
    EXPECT_EQ(test::ReadFile(precious), "keep me");
    EXPECT_THROW(SaveScreenTour(folder / "missing/tour.gif", compositor, 1), StreamError);
    // Only precious.txt and the link may remain: a failed save leaves no file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              2);
}
