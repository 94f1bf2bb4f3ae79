/*
 * Checks CompatibleAnimationView, a wrapper that owns an inner animation view and translates
 * simpler types, such as loop counts, string keypaths and engine options, into the ones that view
 * uses. Views are built from bytes, a bundle description, a frame or a URL; the tests then call
 * the wrapper and inspect the inner view, or the reverse. Missing input, such as an unknown
 * marker, a keypath without a layer or an unreadable document, must give zero, null or false.
 * Tests that replace a process-wide setting put it back before their first fatal assertion.
 */
#include "tavelo/ui/CompatibleAnimationView.hpp"

#include "platform/foundation/URLSession.hpp"
#include "platform/quartzcore/CATransaction.hpp"
#include "support/Fixtures.hpp"
#include "support/LogCapture.hpp"
#include "support/LoopbackServer.hpp"
#include "support/RunMainQueue.hpp"
#include "tavelo/api/DefaultAnimationCache.hpp"
#include "tavelo/api/TaveloURLSession.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"
#include "tavelo/rendering/RootAnimationLayer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavelo {
namespace {

// A 100 by 100 solid, "Solid", from frame 0 to 60 at 30 frames a second, with one marker.
constexpr std::string_view kSquare = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":100,
  "markers":[{"cm":"middle","tm":20,"dr":15}],
  "layers":[{"ind":1,"ty":1,"nm":"Solid","sc":"#ff0000","sw":100,"sh":100,"ip":0,"op":60,"st":0,"ks":{}}]})";

// Only a view of the text, without a copy, so the text must outlive every use of the span.
std::span<const std::uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The common starting point: the same document on the engine that the test needs.
std::shared_ptr<CompatibleAnimationView> squareView(CompatibleRenderingEngineOption option) {
    return CompatibleAnimationView::makeFromData(bytes(kSquare), option);
}

// The fixtures folder as a bundle: "shapes" is one of its documents.
std::shared_ptr<const CompatibleAnimation> shapesDescription() {
    // The absolute path makes the lookup independent of the working directory.
    return std::make_shared<const CompatibleAnimation>("shapes", std::nullopt,
                                                       Bundle::make(std::string(TAVELO_SOURCE_DIR) + "/fixtures"));
}

class CompatibleAnimationViewTest : public ::testing::Test {
protected:
    // Catches the value queries the Core Animation engine refuses through the logger.
    testing::LogCapture log;
};

TEST_F(CompatibleAnimationViewTest, TheInnerViewIsPinnedTopTrailingLeadingBottomAndTakesTheBounds) {
    // This form takes a frame and no animation, so the inner view exists but stays empty.
    const auto view = CompatibleAnimationView::make(CGRect(0, 0, 120, 80));
    const auto& inner = view->animationView();
    EXPECT_EQ(view->frame(), CGRect(0, 0, 120, 80));
    EXPECT_EQ(inner->superview(), view);
    EXPECT_FALSE(inner->translatesAutoresizingMaskIntoConstraints());
    ASSERT_EQ(inner->constraints().size(), 4u);
    // The order is part of the check: constraint i must tie the same edge of both views.
    const NSLayoutAttribute order[] = {NSLayoutAttribute::top, NSLayoutAttribute::trailing,
                                       NSLayoutAttribute::leading, NSLayoutAttribute::bottom};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(inner->constraints()[i]->firstAttribute(), order[i]) << i;
        EXPECT_EQ(inner->constraints()[i]->secondAttribute(), order[i]) << i;
        EXPECT_EQ(inner->constraints()[i]->secondItem(), view) << i;
    }
    // Marks the layout as due, since layoutIfNeeded does nothing when no layout is pending.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(inner->frame(), CGRect(0, 0, 120, 80));
    EXPECT_EQ(inner->animation(), nullptr);
}

