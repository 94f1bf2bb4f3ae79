#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace tavelo::tool {

// `tavelo info FILE [--strategy dictionary|legacy] [--json]`: decodes a document and prints what
// it holds, or why it does not decode. Exit status 0 on success, 1 when the file does not
// decode, 2 for a usage error.
int info(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace tavelo::tool
