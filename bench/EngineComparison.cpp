// Both engines on every document in fixtures/: the time per frame of each at 512 x 512 (a new
// paused frame, the render server's tick and compositing), as the counters coreAnimation_ms and
// mainThread_ms, and mainThread_vs_coreAnimation, their ratio, all measured in the same run. The
// benchmark's own time is that of one frame drawn by both.
#include <benchmark/benchmark.h>

#include "support/EnginePlayer.hpp"

#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tavelo;
using tavelo::test::Engine;
using tavelo::test::EnginePlayer;

constexpr CGFloat kSide = 512;

const std::filesystem::path kFixtures = std::filesystem::path(TAVELO_SOURCE_DIR) / "fixtures";

std::shared_ptr<const TaveloAnimation> load(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(stream), {});
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

// One engine stepping through the document's frames, one frame per call.
struct Playing {
    Playing(Engine engine, const std::shared_ptr<const TaveloAnimation>& animation)
        : player(engine, animation, std::make_shared<FilepathImageProvider>(kFixtures.string()), kSide),
          from(animation->startFrame), frames(std::max(1.0, std::floor(animation->endFrame - animation->startFrame))) {}

    void next() {
        benchmark::DoNotOptimize(&player.show(from + std::fmod(step++, frames)));
    }

    EnginePlayer player;
    double from, frames, step = 0;
};

// The mean of 20 frames, after one to warm up.
double secondsPerFrame(Playing& playing) {
    playing.next();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) playing.next();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20;
}

void BM_EngineFrame(benchmark::State& state, const std::filesystem::path& file) {
    const auto animation = load(file);
    Playing coreAnimation(Engine::coreAnimation, animation);
    Playing mainThread(Engine::mainThread, animation);
    for (auto _ : state) {
        coreAnimation.next();
        mainThread.next();
    }
    const double coreAnimationSeconds = secondsPerFrame(coreAnimation);
    const double mainThreadSeconds = secondsPerFrame(mainThread);
    state.counters["coreAnimation_ms"] = coreAnimationSeconds * 1000;
    state.counters["mainThread_ms"] = mainThreadSeconds * 1000;
    state.counters["mainThread_vs_coreAnimation"] = mainThreadSeconds / coreAnimationSeconds;
}

const bool registered = [] {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        benchmark::RegisterBenchmark(("BM_EngineFrame/" + file.stem().string()).c_str(), BM_EngineFrame, file)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
