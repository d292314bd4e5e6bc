#include "ThemeBuild.h"

#include "ColourScheme.h"
#include "ThemeDescriptor.h"
#include "ThemeText.h"
#include "system/Errors.h"
#include "system/PathNames.h"
#include "system/SystemCalls.h"
#include "zip/ZipWriter.h"

namespace {

constexpr std::size_t MinimumPackageEntries = 10;

// A bare name in the package list stands for the file of that name in the staging folder.
std::string ListedFile(const std::string& entry, const std::string& tempDir) {
    if (entry.find_first_of(PathSeparators) == std::string::npos)
        return JoinPath(tempDir, entry);
    return entry;
}

void RemovePackedFiles(const ThemeDocument& document) {
    for (const std::string& entry : document.FilesList) {
        // A file that has vanished or cannot be removed is no reason to fail the build.
        Sys.Unlink(ListedFile(entry, document.TempDir).c_str());
    }
}

} // namespace

std::string ThemeArchivePath(const std::string& outputDir, const std::string& title) {
    std::string name = title + ".sdt";
    if (outputDir.empty())
        return name;
    if (outputDir.back() == PathSeparator)
        return outputDir + name;
    return JoinPath(outputDir, name);
}

std::optional<BuildStatus> IncompleteTheme(const ThemeDocument& document) {
    if (document.FilesList.size() < MinimumPackageEntries)
        return BuildStatus::NotEnoughElements;
    if (!document.AllSlotsChosen())
        return BuildStatus::NotAllSettings;
    return std::nullopt;
}

bool BuildTheme(ThemeDocument& document, const BuildOptions& options, BuildReporter& reporter) {
    if (const std::optional<BuildStatus> incomplete = IncompleteTheme(document)) {
        reporter.SetStatus(*incomplete);
        return false;
    }
    reporter.SetStatus(BuildStatus::InProgress);
    CheckThemeTexts(document.Metadata);
    CheckArchiveTitle(document.Metadata.Title);

    if (document.Scheme.useDefault)
        SaveDefaultColourScheme(document.TempDir);
    WriteThemeDescriptor(document.Metadata, document.FilesList, document.TempDir);

    ZipWriter VCLZip1(document.FilesList);
    VCLZip1.SetRootDir(document.TempDir);
    const PackageList listBeforeBuild = document.FilesList;
    document.FilesList.push_back(std::string(ColourSchemeFileName));
    document.FilesList.push_back(std::string(ThemeDescriptorFileName));
    const std::string zipName = ThemeArchivePath(options.outputDir, document.Metadata.Title);
    VCLZip1.SetZipName(zipName);
    VCLZip1.ProcessMessages = options.processMessages;
    VCLZip1.PackThreads = options.packThreads;
    try {
        VCLZip1.PackArchive();
    } catch (...) {
        // A retry must not find the two names of this attempt listed as resources of their own.
        document.FilesList = listBeforeBuild;
        throw;
    }
    reporter.SetProgress(80);

    RemovePackedFiles(document);
    reporter.SetProgress(100);
    reporter.SetStatus(BuildStatus::Done);
    if (std::string unportable = UnportableTitleCharacters(document.Metadata.Title);
        !unportable.empty())
        reporter.Warn(BuildWarning::TitleNotPortable, unportable);

    // The theme stays as chosen, for the editor to stage again and build once more; the two
    // names this build listed are its own, not the theme's.
    document.FilesList = listBeforeBuild;
    return true;
}
