// The Core Animation engine end to end. BM_BuildRoot: building the root (layer tree, cost check)
// of each fixture. BM_RenderFrame: one frame of a generated document of moving, rotated,
// translucent solids at 512 x 512 (a new paused frame, the render server's tick, presentation
// evaluation and compositing), against the floor of drawing the same rectangles at the same
// frame straight into one bitmap context: vs_cairo is the frame time over the floor's, both
// measured in the same run.
#include <benchmark/benchmark.h>

#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "SecondsOf.hpp"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tavelo;

constexpr double kSide = 512;
constexpr double kSolid = 96;
constexpr double kFrames = 120;

std::shared_ptr<const TaveloAnimation> decode(const std::string& text) {
    return TaveloAnimation::from(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                 DecodingStrategy::dictionaryBased);
}

std::shared_ptr<CoreAnimationLayer> makeRoot(std::shared_ptr<const TaveloAnimation> animation) {
    return CoreAnimationLayer::make(std::move(animation), nullptr, nullptr, nullptr, true,
                                    CompatibilityTracker::Mode::track, TaveloLogger::shared());
}

// Where solid n is: moving linearly from `from` to `to` over the document, turned, translucent.
struct Solid {
    double fromX, fromY, toX, toY, degrees, opacity;
    double red, green, blue;
};

Solid solid(std::size_t n) {
    const double a = static_cast<double>((n * 37) % 400), b = static_cast<double>((n * 91) % 400);
    return {a + 50, b + 50, 450 - b, 450 - a, static_cast<double>((n * 13) % 90), 0.5 + 0.05 * static_cast<double>(n % 10),
            static_cast<double>(n % 3) / 2, static_cast<double>(n % 5) / 4, static_cast<double>(n % 7) / 6};
}

std::string generatedDocument(std::size_t count) {
    std::string out = R"({"v":"5.7.4","fr":30,"ip":0,"op":120,"w":512,"h":512,"layers":[)";
    for (std::size_t n = 0; n < count; ++n) {
        const Solid s = solid(n);
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", int(std::lround(s.red * 255)), int(std::lround(s.green * 255)),
                      int(std::lround(s.blue * 255)));
        if (n) out += ',';
        out += R"({"ty":1,"ind":)" + std::to_string(n + 1) + R"(,"nm":"Solid )" + std::to_string(n) + R"(","sc":")" +
               hex + R"(","sw":96,"sh":96,"ip":0,"op":120,"st":0,"ks":{"a":{"k":[48,48,0]},"p":{"k":[)" +
               R"({"t":0,"s":[)" + std::to_string(s.fromX) + "," + std::to_string(s.fromY) +
               R"(,0],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},{"t":120,"s":[)" + std::to_string(s.toX) + "," +
               std::to_string(s.toY) + R"(,0]}]},"r":{"k":)" + std::to_string(s.degrees) + R"(},"o":{"k":)" +
               std::to_string(s.opacity * 100) + "}}}";
    }
    return out + "]}";
}

// The same picture drawn directly: back to front, each rectangle at its place at `frame`.
void drawFloor(CGContext& context, std::size_t count, double frame, const CGColorSpaceRef& space) {
    context.clear(CGRect(0, 0, kSide, kSide));
    const double t = frame / kFrames;
    for (std::size_t i = count; i-- > 0;) {
        const Solid s = solid(i);
        context.saveGState();
        context.translateBy(s.fromX + (s.toX - s.fromX) * t, s.fromY + (s.toY - s.fromY) * t);
        context.rotate(s.degrees * std::numbers::pi / 180);
        context.setAlpha(s.opacity);
        const CGFloat rgba[] = {s.red, s.green, s.blue, 1};
        context.setFillColor(CGColorCreate(space, rgba));
        context.fill(CGRect(-kSolid / 2, -kSolid / 2, kSolid, kSolid));
        context.restoreGState();
    }
}


void BM_RenderFrame(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto root = makeRoot(decode(generatedDocument(count)));
    root->setPosition(CGPoint{kSide / 2, kSide / 2});
    CARenderServer server;
    server.attach(root);
    const auto screen = Screen::make(CGSize{kSide, kSide});
    const auto floorScreen = Screen::make(CGSize{kSide, kSide});
    const CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    double now = 0;
    std::size_t frame = 0;
    const auto renderFrame = [&] {
        frame = (frame + 7) % static_cast<std::size_t>(kFrames);
        now += 1.0 / 30;
        root->setCurrentFrame(static_cast<CGFloat>(frame));
        server.tick(now);
        screen->render(*root, now);
    };
    for (auto _ : state) renderFrame();
    const double frameSeconds = bench::secondsOf(renderFrame);
    const double floorSeconds = bench::secondsOf([&] {
        frame = (frame + 7) % static_cast<std::size_t>(kFrames);
        drawFloor(floorScreen->context(), count, static_cast<double>(frame), space);
    });
    state.counters["vs_cairo"] = frameSeconds / floorSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RenderFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_BuildRoot(benchmark::State& state, const char* fixture) {
    std::ifstream file(std::string(TAVELO_SOURCE_DIR) + "/fixtures/" + fixture, std::ios::binary);
    const auto animation = decode(std::string(std::istreambuf_iterator<char>(file), {}));
    for (auto _ : state) benchmark::DoNotOptimize(makeRoot(animation));
}
BENCHMARK_CAPTURE(BM_BuildRoot, solids, "solids.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRoot, mattes, "mattes.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRoot, masks, "masks.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRoot, precomposition, "precomposition.json")->Unit(benchmark::kMicrosecond);

} // namespace
