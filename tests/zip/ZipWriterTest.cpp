/*
 * Tests for ZipWriter: files listed for packing are staged in a temporary folder, packed into an
 * archive through the shared fixture, and the archive is read back and checked. The tests cover
 * how list entries are resolved, deduplicated and dropped, and when entries are stored or deflated
 * and marked as text. They also check the times, attributes and CP866 names written, and how an
 * update keeps, replaces and appends entries. The fixture's list is both the input to Pack and,
 * through leftListed, what remains listed after packing.
 */
#include "zip/ZipWriter.h"

#include "TestSupport.h"
#include "ZipReaders.h"
#include "ZipWriterFixture.h"
#include "system/Errors.h"
#include "system/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace test;

// Linear search that returns the first entry with exactly this name, or nullptr when none has it;
// callers assert non-null before dereferencing where the name might be absent.
const ZipEntryInfo* Find(const ZipListing& listing, const std::string& name) {
    for (const ZipEntryInfo& entry : listing.entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Matching is by file name alone and ignores letter case, and the first listing of a name wins. A
// later duplicate adds no entry but stays in leftListed, while a listed file that does not exist
// leaves both the archive and the list.
TEST_F(ZipWriterTest, SameNamesAreSkippedAndMissingFilesDropped) {
    struct Case {
        const char* what;
        std::vector<std::string> staged;   // files in the staging folder
        std::vector<std::string> listed;   // package list; bare names or staged names with "/"
        // Expected in archive order, which follows the first listing of each name.
        std::vector<std::string> entries;  // archive entries expected
        std::vector<std::string> resolved; // file names the list holds afterwards
    };
    const std::vector<Case> cases = {
        {"a custom scheme between two slots keeps its place; the bare name later is skipped",
         {"wallpaper.jpg", "SkinScheme.col", "logo.png", "config.spc"},
         {"/wallpaper.jpg", "/SkinScheme.col", "/logo.png", "SkinScheme.col", "config.spc"},
         {"wallpaper.jpg", "SkinScheme.col", "logo.png", "config.spc"},
         {"wallpaper.jpg", "SkinScheme.col", "logo.png", "SkinScheme.col", "config.spc"}},
        {"one staged file listed twice gives one entry",
         {"standard_ringtone.mid"},
         {"/standard_ringtone.mid", "/standard_ringtone.mid"},
         {"standard_ringtone.mid"},
         {"standard_ringtone.mid", "standard_ringtone.mid"}},
        {"names that differ only in letter case are the same name",
         {"standard_ringtone.mid", "standard_ringtone.MID"},
         {"/standard_ringtone.MID", "/standard_ringtone.mid"},
         {"standard_ringtone.MID"},
         {"standard_ringtone.MID", "standard_ringtone.mid"}},
        {"two extensions give two entries",
         {"standard_ringtone.mid", "standard_ringtone.mp3"},
         {"/standard_ringtone.mid", "/standard_ringtone.mp3"},
         {"standard_ringtone.mid", "standard_ringtone.mp3"},
         {"standard_ringtone.mid", "standard_ringtone.mp3"}},
        {"a scheme that is not there drops out of the list",
         {"logo.png", "config.spc"},
         {"/logo.png", "/gone.gif", "SkinScheme.col", "config.spc"},
         {"logo.png", "config.spc"},
         {"logo.png", "config.spc"}},
    };
    // Each case starts from an empty staging folder and no archive, so leftovers from the previous
    // case cannot be matched or updated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tempDir);
        fs::create_directories(tempDir);
        fs::remove(zipName);
        for (const std::string& name : c.staged)
            Stage(name, "content of " + name);
        list.clear();
        for (const std::string& entry : c.listed)
            list.push_back(entry[0] == '/' ? tempDir + entry : entry);
        // Pack returns the number of entries it wrote; duplicates and missing files do not count.
        EXPECT_EQ(Pack(), static_cast<int>(c.entries.size()));
        ZipListing listing = test::ReadBackZip(zipName);
        EXPECT_EQ(listing.Names(), c.entries);
        for (const ZipEntryInfo& entry : listing.entries)
            EXPECT_EQ(entry.crc, test::Crc32("content of " + entry.name)) << entry.name;
        std::vector<std::string> resolved;
        for (const std::string& entry : leftListed)
            resolved.push_back(fs::path(entry).filename().string());
        EXPECT_EQ(resolved, c.resolved);
        for (const std::string& entry : leftListed)
            EXPECT_EQ(entry.rfind(tempDir + "/", 0), 0u) << entry;
    }
}

// Opening a FIFO for reading blocks until a writer appears, so packing runs in a child process; a
// -1 exit code means the child never finished.
TEST_F(ZipWriterTest, ANamedPipeInTheListIsSkippedWithoutWaiting) {
    std::string pipe = tempDir + "/standard_ringtone.mid";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    list = {pipe, Stage("config.spc", "descriptor")};
    int exitCode = ExitCodeInChild([&] {
        // Exit code 3 signals that the pipe was counted or the descriptor was not, as distinct
        // from a hang.
        if (Pack() != 1)
            _exit(3);
    });
    ASSERT_NE(exitCode, -1) << "packing waited for a writer on the pipe";
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ReadBackZip(zipName).Names(), std::vector<std::string>{"config.spc"});
}

