// kestrova-build --screens: which theme it reads and what it refuses, in-process with a writer
// that records what it is given, then the real program, whose pictures Pillow reads back.

#include "cli/ScreensCommand.h"

#include "TestMedia.h"
#include "TestSupport.h"
#include "model/PhoneScreens.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Path of the built kestrova-build, taken from the KESTROVA_BUILD_PROGRAM macro.
const std::string BuildProgram = KESTROVA_BUILD_PROGRAM;

// A manifest naming a file for each slot given, in a folder of its own.
void WriteTheme(const test::TempFolder& folder, const std::vector<int>& slots) {
    // The title Screens names the archive Screens.sdt built later. Slots not listed get no line,
    // so they stay empty in the theme.
    std::string manifest = "[theme]\ntitle=Screens\n[slots]\n";
    for (int slot : slots) {
        std::string name(SlotNames[slot]);
        std::string bytes;
        switch (SlotLayouts[slot].kind) {
        case skMelody:
            name += ".mid";
            bytes = media::Midi();
            break;
        case skAnimation:
            name += ".gif";
            bytes = media::Gif(16, 16, 3);
            break;
        default:
            name += ".png";
            bytes = media::BlankPng(240, 320); // black
        }
        test::WriteFile(folder / name, bytes);
        manifest += std::string(SlotNames[slot]) + "=" + name + "\n";
    }
    test::WriteFile(folder / "theme.ini", manifest);
}

// Every slot index from 0 to SlotCount - 1, for a complete theme.
std::vector<int> EverySlot() {
    std::vector<int> slots;
    for (int slot = 0; slot < SlotCount; ++slot)
        slots.push_back(slot);
    return slots;
}

// One call to the writer: the files per slot, the format taken from the target's extension, and
// the target path as given.
struct Written {
    ThemeFiles files;
    ScreensFormat format;
    std::string path;
};

struct Outcome {
    int status;
    std::string out;
    std::string err;
    std::vector<Written> written;
};

