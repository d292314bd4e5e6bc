/*
 * Encodes and decodes the records declared in ZipRecords.h. RecordWriter appends little-endian
 * fields, and RecordReader takes them from untrusted bytes, turning any overrun into a failure
 * that stays. Both header kinds share one field run through PutSharedFields and GetSharedFields,
 * so each Encode and its Decode walk the same order. A Decode reads every field and checks Ok once
 * at the end.
 */
#include "ZipRecords.h"

namespace zip {
namespace {

/// Appends little-endian fields to a record.
class RecordWriter {
public:
    explicit RecordWriter(std::size_t length) { out_.reserve(length); }

    void Put16(std::uint16_t value) {
        out_ += static_cast<char>(value & 0xFF);
        out_ += static_cast<char>(value >> 8);
    }
    void Put32(std::uint32_t value) {
        // Lowest byte first: 0x04034b50 is written as 50 4b 03 04.
        for (int shift = 0; shift < 32; shift += 8)
            out_ += static_cast<char>((value >> shift) & 0xFF);
    }
    /// The length field of a name, extra field or comment that follows later.
    void PutLength(const std::string& bytes) { Put16(static_cast<std::uint16_t>(bytes.size())); }
    void PutBytes(const std::string& bytes) { out_ += bytes; }

    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

/// Takes little-endian fields from the start of untrusted bytes. A field past their end reads as
/// zero and makes the reader fail, so a record is decoded field by field and checked once.
class RecordReader {
public:
    // The view is not copied, so the bytes must outlive the reader and every view that GetView
    // returns.
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint16_t Get16() {
        const unsigned char* at = Take(2);
        return at ? static_cast<std::uint16_t>(at[0] | at[1] << 8) : 0;
    }
    std::uint32_t Get32() {
        const unsigned char* at = Take(4);
        return at ? static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                        static_cast<std::uint32_t>(at[2]) << 16 |
                        static_cast<std::uint32_t>(at[3]) << 24
                  : 0;
    }
    std::uint64_t Get64() {
        // The low half comes first in the file. The two Get32 calls sit in separate statements so
        // their order is fixed; inside one expression the order of the operands of | is
        // unspecified.
        const std::uint64_t low = Get32();
        return low | static_cast<std::uint64_t>(Get32()) << 32;
    }
    std::string_view GetView(std::size_t length) {
        const unsigned char* at = Take(length);
        return at ? std::string_view(reinterpret_cast<const char*>(at), length)
                  : std::string_view();
    }
    std::string GetBytes(std::size_t length) { return std::string(GetView(length)); }
    /// Whether the bytes begin with this signature; consumes it when they do.
    bool Signature(std::uint32_t signature) {
        // A second reader over the rest of the bytes peeks without consuming anything or failing
        // this reader. A missing signature therefore leaves the reader untouched and Ok, which
        // DataDescriptor::Decode relies on.
        if (Left() < 4 || RecordReader(bytes_.substr(at_)).Get32() != signature)
            return false;
        at_ += 4;
        return true;
    }

