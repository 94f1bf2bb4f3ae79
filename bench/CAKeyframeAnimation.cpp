#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CAAnimationGroup.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "platform/quartzcore/CALayer.hpp"

#include <benchmark/benchmark.h>

namespace tavelo {
namespace {

std::shared_ptr<CAKeyframeAnimation> keyframes(std::string keyPath, std::size_t count) {
    auto animation = CAKeyframeAnimation::make(std::move(keyPath));
    for (std::size_t i = 0; i < count; ++i) {
        animation->values.push_back(static_cast<double>(i % 7));
        animation->keyTimes.push_back(static_cast<double>(i) / static_cast<double>(count - 1));
        animation->timingFunctions.push_back(CAMediaTimingFunction::make(0.3f, 0.1f, 0.7f, 0.9f));
    }
    animation->duration = 10;
    return animation;
}

// Keyframe lookup and easing at one progress, against the number of keyframes.
void BM_KeyframeValueAt(benchmark::State& state) {
    const auto animation = keyframes("opacity", static_cast<std::size_t>(state.range(0)));
    double u = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(animation->valueAt(u));
        u = u >= 1 ? 0 : u + 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyframeValueAt)->Arg(2)->Arg(60)->Arg(600);

// A presentation copy of a layer carrying a wrapped group per animated key.
void BM_PresentationCopy(benchmark::State& state) {
    MediaClock::set(0);
    auto layer = CALayer::make();
    for (const char* key : {"opacity", "transform.rotation.z", "transform.scale.x",
                            "transform.translation.x", "shadowOpacity"}) {
        auto group = CAAnimationGroup::make();
        group->animations = {keyframes(key, 60)};
        group->duration = 10;
        group->fillMode = CAFillMode::both;
        layer->add(group, key);
    }
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layer->presentation(t));
        t = t >= 10 ? 0 : t + 0.016;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentationCopy);

} // namespace
} // namespace tavelo
