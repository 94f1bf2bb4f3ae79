// The main-thread engine asks every value provider for an update and a value on every frame:
// reads per second for a fixed colour, a gradient, keyframed colours (evaluated by a fresh
// interpolator on each read, so their cost grows with the keyframe count) and an interpolator
// provider (whose cached span makes the same keyframes cheap).
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/GradientValueProvider.hpp"
#include "tavelo/dynamic/KeyframeInterpolatorProvider.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace tavelo;

std::vector<Keyframe<TaveloColor>> colorKeyframes(int count) {
    std::vector<Keyframe<TaveloColor>> keyframes;
    for (int k = 0; k < count; ++k) {
        keyframes.emplace_back(TaveloColor(k % 2, 0.5, 1 - k % 2, 1), 10.0 * k, false, TaveloVector2D(0.6, 1),
                               TaveloVector2D(0.4, 0), std::nullopt, std::nullopt);
    }
    return keyframes;
}

// Plays every frame of the provider's range in order.
void playThrough(benchmark::State& state, AnyValueProvider& provider, double frames) {
    double frame = 0;
    for (auto _ : state) {
        if (provider.hasUpdate(frame)) benchmark::DoNotOptimize(provider.value(frame));
        frame += 1;
        if (frame >= frames) frame = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FixedColor(benchmark::State& state) {
    ColorValueProvider provider(TaveloColor(1, 0, 0, 1));
    playThrough(state, provider, 100);
}

void BM_Gradient(benchmark::State& state) {
    std::vector<TaveloColor> colors;
    for (int i = 0; i < 8; ++i) colors.emplace_back(i / 8.0, 0, 1, 0.5);
    GradientValueProvider provider(colors);
    playThrough(state, provider, 100);
}

void BM_ColorKeyframes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ColorValueProvider provider(colorKeyframes(count));
    playThrough(state, provider, 10.0 * count);
}

void BM_InterpolatorProvider(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    KeyframeInterpolatorProvider<TaveloColor> provider(colorKeyframes(count));
    playThrough(state, provider, 10.0 * count);
}

BENCHMARK(BM_FixedColor);
BENCHMARK(BM_Gradient);
BENCHMARK(BM_ColorKeyframes)->Arg(2)->Arg(64);
BENCHMARK(BM_InterpolatorProvider)->Arg(2)->Arg(64);

} // namespace
