#include "ThemeArchiveReader.h"

#include "system/Errors.h"
#include "system/PathNames.h"
#include "system/SystemCalls.h"
#include "text/AsciiCase.h"
#include "text/CodePage.h"
#include "text/Utf8.h"
#include "zip/EntryNames.h"
#include "zip/ExistingArchive.h"
#include "zip/ZipRecords.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>
#include <zlib.h>

namespace {

// Deflate codes at best 258 bytes in two bits, so no stream inflates to more than 1032 times its
// length. A larger stated size is a lie, refused before a buffer of that size is made.
constexpr std::uint64_t MostDeflateRatio = 1032;

class OpenFailure {
public:
    explicit OpenFailure(const std::string& path) : path_(FullPath(path)) {}

    [[noreturn]] void operator()(const std::string& reason) const {
        throw ZipError("Cannot open theme \"" + path_ + "\". " + reason);
    }

private:
    std::string path_;
};

// A limit as people say it: "64 MiB" rather than 67108864 bytes.
std::string SizeText(std::uint64_t bytes) {
    if (bytes != 0 && bytes % (1 << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes != 0 && bytes % (1 << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// A name fit to show inside a message: control characters would garble the error box.
std::string Shown(std::string_view name) {
    std::string shown(name);
    for (char& c : shown)
        if (IsControl(static_cast<unsigned char>(c)))
            c = '?';
    return "\"" + shown + "\"";
}

// Why a name is not a bare file name, or empty when it is one.
std::string NameProblem(std::string_view name) {
    if (name.empty())
        return "is empty";
    if (!IsValidUtf8(name))
        return "is not valid UTF-8";
    for (char c : name)
        if (IsControl(static_cast<unsigned char>(c)))
            return "holds a control character";
    if (name.front() == '/' || name.front() == '\\')
        return "is an absolute path";
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return "names a drive";
    if (name == "." || name == "..")
        return "is not a file name";
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..")
            return "leads out of its folder";
        start = end + 1;
    }
    // ":" parts a path on the systems themes are made on, as it does for the archive writer.
    if (name.find_first_of("/\\:") != std::string_view::npos)
        return "has a folder part";
    return {};
}

// Compressed data are read through a buffer of this size, so opening holds no more than the
// inflated entries, whatever size an entry's compressed data claim.
constexpr std::size_t ReadChunk = 256 * 1024;

class Inflater {
public:
    Inflater() {
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& Stream() { return stream_; }

private:
    z_stream stream_{};
};

// What the central directory says of an entry, checked before any of its data is read.
struct Planned {
    const OldEntry* old;
    std::uint16_t method;
    std::uint32_t crc;
    std::uint64_t compressedSize;
    std::uint64_t size;
};

std::vector<Planned> PlanEntries(const ExistingArchive& existing, const ThemeArchiveLimits& limits,
                                 const OpenFailure& fail) {
    if (existing.entries.size() > limits.entries)
        fail("It holds " + std::to_string(existing.entries.size()) + " entries, more than the " +
             std::to_string(limits.entries) + " a theme may hold");
    std::vector<Planned> planned;
    planned.reserve(existing.entries.size());
    std::unordered_set<std::string> names;
    std::uint64_t total = 0;
    for (const OldEntry& old : existing.entries) {
        std::string entry = "The entry " + Shown(old.name);
        if (std::string problem = NameProblem(old.name); !problem.empty())
            fail("The entry name " + Shown(old.name) + " " + problem +
                 "; a theme holds bare file names only");
        // Two entries whose names differ only in case would land in one file.
        if (!names.insert(AsciiLowered(old.name)).second)
            fail("It holds two entries named " + Shown(old.name));
        const zip::CentralHeader& central = old.central;
        Planned plan{&old, central.method, central.crc, central.compressedSize, central.size};
        if (central.flags & (zip::FlagEncrypted | zip::FlagStrongEncryption))
            fail(entry + " is encrypted; Kestrova opens no encrypted theme");
        if (plan.method != zip::MethodStored && plan.method != zip::MethodDeflated)
            fail(entry + " is compressed with method " + std::to_string(plan.method) +
                 "; Kestrova reads only stored (0) and deflated (8) entries");
        if (plan.size > limits.entrySize)
            fail(entry + " inflates to " + std::to_string(plan.size) + " bytes, more than the " +
                 SizeText(limits.entrySize) + " an entry may take");
        total += plan.size;
        if (total > limits.totalSize)
            fail("Its entries inflate to more than the " + SizeText(limits.totalSize) +
                 " a theme may take in all");
        bool stored = plan.method == zip::MethodStored;
        if (stored ? plan.size != plan.compressedSize
                   : plan.size / MostDeflateRatio > plan.compressedSize)
            fail(entry + " is damaged: its " + std::to_string(plan.compressedSize) +
                 " bytes of data cannot hold the " + std::to_string(plan.size) + " it states");
        planned.push_back(plan);
    }
    return planned;
}

/// Inflates the entry's compressed data, read piece by piece from the file at dataStart.
std::string Inflate(FileHandle& file, std::uint64_t dataStart, const Planned& plan,
                    const OpenFailure& fail) {
    const std::string entry = "The entry " + Shown(plan.old->name);
    std::string bytes(static_cast<std::size_t>(plan.size), '\0');
    std::vector<char> input(static_cast<std::size_t>(
        std::min<std::uint64_t>(ReadChunk, std::max<std::uint64_t>(plan.compressedSize, 1))));
    Inflater inflater;
    z_stream& stream = inflater.Stream();
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    // One byte past the stated size tells a stream that goes on from one that ends just there.
    unsigned char beyond = 0;
    bool full = false;
    std::uint64_t read = 0;
    for (;;) {
        if (stream.avail_in == 0 && read < plan.compressedSize) {
            const std::size_t piece = static_cast<std::size_t>(
                std::min<std::uint64_t>(input.size(), plan.compressedSize - read));
            ReadArchiveBytes(file, dataStart + read, input.data(), piece);
            read += piece;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(piece);
        }
        if (stream.avail_out == 0 && !full) {
            full = true;
            stream.next_out = &beyond;
            stream.avail_out = 1;
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (full && stream.avail_out == 0)
            fail(entry + " is damaged: it inflates to more than the " + std::to_string(plan.size) +
                 " bytes it states");
        if (result == Z_STREAM_END) {
            if (stream.total_out < plan.size)
                fail(entry + " is damaged: it inflates to fewer than the " +
                     std::to_string(plan.size) + " bytes it states");
            return bytes;
        }
        // Data that make no sense, or that end before the stream does.
        if (result != Z_OK &&
            !(result == Z_BUF_ERROR && stream.avail_in == 0 && read < plan.compressedSize))
            fail(entry + " is damaged: its compressed data are invalid or cut short");
    }
}

/// The entry's data as stored, read straight into place.
std::string ReadStored(FileHandle& file, std::uint64_t dataStart, const Planned& plan) {
    std::string bytes(static_cast<std::size_t>(plan.size), '\0');
    ReadArchiveBytes(file, dataStart, bytes.data(), bytes.size());
    return bytes;
}

} // namespace

const ThemeArchiveEntry* ThemeArchive::Find(std::string_view name) const {
    for (const ThemeArchiveEntry& entry : entries)
        if (SameEntryName(entry.name, name))
            return &entry;
    return nullptr;
}

ThemeArchive ReadThemeArchive(FileHandle& file, std::uint64_t size, const std::string& path,
                              const ThemeArchiveLimits& limits) {
    OpenFailure fail(path);
    ExistingArchive existing;
    try {
        existing = ReadExistingArchive(file, size);
    } catch (const ZipError& error) {
        fail(error.what());
    }
    std::vector<Planned> planned = PlanEntries(existing, limits, fail);

    ThemeArchive archive;
    archive.entries.reserve(planned.size());
    for (const Planned& plan : planned) {
        const OldEntry& old = *plan.old;
        // ExistingArchive has measured the local header, the data and any data descriptor
        // against the file and checked the header against the central one.
        const std::uint64_t dataStart = old.dataStart;
        ThemeArchiveEntry entry;
        entry.storedName = old.central.name;
        entry.name = old.name;
        entry.dosDateTime = old.central.dosDateTime;
        entry.data = plan.method == zip::MethodStored ? ReadStored(file, dataStart, plan)
                                                      : Inflate(file, dataStart, plan, fail);
        if (libdeflate_crc32(0, entry.data.data(), entry.data.size()) != plan.crc)
            fail("The entry " + Shown(old.name) + " is damaged: its CRC-32 does not match");
        archive.entries.push_back(std::move(entry));
    }
    return archive;
}

ThemeArchive ReadThemeArchive(const std::string& path, const ThemeArchiveLimits& limits) {
    // A named pipe given as the archive is refused below.
    struct stat info {};
    FileHandle file = OpenFileToRead(path, info);
    if (!S_ISREG(info.st_mode)) {
        OpenFailure fail(path);
        fail("It is not a file");
    }
    return ReadThemeArchive(file, static_cast<std::uint64_t>(info.st_size), path, limits);
}
