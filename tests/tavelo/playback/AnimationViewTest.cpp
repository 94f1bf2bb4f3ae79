/*
 * Exercises a TaveloAnimationView together with the animation layer inside it: what a new view
 * starts with, how a new animation reaches its size and callback, how window changes and
 * application notifications stop and resume playback, and where subviews and converted points
 * land. Tests build a view, act on it, then read the result from the view, from
 * taveloAnimationLayer() or from the root that rootOf returns. Those that need running playback
 * use Hosted, which puts the view in a window and moves time by driver steps. The notification
 * center and the current display scale are shared across tests, so the test that changes the scale
 * sets it back.
 */
#include "AnimationViewTestSupport.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "support/LogCapture.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

namespace tavelo::test {
namespace {

// Counts the hooks that the application notifications reach; the counts outlive the view.
struct HookCounts {
    int background = 0;
    int foreground = 0;
};

// Each override counts first and then calls the base, so the view still reacts as usual while the
// test sees that the hook ran.
class CountingView : public TaveloAnimationView {
public:
    using TaveloAnimationView::TaveloAnimationView;

    void animationWillMoveToBackground() override {
        if (counts) ++counts->background;
        TaveloAnimationView::animationWillMoveToBackground();
    }
    void animationWillEnterForeground() override {
        if (counts) ++counts->foreground;
        TaveloAnimationView::animationWillEnterForeground();
    }

    // Null until the test assigns it after make() returns, hence the check in both hooks. A hook
    // that ran during construction would go uncounted.
    std::shared_ptr<HookCounts> counts;
};

TEST(AnimationView, TheFrameFormStartsEmptyFittedAndClipped) {
    const auto view = TaveloAnimationView::make(CGRect(5, 6, 70, 80));
    EXPECT_EQ(view->frame(), CGRect(5, 6, 70, 80));
    EXPECT_EQ(view->animation(), nullptr);
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{0, 0}));
    EXPECT_EQ(view->contentMode(), UIViewContentMode::scaleAspectFit);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_TRUE(view->animateLayoutChangesWithCurrentCoreAnimationContext());
    EXPECT_FALSE(view->animationLoaded());
    EXPECT_EQ(view->viewportFrame(), std::nullopt);
    EXPECT_EQ(view->animationName(), std::nullopt);
    EXPECT_FALSE(view->isAnimationQueued());
    EXPECT_EQ(view->logger(), TaveloLogger::shared());
    // The cast tests the concrete type: it gives null for another kind of provider as well as for
    // none.
    EXPECT_NE(std::dynamic_pointer_cast<BundleImageProvider>(view->imageProvider()), nullptr);
    // The animation layer is the view's layer's sublayer.
    ASSERT_EQ(view->layer()->sublayers().size(), 1u);
    // front() on an empty list is undefined, so the size check above is an ASSERT that ends the
    // test first.
    EXPECT_EQ(view->layer()->sublayers().front(), view->taveloAnimationLayer());
}

TEST(AnimationView, TheAnimationFormTakesTheAnimationsSize) {
    LayerLog log;
    const auto view =
        makeView(R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":300,"h":200,"layers":[]})", Engine::mainThread, log);
    EXPECT_EQ(view->frame(), CGRect(0, 0, 300, 200));
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{300, 200}));
    // A new animation does not resize the layer.
    view->setAnimation(decodeDocument(kHundredSquare));
    EXPECT_EQ(view->taveloAnimationLayer()->frame(), CGRect(0, 0, 300, 200));
    // The intrinsic size follows the animation now set, 100 by 100, though the layer keeps the 300
    // by 200 of the first one.
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{100, 100}));
}

