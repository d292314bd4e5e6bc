// kestrova-build --check, with a stand-in for the picture check so that only the command is
// under test, and the findings of the quick look a build takes.

#include "cli/ThemeCheckCommand.h"

#include "TestMedia.h"
#include "TestSupport.h"
#include "cli/CheckReportText.h"
#include "cli/CommandLineBuild.h"
#include "system/SystemCalls.h"
#include "theme/ColourScheme.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// One run's status and what it wrote to each stream.
struct Outcome {
    int status;
    std::string out, err;
};

// Each test gets a fresh folder with out and tmp, with TMPDIR pointed at tmp. Run takes the route
// the program would: arguments that AsksForCheck accepts go to RunCheckCommand with checker, the
// rest to RunBuildProgram. RunBuildProgram takes no checker, so a build's findings come from the
// files themselves.
class ThemeCheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "out");
        fs::create_directories(tmp);
        tmpdir.emplace("TMPDIR", tmp);
    }

    Outcome Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int status = AsksForCheck(args) ? RunCheckCommand(args, checker, out, err)
                                        : RunBuildProgram(args, out, err);
        return {status, out.str(), err.str()};
    }

    // A manifest choosing "<slot>.bin" for the given slots, in that order.
    std::string Manifest(const std::vector<int>& slots) {
        // Files are named <slot>.bin and hold "slot N". A slot listed twice has its file written
        // twice and gets two manifest lines.
        std::string text = "[theme]\ntitle=Demo\n[slots]\n";
        for (int slot : slots) {
            std::string name = std::to_string(slot) + ".bin";
            test::WriteFile(folder / name, "slot " + std::to_string(slot));
            text += std::string(SlotNames[slot]) + "=" + name + "\n";
        }
        test::WriteFile(folder / "theme.ini", text);
        return folder / "theme.ini";
    }

    // A manifest choosing for every slot a file the quick look finds nothing wrong with: a
    // melody, an animation of two frames, a picture of one pixel.
    std::string FitManifest() {
        // Every non-melody slot gets a .gif name, picture slots included, holding a one-pixel,
        // one-frame GIF. Tests below replace a single slot's file through that <slot>.gif name.
        std::string text = "[theme]\ntitle=Demo\n[slots]\n";
        for (int slot = 0; slot < SlotCount; ++slot) {
            const auto kind = SlotLayouts[slot].kind;
            const std::string name = std::to_string(slot) + (kind == skMelody ? ".mid" : ".gif");
            test::WriteFile(folder / name, kind == skMelody      ? media::Midi()
                                           : kind == skAnimation ? media::Gif(1, 1, 2)
                                                                 : media::Gif(1, 1, 1));
            text += std::string(SlotNames[slot]) + "=" + name + "\n";
        }
        test::WriteFile(folder / "theme.ini", text);
        return folder / "theme.ini";
    }

    // Every slot index, in order.
    std::vector<int> AllSlots() {
        std::vector<int> slots;
        for (int slot = 0; slot < SlotCount; ++slot)
            slots.push_back(slot);
        return slots;
    }

    // Each file is reported as a 1-byte file; slot 8 carries the finding under test.
    ThemeReport Check(const ThemeFiles& files) {
        // Kept so tests can see which file the command chose for each slot.
        received = files;
        ThemeReport report;
        for (int slot = 0; slot < SlotCount; ++slot) {
            // Every slot gets an element, chosen or not, and an unchosen one has an empty path.
            // Only elements that are not Missing get a size of 1, which prints as "1 byte".
            ElementReport& element = report.elements[slot];
            element.slot = slot;
            element.path = files[slot].value_or("");
            if (!element.Missing())
                element.facts.fileSize = 1;
        }
        // When finding is set it goes on slot 8 alone.
        if (finding)
            report.elements[8].findings.push_back(*finding);
        return report;
    }

    test::TempFolder folder;
    std::string tmp = folder / "tmp";
    std::optional<test::ScopedEnvironment> tmpdir;
    // Set by each test before Run; unset means a report with no findings.
    std::optional<Finding> finding;
    ThemeFiles received;
    // Captures this, so it must not outlive the fixture. Declared last, it is built after the
    // members Check uses.
    ThemeChecker checker = [this](const ThemeFiles& files) { return Check(files); };
};

} // namespace

