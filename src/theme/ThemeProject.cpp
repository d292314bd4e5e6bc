#include "ThemeProject.h"

#include "ColourScheme.h"
#include "Staging.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "system/Folders.h"
#include "system/PathNames.h"
#include "system/ReplaceFile.h"
#include "system/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sys/stat.h>

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

// How staging names a slot's file: the resource name and the chosen file's extension, which
// holds no "." but its first.
bool IsElementName(std::string_view name, int slot) {
    const std::string_view resource = SlotNames[slot];
    if (name.substr(0, resource.size()) != resource)
        return false;
    const std::string_view extension = name.substr(resource.size());
    return extension.empty() || (extension.front() == '.' && extension.rfind('.') == 0);
}

// The file name when path is a file right inside the folder (given with its trailing
// separator), else empty.
std::string_view NameInFolder(std::string_view path, std::string_view folder) {
    if (path.size() <= folder.size() || path.substr(0, folder.size()) != folder)
        return {};
    const std::string_view name = path.substr(folder.size());
    return name.find(PathSeparator) == std::string_view::npos ? name : std::string_view();
}

// The files an earlier save wrote: what the theme.ini it left names under the names a save
// gives. Anything else its lines name (a manifest written by hand names media wherever they
// are) is the user's.
std::set<std::string> OwnFiles(const std::string& manifestPath) {
    std::set<std::string> own;
    struct stat info {};
    if (Sys.Lstat(manifestPath.c_str(), &info) != 0)
        return own;
    CheckReplaceable(manifestPath);
    ThemeManifest manifest;
    try {
        manifest = ReadThemeManifest(manifestPath, ThemeMetadata{}, NamedFiles::MayBeMissing);
    } catch (const KestrovaError& error) {
        throw KestrovaError("The project is not saved over " + Quoted(manifestPath) +
                            ", which is no theme manifest: " + error.what());
    }
    const std::string folder =
        manifestPath.substr(0, manifestPath.size() - ProjectManifestFileName.size());
    const auto take = [&](int slot, const std::string& path) {
        const std::string_view name = NameInFolder(path, folder);
        if (slot == SchemeFileSlot ? name == ColourSchemeFileName
                                   : !name.empty() && IsElementName(name, slot))
            own.emplace(name);
    };
    for (const SlotChoice& choice : manifest.Choices)
        take(choice.slot, choice.path);
    for (const MissingFile& missing : manifest.MissingFiles)
        take(missing.slot, missing.path);
    if (!manifest.SchemeFile.empty())
        take(SchemeFileSlot, manifest.SchemeFile);
    return own;
}

std::string ManifestText(const ThemeProject& project, std::vector<InexactValue>& inexact) {
    ThemeManifestWriter manifest;
    manifest.Comment("A Kestrova theme project; once every slot has a file, kestrova-build -o "
                     "OUTPUT_DIR theme.ini builds the theme.");
    manifest.Section("theme");
    // The texts as typed: a project keeps what a build would refuse, for the user to mend.
    for (const MetadataFieldInfo& field : MetadataFields)
        if (!field.manifestKey.empty())
            manifest.Line(field.manifestKey, project.Metadata.*field.text);
    manifest.Section("slots");
    for (const ProjectFile& file : project.Files)
        manifest.Line(SlotNames[file.slot], std::string(FileNamePart(file.stagedPath)));
    if (!project.SchemeFile.empty()) {
        manifest.Section("scheme");
        manifest.Line("file", std::string(ColourSchemeFileName));
    }
    inexact = manifest.Inexact();
    return manifest.Text();
}

} // namespace

std::string ProjectManifestPath(const std::string& path) {
    struct stat info {};
    if (Sys.Stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return JoinPath(path, ProjectManifestFileName);
    return path;
}

void MakeProjectFolder(const std::string& folder) {
    MakeFolders(folder, 0777);
}

ThemeProject ProjectOfDocument(const ThemeDocument& document) {
    ThemeProject project;
    project.Metadata = document.Metadata();
    const PackageList list = document.FilesList();
    std::vector<std::pair<std::size_t, int>> chosen; // first place in the list, slot
    for (int slot = 0; slot < SlotCount; ++slot)
        if (const SlotFile* file = document.CurrentFile(slot))
            chosen.emplace_back(
                std::find(list.begin(), list.end(), file->stagedPath) - list.begin(), slot);
    std::sort(chosen.begin(), chosen.end());
    for (const auto& [place, slot] : chosen)
        project.Files.push_back(ProjectFile{slot, document.CurrentFile(slot)->stagedPath});
    // With the box checked the build packs DeepBlue, whatever custom file is staged.
    if (const SchemeChoice scheme = document.Scheme(); !scheme.useDefault)
        project.SchemeFile = scheme.stagedPath;
    return project;
}

SavedProject WriteThemeProject(const std::string& folder, const ThemeProject& project,
                               Flush flush) {
    SavedProject saved;
    const std::string text = ManifestText(project, saved.inexactValues);
    MakeProjectFolder(folder);
    const std::string manifestPath = JoinPath(folder, ProjectManifestFileName);
    const std::set<std::string> own = OwnFiles(manifestPath);

    // Each source with the name it gets; theme.ini, written from memory, comes after them.
    std::vector<std::pair<std::string, std::string>> files;
    for (const ProjectFile& file : project.Files)
        files.emplace_back(file.stagedPath, std::string(FileNamePart(file.stagedPath)));
    if (!project.SchemeFile.empty())
        files.emplace_back(project.SchemeFile, std::string(ColourSchemeFileName));

    // Every target is checked before the first is written, so a refusal leaves the folder as
    // it was.
    for (const auto& [source, name] : files) {
        const std::string path = JoinPath(folder, name);
        struct stat info {};
        if (Sys.Lstat(path.c_str(), &info) != 0)
            continue;
        CheckReplaceable(path);
        if (!own.count(name))
            throw KestrovaError(Quoted(path) +
                                " is already there and is not the project's own file: the "
                                "project is not saved over it");
    }
    // The bytes that would be packed, with the time the package would give them; a file the
    // folder holds already from the last save is left as it is.
    AtomicFileBatch batch;
    for (const auto& [source, name] : files) {
        const std::string path = JoinPath(folder, name);
        (AddChangedCopy(batch, source, path) ? saved.written : saved.kept).push_back(name);
    }
    // theme.ini last: once it names the files, each of them is whole, and on disk when flush
    // says so; it flushes the folder once, and with it every rename before.
    AddReplacingFile(batch, manifestPath, text);
    CommitFiles(batch, flush);
    saved.written.emplace_back(ProjectManifestFileName);

    // Only now that no theme.ini names them any more.
    std::string failure;
    for (const std::string& name : own) {
        if (std::find(saved.written.begin(), saved.written.end(), name) != saved.written.end() ||
            std::find(saved.kept.begin(), saved.kept.end(), name) != saved.kept.end())
            continue;
        const std::string path = JoinPath(folder, name);
        struct stat info {};
        // Something the user has put in its place since is theirs.
        if (Sys.Lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (Sys.Unlink(path.c_str()) == 0)
            saved.removed.push_back(name);
        else if (failure.empty())
            failure = "Cannot remove file " + Quoted(FullPath(path)) + ". " + SystemReason(errno);
    }
    if (!failure.empty())
        throw KestrovaError(failure);
    return saved;
}
