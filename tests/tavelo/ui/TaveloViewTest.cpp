/*
 * Follows TaveloView through its life in a host: loading, showing a placeholder, updating the
 * hosted view, and reporting back. Loads start when the view appears or its trigger changes, their
 * results continue on the main queue, and another update then shows them; test::settle runs these
 * steps in that order. Reports and binding writes are posted to the main queue by an update, so
 * they need one more drain. ManualLoads lets a test decide when and in what order loads end, while
 * keys, counters and object identity reveal work that an update should have skipped.
 */
#include "tavelo/ui/TaveloView.hpp"

#include "support/LogCapture.hpp"
#include "tests/tavelo/ui/TaveloViewHost.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelo {
namespace {

using test::ManualLoads;
using test::Spinner;
using Hosting = TaveloView::Hosting;

static_assert(UIViewConfiguringSwiftUIView<TaveloView>);

// Asks the layer, since it is what draws. The host must have a TaveloView in its tree, because the
// hosted view is used without a check.
std::shared_ptr<const TaveloAnimation> shownAnimation(const HostingController& host) {
    return test::hostedView(host)->taveloAnimationLayer()->animation();
}

// The main-thread engine names each playback it installs anew, so the root's keys show a request.
TaveloConfiguration mainThreadEngine() {
    TaveloConfiguration configuration;
    configuration.renderingEngine = RenderingEngineOption::mainThread;
    return configuration;
}

// The keys are those of the root of the layer tree, so an animation must have been built before
// this is called.
std::vector<std::string> playbackKeys(const TaveloAnimationView& view) {
    return view.taveloAnimationLayer()->animationLayer()->animationKeys();
}

TEST(TaveloViewTest, WithoutAnAnimationItShowsNothingAndLoadsNothing) {
    HostingController host;
    host.update(TaveloView(std::shared_ptr<const TaveloAnimation>()));
    // The hosting node stays in the tree and is only made invisible, so its opacity is 0 and not
    // empty. A missing placeholder, by contrast, has no node and gives no value.
    EXPECT_EQ(test::opacityOf<Hosting>(host), 0);
    EXPECT_FALSE(test::opacityOf<Spinner>(host));
    EXPECT_EQ(shownAnimation(host), nullptr);
    // Appearing is what starts a load, so a second appearance is tried as well; with no loader
    // nothing may be left waiting.
    host.disappear();
    host.appear();
    EXPECT_EQ(TaskWaiters::shared().waiting(), 0u);
}

TEST(TaveloViewTest, ALoaderShowsThePlaceholderUntilItsResultAndReportsTheLoadAfterTheNextUpdate) {
    struct Case {
        const char* name;
        bool withPlaceholder;
    };
    for (const Case c : {Case{"with a placeholder", true}, Case{"without", false}}) {
        ManualLoads<std::shared_ptr<const TaveloAnimation>> loads;
        // Plain pointers are enough to identify the reports, as the animation fulfilled below is
        // still held when they are compared.
        std::vector<const TaveloAnimation*> loaded;
        const auto didLoad = [&](const TaveloAnimationSource& source) {
            loaded.push_back(std::get<TaveloAnimationSource::TaveloAnimationCase>(source.value).animation.get());
        };
        const TaveloView view = (c.withPlaceholder ? TaveloView::loading(loads.loader(), [] { return Spinner(); })
                                                   : TaveloView::loading(loads.loader()))
                                    .animationDidLoad(didLoad);
        HostingController host;
        host.update(view);
        EXPECT_EQ(test::opacityOf<Hosting>(host), 0) << c.name;
        // With a placeholder both nodes exist and swap opacity, 1 and 0 before the result, 0 and 1
        // after it. Without one the lookup stays empty both times.
        EXPECT_EQ(test::opacityOf<Spinner>(host), c.withPlaceholder ? std::optional(1.0) : std::nullopt) << c.name;
        // The first update already counts as an appearance and has called the loader once.
        ASSERT_EQ(loads.calls.size(), 1u) << c.name;

        const auto animation = test::animationOfWidth(30);
        loads.fulfil(0, animation);
        // settle drains the queue before its last update. The report is posted by that update, so
        // it is still waiting when settle returns.
        test::settle(host);
        EXPECT_EQ(test::opacityOf<Hosting>(host), 1) << c.name;
        EXPECT_EQ(test::opacityOf<Spinner>(host), c.withPlaceholder ? std::optional(0.0) : std::nullopt) << c.name;
        EXPECT_EQ(shownAnimation(host), animation) << c.name;
        EXPECT_TRUE(loaded.empty()) << c.name << ": reported from the main queue, after the update";
        // This drain delivers the report. By now the animation is visible, so a callback finds the
        // view already showing what it is told about.
        DispatchQueue::main().drain();
        EXPECT_EQ(loaded, std::vector<const TaveloAnimation*>{animation.get()}) << c.name;
    }
}

TEST(TaveloViewTest, TheReloadTriggerShowsThePlaceholderMeanwhileOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool showPlaceholder;
    };
    for (const Case c : {Case{"keeping the old animation", false}, Case{"showing the placeholder", true}}) {
        ManualLoads<std::shared_ptr<const TaveloAnimation>> loads;
        const TaveloView view = TaveloView::loading(loads.loader(), [] { return Spinner(); });
        HostingController host;
        // The trigger's starting value causes no extra load: call 0 belongs to the appearance, and
        // call 1 comes only when the value turns to 2.
        host.update(view.reloadAnimationTrigger(1, c.showPlaceholder));
        const auto first = test::animationOfWidth(30);
        loads.fulfil(0, first);
        test::settle(host);

        host.update(view.reloadAnimationTrigger(2, c.showPlaceholder));
        // The pass above notices the new trigger and starts the load; this one evaluates what that
        // changed, including whether the placeholder is back.
        host.update();
        ASSERT_EQ(loads.calls.size(), 2u) << c.name;
        EXPECT_EQ(test::opacityOf<Hosting>(host), c.showPlaceholder ? 0 : 1) << c.name;
        EXPECT_EQ(test::opacityOf<Spinner>(host), c.showPlaceholder ? 1 : 0) << c.name;
        // Even while the placeholder covers it, the hosted view keeps the old animation; only
        // opacity tells the two cases apart.
        EXPECT_EQ(shownAnimation(host), first) << c.name << ": the hosted view keeps it meanwhile";

        const auto second = test::animationOfWidth(50);
        loads.fulfil(1, second);
        test::settle(host);
        EXPECT_EQ(test::opacityOf<Hosting>(host), 1) << c.name;
        EXPECT_EQ(shownAnimation(host), second) << c.name;
    }
}

