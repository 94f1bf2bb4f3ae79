/*
 * Passes the words after the program name on as views into argv.
 */
#include "tools/tavelo/Tool.hpp"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return tavelo::tool::tavelo(arguments, std::cin, std::cout, std::cerr);
}