TEST(AnimationView, AnimationLoadedHearsThePresentAnimationAtOnceAndLaterOnesWhenSet) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    std::vector<const TaveloAnimation*> heard;
    const auto record = [&](TaveloAnimationView& from, const std::shared_ptr<const TaveloAnimation>& animation) {
        EXPECT_EQ(&from, view.get());
        heard.push_back(animation.get());
    };
    // The view already has its animation, so the callback runs before this call returns; the size
    // check right below depends on that.
    view->setAnimationLoaded(record);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.back(), view->animation().get());

    const auto empty = TaveloAnimationView::make(configurationFor(RenderingEngineOption::mainThread), log.logger());
    std::vector<const TaveloAnimation*> later;
    empty->setAnimationLoaded([&](TaveloAnimationView&, const std::shared_ptr<const TaveloAnimation>& animation) {
        later.push_back(animation.get());
    });
    EXPECT_TRUE(later.empty());
    // Clears any layout still pending from construction. Without it needsLayout() could be true
    // further down whether or not setAnimation asked for a pass.
    empty->layoutIfNeeded();
    // A baseline to compare with: the test demands that the count grows, not by how much.
    const auto invalidations = empty->intrinsicContentSizeInvalidations();
    const auto animation = decodeDocument(kHundredSquare);
    empty->setAnimation(animation);
    EXPECT_EQ(later, std::vector<const TaveloAnimation*>{animation.get()});
    EXPECT_GT(empty->intrinsicContentSizeInvalidations(), invalidations);
    EXPECT_TRUE(empty->needsLayout());

    // A new root (here for another engine) asks for the same.
    empty->layoutIfNeeded();
    const auto beforeRebuild = empty->intrinsicContentSizeInvalidations();
    empty->setConfiguration(configurationFor(RenderingEngineOption::coreAnimation));
    EXPECT_GT(empty->intrinsicContentSizeInvalidations(), beforeRebuild);
    EXPECT_TRUE(empty->needsLayout());
    // The rebuild keeps the same animation, so the callback is not called a second time.
    EXPECT_EQ(later.size(), 1u);
}

TEST(AnimationView, AnimationNameLoadsFromTheMainBundleOrClears) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    // Starts after the view is made, so the one warning counted below comes from the failed
    // lookup.
    testing::LogCapture capture;
    view->setAnimationName("no such animation");
    EXPECT_EQ(view->animationName(), "no such animation");
    EXPECT_EQ(view->animation(), nullptr);
    EXPECT_EQ(capture.warnings.size(), 1u);

    // The failed lookup left the view without an animation. One is put back so that the last check
    // shows nullopt clearing it, not merely finding nothing there.
    view->setAnimation(decodeDocument(kHundredSquare));
    view->setAnimationName(std::nullopt);
    EXPECT_EQ(view->animation(), nullptr);
}

TEST(AnimationView, TheDisplayScaleIsRaisedToOne) {
    // A scale of 2 passes through unchanged; 0.5 is below the floor and comes out as 1.
    const struct {
        CGFloat displayScale;
        CGFloat screenScale;
    } cases[] = {{2, 2}, {0.5, 1}};
    for (const auto& c : cases) {
        // Must precede makeView, because the view takes its scale while it is made. It goes back
        // to 1 straight afterwards, before the ASSERT that could leave the test early, and the
        // checks then show that the view kept the value it was made with.
        UITraitCollection::setCurrentDisplayScale(c.displayScale);
        LayerLog log;
        const auto view = makeView(kHundredSquare, Engine::mainThread, log);
        UITraitCollection::setCurrentDisplayScale(1);
        EXPECT_EQ(view->taveloAnimationLayer()->screenScale(), c.screenScale) << c.displayScale;
        const auto* root = dynamic_cast<RootAnimationLayer*>(rootOf(*view).get());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->renderScale(), c.screenScale) << c.displayScale;
    }
}

// A view inside a container inside a window on a render server, playing frame by frame.
struct Hosted {
    // The extra container lets a test take the view out of its window while the view still has a
    // superview. Removing the view itself would lose both at once, which is a different case.
    explicit Hosted(TaveloBackgroundBehavior behaviour)
        : window(UIView::make<UIWindow>(CGRect(0, 0, 100, 100))), container(UIView::make(CGRect(0, 0, 100, 100))),
          view(makeView(kHundredSquare, Engine::mainThread, log)), driver(window->layer()) {
        view->setBackgroundBehavior(behaviour);
        container->addSubview(view);
        window->addSubview(container);
        driver.settle();
    }

    // Plays from frame 0 and steps the driver until the realtime frame reaches `frame`, so
    // playback may stand slightly past it on return. The limit of 600 steps keeps a stalled
    // playback from looping forever; reaching it reports no failure here, so a caller must check
    // the state it needs.
    void playToFrame(CGFloat frame) {
        view->playFromFrame(0, 60);
        for (int i = 0; i < 600 && view->realtimeAnimationFrame() < frame; ++i) driver.advance();
    }

    // Members are built in the order declared here: the view needs `log` and the driver needs
    // `window`, so each must stay below what it uses.
    LayerLog log;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> container;
    std::shared_ptr<TaveloAnimationView> view;
    testing::PlaybackDriver driver;
};

