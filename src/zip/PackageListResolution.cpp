#include "PackageListResolution.h"

#include "system/PathNames.h"
#include "system/SystemCalls.h"

#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return Sys.Stat(path.c_str(), &info) == 0;
}

} // namespace

void ResolvePackageList(FileList& list, const std::string& rootDir) {
    FileList resolved;
    resolved.reserve(list.size());
    for (std::string& entry : list) {
        if (IsBareName(entry))
            entry = JoinPath(rootDir, entry);
        if (Exists(entry))
            resolved.push_back(std::move(entry));
    }
    list = std::move(resolved);
}