    bool Ok() const { return ok_; }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    const unsigned char* Take(std::size_t length) {
        // Once the reader has failed, every later Take fails too, even one that would fit, so no
        // field after an overrun is read from shifted bytes.
        if (!ok_ || Left() < length) {
            ok_ = false;
            return nullptr;
        }
        const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes_.data()) + at_;
        at_ += length;
        return at;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

/// The fields from "version needed" to "crc-32 and sizes", in the order both headers keep them;
/// the name's length follows, and the headers part ways after it.
void PutSharedFields(RecordWriter& out, const EntryFields& entry) {
    out.Put16(entry.versionNeeded);
    out.Put16(entry.flags);
    out.Put16(entry.method);
    out.Put16(static_cast<std::uint16_t>(entry.dosDateTime & 0xFFFF));
    out.Put16(static_cast<std::uint16_t>(entry.dosDateTime >> 16));
    out.Put32(entry.crc);
    out.Put32(entry.compressedSize);
    out.Put32(entry.size);
}

void GetSharedFields(RecordReader& in, EntryFields& entry) {
    entry.versionNeeded = in.Get16();
    entry.flags = in.Get16();
    entry.method = in.Get16();
    const std::uint16_t time = in.Get16();
    // Rebuilds dosDateTime from the two halves, read in file order with the time first. For
    // example, time 0x6000 and date 0x5021 give 0x50216000.
    entry.dosDateTime = static_cast<std::uint32_t>(in.Get16()) << 16 | time;
    entry.crc = in.Get32();
    entry.compressedSize = in.Get32();
    entry.size = in.Get32();
}

/// A local header's fixed part; nameLength and extraLength receive what it says follows.
bool GetLocalFixedPart(RecordReader& in, LocalHeader& header, std::size_t& nameLength,
                       std::size_t& extraLength) {
    // Reads only the signature and the fixed fields. The lengths it returns are not checked
    // against the bytes that follow; Decode and StatedLength each deal with them in their own way.
    if (!in.Signature(LocalHeader::Signature))
        return false;
    GetSharedFields(in, header);
    nameLength = in.Get16();
    extraLength = in.Get16();
    return in.Ok();
}

} // namespace

std::string LocalHeader::Encode() const {
    RecordWriter out(Length());
    out.Put32(Signature);
    PutSharedFields(out, *this);
    out.PutLength(name);
    out.PutLength(extra);
    out.PutBytes(name);
    out.PutBytes(extra);
    return out.Take();
}

std::optional<LocalHeader> LocalHeader::Decode(std::string_view bytes) {
    RecordReader in(bytes);
    LocalHeader header;
    std::size_t nameLength = 0, extraLength = 0;
    if (!GetLocalFixedPart(in, header, nameLength, extraLength))
        return std::nullopt;
    // A name or extra field longer than the remaining bytes fails the reader, so a truncated
    // header yields nothing rather than a cut-off name.
    header.name = in.GetBytes(nameLength);
    header.extra = in.GetBytes(extraLength);
    if (!in.Ok())
        return std::nullopt;
    return header;
}

std::optional<std::size_t> LocalHeader::StatedLength(std::string_view bytes) {
    RecordReader in(bytes);
    LocalHeader header;
    std::size_t nameLength = 0, extraLength = 0;
    if (!GetLocalFixedPart(in, header, nameLength, extraLength))
        return std::nullopt;
    // Needs only the 30-byte fixed part, so a caller can read that first and then fetch exactly
    // the rest. For example, a name length of 8 and an extra length of 20 give 58.
    return FixedSize + nameLength + extraLength;
}

std::string DataDescriptor::Encode() const {
    RecordWriter out(Length());
    if (signature)
        out.Put32(Signature);
    out.Put32(crc);
    out.Put32(compressedSize);
    out.Put32(size);
    return out.Take();
}

std::optional<DataDescriptor> DataDescriptor::Decode(std::string_view bytes) {
    RecordReader in(bytes);
    DataDescriptor descriptor;
    // A missing signature is not an error: the bytes are then read as the 12-byte form without
    // one.
    descriptor.signature = in.Signature(Signature);
    descriptor.crc = in.Get32();
    descriptor.compressedSize = in.Get32();
    descriptor.size = in.Get32();
    if (!in.Ok())
        return std::nullopt;
    return descriptor;
}

std::string CentralHeader::Encode() const {
    RecordWriter out(Length());
    out.Put32(Signature);
    // versionMadeBy precedes the shared fields. With the comment length, disk, attribute and
    // offset fields that follow, this makes CentralHeader::FixedSize 16 bytes longer than the
    // local header's.
    out.Put16(versionMadeBy);
    PutSharedFields(out, *this);
    out.PutLength(name);
    out.PutLength(extra);
    out.PutLength(comment);
    out.Put16(diskStart);
    out.Put16(internalAttributes);
    out.Put32(externalAttributes);
    out.Put32(localOffset);
    out.PutBytes(name);
    out.PutBytes(extra);
    out.PutBytes(comment);
    return out.Take();
}

std::optional<CentralHeader> CentralHeader::Decode(std::string_view bytes) {
    RecordReader in(bytes);
    if (!in.Signature(Signature))
        return std::nullopt;
    CentralHeader header;
    header.versionMadeBy = in.Get16();
    GetSharedFields(in, header);
    // The three lengths are read before the disk, attribute and offset fields, but the bytes they
    // measure come after all of those, so they are held until then.
    const std::size_t nameLength = in.Get16();
    const std::size_t extraLength = in.Get16();
    const std::size_t commentLength = in.Get16();
    header.diskStart = in.Get16();
    header.internalAttributes = in.Get16();
    header.externalAttributes = in.Get32();
    header.localOffset = in.Get32();
    header.name = in.GetBytes(nameLength);
    header.extra = in.GetBytes(extraLength);
    header.comment = in.GetBytes(commentLength);
    if (!in.Ok())
        return std::nullopt;
    return header;
}

std::string EndRecord::Encode() const {
    RecordWriter out(Length());
    out.Put32(Signature);
    out.Put16(disk);
    out.Put16(directoryDisk);
    out.Put16(entriesOnDisk);
    out.Put16(entries);
    out.Put32(directorySize);
    out.Put32(directoryOffset);
    out.PutLength(comment);
    out.PutBytes(comment);
    return out.Take();
}

std::optional<EndRecord> EndRecord::Decode(std::string_view bytes) {
    RecordReader in(bytes);
    if (!in.Signature(Signature))
        return std::nullopt;
    EndRecord record;
    record.disk = in.Get16();
    record.directoryDisk = in.Get16();
    record.entriesOnDisk = in.Get16();
    record.entries = in.Get16();
    record.directorySize = in.Get32();
    record.directoryOffset = in.Get32();
    // The comment length is read and used in one step; a length beyond the given bytes fails Ok,
    // and the record is refused.
    record.comment = in.GetBytes(in.Get16());
    if (!in.Ok())
        return std::nullopt;
    return record;
}

std::optional<Zip64Sizes> Zip64Sizes::Find(std::string_view extra) {
    // Blocks of an id and a length, each followed by that many bytes of data.
    for (RecordReader in(extra); in.Left() >= 4;) {
        const std::uint16_t id = in.Get16();
        const std::size_t length = in.Get16();
        // A block that claims more data than remains stops the walk, and then nothing is returned.
        if (in.Left() < length)
            break;
        RecordReader data(in.GetView(length));
        // A ZIP64 block shorter than 16 bytes lacks one of the sizes and is skipped, so a later
        // full block can still match. The uncompressed size comes first.
        if (id == Id && length >= 16) {
            Zip64Sizes sizes;
            sizes.size = data.Get64();
            sizes.compressedSize = data.Get64();
            return sizes;
        }
    }
    return std::nullopt;
}

} // namespace zip