// Slot 8 carries at most one finding per case. A note or a warning leaves the status at 0; only an
// error makes it 1. One line per slot comes first, then the scheme line, which names the built-in
// DeepBlue scheme because the manifest has no [scheme], then the tally.
TEST_F(ThemeCheckCommandTest, ExitStatusFollowsTheWorstFinding) {
    const std::string manifest = Manifest(AllSlots());
    const struct {
        const char* name;
        std::optional<Finding> finding;
        int status;
        std::string tally;
    } cases[] = {
        {"clean", std::nullopt, 0, "0 errors, 0 warnings, 0 notes, 0 missing"},
        {"a note", Finding(FindingCode::WallpaperSize), 0,
         "0 errors, 0 warnings, 1 note, 0 missing"},
        {"a warning", Finding(FindingCode::SingleFrame), 0,
         "0 errors, 1 warning, 0 notes, 0 missing"},
        {"an error", Finding(FindingCode::EmptyFile), 1, "1 error, 0 warnings, 0 notes, 0 missing"},
    };
    for (const auto& c : cases) {
        // Check reads finding during Run, so it must be set before each run.
        finding = c.finding;
        Outcome outcome = Run({"--check", manifest});
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.err, "") << c.name;
        std::istringstream lines(outcome.out);
        std::string line;
        for (int slot = 0; slot < SlotCount; ++slot) {
            std::getline(lines, line);
            // Each element line starts with the slot's name, its number in brackets and its file's
            // name.
            EXPECT_EQ(line.rfind(std::string(SlotNames[slot]) + " (" + std::to_string(slot) +
                                     "): " + std::to_string(slot) + ".bin",
                                 0),
                      0u)
                << line;
        }
        std::getline(lines, line);
        EXPECT_EQ(line, "SkinScheme.col: the built-in DeepBlue scheme");
        std::getline(lines, line);
        EXPECT_EQ(line, c.tally) << c.name;
    }
}

TEST_F(ThemeCheckCommandTest, MissingElementsMakeTheThemeUnfit) {
    // Slot 5 is chosen twice: the check looks at the later file.
    const std::string manifest = Manifest({5, 0, 5});
    // Manifest wrote 5.bin once per mention and named it twice. Here the first mention keeps
    // 5.bin, now holding "first", and the last is pointed at later.bin through rfind. The check
    // must receive later.bin, the slot's last choice.
    fs::rename(folder / "5.bin", folder / "later.bin");
    test::WriteFile(folder / "5.bin", "first");
    std::string text = test::ReadFile(manifest);
    text.replace(text.rfind("5.bin"), 5, "later.bin");
    test::WriteFile(manifest, text);

    Outcome outcome = Run({"--check", manifest});
    // With only slots 0 and 5 chosen, the other 36 of the 38 slots are missing, and the theme
    // fails with no errors at all. A missing slot 7 adds its element size; the melody in slot 2
    // does not.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(received[5], folder / "later.bin");
    EXPECT_EQ(received[0], folder / "0.bin");
    EXPECT_FALSE(received[1].has_value());
    EXPECT_NE(outcome.out.find("switch_on_melody (2): missing\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("switch_off_animation (5): later.bin, 1 byte, element 240x320\n"),
              std::string::npos);
    EXPECT_NE(outcome.out.find("idle_wallpaper (7): missing (element 240x320)\n"),
              std::string::npos);
    EXPECT_NE(outcome.out.find("0 errors, 0 warnings, 0 notes, 36 missing\n"), std::string::npos);
}

// Anything but a single file after --check gives status 2 with the check's usage and nothing on
// out, and a preceding -o counts too. The upper-case .SDT still takes the archive route, whose
// error differs from the manifest's. --help prints the general usage, which also shows the --check
// form.
TEST_F(ThemeCheckCommandTest, CommandLine) {
    const std::string manifest = Manifest({0});
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--check"},
         2,
         "kestrova-build: --check takes one manifest or theme and nothing else\n" +
             std::string(CheckUsage)},
        {{"--check", manifest, "more.ini"},
         2,
         "kestrova-build: --check takes one manifest or theme and nothing else\n" +
             std::string(CheckUsage)},
        {{"-o", "out", "--check", manifest},
         2,
         "kestrova-build: --check takes one manifest or theme and nothing else\n" +
             std::string(CheckUsage)},
        {{"--check", folder / "Theme.SDT"},
         1,
         "kestrova-build: Cannot open file \"" + (folder / "Theme.SDT") +
             "\". No such file or directory\n"},
        {{"--check", folder / "none.ini"},
         1,
         "kestrova-build: cannot read manifest \"" + (folder / "none.ini") +
             "\": File not found\n"},
    };
    for (const auto& c : cases) {
        Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args.size();
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
    Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(CommandLineUsage, 0), 0u);
    EXPECT_NE(help.out.find("kestrova-build --check MANIFEST.ini"), std::string::npos);
}