TEST_F(ZipWriterTest, StoredRuleAndTextJudgement) {
    struct Case {
        const char* name;
        std::string bytes;
        int method;
        int internal;
    };
    // The JPEG start-of-image marker followed by random bytes: the file is over 32 KiB and is
    // expected deflated even though random data does not shrink.
    std::string jpeg = "\xFF\xD8\xFF\xE0" + RandomBytes(100 * 1024 - 4, 1);
    // Random data of up to 32 * 1024 bytes is expected stored, and one byte more makes it
    // deflated. Internal attribute 1 marks text: quarter.dat has 8 text bytes to 2 binary (4 to 1)
    // and is text, while third.dat has 8 to 3 (about 2.7 to 1) and is not.
    const std::vector<Case> cases = {
        {"empty.mid", "", 0, 1},
        {"photo.jpg", jpeg, 8, 0},
        {"small.gif", RandomBytes(900, 2), 0, 0},
        {"edge.gif", RandomBytes(32 * 1024, 3), 0, 0},
        {"beyond.gif", RandomBytes(32 * 1024 + 1, 4), 8, 0},
        {"config.spc", TextBytes(20000), 8, 1},
        {"tiny.txt", "a", 0, 1},
        // Three text bytes to one binary byte is text; two to one is not.
        {"quarter.dat", "abcdefgh\x01\x02", 0, 1},
        {"third.dat", "abcdefgh\x01\x02\x03", 0, 0},
    };
    for (const Case& c : cases)
        list.push_back(Stage(c.name, c.bytes));
    EXPECT_EQ(Pack(), static_cast<int>(cases.size()));
    ZipListing listing = test::ReadBackZip(zipName);
    ASSERT_EQ(listing.entries.size(), cases.size());
    // Entries are expected in list order, so index i of the listing pairs with case i.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const ZipEntryInfo& entry = listing.entries[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.method, c.method);
        EXPECT_EQ(entry.internalAttributes, c.internal);
        EXPECT_EQ(entry.size, c.bytes.size());
        EXPECT_EQ(entry.crc, test::Crc32(c.bytes));
        // contentCrc is compared with the stored CRC, so the data inside each entry, stored or
        // deflated, must match the CRC in its header.
        EXPECT_EQ(entry.contentCrc, entry.crc);
        if (c.method == 0) {
            EXPECT_EQ(entry.compressedSize, entry.size);
        }
    }
    // An empty file is stored with a CRC of zero and no data bytes.
    EXPECT_EQ(listing.entries[0].crc, 0u);
    EXPECT_EQ(listing.entries[0].compressedSize, 0u);
}

