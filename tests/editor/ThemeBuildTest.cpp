/*
 * Runs ThemeEditor::Build end to end against real folders. The fixture copies a file per slot into
 * a staging folder, builds into an output folder, and reads the archive back through Python's
 * zipfile rather than the program's own reader. Recorder turns each status, progress position and
 * warning into a string in the order it arrives, so a test can compare the whole sequence at once.
 * The cases cover refusals, full builds, the scheme check box, staged files that are gone,
 * rebuilds over an existing archive, wildcard characters in extensions, unportable titles, and
 * failures at the descriptor or packing step. Each case checks what is left in staging, in the
 * output folder and in the document.
 */
#include "TestSupport.h"
#include "editor/ThemeEditor.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "theme/ColourScheme.h"
#include "theme/Staging.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The build's statuses as the window words them.
const std::string StatusNotEnoughElements = "Не хватает элементов темы!";
const std::string StatusNotAllSettings = "Не все настройки темы установлены!";
const std::string StatusInProgress = "В процессе...";
const std::string StatusDone = "Сделано!!!";

// SetStatus indexes the texts array by the BuildStatus value, so the array must list the texts in
// the enumerators' order.
class Recorder : public BuildReporter {
public:
    void SetStatus(BuildStatus status) override {
        const std::string* texts[] = {&StatusNotEnoughElements, &StatusNotAllSettings,
                                      &StatusInProgress, &StatusDone};
        events.push_back(*texts[static_cast<int>(status)]);
    }
    void SetProgress(int position) override { events.push_back(std::to_string(position)); }
    // Any warning other than TitleNotPortable fails the test. The detail is recorded after a fixed
    // prefix so that expected sequences can spell it out.
    void Warn(BuildWarning warning, const std::string& detail) override {
        EXPECT_EQ(warning, BuildWarning::TitleNotPortable);
        events.push_back("title not portable: " + detail);
    }
    std::vector<std::string> events;
};

// A trailing newline adds no empty last line, because getline fails at the end of the stream
// instead of returning "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Python's zipfile is the judge, not our own reader.
std::vector<std::string> ArchiveNames(const std::string& archive) {
    // testzip checks every member's CRC, and the names come out in archive order, one per line. A
    // nonzero exit from a bad archive fails the test, but whatever was printed is still returned.
    auto result = test::Run("/usr/bin/python3 -c 'import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1], metadata_encoding=\"cp866\")\n"
                            "assert z.testzip() is None\n"
                            "print(\"\\n\".join(z.namelist()))' " +
                            test::ShellQuote(archive));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return Lines(result.output);
}

