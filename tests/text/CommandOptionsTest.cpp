/*
 * Checks ReadCommandOptions against the rules getopt_long uses, with a table of three options.
 * Shown turns each parsed option back into its short name, plus "=value" when it has one, so each
 * case can be compared as plain strings.
 */
#include "text/CommandOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The ids index the names array in Shown, so the order of this enum must match that array.
enum Option : int { Help, Output, Check };

// Each entry gives an id, a long name, a short letter (0 for none) and a description of the value.
// An option with a description takes a value, and the description is what the "needs ..." problem
// text names.
constexpr CommandOption Options[] = {
    {Help, "help", 'h', nullptr},
    {Output, "output", 'o', "an output folder"},
    {Check, "check", 0, nullptr},
};

/// "h", "o=out", "check": the options as read, each with its value when it has one.
std::vector<std::string> Shown(const CommandOptions& line) {
    const char* names[] = {"h", "o", "check"};
    std::vector<std::string> shown;
    for (const GivenOption& option : line.options)
        shown.push_back(names[option.id] + (option.value.empty() ? "" : "=" + option.value));
    return shown;
}

// One process reads many command lines here, as the tests of every program do.
TEST(CommandOptions, ReadAsGetoptLongReadsThem) {
    // "-ho out" groups short options, and "o" takes the next argument. "--che" is a unique prefix
    // of "--check". After "--" everything is an operand, and "-" alone is one too. On an unknown
    // option the options read before it stay, but later options and all operands are dropped.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> options;
        std::vector<std::string> operands;
        std::string problem;
    } cases[] = {
        {{}, {}, {}, ""},
        {{"a.ini", "-o", "out", "--check", "b"}, {"o=out", "check"}, {"a.ini", "b"}, ""},
        {{"-oout", "--output=x", "--output", "y"}, {"o=out", "o=x", "o=y"}, {}, ""},
        {{"-ho", "out"}, {"h", "o=out"}, {}, ""},
        {{"--che", "--he"}, {"check", "h"}, {}, ""},
        {{"--", "-o", "--check"}, {}, {"-o", "--check"}, ""},
        {{"a.ini", "-"}, {}, {"a.ini", "-"}, ""},
        {{"-o"}, {}, {}, "-o needs an output folder"},
        {{"--output"}, {}, {}, "-o needs an output folder"},
        {{"--check=yes"}, {}, {}, "--check takes no value"},
        {{"--help=me"}, {}, {}, "--help takes no value"},
        {{"-h", "-x", "--check"}, {"h"}, {}, "unknown option -x"},
        {{"--bogus", "a.ini"}, {}, {}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Every call reads with the same table, and each case expects results that do not depend
        // on the cases before it.
        const CommandOptions line = ReadCommandOptions(c.args, Options);
        EXPECT_EQ(Shown(line), c.options);
        EXPECT_EQ(line.operands, c.operands);
        EXPECT_EQ(line.problem, c.problem);
    }
}

} // namespace
