/*
 * Checks command-line parsing against a declared syntax, and the usage and help text made from the
 * same declaration. The table of cases and the text test share one constant syntax: a required
 * operand, an option with listed choices and a bare switch. A row gives the arguments and either
 * the exact error message or the expected operands, options and help flag. The last test builds
 * its own syntax, for an option whose value is not limited to a list.
 */
#include "tools/tavelo/CommandSyntax.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo::tool {
namespace {

constexpr std::string_view kColours[] = {"red", "green", "blue"};
// A non-empty list limits the value to its words. An empty list alone makes a switch; with a
// fourth field, as in "--scale" below, it makes an option that takes a free value. Usage and help
// list the options in this order.
constexpr CommandOption kOptions[] = {
    {"--colour", kColours, "the colour"},
    {"--json", {}, "as JSON"},
};
constexpr std::string_view kOperands[] = {"FILE"};
const CommandSyntax kSyntax{"paint", kOperands, kOptions, "Paints FILE."};

struct ParseCase {
    const char* name;
    // The views point at string literals, so they stay valid however long the test framework keeps
    // its parameters.
    std::vector<std::string_view> arguments;
    // The usage error's message, or empty when the line parses.
    std::string error;
    std::vector<std::string_view> operands;
    // A switch that was given is stored with an empty value, so the key's presence is what counts.
    std::map<std::string_view, std::string_view> options;
    bool help = false;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class CommandSyntaxParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandSyntaxParse, ReadsTheLineOrNamesTheProblem) {
    const ParseCase& c = GetParam();
    const auto parsed = kSyntax.parse(c.arguments);
    // Rows with an error stop here; their operands and options are not compared.
    if (!c.error.empty()) {
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        EXPECT_EQ(std::get<UsageError>(parsed).message, c.error);
        return;
    }
    // The streamed std::get runs only when the assertion fails, so it does not throw for a line
    // that parsed.
    ASSERT_TRUE(std::holds_alternative<ParsedArguments>(parsed)) << std::get<UsageError>(parsed).message;
    const auto& arguments = std::get<ParsedArguments>(parsed);
    EXPECT_EQ(arguments.help, c.help);
    EXPECT_EQ(arguments.operands, c.operands);
    EXPECT_EQ(arguments.options, c.options);
}

// Case names become test names, so they must be unique and free of spaces and dashes. In the help
// rows the operands and options stay empty, and neither "pink", "-q" nor the absent FILE is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandSyntaxParse,
    testing::Values(
        ParseCase{"OperandOnly", {"a.json"}, "", {"a.json"}, {}},
        ParseCase{"OptionsInAnyPlace", {"--json", "a.json", "--colour", "red"}, "", {"a.json"}, {{"--colour", "red"}, {"--json", ""}}},
        ParseCase{"LastRepeatHolds", {"a.json", "--colour", "red", "--colour", "blue"}, "", {"a.json"}, {{"--colour", "blue"}}},
        ParseCase{"DashIsStandardInput", {"-"}, "", {"-"}, {}},
        ParseCase{"HelpWinsOverEverything", {"--colour", "pink", "--help", "-q"}, "", {}, {}, true},
        ParseCase{"ShortHelp", {"-h"}, "", {}, {}, true},
        ParseCase{"MissingOperand", {"--json"}, "missing FILE", {}, {}},
        ParseCase{"NoArguments", {}, "missing FILE", {}, {}},
        ParseCase{"ExtraOperand", {"a.json", "b.json"}, "unexpected argument 'b.json'", {}, {}},
        ParseCase{"FlagWithoutItsValue", {"a.json", "--colour"}, "'--colour' needs a value: red, green or blue", {}, {}},
        ParseCase{"ValueNotAChoice", {"a.json", "--colour", "pink"}, "'--colour' takes red, green or blue, not 'pink'", {}, {}},
        ParseCase{"ValueAfterEquals", {"a.json", "--colour=red"},
                  "give the value of '--colour' as the next argument: --colour red", {}, {}},
        ParseCase{"SwitchWithAValue", {"a.json", "--json=yes"}, "'--json' takes no value", {}, {}},
        ParseCase{"UnknownLongFlag", {"a.json", "--colours"}, "unknown option '--colours'", {}, {}},
        ParseCase{"UnknownShortFlag", {"-v", "a.json"}, "unknown option '-v'", {}, {}},
        ParseCase{"UnknownFlagWithValue", {"a.json", "--size=2"}, "unknown option '--size'", {}, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Descriptions start after 14 characters. "  --json" is padded to that width, while "  --colour
// red|green|blue" is already longer, so its description moves to the next line.
TEST(CommandSyntax, UsageAndHelpText) {
    EXPECT_EQ(kSyntax.usage(), "usage: tavelo paint FILE [--colour red|green|blue] [--json]\n");
    EXPECT_EQ(kSyntax.help(),
              "usage: tavelo paint FILE [--colour red|green|blue] [--json]\n"
              "\n"
              "Paints FILE.\n"
              "\n"
              "options:\n"
              "  --colour red|green|blue\n"
              "              the colour\n"
              "  --json      as JSON\n");
}

// An option whose value the command checks itself: any next argument is taken, and the synopsis
// names it.
TEST(CommandSyntax, OptionsWithAFreeValue) {
    constexpr CommandOption options[] = {{"--scale", {}, "pixels per point", "s"}};
    const CommandSyntax syntax{"draw", kOperands, options, "Draws FILE."};
    EXPECT_EQ(syntax.usage(), "usage: tavelo draw FILE [--scale s]\n");
    // "-2.5" starts with a dash but follows an option that needs a value, so it is not read as an
    // unknown flag.
    const auto parsed = syntax.parse(std::vector<std::string_view>{"a.json", "--scale", "-2.5"});
    ASSERT_TRUE(std::holds_alternative<ParsedArguments>(parsed));
    EXPECT_EQ(std::get<ParsedArguments>(parsed).value("--scale"), std::optional<std::string_view>("-2.5"));
    const auto missing = syntax.parse(std::vector<std::string_view>{"a.json", "--scale"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(missing));
    EXPECT_EQ(std::get<UsageError>(missing).message, "'--scale' needs a value: s");
}

} // namespace
} // namespace tavelo::tool
