#pragma once
// A program's command line, read as getopt_long reads it, for every program of Kestrova alike:
// options and operands in any order, "--" before an operand that starts with "-", long options
// as "--name" or "--name=value" or any unambiguous start of their name, short ones bundled.

#include <span>
#include <string>
#include <vector>

/// An option a program takes.
struct CommandOption {
    int id;            // what the program calls it
    const char* name;  // the long form without "--", or null
    char letter;       // the short form without "-", or 0
    const char* needs; // null when it takes no value; else what its value is, as in "-o needs
                       // an output folder"
};

struct GivenOption {
    int id;
    std::string value;
};

struct CommandOptions {
    std::vector<GivenOption> options; // in the order given
    std::vector<std::string> operands;
    /// Empty when every option is known and has what it needs; else what is wrong, such as
    /// "unknown option -x" or "--check takes no value". Reading stops at the first problem.
    std::string problem;

    /// Whether the option was given.
    bool Has(int id) const;
};

/// Reads args, the command line without the program's name.
CommandOptions ReadCommandOptions(const std::vector<std::string>& args,
                                  std::span<const CommandOption> known);

/// "-o needs an output folder": for a value missing, or one the program cannot use.
std::string NeedsValueProblem(const CommandOption& option);
