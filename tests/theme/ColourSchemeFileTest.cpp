/*
 * Tests reading, writing and saving colour scheme files against the built-in default: an 80-byte
 * header (name, ID, Version, Length, CRC, Data) followed by 60 rows of 16 bytes. Helpers derive
 * variants of the default, either by textual replacement or by rebuilding a header whose Length
 * and CRC agree with new data, so each bad-file case shows a single fault. Reading returns the
 * scheme model along with problems tagged by line, and the model always writes back to a
 * well-formed file. Saving is tested by swapping entries of the Sys call table for failing or
 * recording lambdas inside a ScopedSystemCalls scope, then inspecting the target file and its
 * folder.
 */
#include "theme/ColourSchemeFile.h"

#include "TestSupport.h"
#include "system/Errors.h"
#include "system/FileHandle.h"
#include "system/SystemCalls.h"
#include "theme/ColourScheme.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// A copy of the default scheme bytes, which every case below starts from or compares against.
const std::string DeepBlue(DefaultColourScheme);
// Offset 80 is exactly the default's header length: 22 + 10 + 12 + 12 + 19 + 5 bytes for its six
// lines. That leaves the 960 data bytes, 60 rows of 16.
const std::string DeepBlueData = DeepBlue.substr(80);

// Replaces only the first occurrence. When `from` is absent, EXPECT_NE marks the test failed and
// prints the text that was looked for.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// The search resumes after the inserted text (at + to.size()), so a `to` that contains `from` is
// not matched again. Turning "a\nb" into "a\r\nb" finds "\n" at 1 and resumes at 3, where there is
// no more.
std::string ReplacedEverywhere(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// DeepBlue's data lines with row `row` (from 1) replaced by `line`.
std::string RowsWith(int row, const std::string& line) {
    // Row r starts at byte (r-1)*16. For r = 3 this keeps bytes 0..31, inserts the line plus LF,
    // and resumes at byte 48. The line need not be 15 characters: "255 55 255 100" makes the data
    // 959 bytes, which SchemeWith then records as its Length.
    return DeepBlueData.substr(0, std::size_t(row - 1) * 16) + line + "\n" +
           DeepBlueData.substr(std::size_t(row) * 16);
}

// A header whose Length and CRC agree with the data, so a case shows one fault alone.
std::string SchemeWith(const std::string& data) {
    // zlib's crc32 seeded with 0 gives the standard CRC-32, the same value Python's zlib.crc32
    // prints in the test below.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    return "ColourScheme Test\nID      5\nVersion 1.2\nLength  " + std::to_string(data.size()) +
           "\nCRC     " + std::to_string(crc) + "\nData\n" + data;
}

// Four runs of 0 to 255, 1024 bytes in all. The char cast keeps the low eight bits, and byte 10 is
// an LF, so the reader sees several lines.
std::string Binary() {
    std::string bytes;
    for (int i = 0; i < 4 * 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

} // namespace

// Checks every header field, two rows, and the whole model against DefaultColourSchemeModel. Rows
// is indexed from 0, so Rows[1] is the second data line and Rows[59] the last.
TEST(ColourSchemeFile, DeepBlueReadAndWrittenIsByteIdentical) {
    const ColourSchemeReading reading = ReadColourScheme(DeepBlue);
    EXPECT_TRUE(reading.FollowsFormat());
    EXPECT_TRUE(reading.LengthMatches);
    EXPECT_TRUE(reading.CrcMatches);
    EXPECT_EQ(reading.Length, "960");
    EXPECT_EQ(reading.Crc, "2220169258");
    EXPECT_EQ(reading.Scheme.Name, "DeepBlue");
    EXPECT_EQ(reading.Scheme.Id, "5");
    EXPECT_EQ(reading.Scheme.Version, "1.2");
    EXPECT_EQ(reading.Scheme.Rows[1], (ColourSchemeRow{5, 17, 26, 100}));
    EXPECT_EQ(reading.Scheme.Rows[59], (ColourSchemeRow{255, 0, 153, 100}));
    EXPECT_EQ(reading.Scheme, DefaultColourSchemeModel());

    // Byte identity shows the writer reproduces the header spacing and the three-digit zero
    // padding of every component.
    EXPECT_EQ(WriteColourScheme(reading.Scheme), DeepBlue);
}

// Components are always written with three digits, so changing 255 to 17 keeps the file at 1040
// bytes. It changes only the CRC.
TEST(ColourSchemeFile, OneColourChangedKeepsLengthAndCrcRightForPython) {
    ColourSchemeModel scheme = DefaultColourSchemeModel();
    scheme.Rows[4].Red = 17;
    const std::string written = WriteColourScheme(scheme);

    ASSERT_EQ(written.size(), 1040u);
    // Rows[4] is the fifth row, at offset 80 + 4*16 = 144; the red value 17 is written as "017".
    EXPECT_EQ(written.substr(80 + 4 * 16, 16), "017 255 255 100\n");
    test::TempFolder folder;
    test::WriteFile(folder / "changed.col", written);
    // Python's zlib is the judge of the CRC, over exactly the bytes after the "Data" line.
    const test::CommandResult python =
        test::Run("/usr/bin/python3 -c " + test::ShellQuote(R"(import sys, zlib
raw = open(sys.argv[1], "rb").read()
head, _, data = raw.partition(b"Data\n")
keys = {line[:8].strip(): line[8:] for line in head.split(b"\n")[1:5]}
assert len(data) == 960 == int(keys[b"Length"]), keys
assert zlib.crc32(data) == int(keys[b"CRC"]), keys
print(zlib.crc32(data), end="")
)") + " " + test::ShellQuote(folder / "changed.col"));
    // A nonzero exit means one of the script's asserts failed, and its output then shows the
    // parsed keys.
    ASSERT_EQ(python.exitCode, 0) << python.output;
    // The CRC must have moved off the default's value, otherwise the check against Python proves
    // nothing about recomputation.
    EXPECT_NE(python.output, "2220169258");
    // ColourSchemeCrc over the bytes after the 80-byte header must equal what Python computed from
    // the file.
    EXPECT_EQ(python.output, std::to_string(ColourSchemeCrc(written.substr(80))));

    const ColourSchemeReading back = ReadColourScheme(written);
    EXPECT_TRUE(back.FollowsFormat());
    EXPECT_EQ(back.Scheme, scheme);
}

TEST(ColourSchemeFile, BadFilesNameTheLineAndTheFault) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<SchemeProblem> problems;
        bool lengthMatches;
        bool crcMatches;
    };
    const Case cases[] = {
        {"59 rows", SchemeWith(DeepBlueData.substr(0, 59 * 16)), {{66, sfTooShort}}, true, true},
        {"a component of 256",
         SchemeWith(RowsWith(3, "256 000 000 100")),
         {{9, sfComponentOver255}},
         true,
         true},
        {"a two-digit number",
         SchemeWith(RowsWith(1, "255 55 255 100")),
         {{7, sfBadRow}},
         true,
         true},
        {"letters in a row",
         SchemeWith(RowsWith(60, "255 0x0 153 100")),
         {{66, sfBadRow}},
         true,
         true},
        {"two spaces in a row",
         SchemeWith(RowsWith(2, "005  17 026 100")),
         {{8, sfBadRow}},
         true,
         true},
        {"CR LF line ends",
         ReplacedEverywhere(DeepBlue, "\n", "\r\n"),
         {{1, sfCarriageReturn}, {4, sfLengthMismatch}, {5, sfCrcMismatch}},
         false,
         false},
        {"a wrong CRC",
         Replaced(DeepBlue, "2220169258", "2220169259"),
         {{5, sfCrcMismatch}},
         true,
         false},
        {"a wrong Length",
         Replaced(DeepBlue, "Length  960", "Length  961"),
         {{4, sfLengthMismatch}},
         false,
         true},
        {"a CRC beyond 32 bits",
         Replaced(DeepBlue, "2220169258", "6515136554"),
         {{5, sfBadValue}},
         true,
         false},
        {"a Length that is no number",
         Replaced(DeepBlue, "Length  960", "Length  96O"),
         {{4, sfBadValue}},
         false,
         true},
        {"an empty file", "", {{0, sfEmpty}}, false, false},
        {"a binary file",
         Binary(),
         {{1, sfNotAScheme},
          {2, sfBadKey},
          {3, sfBadKey},
          {4, sfBadKey},
          {5, sfBadKey},
          {6, sfTooShort}},
         false,
         false},
        {"a file far too large",
         std::string(MaxColourSchemeFileSize + 1, '0'),
         {{0, sfTooLarge}},
         false,
         false},
        {"no name",
         Replaced(DeepBlue, "ColourScheme DeepBlue", "ColourScheme "),
         {{1, sfBadName}},
         true,
         true},
        {"a key out of its column",
         Replaced(DeepBlue, "ID      5", "ID     5"),
         {{2, sfBadKey}},
         true,
         true},
        {"no Data line", Replaced(DeepBlue, "Data\n", "Date\n"), {{6, sfNoDataLine}}, true, true},
        {"no LF after the last row",
         DeepBlue.substr(0, 1039),
         {{66, sfNoFinalLineBreak}, {4, sfLengthMismatch}, {5, sfCrcMismatch}},
         false,
         false},
        {"a line after the rows",
         DeepBlue + "\n",
         {{67, sfExtraLines}, {4, sfLengthMismatch}, {5, sfCrcMismatch}},
         false,
         false},
    };
    // Every case, even those with only one fault, must fail FollowsFormat.
    for (const Case& c : cases) {
        const ColourSchemeReading reading = ReadColourScheme(c.bytes);
        EXPECT_EQ(reading.Problems, c.problems) << c.name;
        EXPECT_EQ(reading.LengthMatches, c.lengthMatches) << c.name;
        EXPECT_EQ(reading.CrcMatches, c.crcMatches) << c.name;
        EXPECT_FALSE(reading.FollowsFormat()) << c.name;
        // Whatever was read, the model always writes a file that follows the format.
        EXPECT_TRUE(ReadColourScheme(WriteColourScheme(reading.Scheme)).FollowsFormat()) << c.name;
    }
}

// A bad row falls back to the default's row while the rows that parsed are kept.
TEST(ColourSchemeFile, ABadFileKeepsWhatItCouldReadAndDeepBlueForTheRest) {
    std::string data = RowsWith(2, "001 002 003 000");
    data = data.substr(0, 2 * 16) + "256 000 000 100\n" + data.substr(3 * 16);
    // The ID is swapped after SchemeWith has computed the CRC. This stays valid because the CRC
    // covers only the data. It also makes the header 81 bytes, so the reader does not rely on a
    // fixed header size.
    const std::string bytes = Replaced(SchemeWith(data), "ID      5", "ID      77");

    const ColourSchemeReading reading = ReadColourScheme(bytes);

    EXPECT_EQ(reading.Problems, (std::vector<SchemeProblem>{{9, sfComponentOver255}}));
    EXPECT_EQ(reading.Scheme.Name, "Test");
    EXPECT_EQ(reading.Scheme.Id, "77");
    EXPECT_EQ(reading.Scheme.Rows[1], (ColourSchemeRow{1, 2, 3, 0}));
    EXPECT_EQ(reading.Scheme.Rows[2], DefaultColourSchemeModel().Rows[2]);
    // DataSize counts the bytes after the Data line, which is still 960 here despite the longer
    // header.
    EXPECT_EQ(reading.DataSize, 960u);
}

// Each case breaks one system call during a save. Afterwards the file must hold either the new
// bytes or the earlier ones whole, and nothing else may remain in the folder. The earlier text is
// longer than "new", so any of it left after the new bytes would show in the comparison.
TEST(ColourSchemeFile, SavingReplacesTheFileWholeOrLeavesItAsItWas) {
    struct Case {
        const char* name;
        // A plain function pointer; the captureless lambdas in the table convert to it.
        void (*breakCalls)();
        const char* message; // empty: saved
    };
    const Case cases[] = {
        {"saved", [] {}, ""},
        {"disk full",
         [] {
             // A full disk on the write must fail the save with the stream write message.
             Sys.Write = [](int, const void*, size_t) -> ssize_t {
                 errno = ENOSPC;
                 return -1;
             };
         },
         "Stream write error"},
        {"flush fails",
         [] {
             // A failed flush counts as a failed save here, with the same message as a failed
             // write.
             Sys.Fsync = [](int) {
                 errno = EIO;
                 return -1;
             };
         },
         "Stream write error"},
        {"rename refused",
         [] {
             // A refused rename is reported as a create error naming the target path and the
             // strerror text.
             Sys.Rename = [](const char*, const char*) {
                 errno = EACCES;
                 return -1;
             };
         },
         "Cannot create file \"%s\". Permission denied"},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        const std::string path = folder / "mine.col";
        test::WriteFile(path, "an earlier scheme, longer than the new one");
        std::string error;
        {
            // The broken call is installed inside this scope together with the save, so the checks
            // below run after the scope has ended.
            test::ScopedSystemCalls restore;
            c.breakCalls();
            try {
                SaveColourSchemeFile(path, "new");
            } catch (const StreamError& e) {
                error = e.what();
            }
        }
        std::string expected = c.message;
        // "%s" stands for the target's full path, which only the loop knows.
        if (const auto at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(error, expected) << c.name;
        EXPECT_EQ(test::ReadFile(path),
                  error.empty() ? "new" : "an earlier scheme, longer than the new one")
            << c.name;
        // No temporary file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
            << c.name;
    }
}

namespace {

// File-scope, so the captureless lambdas assigned to Sys below can append to it.
std::vector<std::string> saveSteps; // the flushes and renames of one save, in order

// Reads the /proc/self/fd link to learn which file a descriptor refers to. On error, read_symlink
// with an error_code yields an empty path, giving an empty name.
std::string NameOfFd(int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).filename().string();
}

} // namespace

// Records the order of flushes and renames: the temporary file is flushed, renamed over the name,
// then the folder is flushed. Also checks leftovers: an unlocked ".mine.col." temporary is
// removed, while one still under an exclusive flock is kept.
TEST(ColourSchemeFile, SavingFlushesTheFileThenItsFolderAndSweepsAKilledSavesTemporary) {
    test::TempFolder folder;
    const std::string path = folder / "mine.col";
    test::WriteFile(path, "an earlier scheme");
    // What a save killed outright left, and what a save still running holds.
    test::WriteFile(folder / ".mine.col.Killed", "half a scheme");
    test::WriteFile(folder / ".mine.col.Living", "a scheme being written");
    FileHandle living = FileHandle::Open((folder / ".mine.col.Living").c_str(), O_RDONLY);
    // LOCK_NB makes this fail at once rather than wait. The lock is held for as long as `living`
    // keeps the descriptor open.
    ASSERT_EQ(flock(living.Fd(), LOCK_EX | LOCK_NB), 0);
    // A link at the name is replaced, never written through.
    test::WriteFile(folder / "elsewhere.col", "not mine");
    // The earlier file is moved aside so that a relative symlink to elsewhere.col can take its
    // name.
    fs::rename(path, folder / "earlier.col");
    fs::create_symlink("elsewhere.col", path);

    saveSteps.clear();
    {
        test::ScopedSystemCalls restore;
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "..." + std::string.
        Sys.Fsync = [](int fd) {
            saveSteps.emplace_back("fsync ").append(NameOfFd(fd));
            return RealSystemCalls.Fsync(fd);
        };
        Sys.Rename = [](const char* from, const char* to) {
            saveSteps.emplace_back("rename ")
                .append(fs::path(from).filename().string())
                .append(" ")
                .append(fs::path(to).filename().string());
            return RealSystemCalls.Rename(from, to);
        };
        SaveColourSchemeFile(path, "new");
    }
    // Three steps: fsync of the temporary, the rename, and fsync of the folder.
    ASSERT_EQ(saveSteps.size(), 3u);
    // substr(6) strips "fsync ", leaving the temporary's name.
    const std::string temporary = saveSteps[0].substr(6);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(temporary.rfind(".mine.col.", 0), 0u) << temporary;
    EXPECT_EQ(saveSteps[1], "rename " + temporary + " mine.col");
    const std::string folderName = folder.Path().filename().string();
    // The last fsync is on a descriptor for the folder itself, so the rename is flushed too.
    EXPECT_EQ(saveSteps[2], "fsync " + folderName);

    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(test::ReadFile(path), "new");
    EXPECT_EQ(test::ReadFile(folder / "elsewhere.col"), "not mine");
    EXPECT_FALSE(fs::exists(folder / ".mine.col.Killed"));
    EXPECT_EQ(test::ReadFile(folder / ".mine.col.Living"), "a scheme being written");
}

TEST(ColourSchemeFile, ReadingAFileStopsAtTheSizeLimitAndNamesFailures) {
    test::TempFolder folder;
    test::WriteFile(folder / "huge.col", std::string(3 * MaxColourSchemeFileSize, '1'));
    const std::string bytes = ReadColourSchemeBytes(folder / "huge.col");
    EXPECT_EQ(bytes.size(), MaxColourSchemeFileSize + 1);
    EXPECT_EQ(ReadColourScheme(bytes).Problems, (std::vector<SchemeProblem>{{0, sfTooLarge}}));

    test::WriteFile(folder / "deepblue.col", DeepBlue);
    EXPECT_EQ(ReadColourSchemeBytes(folder / "deepblue.col"), DeepBlue);

    // An empty name makes the path the folder itself, which fails to open as a file.
    for (const auto& [name, reason] :
         {std::pair{"missing.col", "No such file or directory"}, std::pair{"", "Is a directory"}}) {
        const std::string path = folder / name;
        try {
            ReadColourSchemeBytes(path);
            // ADD_FAILURE records the failure without leaving the loop, so the second case still
            // runs.
            ADD_FAILURE() << "no error for " << path;
        } catch (const StreamError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open file \"" + path + "\". " + std::string(reason));
        }
    }
}
