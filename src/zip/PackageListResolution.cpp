/*
 * Builds the pack's file list: bare names are joined onto rootDir, other entries stay as given,
 * and only paths that stat finds remain, in list order.
 */
#include "PackageListResolution.h"

#include "system/PathNames.h"
#include "system/SystemCalls.h"

#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    // Any kind of file passes here; PackPlan later drops those that are not regular files.
    return Sys.Stat(path.c_str(), &info) == 0;
}

} // namespace

FileList ResolvePackageList(const FileList& list, const std::string& rootDir) {
    FileList resolved;
    resolved.reserve(list.size());
    for (const std::string& entry : list) {
        std::string path = IsBareName(entry) ? JoinPath(rootDir, entry) : entry;
        if (Exists(path))
            resolved.push_back(std::move(path));
    }
    return resolved;
}
