#include "CommandLine.h"

#include <charconv>
#include <getopt.h>

namespace {

// Long options without a short form get values past any character.
enum LongOption : int { CheckOption = 256, UnpackOption, ForceOption };

const struct option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"check", no_argument, nullptr, CheckOption},
    {"unpack", no_argument, nullptr, UnpackOption},
    {"force", no_argument, nullptr, ForceOption},
    {nullptr, 0, nullptr, 0},
};

std::string LongOptionName(int value) {
    for (const option& known : LongOptions)
        if (known.name && known.val == value)
            return std::string("--") + known.name;
    return {};
}

bool ParseThreads(std::string_view text, int& threads) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    return error == std::errc() && end == text.data() + text.size() && threads >= 1;
}

std::string NeedsValue(int option) {
    return option == 'o' ? "-o needs an output folder" : "-j needs a number of threads from 1 up";
}

// What the options and files say together, once each option has been read on its own.
void CheckMode(CommandLine& line, bool outputGiven, bool threadsGiven) {
    switch (line.mode) {
    case CommandMode::Help:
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

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    line.usage = CommandLineUsage;
    // getopt_long reorders the pointers, never the strings.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{const_cast<char*>("kestrova-build")};
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    // 0 starts getopt afresh, as a second command line in one process needs.
    optind = 0;
    opterr = 0;
    bool help = false, check = false, unpack = false, outputGiven = false, threadsGiven = false;
    for (int option;
         (option = getopt_long(argc, argv.data(), ":ho:j:", LongOptions, nullptr)) != -1;) {
        switch (option) {
        case 'h':
            help = true;
            break;
        case 'o':
            outputGiven = true;
            line.outputDir = optarg;
            if (line.outputDir.empty())
                line.problem = NeedsValue('o');
            break;
        case 'j':
            threadsGiven = true;
            if (!ParseThreads(optarg, line.packThreads))
                line.problem = NeedsValue('j');
            break;
        case CheckOption:
            check = true;
            break;
        case UnpackOption:
            unpack = true;
            break;
        case ForceOption:
            line.force = true;
            break;
        case ':':
            line.problem = NeedsValue(optopt);
            break;
        default: // '?'
            if (std::string name = LongOptionName(optopt); !name.empty())
                line.problem = name + " takes no value";
            else if (optopt != 0)
                line.problem = std::string("unknown option -") + static_cast<char>(optopt);
            else
                line.problem = std::string("unknown option ") + argv[optind - 1];
            break;
        }
        if (!line.problem.empty())
            return line;
    }
    line.operands.assign(argv.begin() + optind, argv.begin() + argc);

    if (check && unpack) {
        line.problem = "--check and --unpack do not go together";
        return line;
    }
    line.mode = help     ? CommandMode::Help
                : check  ? CommandMode::Check
                : unpack ? CommandMode::Unpack
                         : CommandMode::Build;
    CheckMode(line, outputGiven, threadsGiven);
    return line;
}
