#pragma once
// Every file-system call that can fail goes through this table, so a test can make, say, the
// third write fail with "disk full" and check what is left behind.

#include <cstddef>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

struct SystemCalls {
    int (*Open)(const char* path, int flags, mode_t mode);
    ssize_t (*Read)(int fd, void* buffer, size_t size);
    ssize_t (*Write)(int fd, const void* buffer, size_t size);
    ssize_t (*PWrite)(int fd, const void* buffer, size_t size, off_t offset);
    off_t (*Lseek)(int fd, off_t offset, int whence);
    int (*Close)(int fd);
    int (*Rename)(const char* from, const char* to);
    int (*Unlink)(const char* path);
    int (*Mkdir)(const char* path, mode_t mode);
    int (*Rmdir)(const char* path);
    DIR* (*Opendir)(const char* path);
    dirent* (*Readdir)(DIR* folder);
    int (*Closedir)(DIR* folder);
    int (*Stat)(const char* path, struct stat* info);
    int (*Lstat)(const char* path, struct stat* info);
    int (*Fstat)(int fd, struct stat* info);
    long (*Pathconf)(const char* path, int name);
    int (*Faccessat)(int folderFd, const char* path, int mode, int flags);
    int (*Flock)(int fd, int operation);
    int (*Fchmod)(int fd, mode_t mode);
    int (*Ftruncate)(int fd, off_t length);
    int (*Futimens)(int fd, const struct timespec times[2]);
    int (*Fsync)(int fd);
    int (*SyncFileRange)(int fd, off_t offset, off_t size, unsigned flags);
    ssize_t (*CopyFileRange)(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                             unsigned flags);
};

/// The calls in use; the real ones unless a test has swapped some out.
extern SystemCalls Sys;

/// The real calls, for a test to restore or to delegate to.
extern const SystemCalls RealSystemCalls;