// A build runs its own quick look on the real files and prints errors and warnings on err, yet it
// still writes the archive and returns 0.
TEST_F(ThemeCheckCommandTest, BuildPrintsErrorsAndWarningsAndStillBuilds) {
    const std::string manifest = FitManifest();
    // bottom is slot 8's layout. The first GIF is ScreenWidth - bottom.x wide, which reaches the
    // right edge exactly, and ScreenHeight - bottom.y + 8 high, which is 8 pixels past the bottom,
    // the overrun the warning reports.
    const SlotLayout& bottom = SlotLayouts[8];
    const struct {
        int slot;
        std::string bytes;
        std::string err;
    } cases[] = {
        {8, media::Gif(ScreenWidth - bottom.x, ScreenHeight - bottom.y + 8, 1),
         "kestrova-build: background_picture_bottom_fullscreen (8): warning: reaches beyond the "
         "240x320 screen by 8 pixels at the bottom; the phone cuts it off\n"},
        {8, "slot 8",
         "kestrova-build: background_picture_bottom_fullscreen (8): error: cannot be decoded as a "
         "picture\n"},
        {4, media::Gif(1, 1, 1),
         "kestrova-build: switch_on_animation (4): warning: an animation of a single frame\n"},
        // Notes are for --check.
        {7, media::Gif(200, 300, 1), ""},
    };
    for (const auto& c : cases) {
        // Rewriting every file undoes the previous case before this one replaces a single slot's
        // file.
        FitManifest();
        test::WriteFile(folder / (std::to_string(c.slot) + ".gif"), c.bytes);
        // Removed so the exists check sees only this run's archive.
        fs::remove(folder / "out/Demo.sdt");
        Outcome outcome = Run({"-o", folder / "out", manifest});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_TRUE(fs::exists(folder / "out/Demo.sdt"));
    }
    // A manifest the build refuses gets the build's own message and no check.
    test::WriteFile(manifest, "[slots]\nno_such_slot=0.bin\n");
    // Here the manifest comes before -o.
    Outcome broken = Run({manifest, "-o", folder / "out"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err.find("kestrova-build: " + manifest + ":2: "), 0u) << broken.err;
    EXPECT_EQ(broken.err.find('\n'), broken.err.size() - 1) << broken.err;
}

TEST_F(ThemeCheckCommandTest, ASchemeThatBreaksTheFormatIsReportedLikeAnElement) {
    // DeepBlue and Mine0000 are both 8 characters, so the renamed scheme keeps its size. The
    // Length and CRC cases below find the same 960 and 2220169258 in it.
    const std::string good = [] {
        std::string scheme(DefaultColourScheme);
        scheme.replace(scheme.find("DeepBlue"), 8, "Mine0000");
        return scheme;
    }();
    // Returns good with the first occurrence of from replaced.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string scheme = good;
        scheme.replace(scheme.find(from), from.size(), to);
        return scheme;
    };
    std::string crlf;
    // Every LF becomes CR LF.
    for (char c : good)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The scheme's last row, which the "59 rows" case cuts off the end. That leaves 960 - 16 = 944
    // bytes of data, and the expected CRC is that of the 944 bytes starting at offset 80 of good.
    const std::string lastRow = "255 000 153 100\n";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> findings; // the first ones, in order
    } cases[] = {
        {"DeepBlue's format", good, {}},
        {"no bytes", "", {"error: the file is empty"}},
        {"random bytes",
         "\x93\x01\xfe\x7f garbage",
         {"error: line 1: expected \"ColourScheme\" and the scheme's name"}},
        {"59 rows",
         good.substr(0, good.size() - lastRow.size()),
         {"error: line 66: the file ends after 59 of 60 rows of colours",
          "error: line 4: Length 960, but the data take 944 bytes",
          "error: line 5: CRC 2220169258, but the data's CRC is " +
              std::to_string(ColourSchemeCrc(good.substr(80, 944)))}},
        {"CR LF", crlf, {"error: line 1: the lines end in CR LF, not in LF alone"}},
        {"a wrong Length",
         replaced("Length  960", "Length  961"),
         {"error: line 4: Length 961, but the data take 960 bytes"}},
        {"a wrong CRC",
         replaced("CRC     2220169258", "CRC     1"),
         {"error: line 5: CRC 1, but the data's CRC is 2220169258"}},
    };
    // The fit manifest plus a [scheme] section naming mine.col, whose bytes each case rewrites.
    const std::string manifest = FitManifest();
    test::WriteFile(manifest, test::ReadFile(manifest) + "[scheme]\nfile=mine.col\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(folder / "mine.col", c.bytes);
        // The scheme line names the file as the manifest does, adds its size only when it is not
        // empty, then each listed finding after "; ".
        std::string expected = "SkinScheme.col: mine.col";
        if (!c.bytes.empty())
            expected += ", " + std::to_string(c.bytes.size()) + " bytes";
        for (const std::string& finding : c.findings)
            expected += "; " + finding;

        // --check: a line of its own after the elements, and an unfit theme.
        Outcome check = Run({"--check", manifest});
        // Any error in the scheme makes the theme unfit, as an element's error would.
        EXPECT_EQ(check.status, c.findings.empty() ? 0 : 1);
        // The scheme line is taken from just after the newline before it. Only its start is
        // compared, since each case lists only the first findings.
        const std::string schemeLine = check.out.substr(check.out.find("\nSkinScheme.col: ") + 1);
        EXPECT_EQ(schemeLine.substr(0, expected.size()), expected);
        // With no findings the line must end right after the name and size.
        if (c.findings.empty()) {
            EXPECT_EQ(schemeLine.substr(0, schemeLine.find('\n')), expected);
        }

        // A build: one line for each finding, and the theme all the same.
        fs::remove(folder / "out/Demo.sdt");
        Outcome build = Run({"-o", folder / "out", manifest});
        EXPECT_EQ(build.status, 0) << build.err;
        for (const std::string& finding : c.findings)
            EXPECT_NE(build.err.find("kestrova-build: SkinScheme.col: " + finding + "\n"),
                      std::string::npos)
                << build.err;
        // err is empty exactly when the case has no findings.
        EXPECT_EQ(build.err.empty(), c.findings.empty()) << build.err;
        ASSERT_TRUE(fs::exists(folder / "out/Demo.sdt"));

        // The theme built: the scheme as it was packed.
        Outcome archive = Run({"--check", folder / "out/Demo.sdt"});
        EXPECT_EQ(archive.status, c.findings.empty() ? 0 : 1) << archive.err;
        std::string packed = "SkinScheme.col: SkinScheme.col";
        if (!c.bytes.empty())
            packed += ", " + std::to_string(c.bytes.size()) + " bytes";
        for (const std::string& finding : c.findings)
            packed += "; " + finding;
        EXPECT_NE(archive.out.find("\n" + packed), std::string::npos) << archive.out;
    }
}

