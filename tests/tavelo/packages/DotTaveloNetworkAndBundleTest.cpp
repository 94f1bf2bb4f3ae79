/*
 * Loads packages by name or data asset from a bundle on disk, and by URL from a loopback server or
 * a scripted session. The bundle tests look at which resource is found, under which key the result
 * is cached and which failures are logged. The URL tests follow one request from the session to
 * its completion handler, which arrives through the main queue, so the test thread has to run that
 * queue while it waits. Failures must leave nothing in the cache, and loads must leave no files in
 * the sandbox.
 */
#include "tavelo/packages/DotTaveloFileHelpers.hpp"

#include "PackageFixture.hpp"
#include "platform/archive/ZipArchive.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/URLSession.hpp"
#include "support/LogCapture.hpp"
#include "support/LoopbackServer.hpp"
#include "tavelo/api/TaveloAnimationHelpers.hpp"
#include "tavelo/api/DotTaveloError.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

class BundleLoadingTest : public test::PackageSandbox {
protected:
    // The base runs first because root is used below, and the archive has to exist before write
    // copies it. The bundle lies under root, so the tree is listed again once it is complete;
    // otherwise its files would count as leftovers.
    void SetUp() override {
        PackageSandbox::SetUp();
        archive = test::makeZip({{"manifest.json", R"({"animations":[{"id":"a"}]})"},
                                 {"animations/a.json", test::animationJSON(4)}});
        write("bundle/heart.tavelo");
        // The same file name at two levels lets a test prove that the subdirectory takes part in
        // both the search and the cache key.
        write("bundle/anims/heart.tavelo");
        write("bundle/DataAssets/onlyAsset");
        write("bundle/DataAssets/anims/deep");
        bundle = Bundle::make((root / "bundle").string());
        ASSERT_NE(bundle, nullptr);
        before = test::listTree(root);
    }

    void write(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    }

    // Runs the blocking form on a thread of its own and waits for it, so the calling test thread
    // is not the one that loads. The placeholder failure is replaced before join returns, and only
    // then is the result read.
    DotTaveloResult named(const std::string& name, std::optional<std::string> subdirectory,
                          const std::shared_ptr<DotTaveloCacheProvider>& cache) {
        DotTaveloResult result = DotTaveloResult::failure(nullptr);
        std::thread([&] {
            result = DotTaveloFile::SynchronouslyBlockingCurrentThread::named(name, bundle, subdirectory, cache);
        }).join();
        return result;
    }

    Data archive;
    std::shared_ptr<Bundle> bundle;
};

TEST_F(BundleLoadingTest, NamedLoadsAResourceOrADataAsset) {
    auto cache = std::make_shared<DotTaveloCache>();
    const DotTaveloResult plain = named("heart", std::nullopt, cache);
    const DotTaveloResult suffixed = named("heart.tavelo", std::nullopt, cache);
    ASSERT_TRUE(plain.isSuccess());
    ASSERT_TRUE(suffixed.isSuccess());
    // One resource, two keys.
    EXPECT_EQ(cache->file(bundle->bundlePath() + "/heart"), plain.value());
    EXPECT_EQ(cache->file(bundle->bundlePath() + "/heart.tavelo"), suffixed.value());
    EXPECT_NE(plain.value(), suffixed.value());
    EXPECT_EQ(named("heart", std::nullopt, cache).value(), plain.value());
    // With a subdirectory the key separates it.
    const DotTaveloResult inAnims = named("heart", "anims", cache);
    ASSERT_TRUE(inAnims.isSuccess());
    // The key helper and the plain path "anims/heart" below the bundle must agree, or a file
    // cached under one would not be found under the other.
    EXPECT_EQ(cache->file(bundleCacheKey(*bundle, "anims", "heart")), inAnims.value());
    EXPECT_EQ(cache->file(bundle->bundlePath() + "/anims/heart"), inAnims.value());
    // No resource: the data asset of that name, with the subdirectory.
    EXPECT_TRUE(named("onlyAsset", std::nullopt, nullptr).isSuccess());
    EXPECT_TRUE(named("deep", "anims", nullptr).isSuccess());
    expectSandboxUnchanged();
}

