#include "ThemeManifest.h"

#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "system/PathNames.h"
#include "system/SystemCalls.h"
#include "text/AsciiCase.h"
#include "text/CodePage.h"
#include "text/IniFile.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace {

// What every ZIP archive, and so every theme, starts with: a local file header.
constexpr std::string_view ZipSignature("PK\x03\x04", 4);

std::string ManifestFolder(const std::string& manifestPath) {
    return IsBareName(manifestPath) ? "." : std::string(FolderPart(manifestPath));
}

std::string Resolve(const std::string& folder, const std::string& path) {
    if (!path.empty() && path.front() == PathSeparator)
        return path;
    return JoinPath(folder, path);
}

KestrovaError CannotRead(const std::string& manifestPath, const std::string& reason) {
    return KestrovaError("cannot read manifest \"" + manifestPath + "\": " + reason);
}

std::string TooLarge() {
    return "it is larger than " + std::to_string(MaxManifestSize >> 20) +
           " MiB, the most a manifest may be";
}

// Hands out a manifest's lines one at a time, reading the file in pieces as they are needed, so
// a manifest at fault is read no further than its first fault.
class ManifestLines {
public:
    ManifestLines(FileHandle& file, const std::string& manifestPath)
        : file_(file), path_(manifestPath) {}

    /// The next line, without its LF, valid until the next call; false after the last.
    bool Next(std::string_view& line) {
        // Only the bytes read since the last look are searched, so a long line costs no more.
        std::size_t from = start_;
        for (;;) {
            std::size_t end = buffer_.find('\n', from);
            if (end != std::string::npos || (ended_ && start_ < buffer_.size())) {
                end = std::min(end, buffer_.size());
                line = std::string_view(buffer_).substr(start_, end - start_);
                start_ = end + 1;
                return true;
            }
            if (ended_)
                return false;
            buffer_.erase(0, start_);
            start_ = 0;
            from = buffer_.size();
            ReadPiece();
        }
    }

private:
    void ReadPiece() {
        constexpr std::size_t PieceSize = 64 * 1024;
        const std::size_t kept = buffer_.size();
        buffer_.resize(kept + PieceSize);
        const ssize_t got = file_.ReadFull(buffer_.data() + kept, PieceSize);
        if (got < 0)
            throw CannotRead(path_, InOutError::FromErrno(errno).what());
        buffer_.resize(kept + static_cast<std::size_t>(got));
        ended_ = static_cast<std::size_t>(got) < PieceSize;
        // The file may have grown since its size was looked at.
        total_ += static_cast<std::uint64_t>(got);
        if (total_ > MaxManifestSize)
            throw CannotRead(path_, TooLarge());
    }

    FileHandle& file_;
    const std::string& path_;
    std::string buffer_;
    std::size_t start_ = 0;
    std::uint64_t total_ = 0;
    bool ended_ = false;
};

class ManifestReader {
public:
    ManifestReader(std::string path, NamedFiles files) : path_(std::move(path)), files_(files) {}

    [[noreturn]] void Fail(int line, const std::string& problem) const {
        throw KestrovaError(path_ + ":" + std::to_string(line) + ": " + problem);
    }

    // A file the manifest names must be there before anything is staged; an unfinished
    // project's reader takes the ones that are not as gaps to report. Empty when it is missing.
    std::string ExistingFile(const IniEntry& entry, int slot) {
        if (entry.value.empty())
            Fail(entry.line, "no file given for \"" + entry.key + "\"");
        std::string resolved = Resolve(ManifestFolder(path_), entry.value);
        struct stat info {};
        std::string problem;
        if (Sys.Stat(resolved.c_str(), &info) != 0)
            problem = "file not found: \"" + entry.value + "\"";
        else if (!S_ISREG(info.st_mode))
            problem = "not a file: \"" + entry.value + "\"";
        if (problem.empty())
            return resolved;
        if (files_ == NamedFiles::MustExist)
            Fail(entry.line, problem);
        missing_.push_back(MissingFile{slot, resolved, entry.line,
                                       path_ + ":" + std::to_string(entry.line) + ": " + problem});
        return {};
    }

