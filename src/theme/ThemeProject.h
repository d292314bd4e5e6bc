#pragma once
// A theme project: a folder that keeps a theme, finished or not, between runs. It holds the
// theme.ini manifest kestrova-build builds from, each chosen file under its element's name (the
// name it carries in the package) and SkinScheme.col when the scheme is a custom one. What
// kestrova-build --unpack writes is a project.

#include "ThemeManifest.h"
#include "model/ThemeDocument.h"
#include "system/AtomicFile.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view ProjectManifestFileName = "theme.ini";

/// The manifest a path stands for: the theme.ini in it when it is a folder, else the path.
std::string ProjectManifestPath(const std::string& path);

/// Creates the folder and those above it when missing. Throws StreamError when it cannot, or
/// when something other than a folder stands there.
void MakeProjectFolder(const std::string& folder);

/// One chosen slot of a project: the staged file whose bytes and time go into the folder under
/// its own name, the element's name and extension.
struct ProjectFile {
    int slot;
    std::string stagedPath;
};

/// What a project keeps of a theme: the bytes that would be packed, one file per chosen slot.
struct ThemeProject {
    ThemeMetadata Metadata;
    /// In choice order: where each slot's current file stands first in the package list.
    std::vector<ProjectFile> Files;
    std::string SchemeFile; // the staged custom scheme; empty for the built-in one
};

/// The project of a document: its texts, every slot's current staged file, and the custom
/// scheme when the theme packs it.
ThemeProject ProjectOfDocument(const ThemeDocument& document);

struct SavedProject {
    /// The file names written, in order; theme.ini comes last.
    std::vector<std::string> written;
    /// The project's own files that held the bytes and time they were to get already, untouched.
    std::vector<std::string> kept;
    /// The project's own files that it names no more, removed.
    std::vector<std::string> removed;
    /// theme.ini keys whose text a manifest line cannot carry exactly.
    std::vector<InexactValue> inexactValues;
};

/// Writes the project into folder, creating it when missing: each file whole or not at all,
/// theme.ini last, and every one of them on disk before any replaces an earlier one unless flush
/// is Flush::NotNeeded. A file the folder already holds as it is to be is left untouched. A
/// failure before the files are renamed into place leaves the folder as it was. The project's own
/// files are those that the theme.ini it replaces names under their element's names; of them, the
/// ones the project names no more are removed once the new theme.ini is in place. Nothing else in
/// the folder is touched: a file of a name the project writes that is not its own, a theme.ini that
/// is no manifest, or a symbolic link or folder in a target's place is refused, before anything is
/// written. Throws KestrovaError.
SavedProject WriteThemeProject(const std::string& folder, const ThemeProject& project,
                               Flush flush = Flush::ToDisk);
