#include "Staging.h"

#include "ThemeText.h"
#include "model/WorkUnit.h"
#include "system/AtomicFile.h"
#include "system/DosTime.h"
#include "system/Errors.h"
#include "system/FileHandle.h"
#include "system/PathNames.h"
#include "system/SystemCalls.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reading needs only a shared lock, so builds that share media files never meet, while a
// source someone holds locked for writing is refused. A conflict reads as "busy" to the user.
int LockForReading(const FileHandle& file) {
    if (Sys.Flock(file.Fd(), LOCK_SH | LOCK_NB) == 0)
        return 0;
    return errno == EWOULDBLOCK ? EBUSY : errno;
}

FileHandle OpenSource(const std::string& source, struct stat& info) {
    // A named pipe typed into the dialog is copied as the empty file its size says.
    FileHandle file = OpenFileToRead(source, info);
    if (int error = LockForReading(file))
        throw StreamError::Open(source, error);
    return file;
}

void ReadAndWrite(FileHandle& source, FileHandle& destination, off_t length) {
    std::vector<char> buffer(256 * 1024);
    while (length > 0) {
        std::size_t want =
            static_cast<std::size_t>(std::min<off_t>(length, static_cast<off_t>(buffer.size())));
        ssize_t got = source.ReadFull(buffer.data(), want);
        if (got != static_cast<ssize_t>(want))
            throw StreamError::Read();
        if (destination.WriteAll(buffer.data(), want) != 0)
            throw StreamError::Write();
        length -= static_cast<off_t>(want);
    }
}

// The kernel copies without passing the bytes through us, and shares them where the file system
// can. Where it cannot, or stops short, the read/write loop goes on from the offsets it reached;
// the loop also tells a source that ended early from a write that failed.
void CopyContents(FileHandle& source, FileHandle& destination, off_t length) {
    constexpr off_t MostAtOnce = off_t{1} << 30;
    while (length > 0) {
        ssize_t n = Sys.CopyFileRange(source.Fd(), nullptr, destination.Fd(), nullptr,
                                      static_cast<std::size_t>(std::min(length, MostAtOnce)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        length -= static_cast<off_t>(n);
    }
    ReadAndWrite(source, destination, length);
}

// Creates output as the copy of source that is to replace destination, with the time the
// copy carries: the source's, as a DOS time would hold it; times a DOS date cannot hold keep the
// copy's own. Knowing the source, output refuses to stand in for the source itself.
void WriteCopy(FileHandle& input, const struct stat& sourceInfo, const std::string& destination,
               AtomicFile& output) {
    if (int error = output.Create(destination, StagedFileOptions(&sourceInfo)))
        throw StreamError::Create(destination, error);
    CopyContents(input, output.File(), sourceInfo.st_size);
    if (std::optional<std::uint32_t> dos = DosDateTimeFromUnix(sourceInfo.st_mtime))
        output.Stamp(*dos);
}

// Whether the two hold the same bytes from where each stands to the end, the given length.
// The buffers are on the stack: a save compares every file of a theme, and buffers taken from
// the heap for each came back as fresh pages to clear each time, costing more than the reads.
bool SameBytes(FileHandle& a, FileHandle& b, off_t length) {
    std::array<char, 32 * 1024> left;
    std::array<char, 32 * 1024> right;
    while (length > 0) {
        const auto want =
            static_cast<std::size_t>(std::min<off_t>(length, static_cast<off_t>(left.size())));
        if (a.ReadFull(left.data(), want) != static_cast<ssize_t>(want) ||
            b.ReadFull(right.data(), want) != static_cast<ssize_t>(want) ||
            std::memcmp(left.data(), right.data(), want) != 0)
            return false;
        length -= static_cast<off_t>(want);
    }
    return true;
}

// Whether destination already is what copying input there would make of it: the source itself,
// or a file of its size, with the time the copy would carry and the same bytes. input is read
// through and set back to its start.
bool HoldsCopy(FileHandle& input, const struct stat& sourceInfo, const std::string& destination) {
    struct stat info {};
    if (Sys.Lstat(destination.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (SameFile(info, sourceInfo))
        return true;
    const std::optional<std::uint32_t> dos = DosDateTimeFromUnix(sourceInfo.st_mtime);
    if (!dos || info.st_size != sourceInfo.st_size || info.st_mtim.tv_nsec != 0 ||
        info.st_mtim.tv_sec != UnixFromDosDateTime(*dos))
        return false;
    FileHandle copy = FileHandle::Open(destination.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!copy.IsOpen())
        return false;
    const bool same = SameBytes(input, copy, sourceInfo.st_size);
    if (Sys.Lseek(input.Fd(), 0, SEEK_SET) != 0)
        throw StreamError::Read();
    return same;
}

} // namespace

void CopyFileKeepDate(const std::string& source, const std::string& destination, Flush flush) {
    struct stat sourceInfo {};
    FileHandle input = OpenSource(source, sourceInfo);
    AtomicFile output;
    WriteCopy(input, sourceInfo, destination, output);
    if (output.Finish(flush) != 0)
        throw StreamError::Write();
    if (int error = output.Commit())
        throw StreamError::Create(destination, error);
}

bool AddChangedCopy(AtomicFileBatch& batch, const std::string& source,
                    const std::string& destination) {
    struct stat sourceInfo {};
    FileHandle input = OpenSource(source, sourceInfo);
    if (HoldsCopy(input, sourceInfo, destination))
        return false;
    WriteCopy(input, sourceInfo, destination, batch.Add());
    return true;
}

std::string StagedSlotPath(const std::string& tempDir, int slot, std::string_view chosenPath) {
    return JoinPath(tempDir, std::string(SlotNames[slot]) + std::string(FileExtension(chosenPath)));
}

void CheckStagedNameEncodable(std::string_view chosenPath) {
    // The resource name before it is plain ASCII; only the extension comes from the user.
    std::string_view extension = FileExtension(chosenPath);
    std::string what = "The file extension \"" + ShownText(extension) + "\"";
    ThemeTextBytes(extension, CodePage::Windows1251, what);
    ThemeTextBytes(extension, CodePage::Cp866, what);
}

std::string StageSlotFile(const std::string& tempDir, int slot, const std::string& chosenPath) {
    CheckStagedNameEncodable(chosenPath);
    std::string staged = StagedSlotPath(tempDir, slot, chosenPath);
    CopyFileKeepDate(chosenPath, staged);
    return staged;
}
