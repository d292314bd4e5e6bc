// Undo and redo of every kind of step: the document, its package list and the bytes of its
// staged files come back exactly as they were.

#include "QuietReporter.h"
#include "TestSupport.h"
#include "editor/ThemeEditor.h"
#include "system/Errors.h"
#include "theme/ColourScheme.h"
#include "theme/ThemeContents.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

/// The document and, for every staged file it lists, its bytes and time.
struct Snapshot {
    // The whole document, compared with ThemeDocument's own equality.
    ThemeDocument document;
    // Staged file path mapped to its bytes followed by " @" and its modification time, or to
    // "(missing)" when no file is there.
    std::map<std::string, std::string> staged;

    // Two snapshots are equal only if the documents and every staged entry match.
    bool operator==(const Snapshot&) const = default;
};

// Adding the time to the bytes means an undo has to give back the file's modification time as
// well, not just equal bytes, and "(missing)" makes a file's absence part of the comparison.
Snapshot Take(const ThemeDocument& document) {
    Snapshot snapshot{document, {}};
    PackageList listed = document.FilesList();
    // Listed or not, a build packs the scheme file the folder holds.
    listed.push_back(document.TempDir() + "/SkinScheme.col");
    for (const std::string& path : listed)
        snapshot.staged[path] =
            fs::exists(path)
                ? test::ReadFile(path) + " @" +
                      std::to_string(fs::last_write_time(path).time_since_epoch().count())
                : "(missing)";
    return snapshot;
}

class EditHistoryTest : public ::testing::Test {
protected:
    // temp is the editor's staging folder, media holds the files chosen, and out receives builds.
    void SetUp() override {
        fs::create_directories(temp);
        fs::create_directories(folder / "media");
        fs::create_directories(folder / "out");
        log = folder / "trelvask.log";
        Reset();
    }

    // Destroying the old editor first closes its ActivityLog, so the new one can take the same log
    // file instead of failing with code 32.
    void Reset() {
        editor.reset();
        auto activity = std::make_unique<ActivityLog>(log);
        activity->OpenLog({2008, 3, 5, 7, 4, 9});
        editor = std::make_unique<ThemeEditor>(temp, std::move(activity));
        // Every change the editor reports is added to told, which the tests clear and compare.
        editor->Subscribe([this](const DocumentChange& change) { told.push_back(change); });
    }

    // Writes the bytes to media/name, replacing any earlier file of that name, and returns its
    // path.
    std::string Media(const std::string& name, const std::string& bytes) {
        const std::string path = folder / ("media/" + name);
        test::WriteFile(path, bytes);
        return path;
    }

    /// Every slot chosen, slot 7 (idle_wallpaper) from wallpaper.png holding bytes.
    void ChooseAll(const std::string& wallpaper = "first wallpaper") {
        // Every slot needs a file, since the other tests build right after this.
        for (int slot = 0; slot < SlotCount; ++slot)
            editor->ChooseSlotFile(slot, slot == 7 ? Media("wallpaper.png", wallpaper)
                                                   : Media(std::to_string(slot) + ".bin",
                                                           "slot " + std::to_string(slot)));
    }

    test::TempFolder folder;
    std::string temp = folder / "temp";
    std::string log;
    std::unique_ptr<ThemeEditor> editor;
    std::vector<DocumentChange> told;
};

} // namespace