TEST_F(CompatibleAnimationViewTest, ADescriptionLoadsFromItsBundleAndNoneRemovesTheAnimation) {
    const auto description = shapesDescription();
    const auto view = CompatibleAnimationView::make(description, CompatibleRenderingEngineOption::mainThread);
    EXPECT_EQ(view->compatibleAnimation(), description);
    ASSERT_NE(view->animationView()->animation(), nullptr);
    // Unlike AnimatedControl, the wrapper does not size itself to the document; its frame stays
    // empty until one is set.
    EXPECT_EQ(view->frame(), CGRect());
    EXPECT_EQ(view->animationView()->configuration().renderingEngine, RenderingEngineOption::mainThread);
    // Null takes the animation away, and setting the same description again has to load it afresh.
    view->setCompatibleAnimation(nullptr);
    EXPECT_EQ(view->animationView()->animation(), nullptr);
    view->setCompatibleAnimation(description);
    EXPECT_NE(view->animationView()->animation(), nullptr);
}

TEST_F(CompatibleAnimationViewTest, LoopCountsNameTheirLoopModesAndReadBackAsStored) {
    const struct {
        const char* name;
        double count;
        // Only -1 stands for endless looping; the other counts here, 0 and a fraction among them,
        // pass into repeat unchanged.
        TaveloLoopMode mode;
    } cases[] = {
        {"-1 loops", -1, TaveloLoopMode::loop()},
        {"0 repeats no time", 0, TaveloLoopMode::repeat(0)},
        {"2.5 repeats two and a half times", 2.5, TaveloLoopMode::repeat(2.5)},
    };
    for (const auto& c : cases) {
        const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
        view->setLoopAnimationCount(c.count);
        EXPECT_EQ(view->animationView()->loopMode(), c.mode) << c.name;
        EXPECT_EQ(view->loopAnimationCount(), c.count) << c.name;
    }
}

TEST_F(CompatibleAnimationViewTest, ANaNLoopCountIsRefusedAndChangesNothing) {
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    // A count other than the default, so that keeping it can be told apart from falling back to 0.
    view->setLoopAnimationCount(3);
    EXPECT_THROW(view->setLoopAnimationCount(std::nan("")), std::invalid_argument);
    EXPECT_EQ(view->loopAnimationCount(), 3);
    // The check must come before either value is written, or the count and the inner loop mode
    // could disagree.
    EXPECT_EQ(view->animationView()->loopMode(), TaveloLoopMode::repeat(3));
}

TEST_F(CompatibleAnimationViewTest, RawValuesOneAndFourGiveEqualConfigurationsAndZeroTheShared) {
    const auto standard = squareView(CompatibleRenderingEngineOption::standard);
    const auto coreAnimation = squareView(CompatibleRenderingEngineOption::coreAnimation);
    // The whole configurations are compared, so the two options may not differ in any compared
    // setting.
    EXPECT_EQ(standard->animationView()->configuration(), coreAnimation->animationView()->configuration());
    const TaveloConfiguration before = TaveloConfiguration::shared();
    // Replaced only while the view is made. The view must have taken the configuration by then, as
    // the check runs after the old one is back.
    TaveloConfiguration::setShared(TaveloConfiguration(RenderingEngineOption::mainThread));
    const auto shared = squareView(CompatibleRenderingEngineOption::sharedConfiguration);
    TaveloConfiguration::setShared(before);
    EXPECT_EQ(shared->animationView()->configuration().renderingEngine, RenderingEngineOption::mainThread);
    // Leaving the option out means the shared configuration too, here the restored one.
    EXPECT_EQ(CompatibleAnimationView::makeFromData(bytes(kSquare))->animationView()->configuration(), before);
}

TEST_F(CompatibleAnimationViewTest, BytesThatAreNoDocumentGiveAnEmptyViewAndNoLogEntry) {
    // Three ways to fail: text that is not JSON, valid JSON whose top level is an array, and no
    // bytes at all.
    for (const std::string_view bad : {std::string_view("not json"), std::string_view("[1, 2]"), std::string_view()}) {
        const auto view =
            CompatibleAnimationView::makeFromData(bytes(bad), CompatibleRenderingEngineOption::mainThread);
        EXPECT_EQ(view->animationView()->animation(), nullptr) << bad;
        // The engine choice survives the failed decode, so an animation set later runs on the
        // requested engine.
        EXPECT_EQ(view->animationView()->configuration().renderingEngine, RenderingEngineOption::mainThread) << bad;
        EXPECT_EQ(view->duration(), 0) << bad;
    }
    // A failed decode shows only as a missing animation; neither log list may gain an entry.
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_TRUE(log.failures.empty());
}

