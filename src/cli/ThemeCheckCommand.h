#pragma once
// kestrova-build --check: tells what is wrong with a theme's files before the phone does. The
// picture decoders live above the core, so the program hands the check in; a build takes its
// own quick look, which needs none.

#include "BuildManifest.h"
#include "CommandLine.h"
#include "media/ElementCheck.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using ThemeChecker = std::function<ThemeReport(const ThemeFiles&)>;

/// The chosen file of each slot: a slot chosen more than once keeps its last file.
ThemeFiles ManifestFiles(const BuildManifest& manifest);

/// The files of a theme archive, opened into stagingFolder as the editor opens a theme; scheme,
/// when given, receives the staged custom scheme, or an empty path for DeepBlue. Throws what
/// opening throws.
ThemeFiles ArchiveFiles(const std::string& archivePath, const std::string& stagingFolder,
                        std::string* scheme = nullptr);

/// Prints one line per element in slot order, one for the colour scheme and a tally. Returns 0 for
/// a theme fit for the phone, 1 when an element has an error or is missing, or when the theme
/// cannot be read.
int RunThemeCheck(const std::string& path, const ThemeChecker& check, std::ostream& out,
                  std::ostream& err);

/// True when the arguments ask for a check rather than a build.
bool AsksForCheck(const std::vector<std::string>& args);

/// kestrova-build's arguments when they ask for a check: "--check PATH" and nothing else.
int RunCheckCommand(const std::vector<std::string>& args, const ThemeChecker& check,
                    std::ostream& out, std::ostream& err);

/// The errors and warnings a quick look finds in the manifest's files, one line each, for a
/// build that goes on regardless.
void PrintBuildFindings(const BuildManifest& manifest, std::ostream& err);

/// kestrova-build's arguments when they ask for no check: builds, after printing the findings of
/// the manifest's files.
int RunBuildProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
