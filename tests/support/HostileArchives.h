/*
 * Lists the hostile and damaged archives by name, each paired with the limits to open it under and
 * the exact refusal text expected. Most entries use default limits, whose caps show up in the
 * texts: 1000 entries, 64 MiB per entry. Only three entries narrow a single cap, so that a small
 * archive can cross it.
 */
#pragma once
// The hostile and damaged archives of TestArchives, each with the limits it is opened with and
// why it is refused: opening a theme and unpacking one refuse them alike.

#include "theme/ThemeArchiveReader.h"

#include <string>
#include <vector>

namespace test {

// The archive field is the archive's base name, and reason must match the refusal message word for
// word. Limits stay default-constructed unless an entry narrows them.
struct HostileArchive {
    std::string archive;
    ThemeArchiveLimits limits;
    std::string reason;
};

inline std::vector<HostileArchive> HostileArchives() {
    // Each of these three sets one field and leaves the rest at their defaults. The value 1 << 20
    // is 1048576 bytes, the "1 MiB" named in the matching reasons.
    ThemeArchiveLimits threeEntries;
    threeEntries.entries = 3;
    ThemeArchiveLimits smallEntry;
    smallEntry.entrySize = 1 << 20;
    ThemeArchiveLimits smallTotal;
    smallTotal.totalSize = 1 << 20;
    // In the bomb cases, 2097152 is 2 MiB against a 1 MiB cap, and 68157440 is 65 MiB against the
    // default 64 MiB. The two archives that are not a complete Zip share one reason.
    return {
        {"dotdot",
         {},
         "The entry name \"../x\" leads out of its folder; a theme holds bare file names only"},
        {"absolute",
         {},
         "The entry name \"/tmp/x\" is an absolute path; a theme holds bare file names only"},
        {"folder",
         {},
         "The entry name \"a/b.png\" has a folder part; a theme holds bare file names only"},
        {"backslash",
         {},
         "The entry name \"a\\b.png\" has a folder part; a theme holds bare file names only"},
        {"drive",
         {},
         "The entry name \"C:x.png\" names a drive; a theme holds bare file names only"},
        {"duplicate", {}, "It holds two entries named \"IDLE_WALLPAPER.JPG\""},
        {"four-entries", threeEntries, "It holds 4 entries, more than the 3 a theme may hold"},
        {"thousand-and-one", {}, "It holds 1001 entries, more than the 1000 a theme may hold"},
        {"bomb-small", smallEntry,
         "The entry \"idle_wallpaper.jpg\" inflates to 2097152 bytes, more than the 1 MiB an entry "
         "may take"},
        {"bomb",
         {},
         "The entry \"idle_wallpaper.jpg\" inflates to 68157440 bytes, more than the 64 MiB an "
         "entry may take"},
        {"total", smallTotal, "Its entries inflate to more than the 1 MiB a theme may take in all"},
        {"liar",
         {},
         "The entry \"idle_wallpaper.jpg\" is damaged: it inflates to more than the 1000 bytes it "
         "states"},
        {"implausible",
         {},
         "The entry \"idle_wallpaper.jpg\" is damaged: its 62 bytes of data cannot hold the "
         "10485760 it states"},
        {"crc", {}, "The entry \"idle_wallpaper.jpg\" is damaged: its CRC-32 does not match"},
        {"truncated-entry",
         {},
         "The entry \"idle_wallpaper.jpg\" is damaged: its compressed data are invalid or cut "
         "short"},
        {"encrypted",
         {},
         "The entry \"idle_wallpaper.jpg\" is encrypted; Kestrova opens no encrypted theme"},
        {"bzip2",
         {},
         "The entry \"idle_wallpaper.jpg\" is compressed with method 12; Kestrova reads only "
         "stored (0) and deflated (8) entries"},
        {"cut-short", {}, "Incomplete Zip File"},
        {"not-zip", {}, "Incomplete Zip File"},
    };
}

} // namespace test
