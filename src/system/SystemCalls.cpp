/*
 * Fills the call table with the real system calls. Sys starts as a copy that a test may patch
 * entry by entry and later restore from RealSystemCalls.
 */
#include "SystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No descriptor of ours is handed to a program the process starts.
int OpenClosedOnExec(const char* path, int flags, mode_t mode) {
    // Every Open made through the table gets O_CLOEXEC, whatever flags the caller passed.
    return ::open(path, flags | O_CLOEXEC, mode);
}

ssize_t CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                      unsigned flags) {
    return ::copy_file_range(in, inOffset, out, outOffset, size, flags);
}

int SyncFileRange(int fd, off_t offset, off_t size, unsigned flags) {
    return ::sync_file_range(fd, offset, size, flags);
}

} // namespace

// Designated initializers must follow the order of SystemCalls' members, so a new entry goes where
// the struct declares it.
const SystemCalls RealSystemCalls = {
    .Open = OpenClosedOnExec,
    .Read = ::read,
    .Write = ::write,
    .PWrite = ::pwrite,
    .Lseek = ::lseek,
    .Close = ::close,
    .Rename = ::rename,
    .Unlink = ::unlink,
    .Mkdir = ::mkdir,
    .Rmdir = ::rmdir,
    .Opendir = ::opendir,
    .Readdir = ::readdir,
    .Closedir = ::closedir,
    .Stat = ::stat,
    .Lstat = ::lstat,
    .Fstat = ::fstat,
    .Pathconf = ::pathconf,
    .Faccessat = ::faccessat,
    .Flock = ::flock,
    .Fchmod = ::fchmod,
    .Ftruncate = ::ftruncate,
    .Futimens = ::futimens,
    .Fsync = ::fsync,
    .SyncFileRange = SyncFileRange,
    .CopyFileRange = CopyFileRange,
};

SystemCalls Sys = RealSystemCalls;