TEST_F(ZipWriterTest, EntriesCarryTheFilesTimesAndReadOnlyAttribute) {
    struct Case {
        const char* name;
        int year, month, day, hour, minute, second;
        bool readOnly;
        // Odd seconds round down to the even step (17 becomes 16), and times before 1980, e.g.
        // 1975, are clamped to 1980-01-01 00:00:00; 2107-12-31 23:59:58 is the last time the entry
        // can hold.
        const char* time; // as the entry holds it: two-second steps, local time
        // The read-only file's value is one more than that of the others.
        std::uint32_t external;
    };
    const Case cases[] = {
        {"a.mid", 2024, 5, 17, 14, 23, 16, false, "2024-05-17 14:23:16", 32},
        {"b.mid", 2024, 5, 17, 14, 23, 17, true, "2024-05-17 14:23:16", 33},
        {"c.mid", 1980, 1, 1, 0, 0, 0, false, "1980-01-01 00:00:00", 32},
        {"d.mid", 2107, 12, 31, 23, 59, 58, false, "2107-12-31 23:59:58", 32},
        {"e.mid", 1975, 6, 1, 10, 0, 0, false, "1980-01-01 00:00:00", 32},
    };
    for (const Case& c : cases) {
        std::string path = tempDir + "/" + c.name;
        test::WriteFile(path, c.name);
        test::SetLocalMTime(path, c.year, c.month, c.day, c.hour, c.minute, c.second);
        if (c.readOnly)
            chmod(path.c_str(), 0444);
        list.push_back(path);
    }
    Pack();
    ZipListing listing = test::ReadBackZip(zipName);
    ASSERT_EQ(listing.entries.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(listing.entries[i].time, cases[i].time);
        EXPECT_EQ(listing.entries[i].externalAttributes, cases[i].external);
    }
}

// Characters with no CP866 form each become one '_', so the two CJK characters give "__.gif".
TEST_F(ZipWriterTest, EntryNamesAreWrittenInCp866) {
    list.push_back(Stage("Мелодия.mid", "melody"));
    list.push_back(Stage("日本.gif", "no CP866 letters"));
    Pack();
    ZipListing listing = test::ReadBackZip(zipName);
    EXPECT_EQ(listing.Names(), (std::vector<std::string>{"Мелодия.mid", "__.gif"}));
    // No general-purpose flag is set, so the names are not marked as UTF-8.
    EXPECT_EQ(listing.entries[0].flags, 0);
}

