#pragma once
// The formats a fit writes: the three picture formats and the two sound formats the phone plays.

#include <optional>
#include <string>
#include <string_view>

enum class FitFormat { Jpeg, Png, Gif, Mp3, Aac };

/// "JPEG", "PNG", "GIF", "MP3", "AAC": the names the theme check gives the formats.
std::string_view FitFormatName(FitFormat format);

bool IsPictureFormat(FitFormat format);

/// The format a name ("jpeg", "PNG", "mp3"...) or an extension without its "." ("jpg", "gif")
/// stands for, in any case; nothing for any other.
std::optional<FitFormat> FitFormatFromName(std::string_view name);

/// The format an output path's extension names; nothing when it names none.
std::optional<FitFormat> FitFormatOfPath(std::string_view path);
