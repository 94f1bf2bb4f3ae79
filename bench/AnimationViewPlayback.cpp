// A frame of playback through an animation view in a window, against the same animation layer
// alone, on both engines, for a fixture and a generated document of 100 moving shape layers.
// Each frame advances the clock by a 60th of a second, ticks a render server and draws the tree
// on a 512 x 512 screen, with the root of both trees in the same place. view_vs_layer is the view's
// frame time over the layer's, both measured in this run, a refresh of each in turn, so that both
// show the same frames and load from elsewhere falls on both sides alike: the view adds no work
// of its own per frame, its layout runs only when asked for.
#include <benchmark/benchmark.h>

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "platform/uikit/UIView.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"
#include "MovingBoxes.hpp"
#include "support/Fixtures.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace tavelo;
using namespace tavelo::bench;
using tavelo::test::decodeDocument;

// A layer tree on its own render server and screen, shown a refresh at a time, scaled to fill
// the screen.
struct Stage {
    explicit Stage(std::shared_ptr<CALayer> top)
        : top(std::move(top)), screen(Screen::make(CGSize{kCanvasSide, kCanvasSide})) {
        const CGSize size = this->top->bounds().size;
        const double fit = std::min(kCanvasSide / size.width, kCanvasSide / size.height);
        this->top->setPosition(CGPoint{kCanvasSide / 2, kCanvasSide / 2});
        this->top->setTransform(CATransform3DMakeScale(fit, fit, 1));
        server.attach(this->top);
        // Playbacks added now begin at the stage's first refresh.
        MediaClock::set(now);
    }

    void refresh() {
        now += 1.0 / 60;
        server.tick(now);
        DispatchQueue::main().drain();
        screen->render(*top, now);
    }

    std::shared_ptr<CALayer> top;
    std::unique_ptr<Screen> screen;
    CARenderServer server;
    double now = 1000;
};

// Refreshes measured on each side, in turn, after the benchmark's own loop.
constexpr int kMeasuredFrames = 240;

double secondsOfOne(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<const TaveloAnimation> documentNamed(const std::string& name) {
    return decodeDocument(name == "generated" ? movingShapesDocument(100) : test::fixtureText(name));
}

void BM_ViewPlayback(benchmark::State& state, RenderingEngineOption option, std::string name) {
    const auto animation = documentNamed(name);
    const TaveloConfiguration configuration(option);

    const auto layer =
        TaveloAnimationLayer::make(animation, nullptr, std::make_shared<DefaultTextProvider>(),
                                   std::make_shared<DefaultFontProvider>(), configuration, TaveloLogger::shared());
    // The root where the view's aspect-fit layout puts it (the layer alone leaves it at its
    // origin, three quarters off its bounds), so that both trees draw the same pixels.
    layer->animationLayer()->setPosition(CGPoint{animation->width / 2, animation->height / 2});
    Stage alone(layer);
    layer->playFromFrame(animation->startFrame, animation->endFrame, TaveloLoopMode::loop());

    const CGRect frame(0, 0, animation->width, animation->height);
    const auto window = UIView::make<UIWindow>(frame);
    const auto view =
        TaveloAnimationView::make(animation, nullptr, std::make_shared<DefaultTextProvider>(),
                                  std::make_shared<DefaultFontProvider>(), configuration, TaveloLogger::shared());
    window->addSubview(view);
    Stage inWindow(window->layer());
    view->playFromFrame(animation->startFrame, animation->endFrame, TaveloLoopMode::loop());

    // Both trees show the same frame at every refresh: the same clock start, one refresh each in turn.
    for (auto _ : state) {
        inWindow.refresh();
        alone.refresh();
    }
    double viewSeconds = 0;
    double layerSeconds = 0;
    for (int frame = 0; frame < kMeasuredFrames; ++frame) {
        viewSeconds += secondsOfOne([&] { inWindow.refresh(); });
        layerSeconds += secondsOfOne([&] { alone.refresh(); });
    }
    state.counters["view_vs_layer"] = viewSeconds / layerSeconds;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK_CAPTURE(BM_ViewPlayback, coreAnimation_shapes, RenderingEngineOption::coreAnimation, "shapes.json")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPlayback, mainThread_shapes, RenderingEngineOption::mainThread, "shapes.json")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPlayback, coreAnimation_generated, RenderingEngineOption::coreAnimation, "generated")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewPlayback, mainThread_generated, RenderingEngineOption::mainThread, "generated")
    ->Unit(benchmark::kMicrosecond);

} // namespace
