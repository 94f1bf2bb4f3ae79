/*
 * Checks how animation views are created from a bundle name, a data asset, a file path or a URL,
 * and what they hold when the source is bad. The bundle and file forms finish before the factory
 * returns, so those tests look at the view and the captured warnings at once. The URL form returns
 * an empty view unless the cache has a hit, and later fills it from the main queue, which the
 * tests must run themselves before checking the result. A loopback server supplies the answers and
 * counts the requests, and Heard records what the closure was given.
 */
#include "AnimationViewTestSupport.hpp"

#include "platform/foundation/URLSession.hpp"
#include "support/LogCapture.hpp"
#include "support/LoopbackServer.hpp"
#include "support/RunMainQueue.hpp"
#include "support/TemporaryDirectory.hpp"
#include "tavelo/api/DefaultAnimationCache.hpp"
#include "tavelo/dynamic/BundleImageProvider.hpp"
#include "tavelo/playback/TaveloDownloadError.hpp"

#include <thread>
#include <unordered_set>

namespace tavelo::test {
namespace {

// A temporary bundle with one animation document and one data asset, and a loose file.
class LoadingFixture : public ::testing::Test {
protected:
    // The asset is written without an extension under DataAssets, while the named document keeps
    // its .json, matching the two lookups the tests make.
    void SetUp() override {
        directory.write("bundle/square.json", kHundredSquare);
        directory.write("bundle/DataAssets/squareAsset", kHundredSquare);
        bundle = Bundle::make((directory.path() / "bundle").string());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // bundle without checking it again.
        ASSERT_NE(bundle, nullptr);
    }

    testing::TemporaryDirectory directory;
    std::shared_ptr<Bundle> bundle;
    // The factories in these tests take no logger argument, so their warnings are collected here.
    testing::LogCapture log;
};

// Both forms must give a decoded animation and run the view's set-up one time. No image provider
// is passed, so the named form must supply one that reads from the same bundle.
TEST_F(LoadingFixture, TheNameAndAssetFormsLoadFromTheBundle) {
    const auto named = TaveloAnimationView::makeNamed<SetUpView>("square", bundle, std::nullopt, nullptr, nullptr);
    ASSERT_NE(named->animation(), nullptr);
    EXPECT_EQ(named->frame(), CGRect(0, 0, 100, 100));
    EXPECT_EQ(named->setUps, 1);
    const auto images = std::dynamic_pointer_cast<BundleImageProvider>(named->imageProvider());
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->bundle(), bundle);

    const auto asset = TaveloAnimationView::makeFromAsset<SetUpView>("squareAsset", bundle, nullptr, nullptr);
    ASSERT_NE(asset->animation(), nullptr);
    EXPECT_EQ(asset->setUps, 1);
    EXPECT_TRUE(log.warnings.empty());
}

// Bad input must not throw out of the factory: the result is a view without animation and of no
// size. The cases cover an absent name, an absent asset, JSON cut off in the middle, and a
// directory where a file is expected.
TEST_F(LoadingFixture, BadSourcesGiveAnEmptyViewAndOneWarning) {
    const std::string undecodable = directory.write("broken.json", "{\"v\":").string();
    const std::string folder = (directory.path() / "bundle").string();
    const struct {
        const char* name;
        // Creation is put off to the loop, so that a case's warning appears in its own round.
        std::function<std::shared_ptr<TaveloAnimationView>()> make;
        std::string warningStart;
    } cases[] = {
        {"missing name",
         [&] { return TaveloAnimationView::makeNamed("absent", bundle, std::nullopt, nullptr, nullptr); },
         "Error when decoding animation \"absent\""},
        {"missing asset", [&] { return TaveloAnimationView::makeFromAsset("absent", bundle, nullptr, nullptr); },
         "Failed to load animation with asset name absent"},
        {"undecodable file", [&] { return TaveloAnimationView::makeFromFilePath(undecodable, nullptr, nullptr); },
         "Failed to load animation from filepath " + undecodable + "\nwith underlying error: "},
        {"directory as file", [&] { return TaveloAnimationView::makeFromFilePath(folder, nullptr, nullptr); },
         "Failed to load animation from filepath " + folder + "\nwith underlying error: "},
    };
    for (const auto& c : cases) {
        const auto view = c.make();
        EXPECT_EQ(view->animation(), nullptr) << c.name;
        // The extra parentheses are needed because the preprocessor would split the macro argument
        // at the comma inside the braces.
        EXPECT_EQ(view->intrinsicContentSize(), (CGSize{0, 0})) << c.name;
        // The log is shared by the cases, so it has to be emptied in every round for the count of
        // one to hold.
        const auto warnings = log.takeWarnings();
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test. The text of the underlying error after it is left open.
        EXPECT_EQ(warnings[0].rfind(c.warningStart, 0), 0u) << c.name << ": " << warnings[0];
    }
}

// The image provider depends on the bundle asked for, not on whether the document was found.
TEST_F(LoadingFixture, AMissingNameStillReadsImagesFromTheGivenBundle) {
    const auto view = TaveloAnimationView::makeNamed("absent", bundle, std::nullopt, nullptr, nullptr);
    const auto images = std::dynamic_pointer_cast<BundleImageProvider>(view->imageProvider());
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->bundle(), bundle);
    EXPECT_EQ(images->searchPath(), std::nullopt);
}

