#pragma once
// The ZIP records an archive is made of, in PKWARE's little-endian layout: local file header,
// data descriptor, central directory file header and end of central directory record. Each is
// one struct whose named fields are both written and read here, so the writer and the readers
// cannot disagree on where a field lies. Decode takes untrusted bytes: it checks the signature
// and that every length it reads fits in what it was given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zip {

/// 2.0 in the low byte, MS-DOS (FAT) in the high byte.
constexpr std::uint16_t VersionMadeBy = 20;
constexpr std::uint16_t VersionNeeded = 20;
/// 6.3, the newest version of the format; an entry that claims to need more is damaged.
constexpr std::uint16_t NewestVersionNeeded = 63;
constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflated = 8;
/// Traditional PKWARE encryption, and the strong encryption of later versions of the format.
constexpr std::uint16_t FlagEncrypted = 1 << 0;
constexpr std::uint16_t FlagStrongEncryption = 1 << 6;
constexpr std::uint16_t FlagDataDescriptor = 1 << 3;
constexpr std::uint16_t FlagUtf8Name = 1 << 11;

/// Without ZIP64 no offset or size may reach 0xFFFFFFFF, the value that announces ZIP64 fields.
constexpr std::uint64_t Limit = 0xFFFFFFFFu;
constexpr std::size_t MaxEntries = 0xFFFF;

/// The values a local header and its central header share.
struct EntryFields {
    std::uint16_t versionNeeded = VersionNeeded;
    std::uint16_t flags = 0;
    std::uint16_t method = MethodDeflated;
    std::uint32_t dosDateTime = 0; // date in the high half, time in the low half
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::string name; // as stored: CP866 bytes unless FlagUtf8Name

    bool operator==(const EntryFields&) const = default;
};

/// What precedes an entry's data.
struct LocalHeader : EntryFields {
    static constexpr std::uint32_t Signature = 0x04034b50;
    /// The part before the name, which says how long the rest is.
    static constexpr std::size_t FixedSize = 30;

    LocalHeader() = default;
    explicit LocalHeader(const EntryFields& entry) : EntryFields(entry) {}

    std::string extra;

    std::size_t Length() const { return FixedSize + name.size() + extra.size(); }
    std::string Encode() const;
    /// The header at the start of bytes; none when they do not begin with a whole one.
    static std::optional<LocalHeader> Decode(std::string_view bytes);
    /// The length of the whole header, name and extra field included, as the fixed part at the
    /// start of bytes states it; none when they do not begin with a fixed part.
    static std::optional<std::size_t> StatedLength(std::string_view bytes);
    bool operator==(const LocalHeader&) const = default;
};

/// The crc and sizes that follow an entry's data when its local header could not say them.
struct DataDescriptor {
    static constexpr std::uint32_t Signature = 0x08074b50;

    /// The signature is optional in front of the descriptor.
    bool signature = true;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;

    std::size_t Length() const { return (signature ? 4 : 0) + 12; }
    std::string Encode() const;
    /// The descriptor at the start of bytes, with a signature when they begin with one; none
    /// when they are too short for it.
    static std::optional<DataDescriptor> Decode(std::string_view bytes);
    bool operator==(const DataDescriptor&) const = default;
};

/// One entry of the central directory.
struct CentralHeader : EntryFields {
    static constexpr std::uint32_t Signature = 0x02014b50;
    static constexpr std::size_t FixedSize = 46;

    CentralHeader() = default;
    /// The entry's values as its local header has them.
    explicit CentralHeader(const EntryFields& entry) : EntryFields(entry) {}

    std::uint16_t versionMadeBy = VersionMadeBy;
    std::uint16_t diskStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localOffset = 0;
    std::string extra;
    std::string comment;

    std::size_t Length() const { return FixedSize + name.size() + extra.size() + comment.size(); }
    std::string Encode() const;
    /// The header at the start of bytes; none when they do not begin with a whole one.
    static std::optional<CentralHeader> Decode(std::string_view bytes);
    bool operator==(const CentralHeader&) const = default;
};

/// The record that ends the archive and says where its central directory lies.
struct EndRecord {
    static constexpr std::uint32_t Signature = 0x06054b50;
    static constexpr std::size_t FixedSize = 22;

    std::uint16_t disk = 0;
    std::uint16_t directoryDisk = 0;
    std::uint16_t entriesOnDisk = 0;
    std::uint16_t entries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::string comment;

    std::size_t Length() const { return FixedSize + comment.size(); }
    std::string Encode() const;
    /// The record at the start of bytes; none when they do not begin with a whole one.
    static std::optional<EndRecord> Decode(std::string_view bytes);
    bool operator==(const EndRecord&) const = default;
};

/// The sizes of a ZIP64 extra field. Info-ZIP, packing from a pipe, writes a local header's
/// sizes there and 0xFFFFFFFF in the header, even when the central header holds the true ones.
struct Zip64Sizes {
    static constexpr std::uint16_t Id = 0x0001;

    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;

    /// The first ZIP64 field with both sizes among the extra field's blocks; none when there is
    /// none.
    static std::optional<Zip64Sizes> Find(std::string_view extra);
    bool operator==(const Zip64Sizes&) const = default;
};

} // namespace zip
