// The recovery's folders and its saver: one folder per running editor, what dead ones left found
// at the next start, and the theme written off the caller's thread, once per burst of changes.

#include "QuietReporter.h"
#include "TestSupport.h"
#include "editor/RecoveryFolder.h"
#include "editor/RecoveryOrigins.h"
#include "editor/RecoveryProject.h"
#include "editor/RecoverySaver.h"
#include "editor/ThemeEditor.h"
#include "system/Errors.h"
#include "theme/ThemeContents.h"
#include "theme/ThemeProject.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A document under the relative folder "temp" with only its title set; the saver tests below use
// nothing but the title.
ThemeDocument Titled(const std::string& title) {
    ThemeMetadata texts;
    texts.Title = title;
    return ThemeDocument("temp", texts);
}

/// Chooses for every slot a small file of its own, made in media.
void ChooseEverySlot(ThemeEditor& editor, const std::string& media) {
    // Each slot s gets media/s.bin holding "slot s", the bytes later checks compare against.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string file = media + "/" + std::to_string(slot) + ".bin";
        test::WriteFile(file, "slot " + std::to_string(slot));
        editor.ChooseSlotFile(slot, file);
    }
}

} // namespace

// Two folders under one root get different paths, while one folder's path stays the same each time
// it is asked.
TEST(RecoveryFolder, EachEditorHasItsOwnAndOnlyWhatDeadOnesLeftIsFound) {
    test::TempFolder state;
    auto first = std::make_unique<RecoveryFolder>(state / "kestrova");
    RecoveryFolder second(state / "kestrova");
    EXPECT_NE(first->Path(), second.Path());
    EXPECT_EQ(first->Path(), first->Path());
    // Both are marked whole, so either would count as left once its editor is gone.
    test::WriteFile(first->Path() + "/" + RecoveryCompleteFile, "[theme]\n");
    test::WriteFile(second.Path() + "/" + RecoveryCompleteFile, "[theme]\n");
    // Left by an editor that was killed before its first whole recovery.
    fs::create_directories(state / "kestrova/recovery-Half00");
    // Running editors' folders are theirs.
    EXPECT_EQ(FindLeftRecoveries(state / "kestrova"), std::vector<std::string>{});

    const std::string left = first->Path();
    // Destroying the object does not remove its folder, so the next search finds it.
    first.reset(); // its editor ends, or is killed: the lock goes with it, the folder stays
    EXPECT_EQ(FindLeftRecoveries(state / "kestrova"), std::vector<std::string>{left});

    // Remove deletes only this editor's own folder, so the left one is still found afterwards.
    second.Remove();
    EXPECT_FALSE(fs::exists(state / "kestrova" / fs::path(left).filename() / "x"));
    EXPECT_EQ(FindLeftRecoveries(state / "kestrova"), std::vector<std::string>{left});
    // A root that does not exist gives an empty list and no exception.
    EXPECT_EQ(FindLeftRecoveries(state / "nowhere"), std::vector<std::string>{});
}

TEST(RecoveryFolder, AStateFolderThatCannotBeMadeIsNamed) {
    test::TempFolder state;
    test::WriteFile(state / "file", "not a folder");
    // Constructing it does not throw; the folder cannot be made, and the error comes when Path is
    // asked for.
    RecoveryFolder folder(state / "file/kestrova");
    EXPECT_THROW(folder.Path(), KestrovaError);
}

