/*
 * Runs kestrova-build's command line in the build program: prints help, hands --unpack to
 * RunThemeUnpack, refuses --check and otherwise builds a theme. A build reads the manifest once,
 * lets the optional look see it, then gives its texts, slot files and colour scheme to a
 * ThemeEditor working in a private staging folder and asks it to build. StreamReporter passes the
 * editor's status and warnings to the streams, and an error raised by a manifest line gets the
 * manifest's path and line number in front.
 */
#include "CommandLineBuild.h"

#include "BuildManifest.h"
#include "ThemeUnpack.h"
#include "editor/PrivateStagingFolder.h"
#include "editor/ThemeEditor.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"

#include <filesystem>
#include <stdexcept>

namespace {

constexpr std::string_view HelpText =
    "Builds a theme for the BenQ-Siemens EL71 from a manifest into OUTPUT_DIR/<title>.sdt\n"
    "(OUTPUT_DIR defaults to the current directory), deflating on THREADS threads (default:\n"
    "$KESTROVA_THREADS, else one per core, at most 8; the archive is the same either way).\n"
    "\n"
    "The manifest is a UTF-8 ini file:\n"
    "  [theme]   title, author, published (default: today), version (default 1.0),\n"
    "            vendor, price (default 0), url\n"
    "  [slots]   one line per chosen file, in choice order: SLOT=PATH, where SLOT is a\n"
    "            resource name such as idle_wallpaper or a slot number 0-37, and PATH is\n"
    "            relative to the manifest's folder; every one of the 38 slots needs a file\n"
    "  [scheme]  file=PATH for a colour scheme of your own; without it the default\n"
    "            DeepBlue scheme is packed\n"
    "\n"
    "--unpack takes THEME.sdt apart into DIR: its media under their entry names and a\n"
    "theme.ini from which kestrova-build builds the theme again. It replaces no file that DIR\n"
    "already holds unless --force is given.\n"
    "\n"
    "Exit status: 0 when the theme was built, 1 when it was not, 2 for a wrong command line.\n";

// The build's progress in the words the window's status bar uses.
std::string_view StatusText(BuildStatus status) {
    switch (status) {
    case BuildStatus::NotEnoughElements:
        return "Не хватает элементов темы!";
    case BuildStatus::NotAllSettings:
        return "Не все настройки темы установлены!";
    case BuildStatus::InProgress:
        return "В процессе...";
    case BuildStatus::Done:
        return "Сделано!!!";
    }
    return {};
}

class StreamReporter : public BuildReporter {
public:
    StreamReporter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void SetStatus(BuildStatus status) override {
        // Each status is flushed at once, so a pipe or script sees it as it happens and not only
        // at exit.
        out_ << StatusText(status) << '\n' << std::flush;
    }
    // The numeric progress is dropped; the command line shows status changes alone.
    void SetProgress(int) override {}
    void Warn(BuildWarning warning, const std::string& detail) override {
        switch (warning) {
        case BuildWarning::TitleNotPortable:
            err_ << "kestrova-build: warning: the title holds " << QuotedCharacters(detail)
                 << ", which a FAT memory card or Windows cannot hold in a file name: the "
                    "archive cannot be copied to such a card under that name\n";
            break;
        }
    }

private:
    // "\":\"" or "\":\" and \"*\"".
    static std::string QuotedCharacters(const std::string& characters) {
        // Each character is quoted on its own; the last two are joined by "and", earlier ones by
        // commas, so ":*?" gives the quoted colon, a comma, the quoted star, "and", then the
        // quoted question mark.
        std::string text;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (i > 0)
                text += i + 1 == characters.size() ? " and " : ", ";
            text += '"' + std::string(1, characters[i]) + '"';
        }
        return text;
    }

    std::ostream& out_;
    std::ostream& err_;
};

// Lists every unchosen slot as "number name", separated by commas; empty when every slot is
// chosen.
std::string MissingSlots(const ThemeDocument& document) {
    std::string names;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (!document.IsChosen(slot)) {
            if (!names.empty())
                names += ", ";
            names += std::to_string(slot) + " " + std::string(SlotNames[slot]);
        }
    return names;
}

