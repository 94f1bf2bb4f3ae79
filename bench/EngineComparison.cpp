// Both engines playing documents frame after frame at 512 x 512 (a new paused frame, the render
// server's tick and compositing; no encoding): every document in fixtures/, and two generated
// ones that stress the compositor, "tiles" (16 rotating gradient tiles with blend modes 0-15 over
// a gradient background) and "gradients" (animated linear and radial gradient fills with alpha
// stops). Counters, each the median of kRounds rounds of kFramesPerRound frames in the same run:
// coreAnimation_ms and mainThread_ms per frame, their frames per second, floor_ms (one clear and
// one full-size paint of the same surface), each engine over the floor, and coreAnimation over
// mainThread (the aim is at most 1.3).
#include <benchmark/benchmark.h>

#include "support/EnginePlayer.hpp"

#include "tavelo/dynamic/FilepathImageProvider.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavelo;
using tavelo::test::Engine;
using tavelo::test::EnginePlayer;

constexpr CGFloat kSide = 512;
constexpr int kRounds = 7;
constexpr int kFramesPerRound = 10;

const std::filesystem::path kFixtures = std::filesystem::path(TAVELO_SOURCE_DIR) / "fixtures";

std::shared_ptr<const TaveloAnimation> decode(const std::string& text) {
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// A gradient fill over a rectangle of `size` centred on the origin, its end point moving from
// `end0` to `end1` over 60 frames; `stops` is the gradient's colour and alpha data.
std::string gradientRect(double size, int type, const std::string& stops, int count, double end0, double end1) {
    std::ostringstream out;
    out << R"({"ty":"gr","it":[{"ty":"rc","p":{"k":[0,0]},"s":{"k":[)" << size << ',' << size
        << R"(]},"r":{"k":0}},{"ty":"gf","o":{"k":100},"s":{"k":[0,0]},"e":{"a":1,"k":[{"t":0,"s":[)" << end0
        << ",0]},{\"t\":60,\"s\":[" << end1 << R"(,0]}]},"t":)" << type << R"(,"g":{"p":)" << count
        << R"(,"k":{"k":[)" << stops << R"(]}},"r":1}]})";
    return out.str();
}

std::string shapeLayer(int index, const std::string& shapes, double x, double y, int blendMode, bool rotates) {
    std::ostringstream out;
    out << R"({"ind":)" << index << R"(,"ty":4,"ip":0,"op":60,"st":0,"bm":)" << blendMode << R"(,"ks":{"p":{"k":[)"
        << x << ',' << y << R"(]},"r":)"
        << (rotates ? R"({"a":1,"k":[{"t":0,"s":[0]},{"t":60,"s":[360]}]})" : R"({"k":0})") << R"(},"shapes":[)"
        << shapes << "]}";
    return out.str();
}

std::string document(const std::vector<std::string>& layers) {
    std::ostringstream out;
    out << R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":)" << kSide << R"(,"h":)" << kSide << R"(,"layers":[)";
    for (std::size_t i = 0; i < layers.size(); ++i) out << (i ? "," : "") << layers[i];
    out << "]}";
    return out.str();
}

// Layers are listed topmost first: the tiles, then the background.
std::string tilesDocument() {
    std::vector<std::string> layers;
    for (int i = 0; i < 16; ++i) {
        const double x = 64 + 128 * (i % 4), y = 64 + 128 * (i / 4);
        const std::string stops = "0,1,0.2,0,1,0.9,0.1,1";
        layers.push_back(shapeLayer(i + 1, gradientRect(96, 1 + i % 2, stops, 2, 20, 60), x, y, i, true));
    }
    const std::string background = "0,0.1,0.3,0.8,0.5,0.9,0.9,0.2,1,0.2,0.7,0.3";
    const std::string fill = gradientRect(kSide, 1, background, 3, 0, kSide / 2);
    layers.push_back(shapeLayer(17, fill, kSide / 2, kSide / 2, 0, false));
    return document(layers);
}

std::string gradientsDocument() {
    std::vector<std::string> layers;
    const std::string stops = "0,1,0,0,0.5,0,1,0,1,0,0,1,0,1,0.5,0.2,1,0.8";
    for (int i = 0; i < 4; ++i) {
        const double x = 128 + 256 * (i % 2), y = 128 + 256 * (i / 2);
        layers.push_back(shapeLayer(i + 1, gradientRect(200, 1 + i % 2, stops, 3, 20, 100), x, y, 0, false));
    }
    return document(layers);
}

// One engine stepping through the document's frames, one frame per call.
struct Playing {
    Playing(Engine engine, const std::shared_ptr<const TaveloAnimation>& animation)
        : player(engine, animation, std::make_shared<FilepathImageProvider>(kFixtures.string()), kSide),
          from(animation->startFrame), frames(std::max(1.0, std::floor(animation->endFrame - animation->startFrame))) {}

    void next() { benchmark::DoNotOptimize(&player.show(from + std::fmod(step++, frames))); }

    EnginePlayer player;
    double from, frames, step = 0;
};

// The median over kRounds of the mean time of one step, after one step to warm up.
double medianSeconds(const std::function<void()>& step) {
    step();
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRound; ++i) step();
        rounds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         kFramesPerRound);
    }
    std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
    return rounds[kRounds / 2];
}

// One clear and one full-size paint of a surface like the engines' screen.
double floorSeconds() {
    const auto screen = Screen::make({kSide, kSide});
    CGContext& context = screen->context();
    const CGFloat rgba[4] = {0.2, 0.4, 0.6, 1};
    context.setFillColor(CGColorCreate(CGColorSpaceCreateDeviceRGB(), rgba));
    const CGRect all(0, 0, kSide, kSide);
    return medianSeconds([&] {
        context.clear(all);
        context.fill(all);
    });
}

void BM_EngineFrame(benchmark::State& state, const std::function<std::string()>& text) {
    const auto animation = decode(text());
    Playing coreAnimation(Engine::coreAnimation, animation);
    Playing mainThread(Engine::mainThread, animation);
    for (auto _ : state) {
        coreAnimation.next();
        mainThread.next();
    }
    const double floor = floorSeconds();
    const double coreAnimationSeconds = medianSeconds([&] { coreAnimation.next(); });
    const double mainThreadSeconds = medianSeconds([&] { mainThread.next(); });
    state.counters["coreAnimation_ms"] = coreAnimationSeconds * 1000;
    state.counters["mainThread_ms"] = mainThreadSeconds * 1000;
    state.counters["coreAnimation_fps"] = 1 / coreAnimationSeconds;
    state.counters["mainThread_fps"] = 1 / mainThreadSeconds;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["coreAnimation_vs_floor"] = coreAnimationSeconds / floor;
    state.counters["mainThread_vs_floor"] = mainThreadSeconds / floor;
    state.counters["coreAnimation_vs_mainThread"] = coreAnimationSeconds / mainThreadSeconds;
}

void add(const std::string& name, std::function<std::string()> text) {
    benchmark::RegisterBenchmark(("BM_EngineFrame/" + name).c_str(), BM_EngineFrame, std::move(text))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

const bool registered = [] {
    add("generated-tiles", tilesDocument);
    add("generated-gradients", gradientsDocument);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) add(file.stem().string(), [file] { return fileText(file); });
    return true;
}();

} // namespace