// Each case prepares the editor, takes one step, then checks that undo gives back the exact
// snapshot from before, redo the one from after, and that a second undo again matches the one from
// before.
TEST_F(EditHistoryTest, UndoAndRedoGiveBackEveryKindOfStepExactly) {
    const std::string archive = folder / "out/Opened.sdt";
    const std::string project = folder / "project";
    {
        // A theme to open, built in a run of its own.
        ChooseAll("opened wallpaper");
        editor->SetText(MetadataField::Title, "Opened");
        test::QuietReporter reporter;
        // Builds out/Opened.sdt with the title "Opened" and the "opened wallpaper" bytes, for the
        // opening cases below.
        ASSERT_TRUE(editor->Build({folder / "out", {}}, reporter));
        editor->SetText(MetadataField::Title, "Project");
        editor->ChooseSlotFile(7, Media("project.png", "project wallpaper"));
        // The project keeps the title "Project" and the "project wallpaper" choice, so opening it
        // changes both.
        ASSERT_TRUE(editor->SaveProject(project));
        // The setup's edits are dropped from the history, and the cases start with an empty one.
        Reset();
    }
    const auto nothing = [](ThemeEditor&) {};
    struct Case {
        const char* what;
        std::function<void(ThemeEditor&)> prepare;
        std::function<void(ThemeEditor&)> step;
        StepName name;
    };
    using Kind = StepName::Kind;
    // Each case gives its description, the steps that build the state before, the step under test,
    // and the name that step has to show for undo and redo.
    const Case cases[] = {
        {"a first choice for a slot", nothing,
         [&](ThemeEditor& e) { e.ChooseSlotFile(7, Media("a.png", "new")); },
         StepName::OfChoice(7)},
        {"a choice that replaces the staged bytes",
         [&](ThemeEditor& e) { e.ChooseSlotFile(7, Media("a.png", "old")); },
         [&](ThemeEditor& e) { e.ChooseSlotFile(7, Media("b.png", "new")); },
         StepName::OfChoice(7)},
        {"a choice under another extension",
         [&](ThemeEditor& e) { e.ChooseSlotFile(0, Media("a.mid", "MThd")); },
         [&](ThemeEditor& e) { e.ChooseSlotFile(0, Media("b.mp3", "ID3")); },
         StepName::OfChoice(0)},
        {"a choice that fails half-way",
         [&](ThemeEditor& e) { e.ChooseSlotFile(7, Media("a.png", "old")); },
         [&](ThemeEditor& e) { e.ChooseSlotFile(7, folder / "media/gone.png"); },
         StepName::OfChoice(7)},
        {"a text", nothing, [](ThemeEditor& e) { e.SetText(MetadataField::Author, "Морвейн"); },
         StepName::OfText(MetadataField::Author)},
        {"a scheme file",
         [&](ThemeEditor& e) {
             e.SetUseDefaultScheme(false);
             e.ChooseColourScheme(Media("old.col", std::string(DefaultColourScheme)));
         },
         [&](ThemeEditor& e) { e.ChooseColourScheme(Media("new.col", "ColourScheme New\n")); },
         StepName::Of(Kind::Scheme)},
        {"a scheme file over one a former run left",
         [&](ThemeEditor& e) {
             test::WriteFile(temp + "/SkinScheme.col", "ColourScheme Left\n");
             e.SetUseDefaultScheme(false);
         },
         [&](ThemeEditor& e) { e.ChooseColourScheme(Media("new.col", "ColourScheme New\n")); },
         StepName::Of(Kind::Scheme)},
        {"the default-scheme box", nothing, [](ThemeEditor& e) { e.SetUseDefaultScheme(false); },
         StepName::Of(Kind::DefaultScheme)},
        {"opening a theme",
         [&](ThemeEditor& e) {
             e.SetText(MetadataField::Title, "Mine");
             e.ChooseSlotFile(7, Media("a.png", "mine"));
             e.ChooseSlotFile(0, Media("a.mid", "MThd"));
         },
         [&](ThemeEditor& e) { e.OpenTheme(archive); }, StepName::Of(Kind::OpenTheme)},
        {"clearing a slot",
         [&](ThemeEditor& e) {
             e.ChooseSlotFile(7, Media("a.png", "old"));
             e.ChooseSlotFile(7, Media("b.png", "new"));
             e.ChooseSlotFile(0, Media("a.mid", "MThd"));
         },
         [](ThemeEditor& e) { e.ClearSlot(7); }, StepName::OfClear(7)},
        {"opening a project",
         [&](ThemeEditor& e) {
             e.SetText(MetadataField::Title, "Mine");
             e.ChooseSlotFile(7, Media("a.png", "mine"));
             e.ChooseSlotFile(5, Media("a.gif", "GIF89a"));
         },
         [&](ThemeEditor& e) { e.OpenProject(project); }, StepName::Of(Kind::OpenProject)},
        {"a new theme",
         [&](ThemeEditor& e) {
             e.OpenTheme(archive);
             e.SetText(MetadataField::Title, "Changed");
         },
         [](ThemeEditor& e) { e.NewTheme(ThemeMetadata{}); }, StepName::Of(Kind::NewTheme)},
    };
    // A fresh staging folder and a fresh editor for each case, so no case sees files or history
    // another left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp);
        fs::create_directories(temp);
        Reset();
        c.prepare(*editor);
        // Closes a text step from prepare, so that a text step under test is not merged into it.
        editor->EndTextEdit();
        const Snapshot before = Take(editor->Document());
        // A step that throws partway, such as choosing the missing gone.png, must still be
        // recorded and undone in full, so its error is swallowed.
        try {
            c.step(*editor);
        } catch (const KestrovaError&) {
        }
        const Snapshot after = Take(editor->Document());
        // A step that changed nothing would make the undo checks below pass for no reason.
        ASSERT_NE(before, after);
        ASSERT_EQ(editor->UndoName(), c.name);
        // Kept to show that the undo and redo below add nothing to the log.
        const std::string logAfter = test::ReadFile(log);

        told.clear();
        ASSERT_TRUE(editor->Undo());
        EXPECT_EQ(Take(editor->Document()), before);
        EXPECT_EQ(editor->RedoName(), c.name);
        // An undo reports one change of the whole document, not one per field or file.
        EXPECT_EQ(told, std::vector{DocumentChange::OfWhole()});
        ASSERT_TRUE(editor->Redo());
        EXPECT_EQ(Take(editor->Document()), after);
        // A second undo after the redo shows that the step can be undone again after it has been
        // redone.
        ASSERT_TRUE(editor->Undo());
        EXPECT_EQ(Take(editor->Document()), before);
        // A staged file only the undone step made is gone again.
        for (const auto& [path, bytes] : after.staged) {
            if (!before.staged.contains(path)) {
                EXPECT_FALSE(fs::exists(path)) << path;
            }
        }
        EXPECT_EQ(test::ReadFile(log), logAfter); // undo and redo write nothing
    }
}