TEST(AnimationView, LeavingTheWindowAppliesTheBackgroundBehaviour) {
    const struct {
        const char* name;
        TaveloBackgroundBehavior behaviour;
        bool playsAfterReturn;
    } cases[] = {{"pause", TaveloBackgroundBehavior::pause, false},
                 {"pauseAndRestore", TaveloBackgroundBehavior::pauseAndRestore, true}};
    for (const auto& c : cases) {
        Hosted hosted(c.behaviour);
        hosted.playToFrame(20);
        ASSERT_TRUE(hosted.view->isAnimationPlaying()) << c.name;
        // Out of the window, still in its container.
        hosted.container->removeFromSuperview();
        // No driver step lies between the removal and this check: the behaviour is applied during
        // the removal itself.
        EXPECT_FALSE(hosted.view->isAnimationPlaying()) << c.name;
        const CGFloat frame = hosted.view->currentFrame();
        hosted.window->addSubview(hosted.container);
        hosted.driver.advance(2);
        EXPECT_EQ(hosted.view->isAnimationPlaying(), c.playsAfterReturn) << c.name;
        if (c.playsAfterReturn) {
            // Resuming goes on from the parked frame, near 20. A restart from 0 would stand far
            // below it after two steps and fail here.
            EXPECT_GE(hosted.view->realtimeAnimationFrame(), frame) << c.name;
        }
    }
}

TEST(AnimationView, AWindowChangeWithoutASuperviewChangesNothing) {
    Hosted hosted(TaveloBackgroundBehavior::pause);
    hosted.playToFrame(10);
    // The view leaves its container (and so the window): it has no superview when it hears of it.
    hosted.view->removeFromSuperview();
    EXPECT_TRUE(hosted.view->isAnimationPlaying());
    // Calls the hook by hand as well, so the test holds even if the removal above did not reach
    // it: without a superview it must leave playback alone.
    hosted.view->windowDidChange();
    EXPECT_TRUE(hosted.view->isAnimationPlaying());
}

// The view stays in its window throughout and no method of it is called to pause or resume, so the
// changes in playback come from the posts alone.
TEST(AnimationView, TheApplicationNotificationsDriveALiveView) {
    Hosted hosted(TaveloBackgroundBehavior::pauseAndRestore);
    hosted.playToFrame(20);
    const auto center = NotificationCenter::defaultCenter();
    center->post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(hosted.view->isAnimationPlaying());
    center->post(UIApplicationWillEnterForegroundNotification);
    hosted.driver.advance();
    EXPECT_TRUE(hosted.view->isAnimationPlaying());
}

TEST(AnimationView, AReleasedViewHearsNoNotification) {
    LayerLog log;
    const auto counts = std::make_shared<HookCounts>();
    auto view =
        TaveloAnimationView::make<CountingView>(configurationFor(RenderingEngineOption::mainThread), log.logger());
    view->counts = counts;
    const auto center = NotificationCenter::defaultCenter();
    center->post(UIApplicationDidEnterBackgroundNotification);
    center->post(UIApplicationWillEnterForegroundNotification);
    // Exactly one call for each post; a hook registered twice would give 2.
    EXPECT_EQ(counts->background, 1);
    EXPECT_EQ(counts->foreground, 1);
    // The observers hold the view weakly and go with it.
    const std::weak_ptr<CountingView> weak = view;
    view.reset();
    // Checked before the next posts: had an observer held the view strongly, it would still be
    // alive here and go on counting.
    EXPECT_TRUE(weak.expired());
    center->post(UIApplicationDidEnterBackgroundNotification);
    center->post(UIApplicationWillEnterForegroundNotification);
    EXPECT_EQ(counts->background, 1);
    EXPECT_EQ(counts->foreground, 1);
}

TEST(AnimationView, TheLayersCallbacksDoNotKeepTheViewAlive) {
    LayerLog log;
    auto view = makeView(kHundredSquare, Engine::mainThread, log);
    // The test's own hold on the layer keeps it alive after the view is gone, so its callbacks can
    // still be set off below.
    const auto layer = view->taveloAnimationLayer();
    const std::weak_ptr<TaveloAnimationView> weak = view;
    view.reset();
    EXPECT_TRUE(weak.expired());
    // A callback that finds the view gone does nothing.
    layer->setAnimation(decodeDocument(kHundredSquare));
    layer->setConfiguration(configurationFor(RenderingEngineOption::coreAnimation));
}

