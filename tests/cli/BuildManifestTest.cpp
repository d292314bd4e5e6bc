/*
 * Checks ReadBuildManifest, which turns an INI-style manifest with [theme], [slots] and [scheme]
 * sections into the theme's texts, its slot choices and an optional scheme file. The fixture puts
 * four small media files and theme.ini in a temporary folder, and Write replaces that one manifest
 * on each call. Other tests check defaults, slot keys, paths resolved against the manifest's
 * folder, and errors that name the manifest and line. The rest check that what is not a manifest
 * is refused, and that reading stops at the first fault. The date passed in supplies the default
 * Published text.
 */
#include "cli/BuildManifest.h"

#include "TestSupport.h"
#include "system/Errors.h"
#include "system/SystemCalls.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A fixed date keeps the default Published predictable: 2008, 3, 5 gives "2008-3-5", with no zero
// padding.
constexpr UtcTime Today{2008, 3, 5, 7, 4, 9};

class BuildManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "media");
        // Each file holds its own name, so every path a manifest names exists as a non-empty
        // regular file.
        for (const char* name : {"a.png", "b.mid", "c.gif", "mine.col"})
            test::WriteFile(folder / (std::string("media/") + name), name);
    }
    std::string Write(const std::string& text) {
        test::WriteFile(manifest, text);
        return manifest;
    }
    test::TempFolder folder;
    std::string manifest = folder / "theme.ini";
};

} // namespace

TEST_F(BuildManifestTest, TextsDefaultAsInTheEditor) {
    // The expectations show the quotes around a value are dropped and spaces around "=" ignored;
    // keys that are not given take the editor's defaults.
    BuildManifest m = ReadBuildManifest(Write("[theme]\ntitle = \"Осень\"\nurl=http://x\n"), Today);
    EXPECT_EQ(m.Metadata.Title, "Осень");
    EXPECT_EQ(m.Metadata.Url, "http://x");
    EXPECT_EQ(m.Metadata.Published, "2008-3-5");
    EXPECT_EQ(m.Metadata.Version, "1.0");
    EXPECT_EQ(m.Metadata.Price, "0");
    EXPECT_EQ(m.Metadata.Resolution, "240x320 pixels");
    EXPECT_EQ(m.Metadata.Author, "");

    // Section names and keys match regardless of letter case.
    m = ReadBuildManifest(Write("[THEME]\nPublished=2001-2-3\nversion=2.5\nprice=10\n"), Today);
    EXPECT_EQ(m.Metadata.Published, "2001-2-3");
    EXPECT_EQ(m.Metadata.Version, "2.5");
    EXPECT_EQ(m.Metadata.Price, "10");

    // An empty title given on purpose is the user's choice.
    EXPECT_EQ(ReadBuildManifest(Write("[theme]\ntitle=\n"), Today).Metadata.Title, "");
}

TEST_F(BuildManifestTest, ChoicesKeepOrderAndRepeatsAndResolveAgainstTheManifestFolder) {
    const std::string absolute = folder / "media/c.gif";
    // The same slot given twice yields two choices in manifest order. The remark after ";" and the
    // surrounding spaces are dropped. Lines count from 1 with the section header included, so the
    // first slot line is 2.
    BuildManifest m = ReadBuildManifest(Write("[slots]\nIdle_Wallpaper=media/a.png\n"
                                              "0 = media/b.mid   ; the ringtone\n"
                                              "idle_wallpaper=" +
                                              absolute +
                                              "\n"
                                              "[scheme]\nfile=media/mine.col\n"
                                              "[theme]\ntitle=x\n"),
                                        Today);
    ASSERT_EQ(m.Choices.size(), 3u);
    EXPECT_EQ(m.Choices[0].slot, 7);
    EXPECT_EQ(m.Choices[0].path, folder / "media/a.png");
    EXPECT_EQ(m.Choices[0].line, 2);
    EXPECT_EQ(m.Choices[1].slot, 0);
    EXPECT_EQ(m.Choices[2].slot, 7);
    EXPECT_EQ(m.Choices[2].path, absolute);
    EXPECT_EQ(m.SchemeFile, folder / "media/mine.col");

    // Without a [scheme] section, SchemeFile stays empty.
    EXPECT_TRUE(ReadBuildManifest(Write("[theme]\ntitle=x\n"), Today).SchemeFile.empty());
}

