/*
 * Tests for unpacking a theme archive into a folder that holds its files and a theme.ini manifest
 * that builds it again. ZipWriterTest packs the archive, and PackTheme stages each file with its
 * own hour, so file times can be checked after the unpack. The tests cover slot matching by
 * descriptor or by file name, the report the command prints, refusal of hostile archives and of
 * symbolic links before anything is written, replacing files only whole, and the order of flushes
 * and renames. System calls are swapped through Sys and put back by ScopedSystemCalls, so a test
 * can fail a write or record every flush and rename.
 */
#include "cli/ThemeUnpack.h"

#include "HostileArchives.h"
#include "TestArchives.h"
#include "TestSupport.h"
#include "ZipWriterFixture.h"
#include "cli/BuildManifest.h"
#include "cli/CommandLineBuild.h"
#include "system/Errors.h"
#include "system/SystemCalls.h"
#include "theme/ColourScheme.h"
#include "theme/ThemeText.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>

namespace {

using namespace test;
namespace fs = std::filesystem;

class ThemeUnpackTest : public ZipWriterTest {
protected:
    // The target's last name, "theme", is also the name the final folder flush is recorded under
    // in the flush-order test.
    std::string out = folder / "unpacked/theme";

    /// Packs the files, each with its own hour of 1 May 2024, as Theme.sdt.
    void PackTheme(const std::vector<std::pair<std::string, std::string>>& files) {
        // Cleared first, so each call packs only the files given to it.
        list.clear();
        // Entries take hours 8, 9, 10… in the order given; the wallpaper-first test relies on the
        // third entry getting hour 10.
        int hour = 8;
        for (const auto& [name, bytes] : files)
            list.push_back(Stage(name, bytes, hour++));
        Pack();
    }

