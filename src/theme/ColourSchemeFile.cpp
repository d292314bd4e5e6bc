/*
 * Reads, checks and writes the colour-scheme text format: a title line, key lines, a Data line,
 * then fixed-width rows. ReadOnto splits the bytes into LF lines and hands each one to a
 * LineReader. The LineReader fills a ColourSchemeReading on top of a base model and names faults.
 * ReadOnto then checks the stored Length and CRC against the bytes after the Data line. Problems
 * are collected with their line numbers instead of ending the read. WriteColourScheme builds the
 * same layout from a model, and DefaultColourSchemeModel is the built-in text read through this
 * same parser.
 */
#include "ColourSchemeFile.h"

#include "ColourScheme.h"
#include "system/Errors.h"
#include "system/FileHandle.h"
#include "system/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// Lines are counted from 1. The last row stands at LastLine, and the first line after it is
// reported as extra.
constexpr int LastLine = ColourSchemeHeaderLines + ColourSchemeRowCount;
constexpr std::string_view SchemeWord = "ColourScheme";
// Key lines put their value at this column, so KeyLine("ID", "7") gives ID, six spaces, then 7.
constexpr std::size_t KeyColumn = 8;
// Four three-digit fields with one space between each: 4 × 3 digits + 3 spaces = 15.
constexpr std::size_t RowLength = 15; // "255 255 255 100"

// Bytes below 0x20 and DEL count as control characters. Bytes from 0x80 up pass, so a UTF-8 name
// is accepted as it stands.
bool HasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Only the whole text as plain digits counts. An empty text, trailing characters, a sign, or a
// value out of Number's range each give nullopt.
template <typename Number> std::optional<Number> DecimalNumber(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line.resize(KeyColumn, ' ');
    line += value;
    line += '\n';
    return line;
}

