#pragma once
// A chosen media file's bytes, read into memory. A mapping would end the process with SIGBUS
// when another program cuts the file short while it is looked at (an export still being
// written); a read just comes up short, and says so.

#include <cstdint>
#include <string>
#include <string_view>

class FileBytes {
public:
    enum class Status {
        Read,
        Failed,     // Error() holds the system's error
        NotRegular, // a folder, a pipe or a device
        CutShort,   // the file ended before the size it had when it was opened
        TooLarge,   // larger than the most the caller reads
    };

    /// Reads a regular file whole, at the size it has when opened. A pipe is never waited on,
    /// and a file larger than maxSize is not read.
    static FileBytes Read(const std::string& path, std::uint64_t maxSize);

    Status State() const { return status_; }
    int Error() const { return error_; }
    /// The file's size when it was opened.
    std::uint64_t Size() const { return size_; }
    std::string_view Bytes() const { return bytes_; }

private:
    Status status_ = Status::Failed;
    int error_ = 0;
    std::uint64_t size_ = 0;
    std::string bytes_;
};