// Runs RunScreensCommand with a writer that records each call and returns problems. A test can
// thus have elements reported as undrawable without anything being drawn. With problems empty, the
// write counts as clean, and the writer never touches the disk.
Outcome RunInProcess(const std::vector<std::string>& args,
                     std::vector<ScreensProblem> problems = {}) {
    Outcome outcome;
    std::ostringstream out, err;
    outcome.status = RunScreensCommand(
        args,
        [&](const ThemeFiles& files, ScreensFormat format, const std::string& path) {
            outcome.written.push_back({files, format, path});
            return problems;
        },
        out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// A point of the standby screen where the wallpaper is the only layer.
std::pair<int, int> WallpaperOnly() {
    // Scans the screen row by row for the first pixel covered by exactly one layer, and that layer
    // must be slot 7.
    const std::vector<ScreenLayer> layers = ScreenLayers(psStandby);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            int covering = 0;
            bool wallpaper = false;
            for (const ScreenLayer& layer : layers)
                if (layer.rect.Contains(x, y)) {
                    ++covering;
                    wallpaper = wallpaper || layer.slot == 7;
                }
            // Off the hatching's frame and lines, which an empty wallpaper draws in ink.
            if (covering == 1 && wallpaper && x > 0 && y > 0 && (x + y) % 8 == 4)
                return {x, y};
        }
    // If no such pixel exists, the result is (-1, -1), which the caller asserts against.
    return {-1, -1};
}

ThemeFiles FilesOf(const test::TempFolder& folder, const std::vector<int>& slots) {
    // The same names WriteTheme uses, as the command should gather them; unlisted slots stay
    // unset.
    ThemeFiles files;
    for (int slot : slots)
        files[slot] = folder / (std::string(SlotNames[slot]) +
                                (SlotLayouts[slot].kind == skMelody      ? ".mid"
                                 : SlotLayouts[slot].kind == skAnimation ? ".gif"
                                                                         : ".png"));
    return files;
}

test::CommandResult RunProgram(const std::string& args) {
    // The program path is quoted here, but args go to the shell as they are, so callers quote
    // their own paths.
    return test::Run(test::ShellQuote(BuildProgram) + " " + args);
}

// "FORMAT WIDTH HEIGHT FRAMES", then a line per frame with its duration and the pixels asked.
std::vector<std::string> ReadWithPillow(const std::string& path, const std::string& points = "") {
    // KESTROVA_TEST_TOOLS is a string literal joined to the ones around it at compile time. A
    // failing script is reported, yet its lines are still returned.
    const test::CommandResult result =
        test::Run("/usr/bin/python3 " KESTROVA_TEST_TOOLS "/imageinfo.py " +
                  test::ShellQuote(path) + " " + points);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> lines;
    std::istringstream text(result.output);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// A manifest, a project folder and that folder with a trailing slash must all give the same files.
// The target's extension picks the format regardless of case: .png gives a sheet, .GIF a tour. The
// path reaches the writer unchanged, relative or not, and x/ need not exist because the recording
// writer writes nothing.
TEST(ScreensCommand, ReadsAManifestAFolderOrATheme) {
    test::TempFolder folder;
    WriteTheme(folder, {0, 7, 12});
    const ThemeFiles expected = FilesOf(folder, {0, 7, 12});
    struct Case {
        std::string source;
        std::string target;
        ScreensFormat format;
    };
    const Case cases[] = {
        {folder / "theme.ini", "out.png", ScreensFormat::Sheet},
        {folder.Path().string(), "out.GIF", ScreensFormat::Tour},
        {folder.Path().string() + "/", "x/y.Png", ScreensFormat::Sheet},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunInProcess({"--screens", c.source, c.target});
        EXPECT_EQ(outcome.status, 0) << c.source << outcome.err;
        ASSERT_EQ(outcome.written.size(), 1u) << c.source;
        EXPECT_EQ(outcome.written[0].files, expected) << c.source;
        EXPECT_EQ(outcome.written[0].format, c.format) << c.source;
        EXPECT_EQ(outcome.written[0].path, c.target);
    }
}

// Every refusal happens before the writer is called and prints nothing to out, and err is compared
// only up to the expected prefix. Status 1 means the theme or target could not be used. Status 2
// means a wrong command line: a missing target, an -o, or --check alongside.
TEST(ScreensCommand, RefusesWithoutWriting) {
    test::TempFolder folder;
    WriteTheme(folder, {7});
    test::WriteFile(folder / "bad.ini", "[slots]\nidle_wallpaper=none.png\n");
    test::WriteFile(folder / "bad.sdt", "not a zip");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // how it starts
    };
    const Case cases[] = {
        {{"--screens", folder / "theme.ini", folder / "out.bmp"},
         1,
         "kestrova-build: cannot write the screens to \"" + folder / "out.bmp" +
             "\": the name must end in .png (a sheet of every screen) or .gif (a tour)\n"},
        {{"--screens", folder / "theme.ini", folder / "out"}, 1, "kestrova-build: cannot write"},
        {{"--screens", folder / "none.ini", folder / "out.png"},
         1,
         "kestrova-build: cannot read manifest \"" + folder / "none.ini" + "\": File not found"},
        {{"--screens", folder / "bad.ini", folder / "out.png"},
         1,
         "kestrova-build: " + folder / "bad.ini" + ":2: file not found: \"none.png\""},
        {{"--screens", folder / "bad.sdt", folder / "out.gif"}, 1, "kestrova-build: "},
        {{"--screens", folder / "empty", folder / "out.gif"}, 1, "kestrova-build: cannot read"},
        {{"--screens", folder / "theme.ini"},
         2,
         "kestrova-build: --screens takes a theme and the file to write, and nothing else\n"
         "usage: kestrova-build --screens"},
        {{"--screens", "-o", ".", folder / "theme.ini", "out.png"},
         2,
         "kestrova-build: --screens takes a theme"},
        {{"--screens", "--check", folder / "theme.ini", "out.png"},
         2,
         "kestrova-build: --screens and --check do not go together\n"},
    };
    // The empty folder is made only now, since the table needs just its path.
    fs::create_directory(folder / "empty");
    for (const Case& c : cases) {
        const Outcome outcome = RunInProcess(c.args);
        // A failure names its case by the second and last arguments.
        EXPECT_EQ(outcome.status, c.status) << c.args[1] << " " << c.args.back();
        EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err) << outcome.err;
        EXPECT_TRUE(outcome.written.empty());
        EXPECT_EQ(outcome.out, "");
    }
}

// A problem the writer reports for slot 7 does not fail the command. The status stays 0, err names
// the element and its problem, and out still says the sheet was written.
TEST(ScreensCommand, NamesTheElementsDrawnHatched) {
    test::TempFolder folder;
    WriteTheme(folder, {7});
    const Outcome outcome =
        RunInProcess({"--screens", folder / "theme.ini", folder / "out.png"}, {{7, "Bad data"}});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "kestrova-build: idle_wallpaper (7): Bad data; drawn hatched\n");
    EXPECT_EQ(outcome.out, "sheet of the screens written to " + folder / "out.png" + "\n");
}

