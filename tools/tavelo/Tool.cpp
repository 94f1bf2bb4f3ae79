/*
 * Dispatches the first word of a command line to a built-in answer or to an entry in a table of
 * commands, handing over the remaining words and the streams. The same table feeds the usage text
 * and the per-command help, so a new entry shows up in all three. Requested text goes to out with
 * status 0, usage errors go to err with status 2, and a command's own status is returned
 * unchanged.
 */
#include "tools/tavelo/Tool.hpp"

#include "tavelo/Version.hpp"
#include "tools/tavelo/Info.hpp"
#include "tools/tavelo/Render.hpp"

#include <array>
#include <cstdio>

namespace tavelo::tool {

namespace {

struct Command {
    const CommandSyntax& syntax;
    int (*run)(std::span<const std::string_view>, std::ostream&, std::ostream&, std::istream&);
    std::string_view summary;
};

// Entries hold their syntax by reference, so building this table does not need the syntax objects
// to be initialised first. The order here is the order in the usage text.
const std::array commands{
    Command{infoSyntax, info, "decode an animation document and summarise it, or say why it does not decode"},
    Command{renderSyntax, render, "play an animation document through the Core Animation engine into one PNG per frame"},
};

// Matches the whole name, case included; null means no such command, which callers report with
// status 2.
const Command* findCommand(std::string_view name) {
    for (const Command& command : commands) {
        if (command.syntax.name == name) return &command;
    }
    return nullptr;
}

std::string usage() {
    std::string text = "usage: tavelo <command> [arguments]\n\nPlays and inspects vector animations.\n\ncommands:\n";
    for (const Command& command : commands) {
        text += "  " + command.syntax.synopsis() + "\n              " + std::string(command.summary) + "\n";
    }
    text += "  help COMMAND\n              print a command's usage and options\n"
            "\noptions:\n"
            "  --version   print the library's version number and version string\n"
            "  --help      print this text\n";
    return text;
}

std::string version() {
    // snprintf cuts longer text to fit and still terminates it.
    char text[64];
    std::snprintf(text, sizeof text, "tavelo %g (%s)\n", TaveloVersionNumber, TaveloVersionString);
    return text;
}

// `tavelo help [COMMAND]`.
int help(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        out << usage();
        return 0;
    }
    if (arguments.size() > 1) {
        err << "tavelo help: unexpected argument '" << arguments[1] << "'\nusage: tavelo help COMMAND\n";
        return 2;
    }
    const Command* command = findCommand(arguments[0]);
    if (!command) {
        err << "tavelo help: unknown command '" << arguments[0] << "'\n\n" << usage();
        return 2;
    }
    out << command->syntax.help();
    return 0;
}

} // namespace

int tavelo(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        err << usage();
        return 2;
    }
    const std::string_view name = arguments[0];
    const auto rest = arguments.subspan(1);
    // Flag spellings also take a command name: "--help render" prints the same text as "help
    // render".
    if (name == "help" || name == "--help" || name == "-h") return help(rest, out, err);
    if (name == "--version") {
        if (!rest.empty()) {
            err << "tavelo: unexpected argument '" << rest[0] << "'\n";
            return 2;
        }
        out << version();
        return 0;
    }
    if (const Command* command = findCommand(name)) return command->run(rest, out, err, in);
    err << "tavelo: unknown command '" << name << "'\n\n" << usage();
    return 2;
}

} // namespace tavelo::tool
