#pragma once
// kestrova-build: builds the theme a manifest describes, through the same staging and build as
// the editor, for people who make many themes or script them.

#include "BuildManifest.h"
#include "CommandLine.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

/// What a build does with the manifest it has read before it builds (a quick look at the
/// files, say); it reads the manifest only once.
using ManifestLook = std::function<void(const BuildManifest& manifest, std::ostream& err)>;

/// Runs the command with its arguments (without the program name): a build, --unpack or --help;
/// --check runs as a program of its own (CheckProgram.h). Returns the exit status: 0 when the
/// theme was built, 1 when it was not, 2 for a wrong command line.
int RunCommandLineBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                        const ManifestLook& look = {});
