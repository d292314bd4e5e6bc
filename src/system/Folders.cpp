#include "Folders.h"

#include "Errors.h"
#include "FileHandle.h"
#include "SystemCalls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const char* FolderOrCurrent(const std::string& folder) {
    return folder.empty() ? "." : folder.c_str();
}

} // namespace

int ListFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* listing = Sys.Opendir(FolderOrCurrent(folder));
    if (!listing)
        return errno;
    int error = 0;
    for (;;) {
        // readdir says an error only through errno, and leaves it alone at the end.
        errno = 0;
        const dirent* entry = Sys.Readdir(listing);
        if (!entry) {
            error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    Sys.Closedir(listing);
    return error;
}

void MakeFolders(const std::string& folder, mode_t mode) {
    // Every prefix that ends before a separator, then the folder itself; one that is there
    // already, as a folder or not, is left for the next step or the final check to judge.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (!prefix.empty() && Sys.Mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            throw StreamError::Create(prefix, errno);
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    if (Sys.Stat(folder.c_str(), &info) != 0)
        throw StreamError::Create(folder, errno);
    if (!S_ISDIR(info.st_mode))
        throw StreamError::Create(folder, ENOTDIR);
}

int FlushFolder(const std::string& folder) {
    FileHandle handle = FileHandle::Open(FolderOrCurrent(folder), O_RDONLY | O_DIRECTORY);
    if (!handle.IsOpen())
        return errno;
    return Sys.Fsync(handle.Fd()) == 0 ? 0 : errno;
}
