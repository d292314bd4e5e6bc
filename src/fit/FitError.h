#pragma once
// Why a fit is refused. Every text the engine can show is made here, in English, from a code and
// the values it names, so the window can say the same in its own language from Problem() and
// Values().

#include "system/Errors.h"

#include <string>
#include <vector>

enum class FitProblem {
    NotAPicture,      // values: the source's full path
    NotASound,        // values: the source's full path
    MidiKept,         // values: the source's full path
    DamagedSource,    // values: the source's full path, the decoder's reason
    SourceTooLarge,   // values: the source's full path, its megapixels, the limit
    NotAFile,         // values: the source's full path
    CropOutside,      // values: the crop "X,Y,W,H", the picture's "WxH"
    BadTargetSize,    // values: the size "WxH", the largest "WxH"
    BadQuality,       // values: the quality given
    WrongKindFormat,  // values: the format's name, "picture" or "sound"
    UnknownFormat,    // values: the output's full path
    NameNotFormat,    // values: the output's full path, the format's name
    OutputIsSource,   // values: the output's full path
    BadMarks,         // values: start, end, the sound's duration, in seconds
    BadFades,         // values: fade-in, fade-out, the time between the marks, in seconds
    ConversionFailed, // values: the source's full path, the library's reason
    LibraryFailed,    // values: the library's name, its reason
};

class FitError : public KestrovaError {
public:
    FitError(FitProblem problem, std::vector<std::string> values);

    FitProblem Problem() const { return problem_; }
    const std::vector<std::string>& Values() const { return values_; }

private:
    FitProblem problem_;
    std::vector<std::string> values_;
};

/// The English text of a problem, the values put in their places.
std::string FitMessage(FitProblem problem, const std::vector<std::string>& values);

/// Seconds as the messages show them: three decimals at most, no trailing zeros.
std::string SecondsText(double seconds);
