#pragma once
// kestrova-build --screens: the phone's screens of a theme, as a PNG sheet or a GIF tour, for
// sharing without the window. Drawing them takes Qt, so the program hands the drawing in, as
// kestrova-check does for --check.

#include "media/ElementCheck.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class PrivateStagingFolder;

inline constexpr std::string_view ScreensHelpText =
    "\n"
    "kestrova-build --screens THEME OUT.png|OUT.gif draws the theme's elements on every phone\n"
    "screen, as the editor's window \"Phone screens\" shows them: OUT.png gets a sheet of every\n"
    "screen with its name, OUT.gif a tour that shows one screen after another with its\n"
    "animations playing. THEME is a THEME.sdt, a MANIFEST.ini or a folder with a theme.ini in\n"
    "it; elements without a file are drawn hatched. The phone's own texts are in Russian for a\n"
    "Russian locale, in English otherwise.\n";

/// What the file written holds, chosen by its extension.
enum class ScreensFormat { Sheet, Tour };

/// A slot whose file could not be drawn, and why: its element shows hatched.
struct ScreensProblem {
    int slot;
    std::string message;
};

/// Draws the theme's screens and writes them to the path, replacing a file there only once all
/// is written; throws KestrovaError when it cannot.
using ScreensWriter = std::function<std::vector<ScreensProblem>(
    const ThemeFiles& files, ScreensFormat format, const std::string& path)>;

/// ".png" (a sheet) or ".gif" (a tour) in any letter case; nullopt for any other.
std::optional<ScreensFormat> ScreensFormatOf(std::string_view path);

/// The files of the theme at path: a .sdt, opened into a staging folder made in staging as the
/// editor opens a theme; a manifest; or a folder, by the theme.ini in it. A manifest may leave
/// elements out. Throws what opening or reading throws.
ThemeFiles ScreensSourceFiles(const std::string& path,
                              std::optional<PrivateStagingFolder>& staging);

/// True when the arguments ask for the screens.
bool AsksForScreens(const std::vector<std::string>& args);

/// kestrova-build's arguments when they ask for the screens: "--screens SOURCE OUT" and nothing
/// else. 0 once written; 1, with nothing written, when the extension is unknown or the theme
/// cannot be read or drawn; 2 for a wrong command line.
int RunScreensCommand(const std::vector<std::string>& args, const ScreensWriter& write,
                      std::ostream& out, std::ostream& err);