TEST(RecoverySaver, ABurstOfChangesIsWrittenOnceAsItsLast) {
    std::mutex mutex;
    std::vector<std::string> written;
    {
        // The write function runs on the saver's own thread, so the test guards the list it fills
        // with a mutex.
        RecoverySaver saver(
            [&](const ThemeDocument& document) {
                std::lock_guard lock(mutex);
                written.push_back(document.Metadata().Title);
            },
            std::chrono::milliseconds(200), std::chrono::seconds(10));
        std::string title;
        // Posts "A", "Au", and so on up to "Autumn", each replacing the one before it.
        for (char c : std::string("Autumn")) {
            title += c;
            saver.Post(Titled(title));
        }
        // Flush waits for the pending write, which sees only the last post.
        saver.Flush();
        EXPECT_EQ(written, std::vector<std::string>{"Autumn"});
        // What is posted last before the window closes is written on the way out.
        saver.Post(Titled("Winter"));
    }
    // The destructor wrote "Winter", so it was saved though no Flush asked for it.
    EXPECT_EQ(written, (std::vector<std::string>{"Autumn", "Winter"}));
}

TEST(RecoverySaver, AFailedWriteIsNamedAndTheNextOneWritesAllTheSame) {
    std::atomic<int> calls = 0;
    // With a 1 millisecond delay, every Flush below waits for one write of the single post before
    // it.
    RecoverySaver saver(
        [&](const ThemeDocument& document) {
            ++calls;
            if (document.Metadata().Title == "bad")
                throw KestrovaError("Cannot create file \"x\". No space left on device");
        },
        std::chrono::milliseconds(1));
    saver.Post(Titled("bad"));
    saver.Flush();
    // The exception's message is kept, not thrown to the poster.
    EXPECT_EQ(saver.LastProblem(), "Cannot create file \"x\". No space left on device");
    saver.Post(Titled("good"));
    saver.Flush();
    // A write that succeeds clears the earlier problem.
    EXPECT_EQ(saver.LastProblem(), "");
    EXPECT_EQ(calls, 2);
}

namespace {} // namespace

// The recovery has to restore the same texts and files, and builds from it have to match the
// archive built from the editor itself.
TEST(RecoveryProject, RestoredThemeIsTheOneWrittenAndBuildsAfterItsFolderIsGone) {
    test::TempFolder folder;
    fs::create_directories(folder / "temp");
    fs::create_directories(folder / "media");
    fs::create_directories(folder / "out");
    ThemeEditor editor(folder / "temp");
    editor.SetText(MetadataField::Title, "Осень");
    editor.SetText(MetadataField::Author, "Морвейн");
    ChooseEverySlot(editor, folder / "media");
    const std::string recovery = folder / "state/recovery-Test00";
    // Writes the document with the project folder it belongs to, which RecoveryProjectOf reads
    // back.
    WriteRecovery(recovery, editor.Document(), folder / "project");
    EXPECT_EQ(RecoveryProjectOf(recovery), folder / "project");
    test::QuietReporter reporter;
    ASSERT_TRUE(editor.Build({folder / "out", {}}, reporter));
    const ThemeContents before = ReadThemeContents(folder / "out/Осень.sdt");

    fs::create_directories(folder / "temp2");
    ThemeEditor restored(folder / "temp2");
    ASSERT_TRUE(restored.RestoreRecovery(recovery));
    // Nothing from the recovery folder is left on disk, so the builds below can only use what the
    // restored editor holds.
    fs::remove_all(recovery);
    EXPECT_EQ(restored.Document().Metadata(), editor.Document().Metadata());
    for (int slot = 0; slot < SlotCount; ++slot)
        EXPECT_TRUE(restored.Document().IsChosen(slot)) << slot;
    EXPECT_TRUE(restored.HasWork());
    // Twice: the second build stages the files again, from the bytes kept in memory.
    for (int build = 0; build < 2; ++build) {
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        ASSERT_TRUE(restored.Build({folder / "out", {}}, reporter)) << build;
        const ThemeContents again = ReadThemeContents(folder / "out/Осень.sdt");
        // Same entries in the same order; config.spc is left out of the byte comparison.
        ASSERT_EQ(again.archive.entries.size(), before.archive.entries.size());
        for (std::size_t i = 0; i < before.archive.entries.size(); ++i) {
            if (before.archive.entries[i].name == "config.spc")
                continue;
            EXPECT_EQ(again.archive.entries[i].name, before.archive.entries[i].name);
            EXPECT_EQ(again.archive.entries[i].data, before.archive.entries[i].data);
        }
    }
    // The fields name the files chosen, and the same file chosen again, changed since, is
    // packed as it is now, not as the recovery kept it.
    const std::string wallpaper = folder / "media/7.bin";
    // The restored document still names the media file chosen, not a path in the recovery.
    EXPECT_EQ(restored.Document().PickedPath(7), wallpaper);
    test::WriteFile(wallpaper, "changed");
    // Choosing the same path again reads its new bytes instead of reusing those from the recovery.
    ASSERT_TRUE(restored.ChooseSlotFile(7, wallpaper));
    for (int build = 0; build < 2; ++build) {
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "out");
        ASSERT_TRUE(restored.Build({folder / "out", {}}, reporter)) << build;
        const ThemeContents again = ReadThemeContents(folder / "out/Осень.sdt");
        const ThemeArchiveEntry* entry = again.archive.Find("idle_wallpaper.bin");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->data, "changed") << build;
    }
}

