#pragma once

#include <cstdint>

namespace tavelo {

// What an accessibility element is, as a set of bits.
enum class UIAccessibilityTraits : std::uint64_t {
    none = 0,
    button = 1,
};

constexpr UIAccessibilityTraits operator|(UIAccessibilityTraits a, UIAccessibilityTraits b) noexcept {
    return static_cast<UIAccessibilityTraits>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}
constexpr UIAccessibilityTraits operator&(UIAccessibilityTraits a, UIAccessibilityTraits b) noexcept {
    return static_cast<UIAccessibilityTraits>(static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b));
}
// Whether every bit of `traits` is set in `set`.
constexpr bool contains(UIAccessibilityTraits set, UIAccessibilityTraits traits) noexcept {
    return (set & traits) == traits;
}

// The system's reduce-motion accessibility setting: one process-wide switch, off at start. The
// user (a test) flips it; readers see the change at once, from any thread.
bool UIAccessibilityIsReduceMotionEnabled() noexcept;
void UIAccessibilitySetReduceMotionEnabled(bool enabled) noexcept;

} // namespace tavelo
