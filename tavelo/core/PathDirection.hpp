#pragma once

#include <cstdint>
#include <optional>

namespace tavelo {

// The direction of a shape item's outline; only counterClockwise changes a built path.
enum class PathDirection { clockwise = 1, userSetClockwise = 2, counterClockwise = 3 };

constexpr std::optional<PathDirection> pathDirectionFromRaw(std::int64_t raw) noexcept {
    if (raw < 1 || raw > 3) return std::nullopt;
    return static_cast<PathDirection>(raw);
}

constexpr std::int64_t raw(PathDirection direction) noexcept { return static_cast<std::int64_t>(direction); }

} // namespace tavelo
