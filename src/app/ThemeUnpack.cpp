/*
 * Unpacks a theme archive into a folder holding its files and a theme.ini manifest from which
 * kestrova-build can build the theme again. UnpackTheme reads the archive's contents once, then
 * builds the manifest in memory with ManifestWriter. The manifest gets metadata from config.spc or
 * a title from the archive's name, a line per matched slot, and a scheme section only for a
 * non-default colour scheme. Only after the manifest is complete does it touch the folder.
 * RunThemeUnpack checks the arguments, turns any exception into exit status 1 and tells the user
 * about every gap the result records.
 */
#include "ThemeUnpack.h"

#include "IniFile.h"
#include "model/WorkUnit.h"
#include "package/ColourScheme.h"
#include "package/EntryNames.h"
#include "package/Errors.h"
#include "package/PathNames.h"
#include "package/ReplaceFile.h"
#include "package/ThemeContents.h"
#include "package/ThemeDescriptor.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr std::string_view ManifestFileName = "theme.ini";

constexpr std::string_view UnpackUsage = "usage: kestrova-build --unpack THEME.sdt DIR\n";

bool ReadsBackAs(const std::string& written, const std::string& text) {
    // Parses the candidate as the lone value of a one-section file with remarks stripped, and
    // accepts it only if exactly one entry comes back with the text unchanged.
    IniFile ini = IniFile::Parse("[s]\nk=" + written + "\n", InlineComments::Stripped);
    return ini.Entries().size() == 1 && ini.Entries()[0].value == text;
}

// A manifest value that reads back as the text: bare when it can be, else in whichever quotes
// keep blanks at its ends and a " ;" inside from being taken for a remark. A line cannot hold
// a line break, so those become blanks and the caller is told.
std::string ManifestValue(std::string text, bool& exact) {
    exact = true;
    // For example "two\nlines" becomes "two lines" and exact turns false, though a quoted form may
    // still be chosen below.
    for (char& c : text)
        if (c == '\n' || c == '\r') {
            c = ' ';
            exact = false;
        }
    // Tried in order: bare, then double quotes, then single quotes, so the first form that parses
    // back to the text is the one written.
    for (std::string written : {text, "\"" + text + "\"", "'" + text + "'"})
        if (ReadsBackAs(written, text))
            return written;
    // When no form reads back, the text is written bare and the key is reported as inexact.
    exact = false;
    return text;
}

class ManifestWriter {
public:
    void Section(std::string_view name) {
        // Puts a blank line between sections; nothing is added before the very first output.
        if (!text_.empty())
            text_ += "\n";
        // Appended piece by piece: GCC 12 at -O3 warns wrongly about "[" + std::string.
        text_ += '[';
        text_ += name;
        text_ += "]\n";
    }
    void Line(std::string_view key, const std::string& value) {
        bool exact = true;
        // Keys whose values lost line breaks or could not be quoted to read back are collected
        // here and later become result.inexactValues.
        text_ += std::string(key) + "=" + ManifestValue(value, exact) + "\n";
        if (!exact)
            inexact_.push_back(std::string(key));
    }
    void Comment(std::string_view text) { text_ += "; " + std::string(text) + "\n"; }

    const std::string& Text() const { return text_; }
    const std::vector<std::string>& Inexact() const { return inexact_; }

private:
    std::string text_;
    std::vector<std::string> inexact_;
};

// A theme archive is named after its title.
std::string TitleFromArchiveName(const std::string& archivePath) {
    std::string name(FileNamePart(archivePath));
    std::string_view extension = FileExtension(name);
    // For example "Blue.sdt" gives "Blue", while a name with any other extension keeps it.
    if (SameEntryName(extension, ".sdt"))
        name.resize(name.size() - extension.size());
    return name;
}

void MakeFolder(const std::string& folder) {
    std::error_code error;
    // The outcome is judged by stat, not by create_directories, so a folder that already exists
    // passes. errno is used when create_directories reported no error, and a path that exists but
    // is no folder throws ENOTDIR.
    std::filesystem::create_directories(folder, error);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        throw StreamError::Create(folder, error ? error.value() : errno);
    if (!S_ISDIR(info.st_mode))
        throw StreamError::Create(folder, ENOTDIR);
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

} // namespace

