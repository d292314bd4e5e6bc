#include "zip/ZipRecords.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace zip;

/// Every field set to a value of its own, so that a field one side skips, or reads at another
/// width or place than the other writes it, shows when the record is read back.
EntryFields Entry() {
    EntryFields entry;
    entry.versionNeeded = 0x0102;
    entry.flags = 0x0304;
    entry.method = 0x0506;
    entry.dosDateTime = 0x0708090A;
    entry.crc = 0x0B0C0D0E;
    entry.compressedSize = 0x0F101112;
    entry.size = 0x13141516;
    entry.name = "idle_wallpaper.jpg";
    return entry;
}

LocalHeader Local() {
    LocalHeader header(Entry());
    header.extra = std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9);
    return header;
}

CentralHeader Central() {
    CentralHeader header(Entry());
    header.versionMadeBy = 0x1718;
    header.diskStart = 0x191A;
    header.internalAttributes = 0x1B1C;
    header.externalAttributes = 0x1D1E1F20;
    header.localOffset = 0x21222324;
    header.extra = std::string("\x75\x78\x00\x00", 4);
    header.comment = "a comment";
    return header;
}

EndRecord End() {
    EndRecord record;
    record.disk = 0x2526;
    record.directoryDisk = 0x2728;
    record.entriesOnDisk = 0x292A;
    record.entries = 0x2B2C;
    record.directorySize = 0x2D2E2F30;
    record.directoryOffset = 0x31323334;
    record.comment = "an archive comment";
    return record;
}

DataDescriptor Descriptor(bool signature) {
    DataDescriptor descriptor;
    descriptor.signature = signature;
    descriptor.crc = 0x35363738;
    descriptor.compressedSize = 0x393A3B3C;
    descriptor.size = 0x3D3E3F40;
    return descriptor;
}

/// Reads back what the record writes, alone and followed by other bytes, and refuses every copy
/// cut short and, for a record that must begin with its signature, one whose signature is
/// damaged.
template <typename Record>
void ExpectReadBackAndRefused(const Record& record, bool needsSignature = true) {
    const std::string bytes = record.Encode();
    ASSERT_EQ(bytes.size(), record.Length());
    EXPECT_EQ(Record::Decode(bytes), record);
    EXPECT_EQ(Record::Decode(bytes + "PK\x01\x02 and what follows"), record);
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(Record::Decode(bytes.substr(0, length)), std::nullopt) << length << " bytes";
    if (needsSignature) {
        std::string damaged = bytes;
        damaged[3] ^= 0x40;
        EXPECT_EQ(Record::Decode(damaged), std::nullopt);
    }
}

TEST(ZipRecords, EachRecordReadsBackWhatItWritesAndRefusesItCutShort) {
    {
        SCOPED_TRACE("local header");
        ExpectReadBackAndRefused(Local());
    }
    {
        SCOPED_TRACE("central header");
        ExpectReadBackAndRefused(Central());
    }
    {
        SCOPED_TRACE("end record");
        ExpectReadBackAndRefused(End());
    }
    {
        // Without its signature, a descriptor is read as one that has none.
        SCOPED_TRACE("data descriptor with its signature");
        ExpectReadBackAndRefused(Descriptor(true), false);
    }
    {
        SCOPED_TRACE("data descriptor without one");
        ExpectReadBackAndRefused(Descriptor(false), false);
    }
}

TEST(ZipRecords, LocalHeaderStatesItsLengthFromItsFixedPart) {
    const LocalHeader header = Local();
    const std::string bytes = header.Encode();
    EXPECT_EQ(LocalHeader::StatedLength(bytes.substr(0, LocalHeader::FixedSize)), header.Length());
    EXPECT_EQ(LocalHeader::StatedLength(bytes.substr(0, LocalHeader::FixedSize - 1)), std::nullopt);
    EXPECT_EQ(LocalHeader::StatedLength(Central().Encode()), std::nullopt);
}

TEST(ZipRecords, Zip64SizesAreFoundAmongTheExtraFieldsBlocks) {
    // id, length, data: sizes 0x0102030405060708 and 0x1112131415161718.
    const std::string zip64("\x01\x00\x10\x00"
                            "\x08\x07\x06\x05\x04\x03\x02\x01"
                            "\x18\x17\x16\x15\x14\x13\x12\x11",
                            20);
    const std::string timestamps("\x55\x54\x05\x00\x03\xAA\xBB\xCC\xDD", 9);
    const Zip64Sizes sizes{0x0102030405060708, 0x1112131415161718};
    const struct {
        const char* what;
        std::string extra;
        std::optional<Zip64Sizes> expected;
    } cases[] = {
        {"no extra field", "", std::nullopt},
        {"the ZIP64 field alone", zip64, sizes},
        {"after another block", timestamps + zip64, sizes},
        {"without room for both sizes", std::string("\x01\x00\x08\x00", 4) + zip64.substr(4, 8),
         std::nullopt},
        {"running past the extra field", zip64.substr(0, 19), std::nullopt},
        {"behind a block that runs past it", std::string("\x55\x54\xFF\x00", 4) + zip64,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Zip64Sizes::Find(c.extra), c.expected);
    }
}

} // namespace
