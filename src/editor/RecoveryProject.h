#pragma once
// What a recovery folder holds: the theme written as a project, and beside it a marker naming
// the project the theme was opened from or saved as, so that a restored theme is bound to it
// again and a recovery its project has since been saved over is not offered.

#include "model/ThemeDocument.h"

#include <string>

/// The marker's name in a recovery folder.
inline constexpr const char* RecoveryMarkerFile = "recovery.ini";

/// Writes document into folder as a project (WriteThemeProject), after a marker naming project,
/// the project's folder or empty for a theme that is none, and where the files came from
/// (RecoveryOrigins). Only the files that changed since the last write into folder are written,
/// and none is flushed to disk. Throws KestrovaError.
void WriteRecovery(const std::string& folder, const ThemeDocument& document,
                   const std::string& project);

/// The project the marker of the recovery in folder names; empty when it names none or cannot
/// be read.
std::string RecoveryProjectOf(const std::string& folder);

/// Whether the recovery in folder was written before its project was last saved, so that the
/// project holds what it would give back or more.
bool RecoveryOutdated(const std::string& folder);