TEST(TaveloViewTest, EveryAppearanceStartsANewLoadAlsoAfterASuccess) {
    ManualLoads<std::shared_ptr<const TaveloAnimation>> loads;
    HostingController host;
    host.update(TaveloView::loading(loads.loader()));
    loads.fulfil(0, test::animationOfWidth(30));
    test::settle(host);
    // Leaving and coming back calls the loader again, although the first result is still there. A
    // loader that is costly to run has to do its own caching.
    host.disappear();
    host.appear();
    EXPECT_EQ(loads.calls.size(), 2u);
    // Ends the second load so that no waiter outlives the test; the count of waiters is shared,
    // and other tests expect it to reach 0.
    loads.fulfil(1, nullptr);
    test::settle(host);
}

// A slower earlier load must not overwrite a later one, and a view that leaves the host stops its load.
TEST(TaveloViewTest, AnotherLoadOrLeavingTheHostCancelsTheRunningLoad) {
    ManualLoads<std::shared_ptr<const TaveloAnimation>> loads;
    const TaveloView view = TaveloView::loading(loads.loader());
    HostingController host;
    host.update(view.reloadAnimationTrigger(1, false));
    // The trigger changes before the first load has ended, so two loads are open. The stop is
    // requested on the older one only.
    host.update(view.reloadAnimationTrigger(2, false));
    ASSERT_EQ(loads.calls.size(), 2u);
    EXPECT_TRUE(loads.stopSeen(0));
    EXPECT_FALSE(loads.stopSeen(1));

    const auto later = test::animationOfWidth(50);
    loads.fulfil(1, later);
    // settle() would wait for the count of waiters to reach 0, but load 0 is still open here. This
    // loop updates the host until the later animation shows instead.
    EXPECT_TRUE(testing::runMainQueueUntil([&] {
        host.update();
        return shownAnimation(host) == later;
    }));
    // The older load ignores its stop and delivers anyway. Its result must be dropped, otherwise
    // the shown animation would go back to an outdated one.
    loads.fulfil(0, test::animationOfWidth(30));
    test::settle(host);
    EXPECT_EQ(shownAnimation(host), later);

    host.update(view.reloadAnimationTrigger(3, false));
    ASSERT_EQ(loads.calls.size(), 3u);
    // Replacing the content takes the view out of the tree, which must stop load 2 just as a newer
    // load would.
    host.update(EmptyView());
    EXPECT_TRUE(loads.stopSeen(2));
    // A requested stop does not end the future by itself, so it is fulfilled by hand to let its
    // waiter finish.
    loads.fulfil(2, nullptr);
    test::settle(host);
}