TEST_F(CompatibleAnimationViewTest, TheBackgroundModeDefaultsByEngineUntilOneIsSet) {
    const auto coreAnimation = squareView(CompatibleRenderingEngineOption::coreAnimation);
    const auto mainThread = squareView(CompatibleRenderingEngineOption::mainThread);
    // Nothing was set on either view, so the difference comes from the engine alone.
    EXPECT_EQ(coreAnimation->backgroundMode(), CompatibleBackgroundBehavior::continuePlaying);
    EXPECT_EQ(mainThread->backgroundMode(), CompatibleBackgroundBehavior::pauseAndRestore);
    // An explicit mode replaces the engine's default and is passed to the inner view as well.
    mainThread->setBackgroundMode(CompatibleBackgroundBehavior::forceFinish);
    EXPECT_EQ(mainThread->backgroundMode(), CompatibleBackgroundBehavior::forceFinish);
    EXPECT_EQ(mainThread->animationView()->backgroundBehavior(), TaveloBackgroundBehavior::forceFinish);
}

TEST_F(CompatibleAnimationViewTest, MarkerQueriesGiveZeroForAnUnknownMarkerAndWithoutAnAnimation) {
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    EXPECT_EQ(view->frameTime("middle"), 20);
    EXPECT_EQ(view->durationFrameTime("middle"), 15);
    // The marker sits at frame 20 of 0 to 60, so its progress is 20 / 60, about 0.333. The
    // duration is 60 frames at 30 a second, 2 seconds.
    EXPECT_DOUBLE_EQ(view->progressTime("middle"), 20.0 / 60);
    EXPECT_DOUBLE_EQ(view->duration(), 2);
    const auto empty = CompatibleAnimationView::make(CGRect());
    for (const auto* v : {view.get(), empty.get()}) {
        // The loaded view is asked for a name it lacks, and the empty one for a name that would
        // exist in the document, so each zero has its own cause.
        const char* marker = v == view.get() ? "unknown" : "middle";
        EXPECT_EQ(v->progressTime(marker), 0) << marker;
        EXPECT_EQ(v->frameTime(marker), 0) << marker;
        EXPECT_EQ(v->durationFrameTime(marker), 0) << marker;
    }
}

TEST_F(CompatibleAnimationViewTest, AKeypathMatchingNoLayerConvertsToZero) {
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    // Equal to the document's size, so the content is drawn at scale 1 and a converted size stays
    // 5 by 5.
    view->setFrame(CGRect(0, 0, 100, 100));
    const CompatibleAnimationKeypath missing("Nothing");
    EXPECT_EQ(view->convert(CGRect(10, 10, 5, 5), &missing), CGRect());
    EXPECT_EQ(view->convert(CGPoint(10, 10), &missing), CGPoint());
    // A layer that exists answers.
    const CompatibleAnimationKeypath solid("Solid");
    // Only the size is compared, which is enough to tell a real answer from the empty rectangle
    // above.
    EXPECT_EQ(view->convert(CGRect(10, 10, 5, 5), &solid).size, (CGSize{5, 5}));
}

TEST_F(CompatibleAnimationViewTest, AColourSetWithoutARootHasNoEffectAlsoAfterAnAnimationArrives) {
    // The bytes do not decode, so there is no root layer that could take a value provider.
    const auto view = CompatibleAnimationView::makeFromData(bytes("no document"),
                                                            CompatibleRenderingEngineOption::mainThread);
    const CompatibleAnimationKeypath color("Solid.Color");
    EXPECT_FALSE(view->setColorValue(*UIColor::make(0, 0, 1, 1), color));
    // The colour refused above is not kept for later: the new animation starts without providers
    // and shows the document's own red, #ff0000.
    view->animationView()->setAnimation(test::decodeDocument(kSquare));
    EXPECT_TRUE(view->animationView()->valueProviders().empty());
    const auto shown = view->getColorValue(color, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->cgColor()->components(), (std::vector<CGFloat>{1, 0, 0, 1}));
}

