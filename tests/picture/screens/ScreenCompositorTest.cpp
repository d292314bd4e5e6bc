// The screens drawn from a theme of one colour per slot: each element at its place, empty ones
// hatched, animations frame by frame, redraws limited to what changed, and the hit test.

#include "ScreenTheme.h"
#include "TestSupport.h"
#include "system/Errors.h"

#include <QBuffer>
#include <filesystem>
#include <gtest/gtest.h>

using test::SlotColour;

namespace {

// Colours are compared as "#rrggbb" strings, so a failure prints readable values and alpha is
// ignored.
std::string Hex(QRgb colour) {
    return QColor::fromRgb(colour).name().toStdString();
}

// Marks a spot that holds on every screen showing the slot.
constexpr int AnyScreen = -1;

struct Spot {
    int screen; // AnyScreen: on every screen that shows the slot
    int slot;   // the element expected there
    int x;
    int y;
};

// Points where the element is not covered by a higher layer, texts and icons included.
const Spot Spots[] = {
    {AnyScreen, 29, 5, 5},
    {AnyScreen, 30, 2, 280},
    {AnyScreen, 18, 238, 305},
    {AnyScreen, 7, 120, 260},
    {AnyScreen, 12, 100, 12},
    {AnyScreen, 21, 6, 52},
    {AnyScreen, 34, 5, 80},
    {psStandby, 7, 120, 200},
    {psStandby, 7, 20, 12}, // left of the status line, which keeps the catalogue's x of 40
    {psStandby, 18, 120, 292},
    {psStandbyFullScreen, 35, 120, 10},
    {psStandbyFullScreen, 9, 120, 22},
    {psStandbyFullScreen, 8, 120, 289},
    {psMainMenu, 30, 5, 100},
    {psMainMenu, 14, 82, 92},
    {psListOneLine, 30, 6, 48},
    {psListTwoLines, 20, 6, 68},
    {psListTwoLines, 20, 6, 101},
    {psListThreeLines, 19, 6, 86},
    {psListThreeLines, 19, 6, 137},
    {psListThreeLines, 30, 6, 139},
    {psTabs, 28, 2, 2},
    {psTabs, 27, 62, 2},
    {psTabs, 27, 238, 2},
    {psTabs, 16, 22, 200},
    {psTabs, 30, 5, 200},
    {psOptions, 11, 42, 200},
    {psQuickAccess, 32, 7, 248},
    {psSearch, 33, 7, 258},
    {psMessageHint, 15, 93, 85},
    {psMessageHint, 30, 5, 250},
    {psMessageQuestion, 22, 93, 85},
    {psMessageWarning, 23, 93, 85},
    {psMessageDone, 24, 93, 85},
    {psMessageError, 25, 147, 139},
    {psProgress, 6, 16, 136},
    {psWait, 10, 98, 138},
    {psSwitchOn, 4, 120, 160},
    {psNetworkSearch, 26, 90, 130},
    {psSwitchOff, 5, 120, 160},
    {psPinEntry, 13, 90, 42},
    {psScreensaver, 36, 120, 160},
    {psThemeList, 31, 8, 32},
    {psThemeList, 17, 62, 120},
};

// Before each test the fixture paints every slot in its own solid colour, which lets a pixel name
// the element drawn there.
class ScreenCompositorTest : public testing::Test {
protected:
    ScreenCompositorTest() { test::FillWithColours(compositor); }
    ScreenCompositor compositor;
};

} // namespace

// Every screen's first frame must be 240x320. Each drawn slot on a screen needs at least one spot
// checking it, so a slot newly placed on a screen without a spot fails here.
TEST_F(ScreenCompositorTest, EachElementShowsAtItsPlace) {
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        const QImage& image = compositor.Frame(screen, 0);
        ASSERT_EQ(image.size(), QSize(240, 320));
        for (int slot : ScreenSlots(screen)) {
            if (SlotLayouts[slot].kind == skMelody)
                continue;
            int checked = 0;
            for (const Spot& spot : Spots) {
                if (spot.slot != slot || (spot.screen != screen && spot.screen != AnyScreen))
                    continue;
                ++checked;
                EXPECT_EQ(Hex(image.pixel(spot.x, spot.y)), Hex(SlotColour(slot)))
                    << PhoneScreens[screen].key << " at " << spot.x << ", " << spot.y << ": "
                    << SlotNames[slot];
            }
            EXPECT_GT(checked, 0) << "no point checks " << SlotNames[slot] << " on "
                                  << PhoneScreens[screen].key;
        }
    }
    // Every point names a slot its screen shows.
    for (const Spot& spot : Spots)
        if (spot.screen != AnyScreen) {
            const std::vector<int> shown = ScreenSlots(spot.screen);
            // binary_search requires ScreenSlots to return its slots sorted.
            EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), spot.slot))
                << PhoneScreens[spot.screen].key << ": " << SlotNames[spot.slot];
        }
}

