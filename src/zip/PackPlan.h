#pragma once
// Which entries a pack writes, in which order, decided one entry ahead of the next: the old
// archive's entries in their order, each kept or replaced by a listed file of its name that is
// newer or holds other bytes (size or CRC-32), then the rest of the package list. A listed file
// is skipped when it is gone, is no regular file, cannot be opened or has a name already in the
// archive.

#include "ExistingArchive.h"
#include "FileList.h"
#include "ZipRecords.h"
#include "system/FileHandle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PlannedEntry {
    enum class Kind {
        Keep,     // an old entry copied as it is
        InMemory, // a file read and deflated whole
        Streamed, // a file too large for that, streamed through zlib
    };
    Kind kind = Kind::Keep;
    const OldEntry* old = nullptr; // Keep
    std::string name;              // as UTF-8
    // A file to pack: its path, opened, and its values as they were when it was opened.
    std::string path;
    FileHandle file;
    std::uint64_t size = 0;
    zip::EntryFields fields; // name and time; method, crc and sizes come with the data
    std::uint32_t externalAttributes = 0;
};

class PackPlan {
public:
    /// list is the resolved package list; the plan takes the entries matched by old entries
    /// out of it as it comes to them. old may be null when the archive is new.
    PackPlan(FileList list, const ExistingArchive* old, std::uint64_t inMemoryLimit);

    /// The next entry of the archive; none when all are decided.
    std::optional<PlannedEntry> Next();

    /// How many files the entries decided so far pack, new or replacing an old entry.
    int Packed() const { return packed_; }
    /// The list less what the entries decided so far took out of it.
    FileList TakeList() { return std::move(list_); }

private:
    /// replacing: the old entry of that name, which stays unless the file is newer or holds
    /// other bytes.
    std::optional<PlannedEntry> PlanFile(std::string path, const OldEntry* replacing = nullptr);
    bool HasName(std::string_view name) const;

    FileList list_;
    const ExistingArchive* old_;
    std::uint64_t inMemoryLimit_;
    std::size_t nextOld_ = 0;
    std::size_t nextListed_ = 0;
    std::vector<std::string> names_; // UTF-8, to compare with SameEntryName
    int packed_ = 0;
};
