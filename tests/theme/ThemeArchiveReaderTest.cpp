/*
 * Tests ReadThemeArchive, which opens an archive path under ThemeArchiveLimits and returns its
 * entries with name, raw stored name, inflated data and DOS time; Find looks names up. Hostile or
 * damaged archives must fail with a ZipError whose message starts "Cannot open theme" plus the
 * path. Archives from the project's own writer and from outside tools must read back byte for
 * byte, with their times. Descriptor reading and slot matching are run on top of an opened
 * archive, and a child process with a capped address space shows that a false size claim costs no
 * memory.
 */
#include "theme/ThemeArchiveReader.h"

#include "HostileArchives.h"
#include "TestArchives.h"
#include "TestSupport.h"
#include "ZipReaders.h"
#include "ZipWriterFixture.h"
#include "system/DosTime.h"
#include "system/Errors.h"
#include "system/FileHandle.h"
#include "theme/DescriptorReader.h"
#include "theme/SlotMatching.h"
#include "zip/ZipRecords.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using namespace test;
namespace fs = std::filesystem;

// Entry names in archive order.
std::vector<std::string> Names(const ThemeArchive& archive) {
    std::vector<std::string> names;
    for (const ThemeArchiveEntry& entry : archive.entries)
        names.push_back(entry.name);
    return names;
}

