/*
 * Chooses the output format, checks the output path before any decoding, and writes the finished
 * bytes through ReplaceFile.
 */
#include "FitOutput.h"

#include "FitError.h"
#include "system/FileHandle.h"
#include "system/PathNames.h"
#include "system/ReplaceFile.h"
#include "system/SystemCalls.h"

#include <sys/stat.h>

FitFormat ChooseOutputFormat(std::optional<FitFormat> given, const std::string& output,
                             bool picture) {
    const std::optional<FitFormat> named = FitFormatOfPath(output);
    if (!given && !named)
        throw FitError(FitProblem::UnknownFormat, {FullPath(output)});
    // The given format wins over the extension. The check above ensures *named is only read when
    // nothing was given.
    const FitFormat format = given.value_or(*named);
    // The kind is checked before the name, so "a.mp3" for a picture reports WrongKindFormat rather
    // than NameNotFormat.
    if (IsPictureFormat(format) != picture)
        throw FitError(FitProblem::WrongKindFormat,
                       {std::string(FitFormatName(format)), picture ? "picture" : "sound"});
    // The theme check calls a file whose extension names another format an error.
    if (named != format)
        throw FitError(FitProblem::NameNotFormat,
                       {FullPath(output), std::string(FitFormatName(format))});
    return format;
}

void CheckFitOutput(const std::string& source, const std::string& output) {
    CheckReplaceable(output);
    struct stat from {};
    struct stat to {};
    // If either path cannot be stat'ed, for example when the output does not exist yet, the
    // same-file test is skipped.
    if (Sys.Stat(source.c_str(), &from) == 0 && Sys.Stat(output.c_str(), &to) == 0 &&
        SameFile(from, to))
        throw FitError(FitProblem::OutputIsSource, {FullPath(output)});
}

void WriteFitOutput(const std::string& output, std::string_view bytes) {
    ReplaceFile(output, bytes);
}