// Slot 4's one-frame GIF gives a known warning. Every arrangement of -j, -o, joined values and
// "--" must still produce exactly that warning and the archive, so the quick look read the
// manifest the build used.
TEST_F(ThemeCheckCommandTest, QuickLookReadsTheManifestTheBuildReads) {
    const std::string manifest = FitManifest();
    test::WriteFile(folder / "4.gif", media::Gif(1, 1, 1));
    const std::string warning =
        "kestrova-build: switch_on_animation (4): warning: an animation of a single frame\n";
    const std::string out = folder / "out";
    // However the options stand around it, the manifest is the one file named.
    const std::vector<std::string> cases[] = {
        {"-j", "2", manifest, "-o", out},  {"-j2", "-o", out, manifest},
        {manifest, "-o", out, "-j", "3"},  {"-o", out, "--", manifest},
        {"-o" + out, "-j", "1", manifest},
    };
    for (const std::vector<std::string>& args : cases) {
        fs::remove(folder / "out/Demo.sdt");
        Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 0) << args[0] << " " << args[1] << "\n" << outcome.err;
        EXPECT_EQ(outcome.err, warning) << args[0] << " " << args[1];
        EXPECT_TRUE(fs::exists(folder / "out/Demo.sdt"));
    }
}

TEST_F(ThemeCheckCommandTest, ReadsTheManifestOnce) {
    const std::string manifest = FitManifest();
    // Sys.Open is replaced for this test. The hook captures nothing, so the path it watches and
    // its count are statics, reset here.
    test::ScopedSystemCalls restore;
    static std::string watched;
    static int opened;
    watched = manifest;
    opened = 0;
    Sys.Open = [](const char* path, int flags, mode_t mode) {
        if (path == watched)
            ++opened;
        // Every open still goes through to the real call, so the build runs as usual.
        return RealSystemCalls.Open(path, flags, mode);
    };
    Outcome outcome = Run({"-o", folder / "out", manifest});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The quick look and the build together open the manifest exactly once.
    EXPECT_EQ(opened, 1);
}