TEST_F(CompatibleAnimationViewTest, AColourSetOnTheMainThreadEngineReadsBackAndNotOnCoreAnimation) {
    const CompatibleAnimationKeypath color("Solid.Color");
    const auto mainThread = squareView(CompatibleRenderingEngineOption::mainThread);
    // Three different components, so a swapped channel would show, and fractions that binary
    // floating point holds exactly, so they can be compared for equality.
    EXPECT_TRUE(mainThread->setColorValue(*UIColor::make(0.25, 0.5, 0.75, 1), color));
    const auto read = mainThread->getColorValue(color, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->cgColor()->components(), (std::vector<CGFloat>{0.25, 0.5, 0.75, 1}));
    // The general query returns the same value in the library's own colour type instead of a
    // UIColor.
    const auto value = mainThread->getValue(color, 0);
    ASSERT_TRUE(value);
    EXPECT_EQ(std::get<TaveloColor>(*value), TaveloColor(0.25, 0.5, 0.75, 1));

    const auto coreAnimation = squareView(CompatibleRenderingEngineOption::coreAnimation);
    // Setting succeeds on this engine although reading does not, so true here promises no readable
    // value.
    EXPECT_TRUE(coreAnimation->setColorValue(*UIColor::make(0, 1, 0, 1), color));
    EXPECT_EQ(coreAnimation->getColorValue(color, 0), nullptr);
}

TEST_F(CompatibleAnimationViewTest, AColourIsMadeInTheSharedConfigurationsSpace) {
    const TaveloConfiguration before = TaveloConfiguration::shared();
    // A copy of the current settings, so that nothing but the colour space differs.
    TaveloConfiguration shared = before;
    shared.colorSpace = CGColorSpaceCreateDeviceGray();
    TaveloConfiguration::setShared(shared);
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    const CompatibleAnimationKeypath color("Solid.Color");
    // Grey has two components, so the colour's own red, green, blue and alpha are taken.
    const bool stored = view->setColorValue(*UIColor::make(0.2, 0.4, 0.6, 0.8), color);
    // Restored before the assertions: a failed ASSERT returns from the test and would leave grey
    // as the space for those that follow.
    TaveloConfiguration::setShared(before);
    ASSERT_TRUE(stored);
    const auto value = view->getValue(color, 0);
    ASSERT_TRUE(value);
    // The four components come back unchanged, so the colour was neither turned into grey nor cut
    // to two components.
    EXPECT_EQ(std::get<TaveloColor>(*value), TaveloColor(0.2, 0.4, 0.6, 0.8));
}

TEST_F(CompatibleAnimationViewTest, ASubviewIsAddedOnlyForALayerThatExists) {
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    const auto placed = UIView::make<AnimationSubview>(CGRect(0, 0, 10, 10));
    EXPECT_TRUE(view->addSubview(placed, CompatibleAnimationKeypath("Solid")));
    // The subview ends up in the inner view, not in the wrapper it was added through.
    EXPECT_EQ(placed->superview(), view->animationView());
    const auto lost = UIView::make<AnimationSubview>(CGRect(0, 0, 10, 10));
    EXPECT_FALSE(view->addSubview(lost, CompatibleAnimationKeypath("Nothing")));
    // Here the layer name is a good one, but there is no animation to hold it.
    const auto empty = CompatibleAnimationView::make(CGRect());
    EXPECT_FALSE(empty->addSubview(lost, CompatibleAnimationKeypath("Solid")));
    // After both refusals the subview still has no parent, so it was not attached and then left
    // behind.
    EXPECT_EQ(lost->superview(), nullptr);
}

