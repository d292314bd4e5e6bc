/*
 * Checks the built-in default scheme bytes directly: size, header text, CRC via zlib and its first
 * and last rows. Also checks how staging treats SkinScheme.col, the name used both for a chosen
 * scheme and for the default.
 */
#include "theme/ColourScheme.h"

#include "TestSupport.h"
#include "model/ThemeDocument.h"
#include "system/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <zlib.h>

TEST(ColourScheme, DefaultSchemeIsTheDeepBlueFile) {
    // 80 header bytes plus 60 rows of 16 bytes.
    ASSERT_EQ(DefaultColourScheme.size(), 1040u);
    std::string_view header = DefaultColourScheme.substr(0, 80);
    std::string_view data = DefaultColourScheme.substr(80);
    EXPECT_EQ(header, "ColourScheme DeepBlue\nID      5\nVersion 1.2\nLength  960\n"
                      "CRC     2220169258\nData\n");
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size()), 2220169258u);
    EXPECT_EQ(data.substr(0, 16), "255 255 255 100\n");
    // Offset 944 = 59*16 is the start of the 60th and last row.
    EXPECT_EQ(data.substr(944), "255 000 153 100\n");
    // The default uses LF line ends only.
    EXPECT_EQ(DefaultColourScheme.find('\r'), std::string_view::npos);
}

// Staging the same file twice yields the same staged path both times. Saving the default later
// overwrites that path in place of the custom one, and the list already returned is untouched.
TEST(ColourScheme, DefaultReplacesAnEarlierCustomScheme) {
    test::TempFolder folder;
    const std::string temp = folder.Path().string();
    PackageList listed; // what the choices list, once their files are staged
    test::WriteFile(folder / "mine.col", "custom");
    listed.push_back(StageColourScheme(temp, folder / "mine.col"));
    listed.push_back(StageColourScheme(temp, folder / "mine.col"));
    EXPECT_EQ(listed, (PackageList{folder / "SkinScheme.col", folder / "SkinScheme.col"}));
    EXPECT_EQ(test::ReadFile(folder / "SkinScheme.col"), "custom");

    SaveDefaultColourScheme(temp);
    EXPECT_EQ(test::ReadFile(folder / "SkinScheme.col"), DefaultColourScheme);
    EXPECT_EQ(listed.size(), 2u);
}

// A staging folder that does not exist surfaces as a create error on the full staged path.
TEST(ColourScheme, AMissingStagingFolderIsACreateError) {
    test::TempFolder folder;
    try {
        SaveDefaultColourScheme(folder / "temp");
        FAIL() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" +
                                             (folder / "temp/SkinScheme.col") +
                                             "\". No such file or directory");
    }
}