    std::vector<MissingFile> TakeMissing() { return std::move(missing_); }

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    NamedFiles files_;
    std::vector<MissingFile> missing_;
};

} // namespace

int SlotFromManifestKey(std::string_view key) {
    if (!key.empty() && key.size() <= 2 &&
        std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int slot = std::stoi(std::string(key));
        return slot < SlotCount ? slot : -1;
    }
    std::string lower = AsciiLowered(key);
    for (int slot = 0; slot < SlotCount; ++slot)
        if (SlotNames[slot] == lower)
            return slot;
    return -1;
}

ThemeManifest ReadThemeManifest(const std::string& manifestPath, const ThemeMetadata& defaults,
                                NamedFiles files) {
    // Without waiting: a named pipe given as the manifest must not hold the build until someone
    // writes to it. It is refused below, as is a device that never ends.
    FileHandle file = FileHandle::Open(manifestPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (!file.IsOpen() || Sys.Fstat(file.Fd(), &info) != 0)
        throw CannotRead(manifestPath, InOutError::FromErrno(errno).what());
    if (!S_ISREG(info.st_mode))
        throw CannotRead(manifestPath, "it is not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > MaxManifestSize)
        throw CannotRead(manifestPath, TooLarge());
    return ReadThemeManifest(file, manifestPath, defaults, files);
}

ThemeManifest ReadThemeManifest(FileHandle& file, const std::string& manifestPath,
                                const ThemeMetadata& defaults, NamedFiles files) {
    ManifestReader reader(manifestPath, files);
    ThemeManifest manifest;
    manifest.Metadata = defaults;
    std::map<std::string, std::string*> themeKeys;
    for (const MetadataFieldInfo& field : MetadataFields)
        if (!field.manifestKey.empty())
            themeKeys.emplace(field.manifestKey, &(manifest.Metadata.*field.text));
    std::map<std::string, int> seen; // [theme] and [scheme] keys given once only
    bool hasTheme = false;

    ManifestLines lines(file, manifestPath);
    IniLineReader ini(InlineComments::Stripped);
    std::string_view text;
    for (int line = 1; lines.Next(text); ++line) {
        if (line == 1 && text.substr(0, ZipSignature.size()) == ZipSignature)
            throw KestrovaError(manifestPath +
                                ": this is a theme archive, not a manifest; kestrova-build "
                                "--check checks it and --unpack takes it apart");
        // The ini reader would take the whole file as Windows-1251 for one stray byte, and a
        // Cyrillic title would come out garbled without a word.
        if (!IsValidUtf8(text))
            reader.Fail(line, "a byte on this line is not UTF-8; save the manifest as UTF-8");
        const IniLine parsed = ini.Read(text);
        // The profile reader passes over stray lines; here they are mistakes.
        if (const auto* stray = std::get_if<IniStrayLine>(&parsed)) {
            if (stray->beforeAnySection)
                reader.Fail(line, "\"" + stray->text + "\" stands before any section");
            reader.Fail(line, "no \"=\" on this line: \"" + stray->text + "\"");
        }
        if (const auto* section = std::get_if<IniSection>(&parsed))
            hasTheme = hasTheme || AsciiLowered(section->name) == "theme";
        const auto* entry = std::get_if<IniEntry>(&parsed);
        if (!entry)
            continue;
        const std::string section = AsciiLowered(entry->section);
        const std::string key = AsciiLowered(entry->key);
        if (section == "theme" || section == "scheme") {
            std::string where = "[" + section + "] " + key;
            if (auto [it, fresh] = seen.emplace(where, line); !fresh)
                reader.Fail(line, "\"" + entry->key + "\" is already given on line " +
                                      std::to_string(it->second));
        }
        if (section == "theme") {
            auto field = themeKeys.find(key);
            if (field == themeKeys.end())
                reader.Fail(line, "unknown key \"" + entry->key + "\" in [theme]");
            *field->second = entry->value;
        } else if (section == "slots") {
            int slot = SlotFromManifestKey(entry->key);
            if (slot < 0)
                reader.Fail(line, "unknown slot \"" + entry->key + "\"");
            if (std::string path = reader.ExistingFile(*entry, slot); !path.empty())
                manifest.Choices.push_back(SlotChoice{slot, std::move(path), line});
        } else if (section == "scheme") {
            if (key != "file")
                reader.Fail(line, "unknown key \"" + entry->key + "\" in [scheme]");
            manifest.SchemeFile = reader.ExistingFile(*entry, SchemeFileSlot);
            manifest.SchemeLine = manifest.SchemeFile.empty() ? 0 : line;
        } else {
            reader.Fail(line, "unknown section [" + entry->section + "]");
        }
    }
    // Without it the title is empty and the archive a hidden ".sdt"; "title=" alone is a choice.
    if (!hasTheme)
        throw KestrovaError(manifestPath + ": the manifest has no [theme] section");
    manifest.MissingFiles = reader.TakeMissing();
    return manifest;
}

namespace {

bool ReadsBackAs(const std::string& written, const std::string& text) {
    IniFile ini = IniFile::Parse("[s]\nk=" + written + "\n", InlineComments::Stripped);
    return ini.Entries().size() == 1 && ini.Entries()[0].value == text;
}

// A manifest value that reads back as the text: bare when it can be, else in whichever quotes
// keep blanks at its ends and a " ;" inside from being taken for a remark. A line cannot hold
// a line break, so those become blanks and the caller is told.
std::string ManifestValue(std::string text, std::vector<InexactText>& inexact) {
    bool lineBreaks = false;
    for (char& c : text)
        if (c == '\n' || c == '\r') {
            c = ' ';
            lineBreaks = true;
        }
    if (lineBreaks)
        inexact.push_back(InexactText::LineBreaks);
    for (std::string written : {text, "\"" + text + "\"", "'" + text + "'"})
        if (ReadsBackAs(written, text))
            return written;
    if (!lineBreaks)
        inexact.push_back(InexactText::LineBreaks);
    return text;
}

// A theme's text as a rebuild can write it into config.spc (ThemeTextBytes): what Windows-1251
// lacks (U+FFFD for a byte it leaves undefined, say) and control characters other than tab and
// line breaks become "_", and the caller is told.
std::string CodePageText(const std::string& text, std::vector<InexactText>& inexact) {
    std::string written =
        ToUtf8(FromUtf8(text, CodePage::Windows1251, '_').bytes, CodePage::Windows1251);
    // In UTF-8 these are single bytes: no byte of a longer character is below 0x80.
    for (char& c : written) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F)
            c = '_';
    }
    if (written != text)
        inexact.push_back(InexactText::NotInCodePage);
    return written;
}

} // namespace

void ThemeManifestWriter::Section(std::string_view name) {
    if (!text_.empty())
        text_ += "\n";
    // Appended piece by piece: GCC 12 at -O3 warns wrongly about "[" + std::string.
    text_ += '[';
    text_ += name;
    text_ += "]\n";
}

void ThemeManifestWriter::Line(std::string_view key, const std::string& value) {
    std::vector<InexactText> inexact;
    text_ += std::string(key) + "=" + ManifestValue(value, inexact) + "\n";
    Tell(key, inexact);
}

void ThemeManifestWriter::TextLine(std::string_view key, const std::string& value) {
    std::vector<InexactText> inexact;
    text_ += std::string(key) + "=" + ManifestValue(CodePageText(value, inexact), inexact) + "\n";
    Tell(key, inexact);
}

void ThemeManifestWriter::Comment(std::string_view text) {
    text_ += "; " + std::string(text) + "\n";
}

void ThemeManifestWriter::Tell(std::string_view key, const std::vector<InexactText>& inexact) {
    for (InexactText why : inexact)
        inexact_.push_back(InexactValue{std::string(key), why});
}
