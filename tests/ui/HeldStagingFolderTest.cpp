/*
 * Checks what taking a staging folder does, using the names given to HeldStagingFolder. A holder
 * that finds the folder free uses it as given. It deletes the unlocked files left by interrupted
 * copies and leaves every other name in place. A second holder of the same folder leaves it
 * untouched and gets a folder of its own under TMPDIR, which goes away with that holder. When that
 * folder cannot be made, HeldElsewhere stays true and Problem says why. Once the first holder is
 * gone, the shared folder can be taken again.
 */
#include "ui/HeldStagingFolder.h"

#include "TestSupport.h"
#include "system/FileHandle.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>

namespace fs = std::filesystem;

namespace {

/// A copy running in another process holds its temporary locked while it writes.
FileHandle HoldLocked(const std::string& path) {
    // The lock is exclusive and non-blocking, so the expectation fails at once rather than the
    // test hanging if the file cannot be locked.
    FileHandle file = FileHandle::Open(path.c_str(), O_RDONLY);
    // The handle is returned so the flock lock lasts as long as the caller keeps it, since closing
    // the descriptor releases it.
    EXPECT_EQ(flock(file.Fd(), LOCK_EX | LOCK_NB), 0);
    return file;
}

} // namespace

// What a copy killed half-way leaves goes; what a running one writes, and every staged file or
// other name, stays.
TEST(HeldStagingFolder, TakingTheFolderSweepsWhatKilledCopiesLeft) {
    test::TempFolder scratch;
    const std::string temp = scratch / "temp";
    fs::create_directory(temp);
    // The shape a killed copy leaves: a leading dot, the staged name, a dot and six characters, in
    // a file nobody holds locked.
    const std::string dead = temp + "/.progressbar.png.Ab12Cd";
    const std::string running = temp + "/.idle_wallpaper.jpg.Xy34Zw";
    // Each kept name misses that shape in one way: it is locked, it has no leading dot, it has no
    // suffix, or its suffix is five characters ("short", "Ab12C") instead of six.
    const std::vector<std::string> kept{running, temp + "/progressbar.png", temp + "/.hidden",
                                        temp + "/.config.spc.short",
                                        temp + "/.SkinScheme.col.Ab12C"};
    test::WriteFile(dead, "half a picture");
    for (const std::string& path : kept)
        test::WriteFile(path, "kept");
    // A directory is kept even though its name has the right shape.
    fs::create_directory(temp + "/.folder.Qw12Er");
    // The lock must be taken before the constructor runs its sweep.
    FileHandle held = HoldLocked(running);

    HeldStagingFolder staging(temp);

    EXPECT_EQ(staging.Path(), temp);
    EXPECT_FALSE(staging.HeldElsewhere());
    EXPECT_FALSE(fs::exists(dead));
    for (const std::string& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_directory(temp + "/.folder.Qw12Er"));
}

TEST(HeldStagingFolder, ASecondHolderStagesInAFolderOfItsOwn) {
    test::TempFolder scratch;
    const std::string temp = scratch / "temp";
    fs::create_directory(temp);
    fs::create_directory(scratch / "tmp");
    // TMPDIR points the second holder's own folder into scratch/tmp, which the test checks its
    // parent against.
    test::ScopedEnvironment tmpdir("TMPDIR", scratch / "tmp");

    std::string apart;
    {
        HeldStagingFolder first(temp);
        // The first one's copy in progress is not the second one's to sweep.
        test::WriteFile(temp + "/.progressbar.png.Ab12Cd", "being written");
        // Both holders live in one process, so the hold is detected between holders and not only
        // between processes.
        HeldStagingFolder second(temp);
        EXPECT_EQ(first.Path(), temp);
        EXPECT_TRUE(second.HeldElsewhere());
        // An empty Problem means the private folder was made.
        EXPECT_EQ(second.Problem(), "");
        apart = second.Path();
        EXPECT_EQ(fs::path(apart).parent_path(), scratch.Path() / "tmp");
        EXPECT_TRUE(fs::is_directory(apart));
        EXPECT_TRUE(fs::exists(temp + "/.progressbar.png.Ab12Cd"));
    }
    // Its own folder goes with it; the shared one is free again.
    EXPECT_FALSE(fs::exists(apart));
    // A new holder gets the shared folder back, so destroying the first holder released it.
    HeldStagingFolder third(temp);
    EXPECT_EQ(third.Path(), temp);
    EXPECT_FALSE(third.HeldElsewhere());
}

TEST(HeldStagingFolder, NowhereToStageIsAProblemNotAFolderSomeoneHolds) {
    test::TempFolder scratch;
    const std::string temp = scratch / "temp";
    fs::create_directory(temp);
    // This folder does not exist, so no private staging folder can be created in it.
    test::ScopedEnvironment tmpdir("TMPDIR", scratch / "no such folder");
    HeldStagingFolder first(temp);

    HeldStagingFolder second(temp);

    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_NE(second.Problem().find("cannot create a staging folder in \"" +
                                    scratch / "no such folder" + "\""),
              std::string::npos)
        << second.Problem();
}

TEST(HeldStagingFolder, AMissingFolderIsStagedIntoAsItIs) {
    test::TempFolder scratch;
    // A folder that does not exist yet is not an error; the path comes back unchanged.
    HeldStagingFolder staging(scratch / "temp");
    EXPECT_EQ(staging.Path(), scratch / "temp");
    EXPECT_FALSE(staging.HeldElsewhere());
    EXPECT_EQ(staging.Problem(), "");
}
