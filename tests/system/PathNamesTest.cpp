/*
 * Checks that JoinPath, FolderPart, FileNamePart and IsBareName agree on where a path's folder
 * ends and its name begins.
 */
#include "system/PathNames.h"

#include <gtest/gtest.h>

TEST(PathNames, AFolderAndANameJoinWithOneSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // A folder that already ends in "/" gets no second separator, and an empty folder gives the
    // name alone.
    const Case cases[] = {
        {"themes", "Sky.sdt", "themes/Sky.sdt"},
        {"themes/", "Sky.sdt", "themes/Sky.sdt"},
        {"/", "Sky.sdt", "/Sky.sdt"},
        {"", "Sky.sdt", "Sky.sdt"}, // the current folder
        {"/home/me/.local/share", "kestrova", "/home/me/.local/share/kestrova"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.path) << c.folder << " + " << c.name;
}

TEST(PathNames, APathSplitsIntoItsFolderAndItsNameAndOnlyABareNameHasNoFolder) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // The folder part keeps its trailing "/", so the folder part followed by the name part
    // rebuilds the path; IsBareName holds exactly when the folder part is empty.
    const Case cases[] = {
        {"Sky.sdt", "", "Sky.sdt"},
        {"themes/Sky.sdt", "themes/", "Sky.sdt"},
        {"/Sky.sdt", "/", "Sky.sdt"},
        {"themes/", "themes/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(IsBareName(c.path), std::string_view(c.folder).empty()) << c.path;
    }
}
