/*
 * Builds the English text for each FitProblem and carries the code and its values on the
 * exception, so a caller can rebuild the message in another language from Problem() and Values().
 * FitMessage does the wording for the FitError constructor and can also be called on its own.
 * SecondsText formats the second counts that BadMarks and BadFades put among their values.
 */
#include "FitError.h"

#include <charconv>

namespace {

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

// The base class is initialized before any member, so FitMessage reads values before values_ moves
// them out.
FitError::FitError(FitProblem problem, std::vector<std::string> values)
    : KestrovaError(FitMessage(problem, values)), problem_(problem), values_(std::move(values)) {}

std::string FitMessage(FitProblem problem, const std::vector<std::string>& values) {
    // A missing value reads as an empty string, so a short or empty vector still gives a message
    // with gaps instead of failing.
    auto value = [&](std::size_t index) {
        return index < values.size() ? values[index] : std::string();
    };
    switch (problem) {
    case FitProblem::NotAPicture:
        return Quoted(value(0)) + " is not a picture that can be fitted";
    case FitProblem::NotASound:
        return Quoted(value(0)) + " is not a sound that can be converted";
    case FitProblem::MidiKept:
        return Quoted(value(0)) + " is a MIDI melody, which the phone plays as it is";
    case FitProblem::DamagedSource:
        return Quoted(value(0)) + " cannot be read to its end: " + value(1);
    case FitProblem::SourceTooLarge:
        return Quoted(value(0)) + " is too large to fit: " + value(1) +
               " megapixels in all its frames, at most " + value(2);
    case FitProblem::NotAFile:
        return Quoted(value(0)) + " is not a file";
    case FitProblem::CropOutside:
        return "The crop " + value(0) + " does not lie inside the picture's " + value(1) +
               " pixels";
    case FitProblem::BadTargetSize:
        return "The size " + value(0) + " is not one the phone shows: from 1x1 to " + value(1);
    case FitProblem::BadQuality:
        return "The JPEG quality " + value(0) + " is not between 1 and 100";
    case FitProblem::WrongKindFormat:
        return value(0) + " is not a " + value(1) + " format";
    case FitProblem::UnknownFormat:
        return "The output " + Quoted(value(0)) +
               " has no extension that names a format: .jpg, .png, .gif, .mp3 or .aac";
    case FitProblem::NameNotFormat:
        return "The output " + Quoted(value(0)) + " does not have an extension of the format " +
               value(1);
    case FitProblem::OutputIsSource:
        return "The output " + Quoted(value(0)) +
               " is the source itself; a fit is written to a new file";
    case FitProblem::BadMarks:
        return "The marks from " + value(0) + " s to " + value(1) +
               " s do not lie within the sound's " + value(2) + " s";
    case FitProblem::BadFades:
        return "The fades (in " + value(0) + " s, out " + value(1) + " s) are longer than the " +
               value(2) + " s between the marks";
    case FitProblem::ConversionFailed:
        return "Cannot fit " + Quoted(value(0)) + ": " + value(1);
    case FitProblem::LibraryFailed:
        return value(0) + " cannot start: " + value(1);
    }
    // Reached only by a value outside the enumerators, which gets an empty message.
    return {};
}

// With fixed notation and three decimals there is always a '.', so trimming stops there and never
// eats an integer's own zeros. For example, 2.5 gives "2.500" and then "2.5", 10 gives "10.000"
// and then "10", and 0.125 stays "0.125".
std::string SecondsText(double seconds) {
    // Not printf, whose decimal point follows the locale the window sets.
    char text[400]; // room for any double written out in full
    const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3);
    std::string result(text, end.ptr);
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result;
}