TEST(AnimationView, NothingIsQueuedWithoutAPlayback) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    EXPECT_FALSE(view->isAnimationQueued());
    view->play();
    view->updateAnimationForForegroundState();
    EXPECT_FALSE(view->isAnimationQueued());
}

TEST(AnimationView, ASubviewForALayerIsDrawnInsideThatLayer) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    // Leaves (200 - 100) / 2 = 50 points on either side of the square and none above or below. The
    // subview's corner at x = 10 thus lands at 60, with y still 10.
    view->setBounds(CGRect(0, 0, 200, 100));
    const auto subview = UIView::make<AnimationSubview>(CGRect(10, 10, 20, 20));
    view->addSubview(subview, AnimationKeypath("Solid"));
    // The reference form of dynamic_cast throws std::bad_cast if the root is of another type,
    // where the pointer form would give null.
    const auto target = dynamic_cast<RootAnimationLayer&>(*rootOf(*view)).layer(AnimationKeypath("Solid"));
    ASSERT_NE(target, nullptr);
    // The two trees differ on purpose: the subview belongs to the view, while its layer hangs
    // under the animation's "Solid" layer.
    EXPECT_EQ(subview->layer()->superlayer(), target);
    EXPECT_EQ(subview->superview(), view);
    // The layout ran first: the square is centred in the view, so the subview's corner is 50
    // points further right.
    EXPECT_EQ(subview->layer()->convert(CGPoint(0, 0), view->layer().get()), CGPoint(60, 10));
    // Removing the subview takes its layer from the animation's layer.
    subview->removeFromSuperview();
    EXPECT_EQ(subview->layer()->superlayer(), nullptr);
}

TEST(AnimationView, ASubviewForAMissingLayerOrOnCoreAnimationIsNotAdded) {
    // Each case lacks one condition only: the first has the right engine but no such layer, the
    // second names a real layer on the other engine.
    const struct {
        const char* name;
        Engine engine;
        const char* keypath;
    } cases[] = {{"no such layer", Engine::mainThread, "Nothing"}, {"core animation", Engine::coreAnimation, "Solid"}};
    for (const auto& c : cases) {
        LayerLog log;
        const auto view = makeView(kHundredSquare, c.engine, log);
        const auto subview = UIView::make<AnimationSubview>(CGRect(0, 0, 20, 20));
        view->addSubview(subview, AnimationKeypath(c.keypath));
        EXPECT_TRUE(view->subviews().empty()) << c.name;
        EXPECT_EQ(subview->layer()->superlayer(), nullptr) << c.name;
    }
    // A view without an animation has no layer to find, and refuses the subview too.
    const auto empty = TaveloAnimationView::make(CGRect(0, 0, 10, 10));
    empty->addSubview(UIView::make<AnimationSubview>(), AnimationKeypath("Solid"));
    EXPECT_TRUE(empty->subviews().empty());
}

TEST(AnimationView, ConvertGivesTheValueFromBeforeTheViewsLayout) {
    LayerLog log;
    const auto view = makeView(kHundredSquare, Engine::mainThread, log);
    // Settles the square at the view's origin, the geometry the first convert call is expected to
    // answer from.
    view->layoutIfNeeded();
    // The next pass centres the square in wider bounds, 100 points further right.
    view->setBounds(CGRect(0, 0, 300, 100));
    const auto answer = view->convert(CGPoint(0, 0), std::nullopt);
    EXPECT_EQ(answer, CGPoint(0, 0));
    // The call left no layout pending, although its answer came from the geometry before that
    // pass.
    EXPECT_FALSE(view->needsLayout());
    // The middle of the new bounds: 300 / 2 and 100 / 2.
    EXPECT_EQ(rootOf(*view)->position(), CGPoint(150, 50));
    EXPECT_EQ(view->taveloAnimationLayer()->convert(CGPoint(0, 0), std::nullopt), CGPoint(-100, 0));
    // With layout up to date, the view gives the same shift as its layer: 0 - 100 = -100, size
    // unchanged.
    const auto rect = view->convert(CGRect(0, 0, 10, 10), std::nullopt);
    EXPECT_EQ(rect, CGRect(-100, 0, 10, 10));
}

} // namespace
} // namespace tavelo::test
