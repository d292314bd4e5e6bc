// The archive writer given a whole theme: an entry for every slot, in the order the slots were
// chosen, then the scheme and the descriptor, and the header fields of each.

#include "TestSupport.h"
#include "ZipReaders.h"
#include "ZipWriterFixture.h"
#include "model/WorkUnit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace test;

// Pack returns 40, the slots plus the two appended names, so SlotCount is 38; as 7 and 38 share no
// factor, (slot*7+3)%38 visits every slot once, starting 3, 10, 17.
TEST_F(ZipWriterTest, FortyEntriesInChoiceOrderWithTheirHeaderFields) {
    // Slots chosen in an order of their own, then the two names the build appends.
    std::vector<int> order(SlotCount);
    for (int slot = 0; slot < SlotCount; ++slot)
        order[static_cast<std::size_t>(slot)] = (slot * 7 + 3) % SlotCount;
    std::vector<std::string> expected;
    std::vector<std::string> contents;
    for (int slot : order) {
        std::string name =
            std::string(SlotNames[static_cast<std::size_t>(slot)]) +
            (SlotLayouts[static_cast<std::size_t>(slot)].kind == skMelody ? ".mid" : ".gif");
        // Odd slots get text and even slots get random bytes of growing sizes, so both
        // compressible and incompressible data are packed.
        contents.push_back(slot % 2 ? TextBytes(300 + 97 * static_cast<std::size_t>(slot))
                                    : RandomBytes(500 + 1000 * static_cast<std::size_t>(slot),
                                                  static_cast<unsigned>(slot)));
        list.push_back(Stage(name, contents.back()));
        expected.push_back(name);
    }
    contents.push_back(TextBytes(1040));
    // The scheme and the descriptor are staged, but their names are appended to the list without a
    // path.
    Stage("SkinScheme.col", contents.back());
    contents.push_back(TextBytes(700));
    Stage("config.spc", contents.back());
    list.push_back("SkinScheme.col");
    list.push_back("config.spc");
    expected.push_back("SkinScheme.col");
    expected.push_back("config.spc");

    EXPECT_EQ(Pack(), 40);
    ZipListing listing = test::ReadBackZip(zipName);
    ASSERT_EQ(listing.Names(), expected);
    EXPECT_EQ(listing.commentHex, "");
    // leftListed keeps all 40 names, with the scheme at index 38 now under tempDir.
    EXPECT_EQ(leftListed.size(), 40u);
    EXPECT_EQ(leftListed[38], tempDir + "/SkinScheme.col");
    EXPECT_EQ(listing.entries[0].offset, 0u);
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const ZipEntryInfo& entry = listing.entries[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.crc, test::Crc32(contents[i]));
        EXPECT_EQ(entry.contentCrc, entry.crc);
        EXPECT_EQ(entry.size, contents[i].size());
        // Version 2.0 on MS-DOS, with no flags and no extra fields; 32 is the DOS archive
        // attribute.
        EXPECT_EQ(entry.versionMadeBy, 20);
        EXPECT_EQ(entry.madeOnSystem, 0);
        EXPECT_EQ(entry.versionNeeded, 20);
        EXPECT_EQ(entry.flags, 0);
        EXPECT_EQ(entry.externalAttributes, 32u);
        EXPECT_EQ(entry.centralExtraLength, 0);
        EXPECT_EQ(entry.localExtraLength, 0);
        EXPECT_TRUE(entry.localHeaderAgrees);
        // Every staged file gets the same fixture time, so all entries share it.
        EXPECT_EQ(entry.time, "2024-05-01 12:30:10");
    }
    // Packing leaves only the archive and the temp folder in the program folder.
    EXPECT_EQ(FolderContents(programDir), (std::vector<std::string>{"Theme.sdt", "temp"}));
}

} // namespace