TEST_F(TestArchives, HostileOrDamagedArchivesAreRefused) {
    for (const HostileArchive& c : HostileArchives()) {
        SCOPED_TRACE(c.archive);
        std::string path = Archive(c.archive);
        std::string message = "Cannot open theme \"" + path + "\". " + c.reason;
        try {
            ReadThemeArchive(path, c.limits);
            ADD_FAILURE() << "opened";
        } catch (const ZipError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

// A limit equal to the archive's count or size still opens, so each bound is inclusive.
TEST_F(TestArchives, LimitsAreBoundsNotTargets) {
    // Exactly at each limit still opens.
    ThemeArchiveLimits limits;
    limits.entries = 4;
    EXPECT_EQ(ReadThemeArchive(Archive("four-entries"), limits).entries.size(), 4u);
    limits = {};
    // 2 << 20 is 2 MiB, exactly what bomb-small inflates to.
    limits.entrySize = 2 << 20;
    EXPECT_EQ(ReadThemeArchive(Archive("bomb-small"), limits).entries.at(0).data,
              std::string(2 << 20, '\0'));
    limits = {};
    // 3 × 400 KiB = 1228800 bytes, the total of the three entries.
    limits.totalSize = 3 * (400 << 10);
    EXPECT_EQ(ReadThemeArchive(Archive("total"), limits).entries.size(), 3u);
}

TEST_F(TestArchives, ADescriptorThatDoesNotHelpStillLetsTheThemeOpen) {
    ThemeArchive notXml = ReadThemeArchive(Archive("descriptor-not-xml"));
    DescriptorContents unreadable = ReadArchiveDescriptor(notXml);
    EXPECT_EQ(unreadable.status, DescriptorStatus::Unreadable);
    EXPECT_EQ(unreadable.problem, "syntax error at line 1, column 1");
    // With no usable descriptor, matching by file name alone still puts the wallpaper in slot 7.
    SlotMatching byName = MatchSlots(notXml, unreadable.resources);
    ASSERT_EQ(byName.assignments.size(), 1u);
    EXPECT_EQ(byName.assignments[0].slot, 7);

    // 10,000 lines that all name the one wallpaper: read, and the file is staged once.
    ThemeArchive many = ReadThemeArchive(Archive("descriptor-10000-lines"));
    DescriptorContents lines = ReadArchiveDescriptor(many);
    EXPECT_EQ(lines.status, DescriptorStatus::Read);
    EXPECT_EQ(lines.resources.size(), 10000u);
    // Ten thousand lines naming one file give one assignment and no unknown names.
    SlotMatching once = MatchSlots(many, lines.resources);
    ASSERT_EQ(once.assignments.size(), 1u);
    EXPECT_TRUE(once.unknownResources.empty());
}

// Media, a descriptor and their times, packed by other programs the way people pack themes.
class ForeignArchives : public TestArchives {
protected:
    // A POSIX zone string, so the times set and read back are local to a fixed zone.
    ScopedTimeZone zone{"MSK-3"};
    TempFolder folder;
    std::vector<std::pair<std::string, std::string>> media = {
        {"idle_wallpaper.jpg", RandomBytes(20000, 7)},
        {"progressbar.png", TextBytes(3000)},
        {"standard_ringtone.mid", ""},
        {"config.spc", "<package/>\n"},
    };

    // An even second (36) survives the two-second DOS resolution exactly.
    void SetUp() override {
        fs::create_directories(folder / "media");
        for (const auto& [name, bytes] : media) {
            WriteFile(folder / ("media/" + name), bytes);
            SetLocalMTime(folder / ("media/" + name), 2023, 11, 5, 18, 42, 36);
        }
    }

    /// Runs a command in the media folder with NAMES replaced by the media's names.
    void Pack(std::string command) {
        std::string names;
        for (const auto& item : media)
            names += (names.empty() ? "" : " ") + item.first;
        // Only the first NAMES is replaced; a command without it makes find return npos, and
        // replace throws std::out_of_range.
        command.replace(command.find("NAMES"), 5, names);
        // Removed first, so the tool writes a new archive instead of updating the last one.
        fs::remove(folder / "out.sdt");
        CommandResult packed = test::Run("cd " + ShellQuote(folder / "media") + " && " + command);
        ASSERT_EQ(packed.exitCode, 0) << command << ": " << packed.output;
    }
};

TEST_F(ForeignArchives, ArchivesOfOtherToolsOpenWithAllTheirEntries) {
    std::string out = ShellQuote(folder / "out.sdt");
    WriteFile(folder / "comment", "A theme packed by hand\n");
    const std::string commands[] = {
        "zip -q " + out + " NAMES", // extra fields (UT, ux) in every header
        "zip -q -z " + out + " NAMES < " + ShellQuote(folder / "comment"),
        "zip -q - NAMES | cat > " + out, // into a pipe: data descriptors
        "7z a -tzip -bd -bso0 " + out + " NAMES",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        Pack(command);
        // The archive is tested with unzip first, so a failure here is blamed on the packer rather
        // than on the reader.
        ASSERT_EQ(test::Run("unzip -tqq " + out).exitCode, 0);
        ThemeArchive archive = ReadThemeArchive(folder / "out.sdt");
        ASSERT_EQ(archive.entries.size(), media.size());
        // 7-Zip packs in an order of its own.
        for (const auto& [name, bytes] : media) {
            const ThemeArchiveEntry* entry = archive.Find(name);
            ASSERT_TRUE(entry) << name;
            EXPECT_EQ(entry->data, bytes);
            EXPECT_EQ(UnixFromDosDateTime(entry->dosDateTime), LocalTime(2023, 11, 5, 18, 42, 36));
        }
    }
}

TEST_F(TestArchives, PythonArchivesWithDescriptorsCommentAndZip64EndOpen) {
    for (std::string name : {"python-descriptors", "python-comment-zip64-end"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(test::Run("unzip -tqq " + ShellQuote(Archive(name))).exitCode, 0);
        ThemeArchive archive = ReadThemeArchive(Archive(name));
        EXPECT_EQ(Names(archive),
                  (std::vector<std::string>{"idle_wallpaper.jpg", "progressbar.png",
                                            "standard_ringtone.mid", "config.spc"}));
        // Entries keep their sizes, including the empty ringtone.
        EXPECT_EQ(archive.entries.at(1).data.size(), 3000u);
        EXPECT_EQ(archive.entries.at(2).data, "");
    }
}

TEST_F(ForeignArchives, ZipPackingFromAPipeWritesZip64FieldsBesideTrueSizes) {
    // Info-ZIP's local header then says 0xFFFFFFFF and keeps the sizes in a ZIP64 extra field,
    // and it adds a ZIP64 end record.
    std::string out = folder / "out.sdt";
    // Reading standard input, zip names the entry "-".
    ASSERT_EQ(test::Run("zip -q " + ShellQuote(out) + " - < " +
                        ShellQuote(folder / "media/idle_wallpaper.jpg"))
                  .exitCode,
              0);
    ThemeArchive archive = ReadThemeArchive(out);
    ASSERT_EQ(archive.entries.size(), 1u);
    EXPECT_EQ(archive.entries[0].name, "-");
    EXPECT_EQ(archive.entries[0].data, media[0].second);
}

TEST_F(ZipWriterTest, ReadsBackWhatTheWriterPacks) {
    struct File {
        std::string name;
        std::string bytes;
        int hour;
    };
    // A different hour for each file, so a time swapped between entries would show.
    const File files[] = {
        {"standard_ringtone.mid", "", 9},                      // stored, empty
        {"feedback_icon_hint.png", "tiny", 10},                // stored
        {"idle_wallpaper.jpg", RandomBytes(100000, 3), 11},    // deflated, with stored blocks
        {"config.spc", TextBytes(5000), 12},                   // deflated
        {"\xD0\xBE\xD0\xB1\xD0\xBE\xD0\xB8.png", "cp866", 13}, // "обои.png"
    };
    for (const File& file : files)
        list.push_back(Stage(file.name, file.bytes, file.hour));
    ASSERT_EQ(Pack(), 5);
    ThemeArchive archive = ReadThemeArchive(zipName);
    ASSERT_EQ(archive.entries.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(archive.entries[i].name, files[i].name);
        EXPECT_EQ(archive.entries[i].data, files[i].bytes);
        EXPECT_EQ(UnixFromDosDateTime(archive.entries[i].dosDateTime),
                  LocalTime(2024, 5, 1, files[i].hour, 30, 10));
    }
    // The raw name bytes kept from the archive differ from the UTF-8 name.
    EXPECT_EQ(archive.entries[4].storedName, "\xAE\xA1\xAE\xA8.png");
    // Find ignores case but needs the full name with its extension.
    EXPECT_EQ(archive.Find("CONFIG.SPC"), &archive.entries[3]);
    EXPECT_EQ(archive.Find("config"), nullptr);
}

TEST(ThemeArchiveReader, WhatIsNoArchiveFileFailsToOpen) {
    TempFolder folder;
    std::string missing = folder / "missing.sdt";
    std::string pipe = folder / "pipe.sdt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A missing path and a directory fail when they are opened, while a FIFO is refused as a
    // theme.
    const std::pair<std::string, std::string> cases[] = {
        {missing, "Cannot open file \"" + missing + "\". No such file or directory"},
        {folder.Path().string(),
         "Cannot open file \"" + folder.Path().string() + "\". Is a directory"},
        // Refused at once instead of waiting for a writer.
        {pipe, "Cannot open theme \"" + pipe + "\". It is not a file"},
    };
    for (const auto& [path, message] : cases) {
        try {
            ReadThemeArchive(path);
            ADD_FAILURE() << path << " opened";
        } catch (const KestrovaError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

// The address space the process has mapped now, which a limit in a child builds on.
std::uint64_t MappedBytes() {
    // The first field of statm is the total program size in pages.
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

TEST(ThemeArchiveReader, OpeningTakesNoMoreMemoryThanTheEntriesInflateTo) {
    // One deflated entry of five bytes whose compressed data claim 512 MiB: the stream ends
    // early and the rest of the claim is a hole in a sparse file. Read whole, the claim alone
    // would take 512 MiB.
    TempFolder folder;
    const std::string path = folder / "claims.sdt";
    const std::uint64_t claimed = std::uint64_t{512} << 20;
    std::string hello = "hello";
    std::string deflated(64, '\0');
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header, as ZIP entries store it.
    ASSERT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(hello.data());
    stream.avail_in = static_cast<uInt>(hello.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    deflated.resize(stream.total_out);
    deflateEnd(&stream);

    zip::LocalHeader header;
    header.dosDateTime = 0x00210000; // 1980-01-01
    header.crc = Crc32(hello);
    // Claims 512 MiB of compressed data, though only a few bytes follow the header.
    header.compressedSize = static_cast<std::uint32_t>(claimed);
    header.size = static_cast<std::uint32_t>(hello.size());
    header.name = "idle_wallpaper.png";
    const std::string local = header.Encode() + deflated;
    zip::CentralHeader centralHeader{header};
    centralHeader.externalAttributes = 32;
    const std::string central = centralHeader.Encode();
    // The directory is placed after the whole claimed span, so WriteAllAt leaves a hole that makes
    // the file sparse.
    const std::uint64_t directoryAt = header.Length() + claimed;
    zip::EndRecord end;
    end.entriesOnDisk = end.entries = 1;
    end.directorySize = static_cast<std::uint32_t>(central.size());
    end.directoryOffset = static_cast<std::uint32_t>(directoryAt);
    const std::string tail = central + end.Encode();
    {
        FileHandle file = FileHandle::Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(file.WriteAll(local.data(), local.size()), 0);
        ASSERT_EQ(file.WriteAllAt(tail.data(), tail.size(), static_cast<off_t>(directoryAt)), 0);
    }

    const int status = ExitCodeInChild(
        [&] {
            // Current mapping plus 128 MiB: reading the 512 MiB claim whole would exceed the
            // limit, and only a bounded read gets through.
            const rlimit limit{MappedBytes() + (std::uint64_t{128} << 20), RLIM_INFINITY};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(4);
            const ThemeArchive archive = ReadThemeArchive(path);
            // 0 means one entry inflated to "hello", 3 a wrong result and 4 a failed setrlimit.
            _exit(archive.entries.size() == 1 && archive.entries[0].data == "hello" ? 0 : 3);
        },
        60);
    EXPECT_EQ(status, 0);
}

} // namespace
