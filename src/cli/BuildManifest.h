#pragma once
// The command-line builder's manifest: a UTF-8 ini file with the theme's texts in [theme], one
// line per chosen file in [slots] (in choice order, a slot may repeat) and an optional [scheme].

#include "editor/StartTime.h"
#include "model/ThemeDocument.h"
#include "system/FileHandle.h"

#include <cstdint>
#include <string>
#include <vector>

struct SlotChoice {
    int slot;
    std::string path; // resolved against the manifest's folder
    int line;         // the manifest line, for messages
};

struct BuildManifest {
    ThemeMetadata Metadata;
    std::vector<SlotChoice> Choices;
    std::string SchemeFile; // empty: the default scheme
    int SchemeLine = 0;
};

/// A manifest is a page of text; a file far larger is none, and is not read.
inline constexpr std::uint64_t MaxManifestSize = 16 << 20;

/// Reads and checks a manifest a line at a time, stopping at the first fault: every slot known,
/// every named file present. Unset texts keep the editor's initial values, and the publication
/// date defaults to today's as the editor gives it. A pipe, a device or a folder is refused
/// without a wait, as is a file larger than MaxManifestSize. Throws KestrovaError naming the
/// manifest and the line at fault.
BuildManifest ReadBuildManifest(const std::string& manifestPath, const UtcTime& today);

/// The same from a file already open, read from where it stands; files it names are looked
/// for beside manifestPath.
BuildManifest ReadBuildManifest(FileHandle& file, const std::string& manifestPath,
                                const UtcTime& today);

/// The slot a [slots] key names: its resource name (any letter case) or its number; -1 if none.
int SlotFromManifestKey(std::string_view key);
