/*
 * Checks how animations are loaded by name, data asset, file path and URL, under which key they
 * are cached, and what is warned on failure. AnimationLoadingTest gives a test its own folder,
 * bundle and cache; URLLoadingTest adds a loopback server and a session. The width of a result
 * tells which file or answer it came from, while pointer equality shows that it came from the
 * cache. Results that come over the network arrive through the main queue, so load() and await()
 * keep that queue running while they wait.
 */
#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "support/LogCapture.hpp"
#include "support/LoopbackServer.hpp"
#include "support/RunMainQueue.hpp"
#include "support/TemporaryDirectory.hpp"
#include "tavelo/api/DefaultAnimationCache.hpp"
#include "tavelo/api/TaveloAnimationCache.hpp"
#include "tavelo/api/TaveloAnimationHelpers.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

using testing::ClosingListener;
using testing::LogCapture;
using testing::LoopbackServer;
using testing::runMainQueueUntil;
using testing::TemporaryDirectory;

// A document whose width tells which file it came from.
std::string document(int width) {
    return R"({"v":"5.7","ip":0,"op":60,"fr":30,"w":)" + std::to_string(width) + R"(,"h":10,"layers":[]})";
}

// GoogleTest makes a new fixture for each test, so neither files nor entries of this cache carry
// over from one test to the next.
class AnimationLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = makeBundle("bundle");
        ASSERT_TRUE(bundle);
    }

    std::shared_ptr<const Bundle> makeBundle(const std::string& name) {
        fs::create_directories(root.path() / name);
        return Bundle::make((root.path() / name).string());
    }

    TemporaryDirectory root{"tavelo-loading"};
    std::shared_ptr<const Bundle> bundle;
    std::shared_ptr<DefaultAnimationCache> cache = std::make_shared<DefaultAnimationCache>();
};

TEST_F(AnimationLoadingTest, NamedDropsAJsonSuffixForTheLookupButKeysTheNameAsPassed) {
    root.write("bundle/anim.json", document(1));
    const auto withSuffix = TaveloAnimation::named("anim.json", bundle, std::nullopt, cache);
    ASSERT_TRUE(withSuffix);
    EXPECT_EQ(cache->animation(bundle->bundlePath() + "/anim.json"), withSuffix);
    EXPECT_EQ(cache->animation(bundle->bundlePath() + "/anim"), nullptr);
    // The bare name misses that entry and loads again.
    const auto bare = TaveloAnimation::named("anim", bundle, std::nullopt, cache);
    ASSERT_TRUE(bare);
    // Both come from anim.json, so only the address shows that the second was loaded anew.
    EXPECT_NE(bare, withSuffix);
    EXPECT_EQ(cache->animation(bundle->bundlePath() + "/anim"), bare);
}

TEST_F(AnimationLoadingTest, NamedFindsResourcesInTheSubdirectoryThenDataAssets) {
    root.write("bundle/sub/resource.json", document(1));
    root.write("bundle/DataAssets/sub/asset", document(2));
    root.write("bundle/DataAssets/plain", document(3));
    struct Case {
        std::string name;
        std::optional<std::string> subdirectory;
        double width;
        std::string key;
    };
    // Width 1 stands for the plain resource, 2 and 3 for files in DataAssets; the key is what must
    // follow the bundle path in the cache.
    const Case cases[] = {
        {"resource", "sub", 1, "/sub/resource"},
        {"asset", "sub", 2, "/sub/asset"},
        {"plain", std::nullopt, 3, "/plain"},
        {"plain.json", std::nullopt, 3, "/plain.json"},
        // An empty subdirectory is the bundle itself, and keys like none.
        {"plain", "", 3, "/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the last row would be answered by the "/plain" entry of the third row and
        // never reach the disk.
        cache->clearCache();
        const auto animation = TaveloAnimation::named(c.name, bundle, c.subdirectory, cache);
        ASSERT_TRUE(animation);
        EXPECT_EQ(animation->width, c.width);
        EXPECT_EQ(cache->animation(bundle->bundlePath() + c.key), animation);
    }
}

TEST_F(AnimationLoadingTest, KeysOfDifferentBundlesDoNotRunTogether) {
    // Without a separator, bundle "b" with subdirectory "c" would key like bundle "bc".
    const auto b = makeBundle("b");
    const auto bc = makeBundle("bc");
    root.write("b/c/anim.json", document(1));
    root.write("bc/anim.json", document(2));
    const auto first = TaveloAnimation::named("anim", b, "c", cache);
    const auto second = TaveloAnimation::named("anim", bc, std::nullopt, cache);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->width, 1);
    EXPECT_EQ(second->width, 2);
    // The two keys end in "b/c/anim" and "bc/anim"; run together, both would end in "bcanim".
    EXPECT_EQ(bundleCacheKey(*b, "c", "anim"), b->bundlePath() + "/c/anim");
}

