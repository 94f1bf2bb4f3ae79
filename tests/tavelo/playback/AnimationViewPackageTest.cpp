/*
 * Checks how packages of several animations reach a layer or a view: directly, as an animation
 * source, or through a name, file path, asset or URL. The archives are zipped in memory, and
 * loadPackage turns them into package files on a helper thread. The two animations differ in
 * width, 40 and 50, and in loop mode, so a test can tell which one arrived and whether its
 * settings came along. The loading tests run the main queue until the completion is heard, except
 * on a cache hit, which completes before the factory returns.
 */
#include "AnimationViewTestSupport.hpp"

#include "platform/archive/ZipArchive.hpp"
#include "platform/coregraphics/CGImage.hpp"
#include "platform/foundation/URLSession.hpp"
#include "support/LogCapture.hpp"
#include "support/LoopbackServer.hpp"
#include "support/RunMainQueue.hpp"
#include "support/TemporaryDirectory.hpp"
#include "support/ZipWriter.hpp"
#include "tavelo/api/DotTaveloError.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/packages/DotTaveloFileHelpers.hpp"
#include "tavelo/playback/TaveloAnimationLayer+DotTavelo.hpp"

#include <cstdlib>
#include <thread>

namespace tavelo::test {
namespace {

// A document of the given width, 10 high.
std::string documentOfWidth(int width) {
    // The width serves as the mark by which a test recognises the document.
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":)" + std::to_string(width) + R"(,"h":10,"layers":[]})";
}

// A row takes 2 pixels × 4 bytes = 8, and two rows make the 16 bytes, all 255 and so opaque white.
std::string pngBytes() {
    const CGImageRef image = CGImage::make(2, 2, 8, std::vector<std::uint8_t>(16, 255));
    const std::vector<std::uint8_t> png = image->pngData();
    return std::string(png.begin(), png.end());
}

// Package archives: "first" (width 40, bouncing at speed 2) and "second" (width 50), with or
// without an image.
Data packageArchive(bool withImages) {
    // The manifest ids match the file names under "animations". Only "first" names a speed, so
    // "second" also shows what a layer uses when the manifest leaves it out.
    std::vector<ZipEntrySpec> entries = {
        {"manifest.json", R"({"animations":[{"id":"first","mode":"bounce","speed":2},{"id":"second","loop":true}]})"},
        {"animations/first.json", documentOfWidth(40)},
        {"animations/second.json", documentOfWidth(50)}};
    if (withImages) entries.push_back({"images/img_0.png", pngBytes()});
    return makeZip(entries);
}

DotTaveloFileRef loadPackage(const Data& archive, const std::string& filename) {
    // A placeholder that the thread overwrites; the result needs some value before the lambda can
    // assign to it.
    DotTaveloResult result = DotTaveloResult::failure(nullptr);
    // The blocking loader is not for the main thread.
    std::thread([&] {
        result = DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(archive, filename);
    }).join();
    // Read only after the join, so the thread has finished with the variables it captured by
    // reference.
    return result.get();
}

// A valid archive whose manifest lists no animations, for the case where a package loads but
// offers nothing to show.
DotTaveloFileRef emptyPackage() {
    return loadPackage(makeZip({{"manifest.json", R"({"animations":[]})"}}), "empty.tavelo");
}

// Gives an empty value for no error and for an error of another type, so comparing with an
// expected kind fails in both cases.
std::optional<DotTaveloError::Kind> dotTaveloKind(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const DotTaveloError& failure) {
        return failure.kind();
    } catch (...) {
    }
    return std::nullopt;
}

// Package loads unpack into the temporary directory under the package's name: each test gets a
// temporary directory of its own, so that tests running side by side never share those paths.
class OwnTemporaryDirectory {
public:
    // The old value is copied into a string at once, because the pointer from getenv may stop
    // being valid when the variable is set.
    OwnTemporaryDirectory() : directory_("tavelo-view-tmp") {
        const char* saved = std::getenv("TMPDIR");
        if (saved) saved_ = saved;
        ::setenv("TMPDIR", directory_.path().c_str(), 1);
    }
    // Unsetting is kept apart from restoring, so a variable that did not exist before does not
    // come back as an empty one. The body runs before the members are destroyed, so the
    // environment stops naming the directory before directory_ goes.
    ~OwnTemporaryDirectory() {
        if (saved_) {
            ::setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    testing::TemporaryDirectory directory_;
    // Empty when the variable was not set on construction.
    std::optional<std::string> saved_;
};

// Holds the same two animations as a package with images and a package without, since the choice
// of image provider depends on that difference.
class PackageLayer : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in the order of declaration, and the two
    // loads below unpack into the temporary directory it sets up.
    OwnTemporaryDirectory temporary;
    DotTaveloFileRef withImages = loadPackage(packageArchive(true), "with.tavelo");
    DotTaveloFileRef withoutImages = loadPackage(packageArchive(false), "without.tavelo");
    LayerLog log;

    // An empty id asks for the package's first animation.
    std::shared_ptr<TaveloAnimationLayer> makeLayer(const DotTaveloFileRef& file, std::optional<std::string_view> id) {
        return makeTaveloAnimationLayer(file, id, std::make_shared<DefaultTextProvider>(),
                                        std::make_shared<DefaultFontProvider>(),
                                        configurationFor(RenderingEngineOption::mainThread), log.logger());
    }
};

// "bounce" becomes autoReverse and the speed of 2 is taken over, but nothing starts to play. For
// "second" the loop flag becomes loop and the missing speed becomes 1. An absent id gives a layer
// without animation, at playOnce and speed 1.
TEST_F(PackageLayer, ThePackageFormTakesTheAnimationsSettingsWithoutPlaying) {
    const auto layer = makeLayer(withImages, std::nullopt);
    ASSERT_NE(layer->animation(), nullptr);
    EXPECT_EQ(layer->animation(), withImages->animations()[0].animation);
    EXPECT_EQ(layer->loopMode(), TaveloLoopMode::autoReverse());
    EXPECT_EQ(layer->animationSpeed(), 2);
    EXPECT_FALSE(layer->isAnimationPlaying());
    EXPECT_EQ(layer->frame(), CGRect(0, 0, 40, 10));
    // The layer uses the package's own provider object, not a copy.
    EXPECT_EQ(layer->imageProvider(), withImages->imageProvider());

    const auto second = makeLayer(withoutImages, "second");
    EXPECT_EQ(second->loopMode(), TaveloLoopMode::loop());
    EXPECT_EQ(second->animationSpeed(), 1);
    // A package without images leaves the layer with a provider that reads from a bundle.
    EXPECT_NE(std::dynamic_pointer_cast<BundleImageProvider>(second->imageProvider()), nullptr);

    const auto none = makeLayer(withImages, "absent");
    EXPECT_EQ(none->animation(), nullptr);
    EXPECT_EQ(none->loopMode(), TaveloLoopMode::playOnce());
    EXPECT_EQ(none->animationSpeed(), 1);
}

// The layer starts on "second", so a miss that fell back to the first animation would show in both
// the animation and the loop mode. Index 2 is one past the last of two animations, and -1 is below
// the first.
TEST_F(PackageLayer, LoadingByIdOrIndexChangesNothingWithoutSuchAnAnimation) {
    const auto layer = makeLayer(withImages, "second");
    const auto shown = layer->animation();
    const struct {
        const char* name;
        // The calls spell out std::int64_t or the optional string view, so it is plain whether a
        // case loads by index or by id.
        std::function<void()> load;
    } misses[] = {
        {"index -1", [&] { loadAnimation(*layer, std::int64_t{-1}, *withImages); }},
        {"index of the count", [&] { loadAnimation(*layer, std::int64_t{2}, *withImages); }},
        {"absent id", [&] { loadAnimation(*layer, std::optional<std::string_view>("absent"), *withImages); }}};
    for (const auto& c : misses) {
        c.load();
        EXPECT_EQ(layer->animation(), shown) << c.name;
        EXPECT_EQ(layer->loopMode(), TaveloLoopMode::loop()) << c.name;
    }
    // No id is not a miss: it selects the first animation and its settings.
    loadAnimation(*layer, std::nullopt, *withImages);
    EXPECT_EQ(layer->animation(), withImages->animations()[0].animation);
    EXPECT_EQ(layer->loopMode(), TaveloLoopMode::autoReverse());
    loadAnimation(*layer, std::int64_t{1}, *withImages);
    EXPECT_EQ(layer->animation(), withImages->animations()[1].animation);
}

// Images of the package shown before must not be used for the next one. Since that one has none,
// the layer goes back to reading from the main bundle.
TEST_F(PackageLayer, APackageWithoutImagesDropsAnEarlierPackagesImages) {
    const auto layer = makeLayer(withImages, std::nullopt);
    ASSERT_NE(std::dynamic_pointer_cast<DotTaveloImageProvider>(layer->imageProvider()), nullptr);
    loadAnimation(*layer, std::nullopt, *withoutImages);
    EXPECT_EQ(std::dynamic_pointer_cast<DotTaveloImageProvider>(layer->imageProvider()), nullptr);
    const auto images = std::dynamic_pointer_cast<BundleImageProvider>(layer->imageProvider());
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->bundle(), Bundle::main());
}

// The counterpart of the test above: a provider set from outside is not a package's leftover, so a
// package without images must keep it, while one with images replaces it.
TEST_F(PackageLayer, AnImageProviderTheApplicationSetStays) {
    const auto layer = makeLayer(withoutImages, std::nullopt);
    const auto own = Player::fixtureImages();
    layer->setImageProvider(own);
    loadAnimation(*layer, std::int64_t{1}, *withoutImages);
    EXPECT_EQ(layer->imageProvider(), own);
    // A package with images of its own still brings them.
    loadAnimation(*layer, std::nullopt, *withImages);
    EXPECT_EQ(layer->imageProvider(), withImages->imageProvider());
}

// One view is led through a series of sources, and each step relies on the state the step before
// left behind. The animations are compared by pointer, so a match means the very object held by
// the package.
TEST_F(PackageLayer, TheViewsPackageFormAndSources) {
    const auto view = TaveloAnimationView::makeDotTavelo(withImages, "second");
    EXPECT_EQ(view->animation(), withImages->animations()[1].animation);
    EXPECT_EQ(view->frame(), CGRect(0, 0, 50, 10));

    // A package source ignores the image provider given.
    const auto fromSource = TaveloAnimationView::makeFromSource(
        animationSource(withImages), Player::fixtureImages(), std::make_shared<DefaultTextProvider>(),
        std::make_shared<DefaultFontProvider>(), configurationFor(RenderingEngineOption::mainThread), log.logger());
    EXPECT_EQ(fromSource->imageProvider(), withImages->imageProvider());
    EXPECT_EQ(fromSource->animation(), withImages->animations()[0].animation);

    const auto plain = decodeDocument(kHundredSquare);
    const auto fromAnimation = TaveloAnimationView::makeFromSource(
        animationSource(plain), Player::fixtureImages(), std::make_shared<DefaultTextProvider>(),
        std::make_shared<DefaultFontProvider>(), configurationFor(RenderingEngineOption::mainThread), log.logger());
    EXPECT_EQ(fromAnimation->animation(), plain);

    // An empty package leaves the animation; a package loads its first; none clears.
    fromAnimation->setAnimationSource(animationSource(emptyPackage()));
    // The empty package offers no first animation, so the earlier one stays in place instead of
    // being cleared.
    EXPECT_EQ(fromAnimation->animation(), plain);
    fromAnimation->setAnimationSource(animationSource(withoutImages));
    EXPECT_EQ(fromAnimation->animation(), withoutImages->animations()[0].animation);
    fromAnimation->setAnimationSource(animationSource(plain));
    EXPECT_EQ(fromAnimation->animation(), plain);
    fromAnimation->setAnimationSource(std::nullopt);
    // Unlike an empty package, having no source at all does remove the animation.
    EXPECT_EQ(fromAnimation->animation(), nullptr);
}

// What a package completion heard.
struct PackageHeard {
    int calls = 0;
    // A plain pointer, used just to compare identity with the view the factory returned; it does
    // not keep the view alive.
    TaveloAnimationView* view = nullptr;
    std::exception_ptr error;

