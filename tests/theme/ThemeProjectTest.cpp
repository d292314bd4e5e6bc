// A theme project's folder: written from staged files, read back through the manifest reader,
// never touching what the project did not write, nor what it wrote before and still holds.

#include "theme/ThemeProject.h"

#include "TestSupport.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "system/SystemCalls.h"
#include "theme/ColourScheme.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The fixture gives each test a temp folder for staged files and a project folder beside it, both
// under one TempFolder. SetUp creates only temp, leaving the project folder for WriteThemeProject
// or the test to create.
class ThemeProjectTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(temp); }

    // A staged file for the slot, as staging names it, with a fixed time.
    ProjectFile Staged(int slot, const std::string& extension, const std::string& bytes) {
        // The name is the slot's name plus the extension, so slot 7 with ".png" gives
        // idle_wallpaper.png, the name the project keeps for its copy.
        const std::string path = temp + "/" + std::string(SlotNames[slot]) + extension;
        test::WriteFile(path, bytes);
        // Every staged file gets the same time. Two stagings with bytes of equal length then
        // differ in neither size nor time, which the change-detection cases depend on.
        test::SetLocalMTime(path, 2020, 1, 2, 3, 4, 6);
        return ProjectFile{slot, path};
    }

    std::string StagedScheme(const std::string& bytes) {
        // The scheme always goes to SkinScheme.col under temp, and gets no fixed time here.
        const std::string path = temp + "/SkinScheme.col";
        test::WriteFile(path, bytes);
        return path;
    }

    // Every file in the project's folder with its bytes.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        // Symbolic links are recorded by their target rather than followed. A before-and-after
        // comparison then sees a link replaced by a file, and never reads a file outside the
        // folder.
        for (const auto& entry : fs::directory_iterator(project))
            files[entry.path().filename().string()] = entry.is_symlink()
                                                          ? "-> " + fs::read_symlink(entry).string()
                                                          : test::ReadFile(entry.path().string());
        return files;
    }

    ThemeManifest ReadBack(NamedFiles files = NamedFiles::MustExist) const {
        // Reads the manifest the project folder stands for; by default a named file that is
        // missing is an error, as for a build.
        return ReadThemeManifest(ProjectManifestPath(project), ThemeMetadata{}, files);
    }

    // Members are initialised in declaration order. The time zone is fixed before any time is set,
    // so SetLocalMTime gives the same instant on every machine. root must come before temp and
    // project, which are built from it.
    test::ScopedTimeZone zone{"UTC"};
    test::TempFolder root;
    std::string temp = root / "temp";
    std::string project = root / "project";
};

} // namespace

