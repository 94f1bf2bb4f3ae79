#pragma once

#include "tavelo/api/TaveloBackgroundBehavior.hpp"

#include <cstdint>
#include <optional>

namespace tavelo {

// The background behaviour of the compatibility interface: each raw value is the position of the
// TaveloBackgroundBehavior case of the same name.
enum class CompatibleBackgroundBehavior : std::int64_t {
    stop = 0,
    pause = 1,
    pauseAndRestore = 2,
    forceFinish = 3,
    continuePlaying = 4,
};

// 0 to 4; any other integer gives none.
constexpr std::optional<CompatibleBackgroundBehavior> compatibleBackgroundBehaviorFromRaw(std::int64_t raw) noexcept {
    if (raw < 0 || raw > 4) return std::nullopt;
    return static_cast<CompatibleBackgroundBehavior>(raw);
}

constexpr TaveloBackgroundBehavior taveloBackgroundBehavior(CompatibleBackgroundBehavior behavior) noexcept {
    return static_cast<TaveloBackgroundBehavior>(behavior);
}

constexpr CompatibleBackgroundBehavior compatibleBackgroundBehavior(TaveloBackgroundBehavior behavior) noexcept {
    return static_cast<CompatibleBackgroundBehavior>(behavior);
}

} // namespace tavelo
