#include "RecoveryProject.h"

#include "RecoveryFolder.h"
#include "RecoveryOrigins.h"
#include "system/Errors.h"
#include "system/FileHandle.h"
#include "system/PathNames.h"
#include "system/ReplaceFile.h"
#include "theme/Staging.h"
#include "theme/ThemeProject.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

constexpr std::string_view ProjectKey = "project=";

} // namespace

void WriteRecovery(const std::string& folder, const ThemeDocument& document,
                   const std::string& project) {
    MakeProjectFolder(folder);
    // First, so that a recovery whole enough to be found always has it; a folder name with a
    // line break cannot stand on the marker's one line, and the theme then names no project.
    const bool oneLine = project.find_first_of("\r\n") == std::string::npos;
    // Nothing of a recovery is flushed: it is there for a window closed or a program killed,
    // which leave what was written to the file system, and writing it follows every change.
    ReplaceFile(JoinPath(folder, RecoveryMarkerFile),
                "[recovery]\n" + std::string(ProjectKey) + (oneLine ? project : "") + "\n" +
                    RecoveryOriginsText(OriginsOfDocument(document)),
                std::nullopt, Flush::NotNeeded);
    // A build deletes the staged files it packed while the document stays as it was: the
    // recovery written before the build holds them, linked aside under their own names for the
    // project to copy back.
    ThemeProject theme = ProjectOfDocument(document);
    const std::string aside = JoinPath(folder, ".kept");
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);
    const auto keepOwn = [&](std::string& staged) {
        struct stat info {};
        if (staged.empty() || lstat(staged.c_str(), &info) == 0)
            return;
        const std::string name(FileNamePart(staged));
        const std::string kept = JoinPath(aside, name);
        mkdir(aside.c_str(), 0700);
        if (link(JoinPath(folder, name).c_str(), kept.c_str()) == 0) {
            staged = kept;
            return;
        }
        // A recovery begun after the build: the file the user chose, where it is one.
        for (auto entry = document.Entries().rbegin(); entry != document.Entries().rend(); ++entry)
            if (entry->file.stagedPath == staged) {
                try {
                    CopyFileKeepDate(entry->file.sourcePath, kept);
                    staged = kept;
                } catch (const KestrovaError&) {
                }
                return;
            }
    };
    for (ProjectFile& file : theme.Files)
        keepOwn(file.stagedPath);
    keepOwn(theme.SchemeFile);
    try {
        // Only what changed since the last write: the rest is there already.
        WriteThemeProject(folder, theme, Flush::NotNeeded);
    } catch (...) {
        std::filesystem::remove_all(aside, ignored);
        throw;
    }
    std::filesystem::remove_all(aside, ignored);
}

std::string RecoveryProjectOf(const std::string& folder) {
    const std::string path = JoinPath(folder, RecoveryMarkerFile);
    FileHandle file = FileHandle::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!file.IsOpen())
        return {};
    std::string text(64 * 1024, '\0');
    const ssize_t got = file.ReadFull(text.data(), text.size());
    if (got < 0)
        return {};
    text.resize(static_cast<std::size_t>(got));
    std::string line = "\n"; // built apart: GCC 12 takes "\n" + string for an overlapping copy
    line += ProjectKey;
    const std::size_t start = text.find(line);
    if (start == std::string::npos)
        return {};
    const std::size_t value = start + 1 + ProjectKey.size();
    return text.substr(value, text.find('\n', value) - value);
}

bool RecoveryOutdated(const std::string& folder) {
    const std::string project = RecoveryProjectOf(folder);
    if (project.empty())
        return false;
    // Both times are those of the theme.ini each wrote last.
    struct stat saved {};
    struct stat written {};
    const std::string projectManifest = ProjectManifestPath(project);
    const std::string recoveryManifest = JoinPath(folder, RecoveryCompleteFile);
    if (stat(projectManifest.c_str(), &saved) != 0 || stat(recoveryManifest.c_str(), &written) != 0)
        return false;
    return std::tie(written.st_mtim.tv_sec, written.st_mtim.tv_nsec) <
           std::tie(saved.st_mtim.tv_sec, saved.st_mtim.tv_nsec);
}
