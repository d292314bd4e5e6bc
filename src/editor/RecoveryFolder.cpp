/*
 * Makes and locks one recovery folder per editor, on the first Path, and lists the folders no live
 * editor locks. The exclusive flock kept open in lock_ marks a folder as in use.
 * FindLeftRecoveries probes each candidate with a shared, non-blocking flock, so a held folder is
 * skipped, and keeps only those holding the complete file, newest first.
 */
#include "RecoveryFolder.h"

#include "system/Errors.h"
#include "system/HeldFiles.h"
#include "system/PathNames.h"
#include "system/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view FolderPrefix = "recovery-";

} // namespace

RecoveryFolder::RecoveryFolder(std::string stateFolder) : stateFolder_(std::move(stateFolder)) {}

const std::string& RecoveryFolder::Path() {
    if (!path_.empty())
        return path_;
    std::error_code error;
    std::filesystem::create_directories(stateFolder_, error);
    if (error)
        throw KestrovaError("cannot create the folder \"" + stateFolder_ +
                            "\": " + SystemReason(error.value()));
    // At most 100 tries: a fresh folder whose lock another process took first is removed and a new
    // name drawn, and after that many the failure is reported as EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string pattern = JoinPath(stateFolder_, std::string(FolderPrefix) + "XXXXXX");
        if (!mkdtemp(pattern.data()))
            throw KestrovaError("cannot create a recovery folder in \"" + stateFolder_ +
                                "\": " + SystemReason(errno));
        lock_ = FileHandle::Open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A start looking for what dead editors left may take the fresh, empty folder for one of
        // theirs; it leaves a folder without a whole recovery alone, so only the lock can fail.
        if (lock_.IsOpen() && Sys.Flock(lock_.Fd(), LOCK_EX | LOCK_NB) == 0) {
            path_ = std::move(pattern);
            return path_;
        }
        lock_.Close();
        rmdir(pattern.c_str());
    }
    throw KestrovaError("cannot create a recovery folder in \"" + stateFolder_ +
                        "\": " + SystemReason(EEXIST));
}

void RecoveryFolder::Remove() {
    if (path_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    lock_.Close();
    path_.clear();
}

std::vector<std::string> FindLeftRecoveries(const std::string& stateFolder) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(stateFolder, error)) {
        const std::string name = entry.path().filename().string();
        // A symlink to a folder is skipped, as is an entry whose type cannot be read, so only real
        // folders are listed.
        if (!name.starts_with(FolderPrefix) || !entry.is_directory(error) ||
            entry.is_symlink(error))
            continue;
        const std::string path = entry.path().string();
        FileHandle folder =
            FileHandle::Open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A running editor holds its own; the lock taken here goes with the handle.
        if (!folder.IsOpen() || Sys.Flock(folder.Fd(), LOCK_SH | LOCK_NB) != 0)
            continue;
        const std::filesystem::path complete = entry.path() / RecoveryCompleteFile;
        const auto written = std::filesystem::last_write_time(complete, error);
        if (!error)
            found.emplace_back(written, path);
        error.clear();
    }
    // std::greater on (time, path) pairs puts the latest theme.ini first, and equal times fall
    // back to the path in descending order.
    std::sort(found.begin(), found.end(), std::greater<>());
    std::vector<std::string> paths;
    for (auto& [time, path] : found)
        paths.push_back(std::move(path));
    return paths;
}
