/*
 * Loads packages from a path or from bytes in the blocking, callback and awaitable forms, and
 * checks results, caching and the thread involved. Each test begins with a valid package on disk
 * and a listing of the sandbox, and most end by confirming that loading left no files behind.
 * Blocking loads are run on a helper thread because they report an assertion on the main one. The
 * callback test has to run the main queue itself, since the results arrive there.
 */
#include "tavelo/packages/DotTaveloFileHelpers.hpp"

#include "PackageFixture.hpp"
#include "platform/archive/ZipArchive.hpp"
#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/FileReadError.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace tavelo {
namespace {

constexpr std::string_view kMainThreadMessage =
    "`DotTaveloFile.SynchronouslyBlockingCurrentThread` methods shouldn't be called on the main thread.";

// Runs `work` on a thread of its own and waits for it.
template <class Work>
void offMain(Work work) {
    // The join makes it fine for `work` to capture locals by reference. An exception leaving
    // `work` would terminate the process, so the loads must report errors through their result.
    std::thread(work).join();
}

class DotTaveloFileHelpersTest : public test::PackageSandbox {
protected:
    void SetUp() override {
        PackageSandbox::SetUp();
        fs::create_directories(root / "pkgs");
        archive = test::makeZip({{"manifest.json", R"({"animations":[{"id":"a"}]})"},
                                 {"animations/a.json", test::animationJSON(9)}});
        // The name has two extensions so that removing one can be told from removing both.
        path = (root / "pkgs" / "a.b.tavelo").string();
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the listing is taken.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
        // A test that changes the files itself must take this listing again, or the final
        // comparison would fail.
        before = test::listTree(root);
    }

    Data archive;
    std::string path;
};

TEST_F(DotTaveloFileHelpersTest, FilePathLoadsAreCachedUnderThePath) {
    auto cache = std::make_shared<DotTaveloCache>();
    // Starting with the opposite of the expected outcome means that a load that never assigned its
    // result would be noticed.
    DotTaveloResult first = DotTaveloResult::failure(nullptr);
    offMain([&] { first = DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(path, cache); });
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.value()->animations().at(0).animation->width, 9);
    // The file name loses its extension twice: once here, once when the package is named.
    EXPECT_EQ(first.value()->fileUrl().lastPathComponent(), "a");
    // The key is the full path as passed in, not the shortened package name.
    EXPECT_EQ(cache->file(path), first.value());
    // With the file gone, the second load can succeed only through the cache.
    fs::remove(path);
    before = test::listTree(root);
    DotTaveloResult second = DotTaveloResult::failure(nullptr);
    offMain([&] { second = DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(path, cache); });
    ASSERT_TRUE(second.isSuccess());
    EXPECT_EQ(second.value(), first.value()); // from the cache, nothing read
    // Without the cache the missing file is the failure, and nothing is cached.
    auto empty = std::make_shared<DotTaveloCache>();
    DotTaveloResult missing = DotTaveloResult::success(nullptr);
    offMain([&] { missing = DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(path, empty); });
    ASSERT_FALSE(missing.isSuccess());
    // `get` throws the stored error, which shows its type as well as the fact of failure.
    EXPECT_THROW(missing.get(), FileReadError);
    EXPECT_EQ(empty->file(path), nullptr);
    expectSandboxUnchanged();
}

TEST_F(DotTaveloFileHelpersTest, AFailedLoadIsNotCached) {
    auto cache = std::make_shared<DotTaveloCache>();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a zip";
    before = test::listTree(root);
    DotTaveloResult result = DotTaveloResult::success(nullptr);
    offMain([&] { result = DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(path, cache); });
    EXPECT_THROW(result.get(), ZipArchiveError);
    EXPECT_EQ(cache->file(path), nullptr);
    expectSandboxUnchanged();
}

TEST_F(DotTaveloFileHelpersTest, BlockingFormsOnTheMainThreadAssertAndStillLoad) {
    // The capture collects assertion messages, so both calls can go on and still return their
    // packages.
    testing::LogCapture log;
    const DotTaveloResult fromPath = DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(path, nullptr);
    const DotTaveloResult fromBytes = DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(archive, "x.tavelo");
    EXPECT_TRUE(fromPath.isSuccess());
    EXPECT_TRUE(fromBytes.isSuccess());
    // One message per call is expected, whether the source is a path or bytes.
    EXPECT_EQ(log.failures, (std::vector<std::string>(2, std::string(kMainThreadMessage))));
    log.failures.clear();
    offMain([&] { EXPECT_TRUE(DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(archive, "x").isSuccess()); });
    EXPECT_TRUE(log.failures.empty());
    expectSandboxUnchanged();
}

TEST_F(DotTaveloFileHelpersTest, CallbackFormsDeliverOnceOnTheMainQueue) {
    SerialQueue queue("test.packages");
    auto cache = std::make_shared<DotTaveloCache>();
    std::vector<std::pair<bool, bool>> delivered; // success, on the main thread
    // The callback refers to `delivered`, so the test must not end while deliveries are pending.
    const auto record = [&](DotTaveloResult result) {
        delivered.emplace_back(result.isSuccess(), DispatchQueue::isMainThread());
    };
    testing::LogCapture log;
    DotTaveloFile::loadedFrom(path, cache, queue, record);
    DotTaveloFile::loadedFrom(archive, "bytes.tavelo", queue, record);
    DotTaveloFile::loadedFrom(Data{1, 2, 3}, "bad.tavelo", queue, record);
    DotTaveloFile::loadedFrom((root / "missing.tavelo").string(), cache, queue, record);
    // The callbacks wait on the main queue, which is this thread's; blocking here without running
    // it would never see them.
    EXPECT_TRUE(testing::runMainQueueUntil([&] { return delivered.size() == 4; }));
    // One serial queue: the loads end, and are delivered, in submission order.
    EXPECT_EQ(delivered, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}, {false, true}, {false, true}}));
    EXPECT_NE(cache->file(path), nullptr);
    EXPECT_TRUE(log.failures.empty());
    // Draining once more would expose a callback delivered twice, as the count would then exceed
    // 4.
    DispatchQueue::main().drain();
    EXPECT_EQ(delivered.size(), 4u);
    expectSandboxUnchanged();
}

TEST_F(DotTaveloFileHelpersTest, AsynchronousFormsGiveTheFileOrThrow) {
    auto cache = std::make_shared<DotTaveloCache>();
    const DotTaveloFileRef file = test::await(DotTaveloFile::loadedFrom(path, cache));
    EXPECT_EQ(file->animations().at(0).animation->width, 9);
    // Getting the same object back shows that the awaitable form also fills and consults the
    // cache.
    EXPECT_EQ(test::await(DotTaveloFile::loadedFrom(path, cache)), file);
    SerialQueue queue("test.packages");
    EXPECT_EQ(test::await(DotTaveloFile::loadedFrom(archive, "x.tavelo", queue))->animations().size(), 1u);
    // Errors pass through the await as exceptions, with the same types as in the blocking form.
    EXPECT_THROW(test::await(DotTaveloFile::loadedFrom(Data{1, 2, 3}, "x.tavelo", queue)), ZipArchiveError);
    EXPECT_THROW(test::await(DotTaveloFile::loadedFrom((root / "missing").string(), cache)), FileReadError);
    EXPECT_EQ(dotTaveloQueue().label(), "com.orbisk.tavelo.dot-tavelo");
    expectSandboxUnchanged();
}

} // namespace
} // namespace tavelo
