// The editor's side of theme projects: opening one as a theme is opened, saving the document
// into one, clearing a slot, and building the same theme again without choosing again.

#include "TestSupport.h"
#include "editor/ThemeEditor.h"
#include "system/Errors.h"
#include "theme/ColourScheme.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

struct LastStatusReporter : BuildReporter {
    void SetStatus(BuildStatus status) override { last = status; }
    void SetProgress(int) override {}
    void Warn(BuildWarning, const std::string&) override {}
    BuildStatus last = BuildStatus::InProgress;
};

class ThemeProjectEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"media", "out", "project"})
            fs::create_directories(root / name);
        editor = MakeEditor(temp);
    }

    // An editor of its own staging folder and log, as a run of its own has.
    std::unique_ptr<ThemeEditor> MakeEditor(const std::string& staging) {
        fs::create_directories(staging);
        auto log = std::make_unique<ActivityLog>(staging + ".log");
        log->OpenLog({2008, 3, 5, 7, 4, 9});
        return std::make_unique<ThemeEditor>(staging, std::move(log));
    }

    std::string Media(const std::string& name, const std::string& bytes, int second = 6) {
        const std::string path = root / ("media/" + name);
        test::WriteFile(path, bytes);
        test::SetLocalMTime(path, 2020, 1, 2, 3, 4, second);
        return path;
    }

    // Every slot, in a shuffled order, one of them chosen twice, a custom scheme and texts.
    void ChooseTheme(ThemeEditor& e) {
        for (int i = 0; i < SlotCount; ++i) {
            const int slot = (i * 17 + 5) % SlotCount;
            e.ChooseSlotFile(slot, Media(std::to_string(slot) + ".bin",
                                         "slot " + std::to_string(slot), 2 * (i % 20)));
        }
        e.ChooseSlotFile(7, Media("wall.png", "a later wallpaper"));
        std::string scheme(DefaultColourScheme);
        scheme.replace(scheme.find("DeepBlue"), 8, "Mine0000");
        e.SetUseDefaultScheme(false);
        e.ChooseColourScheme(Media("mine.col", scheme));
        e.SetText(MetadataField::Title, "Осень");
        e.SetText(MetadataField::Author, "Морвейн & Co");
        e.SetText(MetadataField::Published, "2007-7-30");
    }

    /// The staged files, without the hidden folder the undo history keeps its bytes in.
    std::vector<std::string> StagingContents(const std::string& staging) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(staging))
            if (!entry.path().filename().string().starts_with(".kestrova-undo-"))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::map<std::string, std::string> FolderContents(const std::string& folder) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = test::ReadFile(entry.path().string());
        return files;
    }

    std::string Log(const std::string& staging) const { return test::ReadFile(staging + ".log"); }

    test::ScopedTimeZone zone{"UTC"};
    test::TempFolder root;
    std::string temp = root / "temp";
    std::string project = root / "project";
    std::unique_ptr<ThemeEditor> editor;
};

// What a theme is, seen from the document: texts, the package list by file name, the marks,
// the slots' current files by bytes and the scheme.
struct ThemeView {
    ThemeMetadata texts;
    std::vector<std::string> listed;
    std::array<std::uint8_t, SlotCount> chosen;
    std::vector<std::string> bytes;
    bool useDefault;
    std::string scheme;

    explicit ThemeView(const ThemeDocument& document)
        : texts(document.Metadata()), chosen(document.SlotChosen()),
          useDefault(document.Scheme().useDefault) {
        for (const std::string& entry : document.FilesList())
            listed.emplace_back(fs::path(entry).filename().string());
        for (int slot = 0; slot < SlotCount; ++slot)
            bytes.push_back(document.CurrentFile(slot)
                                ? test::ReadFile(document.CurrentFile(slot)->stagedPath)
                                : "");
        if (!document.Scheme().stagedPath.empty())
            scheme = test::ReadFile(document.Scheme().stagedPath);
    }
};

void ExpectSameTheme(const ThemeView& a, const ThemeView& b) {
    for (const MetadataFieldInfo& field : MetadataFields)
        EXPECT_EQ(a.texts.*field.text, b.texts.*field.text) << field.name;
    EXPECT_EQ(a.listed, b.listed);
    EXPECT_EQ(a.chosen, b.chosen);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.useDefault, b.useDefault);
    EXPECT_EQ(a.scheme, b.scheme);
}

