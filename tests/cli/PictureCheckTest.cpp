// kestrova-check's side of kestrova-build --check: the check through Qt's decoders, in
// kestrova-build's words and as the program runs it, over small files made here.

#include "EncodedPicture.h"
#include "TestMedia.h"
#include "TestSupport.h"
#include "cli/CheckReportText.h"
#include "cli/ThemeCheckCommand.h"
#include "picture/ThemeCheck.h"

#include <gtest/gtest.h>
#include <sstream>

using test::Encoded;

// BlankPng writes a PNG that declares 65535x65535. The first finding must be an error stating that
// size, and FindingLine gives the finding's text alone, without the element's facts.
TEST(CheckElement, APictureTooLargeForTheDecoderSaysSoWithItsSize) {
    test::TempFolder folder;
    test::WriteFile(folder / "huge.png", media::BlankPng(65535, 65535));
    const ElementReport report = CheckElement(30, folder / "huge.png");
    ASSERT_FALSE(report.findings.empty());
    EXPECT_EQ(FindingLine(report, report.findings.front()),
              "error: the picture is 65535x65535, too large for the decoder");
}

// kestrova-build --check, as the program runs it: the real check behind the command.
TEST(CheckCommand, PrintsOneLinePerElementAndFailsOnErrors) {
    // Every slot gets a valid file of its kind, named after the slot: a MIDI melody, a two-frame
    // 8x8 GIF for an animation, or an 8x8 PNG otherwise.
    test::TempFolder folder;
    std::string manifest = "[theme]\ntitle=Check\n[slots]\n";
    for (int slot = 0; slot < SlotCount; ++slot) {
        std::string name = std::string(SlotNames[slot]);
        std::string bytes;
        switch (SlotLayouts[slot].kind) {
        case skMelody:
            name += ".mid";
            bytes = media::Midi();
            break;
        case skAnimation:
            name += ".gif";
            bytes = media::Gif(8, 8, 2);
            break;
        default:
            name += ".png";
            bytes = Encoded(8, 8, "PNG");
        }
        test::WriteFile(folder / name, bytes);
        manifest += std::string(SlotNames[slot]) + "=" + name + "\n";
    }
    test::WriteFile(folder / "theme.ini", manifest);
    // Runs the real CheckTheme behind the command. Nothing may go to err, and the status and out
    // are returned together.
    auto run = [&] {
        std::ostringstream out, err;
        int status = RunCheckCommand({"--check", folder / "theme.ini"}, CheckTheme, out, err);
        EXPECT_EQ(err.str(), "");
        return std::make_pair(status, out.str());
    };

    auto [status, out] = run();
    EXPECT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string line;
    // Lines follow slot order, so the first is slot 0, the fifth slot 4, the seventh slot 6 and
    // the eighth slot 7. The lines in between are read and skipped.
    std::getline(lines, line);
    EXPECT_EQ(line, "standard_ringtone (0): standard_ringtone.mid, MIDI, 34 bytes");
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line, "switch_on_animation (4): switch_on_animation.gif, GIF 8x8, 2 frames, " +
                        std::to_string(media::Gif(8, 8, 2).size()) + " bytes, element 240x320");
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("progressbar (6): progressbar.png, PNG 8x8, ", 0), 0u) << line;
    std::getline(lines, line);
    // Only the part from the first ";" on is compared: the wallpaper's note about its 8x8 size.
    EXPECT_EQ(line.substr(line.find(';')),
              "; note: 8x8, not 240x320: the phone shows it from the screen's top-left corner, "
              "so a smaller one leaves a border and a larger one is cut");
    // Eight lines have been read so far, and counting stops at the tally line, the one holding
    // "errors,". One line per slot plus the scheme's gives SlotCount + 1.
    int count = 8;
    while (std::getline(lines, line) && line.find("errors,") == std::string::npos)
        ++count;
    EXPECT_EQ(count, SlotCount + 1); // and the scheme's line
    EXPECT_EQ(line, "0 errors, 0 warnings, 1 note, 0 missing");

    // Second round: an empty wallpaper is an error and a one-frame screensaver GIF is a warning,
    // so the status turns to 1.
    test::WriteFile(folder / "idle_wallpaper.png", "");
    test::WriteFile(folder / "screensaver_image.gif", media::Gif(300, 10, 1));
    std::tie(status, out) = run();
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("\nidle_wallpaper (7): idle_wallpaper.png, element 240x320; error: the file "
                       "is empty\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nscreensaver_image (36): screensaver_image.gif, GIF 300x10, 1 frame, " +
                       std::to_string(media::Gif(300, 10, 1).size()) +
                       " bytes, element 240x320; warning: an animation of a single frame\n"),
              std::string::npos)
        << out;
    // The tally shows 0 notes: the empty wallpaper gets only its error, not the size note it had
    // before.
    EXPECT_NE(out.find("\n1 error, 1 warning, 0 notes, 0 missing\n"), std::string::npos) << out;

    // A build prints the findings and builds all the same; the theme it made checks alike.
    std::ostringstream buildOut, buildErr;
    // Built into the temp folder itself, the theme is named Check.sdt after its title. The build
    // succeeds despite the empty wallpaper and prints that error on err.
    ASSERT_EQ(
        RunBuildProgram({"-o", folder.Path().string(), folder / "theme.ini"}, buildOut, buildErr),
        0)
        << buildErr.str();
    EXPECT_NE(buildErr.str().find("idle_wallpaper (7): error: the file is empty"),
              std::string::npos)
        << buildErr.str();
    std::ostringstream archiveOut, archiveErr;
    // Checking the archive gives status 1 and exactly the manifest's report, so the packed files
    // are reported with the same names and facts.
    EXPECT_EQ(
        RunCheckCommand({"--check", folder / "Check.sdt"}, CheckTheme, archiveOut, archiveErr), 1);
    EXPECT_EQ(archiveErr.str(), "");
    EXPECT_EQ(archiveOut.str(), out);
}
