/*
 * Turns a command's description into its help texts and reads its command line by the same
 * description, so the two cannot drift apart. The texts build on each other: option synopses make
 * up the command's synopsis, which goes into the usage line and then into the help. parse() goes
 * through the arguments once, from left to right, and returns either the operands and options or
 * the first error it meets. The parsed result holds views, so the command line and the syntax must
 * outlive it.
 */
#include "tools/tavelo/CommandSyntax.hpp"

#include <algorithm>

namespace tavelo::tool {

namespace {

// Descriptions start in this column, below the option when the option is wider.
constexpr std::size_t kDescriptionColumn = 14;

// "a", "a or b", "a, b or c".
std::string alternatives(std::span<const std::string_view> choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Only the last choice gets " or ": of three, the second is joined by ", " and the third
        // by " or ", as in "automatic, coreAnimation or mainThread".
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

std::string optionSynopsis(const CommandOption& option) {
    std::string text(option.name);
    // A value name takes precedence over choices. An option with neither is a switch and shows as
    // its bare name.
    if (!option.valueName.empty()) return text.append(" ").append(option.valueName);
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
        text += i == 0 ? " " : "|";
        text += option.choices[i];
    }
    return text;
}

std::string quoted(std::string_view text) {
    std::string result = "'";
    result.append(text).append("'");
    return result;
}

} // namespace

// Nothing means the option was not given; an empty view means a switch that was.
std::optional<std::string_view> ParsedArguments::value(std::string_view option) const {
    const auto found = options.find(option);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

std::string CommandSyntax::synopsis() const {
    std::string text(name);
    for (const std::string_view operand : operands) text.append(" ").append(operand);
    for (const CommandOption& option : options) text.append(" [").append(optionSynopsis(option)).append("]");
    return text;
}

std::string CommandSyntax::usage() const {
    std::string text = "usage: tavelo ";
    return text.append(synopsis()).append("\n");
}

std::string CommandSyntax::help() const {
    std::string text = usage();
    text.append("\n").append(summary).append("\n");
    if (options.empty()) return text;
    text += "\noptions:\n";
    for (const CommandOption& option : options) {
        std::string line = "  ";
        line.append(optionSynopsis(option));
        // Keeps at least two spaces before the description. "  --json" has 8 characters and is
        // padded to 14; a line of 13 or more moves the description to a new line, since resize
        // would cut a longer one short.
        if (line.size() + 1 >= kDescriptionColumn) line.append("\n").append(kDescriptionColumn, ' ');
        else line.resize(kDescriptionColumn, ' ');
        text.append(line).append(option.description).append("\n");
    }
    return text;
}

std::variant<ParsedArguments, UsageError> CommandSyntax::parse(std::span<const std::string_view> arguments) const {
    // Asking for help is never a usage error, whatever else the line holds.
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](std::string_view argument) { return argument == "--help" || argument == "-h"; })) {
        return ParsedArguments{.help = true, .operands = {}, .options = {}};
    }
    ParsedArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is an operand: standard input.
        if (argument.size() < 2 || argument[0] != '-') {
            if (parsed.operands.size() == operands.size()) return UsageError{"unexpected argument " + quoted(argument)};
            parsed.operands.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without "=" the position is npos and substr returns the whole argument.
        const std::string_view optionName = argument.substr(0, equals);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const CommandOption& candidate) { return candidate.name == optionName; });
        if (option == options.end()) return UsageError{"unknown option " + quoted(optionName)};
        const bool takesValue = !option->choices.empty() || !option->valueName.empty();
        if (!takesValue) {
            if (equals != std::string_view::npos) return UsageError{quoted(optionName) + " takes no value"};
            // Keyed by the syntax's own name; the empty value only marks the switch as given.
            parsed.options[option->name] = {};
            continue;
        }
        if (equals != std::string_view::npos) {
            return UsageError{"give the value of " + quoted(optionName) + " as the next argument: " +
                              std::string(optionName) + " " + std::string(argument.substr(equals + 1))};
        }
        if (i + 1 == arguments.size()) {
            const std::string wanted =
                option->choices.empty() ? std::string(option->valueName) : alternatives(option->choices);
            return UsageError{quoted(optionName) + " needs a value: " + wanted};
        }
        // The next argument is the value even when it starts with "-": "--scale -1" hands "-1" to
        // the command, while "--strategy --json" fails as a wrong choice.
        const std::string_view value = arguments[++i];
        if (!option->choices.empty() && std::find(option->choices.begin(), option->choices.end(), value) == option->choices.end()) {
            return UsageError{quoted(optionName) + " takes " + alternatives(option->choices) + ", not " + quoted(value)};
        }
        parsed.options[option->name] = value;
    }
    // Operands fill up in order, so the count so far is the index of the first one missing: with
    // FILE and OUTDIR expected and one given, operands[1] names OUTDIR.
    if (parsed.operands.size() < operands.size()) return UsageError{"missing " + std::string(operands[parsed.operands.size()])};
    return parsed;
}

} // namespace tavelo::tool
