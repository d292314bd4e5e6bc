// kestrova-build --check hands itself over to kestrova-check: found beside it in a build tree
// and in ../libexec/kestrova when installed, with the arguments and exit status passed through.

#include "TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// status is the exit code, or -1 when popen failed or the program did not exit normally; output
// holds stdout and stderr merged into one pipe by 2>&1.
struct ProgramRun {
    int status;
    std::string output; // stdout and stderr
};

// Runs the program through the shell. Its path goes inside single quotes, but args are appended as
// they are, so each case quotes its own paths. Output is read in 4096-byte chunks until fread
// returns 0, then pclose yields the wait status.
ProgramRun RunProgram(const std::string& program, const std::string& args) {
    const std::string command = "'" + program + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    // WEXITSTATUS means something only when WIFEXITED holds, so a program killed by a signal
    // reports -1, which no case expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Path of the built kestrova-build; kestrova-check is copied from the same folder below.
const fs::path BuildProgram = KESTROVA_BUILD_PROGRAM;

} // namespace

// Two copies are laid out: installed, with kestrova-check under installed/libexec/kestrova, and
// alone, with no kestrova-check at all. The manifest error with status 1 can only arise once
// kestrova-check was found, since the alone copy stops earlier with its own message.
TEST(CheckProgram, RunsBesideOrInLibexecAndSaysWhenItIsMissing) {
    test::TempFolder folder;
    const std::string missing = folder / "none.ini";
    const std::string cannotRead =
        "kestrova-build: cannot read manifest \"" + missing + "\": File not found\n";
    fs::create_directories(folder / "installed/bin");
    fs::create_directories(folder / "installed/libexec/kestrova");
    fs::copy_file(BuildProgram, folder / "installed/bin/kestrova-build");
    fs::copy_file(BuildProgram.parent_path() / "kestrova-check",
                  folder / "installed/libexec/kestrova/kestrova-check");
    fs::create_directories(folder / "alone");
    fs::copy_file(BuildProgram, folder / "alone/kestrova-build");

    // In "arguments passed on", --check gets two files, and the usage complaint and status 2 must
    // arrive unchanged. The --screens cases show that this command needs kestrova-check too,
    // worded for drawing.
    const struct {
        const char* name;
        std::string program;
        std::string args;
        int status;
        std::string output;
    } cases[] = {
        {"build tree", BuildProgram, "--check '" + missing + "'", 1, cannotRead},
        {"installed", folder / "installed/bin/kestrova-build", "--check '" + missing + "'", 1,
         cannotRead},
        {"arguments passed on", BuildProgram, "--check a.ini b.ini", 2,
         "kestrova-build: --check takes one manifest or theme and nothing else\n"
         "usage: kestrova-build --check MANIFEST.ini|PROJECT_DIR|THEME.sdt\n"},
        {"no kestrova-check", folder / "alone/kestrova-build", "--check '" + missing + "'", 1,
         "kestrova-build: cannot check: kestrova-check is neither beside " + (folder / "alone") +
             "/ nor in its ../libexec/kestrova\n"},
        {"screens installed", folder / "installed/bin/kestrova-build",
         "--screens '" + missing + "' out.png", 1, cannotRead},
        {"screens without kestrova-check", folder / "alone/kestrova-build",
         "--screens '" + missing + "' out.png", 1,
         "kestrova-build: cannot draw the screens: kestrova-check is neither beside " +
             (folder / "alone") + "/ nor in its ../libexec/kestrova\n"},
    };
    // Each failure is tagged with its case's name.
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(c.program, c.args);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.output, c.output) << c.name;
    }
}
