/*
 * Tries a non-blocking exclusive flock on the staging folder through a handle kept open for the
 * object's life. Only contention sends staging to a private folder.
 */
#include "HeldStagingFolder.h"

#include "system/Errors.h"
#include "system/HeldFiles.h"
#include "system/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

HeldStagingFolder::HeldStagingFolder(const std::string& folder) : path_(folder) {
    lock_ = FileHandle::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!lock_.IsOpen())
        return;
    if (Sys.Flock(lock_.Fd(), LOCK_EX | LOCK_NB) == 0) {
        RemoveStaleTemporaries(folder);
        return;
    }
    const int error = errno;
    lock_.Close();
    if (error != EWOULDBLOCK)
        return; // a file system without locks: nobody can hold it
    heldElsewhere_ = true;
    try {
        private_.emplace();
        // If this throws, path_ still names the held folder and Problem() says why.
        path_ = private_->Path();
    } catch (const KestrovaError& failure) {
        problem_ = failure.what();
    }
}