// The undo runs before any build, so the build has to stage the earlier wallpaper from what the
// history kept.
TEST_F(EditHistoryTest, ABuildAfterUndoPacksTheEarlierFile) {
    editor->SetText(MetadataField::Title, "Undone");
    ChooseAll("first wallpaper");
    editor->ChooseSlotFile(7, Media("second.png", "second wallpaper"));
    ASSERT_TRUE(editor->Undo());
    test::QuietReporter reporter;
    ASSERT_TRUE(editor->Build({folder / "out", {}}, reporter));
    const ThemeContents built = ReadThemeContents(folder / "out/Undone.sdt");
    ASSERT_NE(built.archive.Find("idle_wallpaper.png"), nullptr);
    EXPECT_EQ(built.archive.Find("idle_wallpaper.png")->data, "first wallpaper");

    // The build is no step and leaves the history: its files, deleted once packed, come back.
    EXPECT_EQ(editor->UndoName(), StepName::OfChoice(37));
    // The build deleted the staged files, yet the redo brings the second wallpaper's bytes back
    // into temp.
    ASSERT_TRUE(editor->Redo());
    EXPECT_EQ(test::ReadFile(temp + "/idle_wallpaper.png"), "second wallpaper");
    ASSERT_TRUE(editor->Undo());
    // This undo removes slot 37's choice, which leaves slot 7 with the first wallpaper.
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(test::ReadFile(temp + "/idle_wallpaper.png"), "first wallpaper");
    EXPECT_FALSE(editor->Document().IsChosen(37));
    // The file that slot 37's choice staged is deleted along with the choice.
    EXPECT_FALSE(fs::exists(temp + "/standard_distlist_ringtone.bin"));
    // With slot 37 no longer chosen, the build is expected to fail.
    EXPECT_FALSE(editor->Build({folder / "out", {}}, reporter));
}

