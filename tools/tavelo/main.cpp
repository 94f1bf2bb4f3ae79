#include "tavelo/Tavelo.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* usage =
    "usage: tavelo <command> [arguments]\n"
    "\n"
    "Plays and inspects vector animations.\n"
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
    std::fprintf(stderr, "tavelo: unknown command '%s'\n\n%s", argv[1], usage);
    return 2;
}