TEST_F(BundleLoadingTest, NamedFailuresAreWarnedAssetFailuresNot) {
    testing::LogCapture log;
    auto cache = std::make_shared<DotTaveloCache>();
    const DotTaveloResult missing = named("missing", "anims", cache);
    ASSERT_FALSE(missing.isSuccess());
    try {
        missing.get();
    } catch (const DotTaveloError& error) {
        EXPECT_EQ(error.kind(), DotTaveloError::Kind::assetNotFound);
        // The error carries the subdirectory in its name, while the start of the logged message
        // quotes the name alone, as it was passed in.
        EXPECT_EQ(error.name(), "anims/missing");
        EXPECT_EQ(error.bundle(), bundle);
    }
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0], "Error when decoding tavelo \"missing\": assetNotFound(name: \"anims/missing\", bundle: \"" +
                                   bundle->bundlePath() + "\")");
    // A failure is not stored, so a resource that turns up later can still be loaded.
    EXPECT_EQ(cache->file(bundleCacheKey(*bundle, "anims", "missing")), nullptr);

    // An asset failure reaches the caller through the future only. The warning count, checked
    // again below, must therefore still be 1, the one from the named load above.
    EXPECT_THROW(test::await(DotTaveloFile::asset("missing", bundle, cache)), DotTaveloError);
    const DotTaveloFileRef found = test::await(DotTaveloFile::asset("onlyAsset", bundle, cache));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(cache->file(bundle->bundlePath() + "/onlyAsset"), found);
    // The second request gives the same object back, which shows that it came from the cache.
    EXPECT_EQ(test::await(DotTaveloFile::asset("onlyAsset", bundle, cache)), found);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(log.failures.empty()); // nothing ran on the main thread
    EXPECT_EQ(test::await(DotTaveloFile::named("heart", bundle, std::nullopt, cache))->animations().size(), 1u);
    expectSandboxUnchanged();
}

// A session whose task completes with what it is given, on a thread of its own; or no task.
class ScriptedSession final : public TaveloURLSession {
public:
    bool givesTask = true;
    std::optional<Data> data;
    std::optional<URLError> error;

    std::shared_ptr<URLSessionDataTask> taveloDataTask(const URL& url,
                                                       URLSessionDataTask::CompletionHandler completion) override {
        if (!givesTask) return nullptr;
        // The detached thread gets its own copies, because the test may change data and error for
        // the next request, or drop the session, while it still runs.
        std::thread([completion, data = data, error = error] { completion(data, nullptr, error); }).detach();
        // This task does no work: it has no worker and its handler is empty. The completion comes
        // only from the thread above, so it cannot be called twice.
        return std::make_shared<URLSessionDataTask>(std::weak_ptr<detail::URLSessionWorker>(), url,
                                                    [](std::optional<Data>, std::shared_ptr<const URLResponse>,
                                                       std::optional<URLError>) {});
    }
};

class URLPackageTest : public test::PackageSandbox {
protected:
    // Records what the completion handler received. The count lets a test tell a missing delivery
    // from a repeated one.
    struct Delivery {
        std::optional<DotTaveloResult> result;
        bool onMain = false;
        int calls = 0;
    };

    // The handler keeps a reference to delivery, which therefore has to live until the load has
    // completed; tests call wait before it goes out of scope. Without a session of its own a test
    // uses the real one.
    std::shared_ptr<URLSessionDataTask> load(const std::string& path, Delivery& delivery,
                                             std::shared_ptr<TaveloURLSession> with = nullptr) {
        return DotTaveloFile::loadedFrom(*URL::string(server.url(path)), with ? with : session, cache,
                                         [&](DotTaveloResult result) {
                                             delivery.result = std::move(result);
                                             delivery.onMain = DispatchQueue::isMainThread();
                                             // Counted last, because wait looks at the count and
                                             // the other fields have to be filled in by then.
                                             ++delivery.calls;
                                         });
    }

    void wait(const Delivery& delivery) {
        // The completion is queued for the main thread, which is the one waiting here. Blocking it
        // would keep the handler from ever running, so the queue is run until the call has come.
        EXPECT_TRUE(testing::runMainQueueUntil([&] { return delivery.calls > 0; }));
    }

    testing::LoopbackServer server;
    std::shared_ptr<TaveloURLSession> session = std::make_shared<SystemURLSession>(URLSession::make());
    std::shared_ptr<DotTaveloCache> cache = std::make_shared<DotTaveloCache>();
    Data archive = test::makeZip({{"manifest.json", R"({"animations":[{"id":"a"}]})"},
                                  {"animations/a.json", test::animationJSON(6)}});
};

TEST_F(URLPackageTest, LoadsOnceThenAnswersFromTheCacheAtOnce) {
    server.answer("/heart.tavelo", 200, std::string(archive.begin(), archive.end()), "application/zip");
    Delivery first;
    EXPECT_NE(load("/heart.tavelo", first), nullptr);
    wait(first);
    ASSERT_TRUE(first.result->isSuccess());
    EXPECT_TRUE(first.onMain);
    EXPECT_EQ(first.result->value()->fileUrl().lastPathComponent(), "heart");
    Delivery second;
    // A null task means that nothing had to be fetched. The handler has already been called when
    // the function returns, so there is no wait here, and the server still counts a single
    // request.
    EXPECT_EQ(load("/heart.tavelo", second), nullptr);
    EXPECT_EQ(second.calls, 1); // before the form returned
    EXPECT_EQ(second.result->value(), first.result->value());
    EXPECT_EQ(server.requestCount("/heart.tavelo"), 1u);
    expectSandboxUnchanged();
}