    // The closure writes through this object's address, so the object must still exist when the
    // load completes.
    TaveloAnimationView::PackageCompletion completion() {
        return [this](TaveloAnimationView& from, std::exception_ptr e) {
            ++calls;
            view = &from;
            error = e;
        };
    }
};

class PackageLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // The same bytes go to a loose file, a bundle resource and a data asset, so the forms can
        // be held to identical results.
        const Data archive = packageArchive(false);
        const std::string bytes(archive.begin(), archive.end());
        path = directory.write("pack.tavelo", bytes).string();
        directory.write("bundle/pack.tavelo", bytes);
        directory.write("bundle/DataAssets/packAsset", bytes);
        // Plain text under a package's extension: the file is found and read, but it cannot be
        // unpacked.
        badPath = directory.write("bad.tavelo", "no archive").string();
        bundle = Bundle::make((directory.path() / "bundle").string());
    }

    // Set up before the tests start a load, so what the loads unpack goes into this test's
    // directory.
    OwnTemporaryDirectory temporary;
    testing::TemporaryDirectory directory;
    std::string path;
    std::string badPath;
    std::shared_ptr<Bundle> bundle;
    // Passed to the factories explicitly, so entries from other tests cannot turn a load into a
    // cache hit.
    std::shared_ptr<DotTaveloCache> cache = std::make_shared<DotTaveloCache>();
    testing::LogCapture log;
};