TEST(TaveloViewTest, AFailingLoaderWarnsAndKeepsWhatWasShownWhileNoneShowsThePlaceholderAgain) {
    testing::LogCapture capture;
    ManualLoads<std::shared_ptr<const TaveloAnimation>> loads;
    const TaveloView view = TaveloView::loading(loads.loader(), [] { return Spinner(); });
    HostingController host;
    host.update(view.reloadAnimationTrigger(1, false));
    const auto first = test::animationOfWidth(30);
    loads.fulfil(0, first);
    test::settle(host);

    host.update(view.reloadAnimationTrigger(2, false));
    // The error arrives through the future and becomes a warning holding its text. What was on
    // screen stays visible, since a failed reload says nothing about the old animation.
    loads.fail(1, std::make_exception_ptr(std::runtime_error("no network")));
    test::settle(host);
    // Taking the warnings also empties the list, so the check at the end sees only what the third
    // load logged.
    EXPECT_EQ(capture.takeWarnings(),
              std::vector<std::string>{"Failed to load asynchronous Tavelo animation with error: no network"});
    EXPECT_EQ(test::opacityOf<Hosting>(host), 1);
    EXPECT_EQ(shownAnimation(host), first);

    host.update(view.reloadAnimationTrigger(3, false));
    // No animation is a valid result and not a failure: it replaces the old one, brings the
    // placeholder back and logs nothing.
    loads.fulfil(2, nullptr);
    test::settle(host);
    EXPECT_EQ(test::opacityOf<Hosting>(host), 0);
    EXPECT_EQ(test::opacityOf<Spinner>(host), 1);
    EXPECT_TRUE(capture.warnings.empty());
}

TEST(TaveloViewTest, TheLoadFailureNamesItsSite) {
    testing::LogCapture capture;
    HostingController host;
    // This loader throws from the call itself, before there is any future. The warning is there
    // right after the update, without a drain, so such errors are caught where the loader is
    // called.
    host.update(TaveloView::loading(TaveloView::Loader([](std::stop_token) -> std::future<TaveloView::Source> {
        throw std::runtime_error("refused");
    })));
    ASSERT_EQ(capture.warnings, std::vector<std::string>{"Failed to load asynchronous Tavelo animation with error: "
                                                         "refused"});
    EXPECT_EQ(capture.warningSites.at(0).fileID, "TaveloView");
    EXPECT_EQ(capture.warningSites.at(0).line, 529u);
}

