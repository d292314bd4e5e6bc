#pragma once
// kestrova-build --unpack: takes a theme archive apart into a folder of media and a theme.ini
// manifest, so that kestrova-build builds the theme again from it.

#include "theme/ThemeArchiveReader.h"
#include "theme/ThemeContents.h"
#include "theme/ThemeManifest.h"

#include <ostream>
#include <string>
#include <vector>

enum class UnpackedScheme {
    Default, // the archive's scheme is the DeepBlue one the build packs anyway
    Custom,  // written as SkinScheme.col and named in [scheme]
    Missing, // the archive has none; a rebuild packs DeepBlue
};

/// What an unpack does with files of the names it writes that the folder already holds.
enum class ExistingFiles { Refused, Replaced };

struct UnpackResult : ThemeGaps {
    /// The files written into the folder, in order; theme.ini comes last.
    std::vector<std::string> written;
    /// Those of them that replaced a file of the same name, in the same order.
    std::vector<std::string> replaced;
    UnpackedScheme scheme = UnpackedScheme::Missing;
    /// theme.ini keys whose text a manifest line cannot carry exactly.
    std::vector<InexactValue> inexactValues;
};

/// Reads the archive whole first, so a damaged or hostile one writes nothing, then creates the
/// folder if it is missing and writes the slots' files under their entry names, each with its
/// entry's time, SkinScheme.col when it is not DeepBlue, and theme.ini. Unless told to replace
/// them, it refuses a folder that holds a file of any of those names before it writes anything.
/// Throws KestrovaError.
UnpackResult UnpackTheme(const std::string& archivePath, const std::string& folder,
                         ExistingFiles existing = ExistingFiles::Refused,
                         const ThemeArchiveLimits& limits = {});

/// kestrova-build --unpack: the exit status, as RunCommandLineBuild's.
int RunThemeUnpack(const std::string& archivePath, const std::string& folder,
                   ExistingFiles existing, std::ostream& out, std::ostream& err);