// The three forms must behave alike: an empty view at first, then the animation, and a completion
// that names that same view. Asking for "second" makes the id matter, since the first animation
// would give width 40 and another loop mode.
TEST_F(PackageLoading, EveryFormFillsTheViewOnTheMainQueueAndCompletesOnce) {
    const struct {
        const char* name;
        std::function<std::shared_ptr<TaveloAnimationView>(PackageHeard&)> make;
    } cases[] = {
        {"named",
         [&](PackageHeard& heard) {
             return TaveloAnimationView::makeDotTaveloNamed("pack", bundle, std::nullopt, "second", cache,
                                                            TaveloConfiguration::shared(), heard.completion());
         }},
        {"file path",
         [&](PackageHeard& heard) {
             return TaveloAnimationView::makeDotTaveloFromFilePath(path, "second", cache, TaveloConfiguration::shared(),
                                                                   heard.completion());
         }},
        {"asset",
         [&](PackageHeard& heard) {
             return TaveloAnimationView::makeDotTaveloFromAsset("packAsset", bundle, "second", cache,
                                                                TaveloConfiguration::shared(), heard.completion());
         }},
    };
    for (const auto& c : cases) {
        PackageHeard heard;
        const auto view = c.make(heard);
        // Nothing may be delivered before the main queue gets its turn, even for local files.
        EXPECT_EQ(view->animation(), nullptr) << c.name;
        EXPECT_EQ(heard.calls, 0) << c.name;
        ASSERT_TRUE(testing::runMainQueueUntil([&] { return heard.calls > 0; })) << c.name;
        DispatchQueue::main().drain();
        // The queue has been drained by now, so a repeated completion would raise the count above
        // one.
        EXPECT_EQ(heard.calls, 1) << c.name;
        EXPECT_EQ(heard.view, view.get()) << c.name;
        EXPECT_EQ(heard.error, nullptr) << c.name;
        ASSERT_NE(view->animation(), nullptr) << c.name;
        EXPECT_EQ(view->animation()->width, 50) << c.name;
        EXPECT_EQ(view->loopMode(), TaveloLoopMode::loop()) << c.name;
    }
}