TEST_F(ZipWriterTest, UpdateKeepsReplacesAndAppendsInOrder) {
    // The old archive comes from Python, with extra fields, a comment and an entry no list names.
    std::string script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.comment = b"made elsewhere"
    for name, text in [("config.spc", "old config"), ("keep.gif", "old keep"),
                       ("standard_ringtone.mid", "old ring"), ("SkinScheme.col", "old scheme")]:
        info = zipfile.ZipInfo(name, (2024, 5, 10, 12, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.extra = b"\x99\x99\x04\x00abcd"
        z.writestr(info, text * 50)
)";
    std::string scriptPath = folder / "old.py";
    test::WriteFile(scriptPath, script);
    ASSERT_EQ(test::Run("/usr/bin/python3 " + scriptPath + " " + zipName).exitCode, 0);
    std::string oldBytes = test::ReadFile(zipName);

    // Ringtone older than its old entry but other bytes, scheme and descriptor newer: all
    // replaced in place.
    list.push_back(Stage("standard_ringtone.mid", "new ring", 12, 5));
    list.push_back(Stage("wallpaper.jpg", "new wallpaper", 12, 5));
    list.push_back(Stage("SkinScheme.col", "new scheme", 12, 20));
    list.push_back(Stage("config.spc", "new config", 12, 20));
    list.push_back("SkinScheme.col");

    // Four entries written from files: three replacements in place plus wallpaper.jpg appended at
    // the end; keep.gif, which no list entry names, is copied over.
    EXPECT_EQ(Pack(), 4);
    ZipListing listing = test::ReadBackZip(zipName);
    ASSERT_EQ(listing.Names(),
              (std::vector<std::string>{"config.spc", "keep.gif", "standard_ringtone.mid",
                                        "SkinScheme.col", "wallpaper.jpg"}));
    // The old archive's comment is expected to survive the update unchanged.
    EXPECT_EQ(listing.commentHex, "6d61646520656c73657768657265");
    EXPECT_EQ(Find(listing, "standard_ringtone.mid")->crc, test::Crc32("new ring"));
    EXPECT_EQ(Find(listing, "standard_ringtone.mid")->time, "2024-05-05 12:30:10");
    EXPECT_EQ(Find(listing, "config.spc")->crc, test::Crc32("new config"));
    EXPECT_EQ(Find(listing, "config.spc")->time, "2024-05-20 12:30:10");
    EXPECT_EQ(Find(listing, "SkinScheme.col")->crc, test::Crc32("new scheme"));
    EXPECT_EQ(Find(listing, "wallpaper.jpg")->crc, test::Crc32("new wallpaper"));
    // Kept entries are the old bytes: extra fields and all.
    EXPECT_EQ(Find(listing, "keep.gif")->centralExtraLength, 8);
    EXPECT_EQ(Find(listing, "keep.gif")->localExtraLength, 8);

    // Entries that matched old ones are out of the list; the second scheme entry and the new
    // file stay.
    std::vector<std::string> left;
    for (const std::string& entry : leftListed)
        left.push_back(fs::path(entry).filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"wallpaper.jpg", "SkinScheme.col"}));
    // Only the archive and the staging folder remain, so no temporary file is left beside the
    // archive.
    EXPECT_EQ(FolderContents(programDir), (std::vector<std::string>{"Theme.sdt", "temp"}));
}

TEST_F(ZipWriterTest, UpdateOfOurOwnArchiveCopiesKeptEntriesByteForByte) {
    list.push_back(Stage("a.gif", RandomBytes(50000, 7)));
    list.push_back(Stage("b.txt", TextBytes(40000)));
    Pack();
    std::string first = test::ReadFile(zipName);
    ZipListing before = test::ReadBackZip(zipName);

    // The new list names only c.mid, so a.gif and b.txt are kept and c.mid is appended.
    list = {Stage("c.mid", "new")};
    EXPECT_EQ(Pack(), 1);
    std::string second = test::ReadFile(zipName);
    ZipListing after = test::ReadBackZip(zipName);
    ASSERT_EQ(after.Names(), (std::vector<std::string>{"a.gif", "b.txt", "c.mid"}));
    // The new entry's offset marks where the kept entries end; everything before it must match the
    // first archive byte for byte.
    std::size_t keptLength = static_cast<std::size_t>(after.entries[2].offset);
    EXPECT_EQ(second.substr(0, keptLength), first.substr(0, keptLength));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after.entries[i].crc, before.entries[i].crc);
        EXPECT_EQ(after.entries[i].internalAttributes, before.entries[i].internalAttributes);
        EXPECT_EQ(after.entries[i].time, before.entries[i].time);
    }
}