// Values above 999 are written as 999, so every field keeps exactly three digits. For example, 7
// becomes 007.
void AppendThreeDigits(std::string& text, unsigned value) {
    value = std::min(value, 999u);
    text += static_cast<char>('0' + value / 100);
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

// Reads one line's text, without its line end, into the reading, and names the fault when the
// line breaks the format. Length and CRC are kept to be compared with the data at the end.
class LineReader {
public:
    explicit LineReader(ColourSchemeReading& reading) : reading_(reading) {}

    std::optional<SchemeFault> Read(int line, std::string_view text) {
        if (line == 1)
            return ReadTitle(text);
        if (line < ColourSchemeHeaderLines)
            return ReadKeyLine(line, text);
        if (line == ColourSchemeHeaderLines)
            return text == "Data" ? std::nullopt : std::optional(sfNoDataLine);
        return ReadRow(line - ColourSchemeHeaderLines - 1, text);
    }

    // Length and CRC when they were read as numbers.
    bool lengthRead = false;
    bool crcRead = false;
    // A stored Length within 64 bits and a CRC within 32 bits parse; any larger number is a bad
    // value.
    std::uint64_t length = 0;
    std::uint32_t crc = 0;

private:
    // ColourSchemeX is not a scheme. ColourScheme alone, or followed only by a space, has a bad
    // name. A name may itself begin with further spaces.
    std::optional<SchemeFault> ReadTitle(std::string_view text) {
        if (!text.starts_with(SchemeWord))
            return sfNotAScheme;
        text.remove_prefix(SchemeWord.size());
        if (text.empty())
            return sfBadName;
        if (text.front() != ' ')
            return sfNotAScheme;
        text.remove_prefix(1);
        if (text.empty() || HasControlCharacters(text))
            return sfBadName;
        reading_.Scheme.Name = text;
        return std::nullopt;
    }

    // The expected key is taken from ColourSchemeKeys by line, so keys must stand in that order.
    // Only spaces may follow a key up to column 8, so "Length  1234" gives value 1234 and "ID 5"
    // is too short.
    std::optional<SchemeFault> ReadKeyLine(int line, std::string_view text) {
        const std::string_view key = ColourSchemeKeys[line - 2];
        if (text.size() < KeyColumn || !text.starts_with(key) ||
            text.substr(key.size(), KeyColumn - key.size()).find_first_not_of(' ') !=
                std::string_view::npos)
            return sfBadKey;
        const std::string_view value = text.substr(KeyColumn);
        // Length and CRC text are stored before the value is checked, so the reading keeps even a
        // malformed value as it was written.
        if (key == "Length")
            reading_.Length = value;
        if (key == "CRC")
            reading_.Crc = value;
        // A value that starts with a space means the padding ran past column 8.
        if (value.empty() || value.front() == ' ' || HasControlCharacters(value))
            return sfBadValue;
        if (key == "ID")
            reading_.Scheme.Id = value;
        else if (key == "Version")
            reading_.Scheme.Version = value;
        else if (key == "Length")
            return Keep(DecimalNumber<std::uint64_t>(value), length, lengthRead);
        else if (key == "CRC")
            return Keep(DecimalNumber<std::uint32_t>(value), crc, crcRead);
        return std::nullopt;
    }

    // Stores the number and marks it read only when it parsed. A bad value leaves it unread, so
    // ReadOnto reports no mismatch for it.
    template <typename Number>
    static std::optional<SchemeFault> Keep(std::optional<Number> value, Number& into, bool& read) {
        if (!value)
            return sfBadValue;
        into = *value;
        read = true;
        return std::nullopt;
    }

    // "034 170 221 100" passes. "34 170 221 100" fails on length. "034,170 221 100" fails the
    // separator check.
    std::optional<SchemeFault> ReadRow(int row, std::string_view text) {
        if (text.size() != RowLength)
            return sfBadRow;
        unsigned values[4];
        for (int i = 0; i < 4; ++i) {
            const std::string_view digits = text.substr(std::size_t(i) * 4, 3);
            if (i < 3 && text[std::size_t(i) * 4 + 3] != ' ')
                return sfBadRow;
            if (digits.find_first_not_of("0123456789") != std::string_view::npos)
                return sfBadRow;
            // Three checked digits always parse, so the optional holds a value here.
            values[i] = *DecimalNumber<unsigned>(digits);
        }
        // Only the three components are limited to 255; the fourth value may run from 0 to 999.
        if (std::max({values[0], values[1], values[2]}) > 255)
            return sfComponentOver255;
        // row stays below ColourSchemeRowCount because ReadOnto never passes a line beyond
        // LastLine.
        reading_.Scheme.Rows[std::size_t(row)] = {std::uint8_t(values[0]), std::uint8_t(values[1]),
                                                  std::uint8_t(values[2]),
                                                  std::uint16_t(values[3])};
        return std::nullopt;
    }

    ColourSchemeReading& reading_;
};

ColourSchemeReading ReadOnto(std::string_view bytes, const ColourSchemeModel& base) {
    ColourSchemeReading reading;
    reading.Scheme = base;
    if (bytes.empty() || bytes.size() > MaxColourSchemeFileSize) {
        reading.Problems.push_back({0, bytes.empty() ? sfEmpty : sfTooLarge});
        return reading;
    }

    LineReader reader(reading);
    auto& problems = reading.Problems;
    bool carriageReturnSeen = false;
    // Stays at the end of the bytes when the Data line is never reached. A short file therefore
    // gets DataSize 0 and the CRC of no bytes.
    std::size_t dataStart = bytes.size();
    std::size_t position = 0;
    int line = 0;
    while (position < bytes.size()) {
        // The check comes before reading, so the first line past the rows is reported and nothing
        // after it is read.
        if (++line > LastLine) {
            problems.push_back({line, sfExtraLines});
            break;
        }
        std::size_t end = bytes.find('\n', position);
        const bool lineFeed = end != std::string_view::npos;
        end = lineFeed ? end : bytes.size();
        std::string_view text = bytes.substr(position, end - position);
        position = lineFeed ? end + 1 : end;
        // The data starts just after the Data line's LF. Length and CRC therefore cover the rows
        // with their line ends, including any CR.
        if (line == ColourSchemeHeaderLines)
            dataStart = position;

        // Reported once: a file with CR LF ends has them on every line.
        if (text.ends_with('\r')) {
            if (!carriageReturnSeen)
                problems.push_back({line, sfCarriageReturn});
            carriageReturnSeen = true;
            text.remove_suffix(1);
        }
        if (auto fault = reader.Read(line, text))
            problems.push_back({line, *fault});
        // Only the last row's missing LF is reported here; a file that ends earlier is reported as
        // too short instead.
        if (line == LastLine && !lineFeed)
            problems.push_back({line, sfNoFinalLineBreak});
    }
    if (line < LastLine)
        problems.push_back({line + 1, sfTooShort});

    const std::string_view data = bytes.substr(dataStart);
    reading.DataSize = data.size();
    reading.DataCrc = ColourSchemeCrc(data);
    if (reader.lengthRead) {
        reading.LengthMatches = reader.length == reading.DataSize;
        if (!reading.LengthMatches)
            problems.push_back({4, sfLengthMismatch});
    }
    if (reader.crcRead) {
        reading.CrcMatches = reader.crc == reading.DataCrc;
        if (!reading.CrcMatches)
            problems.push_back({5, sfCrcMismatch});
    }
    return reading;
}

} // namespace