std::string ArchiveMember(const std::string& archive, const std::string& name) {
    // The member's bytes go to stdout unchanged, so binary content such as the noise picture can
    // be compared exactly.
    auto result = test::Run("/usr/bin/python3 -c 'import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1], metadata_encoding=\"cp866\")\n"
                            "sys.stdout.buffer.write(z.read(sys.argv[2]))' " +
                            test::ShellQuote(archive) + " " + test::ShellQuote(name));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// The resource lines of a descriptor: the src of every <res> but text_colors.
std::vector<std::string> DescriptorSources(const std::string& descriptor) {
    std::vector<std::string> sources;
    for (const std::string& line : Lines(descriptor)) {
        std::size_t src = line.find("src=\"");
        // A line is skipped unless it has both a <res name= and a src=", and the text_colors line
        // is skipped even then.
        if (line.find("<res name=") == std::string::npos || src == std::string::npos ||
            line.find("text_colors") != std::string::npos)
            continue;
        // The value runs from just past src=" to the last quote on the line. For example, <res
        // name="a" src="b.png"/> gives b.png, so src must be the last quoted value on its line.
        sources.push_back(line.substr(src + 5, line.rfind('"') - src - 5));
    }
    return sources;
}

// Gives each slot the extension of its kind, so the names ChooseAll returns match the names the
// build stages and lists.
const char* ExtensionOf(int slot) {
    switch (SlotLayouts[slot].kind) {
    case skMelody:
        return ".mid";
    case skAnimation:
        return ".gif";
    default:
        return ".png";
    }
}

class ThemeBuild : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp);
        fs::create_directories(out);
        fs::create_directories(media);
        // Every test starts from a theme titled so that Archive() names its output.
        NewTheme("Осень");
    }

    void NewTheme(const std::string& title) {
        // A new editor resets the document, but files already in the staging folder stay on disk.
        // Tests that need an empty staging folder clear temp themselves.
        editor = std::make_unique<ThemeEditor>(temp);
        editor->SetText(MetadataField::Title, title);
    }

    const ThemeDocument& state() const { return editor->Document(); }

    // Builds with the fixture's options, so a change a test makes to options also holds for its
    // later builds.
    bool Build(Recorder& recorder) { return editor->Build(options, recorder); }

    // Chooses a file for a slot as the window does.
    std::string Choose(int slot, const std::string& extension, const std::string& content) {
        // The source is named after the slot number, while the returned name is the staged one:
        // SlotNames plus the extension. For example, slot 7 with ".png" returns
        // "idle_wallpaper.png".
        std::string source = media + "/" + std::to_string(slot) + extension;
        test::WriteFile(source, content);
        // Every chosen file gets the same modification time, so a rebuild cannot tell a new file
        // by its time alone.
        test::SetLocalMTime(source, 2020, 1, 1, 12, 0, 0);
        editor->ChooseSlotFile(slot, source);
        return std::string(SlotNames[slot]) + extension;
    }

    // All 38 slots, last slot first, so list order cannot pass for slot order.
    std::vector<std::string> ChooseAll() {
        std::vector<std::string> staged;
        // The names are returned in choice order, which is the reverse of slot order.
        for (int slot = SlotCount - 1; slot >= 0; --slot)
            staged.push_back(Choose(slot, ExtensionOf(slot), "slot " + std::to_string(slot)));
        return staged;
    }

    std::vector<std::string> StagingContents() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp))
            names.push_back(entry.path().filename().string());
        // Directory iteration order is unspecified, so the names are sorted before tests compare
        // them or pass them to std::includes.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Archive() const { return out + "/Осень.sdt"; }

    // Members are built in declaration order. The zone is set before anything else, and root
    // exists before temp, out and media are derived from it.
    test::ScopedTimeZone zone{"UTC"};
    test::TempFolder root;
    std::string temp = root / "temp";
    std::string out = root / "out";
    std::string media = root / "media";
    std::unique_ptr<ThemeEditor> editor;
    // Tests may overwrite outputDir and processMessages before building.
    BuildOptions options{out, {}};
    // This reporter is shared across all builds in a test, so tests that build twice check only
    // events.back().
    Recorder reporter;
};

} // namespace

// Nine distinct slots are refused as too few, while ten choices of one slot get past that check
// and fail the next one. The first check therefore counts list entries, not distinct slots.
TEST_F(ThemeBuild, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        int distinctSlots;
        int repeatsOfSlot0;
        const std::string& status;
    };
    for (const Case& c : {Case{"nothing chosen", 0, 0, StatusNotEnoughElements},
                          Case{"nine slots", 9, 0, StatusNotEnoughElements},
                          Case{"one slot ten times", 0, 10, StatusNotAllSettings},
                          Case{"37 slots", 37, 0, StatusNotAllSettings}}) {
        NewTheme("Осень");
        // Staging is emptied for each case, because NewTheme leaves earlier cases' files on disk.
        fs::remove_all(temp);
        fs::create_directories(temp);
        // Slots start at 1, so slot 0 is chosen only through the repeats.
        for (int slot = 1; slot <= c.distinctSlots; ++slot)
            Choose(slot, ".png", "x");
        for (int i = 0; i < c.repeatsOfSlot0; ++i)
            Choose(0, ".mid", "x");
        // The document and staging are snapshotted to show that a refused build changes neither
        // and writes nothing to out.
        const ThemeDocument before = state();
        const auto staged = StagingContents();
        Recorder recorder;

        EXPECT_FALSE(Build(recorder)) << c.name;
        // A refusal reports exactly one status, with no progress positions.
        EXPECT_EQ(recorder.events, std::vector<std::string>{std::string(c.status)}) << c.name;
        EXPECT_EQ(StagingContents(), staged) << c.name;
        EXPECT_TRUE(fs::is_empty(out)) << c.name;
        EXPECT_EQ(state().FilesList(), before.FilesList()) << c.name;
        EXPECT_EQ(state().SlotChosen(), before.SlotChosen()) << c.name;
    }
}

