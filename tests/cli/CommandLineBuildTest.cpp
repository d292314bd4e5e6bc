/*
 * Drives RunCommandLineBuild in-process with an argument vector and two string streams for stdout
 * and stderr, then checks the status and each stream's exact text. The fixture gives each test a
 * fresh folder with media, out and tmp, and points TMPDIR at tmp before any run. The command's
 * staging folder therefore lands there, and each test can check that it is gone afterwards.
 * Manifest writes a small file per slot and a manifest naming them. The tests cover argument
 * errors, an incomplete theme, a full build whose archive Python's zipfile opens, a build that
 * fails midway, and a title a FAT card cannot store.
 */
#include "cli/CommandLineBuild.h"

#include "TestSupport.h"
#include "model/WorkUnit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What one run returns and what it wrote to each stream.
struct Outcome {
    int status;
    std::string out, err;
};

class CommandLineBuildTest : public ::testing::Test {
protected:
    // The folders are made before TMPDIR is set, so tmp already exists when the command creates
    // its staging folder inside it.
    void SetUp() override {
        fs::create_directories(folder / "media");
        fs::create_directories(folder / "out");
        fs::create_directories(tmp);
        // The command's private staging folder lands here, so the test can see it go.
        tmpdir.emplace("TMPDIR", tmp);
    }

    // No process is started: the command writes into these streams, and its return value is the
    // exit status.
    Outcome Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int status = RunCommandLineBuild(args, out, err);
        return {status, out.str(), err.str()};
    }

    // A manifest choosing files for the first `slots` slots.
    std::string Manifest(int slots, const std::string& extra = "") {
        // extra goes between [theme] and [slots], so a test can add a whole section, such as
        // [scheme] below. The title Demo gives the archive name Demo.sdt.
        std::string text = "[theme]\ntitle=Demo\n" + extra + "[slots]\n";
        for (int slot = 0; slot < slots; ++slot) {
            // Each file holds "slot N", so no two slots share the same bytes.
            std::string name = "media/" + std::to_string(slot) + ".bin";
            test::WriteFile(folder / name, "slot " + std::to_string(slot));
            // Slots are named in index order, so Manifest(SlotCount - 1) leaves out only the last
            // slot. The incomplete-theme test names that slot as 37.
            text += std::string(SlotNames[slot]) + "=" + name + "\n";
        }
        test::WriteFile(folder / "theme.ini", text);
        return folder / "theme.ini";
    }

    // Members initialise in declaration order: tmp is built from folder, so folder must stay
    // first, and tmpdir is destroyed before folder.
    test::TempFolder folder;
    std::string tmp = folder / "tmp";
    // Held in an optional so it can be set in SetUp, after tmp exists, and last for the whole
    // test.
    std::optional<test::ScopedEnvironment> tmpdir;
};

} // namespace

// Status 2 means a misused command line and ends with a usage text; status 1 means a file could
// not be used. The usage shown follows the mode: the general one, the --unpack one once --unpack
// is given, or FitUsage under --fit. -j must parse whole, so "2x" is refused just like "0".
TEST_F(CommandLineBuildTest, CommandLine) {
    const std::string usage(CommandLineUsage);
    const std::string unpackUsage = "usage: kestrova-build --unpack [--force] THEME.sdt DIR\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{}, 2, "kestrova-build: no manifest given\n" + std::string(CommandLineUsage)},
        {{"-o"}, 2, "kestrova-build: -o needs an output folder\n" + std::string(CommandLineUsage)},
        {{"-x", "a.ini"}, 2, "kestrova-build: unknown option -x\n" + std::string(CommandLineUsage)},
        {{"-j", "0", "a.ini"},
         2,
         "kestrova-build: -j needs a number of threads from 1 up\n" +
             std::string(CommandLineUsage)},
        {{"-j", "2x", "a.ini"},
         2,
         "kestrova-build: -j needs a number of threads from 1 up\n" +
             std::string(CommandLineUsage)},
        {{"a.ini", "b.ini"},
         2,
         "kestrova-build: only one manifest, please\n" + std::string(CommandLineUsage)},
        {{folder / "none.ini"},
         1,
         "kestrova-build: cannot read manifest \"" + (folder / "none.ini") +
             "\": File not found\n"},
        {{"-j"}, 2, "kestrova-build: -j needs a number of threads from 1 up\n" + usage},
        {{"--bogus", "a.ini"}, 2, "kestrova-build: unknown option --bogus\n" + usage},
        {{"--force", "a.ini"}, 2, "kestrova-build: --force goes only with --unpack\n" + usage},
        {{"--check", "--unpack", "a.sdt", "b"},
         2,
         "kestrova-build: --check and --unpack do not go together\n" + usage},
        {{"--unpack", "-o", "x", "a.sdt", "b"},
         2,
         "kestrova-build: -o does not go with --unpack\n" + unpackUsage},
        {{"--unpack=a.sdt", "b"}, 2, "kestrova-build: --unpack takes no value\n" + usage},
        {{"--crop", "0,0,1,1", "a.ini"},
         2,
         "kestrova-build: --crop goes only with --fit\n" + usage},
        {{"--unpack", "--end=3", "a.sdt", "b"},
         2,
         "kestrova-build: --end goes only with --fit\n" + unpackUsage},
        {{"--fit", "--check", "7", "a.jpg", "b.jpg"},
         2,
         "kestrova-build: --fit and --check do not go together\n" + usage},
        {{"--fit", "-j", "2", "7", "a.jpg", "b.jpg"},
         2,
         "kestrova-build: -j does not go with --fit\n" + std::string(FitUsage)},
        {{"--fit", "7", "a.jpg"},
         2,
         "kestrova-build: --fit needs a slot, a source and an output\n" + std::string(FitUsage)},
        {{"--fit", "7", "a.jpg", "b.jpg", "--size"},
         2,
         "kestrova-build: --size needs a size WxH\n" + usage},
        // After "--", a name that starts with "-" is a file.
        {{"--", "-o"}, 1, "kestrova-build: cannot read manifest \"-o\": File not found\n"},
    };
    // A wrong status prints the error text for context.
    for (const Case& c : cases) {
        Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.err, c.err);
    }
    // --help succeeds, prints to out rather than err, starts with the usage and goes on to mention
    // --force.
    Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can only match at the start, so this checks that the help begins with
    // the usage.
    EXPECT_EQ(help.out.rfind(CommandLineUsage, 0), 0u);
    EXPECT_NE(help.out.find("--force"), std::string::npos);
}

