// The documents of fixtures/bounded/ (inputs that once hung or took gigabytes) played by each
// engine at 64 x 64: the time of one frame (a new paused frame, the render server's tick and
// compositing) is the benchmark's own. Counters: peak_MB, the most the process held while it drew
// the first frame, over what it held before (pages, Cairo's bitmaps included); build_ms and
// build_peak_MB, the same for building the engine's layers; vs_floor, the frame time over that of
// an ordinary document (fixtures/shapes-fills.json) by the same engine, measured in the same run.
#include <benchmark/benchmark.h>

#include "SecondsOf.hpp"
#include "support/EnginePlayer.hpp"
#include "support/Fixtures.hpp"

#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tavelo;
using tavelo::test::Engine;
using tavelo::test::EnginePlayer;

constexpr CGFloat kSide = 64;

const std::filesystem::path kFixtures = std::filesystem::path(TAVELO_SOURCE_DIR) / "fixtures";

// Kilobytes of the process's "VmRSS" or "VmHWM" line.
double statusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key + ":") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

// Megabytes the process's peak grew by while `run` ran: freed heap is given back first and the
// peak reset, so that the peak is what `run` itself took.
template <typename Run> double peakMegabytes(Run&& run) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = statusKilobytes("VmRSS");
    run();
    return (statusKilobytes("VmHWM") - before) / 1024;
}

// One engine stepping through the document's frames, one frame per call.
struct Playing {
    Playing(Engine engine, const std::shared_ptr<const TaveloAnimation>& animation)
        : player(engine, animation, std::make_shared<FilepathImageProvider>((kFixtures / "bounded").string()), kSide),
          from(animation->startFrame), frames(std::max(1.0, std::floor(animation->endFrame - animation->startFrame))) {}

    void next() { benchmark::DoNotOptimize(&player.show(from + std::fmod(step++, frames))); }

    EnginePlayer player;
    double from, frames, step = 0;
};

std::shared_ptr<const TaveloAnimation> load(const std::filesystem::path& file) {
    return tavelo::test::decodeDocument(tavelo::test::fixtureText(std::filesystem::relative(file, kFixtures).string()));
}

void BM_BoundedFrame(benchmark::State& state, const std::filesystem::path& file, Engine engine) {
    const auto animation = load(file);
    const auto floorAnimation = load(kFixtures / "shapes-fills.json");
    std::unique_ptr<Playing> playing;
    const auto buildStart = std::chrono::steady_clock::now();
    const double buildPeak = peakMegabytes([&] { playing = std::make_unique<Playing>(engine, animation); });
    const double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    const double framePeak = peakMegabytes([&] { playing->next(); });
    for (auto _ : state) playing->next();
    Playing floor(engine, floorAnimation);
    const double floorSeconds = tavelo::bench::secondsOf([&] { floor.next(); });
    const double frameSeconds = tavelo::bench::secondsOf([&] { playing->next(); });
    state.counters["peak_MB"] = framePeak;
    state.counters["build_ms"] = buildSeconds * 1000;
    state.counters["build_peak_MB"] = buildPeak;
    state.counters["vs_floor"] = frameSeconds / floorSeconds;
}

const bool registered = [] {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures / "bounded")) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        for (const Engine engine : {Engine::coreAnimation, Engine::mainThread}) {
            const std::string name = "BM_BoundedFrame/" + file.stem().string() + "/" + test::engineName(engine);
            benchmark::RegisterBenchmark(name.c_str(), BM_BoundedFrame, file, engine)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