TEST(TaveloViewTest, TheSamePlaybackModeIsNotRequestedAgainWhileTheLayerReportsIt) {
    std::vector<bool> finished;
    const auto animation = test::animationOfWidth(30);
    // Makes a new but equal view for each pass, as a declarative parent would. Only a comparison
    // of values can recognise the mode as unchanged.
    const auto view = [&] {
        return TaveloView(animation).configuration(mainThreadEngine()).looping().animationDidFinish([&](bool done) {
            finished.push_back(done);
        });
    };
    HostingController host;
    host.update(view());
    const auto hosted = test::hostedView(host);
    EXPECT_TRUE(hosted->isAnimationPlaying());
    // One looping playback means one key. The main-thread engine gives a new playback another
    // name, so equal keys prove that the first one is still running.
    const auto keys = playbackKeys(*hosted);
    ASSERT_EQ(keys.size(), 1u);
    host.update(view());
    EXPECT_EQ(playbackKeys(*hosted), keys) << "a new request would install a new playback";
    EXPECT_TRUE(finished.empty()) << "a new request would end the running playback";

    // The comparison is with what the layer reports, not with the mode of the last pass. Pausing
    // the view directly changes that report, so the same looping mode is requested again.
    hosted->pause();
    host.update(view());
    EXPECT_TRUE(hosted->isAnimationPlaying()) << "the layer reports another mode now";
}

TEST(TaveloViewTest, APackageAppliesTheSettingsOfItsComponents) {
    // The view asks for one run at speed 5, while the package's manifest asks for bouncing at
    // speed 2. The two disagree in both settings, so each result shows whose value was used.
    const auto once = TaveloPlaybackMode::Playing{TaveloPlaybackMode::FromProgress{0.0, 1, TaveloLoopMode::playOnce()}};
    struct Case {
        const char* name;
        DotTaveloConfigurationComponents components;
        TaveloLoopMode loopMode;
        double speed;
    };
    const Case cases[] = {
        {"default: the images only", DotTaveloConfigurationComponents::imageProvider, TaveloLoopMode::playOnce(), 5},
        {"loop mode", DotTaveloConfigurationComponents::loopMode, TaveloLoopMode::autoReverse(), 5},
        {"speed", DotTaveloConfigurationComponents::animationSpeed, TaveloLoopMode::playOnce(), 2},
    };
    for (const Case& c : cases) {
        // Must come before the package is made, since it redirects the temporary directory the
        // package unpacks into. It is also destroyed after the host, so the directory outlasts the
        // hosted view.
        test::PackageDirectory directory;
        HostingController host;
        host.update(TaveloView(directory.package("bouncing"))
                        .playbackMode(once)
                        .animationSpeed(5)
                        .dotTaveloConfigurationComponents(c.components));
        const auto& layer = *test::hostedView(host)->taveloAnimationLayer();
        // Only the loop mode is swapped: with the loopMode component the layer still plays from 0
        // to 1, but in auto-reverse, which is what "bounce" maps to. The speed stays 5 in that
        // case.
        EXPECT_EQ(layer.currentPlaybackMode(), TaveloPlaybackMode(once).replacingLoopMode(c.loopMode)) << c.name;
        EXPECT_EQ(layer.animationSpeed(), c.speed) << c.name;
    }
}

TEST(TaveloViewTest, PackageImagesOfTheSameFolderAreEqualAndReloadNothing) {
    test::PackageDirectory directory;
    const DotTaveloFileRef shown = directory.package("images");
    // The name has to differ, because packages unpack into a folder named after them and two of
    // the same name would share their images folder.
    const DotTaveloFileRef other = directory.package("others");
    // Another provider of the shown package's images folder, made again where it was unpacked.
    const URL folder = shown->imageProvider()->filepath();
    // The folder and one image are written before the provider is made from it, because making one
    // can fail and the assertion below needs a real provider.
    std::filesystem::create_directories(folder.path());
    std::ofstream(folder.appendingPathComponent("img_0.png").path(), std::ios::binary) << test::pngBytes();
    const auto sameFolder = DotTaveloImageProvider::make(folder);
    ASSERT_TRUE(sameFolder);
    // Two distinct objects for one folder: without this the identity checks further down could not
    // tell a kept provider from a replaced one.
    ASSERT_NE(sameFolder, shown->imageProvider());

    HostingController host;
    host.update(TaveloView(shown));
    const auto hosted = test::hostedView(host);
    EXPECT_EQ(hosted->imageProvider(), shown->imageProvider());
    // As an application might set them.
    hosted->setImageProvider(sameFolder);
    // The package's provider equals the one in place, since both read the same folder, so the one
    // set by hand stays.
    host.update(TaveloView(shown));
    EXPECT_EQ(hosted->imageProvider(), sameFolder);

    // This provider reads another folder and so is not equal; the next update puts the shown
    // package's own provider back.
    hosted->setImageProvider(other->imageProvider());
    host.update(TaveloView(shown));
    EXPECT_EQ(hosted->imageProvider(), shown->imageProvider());
}

