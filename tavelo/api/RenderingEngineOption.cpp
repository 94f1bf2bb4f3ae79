/*
 * Converts engines and engine options to their raw texts and back. The shared constants keep both
 * directions in step, and equality and hashing of options rest on these texts, so two options must
 * not share one.
 */
#include "tavelo/api/RenderingEngineOption.hpp"

namespace tavelo {

namespace {
constexpr std::string_view automaticText = "Automatic";
constexpr std::string_view mainThreadText = "Main Thread";
constexpr std::string_view coreAnimationText = "Core Animation";
} // namespace

std::string_view rawValue(RenderingEngine engine) noexcept {
    switch (engine) {
    case RenderingEngine::mainThread: return mainThreadText;
    case RenderingEngine::coreAnimation: return coreAnimationText;
    }
    // Reached only by a value outside the enumerators.
    return mainThreadText;
}

std::optional<RenderingEngine> renderingEngineFromRaw(std::string_view text) noexcept {
    if (text == mainThreadText) return RenderingEngine::mainThread;
    if (text == coreAnimationText) return RenderingEngine::coreAnimation;
    return std::nullopt;
}

std::optional<RenderingEngineOption> RenderingEngineOption::fromRaw(std::string_view text) noexcept {
    // Tested first, since renderingEngineFromRaw knows no automatic choice.
    if (text == automaticText) return automatic;
    if (const auto engine = renderingEngineFromRaw(text)) return specific(*engine);
    return std::nullopt;
}

std::string_view RenderingEngineOption::rawValue() const noexcept {
    // Qualified, because the member of the same name hides the free function.
    return _engine ? tavelo::rawValue(*_engine) : automaticText;
}

} // namespace tavelo
