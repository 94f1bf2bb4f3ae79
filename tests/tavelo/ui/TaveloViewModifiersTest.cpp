/*
 * Checks the modifiers of TaveloView in two stages: first as plain values, by reading back the
 * fields they set, then through a HostingController, by reading what reaches the hosted animation
 * view. The first update of a host creates that view, and later updates go to the same one, so a
 * test can hold on to it and compare object identity. Settings that can be compared are written
 * only when they differ from what the view or its layer holds. Tests tell a skipped write from a
 * repeated one by passing equal values in new objects.
 */
#include "tavelo/ui/TaveloView.hpp"

#include "tavelo/dynamic/ColorValueProvider.hpp"
#include "tavelo/dynamic/DictionaryTextProvider.hpp"
#include "tests/tavelo/ui/TaveloViewHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo {
namespace {

using Mode = TaveloPlaybackMode;

// Builds the mode that the play, playing and looping shorthands are expected to produce. The end
// is fixed at 1; an empty start stays open and is not the same as a start of 0.
Mode playingFrom(std::optional<double> from, TaveloLoopMode loopMode) {
    return Mode::Playing{Mode::FromProgress{from, 1, loopMode}};
}

TEST(TaveloViewModifiersTest, EachModifierSetsItsField) {
    // The rows share this one view. Modifiers return a changed copy, so the last row still finds
    // automatic sizing although earlier rows asked for other strategies.
    const TaveloView view(test::animationOfWidth(30));
    struct Case {
        const char* name;
        TaveloView modified;
        std::optional<Mode> playbackMode;
        // Sizing and speed default to the untouched values, so a row that names only a playback
        // mode also checks that its modifier left the other two alone.
        SwiftUIMeasurementContainerStrategy sizing = SwiftUIMeasurementContainerStrategy::automatic;
        std::optional<double> speed = std::nullopt;
    };
    // A paused state given by a marker and its end, used to show that paused(at:) passes the state
    // on unchanged.
    const auto marker = Mode::PausedState(Mode::PausedState::MarkerPosition{"m", TaveloMarkerPosition::end});
    const Case cases[] = {
        {"nothing", view, std::nullopt},
        {"playbackMode", view.playbackMode(Mode::paused()), Mode::paused()},
        {"play(mode)", view.play(Mode::Pause{}), Mode(Mode::Pause{})},
        {"playing(mode)", view.playing(Mode::Marker{"m"}), Mode(Mode::Playing{Mode::Marker{"m"}})},
        {"paused(at:)", view.paused(marker), Mode(Mode::Paused{marker})},
        {"play() leaves the start open", view.play(), playingFrom(std::nullopt, TaveloLoopMode::playOnce())},
        {"playing()", view.playing(), playingFrom(std::nullopt, TaveloLoopMode::playOnce())},
        {"looping() starts at 0", view.looping(), playingFrom(0.0, TaveloLoopMode::loop())},
        {"play(loopMode:)", view.play(TaveloLoopMode::repeat(2)), playingFrom(std::nullopt, TaveloLoopMode::repeat(2))},
        {"playing(loopMode:)", view.playing(TaveloLoopMode::autoReverse()),
         playingFrom(std::nullopt, TaveloLoopMode::autoReverse())},
        {"currentProgress", view.currentProgress(0.5), Mode(Mode::Paused{Mode::Progress{0.5}})},
        {"currentFrame", view.currentFrame(7), Mode(Mode::Paused{Mode::Frame{7}})},
        {"currentTime", view.currentTime(1.5), Mode(Mode::Paused{Mode::Time{1.5}})},
        {"currentProgress(none) after looping()", view.looping().currentProgress(std::nullopt),
         playingFrom(0.0, TaveloLoopMode::loop())},
        {"currentFrame(none)", view.looping().currentFrame(std::nullopt), playingFrom(0.0, TaveloLoopMode::loop())},
        {"currentTime(none)", view.looping().currentTime(std::nullopt), playingFrom(0.0, TaveloLoopMode::loop())},
        {"the last of two", view.looping().play(), playingFrom(std::nullopt, TaveloLoopMode::playOnce())},
        {"resizable", view.resizable(), std::nullopt, SwiftUIMeasurementContainerStrategy::proposed},
        {"intrinsicSize", view.intrinsicSize(), std::nullopt, SwiftUIMeasurementContainerStrategy::intrinsic},
        {"animationSpeed", view.animationSpeed(0.5), std::nullopt, SwiftUIMeasurementContainerStrategy::automatic,
         0.5},
    };
    // The currentProgress, currentFrame and currentTime rows with no value expect the mode set
    // before them: an empty optional leaves looping() in force, it does not clear the mode. Two
    // modes in a row do not combine, the later one replaces the earlier, start included.
    for (const Case& c : cases) {
        EXPECT_EQ(c.modified.playbackMode(), c.playbackMode) << c.name;
        EXPECT_EQ(c.modified.sizing(), c.sizing) << c.name;
        EXPECT_EQ(c.modified.animationSpeed(), c.speed) << c.name;
        // These modifiers set fields of their own. None of them adds an entry to configurations,
        // which would run at each update.
        EXPECT_TRUE(c.modified.configurations.empty()) << c.name;
    }
}

TEST(TaveloViewModifiersTest, TheInitialisersSetTheirFieldsAndTheDefaults) {
    const auto animation = test::animationOfWidth(30);
    const TaveloView given(animation);
    ASSERT_TRUE(given.localAnimation());
    // std::get throws when the source holds the other kind, so this also checks that an animation
    // was not stored as a package.
    EXPECT_EQ(std::get<TaveloAnimationSource::TaveloAnimationCase>(given.localAnimation()->value).animation, animation);
    EXPECT_FALSE(given.loadAnimation());
    EXPECT_FALSE(given.placeholder());
    EXPECT_EQ(given.dotTaveloConfigurationComponents(), DotTaveloConfigurationComponents::imageProvider);
    EXPECT_EQ(given.logger(), TaveloLogger::shared());
    EXPECT_FALSE(given.showPlaceholderWhileReloading());
    EXPECT_TRUE(std::dynamic_pointer_cast<DefaultTextProvider>(given.textProvider()));
    EXPECT_TRUE(std::dynamic_pointer_cast<DefaultFontProvider>(given.fontProvider()));
    // A null animation or package gives no source at all, so code that finds a source need not
    // expect a null inside it.
    EXPECT_FALSE(TaveloView(std::shared_ptr<const TaveloAnimation>()).localAnimation());
    EXPECT_FALSE(TaveloView(DotTaveloFileRef()).localAnimation());

    // The loader is only stored, never called, so it can return a future without a result.
    const TaveloView loading = TaveloView::loading(TaveloView::AnimationLoader([](std::stop_token) {
        return std::future<std::shared_ptr<const TaveloAnimation>>();
    }));
    EXPECT_FALSE(loading.localAnimation());
    EXPECT_TRUE(loading.loadAnimation());
    EXPECT_TRUE(loading.placeholder()) << "an empty view stands in";
}

TEST(TaveloViewModifiersTest, TheWrappedLoadersTurnTheirResultsIntoSources) {
    const auto animation = test::animationOfWidth(30);
    // Makes a future that already has its value. The promise ends with the lambda, which is fine
    // because the value is set first and the future keeps the shared state alive.
    const auto ready = [](auto value) {
        std::promise<decltype(value)> promise;
        promise.set_value(std::move(value));
        return promise.get_future();
    };
    // The typed loader is wrapped in one that yields a source; calling it with a fresh stop token
    // and waiting at once shows the conversion without a host.
    auto source = TaveloView::loading(TaveloView::AnimationLoader([&](std::stop_token) { return ready(animation); }))
                      .loadAnimation()(std::stop_token())
                      .get();
    ASSERT_TRUE(source);
    EXPECT_EQ(std::get<TaveloAnimationSource::TaveloAnimationCase>(source->value).animation, animation);
    // A loader that delivers a null package must yield no source, the same rule as for the
    // initialisers given null.
    EXPECT_FALSE(TaveloView::loading(TaveloView::DotTaveloLoader([&](std::stop_token) {
                     return ready(DotTaveloFileRef());
                 }))
                     .loadAnimation()(std::stop_token())
                     .get());
    // The error travels inside the future, so the call itself succeeds and stays outside the throw
    // check; only get() raises it. The view that made the wrapper is a temporary and is gone by
    // then.
    auto failing = TaveloView::loading(TaveloView::AnimationLoader([](std::stop_token) {
                       std::promise<std::shared_ptr<const TaveloAnimation>> promise;
                       promise.set_exception(std::make_exception_ptr(std::runtime_error("gone")));
                       return promise.get_future();
                   }))
                       .loadAnimation()(std::stop_token());
    EXPECT_THROW(failing.get(), std::runtime_error);
}

TEST(TaveloViewModifiersTest, AnimationDidFinishChainsTheEarlierFirst) {
    std::vector<std::string> calls;
    const TaveloView view = TaveloView(test::animationOfWidth(30))
                                .animationDidFinish([&](bool done) { calls.push_back("a " + std::to_string(done)); })
                                .animationDidFinish([&](bool done) { calls.push_back("b " + std::to_string(done)); });
    // The stored handler is one function that runs both callbacks, each with the same flag.
    // std::to_string turns true into 1 and false into 0, hence "a 1" and "b 1".
    view.animationCompletionHandler()(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a 1", "b 1"}));

    calls.clear();
    // Adding a null handler keeps the existing chain: it neither clears it nor leaves an empty
    // function to be called, which would throw.
    view.animationDidFinish(nullptr).animationCompletionHandler()(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a 0", "b 0"}));
}

// The host compares the optional trigger of one pass with the last one.
static_assert(std::equality_comparable<std::optional<AnyEquatable>>);

TEST(TaveloViewModifiersTest, TheReloadTriggerWrapsItsValue) {
    // The name serves twice: with arguments it returns a changed view, without them it returns the
    // stored trigger.
    const TaveloView view = TaveloView(test::animationOfWidth(30)).reloadAnimationTrigger(std::string("x"), true);
    ASSERT_TRUE(view.reloadAnimationTrigger());
    // Equality looks at the wrapped value, here two separate strings holding "x", so a trigger
    // built anew at each pass does not count as a change.
    EXPECT_TRUE(*view.reloadAnimationTrigger() == AnyEquatable(std::string("x")));
    EXPECT_FALSE(*view.reloadAnimationTrigger() == AnyEquatable(std::string("y")));
    EXPECT_TRUE(view.showPlaceholderWhileReloading());
}

TEST(TaveloViewModifiersTest, ConfigureWritesAtEveryUpdateOrOnlyOnADifference) {
    // Has no equality operator, so configure cannot tell whether the wanted value is already in
    // place.
    struct Opaque {
        int value;
    };
    int equatableWrites = 0;
    int opaqueWrites = 0;
    // Two kinds of step run over two updates. The loop mode differs at the first and matches at
    // the second, giving 1 write; Opaque cannot be compared and is written both times, giving 2.
    const auto view = TaveloView(test::animationOfWidth(30))
                          .configure([](const TaveloAnimationView& v) { return v.loopMode(); },
                                     [&](TaveloAnimationView& v, TaveloLoopMode mode) {
                                         ++equatableWrites;
                                         v.setLoopMode(mode);
                                     },
                                     TaveloLoopMode::loop())
                          .configure([](const TaveloAnimationView&) { return Opaque{0}; },
                                     [&](TaveloAnimationView&, Opaque) { ++opaqueWrites; }, Opaque{1});
    std::vector<std::string> order;
    HostingController host;
    // Both callbacks are added to a copy for this pass only. The next pass uses the plain view, so
    // each name appears once in the order list.
    host.update(view.configure([&](TaveloAnimationView&) { order.push_back("first"); })
                    .configure([&](TaveloAnimationView&) { order.push_back("second"); }));
    host.update(view);
    EXPECT_EQ(equatableWrites, 1);
    EXPECT_EQ(opaqueWrites, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(test::hostedView(host)->loopMode(), TaveloLoopMode::loop());
}

TEST(TaveloViewModifiersTest, ATextProviderIsSetOnlyWhenTheLayersDiffersOrIsOfAnotherType) {
    // Each call gives a new provider with the same dictionary, so equality and identity can be
    // told apart.
    const auto hello = [] {
        return std::make_shared<DictionaryTextProvider>(std::map<std::string, std::string>{{"a", "b"}});
    };
    const auto first = hello();
    HostingController host;
    // The provider is part of the first update, so the hosted view is created with it; the passes
    // that follow test the comparison.
    host.update(TaveloView(test::animationOfWidth(30)).textProvider(first));
    const auto hosted = test::hostedView(host);
    EXPECT_EQ(hosted->textProvider(), first) << "used at creation";

    const auto equal = hello();
    host.update(TaveloView(test::animationOfWidth(30)).textProvider(equal));
    EXPECT_EQ(hosted->textProvider(), first) << "an equal provider changes nothing";

    for (int update = 0; update < 2; ++update) {
        // Puts a provider of another type in place behind the view's back. The update must put the
        // wanted one back, and the second round shows that this happens again although the view
        // passed the same object before.
        hosted->setTextProvider(std::make_shared<DefaultTextProvider>());
        host.update(TaveloView(test::animationOfWidth(30)).textProvider(equal));
        EXPECT_EQ(hosted->textProvider(), equal) << "another type always counts as different";
    }
}

TEST(TaveloViewModifiersTest, FontAndValueProvidersCompareBeforeTheySet) {
    const auto animation = test::animationOfWidth(30);
    const AnimationKeypath keypath("Solid.Transform.Opacity");
    const auto red = std::make_shared<ColorValueProvider>(TaveloColor(1, 0, 0, 1));
    const auto font = std::make_shared<DefaultFontProvider>();
    HostingController host;
    // Both providers are set in the first pass, and the objects kept here are the ones the later
    // identity checks look for.
    host.update(TaveloView(animation).fontProvider(font).valueProvider(red, keypath));
    const auto hosted = test::hostedView(host);
    const auto& stored = hosted->valueProviders();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].second, red);

    // Both are new objects that count as equal to the stored ones. If either were written, the
    // stored pointer would change and the checks below would fail.
    host.update(TaveloView(animation)
                    .fontProvider(std::make_shared<DefaultFontProvider>())
                    .valueProvider(std::make_shared<ColorValueProvider>(TaveloColor(1, 0, 0, 1)), keypath));
    EXPECT_EQ(hosted->fontProvider(), font);
    EXPECT_EQ(hosted->valueProviders().at(0).second, red);

    const auto blue = std::make_shared<ColorValueProvider>(TaveloColor(0, 0, 1, 1));
    host.update(TaveloView(animation).valueProvider(blue, keypath));
    // Green light for a write comes from the differing colour alone: the keypath is the same, and
    // the entry at index 0 now holds blue.
    EXPECT_EQ(hosted->valueProviders().at(0).second, blue);
}

TEST(TaveloViewModifiersTest, AccessibilityLabelMakesAnElementOnlyWithALabel) {
    const auto animation = test::animationOfWidth(30);
    HostingController host;
    // The label does two things: it is stored, and it turns the view into an accessibility
    // element.
    host.update(TaveloView(animation).accessibilityLabel("Loading"));
    const auto hosted = test::hostedView(host);
    EXPECT_TRUE(hosted->isAccessibilityElement());
    EXPECT_EQ(hosted->accessibilityLabel(), "Loading");

    // An empty label has to undo both on the view that is already hosted; skipping the empty case
    // would leave "Loading" from the pass before.
    host.update(TaveloView(animation).accessibilityLabel(std::nullopt));
    EXPECT_FALSE(hosted->isAccessibilityElement());
    EXPECT_EQ(hosted->accessibilityLabel(), std::nullopt);
}

TEST(TaveloViewModifiersTest, BackgroundBehaviourAndConfigurationReachTheLayer) {
    const auto animation = test::animationOfWidth(30);
    // This is a copy, so choosing another engine here does not change the shared configuration
    // that other tests read.
    TaveloConfiguration mainThread = TaveloConfiguration::shared();
    mainThread.renderingEngine = RenderingEngineOption::mainThread;
    const TaveloView view =
        TaveloView(animation).backgroundBehavior(TaveloBackgroundBehavior::forceFinish).configuration(mainThread);
    EXPECT_EQ(view.configuration(), mainThread);
    HostingController host;
    // The host first gets a view without these settings. That way the next pass has to bring them
    // to a living view, not to one being created.
    host.update(TaveloView(animation));
    const auto hosted = test::hostedView(host);
    const auto root = hosted->taveloAnimationLayer()->animationLayer();
    host.update(view);
    EXPECT_EQ(hosted->backgroundBehavior(), TaveloBackgroundBehavior::forceFinish);
    EXPECT_EQ(hosted->taveloAnimationLayer()->configuration(), mainThread);
    EXPECT_EQ(hosted->currentRenderingEngine(), RenderingEngine::mainThread);
    const auto rebuilt = hosted->taveloAnimationLayer()->animationLayer();
    // Another engine needs another layer tree, so the root is replaced once. The last update
    // compares against this new root to show that an equal configuration does not rebuild it.
    EXPECT_NE(rebuilt, root);
    host.update(view);
    EXPECT_EQ(hosted->taveloAnimationLayer()->animationLayer(), rebuilt) << "an equal configuration is not assigned";
}

TEST(TaveloViewModifiersTest, TheLoggerIsTheHostedViewsAtCreation) {
    const auto logger = TaveloLogger::printToConsole();
    HostingController host;
    // This is the first update of the host, so the logger is present when the hosted view is made.
    host.update(TaveloView(test::animationOfWidth(30)).logger(logger));
    EXPECT_EQ(test::hostedView(host)->logger(), logger);
}

} // namespace
} // namespace tavelo
