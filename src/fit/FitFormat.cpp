#include "FitFormat.h"

#include "media/MediaSniffing.h"
#include "system/PathNames.h"

#include <array>

namespace {

constexpr std::array AllFormats{FitFormat::Jpeg, FitFormat::Png, FitFormat::Gif, FitFormat::Mp3,
                                FitFormat::Aac};

} // namespace

std::string_view FitFormatName(FitFormat format) {
    switch (format) {
    case FitFormat::Jpeg:
        return "JPEG";
    case FitFormat::Png:
        return "PNG";
    case FitFormat::Gif:
        return "GIF";
    case FitFormat::Mp3:
        return "MP3";
    case FitFormat::Aac:
        return "AAC";
    }
    return {};
}

bool IsPictureFormat(FitFormat format) {
    return format == FitFormat::Jpeg || format == FitFormat::Png || format == FitFormat::Gif;
}

std::optional<FitFormat> FitFormatFromName(std::string_view name) {
    // The theme check's own rule for which extensions a format goes by, so an output named by
    // it is never flagged as misnamed.
    for (FitFormat format : AllFormats)
        if (ExtensionFitsFormat(FitFormatName(format), name))
            return format;
    return std::nullopt;
}

std::optional<FitFormat> FitFormatOfPath(std::string_view path) {
    std::string_view extension = FileExtension(path);
    if (extension.empty())
        return std::nullopt;
    return FitFormatFromName(extension.substr(1));
}
