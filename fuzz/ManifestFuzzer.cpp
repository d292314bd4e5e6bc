// Feeds arbitrary bytes to the readers of ini files: the profile reader that descr.ini goes
// through, with and without remarks after a value, and kestrova-build's manifest reader, which
// reads from a file a piece at a time. Whatever the bytes, the profile reader must give
// lines in order, each within its line, as UTF-8, and the manifest reader must
// either refuse with a KestrovaError that names the manifest or give choices of real slots
// from real lines.
//
// tests/fuzz runs this same function over the seeds and every input kept in
// fuzz/manifest-regressions, so a finding stays a test once it is fixed.

#include "cli/BuildManifest.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "system/FileHandle.h"
#include "text/IniFile.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Require(bool promise) {
    if (!promise)
        std::abort();
}

bool OneLineOfUtf8(std::string_view text) {
    return IsValidUtf8(text) && text.find('\n') == std::string_view::npos;
}

std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += Utf8SequenceAt(text, at).length)
        ++count;
    return count;
}

void CheckIniFile(std::string_view bytes, InlineComments comments) {
    const IniFile ini = IniFile::Parse(bytes, comments);
    const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    int last = 0;
    for (const IniEntry& entry : ini.Entries()) {
        Require(entry.line > last && entry.line <= lines);
        last = entry.line;
        Require(OneLineOfUtf8(entry.section) && OneLineOfUtf8(entry.key) &&
                OneLineOfUtf8(entry.value));
        const std::string value = ini.ReadString(entry.section, entry.key);
        Require(IsValidUtf8(value) && Characters(value) <= IniFile::MaxValueLength);
    }
    last = 0;
    for (const IniSection& section : ini.Sections()) {
        Require(section.line > last && section.line <= lines && OneLineOfUtf8(section.name));
        last = section.line;
    }
    last = 0;
    for (const IniStrayLine& stray : ini.StrayLines()) {
        Require(stray.line > last && stray.line <= lines && OneLineOfUtf8(stray.text));
        last = stray.line;
    }
}

void CheckManifest(const std::uint8_t* data, std::size_t size) {
    // The manifest is read from a file in memory, as kestrova-build reads one from disk.
    FileHandle file(memfd_create("theme.ini", MFD_CLOEXEC));
    Require(file.IsOpen());
    Require(file.WriteAll(data, size) == 0);
    Require(lseek(file.Fd(), 0, SEEK_SET) == 0);
    const std::string path = "fuzz-manifest/theme.ini";
    BuildManifest manifest;
    try {
        manifest = ReadBuildManifest(file, path, UtcTime{2024, 5, 1, 12, 0, 0});
    } catch (const KestrovaError& error) {
        Require(std::string_view(error.what()).starts_with(path));
        return;
    }
    int last = 0;
    for (const SlotChoice& choice : manifest.Choices) {
        Require(choice.slot >= 0 && choice.slot < SlotCount);
        Require(choice.line > last && !choice.path.empty());
        last = choice.line;
    }
    for (const MetadataFieldInfo& field : MetadataFields)
        Require(OneLineOfUtf8(manifest.Metadata.*field.text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckIniFile(bytes, InlineComments::Kept);
    CheckIniFile(bytes, InlineComments::Stripped);
    CheckManifest(data, size);
    return 0;
}
