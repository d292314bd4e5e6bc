#include "ExistingArchive.h"

#include "ZipRecords.h"
#include "system/Errors.h"
#include "system/SystemCalls.h"
#include "text/CodePage.h"

#include <algorithm>
#include <optional>
#include <unistd.h>

const char* const IncompleteZipFile = "Incomplete Zip File";

namespace {

constexpr std::uint64_t EndSearchSpan = zip::EndRecord::FixedSize + 0xFFFF;

[[noreturn]] void Incomplete() {
    throw ZipError(IncompleteZipFile);
}

struct FoundEndRecord {
    std::uint64_t at = 0;
    zip::EndRecord record;
};

FoundEndRecord FindEndRecord(FileHandle& file, std::uint64_t fileSize) {
    if (fileSize < zip::EndRecord::FixedSize)
        Incomplete();
    std::uint64_t span = std::min(fileSize, EndSearchSpan);
    std::uint64_t start = fileSize - span;
    const std::string tail = ReadArchiveBytes(file, start, static_cast<std::size_t>(span));
    const std::string_view bytes(tail);
    // A record whose comment ends exactly at the end of the file is the real one; only when
    // there is none is one followed by stray bytes accepted.
    for (bool exact : {true, false}) {
        for (std::size_t at = tail.size() - zip::EndRecord::FixedSize + 1; at-- > 0;) {
            std::optional<zip::EndRecord> record = zip::EndRecord::Decode(bytes.substr(at));
            // None where a comment runs past the end: a signature inside a comment, or a
            // damaged record.
            if (!record || (exact && at + record->Length() != tail.size()))
                continue;
            FoundEndRecord end{start + at, std::move(*record)};
            // One disk only, and the directory must lie wholly before its end record.
            if (end.record.disk != 0 || end.record.directoryDisk != 0 ||
                end.record.entriesOnDisk != end.record.entries ||
                std::uint64_t{end.record.directoryOffset} + end.record.directorySize > end.at)
                Incomplete();
            return end;
        }
    }
    Incomplete();
}

/// Finds the entry's local header and measures what a copy of it must take along.
void MeasureLocalEntry(FileHandle& file, OldEntry& entry, std::uint64_t dataEnd) {
    const zip::CentralHeader& central = entry.central;
    const std::uint64_t localOffset = central.localOffset;
    if (localOffset + zip::LocalHeader::FixedSize > dataEnd)
        Incomplete();
    // The local header mostly repeats the central one's name and has no extra field, so one
    // read usually takes it whole.
    std::string header = ReadArchiveBytes(
        file, localOffset,
        static_cast<std::size_t>(std::min<std::uint64_t>(
            dataEnd - localOffset, zip::LocalHeader::FixedSize + central.name.size())));
    const std::optional<std::size_t> length = zip::LocalHeader::StatedLength(header);
    if (!length)
        Incomplete();
    const std::uint64_t dataStart = localOffset + *length;
    if (dataStart + central.compressedSize > dataEnd)
        Incomplete();
    if (*length > header.size())
        header += ReadArchiveBytes(file, localOffset + header.size(), *length - header.size());
    const std::optional<zip::LocalHeader> local = zip::LocalHeader::Decode(header);
    if (!local || local->name != central.name)
        Incomplete();
    const std::optional<zip::Zip64Sizes> zip64 = zip::Zip64Sizes::Find(local->extra);
    // A kept entry is copied as it stands, so its two headers must agree, or the new archive
    // would carry the disagreement on to every reader.
    const bool descriptor = central.flags & zip::FlagDataDescriptor;
    auto agrees = [&](std::uint32_t localValue, std::uint32_t centralValue) {
        // With a data descriptor the local header may leave crc and sizes as zero.
        return localValue == centralValue || (descriptor && localValue == 0);
    };
    auto agreesSize = [&](std::uint32_t localValue, std::uint32_t centralValue,
                          std::uint64_t zip::Zip64Sizes::*zip64Size) {
        return agrees(localValue, centralValue) ||
               (localValue == zip::Limit && zip64 && (*zip64).*zip64Size == centralValue);
    };
    if (central.versionNeeded > zip::NewestVersionNeeded ||
        local->versionNeeded != central.versionNeeded || local->flags != central.flags ||
        local->method != central.method || local->dosDateTime != central.dosDateTime ||
        !agrees(local->crc, central.crc) ||
        !agreesSize(local->compressedSize, central.compressedSize,
                    &zip::Zip64Sizes::compressedSize) ||
        !agreesSize(local->size, central.size, &zip::Zip64Sizes::size))
        Incomplete();
    std::uint64_t end = dataStart + central.compressedSize;
    if (descriptor) {
        const std::string after = ReadArchiveBytes(
            file, end, static_cast<std::size_t>(std::min<std::uint64_t>(16, dataEnd - end)));
        const std::optional<zip::DataDescriptor> found = zip::DataDescriptor::Decode(after);
        if (!found || found->crc != central.crc ||
            found->compressedSize != central.compressedSize || found->size != central.size)
            Incomplete();
        end += found->Length();
    }
    entry.dataStart = dataStart;
    entry.localLength = end - localOffset;
}

} // namespace

void ReadArchiveBytes(FileHandle& file, std::uint64_t offset, char* buffer, std::size_t size) {
    if (Sys.Lseek(file.Fd(), static_cast<off_t>(offset), SEEK_SET) < 0)
        throw StreamError::Read();
    ssize_t got = file.ReadFull(buffer, size);
    if (got < 0)
        throw StreamError::Read();
    if (static_cast<std::size_t>(got) != size)
        Incomplete();
}

std::string ReadArchiveBytes(FileHandle& file, std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    ReadArchiveBytes(file, offset, bytes.data(), size);
    return bytes;
}

ExistingArchive ReadExistingArchive(FileHandle& file, std::uint64_t fileSize) {
    const FoundEndRecord end = FindEndRecord(file, fileSize);
    const std::string directory = ReadArchiveBytes(
        file, end.record.directoryOffset, static_cast<std::size_t>(end.record.directorySize));
    ExistingArchive archive;
    archive.comment = end.record.comment;
    archive.entries.reserve(end.record.entries);
    std::string_view rest(directory);
    for (std::size_t i = 0; i < end.record.entries; ++i) {
        std::optional<zip::CentralHeader> central = zip::CentralHeader::Decode(rest);
        if (!central || central->diskStart != 0)
            Incomplete();
        rest.remove_prefix(central->Length());
        OldEntry entry;
        entry.name = (central->flags & zip::FlagUtf8Name) ? central->name
                                                          : ToUtf8(central->name, CodePage::Cp866);
        entry.central = std::move(*central);
        MeasureLocalEntry(file, entry, end.record.directoryOffset);
        archive.entries.push_back(std::move(entry));
    }
    // A directory longer than its entries means the count is wrong.
    if (!rest.empty())
        Incomplete();
    return archive;
}
