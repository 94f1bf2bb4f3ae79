/*
 * Keeps the setting in one atomic flag, so calls from different threads need no lock and do not
 * race.
 */
#include "platform/uikit/UIAccessibility.hpp"

#include <atomic>

namespace tavelo {

namespace {
std::atomic<bool> reduceMotionEnabled{false};
} // namespace

bool UIAccessibilityIsReduceMotionEnabled() noexcept { return reduceMotionEnabled.load(); }

void UIAccessibilitySetReduceMotionEnabled(bool enabled) noexcept { reduceMotionEnabled.store(enabled); }

} // namespace tavelo