TEST_F(URLPackageTest, AnErrorStatusIsAFailureNotAnUnpack) {
    // The body is a valid package, so the status is the only reason for failure. If the status
    // were ignored, the load would succeed and be cached.
    server.answer("/missing.tavelo", 404, std::string(archive.begin(), archive.end()), "application/zip");
    Delivery delivery;
    load("/missing.tavelo", delivery);
    wait(delivery);
    ASSERT_FALSE(delivery.result->isSuccess());
    try {
        delivery.result->get();
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::Code::badServerResponse);
        EXPECT_NE(std::string(error.what()).find("404"), std::string::npos) << error.what();
    }
    EXPECT_EQ(cache->file(server.url("/missing.tavelo")), nullptr);
    expectSandboxUnchanged();
}

TEST_F(URLPackageTest, NoTaskOrNoBytesStillDeliver) {
    auto scripted = std::make_shared<ScriptedSession>();
    scripted->givesTask = false;
    Delivery taskless;
    // With no task there is no completion from the session, so the loader has to report the
    // failure itself. The form that returns a future depends on this, since its future would
    // otherwise never become ready.
    EXPECT_EQ(load("/x.tavelo", taskless, scripted), nullptr);
    wait(taskless);
    EXPECT_THROW(taskless.result->get(), DotTaveloError);
    // The asynchronous form does not hang.
    EXPECT_THROW(test::await(DotTaveloFile::loadedFrom(*URL::string(server.url("/y.tavelo")), scripted, cache)),
                 DotTaveloError);

    scripted->givesTask = true;
    Delivery empty;
    load("/z.tavelo", empty, scripted);
    // Data and error are both unset here, so the completion brings nothing at all, which must
    // still become an error of its own kind.
    wait(empty);
    try {
        empty.result->get();
        ADD_FAILURE() << "no error";
    } catch (const DotTaveloError& error) {
        EXPECT_EQ(error.kind(), DotTaveloError::Kind::noDataLoaded);
    }
    // An error given by the session is passed on as it is and not replaced by noDataLoaded,
    // although the data is missing in this case too.
    scripted->error = URLError(URLError::Code::timedOut);
    Delivery failed;
    load("/z.tavelo", failed, scripted);
    wait(failed);
    EXPECT_THROW(failed.result->get(), URLError);
    // The sum is exact: one call for each of the three loads, none of them left out or repeated.
    EXPECT_EQ(taskless.calls + empty.calls + failed.calls, 3);
}

TEST_F(URLPackageTest, AURLWithoutALastComponentNamesNoPackage) {
    // The download itself succeeds with a valid archive. The refusal comes from the package name,
    // since the path "/" has no last component to take it from.
    server.answer("/", 200, std::string(archive.begin(), archive.end()), "application/zip");
    Delivery delivery;
    load("/", delivery);
    wait(delivery);
    EXPECT_THROW(delivery.result->get(), FileError);
    expectSandboxUnchanged();
}

TEST_F(URLPackageTest, AStopCancelsTheLoadAlsoBeforeItBegins) {
    server.stall("/slow.tavelo");
    std::stop_source stop;
    std::future<DotTaveloFileRef> running =
        DotTaveloFile::loadedFrom(*URL::string(server.url("/slow.tavelo")), session, cache, stop.get_token());
    // Waiting until the server has seen the request makes sure that the stop meets a load in
    // progress and not one that has yet to start.
    EXPECT_TRUE(testing::runMainQueueUntil([&] { return server.requestCount("/slow.tavelo") == 1; }));
    stop.request_stop();
    try {
        test::await(std::move(running));
        ADD_FAILURE() << "not cancelled";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::Code::cancelled);
    }
    // Lets go of the held answer only after the cancelled future has been read, so the
    // cancellation cannot be mistaken for a completed load.
    server.releaseStalls();

    server.answer("/early.tavelo", 200, std::string(archive.begin(), archive.end()), "application/zip");
    std::stop_source early;
    // The token is already stopped when the load is asked for, so it must fail without a request.
    // The server would answer with a valid package, and its count of 0 proves that it was never
    // asked.
    early.request_stop();
    std::future<DotTaveloFileRef> never =
        DotTaveloFile::loadedFrom(*URL::string(server.url("/early.tavelo")), session, cache, early.get_token());
    EXPECT_THROW(test::await(std::move(never)), URLError);
    EXPECT_EQ(server.requestCount("/early.tavelo"), 0u);
    expectSandboxUnchanged();
}

} // namespace
} // namespace tavelo
