#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavelo {

// The platform's white space and line breaks: Unicode White_Space (spaces, tabs, U+000A to
// U+000D, U+0085, no-break and typographic spaces, line and paragraph separators), in UTF-8.
std::string_view trimmingWhitespaceAndNewlines(std::string_view text) noexcept;
std::string_view trimmingLeadingWhitespaceAndNewlines(std::string_view text) noexcept;

// The length of the well-formed UTF-8 sequence that starts at text[i] (1 to 4 bytes), or 0 when
// none starts there (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) noexcept;

// Case mapping of the ASCII letters; every other character is kept as it is.
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

} // namespace tavelo
