#pragma once

#include "tools/tavelo/CommandSyntax.hpp"

#include <iostream>
#include <span>
#include <string_view>

namespace tavelo::tool {

extern const CommandSyntax infoSyntax;

// `tavelo info FILE [--strategy dictionary|legacy] [--json]`: decodes a document or a package
// ("-" reads `in`; an http or https URL goes through the library's URL loader) and prints what it
// holds, or why it does not decode. Exit status 0 on success (and for "--help"), 1 when the file
// does not decode (or load), 2 for a usage error.
int info(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err, std::istream& in = std::cin);

} // namespace tavelo::tool