// Neither a build, nor a check, nor an unpack waits on a pipe or reads a device without end.
TEST_F(ThemeCheckCommandTest, WhatIsNoFileIsRefusedAtOnce) {
    const std::string pipe = folder / "pipe.ini";
    // Opening a FIFO for reading blocks until a writer opens it, and /dev/zero never ends, so each
    // must be refused by its type before any read.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string pipeArchive = folder / "pipe.sdt";
    ASSERT_EQ(mkfifo(pipeArchive.c_str(), 0600), 0);
    // The same message comes from the build route and from the --check route.
    auto notAFile = [](const std::string& path) {
        return "kestrova-build: cannot read manifest \"" + path + "\": it is not a regular file\n";
    };
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-o", folder / "out", pipe}, notAFile(pipe)},
        {{"-o", folder / "out", "/dev/zero"}, notAFile("/dev/zero")},
        {{"--check", pipe}, notAFile(pipe)},
        {{"--check", "/dev/zero"}, notAFile("/dev/zero")},
        {{"--unpack", pipeArchive, folder / "unpacked"},
         "kestrova-build: Cannot open theme \"" + pipeArchive + "\". It is not a file\n"},
        {{"--unpack", "/dev/zero", folder / "unpacked"},
         "kestrova-build: Cannot open theme \"/dev/zero\". It is not a file\n"},
    };
    for (const auto& c : cases) {
        // The run's status and err come back joined as one string.
        const std::string outcome = test::OutcomeInChild([&] {
            Outcome run = Run(c.args);
            return std::to_string(run.status) + " " + run.err;
        });
        // Every case fails with status 1 and just its one message.
        EXPECT_EQ(outcome, "1 " + c.err);
    }
    // Neither refused unpack creates its destination folder.
    EXPECT_FALSE(fs::exists(folder / "unpacked"));
}

// ElementLine gives the slot's name and number, the file's name without its folder, the facts and
// the element size from the slot's layout. Each finding then follows, prefixed by its severity and
// joined with "; ".
TEST(CheckReportText, SaysEachFindingInAWord) {
    ElementReport picture;
    picture.slot = 6;
    picture.path = "/media/bar.jpg";
    // Facts in order are format, width, height, frames and size in bytes, so this prints PNG
    // 300x200 and 610 bytes. The frame count is shown for the animation below but not here.
    picture.facts = {"PNG", 300, 200, 1, 610};
    // An extension finding carries the name's extension. BeyondScreen carries the overrun on the
    // right and at the bottom, here 74 and 1, and a count of 1 takes the singular "pixel".
    picture.findings = {Finding(FindingCode::ExtensionMismatch, "jpg"),
                        Finding(FindingCode::BeyondScreen, 74, 1)};
    EXPECT_EQ(ElementLine(picture),
              "progressbar (6): bar.jpg, PNG 300x200, 610 bytes, element 212x52; error: the "
              "content is PNG, but "
              "the name ends in .jpg; warning: reaches beyond the 240x320 screen by 74 pixels on "
              "the right and 1 pixel at the bottom; the phone cuts it off");

    ElementReport animation;
    animation.slot = 4;
    animation.path = "on";
    // One frame and one byte both print in the singular.
    animation.facts = {"GIF", 20, 10, 1, 1};
    // An empty extension reads as "no extension".
    animation.findings = {Finding(FindingCode::ExtensionMismatch, ""),
                          Finding(FindingCode::SingleFrame)};
    EXPECT_EQ(ElementLine(animation),
              "switch_on_animation (4): on, GIF 20x10, 1 frame, 1 byte, element 240x320; error: "
              "the content is "
              "GIF, but the name ends in no extension; warning: an animation of a single frame");

    ElementReport wallpaper;
    wallpaper.slot = 7;
    wallpaper.path = "wall.png";
    wallpaper.facts = {"PNG", 200, 300, 1, 99};
    // The wallpaper's size note repeats the picture's own size against 240x320.
    wallpaper.findings = {Finding(FindingCode::WallpaperSize)};
    EXPECT_EQ(
        ElementLine(wallpaper),
        "idle_wallpaper (7): wall.png, PNG 200x300, 99 bytes, element 240x320; note: 200x300, "
        "not 240x320: "
        "the phone shows it from the screen's top-left corner, so a smaller one leaves a "
        "border and a larger one is cut");

    ElementReport unreadable;
    unreadable.slot = 0;
    unreadable.path = "/gone/ring.mid";
    // With no facts, the line is just the file name and the finding, and the system's reason is
    // passed on as given.
    unreadable.findings = {Finding(FindingCode::Unreadable, "No such file or directory")};
    EXPECT_EQ(ElementLine(unreadable), "standard_ringtone (0): ring.mid; error: cannot read the "
                                       "file: No such file or directory");
}
