#include "HeldFiles.h"

#include "Folders.h"
#include "PathNames.h"
#include "SystemCalls.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A signal handler may read these at any moment, so they are lock-free atomics set in an order
// that never shows it a half-recorded path: the descriptor first, the path last.
struct Slot {
    std::atomic<const char*> path{nullptr};
    std::atomic<int> fd{-1};
};
static_assert(std::atomic<const char*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "a signal handler may only read lock-free atomics");
constexpr int SlotCount = 16;
Slot slots[SlotCount];

/// Holds the cleanup signals back for its lifetime, so that a temporary is created, locked and
/// recorded before a signal can look for it.
class CleanupSignalsDeferred {
public:
    CleanupSignalsDeferred() {
        sigset_t deferred;
        sigemptyset(&deferred);
        for (int signal : CleanupSignals)
            sigaddset(&deferred, signal);
        pthread_sigmask(SIG_BLOCK, &deferred, &saved_);
    }
    ~CleanupSignalsDeferred() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    CleanupSignalsDeferred(const CleanupSignalsDeferred&) = delete;
    CleanupSignalsDeferred& operator=(const CleanupSignalsDeferred&) = delete;

private:
    sigset_t saved_;
};

/// Records path, held through fd, for RemoveHeldFiles. Returns the slot, or -1 when there is no
/// room: a signal then leaves it behind, and the next run removes it.
int Record(const char* path, int fd) {
    for (int i = 0; i < SlotCount; ++i) {
        const char* empty = nullptr;
        // Reserve the slot with a marker that no handler mistakes for a path.
        if (slots[i].path.compare_exchange_strong(empty, "")) {
            slots[i].fd.store(fd);
            slots[i].path.store(path);
            return i;
        }
    }
    return -1;
}

void Forget(int slot) {
    if (slot >= 0) {
        slots[slot].path.store(nullptr);
        slots[slot].fd.store(-1);
    }
}

/// Locks a file or folder just created under a fresh name. False when a run sweeping leftovers
/// took it first: the caller closes it and picks another name.
bool ClaimFresh(const FileHandle& file) {
    struct stat info {};
    // A sweeping run that took the lock first may already have removed it: then no link is left.
    return Sys.Flock(file.Fd(), LOCK_EX | LOCK_NB) == 0 && Sys.Fstat(file.Fd(), &info) == 0 &&
           info.st_nlink > 0;
}

/// Unlinks what a held folder holds, through raw system calls only, for a signal handler may run
/// it. The staging folder is flat; a folder inside it goes only when empty.
void EmptyFolder(int folderFd) {
    // Removing entries while reading the folder may make a read skip some, so read until a
    // pass finds nothing to remove.
    for (int pass = 0; pass < 8; ++pass) {
        int dir = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return;
        bool removed = false;
        alignas(dirent64) char buffer[4096];
        ssize_t got;
        while ((got = ::getdents64(dir, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                auto* entry = reinterpret_cast<dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if (::unlinkat(dir, name, 0) == 0 || ::unlinkat(dir, name, AT_REMOVEDIR) == 0)
                    removed = true;
            }
        }
        ::close(dir);
        if (!removed)
            return;
    }
}

bool IsSuffixCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsLeftoverName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : name.substr(prefix.size()))
        if (!IsSuffixCharacter(c))
            return false;
    return true;
}

// ".<name>.<suffix>": how a file is named while it is written beside the one it replaces.
bool IsTemporaryName(std::string_view name) {
    constexpr std::size_t SuffixLength = 6;
    if (name.size() < SuffixLength + 3 || name.front() != '.' ||
        name[name.size() - SuffixLength - 1] != '.')
        return false;
    for (char c : name.substr(name.size() - SuffixLength))
        if (!IsSuffixCharacter(c))
            return false;
    return true;
}

/// Removes path, a file or a folder with the files in it, unless someone holds its lock.
void RemoveIfStale(const std::string& path) {
    struct stat named {};
    // Only what a run creates: a device or a pipe of that name is left alone, never opened.
    if (Sys.Lstat(path.c_str(), &named) != 0 || !(S_ISREG(named.st_mode) || S_ISDIR(named.st_mode)))
        return;
    FileHandle file = FileHandle::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat held {};
    if (!file.IsOpen() || Sys.Flock(file.Fd(), LOCK_EX | LOCK_NB) != 0 ||
        Sys.Fstat(file.Fd(), &held) != 0 || !SameFile(held, named))
        return; // a running build holds it, or it changed under us
    if (S_ISDIR(held.st_mode)) {
        EmptyFolder(file.Fd());
        Sys.Rmdir(path.c_str());
    } else {
        Sys.Unlink(path.c_str());
    }
}

} // namespace

int HeldTemporary::Create(const std::string& prefix, Kind kind) {
    Remove();
    kind_ = kind;
    CleanupSignalsDeferred deferred;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix;
        candidate += RandomNameSuffix();
        if (kind == Kind::File) {
            lock_ =
                FileHandle::Open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
            if (!lock_.IsOpen() && errno != EEXIST)
                return errno;
        } else {
            if (Sys.Mkdir(candidate.c_str(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                return errno;
            }
            lock_ = FileHandle::Open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            // Gone before it was opened: another run's sweep took it for a dead run's.
            if (!lock_.IsOpen() && errno != ENOENT) {
                const int error = errno;
                Sys.Rmdir(candidate.c_str());
                return error;
            }
        }
        // Until it is locked, another run's sweep may take it for a dead run's and remove it;
        // then this run picks another name.
        if (lock_.IsOpen() && ClaimFresh(lock_)) {
            path_ = std::move(candidate);
            slot_ = Record(path_.c_str(), lock_.Fd());
            return 0;
        }
        lock_.Close();
    }
    return EEXIST;
}

void HeldTemporary::Remove() {
    if (!lock_.IsOpen())
        return;
    if (kind_ == Kind::Folder) {
        EmptyFolder(lock_.Fd());
        Sys.Rmdir(path_.c_str());
    } else {
        Sys.Unlink(path_.c_str());
    }
    Release();
}

void HeldTemporary::Release() {
    Forget(slot_);
    slot_ = -1;
    lock_.Close();
}

void RemoveHeldFiles() {
    // A held folder may lie inside another (the undo history's inside the staging folder), and
    // the outer one empties only once the inner one is gone: a second pass takes it then.
    for (int pass = 0; pass < 2; ++pass) {
        for (Slot& slot : slots) {
            const char* path = slot.path.load();
            int fd = slot.fd.load();
            if (!path || !*path || fd < 0)
                continue;
            struct stat held {};
            struct stat named {};
            // The path may have been renamed into place or reused since: only what the
            // descriptor holds goes.
            if (::fstat(fd, &held) != 0 || ::lstat(path, &named) != 0 || !SameFile(held, named))
                continue;
            if (S_ISDIR(named.st_mode)) {
                EmptyFolder(fd);
                ::rmdir(path);
            } else {
                ::unlink(path);
            }
        }
    }
}

void RemoveStaleLeftovers(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    ListFolder(folder, names);
    for (const std::string& name : names)
        if (IsLeftoverName(name, prefix))
            RemoveIfStale(JoinPath(folder, name));
}

void RemoveStaleTemporaries(const std::string& folder) {
    std::vector<std::string> names;
    ListFolder(folder, names);
    for (const std::string& name : names) {
        if (!IsTemporaryName(name))
            continue;
        const std::string path = JoinPath(folder, name);
        struct stat info {};
        // Files only: a folder of such a name is nothing a copy leaves.
        if (Sys.Lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            RemoveIfStale(path);
    }
}