TEST_F(ThemeProjectTest, WhatIsWrittenReadsBackAsTheSameTheme) {
    ThemeProject theme;
    // Texts a manifest line must quote to keep, and one a build would refuse: kept as typed.
    theme.Metadata.Title = " Осень ; \"1\" ";
    theme.Metadata.Author = "'Морвейн'";
    theme.Metadata.Published = "2007-7-30";
    theme.Metadata.Version = "";
    theme.Metadata.Vendor = "a=b [c]";
    theme.Metadata.Price = "€5";
    theme.Metadata.Url = "http://x/?a;b";
    // Slot 30's name is written with no extension, and the ringtone's upper-case extension is kept
    // as given.
    theme.Files = {Staged(7, ".png", "wallpaper"), Staged(0, ".MID", "ring"),
                   Staged(30, "", "no extension")};
    theme.SchemeFile = StagedScheme("ColourScheme Mine\n");

    const SavedProject saved = WriteThemeProject(project, theme);

    // Media files come in the order of theme.Files, then the scheme, with theme.ini last.
    EXPECT_EQ(saved.written, (std::vector<std::string>{
                                 "idle_wallpaper.png", "standard_ringtone.MID",
                                 std::string(SlotNames[30]), "SkinScheme.col", "theme.ini"}));
    EXPECT_TRUE(saved.removed.empty());
    EXPECT_TRUE(saved.inexactValues.empty());
    const ThemeManifest read = ReadBack();
    // Each metadata field is compared through its pointer to member, so every field MetadataFields
    // lists is checked.
    for (const MetadataFieldInfo& field : MetadataFields)
        EXPECT_EQ(read.Metadata.*field.text, theme.Metadata.*field.text) << field.name;
    ASSERT_EQ(read.Choices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Choices[i].slot, theme.Files[i].slot);
        EXPECT_EQ(test::ReadFile(read.Choices[i].path), test::ReadFile(theme.Files[i].stagedPath));
        // The time the package would give the file goes with it.
        EXPECT_EQ(fs::last_write_time(read.Choices[i].path),
                  fs::last_write_time(theme.Files[i].stagedPath));
    }
    // The scheme reads back as the project's own copy, not the staged path.
    EXPECT_EQ(read.SchemeFile, project + "/SkinScheme.col");
    EXPECT_EQ(test::ReadFile(read.SchemeFile), "ColourScheme Mine\n");
    // A folder stands for its theme.ini, as a path to the file does for itself.
    EXPECT_EQ(ProjectManifestPath(project), project + "/theme.ini");
    EXPECT_EQ(ProjectManifestPath(project + "/theme.ini"), project + "/theme.ini");
}

TEST_F(ThemeProjectTest, AnUnfinishedProjectReadsWithItsGapsNamed) {
    ThemeProject theme;
    theme.Files = {Staged(7, ".png", "wallpaper"), Staged(0, ".mid", "ring")};
    theme.SchemeFile = StagedScheme("ColourScheme Mine\n");
    WriteThemeProject(project, theme);
    // The manifest still names both files after they are removed.
    fs::remove(project + "/idle_wallpaper.png");
    fs::remove(project + "/SkinScheme.col");

    // MayBeMissing goes on past gaps: the ringtone stays a choice, and the wallpaper and scheme
    // are reported with the manifest line naming them. They come in line order, with the scheme
    // after the slot.
    const ThemeManifest read = ReadBack(NamedFiles::MayBeMissing);
    ASSERT_EQ(read.Choices.size(), 1u);
    EXPECT_EQ(read.Choices[0].slot, 0);
    EXPECT_TRUE(read.SchemeFile.empty());
    ASSERT_EQ(read.MissingFiles.size(), 2u);
    const MissingFile& wallpaper = read.MissingFiles[0];
    EXPECT_EQ(wallpaper.slot, 7);
    EXPECT_EQ(wallpaper.path, project + "/idle_wallpaper.png");
    // The problem text is the manifest path, the line number and the name quoted as the manifest
    // holds it.
    EXPECT_EQ(wallpaper.problem, project + "/theme.ini:" + std::to_string(wallpaper.line) +
                                     ": file not found: \"idle_wallpaper.png\"");
    EXPECT_EQ(read.MissingFiles[1].slot, SchemeFileSlot);
    EXPECT_GT(read.MissingFiles[1].line, wallpaper.line);

    // A build needs every file: the first one missing stops it, naming its line.
    try {
        ReadBack(NamedFiles::MustExist);
        ADD_FAILURE() << "a manifest naming a missing file was read for a build";
    } catch (const KestrovaError& error) {
        EXPECT_EQ(error.what(), wallpaper.problem);
    }
}