// The entries of an archive as Python's zipfile sees them, and their bytes, but config.spc's
// time: each build writes the descriptor anew.
std::string ArchiveDump(const std::string& archive) {
    auto result = test::Run("/usr/bin/python3 -c 'import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1], metadata_encoding=\"cp866\")\n"
                            "assert z.testzip() is None\n"
                            "for i in z.infolist():\n"
                            "    t = None if i.filename == \"config.spc\" else i.date_time\n"
                            "    print(i.filename, t, i.external_attr, i.compress_type, i.CRC,\n"
                            "          i.file_size, i.compress_size)' " +
                            test::ShellQuote(archive));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

} // namespace

TEST_F(ThemeProjectEditorTest, ASavedProjectOpensAsTheSameTheme) {
    ChooseTheme(*editor);
    const std::optional<SavedProject> saved = editor->SaveProject(project);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(editor->HasWork());
    const std::map<std::string, std::string> folder = FolderContents(project);
    // One file per slot, the one chosen last, and the scheme.
    EXPECT_EQ(folder.size(), std::size_t(SlotCount + 2));
    EXPECT_EQ(folder.at("idle_wallpaper.png"), "a later wallpaper");
    EXPECT_FALSE(folder.count("idle_wallpaper.bin"));

    auto reopened = MakeEditor(root / "temp2");
    const std::string logBefore = Log(root / "temp2");
    const std::optional<OpenedProject> opened = reopened->OpenProject(project);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->missingFiles.empty());
    EXPECT_FALSE(reopened->HasWork());
    const ThemeDocument& document = reopened->Document();
    EXPECT_TRUE(document.AllSlotsChosen());
    EXPECT_EQ(document.PickedPath(7), project + "/idle_wallpaper.png");
    // Each file as if chosen again: logged in the manifest's order.
    const std::string chosenFirst(SlotNames[5]);
    EXPECT_EQ(
        Log(root / "temp2")
            .substr(logBefore.size())
            .rfind("\"" + project + "/" + chosenFirst + ".bin\" is choosed as " + chosenFirst, 0),
        0u);
    // The repeated choice of slot 7 is one file now, in the place of the last choice.
    ThemeView original(editor->Document());
    original.listed.erase(
        std::find(original.listed.begin(), original.listed.end(), "idle_wallpaper.bin"));
    ExpectSameTheme(ThemeView(document), original);

    // Saved again from the opened theme, the folder is the same.
    ASSERT_TRUE(reopened->SaveProject(project));
    EXPECT_EQ(FolderContents(project), folder);

    // The editor's build of it and that of a second editor are the same theme.
    LastStatusReporter reporter;
    ASSERT_TRUE(reopened->Build({root / "out", {}}, reporter));
    const std::string first = ArchiveDump(root / "out/Осень.sdt");
    fs::remove(root / "out/Осень.sdt");
    auto third = MakeEditor(root / "temp3");
    ASSERT_TRUE(third->OpenProject(project + "/theme.ini"));
    ASSERT_TRUE(third->Build({root / "out", {}}, reporter));
    EXPECT_EQ(ArchiveDump(root / "out/Осень.sdt"), first);
}

TEST_F(ThemeProjectEditorTest, AnUnfinishedProjectOpensWithWhatIsMissingListed) {
    editor->ChooseSlotFile(7, Media("wall.png", "wallpaper"));
    editor->ChooseSlotFile(0, Media("ring.mid", "ring"));
    editor->ChooseSlotFile(1, Media("msg.mid", "message"));
    editor->SetUseDefaultScheme(false);
    editor->ChooseColourScheme(Media("mine.col", "ColourScheme Mine\n"));
    editor->SetText(MetadataField::Title, "Half");
    ASSERT_TRUE(editor->SaveProject(project));
    fs::remove(project + "/standard_ringtone.mid");
    fs::remove(project + "/SkinScheme.col");

    auto opener = MakeEditor(root / "temp2");
    const std::optional<OpenedProject> opened = opener->OpenProject(project);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->missingFiles.size(), 2u);
    EXPECT_EQ(opened->missingFiles[0].slot, 0);
    EXPECT_EQ(opened->missingFiles[1].slot, SchemeFileSlot);
    EXPECT_EQ(opened->lastPicture, 7);
    const ThemeDocument& document = opener->Document();
    EXPECT_EQ(document.Metadata().Title, "Half");
    EXPECT_EQ(document.FilesList(), (PackageList{root / "temp2/idle_wallpaper.png",
                                                 root / "temp2/standard_msg_ringtone.mid"}));
    EXPECT_EQ(document.SlotChosen()[0], 0);
    EXPECT_EQ(document.SlotChosen()[1], 1);
    // The missing file shows where the user looks for it; the scheme stays the built-in one.
    EXPECT_EQ(document.PickedPath(0), project + "/standard_ringtone.mid");
    EXPECT_EQ(document.Scheme().pickedPath, project + "/SkinScheme.col");
    EXPECT_TRUE(document.Scheme().useDefault);

    LastStatusReporter reporter;
    EXPECT_FALSE(opener->Build({root / "out", {}}, reporter));
    EXPECT_EQ(reporter.last, BuildStatus::NotEnoughElements);
}

