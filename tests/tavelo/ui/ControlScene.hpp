#pragma once

#include "support/Fixtures.hpp"
#include "support/PlaybackDriver.hpp"
#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "platform/uikit/UITouch.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"
#include "tavelo/ui/AnimatedControl.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tavelo::test {

// 200 by 100, frames 0 to 60 at 30 a second, markers "press" (progress 0) and "release" (0.5).
// Two top-level layers side by side: "Left", a red solid over the left half, and "Right", a
// precomposition over the right half whose one layer, "Inner", is a blue solid.
inline constexpr std::string_view kTwoLayers = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":200,"h":100,
  "markers":[{"cm":"press","tm":0,"dr":15},{"cm":"release","tm":30,"dr":30}],
  "assets":[{"id":"inner","layers":[
    {"ind":1,"ty":1,"nm":"Inner","sc":"#0000ff","sw":100,"sh":100,"ip":0,"op":60,"st":0,"ks":{}}]}],
  "layers":[
    {"ind":1,"ty":1,"nm":"Left","sc":"#ff0000","sw":100,"sh":100,"ip":0,"op":60,"st":0,"ks":{}},
    {"ind":2,"ty":0,"nm":"Right","refId":"inner","w":100,"h":100,"ip":0,"op":60,"st":0,
     "ks":{"p":{"k":[100,0,0]}}}]})";

// A smaller document of the same length, 50 by 40, one layer.
inline constexpr std::string_view kSmall = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":50,"h":40,
  "layers":[{"ind":1,"ty":1,"nm":"Solid","sc":"#00ff00","sw":50,"sh":40,"ip":0,"op":60,"st":0,"ks":{}}]})";

enum class Engine { coreAnimation, mainThread };

inline TaveloConfiguration configurationFor(Engine engine) {
    return TaveloConfiguration(
        engine == Engine::mainThread ? RenderingEngineOption::mainThread : RenderingEngineOption::coreAnimation,
        DecodingStrategy::dictionaryBased, CGColorSpaceCreateDeviceRGB());
}

// The range of the last playback the view was asked for; none when the last request was no
// range playback, or there was none.
struct PlayedRange {
    double from = 0;
    double to = 0;
    bool once = true;
    friend bool operator==(const PlayedRange&, const PlayedRange&) = default;
};

inline std::optional<PlayedRange> lastPlayed(const TaveloAnimationView& view) {
    const auto& mode = view.currentPlaybackMode();
    if (!mode) return std::nullopt;
    const auto* playing = std::get_if<TaveloPlaybackMode::Playing>(&mode->value);
    if (!playing) return std::nullopt;
    const auto* range = std::get_if<TaveloPlaybackMode::FromProgress>(&playing->mode.value);
    if (!range || !range->fromProgress) return std::nullopt;
    return PlayedRange{*range->fromProgress, range->toProgress, range->loopMode == TaveloLoopMode::playOnce()};
}

inline std::ostream& operator<<(std::ostream& out, const PlayedRange& range) {
    return out << range.from << " to " << range.to << (range.once ? " once" : " looping");
}

// A control of type C in a 300 by 200 window at (0, 0), on a render server played frame by
// frame, with a finger on the window.
template <class C>
struct ControlScene {
    std::shared_ptr<UIWindow> window = UIView::make<UIWindow>(CGRect(0, 0, 300, 200));
    testing::PlaybackDriver driver{window->layer()};
    UITouchInjector touches{window};
    std::shared_ptr<C> control;

    ControlScene(std::string_view document, Engine engine)
        : control(AnimatedControl::make<C>(decodeDocument(document), configurationFor(engine))) {
        window->addSubview(control);
        driver.settle();
    }

    static constexpr CGPoint kInside{50, 50};
    static constexpr CGPoint kOutside{250, 150};

    const TaveloAnimationView& view() const { return *control->animationView(); }

    // Shows refreshes until the view's playback ends, at most `limit` of them; whether it ended.
    bool playToEnd(int limit = 600) {
        for (int i = 0; i < limit && view().isAnimationPlaying(); ++i) driver.advance();
        driver.advance();
        return !view().isAnimationPlaying();
    }

    // The window's pixel at `point`, as drawn now.
    std::array<std::uint8_t, 4> pixel(CGPoint point) {
        driver.settle();
        const auto screen = Screen::make(window->bounds().size);
        screen->render(*window->layer(), driver.now());
        const auto image = screen->image();
        const auto found = image->pixel(static_cast<std::size_t>(point.x), static_cast<std::size_t>(point.y));
        return {found[0], found[1], found[2], found[3]};
    }
};

inline constexpr std::array<std::uint8_t, 4> kRed{255, 0, 0, 255};
inline constexpr std::array<std::uint8_t, 4> kBlue{0, 0, 255, 255};
inline constexpr std::array<std::uint8_t, 4> kClear{0, 0, 0, 0};

} // namespace tavelo::test
