// What kestrova-build leaves behind when it is stopped: nothing but the old archive after
// SIGINT, SIGTERM or SIGHUP; after SIGKILL leftovers that the next run removes, without touching
// those of a build still running.

#include "TestSupport.h"
#include "cli/CommandLineBuild.h"
#include "editor/PrivateStagingFolder.h"
#include "model/WorkUnit.h"
#include "system/SystemCalls.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lists every entry of the folder, hidden names and subfolders included, sorted so that the
// comparisons with expected vectors do not depend on the order the directory is read in.
std::vector<std::string> Contents(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// rfind(prefix, 0) looks for the prefix only at position 0, so ".Demo.sdt.Kd93fA" matches
// ".Demo.sdt." while "Demo.sdt" does not.
bool HasEntryStartingWith(const std::string& folder, const std::string& prefix) {
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Each test gets a fresh temporary folder holding media, out and tmp; builds write the archive to
// out, and TMPDIR is pointed at tmp so staging folders appear where the tests can look for them
// and count them.
class BuildCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "media");
        fs::create_directories(out);
        fs::create_directories(tmp);
        // Emplaced only after tmp exists, so TMPDIR never names a missing folder.
        tmpdir.emplace("TMPDIR", tmp);
    }

    /// A manifest choosing a file of the given size, of bytes that do not compress, per slot.
    std::string Manifest(std::size_t size) {
        // The fixed seed makes every call write the same bytes for the same size. Random bytes
        // barely compress, so with size 1 << 20 each slot adds about 1 MiB to the archive, which
        // keeps staging and packing busy long enough to be caught.
        std::mt19937 random(7);
        std::string text = "[theme]\ntitle=Demo\n[slots]\n";
        for (int slot = 0; slot < SlotCount; ++slot) {
            std::string bytes(size, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            std::string name = "media/" + std::to_string(slot) + ".bin";
            test::WriteFile(folder / name, bytes);
            // Each slot gets its own file, media/<slot>.bin, and a line "<slot
            // name>=media/<slot>.bin" in [slots].
            text += std::string(SlotNames[slot]) + "=" + name + "\n";
        }
        test::WriteFile(folder / "theme.ini", text);
        return folder / "theme.ini";
    }

    /// Builds the theme in this process; returns the exit status.
    int BuildHere(const std::string& manifest) {
        std::ostringstream output, errors;
        // Runs the command-line build in this process, with the archive going to out; anything on
        // the error stream fails the test.
        int status = RunCommandLineBuild({"-o", out, manifest}, output, errors);
        EXPECT_EQ(errors.str(), "");
        return status;
    }

    test::TempFolder folder;
    std::string out = folder / "out";
    std::string tmp = folder / "tmp";
    std::optional<test::ScopedEnvironment> tmpdir;
};

/// Starts kestrova-build with the signals at their defaults, whatever the test runner set.
pid_t StartBuild(const std::vector<std::string>& args) {
    // In the parent this returns the child's pid, or -1 when fork fails, which callers catch with
    // ASSERT_GT(child, 0).
    pid_t child = fork();
    if (child != 0)
        return child;
    // Ignored signals and the signal mask both survive fork and execv, so a runner that ignores or
    // blocks these signals would make the test's kill do nothing; both are reset here before exec.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The child's output goes to /dev/null so it does not mix with the test report.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(KESTROVA_BUILD_PROGRAM)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves at once, without the parent's atexit handlers or
    // buffered output that the child inherited.
    _exit(127);
}

