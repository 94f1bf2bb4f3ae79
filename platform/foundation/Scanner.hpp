#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavelo {

// Reads numbers from the front of a text, as the platform's scanner does: white space and line
// breaks before a number are skipped; a failed scan leaves the position where it was.
class Scanner {
public:
    explicit Scanner(std::string_view text) noexcept : text_(text) {}

    // Hex digits, with an optional "0x" or "0X" before them, into result. A value too large for
    // 64 bits gives the largest one (all its digits are consumed). False, with result unchanged,
    // when no hex digit follows.
    bool scanHexLongLong(std::uint64_t& result) noexcept;

    std::size_t scanLocation() const noexcept { return location_; }
    bool isAtEnd() const noexcept;

private:
    std::string_view text_;
    std::size_t location_ = 0;
};

} // namespace tavelo
