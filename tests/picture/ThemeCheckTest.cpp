// The check of an element's file through Qt's decoders, over small files made here.

#include "picture/ThemeCheck.h"

#include "EncodedPicture.h"
#include "FindingLines.h"
#include "TestMedia.h"
#include "TestSupport.h"
#include "media/QuickCheck.h"

#include <QImage>
#include <gtest/gtest.h>

using test::Encoded;

// Each case writes its file into the temporary folder and runs CheckElement for one slot. It then
// compares format, size, frame count, file size and finding lines with the expected values, and
// checks that a first frame came back exactly when some frame decoded.
TEST(CheckElement, FactsAndFindingsOfEachKindOfFile) {
    test::TempFolder folder;
    const std::string jpeg = Encoded(240, 320, "JPEG");
    const std::string png = Encoded(240, 320, "PNG");
    const std::string gif = media::Gif(20, 10, 3);
    const std::string text = "just some words\n";
    using F = FindingCode;
    // The facts the check must find, as plain values: with ElementFacts' string in an array
    // this large, GCC 12's optimiser warns of a string that may be used uninitialised.
    struct Facts {
        const char* format;
        int width, height, frames;
    };
    // BeyondScreen carries how far the picture passes the screen's right and bottom edges. A
    // 250-wide headline passes 240 by 10. A 240-wide popup placed at x 40 passes by 40. Slot 8
    // lies at 0, 288, so a 65535-square PNG gives 65535 - 240 = 65295 and 65535 + 288 - 320 =
    // 65503, and a 4000-square one gives 3760 and 3968.
    const struct {
        const char* name;
        int slot;
        std::string file;
        std::string bytes;
        // Frames is 0 where nothing decodes. A JPEG cut in half still counts 1 frame, a PNG cut in
        // half none, and both are reported damaged.
        Facts facts;
        std::vector<Finding> findings;
    } cases[] = {
        {"wallpaper of the screen's size", 7, "wall.png", png, {"PNG", 240, 320, 1}, {}},
        {"headline 10 pixels too wide",
         9,
         "head.png",
         Encoded(250, 10, "PNG"),
         {"PNG", 250, 10, 1},
         {Finding(F::BeyondScreen, 10, 0)}},
        {"popup of the screen's width at 40, 4",
         11,
         "popup.jpg",
         Encoded(240, 100, "JPEG"),
         {"JPEG", 240, 100, 1},
         {Finding(F::BeyondScreen, 40, 0)}},
        {"PNG named .jpg",
         6,
         "bar.jpg",
         Encoded(20, 10, "PNG"),
         {"PNG", 20, 10, 1},
         {Finding(F::ExtensionMismatch, "jpg")}},
        {"JPEG cut short",
         18,
         "bottom.jpeg",
         jpeg.substr(0, jpeg.size() / 2),
         {"JPEG", 240, 320, 1},
         {Finding(F::DamagedPicture)}},
        {"PNG cut short",
         7,
         "wall.PNG",
         png.substr(0, png.size() / 2),
         {"PNG", 240, 320, 0},
         {Finding(F::DamagedPicture)}},
        {"PNG too large for the decoder",
         8,
         "bottom.png",
         media::BlankPng(65535, 65535),
         {"PNG", 65535, 65535, 0},
         {Finding(F::PictureTooLarge), Finding(F::BeyondScreen, 65295, 65503)}},
        {"large PNG the decoder still opens",
         8,
         "bottom.png",
         media::BlankPng(4000, 4000),
         {"PNG", 4000, 4000, 1},
         {Finding(F::BeyondScreen, 3760, 3968)}},
        {"empty file", 12, "status.png", "", {"", 0, 0, 0}, {Finding(F::EmptyFile)}},
        {"animation of one frame",
         4,
         "on.gif",
         media::Gif(20, 10, 1),
         {"GIF", 20, 10, 1},
         {Finding(F::SingleFrame)}},
        {"animation of three frames", 4, "on.gif", gif, {"GIF", 20, 10, 3}, {}},
        {"animation cut short",
         5,
         "off.gif",
         gif.substr(0, gif.size() - 12),
         {"GIF", 20, 10, 3},
         {Finding(F::DamagedPicture)}},
        {"sound in a picture slot",
         15,
         "hint.png",
         media::Mp3(true),
         {"MP3", 0, 0, 0},
         {Finding(F::NotAPicture)}},
        {"MIDI", 0, "ring.mid", media::Midi(), {"MIDI", 0, 0, 0}, {}},
        {"MP3 with an ID3 tag", 1, "message.mp3", media::Mp3(true), {"MP3", 0, 0, 0}, {}},
        {"ADTS AAC", 37, "list.aac", media::Adts(), {"AAC", 0, 0, 0}, {}},
        {"text named .mid", 2, "on.mid", text, {"", 0, 0, 0}, {Finding(F::NotAMelody)}},
        {"picture in a melody slot", 3, "off.mid", png, {"", 0, 0, 0}, {Finding(F::NotAMelody)}},
    };
    // All cases share one folder, so a later case of the same file name, such as bottom.png or
    // on.gif, overwrites the earlier file before it is checked.
    for (const auto& c : cases) {
        const std::string path = folder / c.file;
        test::WriteFile(path, c.bytes);
        QImage first;
        // The first decoded frame comes back through the QImage pointer.
        ElementReport report = CheckElement(c.slot, path, &first);
        EXPECT_EQ(report.slot, c.slot);
        EXPECT_EQ(report.path, path);
        EXPECT_EQ(report.facts.format, c.facts.format) << c.name;
        EXPECT_EQ(report.facts.width, c.facts.width) << c.name;
        EXPECT_EQ(report.facts.height, c.facts.height) << c.name;
        EXPECT_EQ(report.facts.frames, c.facts.frames) << c.name;
        // The file size is the count of bytes written, 0 for the empty file.
        EXPECT_EQ(report.facts.fileSize, c.bytes.size()) << c.name;
        EXPECT_EQ(test::FindingLines(report.findings), test::FindingLines(c.findings)) << c.name;
        // The first frame comes with every picture that decodes, for the overview to show.
        EXPECT_EQ(first.isNull(), c.facts.frames == 0) << c.name;
    }
}

