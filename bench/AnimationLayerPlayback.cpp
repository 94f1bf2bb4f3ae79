// A frame of playback through the animation layer, against the same root given the same playback
// directly, on both engines, for a fixture and a generated document of 100 moving shape layers.
// Each frame advances the clock by a 60th of a second, ticks a render server and draws the tree
// on a 512 x 512 screen. BM_LayerPlayback: a looping playback; layer_vs_direct is the layer's
// frame time over the direct root's, both measured in this run, in turn, the fastest of three. BM_LayerPaused: a paused
// frame set each refresh (`currentFrame` on the layer, the root's frame in a transaction without actions directly); the
// layer's frame change also asks the root for a display update once its transaction completes, which the main-thread
// engine does as a forced redraw, so paused_layer_vs_direct counts that work in.
#include <benchmark/benchmark.h>

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/dispatch/MediaClock.hpp"
#include "platform/quartzcore/CABasicAnimation.hpp"
#include "platform/quartzcore/CARenderServer.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "platform/quartzcore/Screen.hpp"
#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/DefaultFontProvider.hpp"
#include "tavelo/dynamic/DefaultTextProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"
#include "tavelo/playback/TaveloAnimationLayer.hpp"
#include "MovingBoxes.hpp"
#include "SecondsOf.hpp"
#include "support/Fixtures.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace tavelo;
using namespace tavelo::bench;
using tavelo::test::decodeDocument;

enum class Engine { coreAnimation, mainThread };

// A layer tree on its own render server and screen, shown a refresh at a time.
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

// The ratio of two frame times on a shared machine: both sides measured in turn, three times,
// the fastest of each kept, so that load from elsewhere falls on neither side alone.
double ratioOf(auto&& numerator, auto&& denominator) {
    double a = std::numeric_limits<double>::infinity();
    double b = a;
    for (int round = 0; round < 3; ++round) {
        a = std::min(a, secondsOf(numerator));
        b = std::min(b, secondsOf(denominator));
    }
    return a / b;
}

std::shared_ptr<const TaveloAnimation> documentNamed(const std::string& name) {
    return decodeDocument(name == "generated" ? movingShapesDocument(100) : test::fixtureText(name));
}

std::shared_ptr<TaveloAnimationLayer> makeLayer(Engine engine, std::shared_ptr<const TaveloAnimation> animation) {
    const RenderingEngineOption option =
        engine == Engine::coreAnimation ? RenderingEngineOption::coreAnimation : RenderingEngineOption::mainThread;
    auto layer = TaveloAnimationLayer::make(std::move(animation), nullptr, std::make_shared<DefaultTextProvider>(),
                                            std::make_shared<DefaultFontProvider>(), TaveloConfiguration(option),
                                            TaveloLogger::shared());
    // The root covers the layer, as a view's layout places it.
    const CGSize size = layer->bounds().size;
    layer->animationLayer()->setPosition(CGPoint{size.width / 2, size.height / 2});
    return layer;
}

// The root the layer would build, made directly.
std::shared_ptr<CALayer> makeRoot(Engine engine, const std::shared_ptr<const TaveloAnimation>& animation) {
    if (engine == Engine::mainThread) {
        return std::make_shared<MainThreadAnimationLayer>(animation, nullptr, std::make_shared<DefaultTextProvider>(),
                                                          std::make_shared<DefaultFontProvider>(), true,
                                                          TaveloLogger::shared());
    }
    return CoreAnimationLayer::make(animation, nullptr, std::make_shared<DefaultTextProvider>(),
                                    std::make_shared<DefaultFontProvider>(), true, CompatibilityTracker::Mode::track,
                                    TaveloLogger::shared());
}

// A plain layer of the root's size around it, placed as the animation layer is: the two trees
// differ only in what plays them.
std::shared_ptr<CALayer> contained(const std::shared_ptr<CALayer>& root) {
    auto container = CALayer::make();
    container->setBounds(root->bounds());
    root->setPosition(CGPoint{root->bounds().size.width / 2, root->bounds().size.height / 2});
    container->addSublayer(root);
    return container;
}

// The looping playback the layer installs, handed to the root directly.
void playDirectly(CALayer& layer, const TaveloAnimation& animation) {
    auto delegate = std::make_shared<AnimationCompletionDelegate>();
    if (auto* root = dynamic_cast<CoreAnimationLayer*>(&layer)) {
        root->playAnimation({AnimationContext{animation.startFrame, animation.endFrame, animation.framerate, delegate},
                             CAMediaTimingConfiguration{false, kCARepeatForever, 1, 0},
                             {}},
                            CoreAnimationLayer::PlaybackState::playing());
        return;
    }
    auto playback = CABasicAnimation::make(std::string(MainThreadAnimationLayer::kCurrentFrameKey));
    playback->fromValue = CAValue(animation.startFrame);
    playback->toValue = CAValue(animation.endFrame);
    playback->duration = animation.duration();
    playback->fillMode = CAFillMode::both;
    playback->repeatCount = kCARepeatForever;
    playback->removedOnCompletion = false;
    playback->delegate = delegate;
    layer.add(playback, "Tavelo1");
}

void BM_LayerPlayback(benchmark::State& state, Engine engine, std::string name) {
    const auto animation = documentNamed(name);
    const auto layer = makeLayer(engine, animation);
    Stage throughLayer(layer);
    layer->playFromFrame(animation->startFrame, animation->endFrame, TaveloLoopMode::loop());
    const auto root = makeRoot(engine, animation);
    Stage direct(contained(root));
    playDirectly(*root, *animation);
    for (auto _ : state) throughLayer.refresh();
    state.counters["layer_vs_direct"] = ratioOf([&] { throughLayer.refresh(); }, [&] { direct.refresh(); });
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_LayerPaused(benchmark::State& state, Engine engine, std::string name) {
    const auto animation = documentNamed(name);
    const auto layer = makeLayer(engine, animation);
    Stage throughLayer(layer);
    const auto rootLayer = makeRoot(engine, animation);
    Stage direct(contained(rootLayer));
    auto* root = dynamic_cast<RootAnimationLayer*>(rootLayer.get());
    const double span = animation->endFrame - animation->startFrame;
    double frame = 0;
    const auto next = [&] {
        frame = frame + 7 >= span ? 0 : frame + 7;
        return animation->startFrame + frame;
    };
    const auto layerFrame = [&] {
        layer->setCurrentFrame(next());
        throughLayer.refresh();
    };
    const auto directFrame = [&] {
        CATransaction::begin();
        CATransaction::setDisableActions(true);
        root->setCurrentFrame(next());
        CATransaction::commit();
        direct.refresh();
    };
    for (auto _ : state) layerFrame();
    state.counters["paused_layer_vs_direct"] = ratioOf(layerFrame, directFrame);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK_CAPTURE(BM_LayerPlayback, coreAnimation_shapes, Engine::coreAnimation, "shapes.json")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayerPlayback, mainThread_shapes, Engine::mainThread, "shapes.json")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayerPlayback, coreAnimation_generated, Engine::coreAnimation, "generated")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayerPlayback, mainThread_generated, Engine::mainThread, "generated")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayerPaused, coreAnimation_shapes, Engine::coreAnimation, "shapes.json")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayerPaused, mainThread_shapes, Engine::mainThread, "shapes.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayerPaused, coreAnimation_generated, Engine::coreAnimation, "generated")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LayerPaused, mainThread_generated, Engine::mainThread, "generated")
    ->Unit(benchmark::kMicrosecond);

} // namespace
