/*
 * Makes a locked, uniquely named staging folder under the temporary directory and throws when it
 * cannot.
 */
#include "PrivateStagingFolder.h"

#include "system/Errors.h"
#include "system/PathNames.h"

#include <cstdlib>

namespace {

constexpr const char* FolderPrefix = "kestrova-build-";

} // namespace

PrivateStagingFolder::PrivateStagingFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so it falls back to /tmp as well.
    const std::string parent = tmp && *tmp ? tmp : "/tmp";
    RemoveStaleLeftovers(parent, FolderPrefix);
    if (int error = folder_.Create(JoinPath(parent, FolderPrefix), HeldTemporary::Kind::Folder))
        throw KestrovaError("cannot create a staging folder in \"" + parent +
                            "\": " + SystemReason(error));
}
