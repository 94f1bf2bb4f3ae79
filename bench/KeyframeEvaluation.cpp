// Keyframe evaluation runs for every animated property on every frame: evaluations per second
// over a scalar, a spatial three-component and a path group, and a cached-span hit against a
// span change.
#include "tavelo/core/KeyframeInterpolator.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace tavelo;

constexpr int kKeyframes = 64;

template <typename T, typename Make>
std::vector<Keyframe<T>> keyframes(Make make) {
    std::vector<Keyframe<T>> result;
    for (int k = 0; k < kKeyframes; ++k) {
        result.emplace_back(make(k), 10.0 * k, false, TaveloVector2D(0.6, 1), TaveloVector2D(0.4, 0),
                            TaveloVector3D(0, -20, 0), TaveloVector3D(0, 20, 0));
    }
    return result;
}

BezierPath pathFor(int k) {
    BezierPath path;
    for (int v = 0; v < 8; ++v) path.addVertex({{v * 10.0 + k, v % 2 * 5.0}, {v * 10.0 - 3, 0}, {v * 10.0 + 3, 0}});
    path.addVertex(path.elements().front().vertex);
    path.setClosed(true);
    return path;
}

// Plays every frame in order: mostly cached-span hits, a span change every ten frames.
template <typename T>
void playThrough(benchmark::State& state, std::vector<Keyframe<T>> frames) {
    KeyframeInterpolator<T> interpolator(std::move(frames));
    double frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(interpolator.value(frame));
        frame += 1;
        if (frame >= 10.0 * kKeyframes) frame = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Vector1D(benchmark::State& state) {
    playThrough(state, keyframes<TaveloVector1D>([](int k) { return TaveloVector1D(k % 2 * 100.0); }));
}

void BM_Vector3DSpatial(benchmark::State& state) {
    playThrough(state, keyframes<TaveloVector3D>([](int k) { return TaveloVector3D(k * 10.0, k % 2 * 50.0, 0); }));
}

void BM_Path(benchmark::State& state) { playThrough(state, keyframes<BezierPath>(pathFor)); }

// The same span every time.
void BM_CachedSpanHit(benchmark::State& state) {
    KeyframeInterpolator<TaveloVector1D> interpolator(
        keyframes<TaveloVector1D>([](int k) { return TaveloVector1D(k % 2 * 100.0); }));
    for (auto _ : state) benchmark::DoNotOptimize(interpolator.value(15));
    state.SetItemsProcessed(state.iterations());
}

// A neighbouring span every time.
void BM_SpanChange(benchmark::State& state) {
    KeyframeInterpolator<TaveloVector1D> interpolator(
        keyframes<TaveloVector1D>([](int k) { return TaveloVector1D(k % 2 * 100.0); }));
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(interpolator.value(flip ? 15 : 25));
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Vector1D);
BENCHMARK(BM_Vector3DSpatial);
BENCHMARK(BM_Path);
BENCHMARK(BM_CachedSpanHit);
BENCHMARK(BM_SpanChange);

} // namespace