TEST_F(ThemeProjectTest, SavingAgainRemovesOnlyTheProjectsOwnFilesItNamesNoMore) {
    ThemeProject theme;
    theme.Files = {Staged(7, ".png", "wallpaper"), Staged(0, ".mid", "ring"),
                   Staged(1, ".mid", "message")};
    theme.SchemeFile = StagedScheme("ColourScheme Mine\n");
    fs::create_directories(project);
    // The user's own files, one of them named like an element's file.
    test::WriteFile(project + "/notes.txt", "mine");
    // This file shares idle_wallpaper's base name with slot 7, but the project never wrote it, so
    // neither save may remove it.
    test::WriteFile(project + "/idle_wallpaper.bmp", "my other wallpaper");
    WriteThemeProject(project, theme);

    // Slot 0 cleared, the wallpaper now a JPEG, the scheme DeepBlue again.
    theme.Files = {Staged(7, ".jpg", "new wallpaper"), Staged(1, ".mid", "message")};
    theme.SchemeFile.clear();
    const SavedProject saved = WriteThemeProject(project, theme);

    // Removed are the three files the first save wrote and this save no longer names: the scheme,
    // the png wallpaper now replaced by a jpg, and slot 0's ringtone.
    EXPECT_EQ(saved.removed, (std::vector<std::string>{"SkinScheme.col", "idle_wallpaper.png",
                                                       "standard_ringtone.mid"}));
    const std::map<std::string, std::string> files = Folder();
    EXPECT_EQ(files.at("notes.txt"), "mine");
    EXPECT_EQ(files.at("idle_wallpaper.bmp"), "my other wallpaper");
    EXPECT_EQ(files.at("idle_wallpaper.jpg"), "new wallpaper");
    EXPECT_EQ(files.at("standard_msg_ringtone.mid"), "message");
    EXPECT_EQ(files.size(), 5u); // and theme.ini
    const ThemeManifest read = ReadBack();
    ASSERT_EQ(read.Choices.size(), 2u);
    EXPECT_EQ(read.Choices[0].path, project + "/idle_wallpaper.jpg");
    EXPECT_TRUE(read.SchemeFile.empty());

    // A third save of the same theme writes the same folder.
    WriteThemeProject(project, theme);
    // Comparing whole contents shows the third save removes nothing more and leaves the same
    // bytes.
    EXPECT_EQ(Folder(), files);
}

TEST_F(ThemeProjectTest, RefusesWhatIsNotItsOwnBeforeWritingAnything) {
    // One staged wallpaper and no texts or scheme. Each case makes the save meet something in the
    // project folder that it does not own.
    const ThemeProject theme{{}, {Staged(7, ".png", "wallpaper")}, {}};
    struct Case {
        const char* what;
        std::function<void(const std::string&)> prepare; // given the folder
        std::string messageStart;
    };
    // A manifest outside the project for links to point at; every case must leave it unchanged, so
    // no link is written through.
    const std::string elsewhere = root / "elsewhere.ini";
    test::WriteFile(elsewhere, "[theme]\ntitle=Their theme\n");
    const Case cases[] = {
        {"a symbolic link as theme.ini",
         [&](const std::string& folder) { fs::create_symlink(elsewhere, folder + "/theme.ini"); },
         "Cannot create file \"" + project + "/theme.ini\". It is a symbolic link"},
        {"a symbolic link as a media file",
         [&](const std::string& folder) {
             // This theme.ini names idle_wallpaper.png, so the name is the project's own, and the
             // refusal can only come from the link itself.
             test::WriteFile(folder + "/theme.ini",
                             "[theme]\n[slots]\nidle_wallpaper=idle_wallpaper.png\n");
             fs::create_symlink(elsewhere, folder + "/idle_wallpaper.png");
         },
         "Cannot create file \"" + project + "/idle_wallpaper.png\". It is a symbolic link"},
        {"a folder in a media file's place",
         [](const std::string& folder) { fs::create_directory(folder + "/idle_wallpaper.png"); },
         "Cannot create file \"" + project + "/idle_wallpaper.png\". Is a directory"},
        {"a file of the same name the project did not write",
         [](const std::string& folder) {
             test::WriteFile(folder + "/idle_wallpaper.png", "the user's");
         },
         "\"" + project + "/idle_wallpaper.png\" is already there and is not the project's own"},
        {"a theme.ini that is no manifest",
         [](const std::string& folder) {
             test::WriteFile(folder + "/theme.ini", "[Desktop]\nIcon=x\n");
         },
         "The project is not saved over \"" + project + "/theme.ini\", which is no theme manifest"},
    };
    // Each case starts from a fresh project folder holding only what prepare puts there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(project);
        fs::create_directories(project);
        c.prepare(project);
        const std::map<std::string, std::string> before = Folder();

        try {
            WriteThemeProject(project, theme);
            ADD_FAILURE() << "saved";
        } catch (const KestrovaError& error) {
            // rfind from position 0 matches only at the start, so the message is checked by its
            // beginning, and the rest may carry system detail.
            EXPECT_EQ(std::string(error.what()).rfind(c.messageStart, 0), 0u) << error.what();
        }
        // The refusal comes before anything is written: names, bytes and link targets are as
        // prepare left them.
        EXPECT_EQ(Folder(), before);
        EXPECT_EQ(test::ReadFile(elsewhere), "[theme]\ntitle=Their theme\n");
    }
}

