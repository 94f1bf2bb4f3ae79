/*
 * Reads hexadecimal numbers from a view of the text, advancing location_ only on success, so
 * successive calls walk through it.
 */
#include "platform/foundation/Scanner.hpp"

#include <limits>

#include "platform/foundation/StringHelpers.hpp"

namespace tavelo {

namespace {

int hexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool Scanner::scanHexLongLong(std::uint64_t& result) noexcept {
    const std::string_view rest = text_.substr(location_);
    std::size_t i = rest.size() - trimmingLeadingWhitespaceAndNewlines(rest).size();
    // The prefix is skipped only if a hex digit follows: "0x1F" gives 31, while "0xg" gives 0 and
    // stops at the x.
    if (i + 2 < rest.size() && rest[i] == '0' && (rest[i + 1] == 'x' || rest[i + 1] == 'X') &&
        hexDigit(rest[i + 2]) >= 0) {
        i += 2;
    }
    if (i >= rest.size() || hexDigit(rest[i]) < 0) return false;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < rest.size() && hexDigit(rest[i]) >= 0; ++i) {
        // Tested before the shift, which would drop the top four bits: sixteen F digits still fit,
        // a seventeenth overflows.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) overflow = true;
        value = value << 4 | static_cast<std::uint64_t>(hexDigit(rest[i]));
    }
    result = overflow ? std::numeric_limits<std::uint64_t>::max() : value;
    // i also counts the skipped white space and prefix.
    location_ += i;
    return true;
}

bool Scanner::isAtEnd() const noexcept {
    return trimmingLeadingWhitespaceAndNewlines(text_.substr(location_)).empty();
}

} // namespace tavelo
