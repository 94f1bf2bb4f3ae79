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
#include "MovingBoxes.hpp"
#include "SecondsOf.hpp"
#include "support/Fixtures.hpp"

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tavelo;
using namespace tavelo::bench;
using tavelo::test::decodeDocument;

// Times the engine from a decoded document to rendered pixels. Both benchmarks make their root
// through one helper. The frame benchmark attaches it to a render server once, then for each frame
// sets the frame, ticks the server and renders into a screen, in that order, since later steps
// work on what the earlier ones set. The floor draws the same boxes into a second screen and
// shares the frame counter. The root benchmark decodes its fixture beforehand and times only the
// construction and release of the root.
std::shared_ptr<CoreAnimationLayer> makeRoot(std::shared_ptr<const TaveloAnimation> animation) {
    return CoreAnimationLayer::make(std::move(animation), nullptr, nullptr, nullptr, true,
                                    CompatibilityTracker::Mode::track, TaveloLogger::shared());
}

std::string generatedDocument(std::size_t count) {
    std::string out = R"({"v":"5.7.4","fr":30,"ip":0,"op":120,"w":512,"h":512,"layers":[)";
    for (std::size_t n = 0; n < count; ++n) {
        const MovingBox s = movingBox(n);
        // Holds '#', six digits and the terminating zero, which fits while the components lie in 0
        // to 1; 0.5 becomes lround(127.5) = 128, written as 80.
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", int(std::lround(s.red * 255)), int(std::lround(s.green * 255)),
                      int(std::lround(s.blue * 255)));
        if (n) out += ',';
        // The anchor (48, 48) is the middle of the 96 x 96 solid, so position places its centre
        // and rotation turns about it. The tangents (0, 0) and (1, 1) make the motion linear: at
        // frame 30 of 120 a box is a quarter of the way.
        out += R"({"ty":1,"ind":)" + std::to_string(n + 1) + R"(,"nm":"Solid )" + std::to_string(n) + R"(","sc":")" +
               hex + R"(","sw":96,"sh":96,"ip":0,"op":120,"st":0,"ks":{"a":{"k":[48,48,0]},"p":{"k":[)" +
               R"({"t":0,"s":[)" + std::to_string(s.fromX) + "," + std::to_string(s.fromY) +
               R"(,0],"o":{"x":[0],"y":[0]},"i":{"x":[1],"y":[1]}},{"t":120,"s":[)" + std::to_string(s.toX) + "," +
               std::to_string(s.toY) + R"(,0]}]},"r":{"k":)" + std::to_string(s.degrees) + R"(},"o":{"k":)" +
               std::to_string(s.opacity * 100) + "}}}";
    }
    return out + "]}";
}

void BM_RenderFrame(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto root = makeRoot(decodeDocument(generatedDocument(count)));
    root->setPosition(CGPoint{kCanvasSide / 2, kCanvasSide / 2});
    CARenderServer server;
    server.attach(root);
    const auto screen = Screen::make(CGSize{kCanvasSide, kCanvasSide});
    const auto floorScreen = Screen::make(CGSize{kCanvasSide, kCanvasSide});
    const CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    double now = 0;
    std::size_t frame = 0;
    const auto renderFrame = [&] {
        // Moves on by 7 frames and wraps at kFrames, so successive renders show different frames
        // rather than one still picture.
        frame = (frame + 7) % static_cast<std::size_t>(kFrames);
        // The server's time keeps going forward, even when the frame number wraps.
        now += 1.0 / 30;
        root->setCurrentFrame(static_cast<CGFloat>(frame));
        server.tick(now);
        screen->render(*root, now);
    };
    for (auto _ : state) renderFrame();
    const double frameSeconds = bench::secondsOf(renderFrame);
    const double floorSeconds = bench::secondsOf([&] {
        frame = (frame + 7) % static_cast<std::size_t>(kFrames);
        drawMovingBoxes(floorScreen->context(), count, static_cast<double>(frame), space);
    });
    state.counters["vs_cairo"] = frameSeconds / floorSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RenderFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_BuildRoot(benchmark::State& state, const char* fixture) {
    const auto animation = decodeDocument(test::fixtureText(fixture));
    for (auto _ : state) benchmark::DoNotOptimize(makeRoot(animation));
}
// The second argument only names the variant; the third is passed on as fixture.
BENCHMARK_CAPTURE(BM_BuildRoot, solids, "solids.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRoot, mattes, "mattes.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRoot, masks, "masks.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildRoot, precomposition, "precomposition.json")->Unit(benchmark::kMicrosecond);

} // namespace