TEST(BuildManifest, SlotKeys) {
    struct Case {
        const char* key;
        int slot;
    };
    // The expectations show numeric keys run from 0 to 37, one leading zero is accepted ("07") but
    // not two ("007"), names match regardless of case, and a space does not stand for an
    // underscore.
    for (auto [key, slot] :
         {Case{"0", 0}, Case{"37", 37}, Case{"07", 7}, Case{"38", -1}, Case{"-1", -1},
          Case{"standard_distlist_ringtone", 37}, Case{"STATUSBAR_STANDARD", 12},
          Case{"idle wallpaper", -1}, Case{"", -1}, Case{"007", -1}})
        EXPECT_EQ(SlotFromManifestKey(key), slot) << key;
}

TEST_F(BuildManifestTest, ProblemsNameTheLine) {
    struct Case {
        std::string text;
        std::string message; // after "<manifest>:"
    };
    // Each message follows "<manifest>:": a line number for a fault on one line, or a leading
    // space for a fault of the whole file. Blank lines and remark lines are counted, and a CRLF
    // ending counts as one line.
    const Case cases[] = {
        {"[slots]\n\nbogus=media/a.png\n", "3: unknown slot \"bogus\""},
        {"[slots]\n38=media/a.png\n", "2: unknown slot \"38\""},
        {"[slots]\nidle_wallpaper=media/none.png\n", "2: file not found: \"media/none.png\""},
        {"[slots]\nidle_wallpaper=media\n", "2: not a file: \"media\""},
        {"[slots]\nidle_wallpaper=\n", "2: no file given for \"idle_wallpaper\""},
        {"[theme]\ntitel=x\n", "2: unknown key \"titel\" in [theme]"},
        {"[theme]\nresolution=1x1\n", "2: unknown key \"resolution\" in [theme]"},
        {"[theme]\ntitle=a\nTitle=b\n", "3: \"Title\" is already given on line 2"},
        {"[slot]\nidle_wallpaper=media/a.png\n", "2: unknown section [slot]"},
        {"[scheme]\nfile=none.col\n", "2: file not found: \"none.col\""},
        {"[scheme]\npath=media/mine.col\n", "2: unknown key \"path\" in [scheme]"},
        {"title=x\n[theme]\n", "1: \"title=x\" stands before any section"},
        {"; remark\n\nauthor = Ann\n[theme]\ntitle=x\n",
         "3: \"author = Ann\" stands before any section"},
        {"[theme]\ntitle=x\n[slots]\nidle_wallpaper media/a.png\n",
         "4: no \"=\" on this line: \"idle_wallpaper media/a.png\""},
        {"[slots]\nidle_wallpaper media/a.png\nbogus=media/a.png\n",
         "2: no \"=\" on this line: \"idle_wallpaper media/a.png\""},
        {"[slots]\nidle_wallpaper=media/a.png\n", " the manifest has no [theme] section"},
        {"", " the manifest has no [theme] section"},
        {"; only a remark\n[Theme Texts]\n", " the manifest has no [theme] section"},
        // One Windows-1251 remark in a UTF-8 file, or bytes that start no character at all.
        {"[theme]\ntitle=Осень\n; \xCF\xF0\xE8\xEC\xE5\xF0\n",
         "3: a byte on this line is not UTF-8; save the manifest as UTF-8"},
        {"[theme]\r\ntitle=\x80\r\n",
         "2: a byte on this line is not UTF-8; save the manifest as UTF-8"},
        {"[theme]\ntitle=\xD0", "2: a byte on this line is not UTF-8; save the manifest as UTF-8"},
    };
    for (const Case& c : cases) {
        try {
            ReadBuildManifest(Write(c.text), Today);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const KestrovaError& error) {
            // Every case must throw, and the full text must match, path and line included.
            EXPECT_EQ(error.what(), manifest + ":" + c.message);
        }
    }
}

