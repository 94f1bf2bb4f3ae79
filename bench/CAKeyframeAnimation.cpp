// Keyframe animations of the platform stand-in. BM_MotionPathValueAt: one point of a motion path
// of curved spans, placed by arc length, against one frame of a document that moves a square
// along such a path, drawn by the Core Animation engine at 256 x 256 (a new paused frame, the
// render server's tick, presentation evaluation and compositing): of_frame is the point's time
// over the frame's, both measured in the same run. BM_MotionPathMeasure: measuring the curves,
// once per animation.
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CAAnimationGroup.hpp"
#include "platform/quartzcore/CAKeyframeAnimation.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/dynamic/FilepathImageProvider.hpp"
#include "SecondsOf.hpp"
#include "support/EnginePlayer.hpp"
#include "support/Fixtures.hpp"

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

// A wavy path through `spans` curved spans, each bent to one side by its tangents.
CGPathRef wavyPath(std::size_t spans) {
    auto path = CGMutablePath::make();
    path->move({0, 0});
    for (std::size_t i = 1; i <= spans; ++i) {
        const double x = 40.0 * static_cast<double>(i), bend = i % 2 ? 60 : -60;
        path->addCurve({x, 0}, {x - 40, bend}, {x - 10, bend / 2});
    }
    path->closeSubpath();
    return path->copy();
}

void BM_MotionPathValueAt(benchmark::State& state) {
    const auto spans = static_cast<std::size_t>(state.range(0));
    auto animation = CAKeyframeAnimation::make("transform.translation");
    animation->setPath(wavyPath(spans));
    for (std::size_t i = 0; i < spans; ++i) {
        animation->timingFunctions.push_back(CAMediaTimingFunction::make(0.3f, 0.1f, 0.7f, 0.9f));
    }
    double u = 0;
    const auto point = [&] {
        benchmark::DoNotOptimize(animation->valueAt(u));
        u = u >= 1 ? 0 : u + 0.001;
    };
    for (auto _ : state) point();

    const auto document = test::decodeDocument(test::fixtureText("position-motion-path.json"));
    const auto images = std::make_shared<FilepathImageProvider>(std::string(TAVELO_SOURCE_DIR) + "/fixtures");
    test::EnginePlayer player(test::Engine::coreAnimation, document, images, 256);
    int frame = 0;
    const double frameSeconds = bench::secondsOf([&] {
        frame = (frame + 7) % 60;
        player.show(frame);
    });
    const double pointSeconds = bench::secondsOf([&] {
        for (int i = 0; i < 1000; ++i) point();
    }) / 1000;
    state.counters["of_frame"] = pointSeconds / frameSeconds;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MotionPathValueAt)->Arg(1)->Arg(60);

void BM_MotionPathMeasure(benchmark::State& state) {
    const CGPathRef path = wavyPath(static_cast<std::size_t>(state.range(0)));
    CAKeyframeAnimation animation("transform.translation");
    for (auto _ : state) animation.setPath(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MotionPathMeasure)->Arg(1)->Arg(60);

} // namespace
} // namespace tavelo
