#include "CommandOptions.h"

#include <getopt.h>

namespace {

// getopt_long's value for an option: its letter, or for one with no short form a number past
// any character.
constexpr int FirstLongOnly = 256;

int GetoptValue(std::span<const CommandOption> known, std::size_t index) {
    return known[index].letter ? known[index].letter : FirstLongOnly + static_cast<int>(index);
}

const CommandOption* ByGetoptValue(std::span<const CommandOption> known, int value) {
    for (std::size_t i = 0; i < known.size(); ++i)
        if (GetoptValue(known, i) == value)
            return &known[i];
    return nullptr;
}

std::string Spelling(const CommandOption& option) {
    return option.letter ? std::string{'-', option.letter} : std::string("--") + option.name;
}

} // namespace

bool CommandOptions::Has(int id) const {
    for (const GivenOption& option : options)
        if (option.id == id)
            return true;
    return false;
}

std::string NeedsValueProblem(const CommandOption& option) {
    return Spelling(option) + " needs " + option.needs;
}

CommandOptions ReadCommandOptions(const std::vector<std::string>& args,
                                  std::span<const CommandOption> known) {
    // ":" first: a missing value is told apart from an unknown option.
    std::string shortOptions = ":";
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < known.size(); ++i) {
        const CommandOption& wanted = known[i];
        if (wanted.letter) {
            shortOptions += wanted.letter;
            if (wanted.needs)
                shortOptions += ':';
        }
        if (wanted.name)
            longOptions.push_back({wanted.name, wanted.needs ? required_argument : no_argument,
                                   nullptr, GetoptValue(known, i)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders the pointers, never the strings.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{const_cast<char*>("program")};
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    CommandOptions line;
    // 0 starts getopt afresh, as a second command line in one process needs.
    optind = 0;
    opterr = 0;
    for (int value; (value = getopt_long(argc, argv.data(), shortOptions.c_str(),
                                         longOptions.data(), nullptr)) != -1;) {
        if (value == ':') {
            line.problem = NeedsValueProblem(*ByGetoptValue(known, optopt));
            return line;
        }
        if (value == '?') {
            // A long option that was given a value it does not take, or an unknown option.
            const CommandOption* given = optopt ? ByGetoptValue(known, optopt) : nullptr;
            if (given && given->name)
                line.problem = std::string("--") + given->name + " takes no value";
            else if (optopt != 0)
                line.problem = std::string("unknown option -") + static_cast<char>(optopt);
            else
                line.problem = std::string("unknown option ") + argv[optind - 1];
            return line;
        }
        line.options.push_back({ByGetoptValue(known, value)->id, optarg ? optarg : ""});
    }
    line.operands.assign(argv.begin() + optind, argv.begin() + argc);
    return line;
}
