// Building the Core Animation engine's animations of a generated document with a few thousand
// keyframed properties, against decoding the same document: vs_decode is the build time over the
// decode time, both measured in the same run (building should not dominate opening a document).
#include <benchmark/benchmark.h>

#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "SecondsOf.hpp"

#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tavelo;

// `layers` null layers, each with keyframed position (with spatial tangents), scale, rotation
// (held and eased spans) and opacity: four keyframed properties of five keyframes per layer.
std::string generatedDocument(std::size_t layers) {
    std::string out = R"({"v":"5.7.4","fr":60,"ip":0,"op":240,"w":512,"h":512,"layers":[)";
    // Writes five keyframes whose times and values follow from the seed. Times are 48 frames apart
    // and shifted by seed % 7, so the last is at most 4 * 48 + 6 = 198, inside the 240 frames;
    // seed 8 gives 1, 49, 97, 145 and 193.
    const auto keyframes = [&](std::size_t seed, int dimensions, bool spatial, bool holds) {
        std::string k = "[";
        for (int i = 0; i < 5; ++i) {
            if (i) k += ',';
            k += R"({"t":)";
            k += std::to_string(i * 48 + int(seed % 7));
            k += R"(,"s":[)";
            for (int d = 0; d < dimensions; ++d) {
                if (d) k += ',';
                // Stays from 0 to 199: seed 8, keyframe 1 and dimension 2 give (248 + 17 + 10) %
                // 200 = 75.
                k += std::to_string((seed * 31 + i * 17 + d * 5) % 200);
            }
            k += "]";
            // Marks keyframes 1 and 3 as held, so the spans starting there keep their value while
            // those starting at 0 and 2 are eased.
            if (holds && i % 2 == 1) k += R"(,"h":1)";
            k += R"(,"o":{"x":[0.33],"y":[0]},"i":{"x":[0.67],"y":[1]})";
            if (spatial) k += R"(,"to":[10,0,0],"ti":[-10,5,0])";
            k += "}";
        }
        return k + "]";
    };
    for (std::size_t n = 0; n < layers; ++n) {
        if (n) out += ',';
        out += R"({"ty":3,"nm":"Layer )";
        out += std::to_string(n);
        out += R"(","ind":)";
        out += std::to_string(n + 1);
        out += R"(,"ip":0,"op":240,"st":0,"ks":{"a":{"a":0,"k":[0,0,0]},"p":{"a":1,"k":)";
        // Consecutive seeds for the four properties shift their keyframes differently, so no two
        // properties of a layer share a keyframe time.
        out += keyframes(n, 3, true, false);
        out += R"(},"s":{"a":1,"k":)";
        out += keyframes(n + 1, 3, false, false);
        out += R"(},"r":{"a":1,"k":)";
        out += keyframes(n + 2, 1, false, true);
        out += R"(},"o":{"a":1,"k":)";
        out += keyframes(n + 3, 1, false, false);
        // Closes the opacity, the transform and the layer.
        out += "}}}";
    }
    return out + "]}";
}

std::shared_ptr<const TaveloAnimation> decode(const std::string& text) {
    // The span points into text and copies nothing, so text has to live until the call returns.
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

// What the transform builders do for each layer: every keyframed transform property onto a layer.
std::size_t build(const std::shared_ptr<const TaveloAnimation>& animation) {
    LayerAnimationContext root;
    root.animation = animation;
    root.startFrame = animation->startFrame;
    root.endFrame = animation->endFrame;
    // The store, tracker and logging state are new on each call, so one build leaves nothing in
    // them for the next.
    root.valueProviderStore = std::make_shared<ValueProviderStore>(TaveloLogger::shared());
    root.compatibilityTracker =
        std::make_shared<CompatibilityTracker>(CompatibilityTracker::Mode::track, TaveloLogger::shared());
    root.logger = TaveloLogger::shared();
    root.loggingState = std::make_shared<LoggingState>();
    std::size_t added = 0;
    for (const auto& model : animation->layers) {
        const auto context = root.addingKeypathComponent(model->name).addingKeypathComponent("Transform");
        const auto layer = CALayer::make();
        // The generated layers spell out position, scale, rotation and opacity, which the
        // dereferences below rely on.
        const Transform& transform = *model->transform;
        addAnimation<TaveloVector3D, CGPoint>(
            *layer, LayerProperty<CGPoint>::position(), *transform.position,
            [](const TaveloVector3D& v) { return v.pointValue(); }, context);
        // Scale is one property in the document but two on the layer, so it is added once per
        // axis. The document uses percent: 75 becomes 0.75.
        addAnimation<TaveloVector3D, CGFloat>(
            *layer, LayerProperty<CGFloat>::scaleX(), *transform.scale,
            [](const TaveloVector3D& v) -> CGFloat { return v.x / 100; }, context);
        addAnimation<TaveloVector3D, CGFloat>(
            *layer, LayerProperty<CGFloat>::scaleY(), *transform.scale,
            [](const TaveloVector3D& v) -> CGFloat { return v.y / 100; }, context);
        // Degrees become radians, so 90 turns into about 1.571.
        addAnimation<TaveloVector1D, CGFloat>(
            *layer, LayerProperty<CGFloat>::rotationZ(), *transform.rotationZ,
            [](const TaveloVector1D& v) -> CGFloat { return v.value * std::numbers::pi / 180; }, context);
        addAnimation<TaveloVector1D, CGFloat>(
            *layer, LayerProperty<CGFloat>::opacity(), *transform.opacity,
            [](const TaveloVector1D& v) -> CGFloat { return v.value / 100; }, context);
        // Counts what the layer holds after the calls, not the calls themselves; returning the
        // total also gives the benchmark a result to keep.
        added += layer->animationKeys().size();
    }
    return added;
}


void BM_BuildAnimations(benchmark::State& state) {
    // The argument is the number of layers: 250 make 1000 keyframed properties with 5000
    // keyframes.
    const std::string text = generatedDocument(static_cast<std::size_t>(state.range(0)));
    const auto animation = decode(text);
    // Both parts of the ratio use this helper rather than the benchmark's own loop, so they are
    // timed the same way.
    const double decodeSeconds = bench::secondsOf([&] { benchmark::DoNotOptimize(decode(text)); });
    std::size_t animations = 0;
    for (auto _ : state) animations = build(animation);
    const double buildSeconds = bench::secondsOf([&] { benchmark::DoNotOptimize(build(animation)); });
    state.counters["properties"] = static_cast<double>(animations);
    state.counters["vs_decode"] = buildSeconds / decodeSeconds;
    // The count of the last build stands for each iteration, as they all build the same document.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * animations));
}
BENCHMARK(BM_BuildAnimations)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
    const std::string text = generatedDocument(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(decode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Decode)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