TEST_F(ThemeProjectEditorTest, AProjectAtFaultChangesNothing) {
    editor->ChooseSlotFile(7, Media("wall.png", "wallpaper"));
    const PackageList before = editor->Document().FilesList();
    const std::string log = Log(temp);
    test::WriteFile(project + "/theme.ini", "[theme]\ntitle=x\n[slots]\nno_such_slot=a.png\n");

    EXPECT_THROW(editor->OpenProject(project), KestrovaError);
    EXPECT_THROW(editor->OpenProject(root / "nowhere"), KestrovaError);
    EXPECT_EQ(editor->Document().FilesList(), before);
    EXPECT_EQ(editor->Document().PickedPath(7), root / "media/wall.png");
    EXPECT_EQ(Log(temp), log);
}

TEST_F(ThemeProjectEditorTest, ClearingASlotTakesItsFilesOutOfTheTheme) {
    ChooseTheme(*editor);
    editor->ChooseSlotFile(7, Media("wall.jpg", "a JPEG")); // slot 7 now has three choices
    std::vector<DocumentChange> changes;
    editor->Subscribe([&](const DocumentChange& change) { changes.push_back(change); });

    ASSERT_TRUE(editor->ClearSlot(7));

    const ThemeDocument& document = editor->Document();
    EXPECT_EQ(changes, std::vector{DocumentChange::OfSlot(7)});
    EXPECT_EQ(document.FilesList().size(), std::size_t(SlotCount)); // 37 slots and the scheme
    for (const std::string& entry : document.FilesList())
        EXPECT_EQ(entry.find("idle_wallpaper"), std::string::npos) << entry;
    EXPECT_EQ(document.SlotChosen()[7], 0);
    EXPECT_EQ(document.CurrentFile(7), nullptr);
    EXPECT_EQ(document.PickedPath(7), "");
    const std::vector<std::string> staged = StagingContents(temp);
    EXPECT_EQ(
        std::count_if(staged.begin(), staged.end(),
                      [](const std::string& name) { return name.rfind("idle_wallpaper", 0) == 0; }),
        0);
    EXPECT_EQ(staged.size(), std::size_t(SlotCount)); // the others stay staged

    LastStatusReporter reporter;
    EXPECT_FALSE(editor->Build({root / "out", {}}, reporter));
    EXPECT_EQ(reporter.last, BuildStatus::NotAllSettings);
    // Saved, the project holds no file for the slot.
    ASSERT_TRUE(editor->SaveProject(project));
    EXPECT_FALSE(fs::exists(project + "/idle_wallpaper.png"));
    EXPECT_FALSE(fs::exists(project + "/idle_wallpaper.jpg"));
    // Clearing an empty slot is no change.
    changes.clear();
    EXPECT_TRUE(editor->ClearSlot(7));
    EXPECT_TRUE(changes.empty());
}

