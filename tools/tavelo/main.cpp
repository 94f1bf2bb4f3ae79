#include "tavelo/Tavelo.hpp"
#include "tools/tavelo/Info.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: tavelo <command> [arguments]\n"
    "\n"
    "Plays and inspects vector animations.\n"
    "\n"
    "commands:\n"
    "  info FILE [--strategy dictionary|legacy] [--json]\n"
    "              decode an animation document and summarise it, or say why it does not decode\n"
    "\n"
    "options:\n"
    "  --version   print the library's version number and version string\n"
    "  --help      print this text\n";

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("tavelo %g (%s)\n", tavelo::TaveloVersionNumber, tavelo::TaveloVersionString);
        return 0;
    }
    if (command == "info") {
        const std::vector<std::string_view> arguments(argv + 2, argv + argc);
        return tavelo::tool::info(arguments, std::cout, std::cerr);
    }
    std::fprintf(stderr, "tavelo: unknown command '%s'\n\n%s", argv[1], usage);
    return 2;
}
