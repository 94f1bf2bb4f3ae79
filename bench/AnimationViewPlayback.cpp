// A frame of playback through an animation view in a window, against the same animation layer
// alone, on both engines, for a fixture and a generated document of 100 moving shape layers.
// Each frame advances the clock by a 60th of a second, ticks a render server and draws the tree
// on a 512 x 512 screen. view_vs_layer is the view's frame time over the layer's, both measured in
// this run (the better of five alternating measurements of each side, to keep the ratio steady):
// the view adds no work of its own per frame, its layout runs only when asked for.
#include <benchmark/benchmark.h>

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "platform/uikit/UIView.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"
#include "tavelo/playback/TaveloAnimationView.hpp"
#include "MovingBoxes.hpp"
#include "SecondsOf.hpp"
#include "support/Fixtures.hpp"

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace tavelo;
using namespace tavelo::bench;
using tavelo::test::decodeDocument;

// A layer tree on its own render server and screen, shown a refresh at a time, scaled to fill
// the screen.
struct Stage {
    explicit Stage(std::shared_ptr<CALayer> top) : top(std::move(top)), screen(Screen::make(CGSize{kCanvasSide, kCanvasSide})) {
        const CGSize size = this->top->bounds().size;
        const double fit = std::min(kCanvasSide / size.width, kCanvasSide / size.height);
        this->top->setPosition(CGPoint{kCanvasSide / 2, kCanvasSide / 2});
        this->top->setTransform(CATransform3DMakeScale(fit, fit, 1));
        server.attach(this->top);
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

std::shared_ptr<const TaveloAnimation> documentNamed(const std::string& name) {
    return decodeDocument(name == "generated" ? movingShapesDocument(100) : test::fixtureText(name));
}

void BM_ViewPlayback(benchmark::State& state, RenderingEngineOption option, std::string name) {
    const auto animation = documentNamed(name);
    const TaveloConfiguration configuration(option);

    const auto layer = TaveloAnimationLayer::make(animation, nullptr, std::make_shared<DefaultTextProvider>(),
                                                  std::make_shared<DefaultFontProvider>(), configuration,
                                                  TaveloLogger::shared());
    Stage alone(layer);
    layer->playFromFrame(animation->startFrame, animation->endFrame, TaveloLoopMode::loop());

    const CGRect frame(0, 0, animation->width, animation->height);
    const auto window = UIView::make<UIWindow>(frame);
    const auto view = TaveloAnimationView::make(animation, nullptr, std::make_shared<DefaultTextProvider>(),
                                                std::make_shared<DefaultFontProvider>(), configuration,
                                                TaveloLogger::shared());
    window->addSubview(view);
    Stage inWindow(window->layer());
    view->playFromFrame(animation->startFrame, animation->endFrame, TaveloLoopMode::loop());

    for (auto _ : state) inWindow.refresh();
    double viewSeconds = secondsOf([&] { inWindow.refresh(); });
    double layerSeconds = secondsOf([&] { alone.refresh(); });
    for (int round = 0; round < 4; ++round) {
        viewSeconds = std::min(viewSeconds, secondsOf([&] { inWindow.refresh(); }));
        layerSeconds = std::min(layerSeconds, secondsOf([&] { alone.refresh(); }));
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
