#pragma once
// What a theme's texts may hold. The descriptor carries them in Windows-1251 inside XML
// attributes, the archive names its entries in CP866, and the title names the archive's file.

#include "text/CodePage.h"

#include <string>
#include <string_view>

/// The text in the code page. Throws EncodingError, naming the text as `what` (such as
/// "The field \"Автор\""), when it holds a character the code page lacks or a control character
/// other than tab: XML cannot carry one, and a NUL would cut a file name short.
std::string ThemeTextBytes(std::string_view text, CodePage page, std::string_view what);

/// Refuses, with an EncodingError naming the character, a title that no file name can hold: the
/// archive is named after it, so a path separator would put it into another folder, and a title
/// of dots alone is no name at all. Control characters are ThemeTextBytes's to refuse.
void CheckArchiveTitle(std::string_view title);

/// The characters of the title that a FAT memory card or Windows cannot hold in a file name
/// ("\", ":", "*", "?", "\"", "<", ">", "|"), each once, in the order they first appear; empty
/// when there are none. Such a title still builds, but its archive cannot be copied there.
std::string UnportableTitleCharacters(std::string_view title);

/// The text with each control character shown as U+FFFD, for quoting it in a message.
std::string ShownText(std::string_view text);
