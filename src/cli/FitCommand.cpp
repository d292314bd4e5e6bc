/*
 * Fits a source file to one slot for --fit. The slot, read from a manifest key, decides between a
 * picture fit and a melody fit, and each option given is parsed and checked against that kind
 * before the fit runs. A bad option value throws UsageProblem, which becomes exit status 2 with
 * the fit usage; a failing fit gives status 1. When a fit rejects its source, the source is probed
 * as the other kind, so the message can say it is a sound or a picture.
 */
#include "FitCommand.h"

#include "BuildManifest.h"
#include "fit/FitError.h"
#include "fit/FitPreview.h"
#include "fit/PictureFit.h"
#include "fit/SoundFit.h"
#include "fit/SoundOverview.h"
#include "model/WorkUnit.h"

#include <charconv>
#include <exception>

namespace {

// A command-line value the fit cannot take; told with the usage, as any wrong command line is.
struct UsageProblem {
    // Not derived from std::exception, so only a catch of its own type sees it.
    std::string text;
};

// Whole numbers separated by separator, as many as asked for; nothing else.
std::vector<int> Numbers(std::string_view text, char separator, std::size_t count) {
    // Numbers("10,20,30,40", ',', 4) gives {10,20,30,40}; "10,20,30", "10,,20,30,40", "1,2,3,4,"
    // and " 1,2,3,4" each give an empty vector, the one sign of failure.
    std::vector<int> numbers;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (numbers.size() < count) {
        int number = 0;
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc() || next == at)
            return {};
        numbers.push_back(number);
        at = next;
        if (numbers.size() < count) {
            if (at == end || *at != separator)
                return {};
            ++at;
        }
    }
    return at == end ? numbers : std::vector<int>();
}

FitRect ReadCrop(const std::string& text) {
    const std::vector<int> numbers = Numbers(text, ',', 4);
    // X and Y may be negative here; only the width and the height must be positive.
    if (numbers.empty() || numbers[2] <= 0 || numbers[3] <= 0)
        throw UsageProblem{"--crop needs a crop X,Y,W,H (whole pixels, a width and height of at "
                           "least 1), not \"" +
                           text + "\""};
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

SlotSize ReadSize(const std::string& text) {
    const std::vector<int> numbers = Numbers(text, 'x', 2);
    // Each side stays between 1 and 65535, so the cast to uint16_t cannot wrap.
    if (numbers.empty() || numbers[0] <= 0 || numbers[1] <= 0 || numbers[0] > 0xFFFF ||
        numbers[1] > 0xFFFF)
        throw UsageProblem{"--size needs a size WxH, such as 240x320, not \"" + text + "\""};
    return {static_cast<std::uint16_t>(numbers[0]), static_cast<std::uint16_t>(numbers[1])};
}

FitFormat ReadFormat(const std::string& text) {
    const std::optional<FitFormat> format = FitFormatFromName(text);
    if (!format)
        throw UsageProblem{"--format needs a format: jpeg, png, gif, mp3 or aac, not \"" + text +
                           "\""};
    return *format;
}

double ReadSeconds(const char* option, const std::string& text) {
    // from_chars, not strtod: the decimal point is "." whatever the locale.
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // !(seconds >= 0) refuses negatives and NaN: "1.5" passes, while "1.5s" and "-1" do not.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0))
        throw UsageProblem{std::string(option) + " needs a time in seconds, such as 1.5, not \"" +
                           text + "\""};
    return seconds;
}

std::string SlotText(int slot) {
    return std::string(SlotNames[slot]) + " (" + std::to_string(slot) + ")";
}

// Whether the source is what the other kind of slot takes, so a refusal can say so plainly.
bool IsSound(const std::string& source) {
    // Any exception from the probe means the source is not a sound; its own error is dropped.
    try {
        ReadSoundOverview(source, 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsPicture(const std::string& source) {
    try {
        // Only whether the preview can be made matters; the object is dropped at once.
        FitPreview picture(source, 16);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void FitPictureSlot(int slot, const CommandLine& line) {
    const FitArguments& given = line.fit;
    // Melody options are refused before any work, naming the first one given, --start before
    // --end.
    if (given.start || given.end)
        throw UsageProblem{std::string(given.start ? "--start" : "--end") + " goes only with a " +
                           "melody; " + SlotText(slot) + " takes a picture"};
    PictureFitSettings settings;
    if (given.crop)
        settings.crop = ReadCrop(*given.crop);
    // Without --size the slot's target size is used, which relies on SlotTargetSize having a size
    // for every picture slot.
    const SlotSize size = given.size ? ReadSize(*given.size) : *SlotTargetSize(slot);
    settings.width = size.width;
    settings.height = size.height;
    if (given.format)
        settings.format = ReadFormat(*given.format);
    const std::string& source = line.operands[1];
    try {
        FitPicture(source, settings, line.operands[2]);
    } catch (const FitError& error) {
        // Only NotAPicture is worded anew, and only when the source reads as a sound; every other
        // FitError is thrown again unchanged.
        if (error.Problem() == FitProblem::NotAPicture && IsSound(source))
            throw KestrovaError("\"" + source + "\" is a sound, but " + SlotText(slot) +
                                " takes a picture");
        throw;
    }
}

void FitMelodySlot(int slot, const CommandLine& line) {
    const FitArguments& given = line.fit;
    if (given.crop || given.size)
        throw UsageProblem{std::string(given.crop ? "--crop" : "--size") + " goes only with a " +
                           "picture; " + SlotText(slot) + " takes a melody"};
    SoundFitSettings settings;
    if (given.format)
        settings.format = ReadFormat(*given.format);
    if (given.start)
        settings.start = ReadSeconds("--start", *given.start);
    if (given.end)
        settings.end = ReadSeconds("--end", *given.end);
    const std::string& source = line.operands[1];
    try {
        FitSound(source, settings, line.operands[2]);
    } catch (const FitError& error) {
        if (error.Problem() == FitProblem::NotASound && IsPicture(source))
            throw KestrovaError("\"" + source + "\" is a picture, but " + SlotText(slot) +
                                " takes a melody");
        throw;
    }
}

} // namespace

int RunFitCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const std::string& slotKey = line.operands[0];
    // line must hold three operands, the slot, the source and the output. A negative slot means
    // the key names none, and it is thrown inside the try so that it takes the usage path and
    // status 2.
    const int slot = SlotFromManifestKey(slotKey);
    try {
        if (slot < 0)
            throw UsageProblem{"unknown slot \"" + slotKey + "\""};
        // The slot's layout kind picks the fit: melody slots get FitMelodySlot and every other
        // kind a picture fit.
        if (SlotLayouts[slot].kind == skMelody)
            FitMelodySlot(slot, line);
        else
            FitPictureSlot(slot, line);
    } catch (const UsageProblem& problem) {
        // Listed before std::exception, though that catch would not see a UsageProblem anyway.
        err << "kestrova-build: " << problem.text << '\n' << FitUsage;
        return 2;
    } catch (const std::exception& error) {
        err << "kestrova-build: " << error.what() << '\n';
        return 1;
    }
    // Reached only when the fit returned without throwing; the output path is echoed as given.
    out << "Fitted for " << SlotText(slot) << ": " << line.operands[2] << '\n';
    return 0;
}
