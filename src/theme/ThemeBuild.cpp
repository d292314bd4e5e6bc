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
    if (IsBareName(entry))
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
    return JoinPath(outputDir, title + ".sdt");
}

bool BuildTheme(ThemeDocument& document, const BuildOptions& options, BuildReporter& reporter) {
    if (document.FilesList.size() < MinimumPackageEntries) {
        reporter.SetStatus(BuildStatus::NotEnoughElements);
        return false;
    }
    if (!document.AllSlotsChosen()) {
        reporter.SetStatus(BuildStatus::NotAllSettings);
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

    // The packed files are gone from the staging folder, so the state no longer describes a
    // theme that can be built again until the user chooses anew.
    document.FilesList.clear();
    document.SlotChosen.fill(0);
    for (auto& choices : document.Choices)
        choices.clear();
    document.Scheme.stagedPath.clear();
    return true;
}
