/*
 * Reads a regular file whole into memory through one open and an fstat. It returns a FileBytes
 * whose status, and error when the status is Failed, tells why no bytes came back.
 */
#include "FileBytes.h"

#include "FileHandle.h"
#include "SystemCalls.h"

#include <cerrno>
#include <fcntl.h>

FileBytes FileBytes::Read(const std::string& path, std::uint64_t maxSize) {
    FileBytes read;
    // O_NONBLOCK lets a named pipe open at once instead of waiting for a writer.
    FileHandle file = FileHandle::Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (!file.IsOpen() || Sys.Fstat(file.Fd(), &info) != 0) {
        // status_ stays at its default Failed, so the errno is what the caller sees.
        read.error_ = errno;
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.status_ = Status::NotRegular;
        return read;
    }
    read.size_ = static_cast<std::uint64_t>(info.st_size);
    if (read.size_ > maxSize) {
        read.status_ = Status::TooLarge;
        return read;
    }
    // The buffer is sized from fstat at open, so a file grown since is read only up to that size.
    read.bytes_.resize(static_cast<std::size_t>(read.size_));
    const ssize_t got = file.ReadFull(read.bytes_.data(), read.bytes_.size());
    if (got < 0) {
        read.error_ = errno;
        read.bytes_.clear();
        return read;
    }
    // A file shrunk after fstat reads short, and its partial bytes are dropped rather than
    // returned.
    if (static_cast<std::uint64_t>(got) < read.size_) {
        read.status_ = Status::CutShort;
        read.bytes_.clear();
        return read;
    }
    read.status_ = Status::Read;
    return read;
}
