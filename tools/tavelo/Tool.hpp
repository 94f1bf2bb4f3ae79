#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace tavelo::tool {

// The `tavelo` command: `arguments` are the words after the program's name. Exit status 0 on
// success, 1 when a command fails, 2 for a usage error.
int tavelo(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace tavelo::tool
