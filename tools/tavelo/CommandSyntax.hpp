#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavelo::tool {

// An option of a command: a switch ("--json"), an option that takes one of `choices` as the
// argument after it ("--strategy legacy"), or one that takes any argument after it, shown as
// `valueName` ("--scale s"); the command checks that value itself.
struct CommandOption {
    std::string_view name;
    std::span<const std::string_view> choices;
    std::string_view description;
    std::string_view valueName = {};
};

// The arguments of one command line, as the syntax reads them.
struct ParsedArguments {
    // "--help" or "-h" was given, anywhere: nothing else was read.
    bool help = false;
    std::vector<std::string_view> operands;
    // The options given, by name: a choice, or empty for a switch. The last of a repeated option holds.
    std::map<std::string_view, std::string_view> options;

    bool has(std::string_view option) const { return options.contains(option); }
    std::optional<std::string_view> value(std::string_view option) const;
};

// What is wrong with a command line, in words that name the argument.
struct UsageError {
    std::string message;
};

// What a command accepts: every operand (each required, "-" among them), then options in any place.
struct CommandSyntax {
    std::string_view name;
    std::span<const std::string_view> operands;
    std::span<const CommandOption> options;
    std::string_view summary;

    // "info FILE [--strategy dictionary|legacy] [--json]"
    std::string synopsis() const;
    // "usage: tavelo " and the synopsis, one line.
    std::string usage() const;
    // The usage, the summary and every option with its description.
    std::string help() const;

    std::variant<ParsedArguments, UsageError> parse(std::span<const std::string_view> arguments) const;
};

} // namespace tavelo::tool