// Checks that the recovery marker records, for each slot and for the scheme, the file its bytes
// came from and the path its field shows.
TEST(RecoveryProject, TheMarkerKeepsWhereEachFileCameFrom) {
    test::TempFolder folder;
    fs::create_directories(folder / "temp");
    fs::create_directories(folder / "media");
    ThemeEditor editor(folder / "temp");
    const std::string broken = folder / "media/two\nlines.png";
    for (const char* name : {"wall.png", "bar.png", "mine.col"})
        test::WriteFile(folder / (std::string("media/") + name), name);
    test::WriteFile(broken, "two lines");
    editor.ChooseSlotFile(7, folder / "media/wall.png");
    editor.ChooseSlotFile(8, folder / "media/bar.png");
    editor.ChooseSlotFile(9, broken);
    // The failed choice leaves slot 8's field at gone.png while its bytes still come from bar.png,
    // as the checks below show.
    EXPECT_THROW(editor.ChooseSlotFile(8, folder / "media/gone.png"), KestrovaError);
    editor.UseColourSchemeFile(folder / "media/mine.col");
    const std::string recovery = folder / "recovery-Test00";
    WriteRecovery(recovery, editor.Document(), folder / "project");

    RecoveryOrigins expected = OriginsOfDocument(editor.Document());
    EXPECT_EQ(expected.sources[8], folder / "media/bar.png");
    EXPECT_EQ(expected.fields[8], folder / "media/gone.png");
    EXPECT_EQ(expected.schemeField, folder / "media/mine.col");
    // A path with a line break cannot stand on its line.
    expected.sources[9].clear();
    expected.fields[9].clear();
    // Read back from disk, the origins match those of the document, with slot 9 empty.
    EXPECT_EQ(ReadRecoveryOrigins(recovery), expected);
    EXPECT_EQ(RecoveryProjectOf(recovery), folder / "project");
    // One written before the origins were kept has none.
    test::WriteFile(recovery + "/" + RecoveryMarkerFile, "[recovery]\nproject=\n");
    EXPECT_EQ(ReadRecoveryOrigins(recovery), RecoveryOrigins{});
    // A missing folder gives empty origins and no exception.
    EXPECT_EQ(ReadRecoveryOrigins(folder / "nowhere"), RecoveryOrigins{});
}