TEST_F(ScreenCompositorTest, EmptyElementsShowHatched) {
    const struct {
        int screen;
        int slot;
    } cases[] = {
        {psStandby, 7},      {psMessageHint, 34}, {psOptions, 11},
        {psScreensaver, 36}, {psThemeList, 17},   {psStandbyFullScreen, 8},
    };
    for (const auto& c : cases) {
        // An empty SlotMedia leaves the slot without a picture, so it is drawn hatched.
        compositor.SetSlotMedia(c.slot, SlotMedia());
        const QImage& screen = compositor.Frame(c.screen, 0);
        const ScreenRect r = test::NominalRect(c.slot);
        const std::string where =
            std::string(PhoneScreens[c.screen].key) + ": " + std::string(SlotNames[c.slot]);
        // Lines run where the distance from the top-left corner sums to a multiple of the pitch.
        EXPECT_EQ(Hex(screen.pixel(r.x + 2, r.y + 6)), Hex(HatchInk)) << where;
        // Offsets summing to 8 and 16 land on ink, the one summing to 9 on paper.
        EXPECT_EQ(Hex(screen.pixel(r.x + 3, r.y + 6)), Hex(HatchPaper)) << where;
        EXPECT_EQ(Hex(screen.pixel(r.x + 4, r.y + 12)), Hex(HatchInk)) << where;
        EXPECT_EQ(Hex(screen.pixel(r.x, r.y + 3)), Hex(HatchInk)) << where << " (its frame)";
        // The hatched area still belongs to its slot in the hit test.
        EXPECT_EQ(compositor.SlotAt(c.screen, r.x + 3, r.y + 6), c.slot) << where;
        // The fixture's colours are restored, so the next case starts with every slot filled.
        test::FillWithColours(compositor);
    }
}

// Slot 30 is filled black and then white. Either way, more than 20 pixels of the first item's
// 120x20 box must differ in grey from it by more than 160, so the text colour must follow the
// background.
TEST_F(ScreenCompositorTest, TextsStandOutFromWhatLiesUnderThem) {
    // The first item's text lies on the work area's background.
    const QRect item(12, 28, 120, 20);
    for (QRgb body : {qRgb(0, 0, 0), qRgb(255, 255, 255)}) {
        compositor.SetSlotMedia(30, StillMedia(test::Solid(240, 266, body)));
        const QImage& screen = compositor.Frame(psListOneLine, 0);
        int contrasting = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                contrasting += std::abs(qGray(screen.pixel(x, y)) - qGray(body)) > 160;
        EXPECT_GT(contrasting, 20) << "on " << Hex(body);
    }
}

