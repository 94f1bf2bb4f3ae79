/*
 * Converts raw integers to engine options and options to configurations; the range check keeps
 * integers that match no option out of the enum.
 */
#include "tavelo/ui/CompatibleRenderingEngineOption.hpp"

namespace tavelo {

std::optional<CompatibleRenderingEngineOption> compatibleRenderingEngineOptionFromRaw(std::int64_t raw) noexcept {
    // The bounds follow the enumerators: 4 gives coreAnimation, while 5 and -1 give nullopt.
    if (raw < 0 || raw > 4) return std::nullopt;
    return static_cast<CompatibleRenderingEngineOption>(raw);
}

TaveloConfiguration generateTaveloConfiguration(CompatibleRenderingEngineOption option) {
    switch (option) {
    case CompatibleRenderingEngineOption::sharedConfiguration:
        return TaveloConfiguration::shared();
    case CompatibleRenderingEngineOption::automatic:
        return TaveloConfiguration(RenderingEngineOption::automatic);
    case CompatibleRenderingEngineOption::mainThread:
        return TaveloConfiguration(RenderingEngineOption::mainThread);
    case CompatibleRenderingEngineOption::standard:
    case CompatibleRenderingEngineOption::coreAnimation:
        break;
    }
    // Reached by standard and coreAnimation, which leave the switch through break.
    return TaveloConfiguration(RenderingEngineOption::coreAnimation);
}

} // namespace tavelo
