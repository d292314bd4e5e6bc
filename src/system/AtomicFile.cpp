#include "AtomicFile.h"

#include "DosTime.h"
#include "Folders.h"
#include "PathNames.h"
#include "SystemCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// The longest file name the target's folder takes. The temporary's name is cut to fit, so the
// target's has to be checked before any work is done, not by the rename at the end.
long NameMax(const std::string& folder) {
    long max = Sys.Pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? max : 255;
}

// Exclusive access on a POSIX system: an advisory lock that other copies of the program (and
// any tool that locks) respect. A lock conflict reads as "busy" to the user.
int LockExclusively(const FileHandle& file) {
    if (Sys.Flock(file.Fd(), LOCK_EX | LOCK_NB) == 0)
        return 0;
    return errno == EWOULDBLOCK ? EBUSY : errno;
}

} // namespace

std::string TemporaryNamePrefix(std::string_view name) {
    // Cut short, so a name near the file system's limit still leaves room for the suffix.
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "." + std::string.
    std::string prefix(1, '.');
    prefix += name.substr(0, 200);
    prefix += '.';
    return prefix;
}

AtomicFile::~AtomicFile() = default; // file_ closes first, then temporary_ removes the file

int AtomicFile::LockEarlierFile(const struct stat* source) {
    struct stat info {};
    if (Sys.Lstat(path_.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    // A link, a pipe or a device at the target is replaced without being opened.
    if (!S_ISREG(info.st_mode))
        return 0;
    if (source && SameFile(info, *source))
        return EBUSY;
    earlier_ = FileHandle::Open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!earlier_.IsOpen()) {
        // Gone or turned into a link since, or unreadable: nothing to lock, and the rename
        // replaces it all the same.
        return errno == ENOENT || errno == ELOOP || errno == EACCES ? 0 : errno;
    }
    return LockExclusively(earlier_);
}

int AtomicFile::Create(const std::string& path, const AtomicFileOptions& options) {
    path_ = path;
    flushFolder_ = options.flushFolder;
    const std::string_view name = FileNamePart(path);
    const std::string folder(FolderPart(path));
    if (static_cast<long>(name.size()) > NameMax(folder))
        return ENAMETOOLONG;
    if (options.earlier == EarlierFile::Locked)
        if (int error = LockEarlierFile(options.source))
            return error;
    const std::string prefix = TemporaryNamePrefix(name);
    if (options.removeStaleTemporaries)
        RemoveStaleLeftovers(folder, prefix);
    std::string temporary = folder;
    temporary += prefix;
    if (int error = temporary_.Create(temporary, HeldTemporary::Kind::File))
        return error;
    // A descriptor of its own to write through, so that closing it in Finish, which reports what
    // the file system could not write, leaves the temporary locked until it is renamed.
    file_ = FileHandle(fcntl(temporary_.Fd(), F_DUPFD_CLOEXEC, 0));
    return file_.IsOpen() ? 0 : errno;
}

void AtomicFile::Stamp(std::uint32_t dosDateTime) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {UnixFromDosDateTime(dosDateTime), 0}};
    Sys.Futimens(file_.Fd(), times);
}

void AtomicFile::SetMode(mode_t mode) {
    (void)Sys.Fchmod(file_.Fd(), mode & 07777);
}

int AtomicFile::Finish(Flush flush) {
    flush_ = flush;
    // On disk before it replaces a good copy, so a power loss cannot leave an empty or partly
    // written file there; fsync also reports writes the file system could not complete.
    if (flush != Flush::NotNeeded && Sys.Fsync(file_.Fd()) != 0)
        return errno;
    return file_.Close();
}

int AtomicFile::Commit() {
    // Still locked while it is renamed, so another run's sweep cannot take it away first.
    if (Sys.Rename(temporary_.Path().c_str(), path_.c_str()) != 0)
        return errno;
    temporary_.Release();
    // The rename itself lasts only once the folder is flushed. The file it replaced stays open
    // until then, so that freeing its blocks does not lengthen the very journal commit the flush
    // waits for; one of several, whose last flushes the folder, keeps it until this object goes.
    if (flush_ == Flush::ToDisk && flushFolder_)
        (void)FlushFolder(std::string(FolderPart(path_)));
    if (flush_ != Flush::FileOnly)
        earlier_.Close();
    return 0;
}

AtomicFile& AtomicFileBatch::Add() {
    return *files_.emplace_back(std::make_unique<AtomicFile>());
}

int AtomicFileBatch::Finish(Flush flush) {
    // Every file's writeback under way at once, and the files flushed side by side: a flush
    // waits mostly for the disk to empty its cache, and flushes in flight together share one
    // such wait, where flushed one by one each would wait its own.
    if (flush != Flush::NotNeeded)
        for (const std::unique_ptr<AtomicFile>& file : files_)
            (void)Sys.SyncFileRange(file->File().Fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    std::vector<int> errors(files_.size());
    std::atomic<std::size_t> next = 0;
    const auto finish = [&] {
        for (std::size_t i; (i = next++) < files_.size();) {
            const bool last = i + 1 == files_.size();
            errors[i] =
                files_[i]->Finish(flush == Flush::ToDisk && !last ? Flush::FileOnly : flush);
        }
    };
    constexpr std::size_t FlushesInFlight = 8;
    std::vector<std::thread> helpers;
    if (flush != Flush::NotNeeded)
        for (std::size_t i = 1; i < std::min(FlushesInFlight, files_.size()); ++i)
            helpers.emplace_back(finish);
    finish();
    for (std::thread& helper : helpers)
        helper.join();
    for (int error : errors)
        if (error)
            return error;
    return 0;
}

int AtomicFileBatch::Commit() {
    for (const std::unique_ptr<AtomicFile>& file : files_)
        if (int error = file->Commit()) {
            failedTarget_ = file->Target();
            return error;
        }
    return 0;
}
