#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo::tool {

// The bytes named by a command's FILE operand: "-" reads `standardInput`. A regular file larger
// than `limit` bytes is refused before it is read; pipes, character devices and standard input
// are read in chunks and refused once they pass `limit`. On failure returns nothing and sets
// `problem` to why.
std::optional<std::string> readInput(std::string_view path, std::istream& standardInput, std::size_t limit,
                                     std::string& problem);

// Whether the bytes begin as a ZIP archive does (an empty one starts with its end record): a
// ".tavelo" package rather than a document.
bool isPackage(std::string_view bytes);

} // namespace tavelo::tool
