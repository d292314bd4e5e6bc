/*
 * Reads the build, --check and --unpack command lines through the shared option reader, then
 * settles the mode and checks that options and operands fit it. Options are taken in the order
 * given, and the first problem stops the reading; the mode checks run only when every option was
 * read well. The result carries the problem together with the usage text to print with it.
 */
#include "CommandLine.h"

#include "text/CommandOptions.h"

#include <charconv>

namespace {

// In the order of Options, which they index.
enum Option : int {
    HelpOption,
    OutputOption,
    ThreadsOption,
    CheckOption,
    UnpackOption,
    ForceOption
};

// The last field, set only for -o and -j, is the wording of the value those options need, which
// NeedsValueProblem is handed.
constexpr CommandOption Options[] = {
    {HelpOption, "help", 'h', nullptr},
    {OutputOption, nullptr, 'o', "an output folder"},
    {ThreadsOption, nullptr, 'j', "a number of threads from 1 up"},
    {CheckOption, "check", 0, nullptr},
    {UnpackOption, "unpack", 0, nullptr},
    {ForceOption, "force", 0, nullptr},
};

bool ParseThreads(std::string_view text, int& threads) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    // The whole text must be a number of at least 1: "4" passes; "4x", "0", "-2" and an empty text
    // fail.
    return error == std::errc() && end == text.data() + text.size() && threads >= 1;
}

// What the options and files say together, once each option has been read on its own.
void CheckMode(CommandLine& line, bool outputGiven, bool threadsGiven) {
    switch (line.mode) {
    case CommandMode::Help:
        return;
    case CommandMode::Check:
        line.usage = CheckUsage;
        // --check refuses -o, -j and --force, and needs exactly one operand.
        if (line.operands.size() != 1 || outputGiven || threadsGiven || line.force)
            line.problem = "--check takes one manifest or theme and nothing else";
        return;
    case CommandMode::Unpack:
        line.usage = UnpackUsage;
        // An empty operand counts as missing, so an empty archive or folder name is refused.
        if (outputGiven || threadsGiven)
            line.problem = std::string(outputGiven ? "-o" : "-j") + " does not go with --unpack";
        else if (line.operands.size() != 2 || line.operands[0].empty() || line.operands[1].empty())
            line.problem = "--unpack needs a theme archive and a folder";
        return;
    case CommandMode::Build:
        // --force is checked before the operands, so it is reported even when the manifest is
        // missing too.
        if (line.force)
            line.problem = "--force goes only with --unpack";
        else if (line.operands.empty())
            line.problem = "no manifest given";
        else if (line.operands.size() > 1)
            line.problem = "only one manifest, please";
        return;
    }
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
        }
        if (!line.problem.empty())
            return line;
    }
    // The reader's own problem is reported only when none of the options before it failed.
    line.problem = given.problem;
    if (!line.problem.empty())
        return line;
    line.operands = given.operands;

    const bool check = given.Has(CheckOption), unpack = given.Has(UnpackOption);
    if (check && unpack) {
        line.problem = "--check and --unpack do not go together";
        return line;
    }
    // --help outranks the mode options, though --check with --unpack was refused above; Help mode
    // skips every operand check.
    line.mode = given.Has(HelpOption) ? CommandMode::Help
                : check               ? CommandMode::Check
                : unpack              ? CommandMode::Unpack
                                      : CommandMode::Build;
    CheckMode(line, outputGiven, threadsGiven);
    return line;
}