UnpackResult UnpackTheme(const std::string& archivePath, const std::string& folder,
                         const ThemeArchiveLimits& limits) {
    const ThemeContents contents = ReadThemeContents(archivePath, limits);
    const ThemeArchive& archive = contents.archive;
    const DescriptorContents& descriptor = contents.descriptor;
    const SlotMatching& matching = contents.matching;

    UnpackResult result;
    // Copies the gaps found while reading (descriptor status and problem, unknown resources,
    // unmatched entries, empty slots) into the result's base, which RunThemeUnpack reports.
    static_cast<ThemeGaps&>(result) = contents.gaps;

    ManifestWriter manifest;
    manifest.Comment("Written by kestrova-build --unpack; kestrova-build -o OUTPUT_DIR theme.ini "
                     "builds the theme again.");
    manifest.Section("theme");
    const ThemeMetadata& texts = descriptor.metadata;
    // Only a descriptor that was read supplies metadata; a missing or unreadable one leaves a
    // title taken from the archive's name.
    if (descriptor.status == DescriptorStatus::Read) {
        manifest.Line("title", texts.Title);
        manifest.Line("author", texts.Author);
        manifest.Line("published", texts.Published);
        manifest.Line("version", texts.Version);
        manifest.Line("vendor", texts.Vendor);
        manifest.Line("price", texts.Price);
        manifest.Line("url", texts.Url);
    } else {
        manifest.Line("title", TitleFromArchiveName(archivePath));
    }

    // The entries to write, in the order the manifest names them.
    std::vector<const ThemeArchiveEntry*> files;
    manifest.Section("slots");
    // Slot lines and files are pushed in the same order, so the files are written in the order the
    // manifest names them.
    for (const SlotAssignment& assignment : matching.assignments) {
        const ThemeArchiveEntry& entry = archive.entries[assignment.entry];
        manifest.Line(SlotNames[assignment.slot], entry.name);
        files.push_back(&entry);
    }
    if (const ThemeArchiveEntry* scheme = archive.Find(ColourSchemeFileName)) {
        // A scheme byte-for-byte equal to the default gets no section and no file.
        result.scheme =
            scheme->data == DefaultColourScheme ? UnpackedScheme::Default : UnpackedScheme::Custom;
        if (result.scheme == UnpackedScheme::Custom) {
            manifest.Section("scheme");
            manifest.Line("file", scheme->name);
            files.push_back(scheme);
        }
    }
    result.inexactValues = manifest.Inexact();

    MakeFolder(folder);
    // Every target is checked before the first is written, so a refusal leaves the folder as
    // it was.
    std::string manifestPath = JoinPath(folder, ManifestFileName);
    for (const ThemeArchiveEntry* file : files)
        CheckReplaceable(JoinPath(folder, file->name));
    // The manifest is checked last and, below, written after every file it names.
    CheckReplaceable(manifestPath);
    for (const ThemeArchiveEntry* file : files) {
        // Each file keeps the DOS date and time it had in the archive.
        ReplaceFile(JoinPath(folder, file->name), file->data, file->dosDateTime);
        result.written.push_back(file->name);
    }
    ReplaceFile(manifestPath, manifest.Text());
    result.written.push_back(std::string(ManifestFileName));
    return result;
}

int RunThemeUnpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Exit status 2 is for wrong usage, 1 for any failure while unpacking, 0 for success.
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        err << "kestrova-build: --unpack needs a theme archive and a folder\n" << UnpackUsage;
        return 2;
    }
    const std::string& archive = args[0];
    const std::string& folder = args[1];
    UnpackResult result;
    try {
        result = UnpackTheme(archive, folder);
    } catch (const std::exception& error) {
        err << "kestrova-build: " << error.what() << '\n';
        return 1;
    }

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
    if (result.scheme == UnpackedScheme::Missing)
        out << "The archive has no " << ColourSchemeFileName
            << ": a rebuilt theme carries the default DeepBlue scheme.\n";
    for (const std::string& key : result.inexactValues)
        out << "theme.ini cannot hold the " << key
            << " exactly as the theme has it (line breaks become blanks).\n";
    for (int slot : result.emptySlots)
        out << "No file for slot " << slot << " " << SlotNames[slot]
            << ": kestrova-build needs one before it builds the theme.\n";
    // The count includes theme.ini itself.
    out << "Wrote " << result.written.size() << " files into " << folder << ": "
        << JoinPath(folder, ManifestFileName) << " builds the theme again.\n";
    return 0;
}