// The package itself loads without trouble; the error comes from choosing the animation, and it
// reaches the completion rather than leaving the caller with a silently empty view.
TEST_F(PackageLoading, AMissingIdIsAnErrorAndLeavesNoAnimation) {
    PackageHeard heard;
    const auto view = TaveloAnimationView::makeDotTaveloFromFilePath(path, "absent", cache,
                                                                     TaveloConfiguration::shared(), heard.completion());
    ASSERT_TRUE(testing::runMainQueueUntil([&] { return heard.calls > 0; }));
    EXPECT_EQ(dotTaveloKind(heard.error), DotTaveloError::Kind::animationNotAvailable);
    EXPECT_EQ(view->animation(), nullptr);
}

// The error is passed on as it was thrown by the unpacking, not wrapped in a DotTaveloError, and
// the completion still receives the view.
TEST_F(PackageLoading, APackageThatDoesNotUnpackGivesTheLoadersError) {
    PackageHeard heard;
    const auto view = TaveloAnimationView::makeDotTaveloFromFilePath(badPath, std::nullopt, cache,
                                                                     TaveloConfiguration::shared(), heard.completion());
    ASSERT_TRUE(testing::runMainQueueUntil([&] { return heard.calls > 0; }));
    EXPECT_EQ(heard.view, view.get());
    EXPECT_THROW(std::rethrow_exception(heard.error), ZipArchiveError);
    EXPECT_EQ(view->animation(), nullptr);
}