TEST_F(AnimationLoadingTest, NamedAndAssetShareKeysWithoutASubdirectory) {
    const fs::path file = root.write("bundle/DataAssets/shared", document(4));
    const auto fromAsset = TaveloAnimation::asset("shared", bundle, cache);
    ASSERT_TRUE(fromAsset);
    // With the file gone, only the entry that asset() stored can answer named().
    fs::remove(file);
    EXPECT_EQ(TaveloAnimation::named("shared", bundle, std::nullopt, cache), fromAsset);
}

TEST_F(AnimationLoadingTest, FilepathCachesUnderThePathAndReadsOnce) {
    const fs::path file = root.write("doc.json", document(5));
    const auto first = TaveloAnimation::filepath(file.string(), cache);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache->animation(file.string()), first);
    fs::remove(file);
    EXPECT_EQ(TaveloAnimation::filepath(file.string(), cache), first);
    // Without a cache nothing is kept: the file is read, and it is gone now.
    LogCapture log;
    EXPECT_EQ(TaveloAnimation::filepath(file.string(), nullptr), nullptr);
}

TEST_F(AnimationLoadingTest, FailuresWarnAndLeaveTheCacheAlone) {
    // Cut-off JSON fails in parsing, whereas the array below is valid JSON that is not an object,
    // so the two bring different errors.
    root.write("bundle/broken.json", "{\"v\":");
    root.write("bundle/DataAssets/array", "[]");
    const fs::path missing = root.path() / "missing.json";
    const std::string path = bundle->bundlePath();
    LogCapture log;
    EXPECT_EQ(TaveloAnimation::named("nope", bundle, std::nullopt, cache), nullptr);
    EXPECT_EQ(TaveloAnimation::named("broken", bundle, std::nullopt, cache), nullptr);
    EXPECT_EQ(TaveloAnimation::filepath(missing.string(), cache), nullptr);
    EXPECT_EQ(TaveloAnimation::asset("array", bundle, cache), nullptr);
    EXPECT_EQ(TaveloAnimation::asset("gone", bundle, cache), nullptr);
    // Warnings are matched to the rows below by position, so the count is asserted first; the loop
    // would otherwise read past the end when one is missing.
    ASSERT_EQ(log.warnings.size(), 5u);
    struct Warning {
        std::string message;
        std::string file;
        unsigned line;
    };
    // Rows follow the order of the calls above. The second has no message because only the start
    // of that warning is fixed, which is checked after the loop. Failures of the same function
    // share a site: both named() calls report 65 and both asset() calls 132.
    const Warning expected[] = {
        {"Error when decoding animation \"nope\": assetNotFound(name: \"nope\", bundle: \"" + path + "\")",
         "TaveloAnimationHelpers", 65},
        {"", "TaveloAnimationHelpers", 65},
        {"Failed to load animation from filepath " + missing.string() +
             "\nwith underlying error: The file \"missing.json\" couldn't be opened because there is no such file.",
         "TaveloAnimationHelpers", 94},
        {"Failed to load animation with asset name array\nin " + path + "\nwith underlying error: InitializableError.invalidInput",
         "TaveloAnimationHelpers", 132},
        {"Failed to load animation with asset name gone\nin " + path +
             "\nwith underlying error: assetNotFound(name: \"gone\", bundle: \"" + path + "\")",
         "TaveloAnimationHelpers", 132},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        if (!expected[i].message.empty()) {
            EXPECT_EQ(log.warnings[i], expected[i].message);
        }
        EXPECT_EQ(log.warningSites[i].fileID, expected[i].file);
        EXPECT_EQ(log.warningSites[i].line, expected[i].line);
    }
    EXPECT_TRUE(log.warnings[1].starts_with("Error when decoding animation \"broken\": ")) << log.warnings[1];
    EXPECT_EQ(cache->animation(path + "/nope"), nullptr);
}

// A null bundle is accepted: the lookup fails as for a missing file, and the message says nil
// where the path would stand. The subdirectory given to named() is joined to the name, as
// "sub/anim".
TEST_F(AnimationLoadingTest, NoBundleFindsNothing) {
    LogCapture log;
    EXPECT_EQ(TaveloAnimation::named("anim", nullptr, "sub", cache), nullptr);
    EXPECT_EQ(TaveloAnimation::asset("anim", nullptr, cache), nullptr);
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_EQ(log.warnings[0], "Error when decoding animation \"anim\": assetNotFound(name: \"sub/anim\", bundle: nil)");
    EXPECT_EQ(log.warnings[1], "Failed to load animation with asset name anim\nin nil\nwith underlying error: "
                               "assetNotFound(name: \"anim\", bundle: nil)");
}

