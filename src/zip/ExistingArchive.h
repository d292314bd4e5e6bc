#pragma once
// The central directory of an archive that exists, read through the records of ZipRecords: an
// update reads it to keep or replace the old entries, and opening an archive reads it before it
// inflates the entries. Its bytes are untrusted: every count, length and offset is checked
// against the file before it is used, and anything that does not add up is "Incomplete Zip
// File".

#include "ZipRecords.h"
#include "system/FileHandle.h"

#include <cstdint>
#include <string>
#include <vector>

struct OldEntry {
    /// The central header as stored, name, extra field and comment included; a kept entry
    /// carries it on with only its offset changed.
    zip::CentralHeader central;
    /// The stored name as UTF-8: CP866 unless the entry says its name is UTF-8.
    std::string name;
    /// Where the entry's data begin in the archive, after its local header.
    std::uint64_t dataStart = 0;
    /// Local header, data and data descriptor, from central.localOffset on, which a kept entry
    /// copies unchanged.
    std::uint64_t localLength = 0;
};

struct ExistingArchive {
    std::vector<OldEntry> entries;
    std::string comment;
};

/// The end of central directory record is looked for in the file's last 65,557 bytes, room for
/// the longest archive comment.
ExistingArchive ReadExistingArchive(FileHandle& file, std::uint64_t fileSize);

/// Reads size bytes at offset; a read that fails is "Stream read error", one that comes up short
/// means the file is not what its directory says: "Incomplete Zip File".
std::string ReadArchiveBytes(FileHandle& file, std::uint64_t offset, std::size_t size);
/// The same into the caller's buffer.
void ReadArchiveBytes(FileHandle& file, std::uint64_t offset, char* buffer, std::size_t size);

/// "Incomplete Zip File"
extern const char* const IncompleteZipFile;
