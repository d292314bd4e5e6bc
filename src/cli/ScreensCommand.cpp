/*
 * Runs kestrova-build --screens: it checks the command line, picks a sheet or a tour from the
 * output's extension, gathers the theme's slot files and hands them to the writer the program
 * supplies. A .sdt is opened into a private staging folder; a folder or manifest goes through
 * ReadBuildManifest. A bad command line gives 2. An unknown extension, or anything thrown while
 * reading or drawing, gives 1. Slots the writer could not draw are reported, and the run still
 * returns 0 because the file was written.
 */
#include "ScreensCommand.h"

#include "BuildManifest.h"
#include "CommandLine.h"
#include "ThemeCheckCommand.h"
#include "editor/PrivateStagingFolder.h"
#include "editor/StartTime.h"
#include "system/PathNames.h"
#include "system/SystemCalls.h"
#include "text/AsciiCase.h"

#include <exception>
#include <sys/stat.h>

namespace {

// The manifest looked for inside the folder when the theme operand is a folder.
constexpr std::string_view ManifestName = "theme.ini";

// True only when the stat call succeeds and reports a directory, so a missing path is false and is
// then read as a manifest path.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return Sys.Stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::optional<ScreensFormat> ScreensFormatOf(std::string_view path) {
    const std::string_view extension = FileExtension(path);
    if (SameIgnoringAsciiCase(extension, ".png"))
        return ScreensFormat::Sheet;
    if (SameIgnoringAsciiCase(extension, ".gif"))
        return ScreensFormat::Tour;
    return std::nullopt;
}

ThemeFiles ScreensSourceFiles(const std::string& path,
                              std::optional<PrivateStagingFolder>& staging) {
    // The extension is tested before anything touches the disk, in any letter case; the staging
    // folder is made here and only for an archive.
    if (SameIgnoringAsciiCase(FileExtension(path), ".sdt"))
        return ArchiveFiles(path, staging.emplace().Path());
    std::string manifest = path;
    if (IsFolder(path)) {
        std::string_view folder = path;
        // Trailing separators are dropped before joining, so "themes/dark/" gives the same
        // manifest path as "themes/dark"; the loop stops at one character so a root "/" is never
        // emptied.
        while (folder.size() > 1 && folder.back() == PathSeparator)
            folder.remove_suffix(1);
        manifest = JoinPath(folder, ManifestName);
    }
    // Any path that is neither a .sdt nor a folder is taken to be the manifest itself.
    return ManifestFiles(ReadBuildManifest(manifest, ReadUtcClock()));
}

bool AsksForScreens(const std::vector<std::string>& args) {
    return ParseCommandLine(args).mode == CommandMode::Screens;
}

int RunScreensCommand(const std::vector<std::string>& args, const ScreensWriter& write,
                      std::ostream& out, std::ostream& err) {
    CommandLine line = ParseCommandLine(args);
    // A well-formed line for another mode can still reach here, so it is turned into a usage error
    // for --screens.
    if (line.problem.empty() && line.mode != CommandMode::Screens) {
        line.problem = "--screens takes a theme and the file to write, and nothing else";
        line.usage = ScreensUsage;
    }
    if (!line.problem.empty()) {
        err << "kestrova-build: " << line.problem << '\n' << line.usage;
        return 2;
    }
    const std::string& source = line.operands[0];
    const std::string& target = line.operands[1];
    // The extension is checked before the theme is opened, so a wrong output name fails with 1 and
    // nothing is read or written.
    const std::optional<ScreensFormat> format = ScreensFormatOf(target);
    if (!format) {
        err << "kestrova-build: cannot write the screens to \"" << target
            << "\": the name must end in .png (a sheet of every screen) or .gif (a tour)\n";
        return 1;
    }
    std::vector<ScreensProblem> problems;
    try {
        // A theme is opened as the editor opens it, into a staging folder of this run's own.
        std::optional<PrivateStagingFolder> staging;
        // The writer draws while staging is still in scope, so the staged paths it was given still
        // point into that folder.
        problems = write(ScreensSourceFiles(source, staging), *format, target);
    } catch (const std::exception& error) {
        err << "kestrova-build: " << error.what() << '\n';
        return 1;
    }
    // These slots were drawn hatched in a file that was written, so they go to err as notices, not
    // as a failure.
    for (const ScreensProblem& problem : problems)
        err << "kestrova-build: " << SlotNames[problem.slot] << " (" << problem.slot
            << "): " << problem.message << "; drawn hatched\n";
    out << (*format == ScreensFormat::Sheet ? "sheet of the screens written to "
                                            : "tour of the screens written to ")
        << target << '\n';
    return 0;
}
