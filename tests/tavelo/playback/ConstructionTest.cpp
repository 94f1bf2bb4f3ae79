/*
 * Checks when a TaveloAnimationLayer builds, keeps, replaces or drops the root layer under it, and
 * what its callbacks, logger and completions hear about that. The layer comes straight from its
 * factory, through Observed where the very first load must be counted, or inside a Player where a
 * render server has to refresh it. A root is rebuilt for a new animation, for a changed engine
 * option, or when Core Animation cannot set up the document under the automatic option. Some of
 * those problems appear only once the driver shows a refresh, so these tests advance or settle
 * before they look.
 */
#include "PlaybackTestSupport.hpp"

#include "tavelo/coreanimation/layers/CoreAnimationLayer.hpp"
#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/mainthread/MainThreadAnimationLayer.hpp"

#include <stdexcept>

namespace tavelo::test {
namespace {

using Mode = TaveloPlaybackMode;

// Keeps the option reported with each load in order, so a test can check both how often a root was
// loaded and under which option.
struct DidLoad {
    std::vector<RenderingEngineOption> options;

    TaveloAnimationLayer::DidLoadCallback callback() {
        // The lambda captures this, so the record must keep its address and outlive the layer that
        // holds the callback. The tests declare it before the layer for that reason.
        return [this](TaveloAnimationLayer&, RenderingEngineOption option) { options.push_back(option); };
    }
};

// Builds the layer empty, hears its loads, then gives it the animation through the designated
// steps a subclass would take.
class Observed : public TaveloAnimationLayer {
public:
    // The null argument is the image provider. The text and font providers are the defaults, so a
    // document that needs images would not suit this class.
    Observed(std::shared_ptr<const TaveloAnimation> animation, TaveloConfiguration configuration,
             std::shared_ptr<TaveloLogger> logger, DidLoad& loads)
        : TaveloAnimationLayer(std::move(animation), nullptr, std::make_shared<DefaultTextProvider>(),
                               std::make_shared<DefaultFontProvider>(), std::move(configuration), std::move(logger)) {
        // The base constructor has already run here, yet the tests expect the first load to be
        // recorded. The first root must therefore be built after this constructor returns, which
        // is what makeSubclass is used for.
        setAnimationLayerDidLoad(loads.callback());
    }
};

// An explicit option names its engine even while nothing is built. Automatic has no engine to
// report until there is a root, hence the nullopt in its row.
TEST(AnimationLayerConstruction, WithoutAnAnimationThereIsNoRoot) {
    LayerLog log;
    const struct {
        const char* name;
        RenderingEngineOption option;
        std::optional<RenderingEngine> engine;
    } cases[] = {{"automatic", RenderingEngineOption::automatic, std::nullopt},
                 {"main thread", RenderingEngineOption::mainThread, RenderingEngine::mainThread},
                 {"core animation", RenderingEngineOption::coreAnimation, RenderingEngine::coreAnimation}};
    for (const auto& c : cases) {
        const auto layer = TaveloAnimationLayer::make(configurationFor(c.option), log.logger());
        EXPECT_EQ(layer->animationLayer(), nullptr) << c.name;
        EXPECT_EQ(layer->currentRenderingEngine(), c.engine) << c.name;
        EXPECT_TRUE(layer->sublayers().empty()) << c.name;
    }
}

// The document runs from frame 10 to 70 in a 16 by 16 box, so the new layer takes that box as its
// frame and rests at 10, not 0. The resting position is also recorded as a pause at frame 10.
TEST(AnimationLayerConstruction, TheDesignatedFormSizesTheLayerAndShowsTheStartFrame) {
    Player player(kLateSquare, Engine::mainThread);
    EXPECT_EQ(player.layer->frame(), CGRect(0, 0, 16, 16));
    EXPECT_DOUBLE_EQ(player.layer->currentFrame(), 10);
    EXPECT_EQ(player.layer->currentPlaybackMode(), Mode(Mode::Paused{Mode::Frame{10}}));
    ASSERT_EQ(player.layer->sublayers().size(), 1u);
    EXPECT_EQ(player.layer->sublayers().front(), player.layer->animationLayer());
    // A new animation rebuilds the root but leaves the size alone.
    player.layer->setAnimation(decodeDocument(R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":99,"h":50,"layers":[]})"));
    EXPECT_EQ(player.layer->frame(), CGRect(0, 0, 16, 16));
    // Clearing the animation must remove the root from the sublayers as well as from
    // animationLayer(), or the old picture would stay in the tree.
    player.layer->setAnimation(nullptr);
    EXPECT_EQ(player.layer->animationLayer(), nullptr);
    EXPECT_TRUE(player.layer->sublayers().empty());
}

TEST(AnimationLayerConstruction, OnlyAnEngineChangeRebuildsTheRoot) {
    LayerLog log;
    DidLoad loads;
    const auto layer = TaveloAnimationLayer::makeSubclass<Observed>(
        decodeDocument(kSquare), configurationFor(RenderingEngineOption::automatic), log.logger(), loads);
    ASSERT_EQ(loads.options, std::vector<RenderingEngineOption>{RenderingEngineOption::automatic});
    // Holding the old root keeps its address in use, so the later inequality cannot fail merely
    // because a new root was allocated at the same place.
    const auto root = layer->animationLayer();
    TaveloConfiguration changed = layer->configuration();
    // Reduced motion affects which range plays, not how the root is built, so this change must
    // leave the root and the load count alone.
    changed.reducedMotionOption = ReducedMotionOption::reducedMotion();
    layer->setConfiguration(changed);
    EXPECT_EQ(layer->animationLayer(), root);
    EXPECT_EQ(loads.options.size(), 1u);
    // The comparison is on the option, not on the engine in use: automatic already gives this
    // document a Core Animation root, and naming that engine explicitly still builds a new one.
    changed.renderingEngine = RenderingEngineOption::coreAnimation;
    layer->setConfiguration(changed);
    EXPECT_NE(layer->animationLayer(), root);
    EXPECT_EQ(loads.options.back(), RenderingEngineOption::coreAnimation);
    changed.renderingEngine = RenderingEngineOption::mainThread;
    layer->setConfiguration(changed);
    EXPECT_NE(dynamic_cast<MainThreadAnimationLayer*>(layer->animationLayer().get()), nullptr);
    EXPECT_EQ(layer->currentRenderingEngine(), RenderingEngine::mainThread);
}

// The issue is met while the root is being built, so no display is needed. Only the main-thread
// root is reported as loaded; the abandoned Core Animation attempt never reaches the callback.
TEST(AnimationLayerConstruction, ARejectedDocumentFallsBackOnceAndShowsFrameZero) {
    LayerLog log;
    DidLoad loads;
    // The text fixture's animators end a Core Animation build at once.
    const auto layer = TaveloAnimationLayer::makeSubclass<Observed>(decodeDocument(fixtureText("text.json")),
                                                                    configurationFor(RenderingEngineOption::automatic),
                                                                    log.logger(), loads);
    EXPECT_EQ(loads.options, std::vector<RenderingEngineOption>{RenderingEngineOption::mainThread});
    // The fallback changes the engine in use but not the caller's configuration, so automatic
    // still stands there for later animations.
    EXPECT_EQ(layer->configuration().renderingEngine, RenderingEngineOption::automatic);
    EXPECT_EQ(layer->currentRenderingEngine(), RenderingEngine::mainThread);
    EXPECT_NE(dynamic_cast<MainThreadAnimationLayer*>(layer->animationLayer().get()), nullptr);
    EXPECT_DOUBLE_EQ(layer->currentFrame(), 0);
    ASSERT_EQ(log.warnings.size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(log.warnings[0].rfind("Encountered Core Animation compatibility issue while setting up animation:\n[", 0),
              0u);
    EXPECT_NE(log.warnings[0].find("[Greeting] "), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[0].find("Automatically falling back to Main Thread rendering engine."), std::string::npos);
}

// With the engine named explicitly there is no fallback: the issue goes to the logger as an
// assertion failure and the root stays. LayerLog collects the failure in a list, so the test can
// go on and read it.
TEST(AnimationLayerConstruction, TheExplicitCoreAnimationEngineAssertsAndKeepsItsRoot) {
    Player player(kKeyframedDashes, Engine::coreAnimation);
    const auto root = player.layer->animationLayer();
    // The keyframed dash length is noticed only when the stroke's animations are added at display,
    // so without these refreshes the failure list would still be empty.
    player.driver.advance(2);
    EXPECT_EQ(player.layer->animationLayer(), root);
    ASSERT_EQ(player.log.failures.size(), 1u);
    EXPECT_EQ(player.log.failures[0].rfind(
                  "Encountered Core Animation compatibility issues while setting up animation:\n", 0),
              0u);
    EXPECT_NE(player.log.failures[0].find("`RenderingEngineOption.automatic`"), std::string::npos);
    EXPECT_TRUE(player.log.warnings.empty());
}

// Found while animations are added at the first display: the running playback moves to the
// main-thread root for the same range and reports once, through a new delegate.
TEST(AnimationLayerConstruction, AFallbackAtFirstDisplayContinuesThePlaybackAndCompletesOnce) {
    Player player(decodeDocument(kKeyframedDashes), configurationFor(RenderingEngineOption::automatic));
    TaveloAnimationLayer& layer = *player.layer;
    ASSERT_NE(dynamic_cast<CoreAnimationLayer*>(layer.animationLayer().get()), nullptr);
    CompletionRecord done;
    layer.playFromFrame(0, 30, std::nullopt, done.block());
    // The first refresh adds the animations, meets the dash pattern and swaps the root. The checks
    // below therefore see the main-thread root with the playback still running.
    player.driver.advance();
    ASSERT_NE(dynamic_cast<MainThreadAnimationLayer*>(layer.animationLayer().get()), nullptr);
    EXPECT_EQ(layer.currentRenderingEngine(), RenderingEngine::mainThread);
    EXPECT_EQ(layer.configuration().renderingEngine, RenderingEngineOption::automatic);
    EXPECT_TRUE(layer.isAnimationPlaying());
    ASSERT_EQ(player.log.warnings.size(), 1u);
    EXPECT_NE(player.log.warnings[0].find("stroke dashPattern"), std::string::npos);
    ASSERT_TRUE(player.advanceUntil([&] { return done.calls > 0; }));
    // A few refreshes past the end give a second report, for instance one from the replaced root's
    // playback, the chance to show up in the count.
    player.driver.advance(5);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, true);
    EXPECT_DOUBLE_EQ(layer.currentFrame(), 30);
}

// A provider whose values cannot be read once: the Core Animation set-up's read (after the
// store's check when the provider is set) fails, the main-thread root built after it reads well.
class FlakyColor final : public ValueProvider<TaveloColor> {
public:
    // Reads are counted across both engines: the first returns blue, the second throws, and the
    // third and later ones return blue again. An additional read before the Core Animation set-up
    // would move the failure to another step.
    ValueProviderStorage<TaveloColor> storage() const override {
        if (++reads_ == 2) throw std::runtime_error("no colour today");
        return SingleValueStorage<TaveloColor>{TaveloColor(0, 0, 1, 1)};
    }
    bool hasUpdate(CGFloat) const override { return false; }

private:
    // Mutable because storage() is const and still has to count its calls.
    mutable int reads_ = 0;
};

TEST(AnimationLayerConstruction, ASetUpFailureUnderAutomaticFallsBackNamingTheError) {
    Player player(decodeDocument(kSquare), configurationFor(RenderingEngineOption::automatic));
    TaveloAnimationLayer& layer = *player.layer;
    // Settling first lets the initial Core Animation set-up finish cleanly, so the only warning
    // counted later comes from the provider.
    player.driver.settle();
    auto* old = dynamic_cast<CoreAnimationLayer*>(layer.animationLayer().get());
    ASSERT_NE(old, nullptr);
    // Keeps the first root alive after the layer has replaced it; the raw pointer old is used
    // again at the end of the test.
    const auto keep = layer.animationLayer();
    int loads = 0;
    // Installed after the first root was built, so the counter covers only the load caused by the
    // fallback.
    layer.setAnimationLayerDidLoad([&](TaveloAnimationLayer&, RenderingEngineOption) { ++loads; });
    layer.setValueProvider(std::make_shared<FlakyColor>(), "**.Color");
    player.driver.settle();
    EXPECT_NE(dynamic_cast<MainThreadAnimationLayer*>(layer.animationLayer().get()), nullptr);
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(player.log.warnings.size(), 1u);
    EXPECT_NE(player.log.warnings[0].find("no colour today"), std::string::npos);
    // The replaced root's reports change nothing any more.
    old->didSetUpAnimation({CompatibilityIssue{"late", "root layer"}});
    old->didFailToSetUpAnimation(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(player.log.warnings.size(), 1u);
}

// Setting a provider for a keypath that already has one replaces it in its old position. Blue
// takes red's place at index 0, and green stays behind it at index 1.
TEST(AnimationLayerConstruction, ValueProvidersSurviveARebuildInTheOrderTheyWereSet) {
    Player player(kSquare, Engine::mainThread);
    TaveloAnimationLayer& layer = *player.layer;
    const auto red = std::make_shared<ColorValueProvider>(TaveloColor(1, 0, 0, 1));
    const auto green = std::make_shared<ColorValueProvider>(TaveloColor(0, 1, 0, 1));
    const auto blue = std::make_shared<ColorValueProvider>(TaveloColor(0, 0, 1, 1));
    layer.setValueProvider(red, "Solid.Color");
    layer.setValueProvider(green, "**.Color");
    layer.setValueProvider(blue, "Solid.Color");
    ASSERT_EQ(layer.valueProviders().size(), 2u);
    EXPECT_EQ(layer.valueProviders()[0].first, AnimationKeypath("Solid.Color"));
    EXPECT_EQ(layer.valueProviders()[0].second, blue);
    EXPECT_EQ(layer.valueProviders()[1].second, green);
    // Applied again in that order: the pattern set last wins.
    layer.setAnimation(decodeDocument(kSquare));
    const auto value = layer.animationLayer() ? dynamic_cast<RootAnimationLayer*>(layer.animationLayer().get())
                                                    ->getValue("Solid.Color", 0)
                                              : std::nullopt;
    // The expected value is green. Had blue been appended instead of taking red's position, it
    // would be applied last and the value would be blue.
    ASSERT_TRUE(value);
    ASSERT_TRUE(std::holds_alternative<TaveloColor>(*value));
    EXPECT_EQ(std::get<TaveloColor>(*value), TaveloColor(0, 1, 0, 1));
}

// Providers are kept only when there is a root to apply them to, so callers have to set the
// animation first.
TEST(AnimationLayerConstruction, AProviderSetWithoutARootIsNotKept) {
    LayerLog log;
    const auto layer = TaveloAnimationLayer::make(configurationFor(RenderingEngineOption::mainThread), log.logger());
    layer->setValueProvider(std::make_shared<ColorValueProvider>(TaveloColor(0, 1, 0, 1)), "**.Color");
    EXPECT_TRUE(layer->valueProviders().empty());
}

TEST(AnimationLayerConstruction, AnimationLoadedIsToldOfEveryAnimation) {
    LayerLog log;
    const auto layer = TaveloAnimationLayer::make(configurationFor(RenderingEngineOption::mainThread), log.logger());
    int told = 0;
    layer->setAnimationLoaded([&](TaveloAnimationLayer&, const auto&) { ++told; });
    EXPECT_EQ(told, 0);
    layer->setAnimation(decodeDocument(kSquare));
    EXPECT_EQ(told, 1);
    // Installing a callback while an animation is present calls it at once: the count goes from 1
    // to 11. The earlier installation, with no animation yet, left it at 0.
    layer->setAnimationLoaded([&](TaveloAnimationLayer&, const auto&) { told += 10; });
    EXPECT_EQ(told, 11);
}

// The copy shares the animation and text provider objects, as the pointer comparisons show. Its
// root and playback mode stay empty, so code handed a presentation copy must not rely on either.
TEST(AnimationLayerConstruction, APresentationCopyKeepsTheAnimationButBuildsNoRoot) {
    Player player(kSquare, Engine::mainThread);
    player.layer->setValue(CAValue(1.0), "tag");
    player.driver.advance();
    const auto copy = std::dynamic_pointer_cast<TaveloAnimationLayer>(player.layer->presentation());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->animation(), player.layer->animation());
    EXPECT_EQ(copy->textProvider(), player.layer->textProvider());
    EXPECT_EQ(copy->animationLayer(), nullptr);
    EXPECT_FALSE(copy->currentPlaybackMode());
}

TEST(AnimationLayerConstructionDeathTest, APresentationCopyOfAnotherClassStops) {
    // The message is matched as a regular expression, so its parentheses are escaped. The
    // statement runs in a child process, which is the one that ends.
    EXPECT_DEATH(TaveloAnimationLayer(CALayer::InitLayer{}, *CALayer::make()),
                 "TaveloAnimationLayer.init\\(layer:\\) incorrectly called with CALayer");
}

TEST(AnimationLayerConstruction, ALayerReleasedMidPlaybackReleasesItsRoot) {
    std::weak_ptr<CALayer> root;
    std::weak_ptr<TaveloAnimationLayer> weakLayer;
    // Declared outside the block because the completion writes into it while the player is being
    // torn down.
    CompletionRecord done;
    {
        Player player(kSquare, Engine::mainThread);
        // An endless loop never finishes by itself, so the single false completion can come only
        // from the release.
        player.layer->playFromFrame(0, 60, TaveloLoopMode::loop(), done.block());
        player.driver.advance(3);
        root = player.layer->animationLayer();
        weakLayer = player.layer;
        // The server has to let go of the layer as well; dropping the player's pointer alone would
        // not show that nothing else keeps the layer alive.
        player.driver.server().detach(player.layer);
        player.layer.reset();
        player.driver.advance();
    }
    EXPECT_TRUE(weakLayer.expired());
    EXPECT_TRUE(root.expired());
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.finished, false);
}

} // namespace
} // namespace tavelo::test