TEST_F(BuildCleanupTest, StoppedBySignalLeavesOnlyTheOldArchive) {
    // An archive from an earlier run, whose entries the build would replace with newer files.
    const std::string small = Manifest(100);
    // Dating the small files back makes the archive's entries older than the 1 MiB files Manifest
    // writes below with the current time.
    for (const auto& item : fs::directory_iterator(folder / "media"))
        test::SetLocalMTime(item.path().string(), 2020, 1, 1, 12, 0, 0);
    ASSERT_EQ(BuildHere(small), 0);
    const std::string archive = out + "/Demo.sdt";
    // The exact bytes of the earlier archive, compared after every signal.
    const std::string old = test::ReadFile(archive);
    // Large enough that staging and packing take a while, so the signal finds them at work.
    const std::string manifest = Manifest(1 << 20);

    struct Case {
        int signal;
        const char* when;
        std::string folder; // where the sign of that step appears
        std::string sign;
    };
    const Case cases[] = {
        {SIGTERM, "while packing", out, ".Demo.sdt."},
        {SIGINT, "while packing", out, ".Demo.sdt."},
        // A staged file shows the staging folder is held; an empty one might not be yet.
        {SIGHUP, "while staging", tmp, "kestrova-build-"},
    };
    // All cases start from the same old archive, and each must leave it unchanged, so no case
    // depends on what another did.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " " + c.when);
        pid_t child = StartBuild({"-o", out, manifest});
        ASSERT_GT(child, 0);
        // For packing, the hidden temporary archive in out is enough. For staging, a subfolder of
        // tmp must also hold a file, since an empty folder may not be locked yet.
        auto seen = [&] {
            if (!HasEntryStartingWith(c.folder, c.sign))
                return false;
            if (c.folder == out)
                return true;
            for (const auto& item : fs::directory_iterator(tmp))
                if (item.is_directory() && !fs::is_empty(item.path()))
                    return true;
            return false;
        };
        int status = 0;
        bool finished = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls every 200 microseconds for up to 60 seconds, and stops early when the child has
        // already exited, so the test never waits on a build that has finished.
        while (!seen() && !finished && std::chrono::steady_clock::now() < deadline) {
            finished = waitpid(child, &status, WNOHANG) == child;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Only a child that is still running is signalled; the blocking waitpid then reaps it and
        // fills status.
        if (!finished) {
            kill(child, c.signal);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        // A build that finished before the sign appeared was never stopped mid-step, so the case
        // would prove nothing.
        ASSERT_FALSE(finished) << "the build ended before the signal, status " << status;
        // The build must end by that very signal, not exit with a status of its own.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_EQ(Contents(out), std::vector<std::string>{"Demo.sdt"});
        EXPECT_EQ(Contents(tmp), std::vector<std::string>{});
        EXPECT_TRUE(test::ReadFile(archive) == old) << "the old archive changed";
    }
}

TEST_F(BuildCleanupTest, NextRunRemovesLeftoversNoRunningBuildHolds) {
    // What runs killed outright left, what runs still going hold, and what only looks similar.
    const std::string staleArchive = out + "/.Demo.sdt.Kd93fA";
    const std::string liveArchive = out + "/.Demo.sdt.Zq01x7";
    const std::string staleStaging = tmp + "/kestrova-build-a8Ke2Q";
    const std::string liveStaging = tmp + "/kestrova-build-P0w7tY";
    test::WriteFile(staleArchive, "PK partial");
    test::WriteFile(liveArchive, "PK being written");
    fs::create_directory(staleStaging);
    test::WriteFile(staleStaging + "/config.spc", "<theme/>");
    fs::create_directory(liveStaging);
    test::WriteFile(liveStaging + "/config.spc", "<theme/>");
    // Each lookalike differs from the stale names in one way: a seven-character suffix, another
    // archive name, no leading dot, a plain file where a folder is expected, or a five-character
    // suffix. The run must leave all of them as they are.
    const std::vector<std::string> lookalikes = {
        out + "/.Demo.sdt.backup1", out + "/.Other.sdt.Kd93fA", out + "/Demo.sdt.Kd93fA",
        tmp + "/kestrova-build-notes.txt", tmp + "/kestrova-build-a8Ke2"};
    for (const std::string& path : lookalikes)
        test::WriteFile(path, "not ours");
    // Has the temporary archive's name shape but is a named pipe; it must still be a pipe after
    // the run.
    const std::string pipe = out + "/.Demo.sdt.Pipe01";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    // The locks another running build would hold.
    int liveArchiveFd = open(liveArchive.c_str(), O_RDONLY);
    int liveStagingFd = open(liveStaging.c_str(), O_RDONLY | O_DIRECTORY);
    // flock locks belong to the open file description, so the build's own descriptors on these
    // paths cannot take them, even in this process. LOCK_NB makes the test fail rather than hang
    // if a lock is already held.
    ASSERT_EQ(flock(liveArchiveFd, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(flock(liveStagingFd, LOCK_EX | LOCK_NB), 0);

    // The locks are held for the whole in-process build and released only after it returns.
    ASSERT_EQ(BuildHere(Manifest(100)), 0);
    close(liveArchiveFd);
    close(liveStagingFd);

    EXPECT_FALSE(fs::exists(staleArchive));
    EXPECT_FALSE(fs::exists(staleStaging));
    EXPECT_EQ(test::ReadFile(liveArchive), "PK being written");
    EXPECT_EQ(test::ReadFile(liveStaging + "/config.spc"), "<theme/>");
    for (const std::string& path : lookalikes)
        EXPECT_EQ(test::ReadFile(path), "not ours") << path;
    // symlink_status inspects the pipe itself without opening it.
    EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::exists(out + "/Demo.sdt"));
}

/// Files whose names start with "." (temporaries) in folder.
std::vector<std::string> HiddenFiles(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const std::string& name : Contents(folder))
        if (name[0] == '.')
            hidden.push_back(name);
    return hidden;
}

// The archive holds 1 MiB per slot, so the unpack is still writing its hidden temporaries when the
// signal arrives.
TEST_F(BuildCleanupTest, UnpackStoppedBySignalLeavesNoTemporary) {
    ASSERT_EQ(BuildHere(Manifest(1 << 20)), 0);
    const std::string archive = out + "/Demo.sdt";
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string into = folder / ("unpacked-" + std::to_string(signal));
        pid_t child = StartBuild({"--unpack", archive, into});
        ASSERT_GT(child, 0);
        int status = 0;
        bool finished = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // fs::exists is checked first because the child may not have made the folder yet, and
        // iterating a missing folder throws.
        while (!finished && std::chrono::steady_clock::now() < deadline &&
               !(fs::exists(into) && !HiddenFiles(into).empty())) {
            finished = waitpid(child, &status, WNOHANG) == child;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!finished) {
            kill(child, signal);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        ASSERT_FALSE(finished) << "the unpack ended before the signal, status " << status;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Only hidden names are checked: finished files may remain, temporaries may not.
        EXPECT_EQ(HiddenFiles(into), std::vector<std::string>{});
    }
}

TEST_F(BuildCleanupTest, NextUnpackRemovesLeftoversNoRunningUnpackHolds) {
    ASSERT_EQ(BuildHere(Manifest(100)), 0);
    const std::string into = folder / "unpacked";
    fs::create_directories(into);
    // Two stale temporaries with different base names, one locked as a running unpack would lock
    // it, and one whose seven-character suffix only looks similar.
    const std::string stale = into + "/.theme.ini.Kd93fA";
    const std::string staleMedia = into + "/.idle_wallpaper.bin.x0Y1z2";
    const std::string live = into + "/.theme.ini.Zq01x7";
    const std::string lookalike = into + "/.theme.ini.backup1";
    for (const std::string& path : {stale, staleMedia, live, lookalike})
        test::WriteFile(path, "partial");
    int liveFd = open(live.c_str(), O_RDONLY);
    ASSERT_EQ(flock(liveFd, LOCK_EX | LOCK_NB), 0);

    std::ostringstream output, errors;
    EXPECT_EQ(RunCommandLineBuild({"--unpack", out + "/Demo.sdt", into}, output, errors), 0)
        << errors.str();
    close(liveFd);
    // Contents sorts, so the two names the unpack must spare are listed in sorted order.
    EXPECT_EQ(HiddenFiles(into),
              (std::vector<std::string>{".theme.ini.Zq01x7", ".theme.ini.backup1"}));
}

// Another run's sweep of stale staging folders can find this run's folder in the moment between
// its making and its locking; the run then makes another and goes on.
TEST_F(BuildCleanupTest, StagingFolderSweptBeforeItIsLockedIsMadeAgain) {
    test::ScopedSystemCalls restore;
    // The Sys.Open replacements below capture nothing, so the folder prefix, the count of opens
    // and the chosen sweep reach them through statics.
    static std::string tmpFolder;
    static int sweeps;
    tmpFolder = tmp + "/kestrova-build-";
    // Each case stands for what another run's sweep does to the first folder this one makes.
    using Sweep = void (*)(const char* path, int fd);
    static Sweep sweep;
    const struct {
        const char* name;
        bool beforeOpen;
        Sweep sweep;
    } cases[] = {
        {"removed before it is opened", true, [](const char* path, int) { rmdir(path); }},
        {"removed once opened", false, [](const char* path, int) { rmdir(path); }},
        {"locked by the sweep, then removed", false,
         [](const char* path, int) {
             // The sweep's lock outlives the removal until its descriptor closes.
             static int sweeping = -1;
             // The descriptor is kept open after this call returns, so the sweep's lock lasts
             // while the run makes its next folder; a later call closes the earlier one first.
             if (sweeping >= 0)
                 close(sweeping);
             sweeping = open(path, O_RDONLY | O_DIRECTORY);
             // Taken before the removal, so the run's own lock on the folder it opened fails even
             // though the path is gone.
             flock(sweeping, LOCK_EX | LOCK_NB);
             rmdir(path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first open under the staging prefix is swept (sweeps++ == 0); every later one
        // is only counted.
        sweeps = 0;
        sweep = c.sweep;
        if (c.beforeOpen)
            Sys.Open = [](const char* path, int flags, mode_t mode) {
                if (std::string(path).rfind(tmpFolder, 0) == 0 && sweeps++ == 0)
                    sweep(path, -1);
                return RealSystemCalls.Open(path, flags, mode);
            };
        else
            Sys.Open = [](const char* path, int flags, mode_t mode) {
                int fd = RealSystemCalls.Open(path, flags, mode);
                if (std::string(path).rfind(tmpFolder, 0) == 0 && sweeps++ == 0)
                    sweep(path, fd);
                return fd;
            };
        std::string made;
        try {
            PrivateStagingFolder staging;
            made = staging.Path();
            EXPECT_TRUE(fs::is_directory(made));
            // Held: no sweep can take it now.
            int other = open(made.c_str(), O_RDONLY | O_DIRECTORY);
            // A second descriptor in this process cannot take the lock, which shows the staging
            // folder holds it.
            EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
            close(other);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        // Two opens under the prefix: the swept folder and the one made after it.
        EXPECT_EQ(sweeps, 2) << "the swept folder was not made again";
        // Sys is restored before tmp is listed. By then the staging object has gone out of scope,
        // so tmp must be empty: no swept folder and no second folder left behind.
        Sys = RealSystemCalls;
        EXPECT_EQ(Contents(tmp), std::vector<std::string>{});
    }
}

} // namespace
