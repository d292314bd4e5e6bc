#pragma once
// Where a fit goes: a new file, never the source, written whole or not at all.

#include "FitFormat.h"

#include <optional>
#include <string>
#include <string_view>

/// The format to write: the one given, else the one the output's extension names. Throws
/// FitError when neither names one, when the extension does not fit the given format, or when the
/// format is not of the kind asked for (a picture or a sound format).
FitFormat ChooseOutputFormat(std::optional<FitFormat> given, const std::string& output,
                             bool picture);

/// Checks, before any work is done, that output is not the source itself (nor a link to it) and
/// is no link or folder. Throws FitError or StreamError.
void CheckFitOutput(const std::string& source, const std::string& output);

/// Writes the finished bytes as the whole of output: a temporary file beside it, flushed and
/// renamed into place, removed on any failure. Throws StreamError.
void WriteFitOutput(const std::string& output, std::string_view bytes);