TEST_F(ScreenCompositorTest, AnimationsGiveTheScreenItsFrames) {
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    // A delay of 0 plays as 100 ms.
    compositor.SetSlotMedia(10, test::ColourAnimation(48, 48, {red, green, blue}, {100, 200, 0}));
    // The starts come from delays of 100, 200 and 0, the 0 taken as 100: 0, 100, 300, with a
    // duration of 400.
    const ScreenTimeline& timeline = compositor.Timeline(psWait);
    EXPECT_EQ(timeline.starts, (std::vector<int>{0, 100, 300}));
    EXPECT_EQ(timeline.duration, 400);
    EXPECT_EQ(timeline.Delay(1), 200);
    EXPECT_EQ(timeline.Delay(2), 100);
    const QRgb expected[] = {red, green, blue};
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Hex(compositor.Frame(psWait, frame).pixel(98, 138)), Hex(expected[frame]))
            << frame;
    const struct {
        int ms;
        QRgb colour;
    } times[] = {{0, red},    {99, red},  {100, green},  {299, green},
                 {350, blue}, {400, red}, {1350, green}, {1150, blue}};
    // Times wrap over the duration: 400 is 0 again (red), 1350 is 150 (green) and 1150 is 350
    // (blue).
    for (const auto& t : times)
        EXPECT_EQ(Hex(compositor.FrameAtTime(psWait, t.ms).pixel(98, 138)), Hex(t.colour))
            << t.ms << " ms";
    // What lies over an animation is drawn in every frame, what lies under it kept once.
    compositor.SetSlotMedia(13, test::ColourAnimation(64, 64, {red, blue}, {100, 100}));
    for (int frame = 0; frame < 2; ++frame) {
        const QImage& pin = compositor.Frame(psPinEntry, frame);
        EXPECT_EQ(Hex(pin.pixel(90, 42)), Hex(frame ? blue : red)) << frame;
        // Slot 30 at 2, 280 lies under the animation and keeps its colour in every frame. The
        // point 64, 160 lies under the PIN field, which is drawn over it in every frame.
        EXPECT_EQ(Hex(pin.pixel(2, 280)), Hex(SlotColour(30))) << frame;
        EXPECT_NE(Hex(pin.pixel(64, 160)), Hex(SlotColour(30))) << frame << ": no PIN field";
    }
    // Screens without it stay still.
    EXPECT_EQ(compositor.Timeline(psStandby).FrameCount(), 1);
    EXPECT_EQ(compositor.Timeline(psStandby).duration, 0);

    // A long animation of short frames is cut, not drawn thousands of times.
    std::vector<QRgb> many(1000, red);
    for (std::size_t i = 1; i < many.size(); i += 2)
        many[i] = green;
    compositor.SetSlotMedia(36, test::ColourAnimation(8, 8, many, std::vector<int>(1000, 20)));
    // The timeline keeps only MaxScreenFrames frames, each still 20 ms long.
    EXPECT_EQ(compositor.Timeline(psScreensaver).FrameCount(), MaxScreenFrames);
    EXPECT_EQ(compositor.Timeline(psScreensaver).duration, MaxScreenFrames * 20);
}

TEST_F(ScreenCompositorTest, OneNewElementRedrawsOnlyTheScreensThatShowIt) {
    // A frame's cacheKey changes when the image is redrawn, so comparing keys shows which screens
    // were drawn again.
    std::array<qint64, PhoneScreenCount> before;
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        before[screen] = compositor.Frame(screen, 0).cacheKey();
    const std::vector<int> changed =
        compositor.SetSlotMedia(12, StillMedia(test::Solid(200, 24, qRgb(1, 2, 3))));
    // SetSlotMedia returns the screens it redrew, which must be exactly those showing the slot.
    EXPECT_EQ(changed, ScreensOfSlot(12));
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        const bool shows = std::find(changed.begin(), changed.end(), screen) != changed.end();
        EXPECT_EQ(compositor.Frame(screen, 0).cacheKey() != before[screen], shows)
            << PhoneScreens[screen].key;
    }
    EXPECT_EQ(Hex(compositor.Frame(psStandby, 0).pixel(100, 12)), Hex(qRgb(1, 2, 3)));
}