TEST_F(BuildManifestTest, UnreadableManifest) {
    try {
        ReadBuildManifest(folder / "none.ini", Today);
        FAIL() << "a missing manifest was read";
    } catch (const KestrovaError& error) {
        EXPECT_EQ(error.what(),
                  "cannot read manifest \"" + (folder / "none.ini") + "\": File not found");
    }
}

// Whatever stands in a manifest's place, the reader answers at once: a pipe nobody writes to, a
// device that never ends, a folder, a file far larger than a manifest, a theme archive.
TEST_F(BuildManifestTest, RefusesWhatIsNoManifestAtOnce) {
    // A pipe with no writer; each case runs through test::OutcomeInChild, and its result must be
    // "threw: " followed by the expected message.
    const std::string pipe = folder / "pipe.ini";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string large = folder / "large.ini";
    test::WriteFile(large, "[theme]\ntitle=x\n");
    // 16 MiB plus one byte, just over the size named in the message; resize_file fills the added
    // bytes with zeros.
    std::filesystem::resize_file(large, (16 << 20) + 1);
    const std::string archive = folder / "Demo.sdt";
    // Starts with the ZIP local header signature "PK\x03\x04"; the length is given because the
    // literal contains NUL bytes.
    test::WriteFile(archive, std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10));
    const std::string notAFile = "\": it is not a regular file";
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {pipe, "cannot read manifest \"" + pipe + notAFile},
        {"/dev/zero", "cannot read manifest \"/dev/zero" + notAFile},
        {"/dev/null", "cannot read manifest \"/dev/null" + notAFile},
        {folder / "media", "cannot read manifest \"" + (folder / "media") + notAFile},
        {large, "cannot read manifest \"" + large +
                    "\": it is larger than 16 MiB, the most a "
                    "manifest may be"},
        {archive, archive + ": this is a theme archive, not a manifest; kestrova-build --check "
                            "checks it and --unpack takes it apart"},
    };
    for (const auto& c : cases) {
        const std::string outcome = test::OutcomeInChild([&] {
            ReadBuildManifest(c.path, Today);
            return std::string("read");
        });
        EXPECT_EQ(outcome, "threw: " + c.message);
    }
}

// A manifest is read a line at a time and no further than its first fault, however long it is.
TEST_F(BuildManifestTest, StopsReadingAtTheFirstFault) {
    std::string text = "[theme]\ntitle=x\nauthor Ann\n";
    while (text.size() < (4 << 20))
        text += "; a remark that goes on for a while, to make the manifest long\n";
    text += "url=\xFF\n";
    Write(text);

    test::ScopedSystemCalls restore;
    // Static because the Sys.Read replacement below captures nothing.
    static std::size_t bytesRead;
    bytesRead = 0;
    Sys.Read = [](int fd, void* buffer, size_t size) -> ssize_t {
        ssize_t n = RealSystemCalls.Read(fd, buffer, size);
        if (n > 0)
            bytesRead += static_cast<std::size_t>(n);
        return n;
    };
    try {
        ReadBuildManifest(manifest, Today);
        ADD_FAILURE() << "accepted";
    } catch (const KestrovaError& error) {
        EXPECT_EQ(error.what(), manifest + ":3: no \"=\" on this line: \"author Ann\"");
    }
    // Fewer than 1 MiB read out of more than 4 MiB shows the reader stopped near the fault instead
    // of loading the whole file.
    EXPECT_LT(bytesRead, 1u << 20);
}