TEST_F(CompatibleAnimationViewTest, TheTextProviderBecomesADictionaryProviderOrTheDefault) {
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    const auto texts = std::make_shared<const CompatibleDictionaryTextProvider>(
        std::map<std::string, std::string>{{"Title", "Hello"}});
    view->setCompatibleDictionaryTextProvider(texts);
    // The wrapper returns the very object it was given, while the inner view gets a provider of
    // its own kind with equal values.
    EXPECT_EQ(view->compatibleDictionaryTextProvider(), texts);
    const auto* dictionary = dynamic_cast<DictionaryTextProvider*>(view->animationView()->textProvider().get());
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->values(), texts->values());
    // Null does not leave the inner view without a provider; it goes back to the default one.
    view->setCompatibleDictionaryTextProvider(nullptr);
    EXPECT_NE(dynamic_cast<DefaultTextProvider*>(view->animationView()->textProvider().get()), nullptr);
}

TEST_F(CompatibleAnimationViewTest, TheContentModeIsTheInnerViews) {
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    EXPECT_EQ(view->contentMode(), UIViewContentMode::scaleAspectFit);
    view->setContentMode(UIViewContentMode::topLeft);
    EXPECT_EQ(view->animationView()->contentMode(), UIViewContentMode::topLeft);
    // The qualified call reads the base class's own mode. It keeps the platform default, so the
    // wrapper's layer is not affected by the setter.
    EXPECT_EQ(view->UIView::contentMode(), UIViewContentMode::scaleToFill);
    // A mode the platform does not have reaches the inner view, whose layout reports it.
    view->setContentMode(static_cast<UIViewContentMode>(13));
    // A changed frame makes a layout due, and that is when the unknown mode gets noticed and
    // reported, once.
    view->setFrame(CGRect(0, 0, 200, 100));
    view->layoutIfNeeded();
    EXPECT_EQ(log.failures, (std::vector<std::string>{"unsupported contentMode: 13"}));
}

TEST_F(CompatibleAnimationViewTest, PlayingWithACompletionThenStoppingTellsItFalseOnce) {
    const auto view = squareView(CompatibleRenderingEngineOption::mainThread);
    int calls = 0;
    // Empty until the completion runs, which separates a call with false from no call at all.
    std::optional<bool> finished;
    view->play([&](bool flag) {
        ++calls;
        finished = flag;
    });
    EXPECT_TRUE(view->isAnimationPlaying());
    // Stopping cuts the playback short, so the completion is due with false and not true.
    view->stop();
    // A stopped animation tells its delegate at the end of the run-loop turn.
    CATransaction::flush();
    // Delivers the callbacks queued by the flush. It runs before the test ends, while the locals
    // captured by reference still exist.
    CATransaction::deliverPending();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finished, false);
    EXPECT_FALSE(view->isAnimationPlaying());
}

TEST_F(CompatibleAnimationViewTest, TheURLFormFillsTheViewFromTheLoopbackServer) {
    testing::LoopbackServer server;
    server.answer("/square.json", 200, std::string(kSquare));
    // Both process-wide objects are kept here so that they can be put back once the load is over.
    const auto session = TaveloConfiguration::defaultURLSession();
    const auto cache = TaveloAnimationCache::shared();
    TaveloConfiguration::setDefaultURLSession(std::make_shared<SystemURLSession>(URLSession::make()));
    // An empty cache makes the view go to the server; a cached document would leave the request
    // count at 0.
    TaveloAnimationCache::setShared(std::make_shared<DefaultAnimationCache>());
    const auto view = CompatibleAnimationView::makeFromURL(*URL::string(server.url("/square.json")),
                                                           CompatibleRenderingEngineOption::mainThread);
    // Loading is asynchronous, so the view is returned empty and filled later from the main queue.
    EXPECT_EQ(view->animationView()->animation(), nullptr);
    // Runs the main queue until the animation arrives, and gives false if it does not, so the
    // settings are restored in either case.
    const bool loaded = testing::runMainQueueUntil([&] { return view->animationView()->animation() != nullptr; });
    TaveloConfiguration::setDefaultURLSession(session);
    TaveloAnimationCache::setShared(cache);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(view->animationView()->configuration().renderingEngine, RenderingEngineOption::mainThread);
    EXPECT_EQ(view->frameTime("middle"), 20);
    // One request is enough for one view; a second would mean that the document was fetched again.
    EXPECT_EQ(server.requestCount("/square.json"), 1u);
}

} // namespace
} // namespace tavelo