// A point outside the table's 58x58 but inside the 80x80 picture must still find the hint icon.
// Points at x -1, x 240 or y 320 lie off the screen and give -1.
TEST_F(ScreenCompositorTest, HitTestNamesTheTopmostElement) {
    // A hint icon larger than the table's 58x58 is found where it really lies.
    compositor.SetSlotMedia(15, StillMedia(test::Solid(80, 80, SlotColour(15))));
    const struct {
        int screen, x, y, slot;
    } cases[] = {
        {psStandby, 100, 12, 12},   {psStandby, 20, 12, 7},      {psStandby, 120, 150, 7},
        {psStandby, 120, 300, 18},  {psMessageHint, 93, 85, 15}, {psMessageHint, 160, 150, 15},
        {psMessageHint, 5, 80, 34}, {psMessageHint, 2, 260, 30}, {psMainMenu, 82, 92, 14},
        {psOptions, 6, 52, 21},     {psOptions, 42, 52, 11},     {psSwitchOn, 120, 160, 4},
        {psTabs, 2, 2, 28},         {psTabs, 200, 2, 27},        {psStandby, -1, 5, -1},
        {psStandby, 240, 5, -1},    {psStandby, 5, 320, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compositor.SlotAt(c.screen, c.x, c.y), c.slot)
            << PhoneScreens[c.screen].key << " at " << c.x << ", " << c.y;
}

TEST(ScreenCompositorFiles, DecodesAFileOnceAndKeepsWhatItHadOnFailure) {
    test::TempFolder folder;
    const std::string wall = folder / "wall.png";
    test::Solid(240, 320, qRgb(10, 20, 30)).save(QString::fromStdString(wall), "PNG");
    ScreenCompositor compositor;
    // SetSlotFile returns the screens to redraw, and none when the same unchanged file is given
    // again.
    EXPECT_EQ(compositor.SetSlotFile(7, wall), ScreensOfSlot(7));
    EXPECT_EQ(Hex(compositor.Frame(psStandby, 0).pixel(120, 200)), Hex(qRgb(10, 20, 30)));
    // The same file again, unchanged: nothing to redraw.
    EXPECT_TRUE(compositor.SetSlotFile(7, wall).empty());

    // Rewritten in place, the same size: read again.
    const auto written = std::filesystem::last_write_time(wall);
    test::Solid(240, 320, qRgb(90, 80, 70)).save(QString::fromStdString(wall), "PNG");
    // The time moves 2 seconds past the first write, so the rewrite differs in modification time,
    // since its size is the same.
    std::filesystem::last_write_time(wall, written + std::chrono::seconds(2));
    EXPECT_EQ(compositor.SetSlotFile(7, wall), ScreensOfSlot(7));
    EXPECT_EQ(Hex(compositor.Frame(psStandby, 0).pixel(120, 200)), Hex(qRgb(90, 80, 70)));

    const std::string text = folder / "notes.png";
    test::WriteFile(text, "not a picture at all\n");
    const std::string missing = folder / "missing.png";
    // Both a file that is no picture and a missing file throw PictureError, and the slot keeps the
    // picture it had.
    for (const std::string& bad : {text, missing}) {
        try {
            compositor.SetSlotFile(7, bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const PictureError& error) {
            // rfind from position 0 tests that the message begins with this prefix.
            EXPECT_EQ(std::string(error.what()).rfind("Cannot show picture \"" + bad + "\": ", 0),
                      0u)
                << error.what();
        }
        EXPECT_EQ(Hex(compositor.Frame(psStandby, 0).pixel(120, 200)), Hex(qRgb(90, 80, 70)));
    }

    // A whole theme: a failing element is emptied and named, the others taken.
    ThemeFiles files;
    files[7] = text;
    files[12] = wall;
    files[0] = text; // a melody: not drawn, so not read
    // A whole theme does not throw. Each failing slot is emptied and returned, and slot 35, given
    // no file, stays empty.
    const std::vector<SlotFailure> failures = compositor.SetThemeFiles(files);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].slot, 7);
    EXPECT_TRUE(compositor.Media(7).Empty());
    EXPECT_FALSE(compositor.Media(12).Empty());
    EXPECT_TRUE(compositor.Media(35).Empty());
}

TEST(SlotMediaDecoding, AnimationFramesAndDelaysFromAGif) {
    test::TempFolder folder;
    const std::string gif = folder / "anim.gif";
    // Pillow writes the fixture: Qt cannot, and its reader is the one under test.
    const test::CommandResult made = test::Run(
        "/usr/bin/python3 -c " +
        test::ShellQuote("import sys\nfrom PIL import Image\n"
                         "frames = [Image.new('RGB', (16, 12), c) for c in "
                         "((255, 0, 0), (0, 255, 0), (0, 0, 255))]\n"
                         "frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], "
                         "duration=[50, 200, 10], loop=0)\n") +
        " " + test::ShellQuote(gif));
    // The test stops here if the fixture could not be written.
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const SlotMedia animation = DecodeSlotMedia(gif, true);
    ASSERT_EQ(animation.frames.size(), 3u);
    // Delays of 50 and 200 are kept, while 10 plays as 100, as a delay of 0 does on the screens.
    EXPECT_EQ(animation.delays, (std::vector<int>{50, 200, 100}));
    EXPECT_EQ(animation.frames[0].size(), QSize(16, 12));
    EXPECT_EQ(Hex(animation.frames[2].pixel(5, 5)), Hex(qRgb(0, 0, 255)));
    // Frames start at 0, 50 and 250, so 260 ms falls in frame 2.
    EXPECT_EQ(animation.FrameAt(260), 2);

    // A picture slot shows the first frame, still.
    const SlotMedia still = DecodeSlotMedia(gif, false);
    // Decoded for a picture slot, only the first frame is kept, and it has no duration.
    ASSERT_EQ(still.frames.size(), 1u);
    EXPECT_EQ(still.Duration(), 0);
    EXPECT_EQ(Hex(still.frames[0].pixel(5, 5)), Hex(qRgb(255, 0, 0)));
}
