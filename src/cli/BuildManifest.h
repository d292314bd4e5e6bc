#pragma once
// The command-line builder's manifest: theme.ini (theme/ThemeManifest.h), every file it names
// there before anything is staged.

#include "editor/StartTime.h"
#include "theme/ThemeManifest.h"

#include <string>

using BuildManifest = ThemeManifest;

/// Unset texts keep the editor's initial values, and the publication date defaults to today's
/// as the editor gives it. Throws KestrovaError naming the manifest and the line at fault.
inline BuildManifest ReadBuildManifest(const std::string& manifestPath, const UtcTime& today) {
    ThemeMetadata defaults;
    defaults.Published = DefaultPublicationDate(today);
    return ReadThemeManifest(manifestPath, defaults);
}

/// The same from a file already open, read from where it stands.
inline BuildManifest ReadBuildManifest(FileHandle& file, const std::string& manifestPath,
                                       const UtcTime& today) {
    ThemeMetadata defaults;
    defaults.Published = DefaultPublicationDate(today);
    return ReadThemeManifest(file, manifestPath, defaults);
}
