// kestrova-build and theme projects: what --unpack writes opens in the editor as a project, and
// --check takes an unfinished project, by its folder or its theme.ini, and says what it lacks.

#include "QuietReporter.h"
#include "TestSupport.h"
#include "cli/ThemeCheckCommand.h"
#include "cli/ThemeUnpack.h"
#include "editor/ThemeEditor.h"
#include "model/WorkUnit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ThemeProjectCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"temp", "temp2", "media", "out"})
            fs::create_directories(root / name);
    }

    test::TempFolder root;
    std::string project = root / "project";
};

} // namespace

TEST_F(ThemeProjectCommandTest, AnUnpackedThemeOpensAsAProject) {
    test::ScopedTimeZone zone("UTC");
    ThemeEditor maker(root / "temp");
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string source = root / ("media/" + std::to_string(slot) + ".bin");
        test::WriteFile(source, "slot " + std::to_string(slot));
        maker.ChooseSlotFile(slot, source);
    }
    maker.SetText(MetadataField::Title, "Unpacked");
    test::QuietReporter reporter;
    ASSERT_TRUE(maker.Build({root / "out", {}}, reporter));
    UnpackTheme(root / "out/Unpacked.sdt", project);

    ThemeEditor opener(root / "temp2");
    const std::optional<OpenedProject> opened = opener.OpenProject(project);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->missingFiles.empty());
    EXPECT_TRUE(opener.Document().AllSlotsChosen());
    EXPECT_EQ(opener.Document().Metadata().Title, "Unpacked");
    // The same files in the same order, staged in the opener's folder.
    ASSERT_EQ(opener.Document().FilesList().size(), maker.Document().FilesList().size());
    for (std::size_t i = 0; i < maker.Document().FilesList().size(); ++i)
        EXPECT_EQ(fs::path(opener.Document().FilesList()[i]).filename(),
                  fs::path(maker.Document().FilesList()[i]).filename());
    // Saved back where it came from, nothing of the unpack's is removed or refused, and the
    // files, the same bytes with the same times, are left as the unpack wrote them.
    const std::optional<SavedProject> saved = opener.SaveProject(project);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->removed.empty());
    EXPECT_EQ(saved->kept.size(), std::size_t(SlotCount));
    EXPECT_EQ(saved->written, std::vector<std::string>{"theme.ini"});
}

TEST_F(ThemeProjectCommandTest, CheckSaysWhatAnUnfinishedProjectLacks) {
    fs::create_directories(project);
    test::WriteFile(project + "/idle_wallpaper.png", "not really a PNG");
    test::WriteFile(project + "/theme.ini", "[theme]\ntitle=Half\n[slots]\n"
                                            "idle_wallpaper=idle_wallpaper.png\n"
                                            "standard_ringtone=standard_ringtone.mid\n");
    ThemeFiles checked;
    const ThemeChecker check = [&](const ThemeFiles& files) {
        checked = files;
        ThemeReport report;
        for (int slot = 0; slot < SlotCount; ++slot) {
            report.elements[slot].slot = slot;
            report.elements[slot].path = files[slot].value_or("");
        }
        return report;
    };
    for (const std::string& path : {project, project + "/theme.ini"}) {
        SCOPED_TRACE(path);
        std::ostringstream out, err;
        checked = {};

        EXPECT_EQ(RunCheckCommand({"--check", path}, check, out, err), 1);
        EXPECT_EQ(err.str(), "kestrova-build: " + project +
                                 "/theme.ini:5: file not found: \"standard_ringtone.mid\"\n");
        EXPECT_EQ(checked[7], project + "/idle_wallpaper.png");
        EXPECT_FALSE(checked[0]);
        EXPECT_NE(out.str().find("standard_ringtone (0): missing\n"), std::string::npos);
        EXPECT_NE(out.str().find("37 missing\n"), std::string::npos);
    }
}
