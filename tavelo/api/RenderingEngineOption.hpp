#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

// The two engines that can build an animation's layer tree.
enum class RenderingEngine { mainThread, coreAnimation };

// "Main Thread", "Core Animation": the raw value, which is also the description.
std::string_view rawValue(RenderingEngine engine) noexcept;
// The engine of exactly that text; "Automatic" and other spellings give none.
std::optional<RenderingEngine> renderingEngineFromRaw(std::string_view text) noexcept;

// The engine a layer builds with: the automatic choice (Core Animation, falling back to the main
// thread engine for what Core Animation cannot express) or one engine. Compared and hashed by
// its raw text.
class RenderingEngineOption {
public:
    static const RenderingEngineOption automatic;
    static const RenderingEngineOption mainThread;
    static const RenderingEngineOption coreAnimation;

    static constexpr RenderingEngineOption specific(RenderingEngine engine) noexcept { return RenderingEngineOption(engine); }
    // "Automatic", "Main Thread" or "Core Animation", exactly; anything else gives none.
    static std::optional<RenderingEngineOption> fromRaw(std::string_view text) noexcept;

    // None for the automatic choice.
    constexpr std::optional<RenderingEngine> specificEngine() const noexcept { return _engine; }
    constexpr bool isAutomatic() const noexcept { return !_engine; }

    std::string_view rawValue() const noexcept;
    std::string_view description() const noexcept { return rawValue(); }

    friend bool operator==(const RenderingEngineOption& a, const RenderingEngineOption& b) noexcept {
        return a.rawValue() == b.rawValue();
    }

private:
    constexpr explicit RenderingEngineOption(std::optional<RenderingEngine> engine) noexcept : _engine(engine) {}

    std::optional<RenderingEngine> _engine;
};

inline constexpr RenderingEngineOption RenderingEngineOption::automatic{std::nullopt};
inline constexpr RenderingEngineOption RenderingEngineOption::mainThread{RenderingEngine::mainThread};
inline constexpr RenderingEngineOption RenderingEngineOption::coreAnimation{RenderingEngine::coreAnimation};

} // namespace tavelo

template <>
struct std::hash<tavelo::RenderingEngineOption> {
    std::size_t operator()(const tavelo::RenderingEngineOption& option) const noexcept {
        return std::hash<std::string_view>{}(option.rawValue());
    }
};