// Each action list runs from a theme titled "Last" with every slot chosen; the archive built last
// has to hold the wallpaper that was current at that build, whatever builds came before.
TEST_F(EditHistoryTest, ABuildAfterUndoPacksTheEarlierFileWhereverTheBuildsFall) {
    // Two themes to open, built in a run of their own.
    for (const char* name : {"A", "X"}) {
        Reset();
        // Builds out/A.sdt and out/X.sdt, each with a wallpaper holding its own name, for the
        // "openA" and "openX" actions.
        ChooseAll(std::string(name) + " from the archive");
        editor->SetText(MetadataField::Title, name);
        test::QuietReporter reporter;
        ASSERT_TRUE(editor->Build({folder / "out", {}}, reporter));
    }
    // Each word is one action: "A" and "B" choose that wallpaper; "openA" and "openX" open the
    // theme built above.
    struct Case {
        std::vector<std::string> actions;
        const char* packed; // the wallpaper the last build packs
    };
    const Case cases[] = {
        {{"A", "build", "B", "undo", "build"}, "A"},
        {{"A", "B", "build", "undo", "build"}, "A"},
        {{"A", "build", "B", "build", "undo", "build"}, "A"},
        {{"A", "B", "undo", "build", "redo", "build"}, "B"},
        {{"A", "build", "B", "undo", "redo", "build"}, "B"},
        {{"A", "build", "new", "undo", "build"}, "A"},
        {{"openA", "build", "openX", "undo", "build"}, "A from the archive"},
        {{"openA", "openX", "undo", "build", "build"}, "A from the archive"},
        {{"openA", "B", "build", "new", "undo", "undo", "build", "build"}, "A from the archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.actions));
        // The built folder is emptied so that the archive read below can only come from this case.
        fs::remove_all(temp);
        fs::remove_all(folder / "built");
        fs::create_directories(folder / "built");
        fs::create_directories(temp);
        Reset();
        // Builds need every slot chosen, and "Last" names the archive unless an opened theme
        // changes the title.
        editor->SetText(MetadataField::Title, "Last");
        ChooseAll("before");
        test::QuietReporter reporter;
        for (const std::string& action : c.actions) {
            if (action == "A" || action == "B") {
                ASSERT_TRUE(editor->ChooseSlotFile(7, Media(action + ".png", action)));
            } else if (action == "openA" || action == "openX") {
                // action.substr(4) leaves "A" or "X", so the path is out/A.sdt or out/X.sdt.
                ASSERT_TRUE(editor->OpenTheme(folder / ("out/" + action.substr(4) + ".sdt")));
            } else if (action == "new") {
                editor->NewTheme(ThemeMetadata{});
            } else if (action == "build") {
                ASSERT_TRUE(editor->Build({folder / "built", {}}, reporter));
            } else if (action == "undo") {
                ASSERT_TRUE(editor->Undo());
            } else {
                ASSERT_TRUE(editor->Redo());
            }
        }
        // The current title names the archive: "A" after the opened A theme, "Last" otherwise,
        // even after a "new" that was undone.
        const std::string archive =
            folder / ("built/" + editor->Document().Metadata().Title + ".sdt");
        const ThemeContents built = ReadThemeContents(archive);
        ASSERT_NE(built.archive.Find("idle_wallpaper.png"), nullptr);
        EXPECT_EQ(built.archive.Find("idle_wallpaper.png")->data, c.packed);
    }
}

// Traced below: the three title keystrokes are one step; typing in Author starts a second;
// returning to Title starts a third; EndTextEdit closes it, so "Осень" is a fourth, and four undos
// reach the start.
TEST_F(EditHistoryTest, KeystrokesInOneFieldAreOneStepUntilTheFieldIsLeft) {
    for (const char* typed : {"О", "Ос", "Осе"})
        editor->SetText(MetadataField::Title, typed);
    // Moving to another field closes the title step that is open.
    editor->SetText(MetadataField::Author, "Я");
    editor->SetText(MetadataField::Title, "Осен");
    // Closes the step even though the next text goes to the same field.
    editor->EndTextEdit();
    editor->SetText(MetadataField::Title, "Осень");

    const auto title = [&] { return editor->Document().Metadata().Title; };
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(title(), "Осен");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(title(), "Осе");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Document().Metadata().Author, "");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(title(), "");
    // Nothing is left to undo after the four steps.
    EXPECT_FALSE(editor->Undo());

    // Typing after an undo starts a step of its own and drops what could be redone.
    editor->SetText(MetadataField::Title, "З");
    // RedoName is empty because the new step dropped the four that were undone.
    EXPECT_FALSE(editor->RedoName());
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(title(), "");
}

