/*
 * Finds the running program's folder through /proc/self/exe, falling back to the current folder;
 * both results end with a separator.
 */
#include "ProgramFolder.h"

#include "PathNames.h"

#include <climits>
#include <unistd.h>

std::string ProgramFolder() {
    std::string path(PATH_MAX, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // Without /proc the current directory is the best guess left.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return CurrentFolder();
    path.resize(static_cast<std::size_t>(length));
    return std::string(FolderPart(path));
}

std::string CurrentFolder() {
    std::string folder(PATH_MAX, '\0');
    if (getcwd(folder.data(), folder.size()) == nullptr)
        return std::string(1, PathSeparator);
    // getcwd ends the path with a NUL; the string is cut there.
    folder.resize(folder.find('\0'));
    if (folder.empty() || folder.back() != PathSeparator)
        folder += PathSeparator;
    return folder;
}