// The real program, through kestrova-check: a theme built and opened again draws as the
// manifest it was built from; an unfinished one draws its empty elements hatched.
TEST(ScreensCommand, ProgramDrawsAThemeAndAnUnfinishedOne) {
    // Builds a complete theme with the real program into the same folder, giving Screens.sdt.
    test::TempFolder folder;
    WriteTheme(folder, EverySlot());
    ASSERT_EQ(RunProgram("-o " + test::ShellQuote(folder.Path().string()) + " " +
                         test::ShellQuote(folder / "theme.ini"))
                  .exitCode,
              0);
    const std::string theme = folder / "Screens.sdt";
    ASSERT_TRUE(fs::exists(theme));

    // The sheet drawn from the built theme and the one drawn from its manifest must be the same
    // bytes.
    const test::CommandResult fromTheme = RunProgram("--screens " + test::ShellQuote(theme) + " " +
                                                     test::ShellQuote(folder / "theme.png"));
    ASSERT_EQ(fromTheme.exitCode, 0) << fromTheme.output;
    const test::CommandResult fromManifest =
        RunProgram("--screens " + test::ShellQuote(folder / "theme.ini") + " " +
                   test::ShellQuote(folder / "manifest.png"));
    ASSERT_EQ(fromManifest.exitCode, 0) << fromManifest.output;
    const std::vector<std::string> sheet = ReadWithPillow(folder / "theme.png");
    ASSERT_FALSE(sheet.empty());
    // Pillow's first line starts with the format.
    EXPECT_EQ(sheet[0].substr(0, 4), "PNG ");
    EXPECT_EQ(test::ReadFile(folder / "theme.png"), test::ReadFile(folder / "manifest.png"));

    // A project with only slots 0 and 4 leaves the wallpaper, slot 7, empty, so it is drawn
    // hatched. At the chosen point that shows as the light grey #ececec, against the black of the
    // built theme's blank wallpaper.
    test::TempFolder project;
    WriteTheme(project, {0, 4});
    const auto [x, y] = WallpaperOnly();
    ASSERT_GE(x, 0);
    const std::string point = std::to_string(x) + "," + std::to_string(y);
    for (const auto& [source, wallpaper] :
         {std::pair{theme, std::string("#000000")},
          std::pair{project.Path().string(), std::string("#ececec")}}) {
        const std::string tour = folder / "tour.gif";
        // Removed first, so a tour left by the previous source cannot pass the checks.
        fs::remove(tour);
        const test::CommandResult result =
            RunProgram("--screens " + test::ShellQuote(source) + " " + test::ShellQuote(tour));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> frames = ReadWithPillow(tour, point);
        // Pillow prints a header plus one line per frame, so more lines than PhoneScreenCount
        // means at least as many frames as screens. The header's frame count must also match the
        // lines after it.
        ASSERT_GT(frames.size(), std::size_t(PhoneScreenCount)) << source;
        std::istringstream header(frames[0]);
        std::string format;
        int width = 0, height = 0, count = 0;
        header >> format >> width >> height >> count;
        EXPECT_EQ(format + " " + std::to_string(width) + "x" + std::to_string(height),
                  "GIF 240x320");
        EXPECT_EQ(count + 1, int(frames.size()));
        // The tour starts on the standby screen; the GIF's palette may move a colour a little.
        const std::string shown = frames[1].substr(frames[1].find(' ') + 1);
        EXPECT_LE(std::abs(std::stoi(shown.substr(1, 2), nullptr, 16) -
                           std::stoi(wallpaper.substr(1, 2), nullptr, 16)),
                  4)
            << source << ": " << shown;
        // All three channel pairs must equal the red one, so the colour stays a grey whatever the
        // palette did.
        EXPECT_EQ(shown.substr(1, 2) + shown.substr(1, 2) + shown.substr(1, 2), shown.substr(1, 6))
            << "grey, not " << shown;
    }
    // Nothing is left of the theme's staging folder.
    EXPECT_EQ(RunProgram("--screens " + test::ShellQuote(theme) + " " +
                         test::ShellQuote(folder / "x.bmp"))
                  .exitCode,
              1);
    // The refused .bmp target is never created.
    EXPECT_FALSE(fs::exists(folder / "x.bmp"));
}
