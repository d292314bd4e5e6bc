#pragma once
// kestrova-build's command line, read in one place for the build, --check and --unpack, so that
// every mode agrees on what is an option, what is its value and what is a file.

#include <string>
#include <string_view>
#include <vector>

enum class CommandMode { Build, Check, Unpack, Help };

struct CommandLine {
    CommandMode mode = CommandMode::Build;
    std::string outputDir = "."; // -o
    int packThreads = 0;         // -j; 0: the default
    bool force = false;          // --force: --unpack replaces files already in the folder
    /// Build: the manifest. Check: the manifest or theme. Unpack: the theme, then the folder.
    std::vector<std::string> operands;

    /// Empty when the command line is right; else what is wrong, for "kestrova-build: ..."
    /// followed by usage, with exit status 2.
    std::string problem;
    std::string_view usage;
};

inline constexpr std::string_view CommandLineUsage =
    "usage: kestrova-build [-o OUTPUT_DIR] [-j THREADS] MANIFEST.ini\n"
    "       kestrova-build --check MANIFEST.ini|PROJECT_DIR|THEME.sdt\n"
    "       kestrova-build --unpack [--force] THEME.sdt DIR\n";

inline constexpr std::string_view CheckUsage =
    "usage: kestrova-build --check MANIFEST.ini|PROJECT_DIR|THEME.sdt\n";

inline constexpr std::string_view UnpackUsage =
    "usage: kestrova-build --unpack [--force] THEME.sdt DIR\n";

/// Reads the arguments (without the program name) as getopt_long does: options and files in
/// any order, "--" before a file whose name starts with "-".
CommandLine ParseCommandLine(const std::vector<std::string>& args);
