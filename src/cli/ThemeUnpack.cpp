/*
 * Takes a theme archive apart into a project folder. UnpackTheme reads the whole archive first. It
 * then builds a theme.ini text from the descriptor's metadata, or the archive's name, plus the
 * slot assignments and any non-default colour scheme. It checks every target name in the folder,
 * and only then writes all files through one AtomicFileBatch with the manifest last.
 * RunThemeUnpack turns any exception into exit 1, and otherwise prints what was missing, left out,
 * inexact, empty or replaced before returning 0.
 */
#include "ThemeUnpack.h"

#include "model/ThemeDocument.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "system/Folders.h"
#include "system/PathNames.h"
#include "system/ReplaceFile.h"
#include "system/SystemCalls.h"
#include "text/CodePage.h"
#include "text/IniFile.h"
#include "theme/ColourScheme.h"
#include "theme/ThemeContents.h"
#include "theme/ThemeDescriptor.h"
#include "theme/ThemeProject.h"
#include "zip/EntryNames.h"

#include <sys/stat.h>

namespace {

// A theme archive is named after its title.
std::string TitleFromArchiveName(const std::string& archivePath) {
    // For example, "/themes/Night.sdt" gives "Night"; only a .sdt extension is cut, so "Night.zip"
    // stays whole.
    std::string name(FileNamePart(archivePath));
    std::string_view extension = FileExtension(name);
    if (SameEntryName(extension, ".sdt"))
        name.resize(name.size() - extension.size());
    return name;
}

// The text is wrapped as it is; quotes inside it are not escaped.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

} // namespace

UnpackResult UnpackTheme(const std::string& archivePath, const std::string& folder,
                         ExistingFiles existing, const ThemeArchiveLimits& limits) {
    // Reading and matching happen before anything is created, so a throw here leaves the disk
    // untouched.
    const ThemeContents contents = ReadThemeContents(archivePath, limits);
    const ThemeArchive& archive = contents.archive;
    const DescriptorContents& descriptor = contents.descriptor;
    const SlotMatching& matching = contents.matching;

    UnpackResult result;
    // Assigns only the ThemeGaps base of the result, carrying the missing resources, unmatched
    // entries and empty slots over from the reading.
    static_cast<ThemeGaps&>(result) = contents.gaps;

    ThemeManifestWriter manifest;
    manifest.Comment("Written by kestrova-build --unpack; kestrova-build -o OUTPUT_DIR theme.ini "
                     "builds the theme again.");
    manifest.Section("theme");
    const ThemeMetadata& texts = descriptor.metadata;
    // With a readable descriptor every field that has a manifest key is written; otherwise only
    // the title is, taken from the archive's name.
    if (descriptor.status == DescriptorStatus::Read) {
        for (const MetadataFieldInfo& field : MetadataFields)
            if (!field.manifestKey.empty())
                manifest.TextLine(field.manifestKey, texts.*field.text);
    } else {
        manifest.TextLine(FieldInfo(MetadataField::Title).manifestKey,
                          TitleFromArchiveName(archivePath));
    }

    // The entries to write, in the order the manifest names them.
    std::vector<const ThemeArchiveEntry*> files;
    manifest.Section("slots");
    // Each assignment appends to files in manifest order; names is built from files in the same
    // order, and the write loop pairs them by index.
    for (const SlotAssignment& assignment : matching.assignments) {
        const ThemeArchiveEntry& entry = archive.entries[assignment.entry];
        manifest.Line(SlotNames[assignment.slot], entry.name);
        files.push_back(&entry);
    }
    if (const ThemeArchiveEntry* scheme = archive.Find(ColourSchemeFileName)) {
        // A scheme byte-identical to the default DeepBlue is marked Default and not written, since
        // a rebuild packs it anyway.
        result.scheme =
            scheme->data == DefaultColourScheme ? UnpackedScheme::Default : UnpackedScheme::Custom;
        if (result.scheme == UnpackedScheme::Custom) {
            manifest.Section("scheme");
            manifest.Line("file", scheme->name);
            files.push_back(scheme);
        }
    }
    // Taken after the last line is added, so every key written above is covered.
    result.inexactValues = manifest.Inexact();

    MakeProjectFolder(folder);
    // Every target is checked before the first is written, so a refusal leaves the folder as
    // it was.
    std::vector<std::string> names;
    for (const ThemeArchiveEntry* file : files)
        names.push_back(file->name);
    // The manifest's name comes last, so names holds files.size() + 1 entries and the loop below
    // writes only the first files.size().
    names.emplace_back(ProjectManifestFileName);
    for (const std::string& name : names) {
        const std::string path = JoinPath(folder, name);
        struct stat info {};
        // Lstat does not follow a link, so a symlink at a target name counts as an existing file;
        // any failure to stat is treated as absent.
        if (Sys.Lstat(path.c_str(), &info) != 0)
            continue;
        // The user's own files, or an earlier unpack's that they have since changed.
        if (existing == ExistingFiles::Refused)
            throw KestrovaError(Quoted(path) +
                                " is already there: --unpack replaces files only when given "
                                "--force");
        // Even with --force a target may be refused here, still before any write; accepted ones
        // are recorded in names order.
        CheckReplaceable(path);
        result.replaced.push_back(name);
    }
    // Every file is on disk before any replaces an earlier one, the manifest last; the folder
    // is flushed once, after it, and with it every rename before.
    AtomicFileBatch batch;
    for (std::size_t i = 0; i < files.size(); ++i)
        AddReplacingFile(batch, JoinPath(folder, names[i]), files[i]->data, files[i]->dosDateTime);
    AddReplacingFile(batch, JoinPath(folder, ProjectManifestFileName), manifest.Text());
    CommitFiles(batch, Flush::ToDisk);
    // Filled only after the commit returns, so a failed write leaves written empty.
    result.written = names;
    return result;
}

