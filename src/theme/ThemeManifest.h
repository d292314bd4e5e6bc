#pragma once
// theme.ini, the manifest of a theme: a UTF-8 ini file with the theme's texts in [theme], one
// line per chosen file in [slots] (in choice order, a slot may repeat) and an optional [scheme].
// kestrova-build builds from it, --unpack writes it, and a theme project keeps its state in it.

#include "model/ThemeDocument.h"
#include "system/FileHandle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SlotChoice {
    int slot;
    std::string path; // resolved against the manifest's folder
    int line;         // the manifest line, for messages
};

/// What MissingFile::slot holds for the [scheme] file.
inline constexpr int SchemeFileSlot = -1;

/// A file the manifest names that is not there (or is no regular file).
struct MissingFile {
    int slot;            // or SchemeFileSlot
    std::string path;    // resolved against the manifest's folder
    int line;            // the manifest line
    std::string problem; // "<manifest>:<line>: file not found: \"media/ring.mid\""
};

struct ThemeManifest {
    ThemeMetadata Metadata;
    std::vector<SlotChoice> Choices;
    std::string SchemeFile; // empty: the default scheme
    int SchemeLine = 0;
    /// Only from a reader told that named files may be missing; their lines are not in Choices.
    std::vector<MissingFile> MissingFiles;
};

/// Whether a file the manifest names must be there: a build needs every one, while an
/// unfinished project opens with its gaps reported.
enum class NamedFiles { MustExist, MayBeMissing };

/// A manifest is a page of text; a file far larger is none, and is not read.
inline constexpr std::uint64_t MaxManifestSize = 16 << 20;

/// Reads and checks a manifest a line at a time, stopping at the first fault: every slot known,
/// and, unless told otherwise, every named file present. Unset texts keep the values of
/// defaults. A pipe, a device or a folder is refused without a wait, as is a file larger than
/// MaxManifestSize. Throws KestrovaError naming the manifest and the line at fault.
ThemeManifest ReadThemeManifest(const std::string& manifestPath, const ThemeMetadata& defaults,
                                NamedFiles files = NamedFiles::MustExist);

/// The same from a file already open, read from where it stands; files it names are looked
/// for beside manifestPath.
ThemeManifest ReadThemeManifest(FileHandle& file, const std::string& manifestPath,
                                const ThemeMetadata& defaults,
                                NamedFiles files = NamedFiles::MustExist);

/// The slot a [slots] key names: its resource name (any letter case) or its number; -1 if none.
int SlotFromManifestKey(std::string_view key);

/// What a manifest line cannot carry, and so carries otherwise.
enum class InexactText {
    LineBreaks,    // written as blanks
    NotInCodePage, // characters the theme's code page lacks, or control characters, which no
                   // build writes: as "_"
};

struct InexactValue {
    std::string key;
    InexactText why;
};

/// Writes a manifest's text: each value as it reads back, and what cannot is said.
class ThemeManifestWriter {
public:
    void Section(std::string_view name);
    /// A line whose value reads back exactly, line breaks aside.
    void Line(std::string_view key, const std::string& value);
    /// A line of [theme] as a build can write it into config.spc: what Windows-1251 cannot
    /// carry becomes "_".
    void TextLine(std::string_view key, const std::string& value);
    void Comment(std::string_view text);

    const std::string& Text() const { return text_; }
    const std::vector<InexactValue>& Inexact() const { return inexact_; }

private:
    void Tell(std::string_view key, const std::vector<InexactText>& inexact);

    std::string text_;
    std::vector<InexactValue> inexact_;
};
