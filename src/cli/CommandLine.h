#pragma once
// kestrova-build's command line, read in one place for the build, --check, --unpack and --fit,
// so that every mode agrees on what is an option, what is its value and what is a file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CommandMode { Build, Check, Unpack, Screens, Fit, Help };

/// --fit's options as given; FitCommand reads their values.
struct FitArguments {
    std::optional<std::string> crop;   // --crop X,Y,W,H
    std::optional<std::string> size;   // --size WxH
    std::optional<std::string> format; // --format jpeg|png|gif|mp3|aac
    std::optional<std::string> start;  // --start S
    std::optional<std::string> end;    // --end S
};

struct CommandLine {
    CommandMode mode = CommandMode::Build;
    std::string outputDir = "."; // -o
    int packThreads = 0;         // -j; 0: the default
    bool force = false;          // --force: --unpack replaces files already in the folder
    FitArguments fit;
    /// Build: the manifest. Check: the manifest or theme. Unpack: the theme, then the folder.
    /// Screens: the theme, manifest or folder, then the picture to write.
    /// Fit: the slot, the source, the output.
    std::vector<std::string> operands;

    /// Empty when the command line is right; else what is wrong, for "kestrova-build: ..."
    /// followed by usage, with exit status 2.
    std::string problem;
    std::string_view usage;
};

inline constexpr std::string_view CommandLineUsage =
    "usage: kestrova-build [-o OUTPUT_DIR] [-j THREADS] MANIFEST.ini\n"
    "       kestrova-build --check MANIFEST.ini|PROJECT_DIR|THEME.sdt\n"
    "       kestrova-build --unpack [--force] THEME.sdt DIR\n"
    "       kestrova-build --screens MANIFEST.ini|DIR|THEME.sdt OUT.png|OUT.gif\n"
    "       kestrova-build --fit SLOT SOURCE OUTPUT [--crop X,Y,W,H] [--size WxH]\n"
    "                      [--format jpeg|png|gif|mp3|aac] [--start S] [--end S]\n";

inline constexpr std::string_view CheckUsage =
    "usage: kestrova-build --check MANIFEST.ini|PROJECT_DIR|THEME.sdt\n";

inline constexpr std::string_view UnpackUsage =
    "usage: kestrova-build --unpack [--force] THEME.sdt DIR\n";

inline constexpr std::string_view ScreensUsage =
    "usage: kestrova-build --screens MANIFEST.ini|DIR|THEME.sdt OUT.png|OUT.gif\n";

inline constexpr std::string_view FitUsage =
    "usage: kestrova-build --fit SLOT SOURCE OUTPUT [--crop X,Y,W,H] [--size WxH]\n"
    "                      [--format jpeg|png|gif|mp3|aac] [--start S] [--end S]\n";

/// Reads the arguments (without the program name) as getopt_long does: options and files in
/// any order, "--" before a file whose name starts with "-".
CommandLine ParseCommandLine(const std::vector<std::string>& args);