int RunThemeUnpack(const std::string& archive, const std::string& folder, ExistingFiles existing,
                   std::ostream& out, std::ostream& err) {
    UnpackResult result;
    try {
        // Default archive limits are used here.
        result = UnpackTheme(archive, folder, existing);
    } catch (const std::exception& error) {
        err << "kestrova-build: " << error.what() << '\n';
        return 1;
    }

    // These are notices about the archive, printed to out on a run that still returns 0.
    if (result.descriptor == DescriptorStatus::Missing)
        out << "The archive has no config.spc: its files are matched to slots by their names, "
               "and the title is taken from the archive's name.\n";
    else if (result.descriptor == DescriptorStatus::Unreadable)
        out << "config.spc cannot be read (" << result.descriptorProblem
            << "): its files are matched to slots by their names, and the title is taken from "
               "the archive's name.\n";
    for (const std::string& src : result.unknownResources)
        out << "config.spc names " << Quoted(src) << ", which the archive does not hold.\n";
    for (const std::string& name : result.unmatchedEntries)
        out << Quoted(name) << " belongs to no slot and is left out.\n";
    // Only an archive with no scheme entry gets this notice; a DeepBlue one gets none.
    if (result.scheme == UnpackedScheme::Missing)
        out << "The archive has no " << ColourSchemeFileName
            << ": a rebuilt theme carries the default DeepBlue scheme.\n";
    for (const InexactValue& value : result.inexactValues)
        out << "theme.ini cannot hold the " << value.key << " exactly as the theme has it ("
            << (value.why == InexactText::LineBreaks
                    ? "line breaks become blanks"
                    : "characters a theme cannot carry in Windows-1251 become \"_\"")
            << ").\n";
    // An empty slot does not stop the unpack, though the rebuilt manifest cannot be built until it
    // has a file.
    for (int slot : result.emptySlots)
        out << "No file for slot " << slot << " " << SlotNames[slot]
            << ": kestrova-build needs one before it builds the theme.\n";
    for (const std::string& name : result.replaced)
        out << "Replaced " << Quoted(JoinPath(folder, name)) << ".\n";
    // The count includes theme.ini itself.
    out << "Wrote " << result.written.size() << " files into " << folder << ": "
        << JoinPath(folder, ProjectManifestFileName) << " builds the theme again.\n";
    return 0;
}
