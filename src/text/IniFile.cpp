/*
 * Parses ini text into ordered lists of entries, section headers and stray lines, and reads files
 * into that parse. Parse strips a leading byte-order mark and decodes text that is not UTF-8 as
 * Windows-1251. It then feeds each LF-separated line to a single IniLineReader, whose current
 * section and line counter carry over from line to line, so lines must be fed in order. Each kind
 * of line the reader returns goes into its own vector, and blank and comment lines are dropped.
 * ReadString scans the entries in file order, so the first of a repeated key wins.
 */
#include "IniFile.h"

#include "AsciiCase.h"
#include "CodePage.h"
#include "Utf8.h"
#include "system/Errors.h"
#include "system/FileHandle.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

// Only space and tab count as blanks. Read removes a CR before trimming; any other whitespace
// stays in keys and values.
constexpr std::string_view Blanks = " \t";

// An empty or all-blank text gives an empty view. Otherwise last is at or after first, so the
// result holds at least one character.
std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// Removes one pair only, and only when both ends are the same quote character. Mismatched ends and
// a lone quote character are kept as they are.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A value up to a ";" that starts it or follows a blank, outside an enclosing pair of quotes.
std::string_view WithoutInlineComment(std::string_view value) {
    // When the value opens with a quote that later closes, the search starts after the closing
    // quote, so a ";" inside the quotes survives. With no closing quote, the whole value is
    // searched.
    std::size_t from = 0;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        std::size_t close = value.find(value.front(), 1);
        if (close != std::string_view::npos)
            from = close + 1;
    }
    // A ";" glued to text, as in a;b, stays part of the value. A ";" at position 0 cuts everything
    // and gives an empty value.
    for (std::size_t i = from; i < value.size(); ++i)
        if (value[i] == ';' && (i == 0 || value[i - 1] == ' ' || value[i - 1] == '\t'))
            return value.substr(0, i);
    return value;
}

// The first maxChars characters of valid UTF-8 text; continuation bytes never start one.
std::string CutToCharacters(const std::string& text, std::size_t maxChars) {
    // Counts sequences, not bytes. With maxChars 2 and three two-byte characters, the loop returns
    // at i = 4. Each ill-formed byte counts as one character.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); i += Utf8SequenceAt(text, i).length) {
        if (chars == maxChars)
            return text.substr(0, i);
        ++chars;
    }
    return text;
}

// Gives the content with error 0, or an empty string with the errno of the failed open or read.
// Only error tells an empty file from a failure.
std::string ReadWholeFile(const std::string& path, int& error) {
    FileHandle file = FileHandle::Open(path.c_str(), O_RDONLY);
    if (!file.IsOpen()) {
        error = errno;
        return {};
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        ssize_t n = file.ReadFull(buffer, sizeof buffer);
        if (n < 0) {
            error = errno;
            return {};
        }
        content.append(buffer, static_cast<std::size_t>(n));
        // The loop stops at the first read shorter than the buffer and takes that as the end of
        // the file.
        if (static_cast<std::size_t>(n) < sizeof buffer)
            break;
    }
    error = 0;
    return content;
}

} // namespace

// lineNumber_ counts every line passed in, blank and comment lines too, so the numbers match the
// file's lines.
IniLine IniLineReader::Read(std::string_view line) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (++lineNumber_ == 1 && line.substr(0, Bom.size()) == Bom)
        line.remove_prefix(Bom.size());
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    line = Trim(line);
    // Only a ";" that starts the trimmed line makes a comment line. Comment lines and blank lines
    // give monostate.
    if (line.empty() || line.front() == ';')
        return {};
    if (line.front() == '[') {
        // A header with no "]" takes the rest of the line as its name, so "[Main" gives Main. Text
        // after the "]" is ignored.
        std::size_t close = line.find(']');
        section_ = std::string(Trim(
            line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        // An empty name, as in "[]", still opens a section, so the key lines after it become
        // entries.
        inSection_ = true;
        return IniSection{section_, lineNumber_};
    }
    // The first "=" splits the line, so a=b=c gives key a and value b=c.
    std::size_t equals = line.find('=');
    // Lines outside any section and lines without "=" carry no value.
    if (!inSection_ || equals == std::string_view::npos)
        return IniStrayLine{lineNumber_, !inSection_, std::string(line)};
    std::string_view value = Trim(line.substr(equals + 1));
    if (comments_ == InlineComments::Stripped)
        value = Trim(WithoutInlineComment(value));
    // Quotes come off after the inline comment is cut and the value trimmed, so "x" ; note gives x
    // when comments are stripped.
    return IniEntry{section_, std::string(Trim(line.substr(0, equals))),
                    std::string(Unquote(value)), lineNumber_};
}

IniFile IniFile::Parse(std::string_view text, InlineComments comments) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (text.substr(0, Bom.size()) == Bom)
        text.remove_prefix(Bom.size());
    // Files made on a Russian Windows system come in its ANSI code page.
    std::string utf8 = IsValidUtf8(text) ? std::string(text) : ToUtf8(text, CodePage::Windows1251);

    IniFile ini;
    IniLineReader reader(comments);
    // rest moves past each LF. A text ending in LF yields no empty last line, because the loop
    // stops once rest is empty.
    std::string_view rest = utf8;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        IniLine line = reader.Read(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (auto* section = std::get_if<IniSection>(&line))
            ini.sections_.push_back(std::move(*section));
        else if (auto* entry = std::get_if<IniEntry>(&line))
            ini.entries_.push_back(std::move(*entry));
        else if (auto* stray = std::get_if<IniStrayLine>(&line))
            ini.strayLines_.push_back(std::move(*stray));
    }
    return ini;
}

// Any read error gives an empty IniFile, and inline comments are kept because Parse's default is
// used.
IniFile IniFile::Load(const std::string& path) {
    int error = 0;
    std::string content = ReadWholeFile(path, error);
    return error == 0 ? Parse(content) : IniFile();
}

IniFile IniFile::LoadExisting(const std::string& path, InlineComments comments) {
    int error = 0;
    std::string content = ReadWholeFile(path, error);
    if (error != 0)
        throw InOutError::FromErrno(error);
    return Parse(content, comments);
}

// Case folding is ASCII-only, so Cyrillic sections and keys must match byte for byte.
std::string IniFile::ReadString(std::string_view section, std::string_view key) const {
    for (const IniEntry& entry : entries_)
        if (SameIgnoringAsciiCase(entry.section, section) && SameIgnoringAsciiCase(entry.key, key))
            return CutToCharacters(entry.value, MaxValueLength);
    return {};
}