// The empty package has no animation that could replace the shown one, so the view never matches
// its source and each pass sees a difference again. After passes 1 and 2 the load report has been
// given 1 and 2 times, and the content size invalidated as often, while the old animation stays.
TEST(TaveloViewTest, APackageWithoutAnimationsOverAnEarlierAnimationIsHandedOverAtEveryUpdate) {
    test::PackageDirectory directory;
    const auto animation = test::animationOfWidth(30);
    const DotTaveloFileRef empty = directory.emptyPackage();
    int loaded = 0;
    const auto count = [&](const TaveloAnimationSource&) { ++loaded; };
    HostingController host;
    host.update(TaveloView(animation).animationDidLoad(count));
    DispatchQueue::main().drain();
    EXPECT_EQ(loaded, 0) << "not for the animation the hosted view was made with";
    const auto container = test::containerOf(host);
    // Creating the view may already have invalidated the size, so the loop counts from here and
    // not from 0.
    const auto invalidations = container->intrinsicContentSizeInvalidations();
    for (int update = 1; update <= 2; ++update) {
        host.update(TaveloView(empty).animationDidLoad(count));
        DispatchQueue::main().drain();
        EXPECT_EQ(loaded, update);
        EXPECT_EQ(container->intrinsicContentSizeInvalidations(), invalidations + update);
        EXPECT_EQ(shownAnimation(host), animation);
    }
}

// The update step runs at every pass: an unchanged value must leave the hosted view alone.
// Images that compare by an id.
struct Images final : AnimationImageProvider {
    // Two separate objects with the same id are equal, which lets a test pass new images at each
    // update without a real difference.
    explicit Images(int i) : id(i) {}
    CGImageRef imageForAsset(const ImageAsset&) override { return nullptr; }
    friend bool operator==(const Images& a, const Images& b) { return a.id == b.id; }
    int id;
};

TEST(TaveloViewTest, AnUnchangedUpdateChangesNothingOnTheHostedView) {
    const auto animation = test::animationOfWidth(30);
    std::vector<bool> finished;
    // Each call builds everything anew, including the Images object. Apart from the shared
    // animation, only equality can tell the update that nothing changed.
    const auto view = [&] {
        return TaveloView(animation)
            .configuration(mainThreadEngine())
            .looping()
            .animationSpeed(2)
            .imageProvider(std::make_shared<Images>(1))
            .animationDidFinish([&](bool done) { finished.push_back(done); });
    };
    HostingController host({100, 100});
    host.update(view());
    // The first layout may measure the content, so it has to be done before the counters are read.
    host.layout();
    const auto hosted = test::hostedView(host);
    const auto images = hosted->imageProvider();
    const auto keys = playbackKeys(*hosted);
    const auto invalidations = test::containerOf(host)->intrinsicContentSizeInvalidations();
    // The count is kept for the UIView class as a whole, so only its change over the second pass
    // means anything, never its absolute value.
    const auto fittingPasses = UIView::fittingPasses();

    host.update(view());
    // A needless size invalidation would show up here as another fitting pass, so the layout has
    // to run again before the counters are compared.
    host.layout();
    EXPECT_EQ(playbackKeys(*hosted), keys) << "no playback request, no speed write";
    EXPECT_TRUE(finished.empty()) << "no playback request, no speed write";
    EXPECT_EQ(hosted->imageProvider(), images) << "no provider write";
    EXPECT_EQ(shownAnimation(host), animation);
    EXPECT_EQ(test::containerOf(host)->intrinsicContentSizeInvalidations(), invalidations);
    EXPECT_EQ(UIView::fittingPasses(), fittingPasses);
}