// Reading starts from a copy of the default scheme, so anything the file does not validly supply
// keeps the default's values.
ColourSchemeReading ReadColourScheme(std::string_view bytes) {
    return ReadOnto(bytes, DefaultColourSchemeModel());
}

// Each row takes 15 characters plus an LF, which the reserve matches for ColourSchemeRowCount
// rows.
std::string ColourSchemeDataLines(const ColourSchemeModel& scheme) {
    std::string data;
    data.reserve(ColourSchemeRowCount * (RowLength + 1));
    for (const ColourSchemeRow& row : scheme.Rows) {
        // The 16-bit fourth value can exceed 999, and it is then written as 999.
        for (unsigned component : {row.Red, row.Green, row.Blue}) {
            AppendThreeDigits(data, component);
            data += ' ';
        }
        AppendThreeDigits(data, row.Fourth);
        data += '\n';
    }
    return data;
}

// Length and CRC are computed from the data lines written here, so they agree with the rows. Name,
// ID and Version go out as stored, without the reader's checks.
std::string WriteColourScheme(const ColourSchemeModel& scheme) {
    const std::string data = ColourSchemeDataLines(scheme);
    std::string text = std::string(SchemeWord) + " " + scheme.Name + "\n";
    text += KeyLine("ID", scheme.Id);
    text += KeyLine("Version", scheme.Version);
    text += KeyLine("Length", std::to_string(data.size()));
    text += KeyLine("CRC", std::to_string(ColourSchemeCrc(data)));
    text += "Data\n";
    return text + data;
}

// crc32_z(0, nullptr, 0) gives zlib's starting value, so the result is the plain CRC-32 of data,
// and 0 for empty data.
std::uint32_t ColourSchemeCrc(std::string_view data) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// Built once, on first use, by reading the built-in text onto an empty model. The reading's
// Problems are dropped.
const ColourSchemeModel& DefaultColourSchemeModel() {
    static const ColourSchemeModel model = ReadOnto(DefaultColourScheme, {}).Scheme;
    return model;
}

// Reads at most one byte past MaxColourSchemeFileSize, which is enough for ReadColourScheme to
// report sfTooLarge without reading all of a large file. info is filled by OpenFileToRead and is
// not used here.
std::string ReadColourSchemeBytes(const std::string& path) {
    // A named pipe chosen in the dialog reads as what it holds now.
    struct stat info {};
    FileHandle file = OpenFileToRead(path, info);
    std::string bytes(MaxColourSchemeFileSize + 1, '\0');
    const ssize_t got = file.ReadFull(bytes.data(), bytes.size());
    if (got < 0)
        throw StreamError::Read();
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

// EarlierFile::Replaced and Flush::ToDisk ask WriteFileWhole to replace whatever stands at path
// and to flush the result to disk.
void SaveColourSchemeFile(const std::string& path, std::string_view bytes) {
    // The name was chosen in the save dialog: a link standing there is replaced by the scheme,
    // never written through.
    WriteFileWhole(path, bytes, {.earlier = EarlierFile::Replaced}, Flush::ToDisk);
}