// With the last slot left out, the build stops before writing anything. out gets the Russian "not
// all theme settings are set", err names the slot, and both out and the staging folder stay empty.
TEST_F(CommandLineBuildTest, IncompleteThemeNamesTheMissingSlots) {
    std::string manifest = Manifest(SlotCount - 1);
    Outcome outcome = Run({"-o", folder / "out", manifest});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "Не все настройки темы установлены!\n");
    EXPECT_EQ(outcome.err, "kestrova-build: the theme is incomplete; no file is chosen for slot "
                           "37 standard_distlist_ringtone\n");
    EXPECT_TRUE(fs::is_empty(folder / "out"));
    EXPECT_TRUE(fs::is_empty(tmp));
}

// A complete theme with a colour scheme file. stdout gets the two Russian progress lines ("in
// progress", "done") and the archive path; stderr gets nothing.
TEST_F(CommandLineBuildTest, BuildsIntoTheOutputFolderAndLeavesNoStagingBehind) {
    test::WriteFile(folder / "mine.col", "ColourScheme Mine\n");
    std::string manifest = Manifest(SlotCount, "[scheme]\nfile=mine.col\n");
    Outcome outcome = Run({"-o", folder / "out", manifest});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string archive = folder / "out/Demo.sdt";
    EXPECT_EQ(outcome.out, "В процессе...\nСделано!!!\nTheme archive: " + archive + "\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(fs::is_empty(tmp));

    // Python's zipfile reads the archive. testzip returns None when every member's CRC matches.
    // There must be 40 members, ending with SkinScheme.col and config.spc, and the scheme must be
    // copied byte for byte.
    auto check =
        test::Run("/usr/bin/python3 -c 'import sys, zipfile\n"
                  "z = zipfile.ZipFile(sys.argv[1])\n"
                  "assert z.testzip() is None\n"
                  "n = z.namelist()\n"
                  "assert len(n) == 40 and n[-2:] == [\"SkinScheme.col\", \"config.spc\"], n\n"
                  "assert z.read(\"SkinScheme.col\") == b\"ColourScheme Mine\\n\"' " +
                  test::ShellQuote(archive));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// out/missing does not exist, so creating the archive fails, and the staging folder must be
// removed on this path too.
TEST_F(CommandLineBuildTest, FailedBuildStillRemovesItsStaging) {
    std::string manifest = Manifest(SlotCount);
    Outcome outcome = Run({"-o", folder / "out/missing", manifest});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("kestrova-build: Cannot create file \"", 0), 0u) << outcome.err;
    EXPECT_TRUE(fs::is_empty(tmp));
}

// The title's "?" and ":" are allowed where the test runs, so the build writes the archive under
// the title and only warns about FAT cards and Windows.
TEST_F(CommandLineBuildTest, ATitleFatCannotHoldBuildsAndWarns) {
    std::string manifest = Manifest(SlotCount);
    std::string text = test::ReadFile(manifest);
    // The 10 characters replaced are exactly "title=Demo".
    text.replace(text.find("title=Demo"), 10, "title=Who? Me: yes");
    test::WriteFile(manifest, text);

    Outcome outcome = Run({"-o", folder / "out", manifest});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(folder / "out/Who? Me: yes.sdt"));
    EXPECT_EQ(outcome.err,
              "kestrova-build: warning: the title holds \"?\" and \":\", which a FAT memory card "
              "or Windows cannot hold in a file name: the archive cannot be copied to such a card "
              "under that name\n");
}
