#pragma once

#include <string>
#include <string_view>

namespace tavelo {

// The platform's white space and line breaks: Unicode White_Space (spaces, tabs, U+000A to
// U+000D, U+0085, no-break and typographic spaces, line and paragraph separators), in UTF-8.
std::string_view trimmingWhitespaceAndNewlines(std::string_view text) noexcept;
std::string_view trimmingLeadingWhitespaceAndNewlines(std::string_view text) noexcept;

// Case mapping of the ASCII letters; every other character is kept as it is.
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

} // namespace tavelo