TEST_F(EditHistoryTest, KeptBytesLiveInTheStagingFolderOnlyWhileTheEditorRuns) {
    // Names of the folders in temp that start with ".kestrova-undo-", where the editor keeps the
    // bytes it needs for undo.
    const auto kept = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp))
            if (entry.path().filename().string().starts_with(".kestrova-undo-"))
                names.push_back(entry.path().filename().string());
        return names;
    };
    // What a killed run left, unlocked.
    fs::create_directories(temp + "/.kestrova-undo-Ab12Cd");
    test::WriteFile(temp + "/.kestrova-undo-Ab12Cd/0", "left");
    // The second choice replaces staged bytes, so the editor has to keep the old ones in a kept
    // folder.
    editor->ChooseSlotFile(7, Media("a.png", "old"));
    editor->ChooseSlotFile(7, Media("b.png", "new"));
    // Exactly one kept folder, and not the leftover, so the leftover is gone by now.
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_NE(kept()[0], ".kestrova-undo-Ab12Cd");

    // A second editor on another folder never touches this one's.
    const std::string otherTemp = folder / "temp2";
    fs::create_directories(otherTemp);
    {
        // Its kept bytes go into temp2, and it is destroyed at the end of the block.
        ThemeEditor other(otherTemp);
        other.ChooseSlotFile(7, Media("c.png", "other"));
        EXPECT_EQ(kept().size(), 1u);
    }
    // Destroying the editor removes its kept folder but leaves the staged file with its latest
    // bytes.
    editor.reset();
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(test::ReadFile(temp + "/idle_wallpaper.png"), "new");
}

// The failed undo throws StreamError and keeps both the document and the undo step, so it can be
// tried again once the obstacle is gone.
TEST_F(EditHistoryTest, AnUndoThatCannotPutAFileBackChangesNothing) {
    editor->ChooseSlotFile(7, Media("a.png", "old"));
    editor->ChooseSlotFile(7, Media("b.png", "new"));
    const Snapshot now = Take(editor->Document());
    // A folder where the staged file was: it cannot be replaced.
    fs::remove(temp + "/idle_wallpaper.png");
    // A folder that is not empty now stands where the old bytes have to go back.
    fs::create_directories(temp + "/idle_wallpaper.png/in");
    EXPECT_THROW(editor->Undo(), StreamError);
    EXPECT_EQ(editor->Document(), now.document);
    EXPECT_EQ(editor->UndoName(), StepName::OfChoice(7));
    fs::remove_all(temp + "/idle_wallpaper.png");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(test::ReadFile(temp + "/idle_wallpaper.png"), "old");
}