// Checks that the frame returned is the first one, at its own 4x2 size, by its pixel at 3, 1.
TEST(CheckElement, GifFrameIsTheFirstOne) {
    test::TempFolder folder;
    test::WriteFile(folder / "wait.gif", media::Gif(4, 2, 2, 3));
    QImage first;
    CheckElement(10, folder / "wait.gif", &first);
    ASSERT_EQ(first.size(), QSize(4, 2));
    EXPECT_EQ(QColor(first.pixel(3, 1)), QColor(0, 0, 255));
}

// What a build's quick look finds from the headers alone, against what the decoders find.
TEST(QuickCheckElement, FindsAllButTheDamageOnlyADecoderSees) {
    test::TempFolder folder;
    std::string damaged = Encoded(64, 64, "PNG", Qt::red);
    // Bytes of the image data changed, the file's end mark kept.
    const std::size_t data = damaged.find("IDAT") + 8;
    // XOR with 0x5A changes six bytes, or fewer if the file ends first.
    for (std::size_t i = data; i < data + 6 && i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    const std::string jpeg = Encoded(240, 320, "JPEG");
    const struct {
        int slot;
        const char* name;
        std::string bytes;
        bool decoderOnly; // damage only decoding finds
    } cases[] = {
        {7, "wide.png", Encoded(250, 10, "PNG"), false},
        {11, "popup.jpg", jpeg, false},
        {11, "cut.jpg", jpeg.substr(0, jpeg.size() / 2), false},
        {9, "head.bmp", Encoded(250, 30, "BMP"), false},
        {15, "hint.ico", Encoded(16, 16, "ICO"), false},
        {13, "still.gif", media::Gif(8, 8, 1), false},
        {10, "wait.gif", media::Gif(300, 8, 3), false},
        {14, "named.png", Encoded(8, 8, "JPEG"), false},
        {16, "sound.png", media::Mp3(true), false},
        {6, "damaged.png", damaged, true},
    };
    for (const auto& c : cases) {
        test::WriteFile(folder / c.name, c.bytes);
        // The quick check reads headers only and takes no first frame.
        const ElementReport quick = QuickCheckElement(c.slot, folder / c.name);
        const ElementReport full = CheckElement(c.slot, folder / c.name);
        EXPECT_EQ(quick.facts.format, full.facts.format) << c.name;
        EXPECT_EQ(quick.facts.width, full.facts.width) << c.name;
        EXPECT_EQ(quick.facts.height, full.facts.height) << c.name;
        // Where only a decoder sees the damage, the quick check must find nothing and the full
        // check an error. Frames are not compared in that case.
        if (c.decoderOnly) {
            EXPECT_EQ(test::FindingLines(quick.findings), "") << c.name;
            EXPECT_TRUE(full.HasError()) << test::FindingLines(full.findings);
        } else {
            EXPECT_EQ(quick.facts.frames, full.facts.frames) << c.name;
            EXPECT_EQ(test::FindingLines(quick.findings), test::FindingLines(full.findings))
                << c.name;
        }
    }
}

TEST(CheckTheme, MissingSlotsAreListedAsMissing) {
    test::TempFolder folder;
    test::WriteFile(folder / "wall.png", Encoded(240, 320, "PNG"));
    ThemeFiles files;
    // Slot 7 gets a real file; slot 8 gets an empty path, which counts as missing just like a slot
    // given nothing.
    files[7] = folder / "wall.png";
    files[8] = "";
    ThemeReport report = CheckTheme(files);
    for (int slot = 0; slot < SlotCount; ++slot) {
        EXPECT_EQ(report.elements[slot].slot, slot);
        EXPECT_EQ(report.elements[slot].Missing(), slot != 7) << slot;
    }
    EXPECT_EQ(report.elements[7].facts.format, "PNG");
    // Missing slots are tallied on their own, not as errors, warnings or notes.
    const CheckTally tally = Tally(report);
    EXPECT_EQ(tally.missing, SlotCount - 1);
    EXPECT_EQ(tally.errors + tally.warnings + tally.notes, 0);
}