    // Reads back the theme.ini the unpack wrote, for checks on titles, choices and the scheme
    // file.
    BuildManifest Manifest() { return ReadBuildManifest(out + "/theme.ini", UtcTime{}); }
};

// Unpacking reads everything before it writes: not even the folder is made.
TEST_F(TestArchives, HostileOrDamagedArchivesAreRefusedAndNothingIsWritten) {
    // Each case brings its own limits, so an archive can be refused for going over them as well as
    // for being damaged.
    for (const HostileArchive& c : HostileArchives()) {
        SCOPED_TRACE(c.archive);
        std::string path = Archive(c.archive);
        // The refusal names the archive path and then the case's own reason, in exactly this form.
        std::string message = "Cannot open theme \"" + path + "\". " + c.reason;
        TempFolder out;
        std::string into = out / "theme";
        try {
            UnpackTheme(path, into, ExistingFiles::Refused, c.limits);
            ADD_FAILURE() << "unpacked";
        } catch (const ZipError& error) {
            EXPECT_EQ(error.what(), message);
        }
        // Neither the target folder nor a file named x beside it may appear, which shows the
        // refusal came before any write.
        EXPECT_FALSE(fs::exists(into));
        EXPECT_FALSE(fs::exists(out.Path() / "x"));
    }
}

// With no config.spc, readme.txt matches no slot and is reported rather than written. The default
// colour scheme is neither copied nor named in the manifest.
TEST_F(ThemeUnpackTest, WithoutDescriptorFilesGoByNameAndTheTitleByTheArchive) {
    PackTheme({{"idle_wallpaper.jpg", RandomBytes(5000, 1)},
               {"readme.txt", "not a slot"},
               {"standard_ringtone.mid", ""},
               {"SkinScheme.col", std::string(DefaultColourScheme)}});
    // With only two of the 38 slots filled, the other 36 are listed as empty.
    UnpackResult result = UnpackTheme(zipName, out);
    EXPECT_EQ(result.descriptor, DescriptorStatus::Missing);
    EXPECT_EQ(result.written, (std::vector<std::string>{"idle_wallpaper.jpg",
                                                        "standard_ringtone.mid", "theme.ini"}));
    EXPECT_EQ(
        FolderContents(out),
        (std::vector<std::string>{"idle_wallpaper.jpg", "standard_ringtone.mid", "theme.ini"}));
    EXPECT_EQ(result.scheme, UnpackedScheme::Default);
    EXPECT_EQ(result.unmatchedEntries, (std::vector<std::string>{"readme.txt"}));
    // SlotCount is 38 here: two slots are filled, leaving 36.
    EXPECT_EQ(result.emptySlots.size(), 36u);

    EXPECT_EQ(ReadFile(out + "/idle_wallpaper.jpg"), RandomBytes(5000, 1));
    // Each file keeps its entry's time.
    std::tm wallpaper = LocalMTime(out + "/idle_wallpaper.jpg");
    EXPECT_EQ(wallpaper.tm_hour, 8);
    // The seconds come from how Stage sets the entry's time, not from PackTheme's hour counter.
    EXPECT_EQ(wallpaper.tm_sec, 10);
    // The ringtone was the third entry packed, so its hour is 8 + 2 = 10, even though the file is
    // empty.
    EXPECT_EQ(LocalMTime(out + "/standard_ringtone.mid").tm_hour, 10);

    BuildManifest manifest = Manifest();
    EXPECT_EQ(manifest.Metadata.Title, "Theme");
    ASSERT_EQ(manifest.Choices.size(), 2u);
    // idle_wallpaper is slot 7 and standard_ringtone is slot 0.
    EXPECT_EQ(manifest.Choices[0].slot, 7);
    EXPECT_EQ(manifest.Choices[0].path, out + "/idle_wallpaper.jpg");
    EXPECT_EQ(manifest.Choices[1].slot, 0);
    EXPECT_TRUE(manifest.SchemeFile.empty());
}

// The descriptor names a progressbar.png the archive lacks, the title holds an encoded line break,
// and the scheme differs from the default. All three are reported, and the scheme file is kept.
TEST_F(ThemeUnpackTest, TheCommandTellsWhatItCouldNotCarryOver) {
    std::string descriptor = "<package><txt name=\"Title:\" content=\"Two&#10;lines\"/>"
                             "<res name=\"progressbar\" src=\"progressbar.png\"/>"
                             "<res name=\"idle_wallpaper\" src=\"idle_wallpaper.jpg\"/></package>";
    PackTheme({{"idle_wallpaper.jpg", "jpeg"},
               {"notes.txt", "notes"},
               {"config.spc", descriptor},
               {"SkinScheme.col", "ColourScheme Mine"}});
    // The lines come in a fixed order: descriptor problems, files left out, text changes, then one
    // line for each empty slot, and the summary last.
    std::string expected = "config.spc names \"progressbar.png\", which the archive does not "
                           "hold.\n"
                           "\"notes.txt\" belongs to no slot and is left out.\n"
                           "theme.ini cannot hold the title exactly as the theme has it (line "
                           "breaks become blanks).\n";
    for (int slot = 0; slot < SlotCount; ++slot)
        if (slot != 7)
            expected += "No file for slot " + std::to_string(slot) + " " +
                        std::string(SlotNames[slot]) +
                        ": kestrova-build needs one before it builds the theme.\n";
    // The three files are the wallpaper, SkinScheme.col and theme.ini; notes.txt is not written.
    expected += "Wrote 3 files into " + out + ": " + out + "/theme.ini builds the theme again.\n";
    std::ostringstream stdOut, stdErr;
    EXPECT_EQ(RunCommandLineBuild({"--unpack", zipName, out}, stdOut, stdErr), 0);
    EXPECT_EQ(stdOut.str(), expected);
    EXPECT_EQ(stdErr.str(), "");
    EXPECT_EQ(ReadFile(out + "/SkinScheme.col"), "ColourScheme Mine");
    BuildManifest manifest = Manifest();
    EXPECT_EQ(manifest.Metadata.Title, "Two lines");
    EXPECT_EQ(manifest.SchemeFile, out + "/SkinScheme.col");
}

TEST_F(ThemeUnpackTest, AnUnreadableOrMissingDescriptorIsSaid) {
    // The descriptor is not XML, so unpacking falls back to matching by name and still succeeds
    // with status 0.
    PackTheme({{"idle_wallpaper.jpg", "jpeg"}, {"config.spc", "Title: not XML"}});
    std::ostringstream stdOut, stdErr;
    EXPECT_EQ(RunThemeUnpack(zipName, out, ExistingFiles::Refused, stdOut, stdErr), 0);
    // starts_with is used because the empty-slot lines follow these two.
    EXPECT_TRUE(stdOut.str().starts_with(
        "config.spc cannot be read (syntax error at line 1, column 1): its files are matched to "
        "slots by their names, and the title is taken from the archive's name.\n"
        "The archive has no SkinScheme.col: a rebuilt theme carries the default DeepBlue "
        "scheme.\n"))
        << stdOut.str();
    // The fallback title is the archive's file name without its extension.
    EXPECT_EQ(Manifest().Metadata.Title, "Theme");
}

TEST_F(ThemeUnpackTest, NeverWritesThroughASymbolicLink) {
    PackTheme({{"idle_wallpaper.jpg", "jpeg"}, {"progressbar.png", "png"}});
    std::string outside = folder / "outside.txt";
    WriteFile(outside, "keep me");
    // The link is tried in place of the first data file and in place of the manifest, which is
    // written last. Both must be refused with the same message.
    for (std::string name : {"progressbar.png", "theme.ini"}) {
        SCOPED_TRACE(name);
        fs::remove_all(out);
        fs::create_directories(out);
        // The link points at a file outside the target; ExistingFiles::Replaced must still not
        // follow it.
        fs::create_symlink(outside, out + "/" + name);
        try {
            UnpackTheme(zipName, out, ExistingFiles::Replaced);
            ADD_FAILURE() << "unpacked";
        } catch (const StreamError& error) {
            EXPECT_EQ(error.what(), "Cannot create file \"" + out + "/" + name +
                                        "\". It is a symbolic link, which is never written "
                                        "through");
        }
        EXPECT_EQ(ReadFile(outside), "keep me");
        // Refused before the first file was written.
        EXPECT_EQ(FolderContents(out), std::vector<std::string>{name});
    }
}

TEST_F(ThemeUnpackTest, ReplacesFilesWholeOrNotAtAll) {
    PackTheme({{"idle_wallpaper.jpg", RandomBytes(3000, 2)}, {"progressbar.png", "new png"}});
    fs::create_directories(out);
    WriteFile(out + "/progressbar.png", "old png");
    WriteFile(out + "/theme.ini", "old manifest");

    // The second file's write fails: none is renamed into place, so each is as it was.
    ScopedSystemCalls restore;
    // The lambda captures nothing, so the call count lives in a static, reset before each run.
    static int writes;
    writes = 0;
    Sys.Write = [](int fd, const void* data, size_t size) -> ssize_t {
        // The comma operator sets errno to ENOSPC and returns -1, the way a full disk fails a
        // write.
        if (++writes == 2)
            return errno = ENOSPC, -1;
        return RealSystemCalls.Write(fd, data, size);
    };
    try {
        UnpackTheme(zipName, out, ExistingFiles::Replaced);
        ADD_FAILURE() << "unpacked";
    } catch (const StreamError& error) {
        EXPECT_STREQ(error.what(), "Stream write error");
    }
    // Only the two old files remain: the temporaries from the failed attempt are gone, and nothing
    // new was renamed in.
    EXPECT_EQ(FolderContents(out), (std::vector<std::string>{"progressbar.png", "theme.ini"}));
    EXPECT_EQ(ReadFile(out + "/progressbar.png"), "old png");
    EXPECT_EQ(ReadFile(out + "/theme.ini"), "old manifest");

    // Real calls are put back before the scope ends, so the second unpack in this test can succeed
    // and replace both files.
    Sys = RealSystemCalls;
    UnpackTheme(zipName, out, ExistingFiles::Replaced);
    EXPECT_EQ(ReadFile(out + "/progressbar.png"), "new png");
    EXPECT_EQ(Manifest().Choices.size(), 2u);
}

std::mutex unpackStepsMutex;          // files are flushed side by side
std::vector<std::string> unpackSteps; // the flushes and renames of one unpack, in order

// Two files plus the manifest make three temporaries. Each must be flushed before any rename, and
// the folder must be flushed once at the end.
TEST_F(ThemeUnpackTest, EveryFileIsFlushedBeforeTheFirstRenameAndTheFolderOnceAfterTheLast) {
    PackTheme({{"idle_wallpaper.jpg", "jpeg"}, {"progressbar.png", "png"}});
    fs::create_directories(out);
    unpackSteps.clear();
    {
        ScopedSystemCalls restore;
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "..." + std::string.
        Sys.Fsync = [](int fd) {
            std::error_code error;
            // On Linux, /proc/self/fd maps the descriptor back to the file it names; an error just
            // leaves the name empty.
            const fs::path named = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
            std::lock_guard lock(unpackStepsMutex);
            unpackSteps.emplace_back("fsync ").append(named.filename().string());
            return RealSystemCalls.Fsync(fd);
        };
        Sys.Rename = [](const char* from, const char* to) {
            std::lock_guard lock(unpackStepsMutex);
            unpackSteps.emplace_back("rename ")
                .append(fs::path(from).filename().string())
                .append(" ")
                .append(fs::path(to).filename().string());
            return RealSystemCalls.Rename(from, to);
        };
        UnpackTheme(zipName, out, ExistingFiles::Replaced);
    }
    // A file renamed before another is flushed could stand whole in the folder while the
    // manifest names a file a power loss has emptied.
    ASSERT_EQ(unpackSteps.size(), 3 * 2 + 1u);
    std::vector<std::string> renamed;
    // Steps 3 to 5 must be the renames. Each one's source must appear among the first three
    // flushes.
    for (std::size_t i = 3; i < 6; ++i) {
        ASSERT_EQ(unpackSteps[i].rfind("rename ", 0), 0u) << unpackSteps[i];
        // Seven is the length of "rename "; the temporary's name runs from there to the next
        // blank.
        const std::string temporary = unpackSteps[i].substr(7, unpackSteps[i].find(' ', 7) - 7);
        EXPECT_NE(std::find(unpackSteps.begin(), unpackSteps.begin() + 3, "fsync " + temporary),
                  unpackSteps.begin() + 3)
            << temporary;
        // The text after the last blank is the name the file was renamed to.
        renamed.push_back(unpackSteps[i].substr(unpackSteps[i].rfind(' ') + 1));
    }
    // The manifest last, so a theme.ini in the folder means every file before it is in place.
    EXPECT_EQ(renamed.back(), "theme.ini");
    // Only the folder is flushed after the renames; its name is the last part of out.
    EXPECT_EQ(unpackSteps.back(), "fsync theme");
}

TEST_F(ThemeUnpackTest, ReplacesFilesAlreadyThereOnlyWhenForced) {
    PackTheme({{"idle_wallpaper.jpg", "new jpeg"}, {"progressbar.png", "new png"}});
    // The refusal, on standard error, names only the first file that would be overwritten.
    const std::string refusal = "\" is already there: --unpack replaces files only when given "
                                "--force\n";
    const struct {
        const char* name;
        std::vector<std::string> there; // files in the folder before, each holding "old"
        bool force;
        int status;
        std::string err;
        std::string replaced;
    } cases[] = {
        {"a folder of other files", {"notes.txt"}, false, 0, "", ""},
        {"the manifest there",
         {"theme.ini"},
         false,
         1,
         "kestrova-build: \"" + out + "/theme.ini" + refusal,
         ""},
        // The first the unpack would write is named.
        {"a picture and the manifest there",
         {"progressbar.png", "theme.ini"},
         false,
         1,
         "kestrova-build: \"" + out + "/progressbar.png" + refusal,
         ""},
        {"forced",
         {"progressbar.png", "theme.ini"},
         true,
         0,
         "",
         "Replaced \"" + out + "/progressbar.png\".\nReplaced \"" + out + "/theme.ini\".\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out);
        fs::create_directories(out);
        for (const std::string& name : c.there)
            WriteFile(out + "/" + name, "old");
        std::vector<std::string> args = {"--unpack", zipName, out};
        // --force goes before the archive and the folder.
        if (c.force)
            args.insert(args.begin() + 1, "--force");
        std::ostringstream stdOut, stdErr;
        EXPECT_EQ(RunCommandLineBuild(args, stdOut, stdErr), c.status);
        EXPECT_EQ(stdErr.str(), c.err);
        // A refused unpack prints nothing to standard output and leaves the folder exactly as it
        // was.
        if (c.status != 0) {
            EXPECT_EQ(stdOut.str(), "");
            EXPECT_EQ(FolderContents(out), c.there);
            for (const std::string& name : c.there)
                EXPECT_EQ(ReadFile(out + "/" + name), "old") << name;
            continue;
        }
        // Each Replaced line, in write order, comes directly before the summary.
        EXPECT_NE(stdOut.str().find(c.replaced + "Wrote 3 files"), std::string::npos)
            << stdOut.str();
        EXPECT_EQ(ReadFile(out + "/progressbar.png"), "new png");
        EXPECT_EQ(Manifest().Choices.size(), 2u);
    }
}

// What the theme's code page cannot hold, a rebuild cannot write: such texts become what it can,
// and the unpack says so instead of promising a rebuild that fails.
TEST_F(ThemeUnpackTest, TextsAManifestCannotCarryExactlyAreSaid) {
    const std::string lineBreaks = "line breaks become blanks";
    // The manifest stores texts in a form a rebuild can encode into the theme's Windows-1251
    // config.spc; characters that cannot be encoded are replaced with "_".
    const std::string undefined = "characters a theme cannot carry in Windows-1251 become \"_\"";
    const struct {
        std::string texts; // txt lines of config.spc, in Windows-1251
        std::string said;
        std::string title, author;
    } cases[] = {
        {"<txt name=\"Title:\" content=\"Two&#10;lines\"/>",
         "theme.ini cannot hold the title exactly as the theme has it (" + lineBreaks + ").\n",
         "Two lines", ""},
        // 0x98 is the one byte Windows-1251 leaves undefined.
        {"<txt name=\"Title:\" content=\"Cross \x98 Bones\"/>"
         "<txt name=\"Author:\" content=\"\xC0\xED\xED\xE0 \x98\"/>",
         "theme.ini cannot hold the title exactly as the theme has it (" + undefined +
             ").\ntheme.ini cannot hold the author exactly as the theme has it (" + undefined +
             ").\n",
         "Cross _ Bones", "Анна _"},
        // XML takes DEL as it stands; a theme's texts cannot hold it.
        {"<txt name=\"Title:\" content=\"Rub\x7Fout\"/>",
         "theme.ini cannot hold the title exactly as the theme has it (" + undefined + ").\n",
         "Rub_out", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The previous case's archive is removed, so each case packs a fresh one.
        fs::remove(zipName);
        PackTheme({{"idle_wallpaper.jpg", "jpeg"},
                   {"config.spc", "<package>" + c.texts +
                                      "<res name=\"idle_wallpaper\" src=\"idle_wallpaper.jpg\"/>"
                                      "</package>"}});
        fs::remove_all(out);
        std::ostringstream stdOut, stdErr;
        EXPECT_EQ(RunCommandLineBuild({"--unpack", zipName, out}, stdOut, stdErr), 0);
        EXPECT_NE(stdOut.str().find(c.said), std::string::npos) << stdOut.str();
        const ThemeMetadata texts = Manifest().Metadata;
        EXPECT_EQ(texts.Title, c.title);
        EXPECT_EQ(texts.Author, c.author);
        // What a rebuild writes into its config.spc.
        for (const std::string* text : {&texts.Title, &texts.Author})
            EXPECT_NO_THROW(ThemeTextBytes(*text, CodePage::Windows1251, "text"));
    }
}

TEST(ThemeUnpackCommand, WrongCommandLines) {
    // No folder, too many arguments and an empty archive name all get the usage message and status
    // 2.
    const std::vector<std::string> cases[] = {{"--unpack"},
                                              {"--unpack", "a.sdt"},
                                              {"--unpack", "a.sdt", "b", "c"},
                                              {"--unpack", "", "b"}};
    for (const std::vector<std::string>& args : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLineBuild(args, out, err), 2);
        EXPECT_EQ(err.str(), "kestrova-build: --unpack needs a theme archive and a folder\n"
                             "usage: kestrova-build --unpack [--force] THEME.sdt DIR\n");
    }
    TempFolder folder;
    std::ostringstream out, err;
    // An archive that does not exist fails with status 1, and the target folder is never made.
    EXPECT_EQ(RunCommandLineBuild({"--unpack", folder / "none.sdt", folder / "x"}, out, err), 1);
    EXPECT_EQ(err.str(), "kestrova-build: Cannot open file \"" + (folder / "none.sdt") +
                             "\". No such file or directory\n");
    EXPECT_FALSE(fs::exists(folder / "x"));
}

} // namespace