// After a build the theme stays open, and building it again packs the same theme, whether its
// files came from the user's folders, an opened archive or a project.
TEST_F(ThemeProjectEditorTest, ASecondBuildPacksTheSameThemeAgain) {
    struct Case {
        const char* what;
        std::function<void(ThemeEditor&)> make; // fills a fresh editor
    };
    const std::string source = root / "source";
    fs::create_directories(source);
    {
        auto maker = MakeEditor(root / "temp2");
        ChooseTheme(*maker);
        LastStatusReporter reporter;
        ASSERT_TRUE(maker->Build({source, {}}, reporter));
        ASSERT_TRUE(maker->SaveProject(project));
    }
    const Case cases[] = {
        {"chosen files", [&](ThemeEditor& e) { ChooseTheme(e); }},
        {"an opened archive",
         [&](ThemeEditor& e) { ASSERT_TRUE(e.OpenTheme(source + "/Осень.sdt")); }},
        {"an opened project", [&](ThemeEditor& e) { ASSERT_TRUE(e.OpenProject(project)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.reset();
        fs::remove_all(temp);
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
        editor = MakeEditor(temp);
        c.make(*editor);
        const ThemeView before(editor->Document());
        const PackageList listed = editor->Document().FilesList();
        LastStatusReporter reporter;
        ASSERT_TRUE(editor->Build({root / "out", {}}, reporter));
        const std::string archive = root / "out/Осень.sdt";
        const std::string first = ArchiveDump(archive);
        const std::string firstBytes = test::ReadFile(archive);
        // The build cleaned up after itself, and the theme is still the one chosen.
        EXPECT_EQ(StagingContents(temp), std::vector<std::string>{});
        EXPECT_EQ(editor->Document().FilesList(), listed);
        EXPECT_TRUE(editor->Document().AllSlotsChosen());

        // The same archive, over the first and into a new one.
        ASSERT_TRUE(editor->Build({root / "out", {}}, reporter));
        EXPECT_EQ(reporter.last, BuildStatus::Done);
        EXPECT_EQ(ArchiveDump(archive), first);
        fs::remove(archive);
        ASSERT_TRUE(editor->Build({root / "out", {}}, reporter));
        EXPECT_EQ(ArchiveDump(archive), first);
        EXPECT_EQ(test::ReadFile(archive).size(), firstBytes.size());
        EXPECT_EQ(StagingContents(temp), std::vector<std::string>{});
        EXPECT_EQ(editor->Document().FilesList(), listed);

        // Saved after a build, the project holds the files as they were chosen.
        ASSERT_TRUE(editor->SaveProject(root / "saved"));
        editor->OpenProject(root / "saved");
        // A project keeps one file per slot, so a slot chosen twice is listed once.
        ThemeView reopened(editor->Document());
        reopened.listed = before.listed;
        ExpectSameTheme(reopened, before);
        fs::remove_all(root / "saved");
    }
}

TEST_F(ThemeProjectEditorTest, ASecondBuildWhoseSourceIsGoneSaysSoAndKeepsTheTheme) {
    ChooseTheme(*editor);
    LastStatusReporter reporter;
    ASSERT_TRUE(editor->Build({root / "out", {}}, reporter));
    fs::remove(root / "media/wall.png");
    const PackageList listed = editor->Document().FilesList();

    try {
        editor->Build({root / "out", {}}, reporter);
        ADD_FAILURE() << "built without the wallpaper";
    } catch (const StreamError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + (root / "media/wall.png") +
                                                 "\". No such file or directory");
    }
    EXPECT_EQ(editor->Document().FilesList(), listed);
    EXPECT_TRUE(editor->Document().AllSlotsChosen());
    // Chosen again, the theme builds.
    editor->ChooseSlotFile(7, Media("wall2.png", "another"));
    EXPECT_TRUE(editor->Build({root / "out", {}}, reporter));
}

TEST_F(ThemeProjectEditorTest, TheProjectAndItsMarkFollowThePlaceInTheHistory) {
    editor->ChooseSlotFile(7, Media("wall.png", "wallpaper"));
    ASSERT_TRUE(editor->SaveProject(project));
    EXPECT_EQ(editor->Project(), project);
    EXPECT_FALSE(editor->HasWork());

    // A project that fails half-way is bound to none: a save must not put it over the one
    // bound before.
    const std::string other = root / "other";
    fs::create_directories(other);
    test::WriteFile(other + "/standard_ringtone.mid", "ring");
    test::WriteFile(other + "/idle_wallpaper.png", "other wallpaper");
    test::WriteFile(other + "/theme.ini", "[theme]\ntitle=Other\n[slots]\n"
                                          "standard_ringtone=standard_ringtone.mid\n"
                                          "idle_wallpaper=idle_wallpaper.png\n");
    // Its wallpaper's staged copy cannot be made.
    fs::remove(temp + "/idle_wallpaper.png");
    fs::create_directories(temp + "/idle_wallpaper.png/in the way");
    EXPECT_THROW(editor->OpenProject(other), KestrovaError);
    EXPECT_EQ(editor->Document().Metadata().Title, "Other");
    EXPECT_EQ(editor->Project(), "");
    EXPECT_TRUE(editor->HasWork());
    fs::remove_all(temp + "/idle_wallpaper.png");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Project(), project);
    EXPECT_FALSE(editor->HasWork());

    // Saved elsewhere, every place since the theme was begun belongs there, and only the one
    // saved is what that folder holds.
    editor->SetText(MetadataField::Title, "Later");
    const std::string elsewhere = root / "elsewhere";
    ASSERT_TRUE(editor->SaveProject(elsewhere));
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Project(), elsewhere);
    EXPECT_TRUE(editor->HasWork());
    ASSERT_TRUE(editor->Redo());
    EXPECT_FALSE(editor->HasWork());
    // A new theme is bound to none, and its undo binds the theme before it again.
    editor->NewTheme(ThemeMetadata{});
    EXPECT_EQ(editor->Project(), "");
    EXPECT_FALSE(editor->HasWork());
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Project(), elsewhere);
    EXPECT_FALSE(editor->HasWork());
}
