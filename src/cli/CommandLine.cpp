#include "CommandLine.h"

#include "text/CommandOptions.h"

#include <algorithm>
#include <charconv>

namespace {

// In the order of Options, which they index.
enum Option : int {
    HelpOption,
    OutputOption,
    ThreadsOption,
    CheckOption,
    UnpackOption,
    ForceOption,
    ScreensOption,
    FitOption,
    CropOption,
    SizeOption,
    FormatOption,
    StartOption,
    EndOption,
};

constexpr CommandOption Options[] = {
    {HelpOption, "help", 'h', nullptr},
    {OutputOption, nullptr, 'o', "an output folder"},
    {ThreadsOption, nullptr, 'j', "a number of threads from 1 up"},
    {CheckOption, "check", 0, nullptr},
    {UnpackOption, "unpack", 0, nullptr},
    {ForceOption, "force", 0, nullptr},
    {ScreensOption, "screens", 0, nullptr},
    {FitOption, "fit", 0, nullptr},
    {CropOption, "crop", 0, "a crop X,Y,W,H"},
    {SizeOption, "size", 0, "a size WxH"},
    {FormatOption, "format", 0, "a format: jpeg, png, gif, mp3 or aac"},
    {StartOption, "start", 0, "a time in seconds"},
    {EndOption, "end", 0, "a time in seconds"},
};

// --fit's own options; the first one given to another mode is named in its refusal.
constexpr Option FitOnlyOptions[] = {CropOption, SizeOption, FormatOption, StartOption, EndOption};

bool ParseThreads(std::string_view text, int& threads) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    return error == std::errc() && end == text.data() + text.size() && threads >= 1;
}

// What the options and files say together, once each option has been read on its own.
void CheckModeOperands(CommandLine& line, bool outputGiven, bool threadsGiven) {
    switch (line.mode) {
    case CommandMode::Help:
        return;
    case CommandMode::Fit:
        line.usage = FitUsage;
        if (outputGiven || threadsGiven || line.force)
            line.problem = std::string(outputGiven    ? "-o"
                                       : threadsGiven ? "-j"
                                                      : "--force") +
                           " does not go with --fit";
        else if (line.operands.size() != 3 || line.operands[1].empty() || line.operands[2].empty())
            line.problem = "--fit needs a slot, a source and an output";
        return;
    case CommandMode::Check:
        line.usage = CheckUsage;
        if (line.operands.size() != 1 || outputGiven || threadsGiven || line.force)
            line.problem = "--check takes one manifest or theme and nothing else";
        return;
    case CommandMode::Unpack:
        line.usage = UnpackUsage;
        if (outputGiven || threadsGiven)
            line.problem = std::string(outputGiven ? "-o" : "-j") + " does not go with --unpack";
        else if (line.operands.size() != 2 || line.operands[0].empty() || line.operands[1].empty())
            line.problem = "--unpack needs a theme archive and a folder";
        return;
    case CommandMode::Screens:
        line.usage = ScreensUsage;
        if (line.operands.size() != 2 || line.operands[0].empty() || line.operands[1].empty() ||
            outputGiven || threadsGiven || line.force)
            line.problem = "--screens takes a theme and the file to write, and nothing else";
        return;
    case CommandMode::Build:
        if (line.force)
            line.problem = "--force goes only with --unpack";
        else if (line.operands.empty())
            line.problem = "no manifest given";
        else if (line.operands.size() > 1)
            line.problem = "only one manifest, please";
        return;
    }
}

void CheckMode(CommandLine& line, bool outputGiven, bool threadsGiven, int fitOnlyGiven) {
    CheckModeOperands(line, outputGiven, threadsGiven);
    // Told before what else is wrong: it is the likelier slip.
    if (line.mode != CommandMode::Fit && line.mode != CommandMode::Help && fitOnlyGiven >= 0)
        line.problem = std::string("--") + Options[fitOnlyGiven].name + " goes only with --fit";
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    line.usage = CommandLineUsage;
    const CommandOptions given = ReadCommandOptions(args, Options);
    bool outputGiven = false, threadsGiven = false;
    // The options read before any problem the reader met, each checked in its turn.
    for (const GivenOption& option : given.options) {
        switch (option.id) {
        case OutputOption:
            outputGiven = true;
            line.outputDir = option.value;
            if (line.outputDir.empty())
                line.problem = NeedsValueProblem(Options[OutputOption]);
            break;
        case ThreadsOption:
            threadsGiven = true;
            if (!ParseThreads(option.value, line.packThreads))
                line.problem = NeedsValueProblem(Options[ThreadsOption]);
            break;
        case ForceOption:
            line.force = true;
            break;
        case CropOption:
            line.fit.crop = option.value;
            break;
        case SizeOption:
            line.fit.size = option.value;
            break;
        case FormatOption:
            line.fit.format = option.value;
            break;
        case StartOption:
            line.fit.start = option.value;
            break;
        case EndOption:
            line.fit.end = option.value;
            break;
        }
        if (!line.problem.empty())
            return line;
    }
    line.problem = given.problem;
    if (!line.problem.empty())
        return line;
    line.operands = given.operands;

    const bool check = given.Has(CheckOption), unpack = given.Has(UnpackOption),
               screens = given.Has(ScreensOption), fit = given.Has(FitOption);
    if (int(check) + int(unpack) + int(screens) + int(fit) > 1) {
        // Named in the order given, as the user wrote them.
        std::vector<std::string> modes;
        for (const GivenOption& option : given.options)
            if ((option.id == CheckOption || option.id == UnpackOption ||
                 option.id == ScreensOption || option.id == FitOption) &&
                std::ranges::find(modes, std::string("--") + Options[option.id].name) ==
                    modes.end())
                modes.push_back(std::string("--") + Options[option.id].name);
        line.problem = modes[0] + " and " + modes[1] + " do not go together";
        return line;
    }
    int fitOnlyGiven = -1;
    for (Option option : FitOnlyOptions)
        if (fitOnlyGiven < 0 && given.Has(option))
            fitOnlyGiven = option;
    line.mode = given.Has(HelpOption) ? CommandMode::Help
                : check               ? CommandMode::Check
                : unpack              ? CommandMode::Unpack
                : screens             ? CommandMode::Screens
                : fit                 ? CommandMode::Fit
                                      : CommandMode::Build;
    CheckMode(line, outputGiven, threadsGiven, fitOnlyGiven);
    return line;
}