TEST_F(ThemeBuild, FullThemePacksFortyEntriesInChoiceOrderAndEmptiesStaging) {
    // One picture that does not compress, so the writer has output to report.
    std::string noise(100 * 1024, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    std::vector<std::string> staged = ChooseAll();
    // This copy overwrites the staged standard_ringtone.mid with the noise, which is why the
    // packed member must equal it.
    Choose(0, ".mid", noise); // slot 0 again under the same name: listed twice, packed once
    int messages = 0;
    options.processMessages = [&] { ++messages; };
    // The archive must still land at out + "/Осень.sdt", so the trailing separator must not change
    // where it goes.
    options.outputDir = out + "/"; // as the window passes the program's folder

    EXPECT_TRUE(Build(reporter));

    EXPECT_EQ(reporter.events, (std::vector<std::string>{std::string(StatusInProgress), "80", "100",
                                                         std::string(StatusDone)}));
    EXPECT_GT(messages, 0);
    // Expected entries: the 38 staged names in choice order, then the scheme, then the descriptor,
    // 40 in all. The repeated choice shares slot 0's name and is packed once.
    std::vector<std::string> expected = staged;
    expected.push_back("SkinScheme.col");
    expected.push_back("config.spc");
    EXPECT_EQ(ArchiveNames(Archive()), expected);
    EXPECT_EQ(ArchiveMember(Archive(), "standard_ringtone.mid"), noise);
    // No scheme file was chosen, so the built-in scheme text is packed.
    EXPECT_EQ(ArchiveMember(Archive(), "SkinScheme.col"), DefaultColourScheme);
    std::vector<std::string> listed = staged;
    listed.push_back(std::string(SlotNames[0]) + ".mid"); // the repeated choice
    // The descriptor lists every choice, so the repeat appears a second time at the end even
    // though the archive holds that entry once.
    EXPECT_EQ(DescriptorSources(ArchiveMember(Archive(), "config.spc")), listed);
    // After a successful build, staging is empty, including the scheme and descriptor written
    // there.
    EXPECT_EQ(StagingContents(), std::vector<std::string>{});

    // The staged files are gone, so nothing is left to build again without new choices.
    EXPECT_TRUE(state().FilesList().empty());
    const auto chosen = state().SlotChosen();
    EXPECT_FALSE(std::any_of(chosen.begin(), chosen.end(), [](auto flag) { return flag != 0; }));
    Recorder again;
    EXPECT_FALSE(Build(again));
    EXPECT_EQ(again.events, std::vector<std::string>{std::string(StatusNotEnoughElements)});
}

TEST_F(ThemeBuild, CheckBoxDecidesWhichSchemeIsPacked) {
    struct Case {
        bool useDefault;
        bool customChosen;
        std::string packed; // empty: no scheme entry at all
    };
    const std::string custom = "ColourScheme Mine\n";
    // With the box checked, the built-in scheme is packed even when a custom one was chosen.
    // Unchecked, the custom scheme is packed, and with none chosen there is no scheme entry at
    // all.
    for (const Case& c : {Case{true, true, std::string(DefaultColourScheme)},
                          Case{false, true, custom}, Case{false, false, ""}}) {
        fs::remove_all(temp);
        fs::create_directories(temp);
        // A build over an existing archive keeps its old entries, so the previous case's archive
        // is removed to keep its scheme entry out of this case.
        fs::remove(Archive());
        NewTheme("Осень");
        ChooseAll();
        if (c.customChosen) {
            test::WriteFile(media + "/mine.col", custom);
            editor->ChooseColourScheme(media + "/mine.col");
        }
        editor->SetUseDefaultScheme(c.useDefault);

        ASSERT_TRUE(Build(reporter));
        auto names = ArchiveNames(Archive());
        // Counting exactly one entry also shows that the scheme is not packed twice.
        bool hasScheme = std::count(names.begin(), names.end(), "SkinScheme.col") == 1;
        EXPECT_EQ(hasScheme, !c.packed.empty());
        if (hasScheme) {
            EXPECT_EQ(ArchiveMember(Archive(), "SkinScheme.col"), c.packed);
        }
    }
}

TEST_F(ThemeBuild, StagedFileRemovedBeforehandIsLeftOutButListed) {
    std::vector<std::string> staged = ChooseAll();
    // The staged file is deleted after it was listed, so the build still succeeds.
    fs::remove(temp + "/idle_wallpaper.png");

    EXPECT_TRUE(Build(reporter));
    EXPECT_EQ(reporter.events.back(), StatusDone);
    auto names = ArchiveNames(Archive());
    // That leaves 39 entries, the missing file being left out, while the descriptor still names
    // all 38 staged files.
    EXPECT_EQ(names.size(), 39u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "idle_wallpaper.png"), 0);
    EXPECT_EQ(DescriptorSources(ArchiveMember(Archive(), "config.spc")), staged);
}

