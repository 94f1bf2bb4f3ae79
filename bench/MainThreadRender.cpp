// The main-thread engine end to end. BM_MainThreadFrame: one frame of a generated document of
// moving, rotated, translucent shape layers at 512 x 512 (the root's display, the layers that
// redraw themselves, compositing), against the floor of drawing the same rectangles at the same
// frame straight into one bitmap context: vs_cairo is the frame time over the floor's;
// unchanged_vs_changed is the root's display of the frame it has just shown over its display of
// a new frame, and unchanged_vs_frame the same over a whole new frame; all measured in one run. BM_MainThreadFixtureFrame: a frame of each fixture.
// BM_MainThreadTextAnimators: text layers with two still animators each; a new frame, in which
// only the animators' walk runs, against a forced display that lays every text out again
// (unchanged_vs_forced).
#include <benchmark/benchmark.h>

#include "platform/coregraphics/CGColorSpace.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "MovingBoxes.hpp"
#include "SecondsOf.hpp"
#include "support/Fixtures.hpp"

#include <cmath>
#include <numbers>
#include <span>
#include <string>

namespace {

using namespace tavelo;
using namespace tavelo::bench;
using tavelo::test::decodeDocument;

std::shared_ptr<MainThreadAnimationLayer> makeRoot(std::shared_ptr<const TaveloAnimation> animation) {
    return std::make_shared<MainThreadAnimationLayer>(std::move(animation), nullptr, nullptr, nullptr, true,
                                                      TaveloLogger::shared());
}

void displayAll(CALayer& layer) {
    layer.displayIfNeeded();
    if (layer.mask()) displayAll(*layer.mask());
    for (const auto& sublayer : layer.sublayers()) displayAll(*sublayer);
}

void show(MainThreadAnimationLayer& root, CGFloat frame) {
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    root.setCurrentFrame(frame);
    CATransaction::commit();
    root.display();
}

void BM_MainThreadFrame(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto root = makeRoot(decodeDocument(movingShapesDocument(count)));
    root->setPosition(CGPoint{kCanvasSide / 2, kCanvasSide / 2});
    const auto screen = Screen::make(CGSize{kCanvasSide, kCanvasSide});
    const auto floorScreen = Screen::make(CGSize{kCanvasSide, kCanvasSide});
    const CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    std::size_t frame = 0;
    const auto renderFrame = [&] {
        frame = (frame + 7) % static_cast<std::size_t>(kFrames);
        show(*root, static_cast<CGFloat>(frame));
        displayAll(*root);
        screen->render(*root, 0);
    };
    for (auto _ : state) renderFrame();
    const double frameSeconds = bench::secondsOf(renderFrame);
    const double floorSeconds = bench::secondsOf([&] {
        frame = (frame + 7) % static_cast<std::size_t>(kFrames);
        drawMovingBoxes(floorScreen->context(), count, static_cast<double>(frame), space);
    });
    const double changedSeconds = bench::secondsOf([&] {
        frame = (frame + 7) % static_cast<std::size_t>(kFrames);
        show(*root, static_cast<CGFloat>(frame));
    });
    const double unchangedSeconds = bench::secondsOf([&] { show(*root, static_cast<CGFloat>(frame)); });
    state.counters["vs_cairo"] = frameSeconds / floorSeconds;
    state.counters["unchanged_vs_changed"] = unchangedSeconds / changedSeconds;
    state.counters["unchanged_vs_frame"] = unchangedSeconds / frameSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MainThreadFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_MainThreadFixtureFrame(benchmark::State& state, const char* fixture) {
    const auto root = makeRoot(decodeDocument(test::fixtureText(fixture)));
    const CGSize size = root->bounds().size;
    const double fit = std::min(kCanvasSide / size.width, kCanvasSide / size.height);
    root->setPosition(CGPoint{kCanvasSide / 2, kCanvasSide / 2});
    root->setTransform(CATransform3DMakeScale(fit, fit, 1));
    const auto screen = Screen::make(CGSize{kCanvasSide, kCanvasSide});
    std::size_t frame = 0;
    for (auto _ : state) {
        frame = (frame + 7) % 30;
        show(*root, static_cast<CGFloat>(frame));
        displayAll(*root);
        screen->render(*root, 0);
    }
}
// `count` text layers, each tinted by a first animator and turned by a second, nothing animated.
std::string generatedTextDocument(std::size_t count) {
    std::string out = R"({"v":"5.7.4","fr":30,"ip":0,"op":120,"w":512,"h":512,"layers":[)";
    for (std::size_t n = 0; n < count; ++n) {
        if (n) out += ',';
        out += R"({"ty":5,"ind":)" + std::to_string(n + 1) + R"(,"nm":"Text )" + std::to_string(n) +
               R"(","ip":0,"op":120,"st":0,"ks":{"p":{"k":[)" + std::to_string(20 + (n * 37) % 400) + "," +
               std::to_string(20 + (n * 91) % 480) + R"(,0]}},"t":{"d":{"k":[{"t":0,"s":{"t":"Label )" +
               std::to_string(n) + R"(","f":"Sans","s":20,"j":0,"tr":0,"lh":24,"fc":[0,0,0]}}]},"p":{},)" +
               R"("m":{"a":{"k":[0,0]}},"a":[{"nm":"Tint","a":{"fc":{"k":[1,0,0,1]}},"s":{}},)" +
               R"({"nm":"Turn","a":{"r":{"k":30}},"s":{}}]}})";
    }
    return out + "]}";
}

void BM_MainThreadTextAnimators(benchmark::State& state) {
    const auto root = std::make_shared<MainThreadAnimationLayer>(
        decodeDocument(generatedTextDocument(static_cast<std::size_t>(state.range(0)))), nullptr, nullptr,
        std::make_shared<DefaultFontProvider>(), true, TaveloLogger::shared());
    std::size_t frame = 0;
    const auto unchanged = [&] {
        frame = frame % static_cast<std::size_t>(kFrames) + 1;
        show(*root, static_cast<CGFloat>(frame));
    };
    for (auto _ : state) unchanged();
    const double unchangedSeconds = bench::secondsOf(unchanged);
    const double forcedSeconds = bench::secondsOf([&] { root->forceDisplayUpdate(); });
    state.counters["unchanged_vs_forced"] = unchangedSeconds / forcedSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MainThreadTextAnimators)->Arg(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_MainThreadFixtureFrame, solids, "solids.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MainThreadFixtureFrame, mattes, "mattes.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MainThreadFixtureFrame, masks, "masks.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MainThreadFixtureFrame, precomposition, "precomposition.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MainThreadFixtureFrame, shapes, "shapes.json")->Unit(benchmark::kMicrosecond);

} // namespace
