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

void RemovePackedFiles(const PackageList& packed, const std::string& tempDir) {
    for (const std::string& entry : packed) {
        // A file that has vanished or cannot be removed is no reason to fail the build.
        Sys.Unlink(ListedFile(entry, tempDir).c_str());
    }
}

} // namespace

std::string ThemeArchivePath(const std::string& outputDir, const std::string& title) {
    return JoinPath(outputDir, title + ".sdt");
}

std::optional<BuildStatus> IncompleteTheme(const ThemeDocument& document) {
    if (document.Entries().size() < MinimumPackageEntries)
        return BuildStatus::NotEnoughElements;
    if (!document.AllSlotsChosen())
        return BuildStatus::NotAllSettings;
    return std::nullopt;
}

bool BuildTheme(const ThemeDocument& document, const BuildOptions& options,
                BuildReporter& reporter) {
    if (const std::optional<BuildStatus> incomplete = IncompleteTheme(document)) {
        reporter.SetStatus(*incomplete);
        return false;
    }
    reporter.SetStatus(BuildStatus::InProgress);
    const PackageList listed = document.FilesList();
    const ThemeMetadata& texts = document.Metadata();
    CheckThemeTexts(texts);
    CheckArchiveTitle(texts.Title);

    if (document.Scheme().useDefault)
        SaveDefaultColourScheme(document.TempDir());
    WriteThemeDescriptor(texts, listed, document.TempDir());

    // Besides the chosen files, every build packs the scheme and the descriptor it has just
    // written; bare, they are taken from the root folder. The document's list stays as it is, so
    // a retry after a failure finds no names of this attempt in it.
    PackageList filesList = listed;
    filesList.push_back(std::string(ColourSchemeFileName));
    filesList.push_back(std::string(ThemeDescriptorFileName));
    ZipWriter VCLZip1(filesList);
    VCLZip1.SetRootDir(document.TempDir());
    VCLZip1.SetZipName(ThemeArchivePath(options.outputDir, texts.Title));
    VCLZip1.ProcessMessages = options.processMessages;
    VCLZip1.PackThreads = options.packThreads;
    const PackResult packed = VCLZip1.PackArchive();
    reporter.SetProgress(80);

    // What an update matched with old entries is no longer listed, so those files stay.
    RemovePackedFiles(packed.leftListed, document.TempDir());
    reporter.SetProgress(100);
    reporter.SetStatus(BuildStatus::Done);
    if (std::string unportable = UnportableTitleCharacters(texts.Title); !unportable.empty())
        reporter.Warn(BuildWarning::TitleNotPortable, unportable);
    return true;
}
