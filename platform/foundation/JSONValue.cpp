/*
 * Words JSON kinds for messages and counts container elements, walking the tape only when the
 * stored count is saturated.
 */
#include "platform/foundation/JSONValue.hpp"

namespace tavelo {

std::string_view describe(JSONKind kind) noexcept {
    switch (kind) {
    case JSONKind::null: return "null";
    case JSONKind::boolean: return "a Boolean";
    case JSONKind::int64:
    case JSONKind::uint64:
    case JSONKind::double_: return "a number";
    case JSONKind::string: return "a string";
    case JSONKind::array: return "an array";
    case JSONKind::object: return "an object";
    }
    return "a value";
}

std::size_t detail::JSONTape::count(std::size_t i) const noexcept {
    // The parser stores counts in 24 bits and saturates there; past that, count the values.
    constexpr std::uint64_t kSaturated = 0xFFFFFF;
    const std::uint64_t stored = (words[i] >> 32) & kSaturated;
    if (stored < kSaturated) return static_cast<std::size_t>(stored);
    const std::size_t end = static_cast<std::uint32_t>(words[i]) - 1;
    const bool isObject = type(i) == '{';
    std::size_t n = 0;
    // An object's k stands on a one-word key, so the step skips key and value together. For
    // {"a":1} at i = 1, the key is at 2, the number at 3 and 4, and end is 5: n = 1.
    for (std::size_t k = i + 1; k < end; k = after(isObject ? k + 1 : k)) ++n;
    return n;
}

} // namespace tavelo
