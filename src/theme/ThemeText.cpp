/*
 * Converts a theme's UTF-8 texts into the single-byte code page they are stored in and checks what
 * a title may hold, refusing faults with an EncodingError that names the field and the character.
 * ThemeTextBytes checks control characters before conversion, CheckArchiveTitle and
 * UnportableTitleCharacters judge the title as a file name, and ShownText makes a text safe to
 * quote in those messages.
 */
#include "ThemeText.h"

#include "model/ThemeDocument.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <cstdio>

namespace {

// Tab is let through; bytes at or above 0x80 never count, so a multi-byte UTF-8 character is never
// taken for a control.
bool IsControl(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

// Any page other than Windows-1251 is named as the archive's CP866.
std::string CodePageName(CodePage page) {
    return page == CodePage::Windows1251 ? "the theme's code page Windows-1251"
                                         : "the archive's code page CP866";
}

} // namespace

// Control characters are looked for before conversion, so a text holding both kinds of fault is
// refused for its control character.
std::string ThemeTextBytes(std::string_view text, CodePage page, std::string_view what) {
    // In UTF-8 these are single bytes: no byte of a longer character is below 0x80.
    for (char c : text)
        if (IsControl(c)) {
            char codePoint[8];
            // A byte of 0x1B gives "U+001B": seven characters and the terminator fill the
            // eight-byte buffer exactly.
            std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned char>(c));
            throw EncodingError(std::string(what) + " holds the control character " + codePoint +
                                ", which a theme's texts cannot hold");
        }
    SingleByteText converted = FromUtf8(text, page);
    if (!converted.unconvertible.empty())
        throw EncodingError(std::string(what) + " holds the character \"" +
                            converted.unconvertible + "\", which " + CodePageName(page) +
                            " cannot represent");
    return converted.bytes;
}

void CheckArchiveTitle(std::string_view title) {
    const std::string what =
        "The field \"" + std::string(FieldInfo(MetadataField::Title).caption) + "\"";
    // Only the first separator found is named in the message.
    if (std::size_t at = title.find_first_of(PathSeparators); at != std::string_view::npos)
        throw EncodingError(what + " holds the character \"" + std::string(1, title[at]) +
                            "\", which a file name cannot hold");
    // "." and "..." are refused while "a.b" passes; an empty title passes this check.
    if (!title.empty() && title.find_first_not_of('.') == std::string_view::npos)
        throw EncodingError(what + " holds nothing but the character \".\", which alone " +
                            "cannot make a file name");
}

std::string UnportableTitleCharacters(std::string_view title) {
    constexpr std::string_view Unportable = "\\:*?\"<>|";
    std::string found;
    // For "a?b?c:" the result is "?:", each character kept once in order of first appearance.
    for (char c : title)
        if (Unportable.find(c) != std::string_view::npos && found.find(c) == std::string::npos)
            found += c;
    return found;
}

std::string ShownText(std::string_view text) {
    std::string shown;
    // Tab is kept as it is, since IsControl lets it through.
    for (char c : text)
        shown += IsControl(c) ? std::string_view("\xEF\xBF\xBD") : std::string_view(&c, 1);
    return shown;
}