TEST_F(AnimationLoadingTest, DecodesWithTheSharedStrategyOfTheMoment) {
    // The keyed decoder requires "ddd" to be a number when present; the dictionary one does not.
    root.write("bundle/DataAssets/odd", R"({"v":"5.7","ddd":"x","ip":0,"op":60,"fr":30,"w":1,"h":1,"layers":[]})");
    const TaveloConfiguration saved = TaveloConfiguration::shared();
    LogCapture log;
    TaveloConfiguration legacy = saved;
    legacy.decodingStrategy = DecodingStrategy::legacyCodable;
    TaveloConfiguration::setShared(legacy);
    // No cache is passed, so the second call must decode the file again instead of getting the
    // first result.
    const auto withLegacy = TaveloAnimation::asset("odd", bundle, nullptr);
    TaveloConfiguration::setShared(saved);
    const auto withDictionary = TaveloAnimation::asset("odd", bundle, nullptr);
    // Holds only if exactly one load failed: the same bytes must be refused by one strategy and
    // accepted by the other.
    EXPECT_NE(withLegacy == nullptr, withDictionary == nullptr);
}

TEST_F(AnimationLoadingTest, AMemoryWarningEmptiesTheCacheAndTheNextLoadReadsAgain) {
    // The shared cache outlives this test, but the key contains the bundle path, which holds the
    // process id and the test's name, so it does not meet the keys of other tests here.
    const auto shared = DefaultAnimationCache::sharedCache();
    root.write("bundle/anim.json", document(1));
    const auto first = TaveloAnimation::named("anim", bundle, std::nullopt, shared);
    root.write("bundle/anim.json", document(2));
    // The file now has width 2, yet the first object comes back: a cached entry is not checked
    // against the disk.
    EXPECT_EQ(TaveloAnimation::named("anim", bundle, std::nullopt, shared), first);
    NotificationCenter::defaultCenter()->post(UIApplicationDidReceiveMemoryWarningNotification);
    const auto again = TaveloAnimation::named("anim", bundle, std::nullopt, shared);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width, 2);
}

// URL loading, against the loopback server.
class URLLoadingTest : public AnimationLoadingTest {
protected:
    // Filled in by the completion and copied out by load(). A load that failed still sets called
    // and onMainThread, so tests can tell it from one that never completed.
    struct Delivery {
        bool called = false;
        std::shared_ptr<const TaveloAnimation> animation;
        bool onMainThread = false;
        bool cachedBeforeCompletion = false;
    };

    // Starts a load and runs the main queue until its completion arrived.
    Delivery load(const std::string& text, std::shared_ptr<TaveloURLSession> with = nullptr) {
        // The completion keeps its own reference, so the record still exists if it is called only
        // after the wait gave up.
        auto delivery = std::make_shared<Delivery>();
        const URL url = *URL::string(text);
        auto task = TaveloAnimation::loadedFrom(
            url, with ? with : session,
            [delivery, this, key = url.absoluteString()](std::shared_ptr<const TaveloAnimation> animation) {
                delivery->called = true;
                delivery->animation = std::move(animation);
                delivery->onMainThread = DispatchQueue::isMainThread();
                // Looked up inside the completion: the entry must be there already at that moment,
                // under the URL's absolute string. Without an animation the flag is false.
                delivery->cachedBeforeCompletion = delivery->animation && cache->animation(key) == delivery->animation;
            },
            cache);
        // Checked before the main queue runs. A cached URL completes inside the call and would
        // fail here, so load() is for URLs not yet in the cache.
        EXPECT_FALSE(delivery->called) << "a load is delivered through the main queue";
        EXPECT_TRUE(runMainQueueUntil([&] { return delivery->called; }));
        return *delivery;
    }

