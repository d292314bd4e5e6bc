/*
 * Runs kestrova-build --check and the quick look a build takes first. A check reads the slot files
 * from a .sdt, opened by a ThemeEditor in a staging folder, or from a manifest. It passes them to
 * the checker the program supplies and adds the colour scheme's check. It then prints a line per
 * element, a scheme line and a tally. The build path hands PrintBuildFindings to
 * RunCommandLineBuild, which prints only the non-note findings of QuickCheckTheme. Exit 2 is for a
 * bad command line, 1 for an unreadable or unfit theme.
 */
#include "ThemeCheckCommand.h"

#include "CheckReportText.h"
#include "CommandLineBuild.h"
#include "editor/PrivateStagingFolder.h"
#include "editor/StartTime.h"
#include "editor/ThemeEditor.h"
#include "media/QuickCheck.h"
#include "system/PathNames.h"
#include "text/AsciiCase.h"
#include "theme/ColourScheme.h"

#include <exception>

namespace {

// Printed only after a build run that succeeded in Help mode, following the build's own help.
constexpr std::string_view CheckHelpText =
    "\n"
    "kestrova-build --check MANIFEST.ini (or THEME.sdt, a theme already built) checks the\n"
    "theme's files instead of building it: one line per element with its format, size, frames\n"
    "and file size, and what the phone would make of it (errors, warnings, notes). Exit status:\n"
    "0 when the theme is fit for the phone, 1 when an element has an error or has no file.\n"
    "A build first takes a quick look, without decoding the pictures, prints the errors and\n"
    "warnings it finds, and builds all the same.\n";

bool EndsWithSdt(std::string_view path) {
    return SameIgnoringAsciiCase(FileExtension(path), ".sdt");
}

} // namespace

ThemeFiles ArchiveFiles(const std::string& archivePath, const std::string& stagingFolder,
                        std::string* scheme) {
    ThemeEditor editor(stagingFolder);
    editor.OpenTheme(archivePath);
    ThemeFiles files;
    // Slots with no current file in the opened document are left unset in files.
    for (int slot = 0; slot < SlotCount; ++slot)
        if (const SlotFile* file = editor.Document().CurrentFile(slot))
            files[slot] = file->stagedPath;
    // A theme packing DeepBlue opens with the built-in scheme; any other is staged.
    if (scheme)
        *scheme = editor.Document().Scheme().useDefault ? std::string()
                                                        : editor.Document().Scheme().stagedPath;
    return files;
}

ThemeFiles ManifestFiles(const BuildManifest& manifest) {
    ThemeFiles files;
    for (const SlotChoice& choice : manifest.Choices)
        files[choice.slot] = choice.path;
    return files;
}

int RunThemeCheck(const std::string& path, const ThemeChecker& check, std::ostream& out,
                  std::ostream& err) {
    ThemeReport report;
    try {
        // A theme is opened as the editor opens it, into a staging folder of this run's own.
        std::optional<PrivateStagingFolder> staging;
        std::string scheme;
        // Only the extension decides; any other path, a folder included, is read as a manifest,
        // unlike --screens.
        if (EndsWithSdt(path)) {
            report = check(ArchiveFiles(path, staging.emplace().Path(), &scheme));
        } else {
            const BuildManifest manifest = ReadBuildManifest(path, ReadUtcClock());
            report = check(ManifestFiles(manifest));
            // The manifest's scheme path is kept so the scheme is checked the same way for both
            // sources.
            scheme = manifest.SchemeFile;
        }
        // Inside the try, so anything thrown here also ends the run with 1 before any line reaches
        // out.
        report.scheme = CheckSchemeFile(scheme);
    } catch (const std::exception& error) {
        err << "kestrova-build: " << error.what() << '\n';
        return 1;
    }
    for (const ElementReport& element : report.elements)
        out << ElementLine(element) << '\n';
    out << SchemeLine(report.scheme) << '\n';
    out << TallyLine(Tally(report)) << '\n';
    // Exit status comes from the whole report; warnings and notes alone still give 0.
    return ThemeUnfit(report) ? 1 : 0;
}

bool AsksForCheck(const std::vector<std::string>& args) {
    return ParseCommandLine(args).mode == CommandMode::Check;
}

int RunCheckCommand(const std::vector<std::string>& args, const ThemeChecker& check,
                    std::ostream& out, std::ostream& err) {
    CommandLine line = ParseCommandLine(args);
    // A well-formed line for another mode is turned into a --check usage error with its own usage
    // text.
    if (line.problem.empty() && line.mode != CommandMode::Check) {
        line.problem = "--check takes one manifest or theme and nothing else";
        line.usage = CheckUsage;
    }
    if (!line.problem.empty()) {
        err << "kestrova-build: " << line.problem << '\n' << line.usage;
        return 2;
    }
    // With no problem and the Check mode, the path is the line's first operand.
    return RunThemeCheck(line.operands[0], check, out, err);
}

void PrintBuildFindings(const BuildManifest& manifest, std::ostream& err) {
    // The quick look does not decode the pictures, so a build gets it without the checker the
    // --check path needs.
    ThemeReport report = QuickCheckTheme(ManifestFiles(manifest));
    report.scheme = CheckSchemeFile(manifest.SchemeFile);
    for (const ElementReport& element : report.elements)
        for (const Finding& finding : element.findings)
            if (GradeOf(finding.code) != CheckGrade::Note)
                err << "kestrova-build: " << SlotNames[element.slot] << " (" << element.slot
                    << "): " << FindingLine(element, finding) << '\n';
    // Every scheme finding is printed, without a grade filter.
    for (const std::string& finding : SchemeFindingLines(report.scheme))
        err << "kestrova-build: " << ColourSchemeFileName << ": " << finding << '\n';
}

int RunBuildProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const int status = RunCommandLineBuild(args, out, err, PrintBuildFindings);
    // The arguments are parsed again here only to learn whether the build run was a help request.
    if (status == 0 && ParseCommandLine(args).mode == CommandMode::Help)
        out << CheckHelpText;
    return status;
}