// Names holding glob characters must match only the file of exactly that name.
TEST_F(ZipWriterTest, WildcardCharactersInNamesAreExactNames) {
    struct Case {
        const char* what;
        std::string folder; // the staging folder's name
        std::string chosen; // the staged file of interest
    };
    const Case cases[] = {
        {"brackets in the staging folder's path", "te[m]p", "idle_wallpaper.jpg"},
        {"a bracketed extension", "temp", "idle_wallpaper.[1]"},
        {"a star", "temp", "idle_wallpaper.*"},
        {"a question mark", "temp", "idle_wallpaper.?"},
        {"a lone bracket", "temp", "idle_wallpaper.]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(programDir);
        tempDir = programDir + "/" + c.folder;
        fs::create_directories(tempDir);
        // Left over from earlier runs: a pattern would match them.
        Stage("idle_wallpaper.1", "leftover");
        Stage("idle_wallpaper.x", "leftover");
        list = {Stage("standard_ringtone.mid", "ring"), Stage(c.chosen, "chosen"),
                Stage("logo.png", "logo")};
        Stage("SkinScheme.col", "scheme");
        Stage("config.spc", "config");
        list.push_back("SkinScheme.col");
        list.push_back("config.spc");

        EXPECT_EQ(Pack(), 5);
        ZipListing listing = test::ReadBackZip(zipName);
        EXPECT_EQ(listing.Names(),
                  (std::vector<std::string>{"standard_ringtone.mid", c.chosen, "logo.png",
                                            "SkinScheme.col", "config.spc"}));
        ASSERT_NE(Find(listing, c.chosen), nullptr);
        EXPECT_EQ(Find(listing, c.chosen)->crc, test::Crc32("chosen"));
        // All five list entries stay listed: a new archive has no old entries to match them
        // against.
        EXPECT_EQ(leftListed.size(), 5u);
    }
}

TEST_F(ZipWriterTest, UpdateReplacesAnEntryWhoseFileHoldsOtherBytes) {
    struct Case {
        const char* what;
        std::string bytes; // the staged file's new content
        int day;           // its time: the old entry's is day 10
        // An entry is replaced when its bytes differ in size or CRC, whatever the time, or when
        // the file is newer. Equal bytes with an older or equal time keep the old entry and its
        // old time.
        bool replaced;
    };
    const std::string old = "the wallpaper of 2024";
    const Case cases[] = {
        {"older, other bytes", "a photo from 2020", 1, true},
        {"older, other size", "a longer photo from 2020", 1, true},
        {"same time, same size, other CRC", "the wallpaper of 2025", 10, true},
        {"older, same bytes", old, 1, false},
        {"same time, same bytes", old, 10, false},
        {"newer, same bytes", old, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(zipName);
        list = {Stage("idle_wallpaper.jpg", old, 12, 10), Stage("keep.gif", "kept")};
        Pack();
        const ZipListing before = test::ReadBackZip(zipName);

        list = {Stage("idle_wallpaper.jpg", c.bytes, 12, c.day)};
        EXPECT_EQ(Pack(), c.replaced ? 1 : 0);
        const ZipListing after = test::ReadBackZip(zipName);
        ASSERT_EQ(after.Names(), (std::vector<std::string>{"idle_wallpaper.jpg", "keep.gif"}));
        EXPECT_EQ(after.entries[0].crc, test::Crc32(c.replaced ? c.bytes : old));
        // Zero-pads the day to two digits, e.g. 1 becomes "01", to match the written time.
        const std::string day = std::string(c.day < 10 ? "0" : "").append(std::to_string(c.day));
        EXPECT_EQ(after.entries[0].time,
                  c.replaced ? "2024-05-" + day + " 12:30:10" : before.entries[0].time);
        EXPECT_EQ(after.entries[1].crc, before.entries[1].crc);
        // Both kept and replaced entries leave the list, so it ends up empty either way.
        EXPECT_TRUE(leftListed.empty()); // matched an old entry, whether kept or replaced
    }
}

TEST_F(ZipWriterTest, UpdateReadsAnArchiveFollowedByStrayBytes) {
    std::string script = "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                         "    z.comment = b'kept'\n"
                         "    z.writestr('old.mid', 'old entry')\n"
                         "open(sys.argv[1], 'ab').write(b'\\n\\n')\n";
    std::string scriptPath = folder / "old.py";
    WriteFile(scriptPath, script);
    ASSERT_EQ(test::Run("/usr/bin/python3 " + scriptPath + " " + zipName).exitCode, 0);
    list = {Stage("new.gif", "new entry")};
    EXPECT_EQ(Pack(), 1);
    ZipListing listing = ReadBackZip(zipName);
    EXPECT_EQ(listing.Names(), (std::vector<std::string>{"old.mid", "new.gif"}));
    EXPECT_EQ(listing.commentHex, "6b657074");
}

} // namespace