    std::shared_ptr<const TaveloAnimation> await(std::future<std::shared_ptr<const TaveloAnimation>> future) {
        // Polls with a zero wait instead of blocking, so that the main queue, through which the
        // result may have to come, is drained between checks.
        EXPECT_TRUE(runMainQueueUntil(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return future.get();
    }

    // Members are destroyed in reverse order, so the fixture lets go of the session before the
    // server it talks to.
    LoopbackServer server;
    std::shared_ptr<TaveloURLSession> session = std::make_shared<SystemURLSession>(URLSession::make());
};

// A session that gives no task.
struct TasklessSession final : TaveloURLSession {
    // The handler is dropped uncalled, so a load through this session completes only if the loader
    // itself sees to it.
    std::shared_ptr<URLSessionDataTask> taveloDataTask(const URL&, URLSessionDataTask::CompletionHandler) override {
        return nullptr;
    }
};

TEST_F(URLLoadingTest, ALoadedAnimationIsCachedThenDeliveredOnTheMainQueue) {
    server.answer("/anim.json", 200, document(7));
    const Delivery delivery = load(server.url("/anim.json"));
    ASSERT_TRUE(delivery.animation);
    EXPECT_EQ(delivery.animation->width, 7);
    EXPECT_TRUE(delivery.onMainThread);
    EXPECT_TRUE(delivery.cachedBeforeCompletion);
    EXPECT_EQ(server.requestCount("/anim.json"), 1u);

    // A cache hit: the completion runs before the call returns, and no request is made.
    std::shared_ptr<const TaveloAnimation> hit;
    const auto task = TaveloAnimation::loadedFrom(
        *URL::string(server.url("/anim.json")), session, [&](auto animation) { hit = animation; }, cache);
    EXPECT_EQ(task, nullptr);
    EXPECT_EQ(hit, delivery.animation);
    // The overload that returns a future takes the same shortcut: the request count below stays at
    // 1.
    EXPECT_EQ(await(TaveloAnimation::loadedFrom(*URL::string(server.url("/anim.json")), session, cache)),
              delivery.animation);
    EXPECT_EQ(server.requestCount("/anim.json"), 1u);
}

// Each failure is warned once, naming the URL and what went wrong.
TEST_F(URLLoadingTest, FailuresDeliverNoAnimationAndSayWhy) {
    ClosingListener closing;
    server.answer("/html", 200, "<html>hello</html>", "text/html");
    server.answer("/empty", 200, "");
    // Trailing spaces leave the document valid JSON, so only the limit of 1024 bytes set below can
    // turn it down.
    server.answer("/big.json", 200, document(1) + std::string(4096, ' '));
    server.redirectLoop("/loop");
    server.answerTrickling("/slow.json", document(3), std::chrono::milliseconds(500));
    URLSessionConfiguration small;
    small.maximumResponseBytes = 1024;
    URLSessionConfiguration hurried;
    // The limit of 0.3 seconds for the whole load is below the 500 milliseconds given to the slow
    // answer.
    hurried.timeoutIntervalForResource = 0.3;
    struct Case {
        const char* name;
        std::string url;
        std::shared_ptr<TaveloURLSession> session;
        std::string cause;
    };
    // A null session means the fixture's own; the last two rows need one with a tightened limit.
    const Case cases[] = {
        {"not a document", server.url("/html"), nullptr, "the answer is not an animation document: "},
        {"empty body", server.url("/empty"), nullptr, "the answer is not an animation document: "},
        {"too many redirects", server.url("/loop"), nullptr, "too many HTTP redirects"},
        {"connection closed", closing.url("/x"), nullptr, "The network connection was lost."},
        {"not http", "ftp://127.0.0.1/anim.json", nullptr, "unsupported URL"},
        {"body too large", server.url("/big.json"), std::make_shared<SystemURLSession>(URLSession::make(small)),
         "The resource exceeds the maximum size."},
        {"timed out", server.url("/slow.json"), std::make_shared<SystemURLSession>(URLSession::make(hurried)),
         "The request timed out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const Delivery delivery = load(c.url, c.session);
        EXPECT_EQ(delivery.animation, nullptr);
        EXPECT_TRUE(delivery.onMainThread);
        ASSERT_EQ(log.warnings.size(), 1u);
        // Finding the text at 0 makes this a prefix test: for the first two rows the cause ends in
        // a colon, and the wording after it is left open.
        EXPECT_EQ(log.warnings[0].find("Failed to load animation from URL " + c.url + ": " + c.cause), 0u)
            << log.warnings[0];
    }
}

// The library's default session gives up a load that takes longer than its deadline in all, as a
// body that trickles in does; a configuration sets another deadline.
TEST_F(URLLoadingTest, TheDefaultSessionHasAnOverallDeadline) {
    const auto system = std::dynamic_pointer_cast<SystemURLSession>(TaveloConfiguration::defaultURLSession());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->session()->configuration().timeoutIntervalForResource,
              TaveloConfiguration::kDefaultURLResourceTimeout);
    EXPECT_LT(TaveloConfiguration::kDefaultURLResourceTimeout,
              URLSessionConfiguration{}.timeoutIntervalForResource); // the platform's stays as it was

    server.answerTrickling("/slow.json", document(3), std::chrono::milliseconds(500));
    URLSessionConfiguration configuration;
    configuration.timeoutIntervalForResource = 0.3;
    auto error = std::make_shared<std::promise<std::optional<URLError>>>();
    const auto hurried = URLSession::make(configuration); // a released session cancels its loads
    const auto task = hurried->dataTask(
        *URL::string(server.url("/slow.json")),
        [error](std::optional<Data>, std::shared_ptr<const URLResponse>, std::optional<URLError> failure) {
            error->set_value(failure);
        });
    task->resume();
    // Blocks this thread without draining the main queue, so the test relies on a bare URLSession
    // completing elsewhere, unlike loadedFrom().
    const std::optional<URLError> failure = error->get_future().get();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), URLError::Code::timedOut) << failure->what();
}