int Build(const BuildManifest& manifest, const std::string& manifestPath, const CommandLine& line,
          std::ostream& out, std::ostream& err) {
    // Declared before the editor so that it is destroyed after it: the editor stages its files
    // into this folder's path.
    PrivateStagingFolder staging;
    ThemeEditor editor(staging.Path());
    // Each entry pairs a field with a member pointer into the manifest's metadata, so every text,
    // given or defaulted, is handed over.
    for (const MetadataFieldInfo& field : MetadataFields)
        editor.SetText(field.field, manifest.Metadata.*field.text);
    BuildOptions options;
    // Made absolute and normalised here, so the archive path printed at the end is complete:
    // "out/../x" becomes the current folder's x.
    options.outputDir = std::filesystem::absolute(line.outputDir).lexically_normal().string();
    options.packThreads = line.packThreads;

    // Runs one step taken from a manifest line and, on a KestrovaError, throws it again with
    // "manifest:line: " in front; other exceptions pass unchanged.
    auto onLine = [&](int number, auto stage) {
        try {
            stage();
        } catch (const KestrovaError& error) {
            throw KestrovaError(manifestPath + ":" + std::to_string(number) + ": " + error.what());
        }
    };
    for (const SlotChoice& choice : manifest.Choices)
        onLine(choice.line, [&] { editor.ChooseSlotFile(choice.slot, choice.path); });
    if (!manifest.SchemeFile.empty()) {
        // The scheme file is chosen first and the default turned off only after, so a refused file
        // ends the build with its line number before any setting changes.
        onLine(manifest.SchemeLine, [&] { editor.ChooseColourScheme(manifest.SchemeFile); });
        editor.SetUseDefaultScheme(false);
    }

    StreamReporter reporter(out, err);
    // A false result is taken for an incomplete theme, and every slot still without a file is
    // named.
    if (!editor.Build(options, reporter)) {
        err << "kestrova-build: the theme is incomplete; no file is chosen for slot "
            << MissingSlots(editor.Document()) << '\n';
        return 1;
    }
    // The path comes from the absolute output folder and the title as the editor holds it after
    // the build.
    out << "Theme archive: "
        << ThemeArchivePath(options.outputDir, editor.Document().Metadata().Title) << '\n';
    return 0;
}

} // namespace

int RunCommandLineBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                        const ManifestLook& look) {
    const CommandLine line = ParseCommandLine(args);
    // The problem is followed by the usage of the mode it concerns, as CheckMode sets it.
    if (!line.problem.empty()) {
        err << "kestrova-build: " << line.problem << '\n' << line.usage;
        return 2;
    }
    switch (line.mode) {
    case CommandMode::Help:
        out << CommandLineUsage << '\n' << HelpText;
        return 0;
    case CommandMode::Unpack:
        // ParseCommandLine has made sure of two non-empty operands, the archive and the folder.
        return RunThemeUnpack(line.operands[0], line.operands[1],
                              line.force ? ExistingFiles::Replaced : ExistingFiles::Refused, out,
                              err);
    case CommandMode::Check:
        // kestrova-check, which holds the picture decoders, runs it (CheckProgram.h).
        err << "kestrova-build: --check runs as kestrova-check\n";
        return 1;
    case CommandMode::Build:
        break;
    }
    const std::string& manifestPath = line.operands[0];
    // Inside the try, so a bad manifest, a failing look and a failing build all end as
    // "kestrova-build: ..." with status 1.
    try {
        // Read once: the look before the build sees the very manifest the build packs.
        const BuildManifest manifest = ReadBuildManifest(manifestPath, ReadUtcClock());
        if (look)
            look(manifest, err);
        return Build(manifest, manifestPath, line, out, err);
    } catch (const std::exception& error) {
        err << "kestrova-build: " << error.what() << '\n';
        return 1;
    }
}
