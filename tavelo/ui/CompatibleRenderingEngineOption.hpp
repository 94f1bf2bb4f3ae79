#pragma once

#include "tavelo/api/TaveloConfiguration.hpp"

#include <cstdint>
#include <optional>

namespace tavelo {

// The engine choice of the compatibility interface, by integer raw value.
enum class CompatibleRenderingEngineOption : std::int64_t {
    // The shared configuration as it is at that moment.
    sharedConfiguration = 0,
    // The Core Animation engine, like coreAnimation.
    standard = 1,
    automatic = 2,
    mainThread = 3,
    coreAnimation = 4,
};

// 0 to 4; any other integer gives none.
std::optional<CompatibleRenderingEngineOption> compatibleRenderingEngineOptionFromRaw(std::int64_t raw) noexcept;

// A copy of the shared configuration for sharedConfiguration; otherwise a new configuration with
// the option's engine and the default decoding, reduced motion and a new device RGB colour space.
TaveloConfiguration generateTaveloConfiguration(CompatibleRenderingEngineOption option);

} // namespace tavelo
