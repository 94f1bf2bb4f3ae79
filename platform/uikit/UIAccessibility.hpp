#pragma once

namespace tavelo {

// The system's reduce-motion accessibility setting: one process-wide switch, off at start. The
// user (a test) flips it; readers see the change at once, from any thread.
bool UIAccessibilityIsReduceMotionEnabled() noexcept;
void UIAccessibilitySetReduceMotionEnabled(bool enabled) noexcept;

} // namespace tavelo