// Set-up has already run when the factory returns, and the view itself is watched because there is
// no completion to wait for.
TEST_F(PackageLoading, WithoutACompletionTheViewIsStillFilled) {
    const auto view = TaveloAnimationView::makeDotTaveloFromFilePath<SetUpView>(path, std::nullopt, cache);
    EXPECT_EQ(view->setUps, 1);
    ASSERT_TRUE(testing::runMainQueueUntil([&] { return view->animation() != nullptr; }));
}

// The package is stored under the URL's absolute string beforehand, and the server is given no
// answer for the path. Completion and animation must therefore be there without running the main
// queue.
TEST_F(PackageLoading, AURLCacheHitCompletesBeforeReturningWithoutARequest) {
    testing::LoopbackServer server;
    const URL url = *URL::string(server.url("/pack.tavelo"));
    cache->setFile(loadPackage(packageArchive(true), "pack.tavelo"), url.absoluteString());
    const auto session = std::make_shared<SystemURLSession>(URLSession::make());
    PackageHeard heard;
    const auto view = TaveloAnimationView::makeDotTaveloFromURL(url, "second", cache, TaveloConfiguration::shared(),
                                                                session, heard.completion());
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.error, nullptr);
    ASSERT_NE(view->animation(), nullptr);
    EXPECT_EQ(view->animation()->width, 50);
    EXPECT_EQ(server.requestCount("/pack.tavelo"), 0u);

    // A hit without the id asked for is no success either.
    PackageHeard missing;
    const auto empty = TaveloAnimationView::makeDotTaveloFromURL(url, "absent", cache, TaveloConfiguration::shared(),
                                                                 session, missing.completion());
    EXPECT_EQ(dotTaveloKind(missing.error), DotTaveloError::Kind::animationNotAvailable);
    EXPECT_EQ(empty->animation(), nullptr);
}

// With nothing cached, the package comes from the server in a single request. Width 50 shows that
// the requested id was still applied after the download.
TEST_F(PackageLoading, AURLLoadFillsTheViewWithTheRequestedId) {
    testing::LoopbackServer server;
    // The package has no images, so the width is what tells the two animations apart here.
    const Data archive = packageArchive(false);
    server.answer("/pack.tavelo", 200, std::string(archive.begin(), archive.end()), "application/zip");
    const auto session = std::make_shared<SystemURLSession>(URLSession::make());
    PackageHeard heard;
    const auto view =
        TaveloAnimationView::makeDotTaveloFromURL(*URL::string(server.url("/pack.tavelo")), "second", cache,
                                                  TaveloConfiguration::shared(), session, heard.completion());
    ASSERT_TRUE(testing::runMainQueueUntil([&] { return heard.calls > 0; }));
    EXPECT_EQ(heard.error, nullptr);
    ASSERT_NE(view->animation(), nullptr);
    EXPECT_EQ(view->animation()->width, 50);
    EXPECT_EQ(server.requestCount("/pack.tavelo"), 1u);
}

} // namespace
} // namespace tavelo::test