// Images are looked up beside the document, here in "art", even though the document itself does
// not decode.
TEST_F(LoadingFixture, TheFilePathFormReadsImagesFromTheFilesDirectory) {
    const std::string bad = directory.write("art/bad.json", "not json").string();
    const auto view = TaveloAnimationView::makeFromFilePath(bad, nullptr, nullptr);
    EXPECT_EQ(log.takeWarnings().size(), 1u);
    const auto images = std::dynamic_pointer_cast<FilepathImageProvider>(view->imageProvider());
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->filepath().path(), (directory.path() / "art").string());
}

// The file is deleted between the two calls, so the second can succeed only through the cache.
// Comparing the pointers shows that the same animation object is shared, and a failed read would
// have left a warning.
TEST_F(LoadingFixture, ASecondViewForACachedPathReadsNothing) {
    const std::string path = directory.write("cached.json", kHundredSquare).string();
    const auto cache = std::make_shared<DefaultAnimationCache>();
    const auto first = TaveloAnimationView::makeFromFilePath(path, nullptr, cache);
    ASSERT_NE(first->animation(), nullptr);
    std::filesystem::remove(path);
    const auto second = TaveloAnimationView::makeFromFilePath(path, nullptr, cache);
    EXPECT_EQ(second->animation(), first->animation());
    EXPECT_TRUE(log.warnings.empty());
}

// Equal values must hash alike, so the set keeps one element of the two inserted.
TEST(AnimationViewDownloadError, OneCaseEqualToItselfHashedByItsIndex) {
    const TaveloDownloadError error = TaveloDownloadError::downloadFailed();
    EXPECT_EQ(error, TaveloDownloadError::downloadFailed());
    EXPECT_EQ(std::hash<TaveloDownloadError>{}(error), std::hash<int>{}(0));
    EXPECT_EQ(std::unordered_set<TaveloDownloadError>({error, TaveloDownloadError::downloadFailed()}).size(), 1u);
}

// What a URL load's closure heard, and where.
struct Heard {
    int calls = 0;
    std::exception_ptr error;
    bool onMainThread = false;

    // The calling thread's id is stored as the main one, so call this on the main thread. The
    // closure also writes through this object's address, so the object has to outlive the load.
    TaveloAnimationView::DownloadClosure closure() {
        return [this, main = std::this_thread::get_id()](std::exception_ptr e) {
            ++calls;
            error = e;
            onMainThread = std::this_thread::get_id() == main;
        };
    }
};

// An exception_ptr can be inspected only by rethrowing it. A null pointer and an exception of
// another type both give false, so a missing error cannot pass as a failed download.
bool isDownloadFailed(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const TaveloDownloadError& failure) {
        return failure == TaveloDownloadError::downloadFailed();
    } catch (...) {
    }
    return false;
}

class URLLoading : public ::testing::Test {
protected:
    // The optional is dereferenced unchecked, as the server's own URLs are expected to parse.
    URL url(std::string_view path) const { return *URL::string(server.url(path)); }

    testing::LoopbackServer server;
    std::shared_ptr<TaveloURLSession> session = std::make_shared<SystemURLSession>(URLSession::make());
    // New for every test, as are the server and the session, so request counts and cached entries
    // do not carry over.
    std::shared_ptr<DefaultAnimationCache> cache = std::make_shared<DefaultAnimationCache>();
};