TEST_F(ThemeBuild, UpdateKeepsTheFilesThatMatchedOldEntriesStaged) {
    ChooseAll();
    ASSERT_TRUE(Build(reporter));
    // A later run under the same title: every slot again, one of them as a new kind of file.
    ChooseAll();
    Choose(7, ".jpg", "a new wallpaper");

    EXPECT_TRUE(Build(reporter));
    EXPECT_EQ(reporter.events.back(), StatusDone);
    auto names = ArchiveNames(Archive());
    // 41 entries: the 40 from the first build, plus idle_wallpaper.jpg appended at the end.
    EXPECT_EQ(names.size(), 41u);
    EXPECT_EQ(names.back(), "idle_wallpaper.jpg");
    // Only the new entry's file goes; what matched an old entry stays, scheme and descriptor too.
    auto left = StagingContents();
    // 40 files stay: the 38 re-chosen files, whose names the archive already held, plus
    // SkinScheme.col and config.spc. Only idle_wallpaper.jpg, new to the archive, is removed.
    EXPECT_EQ(left.size(), 40u);
    EXPECT_TRUE(std::count(left.begin(), left.end(), "config.spc"));
    EXPECT_TRUE(std::count(left.begin(), left.end(), "SkinScheme.col"));
    EXPECT_FALSE(std::count(left.begin(), left.end(), "idle_wallpaper.jpg"));
    EXPECT_EQ(ArchiveMember(Archive(), "idle_wallpaper.jpg"), "a new wallpaper");
}

TEST_F(ThemeBuild, ExtensionsWithWildcardCharactersArePackedUnderTheirNames) {
    // Each extension is a glob pattern character or class that would match a leftover below if the
    // staged name were used as a pattern.
    for (const std::string extension : {".[1]", ".*", ".?", ".]", ".[a-z]"}) {
        SCOPED_TRACE(extension);
        fs::remove_all(temp);
        fs::create_directories(temp);
        fs::remove(Archive());
        NewTheme("Осень");
        // Left over from an earlier run: as a pattern, the new name would pull them in.
        test::WriteFile(temp + "/idle_wallpaper.1", "leftover");
        test::WriteFile(temp + "/idle_wallpaper.x", "leftover");
        std::vector<std::string> staged = ChooseAll();
        // Slot 7 is chosen again with the odd extension, so both its .png and the new name are
        // listed, and both must be packed.
        staged.push_back(Choose(7, extension, "the photo"));

        ASSERT_TRUE(Build(reporter));
        std::vector<std::string> expected = staged;
        expected.push_back("SkinScheme.col");
        expected.push_back("config.spc");
        // The expected list holds only chosen names, so neither leftover file may be packed.
        EXPECT_EQ(ArchiveNames(Archive()), expected);
        EXPECT_EQ(ArchiveMember(Archive(), "idle_wallpaper" + extension), "the photo");
        EXPECT_EQ(DescriptorSources(ArchiveMember(Archive(), "config.spc")), staged);
    }
}

TEST_F(ThemeBuild, RebuildReplacesAnEntryWithAnOlderFileOfOtherBytes) {
    ChooseAll();
    ASSERT_TRUE(Build(reporter));
    // The new wallpaper is a photo as old as the first one: not newer, but other bytes.
    ChooseAll();
    // Same name and same modification time as the first wallpaper, only other bytes, so the
    // rebuild must replace the entry on content alone.
    Choose(7, ".png", "a photo from 2020");

    EXPECT_TRUE(Build(reporter));
    EXPECT_EQ(reporter.events.back(), StatusDone);
    // The count stays at 40 because the entry is replaced, not added.
    EXPECT_EQ(ArchiveNames(Archive()).size(), 40u);
    EXPECT_EQ(ArchiveMember(Archive(), "idle_wallpaper.png"), "a photo from 2020");
}