// Rewriting a recovery after a build and a title change has to keep the files it already holds,
// checked by their inode numbers.
TEST(RecoveryProject, AWriteAfterAChangeLeavesTheFilesThatDidNotChange) {
    test::TempFolder folder;
    fs::create_directories(folder / "temp");
    fs::create_directories(folder / "media");
    fs::create_directories(folder / "out");
    ThemeEditor editor(folder / "temp");
    editor.SetText(MetadataField::Title, "Осень");
    ChooseEverySlot(editor, folder / "media");
    const std::string recovery = folder / "state/recovery-Test00";
    WriteRecovery(recovery, editor.Document(), {});
    const auto inodes = [&] {
        std::map<std::string, ino_t> found;
        for (const auto& entry : fs::directory_iterator(recovery)) {
            struct stat info {};
            // lstat looks at each entry itself, not at what a link points to, so a replaced file
            // or link shows up as a new inode.
            lstat(entry.path().c_str(), &info);
            found[entry.path().filename().string()] = info.st_ino;
        }
        return found;
    };
    const std::map<std::string, ino_t> before = inodes();
    // A build deletes the staged files: the recovery's own stand in for them.
    test::QuietReporter reporter;
    // The build deletes the staged files, so the second write cannot copy them again from temp.
    ASSERT_TRUE(editor.Build({folder / "out", {}}, reporter));
    editor.SetText(MetadataField::Title, "Зима");

    WriteRecovery(recovery, editor.Document(), {});

    const std::map<std::string, ino_t> after = inodes();
    ASSERT_EQ(after.size(), before.size()); // and nothing set aside is left
    for (const auto& [name, inode] : after) {
        // Only the theme text and the marker are written anew; every other file has to be the same
        // inode as before.
        if (name != "theme.ini" && name != RecoveryMarkerFile) {
            EXPECT_EQ(inode, before.at(name)) << name;
        }
    }
    fs::create_directories(folder / "temp2");
    ThemeEditor restored(folder / "temp2");
    // The restored files hold the original slot bytes, even though the staged files were gone at
    // the second write.
    ASSERT_TRUE(restored.RestoreRecovery(recovery));
    EXPECT_EQ(restored.Document().Metadata().Title, "Зима");
    for (int slot = 0; slot < SlotCount; ++slot) {
        const SlotFile* file = restored.Document().CurrentFile(slot);
        ASSERT_TRUE(file) << slot;
        EXPECT_EQ(test::ReadFile(file->stagedPath), "slot " + std::to_string(slot));
    }
}

// A recovery counts as outdated only when it names a project folder that still exists, that can be
// written on its line, and that was saved after the recovery.
TEST(RecoveryProject, ARecoveryIsOutdatedOnceItsProjectIsSavedAfterIt) {
    test::TempFolder folder;
    const std::string recovery = folder / "recovery-Test00";
    const ThemeDocument document = Titled("Осень");
    struct Case {
        const char* what;
        std::string project;
        bool savedAfter;
        bool outdated;
    };
    const Case cases[] = {
        {"no project", "", true, false},
        {"saved before the recovery", folder / "project", false, false},
        {"saved after it", folder / "project", true, true},
        {"a project that is gone", folder / "gone", true, false},
        {"a name with a line break", folder / "two\nlines", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(recovery);
        fs::remove_all(folder / "project");
        fs::create_directories(folder / "project");
        // The folder with a line break exists in each case, so that case fails for its name, not
        // because it is missing.
        fs::create_directories(folder / "two\nlines");
        const auto save = [&] {
            WriteThemeProject(folder / "project", ThemeProject{document.Metadata(), {}, {}});
            WriteThemeProject(folder / "two\nlines", ThemeProject{document.Metadata(), {}, {}});
        };
        if (!c.savedAfter)
            save();
        // The "gone" case names a folder never made, and the line-break case a name that cannot
        // stand on its line.
        WriteRecovery(recovery, document, c.project);
        if (c.savedAfter) {
            // Past the file system's time resolution.
            fs::last_write_time(recovery + "/theme.ini",
                                fs::file_time_type::clock::now() - std::chrono::seconds(5));
            // The project is saved only after theme.ini was set back five seconds, so its time is
            // clearly later.
            save();
        }
        EXPECT_EQ(RecoveryOutdated(recovery), c.outdated);
    }
    // With no marker to read, the project is empty.
    EXPECT_EQ(RecoveryProjectOf(folder / "nowhere"), "");
}