// The cache key is the URL's absolute string. A hit makes the load synchronous: the closure has
// run by the time the factory returns, and the server sees no request.
TEST_F(URLLoading, ACacheHitFillsTheViewAndCallsTheClosureBeforeReturning) {
    const auto animation = decodeDocument(kHundredSquare);
    cache->setAnimation(animation, url("/square.json").absoluteString());
    Heard heard;
    const auto view =
        TaveloAnimationView::makeFromURL<SetUpView>(url("/square.json"), nullptr, session, heard.closure(), cache);
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.error, nullptr);
    EXPECT_EQ(view->animation(), animation);
    EXPECT_EQ(view->setUps, 1);
    EXPECT_EQ(server.requestCount("/square.json"), 0u);
}

// Before the main queue runs, neither the closure nor the view may have changed. Afterwards the
// view has its size, has told its layout about it, and the animation is in the cache under the
// URL's absolute string.
TEST_F(URLLoading, ADownloadFillsTheViewLaterOnTheMainQueue) {
    server.answer("/square.json", 200, std::string(kHundredSquare));
    Heard heard;
    const auto view = TaveloAnimationView::makeFromURL(url("/square.json"), nullptr, session, heard.closure(), cache);
    EXPECT_EQ(heard.calls, 0);
    EXPECT_EQ(view->animation(), nullptr);
    // Remembered first, so that the later comparison sees only invalidations caused by the
    // arriving animation.
    const auto invalidations = view->intrinsicContentSizeInvalidations();
    ASSERT_TRUE(testing::runMainQueueUntil([&] { return heard.calls > 0; }));
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.error, nullptr);
    EXPECT_TRUE(heard.onMainThread);
    ASSERT_NE(view->animation(), nullptr);
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{100, 100}));
    EXPECT_GT(view->intrinsicContentSizeInvalidations(), invalidations);
    EXPECT_NE(cache->animation(url("/square.json").absoluteString()), nullptr);
}

// The 404 carries a document that would decode, which shows that the status alone is enough to
// fail. The other cases are a good status with an unusable body and a connection closed without a
// response. All of them must end in the same error.
TEST_F(URLLoading, EveryFailedDownloadReportsDownloadFailedOnTheMainQueue) {
    server.answer("/missing.json", 404, std::string(kHundredSquare));
    server.answer("/garbage.json", 200, "this is no animation");
    testing::ClosingListener closing;
    const struct {
        const char* name;
        URL url;
    } cases[] = {{"404 with a body", url("/missing.json")},
                 {"a body that does not decode", url("/garbage.json")},
                 {"a close without an answer", *URL::string(closing.url("/closed.json"))}};
    for (const auto& c : cases) {
        Heard heard;
        const auto view = TaveloAnimationView::makeFromURL(c.url, nullptr, session, heard.closure(), cache);
        ASSERT_TRUE(testing::runMainQueueUntil([&] { return heard.calls > 0; })) << c.name;
        // Nothing more arrives.
        DispatchQueue::main().drain();
        // Checked after draining the queue, so a second call waiting there would be counted.
        EXPECT_EQ(heard.calls, 1) << c.name;
        EXPECT_TRUE(isDownloadFailed(heard.error)) << c.name;
        EXPECT_TRUE(heard.onMainThread) << c.name;
        EXPECT_EQ(view->animation(), nullptr) << c.name;
    }
}

// An empty closure must be passed over, so the view itself is watched for the end of the load.
TEST_F(URLLoading, TheClosureMayBeLeftOut) {
    server.answer("/square.json", 200, std::string(kHundredSquare));
    const auto view = TaveloAnimationView::makeFromURL(url("/square.json"), nullptr, session, {}, cache);
    ASSERT_TRUE(testing::runMainQueueUntil([&] { return view->animation() != nullptr; }));
}

// The pending load has to own the view: the test keeps just a weak pointer, and the returned
// shared pointer is gone at the end of that statement. Once the closure has been called the
// ownership must be released, or the view would leak.
TEST_F(URLLoading, TheViewLivesUntilTheLoadEnds) {
    server.answer("/square.json", 200, std::string(kHundredSquare));
    Heard heard;
    std::weak_ptr<TaveloAnimationView> weak =
        TaveloAnimationView::makeFromURL(url("/square.json"), nullptr, session, heard.closure(), cache);
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(testing::runMainQueueUntil([&] { return heard.calls > 0; }));
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace tavelo::test