TEST(TaveloViewTest, RealtimeReportingWritesOncePerTickOnlyWithABinding) {
    const auto animation = test::animationOfWidth(30);
    struct Case {
        const char* name;
        bool withBinding;
    };
    for (const Case c : {Case{"no binding", false}, Case{"a binding", true}}) {
        std::vector<CGFloat> written;
        int updates = 0;
        // The configure step runs at each update of the hosted view, which makes it a counter of
        // evaluations. Progress 0.25 is paused and gives a fixed value to report.
        const TaveloView view = TaveloView(animation).currentProgress(0.25).configure(
            [&](TaveloAnimationView&) { ++updates; });
        std::optional<Binding<CGFloat>> binding;
        if (c.withBinding) binding.emplace([] { return CGFloat(0); }, [&](CGFloat value) { written.push_back(value); });
        // Without a binding the schedule is paused, so ticks cost nothing. With one it has no
        // minimum interval and follows each tick of the host.
        const auto reporting = view.getRealtimeAnimationProgress(binding);
        EXPECT_EQ(reporting.schedule.paused, !c.withBinding) << c.name;
        EXPECT_FALSE(reporting.schedule.minimumInterval) << c.name;

        HostingController host;
        host.update(reporting);
        // The first update posts a write of its own. It is delivered and thrown away here, and the
        // counter reset, so that only the two ticks are measured.
        DispatchQueue::main().drain();
        written.clear();
        updates = 0;
        host.tick(1);
        host.tick(2);
        EXPECT_EQ(updates, c.withBinding ? 2 : 0) << c.name;
        // A tick updates the view but must not write the binding during that pass; writing there
        // could change state while it is being evaluated.
        EXPECT_TRUE(written.empty()) << c.name << ": deferred to the main queue";
        DispatchQueue::main().drain();
        // Two ticks give two writes of the same 0.25: values are reported per tick and not
        // filtered for changes.
        const std::vector<CGFloat> expected = c.withBinding ? std::vector<CGFloat>{0.25, 0.25} : std::vector<CGFloat>{};
        EXPECT_EQ(written, expected) << c.name;
    }
}

TEST(TaveloViewTest, TheRealtimeFrameIsTheLayers) {
    std::vector<CGFloat> written;
    HostingController host;
    // A paused frame is reported in frames and not as progress, so 12 comes back as 12. No tick is
    // needed, since the first update posts one write too.
    host.update(TaveloView(test::animationOfWidth(30))
                    .currentFrame(12)
                    .getRealtimeAnimationFrame(Binding<CGFloat>([] { return CGFloat(0); },
                                                                [&](CGFloat frame) { written.push_back(frame); })));
    DispatchQueue::main().drain();
    EXPECT_EQ(written, std::vector<CGFloat>{12});
}

TEST(TaveloViewTest, DeferredWorkDoesNothingOnceTheHostedViewIsGone) {
    int loaded = 0;
    int written = 0;
    {
        HostingController host;
        // The future is ready when it is returned, yet its result still continues through the main
        // queue, so settle is needed before the animation shows.
        host.update(TaveloView::loading(TaveloView::Loader([](std::stop_token) {
                        std::promise<TaveloView::Source> ready;
                        ready.set_value(animationSource(test::animationOfWidth(30)));
                        return ready.get_future();
                    }))
                        .animationDidLoad([&](const TaveloAnimationSource&) { ++loaded; })
                        .getRealtimeAnimationProgress(
                            Binding<CGFloat>([] { return CGFloat(0); }, [&](CGFloat) { ++written; })));
        test::settle(host);
        // The update that showed the animation has posted its report and a write; the host goes first.
        written = 0;
    }
    // The report and the write are still queued and now run without their view. Both counters live
    // outside the block, so they can show that neither callback was reached.
    DispatchQueue::main().drain();
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(written, 0);
}

} // namespace
} // namespace tavelo