TEST_F(URLLoadingTest, AnErrorStatusIsNoAnimationEvenWithADocumentBody) {
    // Decoding the body of a 404 would report the error page's content as the animation.
    server.answer("/gone.json", 404, document(9));
    LogCapture log;
    const Delivery delivery = load(server.url("/gone.json"));
    EXPECT_EQ(delivery.animation, nullptr);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("HTTP status 404"), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[0].find(server.url("/gone.json")), std::string::npos) << log.warnings[0];
    // A rejected answer must not be kept either, or the next load of this URL would return it as a
    // hit.
    EXPECT_EQ(cache->animation(server.url("/gone.json")), nullptr);
}

TEST_F(URLLoadingTest, ASessionWithoutATaskStillCompletes) {
    const auto taskless = std::make_shared<TasklessSession>();
    // load() itself fails if the completion comes before the main queue runs, so even without a
    // task the result must take that route.
    const Delivery delivery = load(server.url("/anim.json"), taskless);
    EXPECT_TRUE(delivery.called);
    EXPECT_EQ(delivery.animation, nullptr);
    EXPECT_EQ(await(TaveloAnimation::loadedFrom(*URL::string(server.url("/anim.json")), taskless, cache)), nullptr);
}

TEST_F(URLLoadingTest, AsyncLoadDeliversTheAnimation) {
    server.answer("/anim.json", 200, document(3));
    const auto animation = await(TaveloAnimation::loadedFrom(*URL::string(server.url("/anim.json")), session, cache));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->width, 3);
    EXPECT_EQ(cache->animation(server.url("/anim.json")), animation);
}

TEST_F(URLLoadingTest, CancellingAnAsyncLoadWhileItRuns) {
    server.stall("/stall.json");
    std::stop_source stop;
    auto future = TaveloAnimation::loadedFrom(*URL::string(server.url("/stall.json")), session, cache, stop.get_token());
    // Waits until the request has reached the server, so the stop meets a running load and not one
    // still starting.
    EXPECT_TRUE(runMainQueueUntil([&] { return server.requestCount("/stall.json") > 0; }));
    stop.request_stop();
    EXPECT_EQ(await(std::move(future)), nullptr);
}

TEST_F(URLLoadingTest, ACancellationBeforeTheLoadBeginsIsNotLost) {
    server.answer("/anim.json", 200, document(3));
    std::stop_source stop;
    stop.request_stop();
    auto future = TaveloAnimation::loadedFrom(*URL::string(server.url("/anim.json")), session, cache, stop.get_token());
    EXPECT_EQ(await(std::move(future)), nullptr);
    // A count of zero shows that the load noticed the stop before sending anything, rather than
    // being cancelled midway.
    EXPECT_EQ(server.requestCount("/anim.json"), 0u);
}

TEST_F(URLLoadingTest, CancellingFromAnotherThreadWhileLoadsStart) {
    // Stops race the loads' own start: every load ends, none is left hanging.
    server.stall("/stall.json");
    // Repeated because each round may settle the race differently: the stop can come before,
    // during or after the start.
    for (int i = 0; i < 20; ++i) {
        std::stop_source stop;
        std::thread canceller([&] { stop.request_stop(); });
        auto future = TaveloAnimation::loadedFrom(*URL::string(server.url("/stall.json")), session, nullptr, stop.get_token());
        // After the join the stop has been requested, whichever side was first, so null is the
        // only right result. The join also ends the thread's use of the local stop source before
        // it goes out of scope.
        canceller.join();
        EXPECT_EQ(await(std::move(future)), nullptr);
    }
}

} // namespace
} // namespace tavelo