namespace {

// The inode of each file in the folder: a file left alone keeps its own.
std::map<std::string, ino_t> Inodes(const std::string& folder) {
    std::map<std::string, ino_t> inodes;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat info {};
        // lstat gives a link its own inode. A file written anew gets another inode, while one left
        // alone keeps its own.
        lstat(entry.path().c_str(), &info);
        inodes[entry.path().filename().string()] = info.st_ino;
    }
    return inodes;
}

} // namespace

// Each case saves a theme, changes it or the folder, and saves again. It then checks which files
// the second save wrote; every other file must keep its inode.
TEST_F(ThemeProjectTest, SavingAgainWritesOnlyTheFilesThatChanged) {
    struct Case {
        const char* what;
        std::function<void(ThemeProject&)> change; // of the theme saved first
        std::vector<std::string> written;          // besides theme.ini
    };
    const Case cases[] = {
        {"nothing", [](ThemeProject&) {}, {}},
        {"another wallpaper",
         [&](ThemeProject& theme) { theme.Files[0] = Staged(7, ".png", "another wallpaper"); },
         {"idle_wallpaper.png"}},
        // Size and time alone would take these for the same file.
        {"other bytes of the same size and time",
         [&](ThemeProject& theme) { theme.Files[0] = Staged(7, ".png", "WALLPAPER"); },
         {"idle_wallpaper.png"}},
        {"the same bytes with another time",
         [&](ThemeProject& theme) {
             // Only the staged ringtone's time moves, by a year, and its bytes stay the same.
             test::SetLocalMTime(theme.Files[1].stagedPath, 2021, 1, 2, 3, 4, 6);
         },
         {"standard_ringtone.mid"}},
        {"the project's copy changed since",
         [&](ThemeProject&) {
             // "MINE" and "Mine" have the same length, and the time is reset to the staged
             // scheme's. Only the bytes show the copy has changed, and the save restores it from
             // the staged file.
             test::WriteFile(project + "/SkinScheme.col", "ColourScheme MINE\n");
             test::SetLocalMTime(project + "/SkinScheme.col", 2020, 1, 2, 3, 4, 6);
         },
         {"SkinScheme.col"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(project);
        ThemeProject theme;
        theme.Files = {Staged(7, ".png", "wallpaper"), Staged(0, ".mid", "ring")};
        theme.SchemeFile = StagedScheme("ColourScheme Mine\n");
        // The scheme's time is fixed like the media files', so the project's copy can be given the
        // very same time in the last case.
        test::SetLocalMTime(theme.SchemeFile, 2020, 1, 2, 3, 4, 6);
        WriteThemeProject(project, theme);
        const std::map<std::string, ino_t> before = Inodes(project);
        c.change(theme);

        const SavedProject saved = WriteThemeProject(project, theme);

        std::vector<std::string> written = c.written;
        written.emplace_back("theme.ini");
        EXPECT_EQ(saved.written, written);
        // kept and written together cover the four files: two media files, the scheme and
        // theme.ini.
        EXPECT_EQ(saved.kept.size() + saved.written.size(), 4u);
        const std::map<std::string, ino_t> after = Inodes(project);
        ASSERT_EQ(after.size(), 4u); // no temporary left
        // A file keeps its inode exactly when it is not in the written list.
        for (const auto& [name, inode] : after)
            EXPECT_EQ(inode == before.at(name),
                      std::find(written.begin(), written.end(), name) == written.end())
                << name;
        // Whatever was left alone or written, the folder holds what the theme has.
        for (const ProjectFile& file : theme.Files) {
            const std::string copy = project + "/" + fs::path(file.stagedPath).filename().string();
            EXPECT_EQ(test::ReadFile(copy), test::ReadFile(file.stagedPath));
            EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(file.stagedPath));
        }
        EXPECT_EQ(test::ReadFile(project + "/SkinScheme.col"), "ColourScheme Mine\n");
    }
}

TEST_F(ThemeProjectTest, AFailureBeforeTheRenamesLeavesTheFolderAsItWas) {
    // Static, so the captureless lambdas installed in Sys can count calls without capturing
    // anything.
    static std::atomic<int> calls;
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"the third copy's write",
         [] {
             // With CopyFileRange failing, the copies go through Sys.Write, where the third call
             // fails.
             Sys.CopyFileRange = [](int, off_t*, int, off_t*, size_t, unsigned) -> ssize_t {
                 errno = EXDEV;
                 return -1;
             };
             Sys.Write = [](int fd, const void* data, size_t size) -> ssize_t {
                 if (++calls == 3) {
                     errno = ENOSPC;
                     return -1;
                 }
                 return RealSystemCalls.Write(fd, data, size);
             };
         }},
        {"the second flush",
         [] {
             // The second flush fails, after one file has already been flushed.
             Sys.Fsync = [](int fd) {
                 if (++calls == 2) {
                     errno = EIO;
                     return -1;
                 }
                 return RealSystemCalls.Fsync(fd);
             };
         }},
        {"theme.ini's flush",
         [] {
             Sys.Fsync = [](int fd) {
                 struct stat info {};
                 fstat(fd, &info);
                 // theme.ini's temporary is the only file of its size.
                 if (info.st_size > 40) {
                     errno = EIO;
                     return -1;
                 }
                 return RealSystemCalls.Fsync(fd);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(project);
        ThemeProject theme;
        theme.Metadata.Title = "First";
        // A first save to go back to. The second save then brings new bytes for every file, a
        // fourth slot and a new title.
        theme.Files = {Staged(7, ".png", "wallpaper"), Staged(0, ".mid", "ring"),
                       Staged(1, ".mid", "message")};
        WriteThemeProject(project, theme);
        const std::map<std::string, std::string> before = Folder();
        const std::map<std::string, ino_t> inodes = Inodes(project);
        theme.Metadata.Title = "Second";
        theme.Files = {Staged(7, ".png", "wallpaper 2"), Staged(0, ".mid", "ring 2"),
                       Staged(1, ".mid", "message 2"), Staged(2, ".mid", "call 2")};
        {
            // The replaced calls are restored at the closing brace, before the folder is read
            // back.
            test::ScopedSystemCalls restore;
            // Reset for each case, since the static counter outlives the loop body.
            calls = 0;
            c.fail();
            // Write and flush failures both reach the caller as StreamError.
            EXPECT_THROW(WriteThemeProject(project, theme), StreamError);
        }
        // The same bytes and the same inodes: no file of the first save was replaced or removed,
        // and nothing was added, temporaries included.
        EXPECT_EQ(Folder(), before);
        EXPECT_EQ(Inodes(project), inodes);
    }
}