TEST_F(ThemeBuild, ATitleFatOrWindowsCannotHoldBuildsWithAWarning) {
    struct Case {
        std::string title;
        std::string unportable; // empty: no warning
    };
    // The detail holds each offending character once, in the order it first appears. In "a\b "c"
    // <d> | e:f", the second quote is not repeated, giving \"<>|:.
    const Case cases[] = {
        {"Осень 2008", ""},
        {"Осень: зима", ":"},
        {"Who? Me*", "?*"},
        {"a\\b \"c\" <d> | e:f", "\\\"<>|:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove_all(temp);
        fs::create_directories(temp);
        NewTheme(c.title);
        ChooseAll();
        Recorder recorder;

        EXPECT_TRUE(Build(recorder));
        std::vector<std::string> expected = {StatusInProgress, "80", "100", StatusDone};
        if (!c.unportable.empty())
            expected.push_back("title not portable: " + c.unportable);
        EXPECT_EQ(recorder.events, expected);
        // The archive is still written under the exact title, so the warning neither stops the
        // build nor renames its output.
        EXPECT_EQ(ArchiveNames(out + "/" + c.title + ".sdt").size(), 40u);
    }
}

TEST_F(ThemeBuild, FailingDescriptorStopsInProgressAndDeletesNothing) {
    ChooseAll();
    // A directory stands where config.spc must be written, so the descriptor step fails.
    fs::create_directory(temp + "/config.spc"); // the staging folder cannot take the descriptor
    const ThemeDocument before = state();
    const auto staged = StagingContents();

    // The InOutError reaches the caller after only InProgress was reported, with no progress
    // positions.
    EXPECT_THROW(Build(reporter), InOutError);
    EXPECT_EQ(reporter.events, std::vector<std::string>{std::string(StatusInProgress)});
    auto left = StagingContents();
    // Every file staged before the build is still there. Both lists are sorted, as std::includes
    // requires.
    EXPECT_TRUE(std::includes(left.begin(), left.end(), staged.begin(), staged.end()));
    EXPECT_TRUE(fs::exists(temp + "/SkinScheme.col")); // the step before stays done
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(state().FilesList(), before.FilesList());
    EXPECT_EQ(state().SlotChosen(), before.SlotChosen());
}

TEST_F(ThemeBuild, FailedPackLeavesThePackageListAsItWas) {
    struct Case {
        const char* name;
        std::string title;
        std::string outputDir;
        std::string archiveContent; // written beforehand when not empty
        std::string messageStart;
    };
    // The first case leaves plain text where the archive goes, so the writer meets a file that is
    // not a zip. The second names an output folder that does not exist.
    const Case cases[] = {
        {"not an archive", "Осень", out, "plain text", "Incomplete Zip File"},
        {"missing output folder", "Осень", out + "/missing", "", "Cannot create file \""},
    };
    for (const Case& c : cases) {
        // NewTheme does not clear staging, so ChooseAll simply stages every slot again over the
        // previous case's files.
        NewTheme(c.title);
        ChooseAll();
        if (!c.archiveContent.empty())
            test::WriteFile(Archive(), c.archiveContent);
        // This stays set for later cases. Each case sets it before building.
        options.outputDir = c.outputDir;
        const PackageList before = state().FilesList();
        Recorder recorder;

        try {
            Build(recorder);
            ADD_FAILURE() << c.name << ": packing succeeded";
        } catch (const KestrovaError& error) {
            // rfind from position 0 can only match at the start, so this is a starts-with test on
            // the message.
            EXPECT_EQ(std::string(error.what()).rfind(c.messageStart, 0), 0u)
                << c.name << ": " << error.what();
        }
        EXPECT_EQ(state().FilesList(), before) << c.name;
        // A failed pack clears neither the list nor the chosen flags, and the staged files stay
        // for another try.
        EXPECT_TRUE(state().AllSlotsChosen()) << c.name;
        EXPECT_EQ(recorder.events, std::vector<std::string>{std::string(StatusInProgress)})
            << c.name;
        EXPECT_TRUE(fs::exists(temp + "/idle_wallpaper.png")) << c.name;
        EXPECT_FALSE(fs::exists(root / "Осень.sdt")) << c.name;
        if (!c.archiveContent.empty()) {
            EXPECT_EQ(test::ReadFile(Archive()), c.archiveContent) << c.name;
        }
        // Removed so that the next case does not find this case's file.
        fs::remove(Archive());
    }
}
