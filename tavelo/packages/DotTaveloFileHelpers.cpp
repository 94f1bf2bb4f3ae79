/*
 * Loads packages from bundles, paths, URLs and memory, in blocking, callback and future forms. The
 * future forms wrap the callback forms, except for URLs, where both build on makeTask; the queued
 * callback forms run blocking code on the given queue and pass its outcome to the main queue.
 * Errors travel between threads as result values, not as exceptions. Where a cache is used, it is
 * asked before any reading and filled only after a success. The future form for URLs also shares a
 * locked state between the load and its cancellation.
 */
#include "tavelo/packages/DotTaveloFileHelpers.hpp"

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/FileReadError.hpp"
#include "tavelo/api/Bundle+AssetData.hpp"
#include "tavelo/api/TaveloAnimationHelpers.hpp"
#include "tavelo/core/TaveloLogger.hpp"
#include "tavelo/api/DotTaveloError.hpp"

#include <mutex>

namespace tavelo {

namespace {

// The blocking forms call this before their cache lookup, so a call on the main thread is reported
// even when the file is already cached.
void assertNotOnMainThread(CallSite site = CallSite::current()) {
    TaveloLogger::shared()->assert_(
        [] { return !DispatchQueue::isMainThread(); },
        "`DotTaveloFile.SynchronouslyBlockingCurrentThread` methods shouldn't be called on the main thread.", site);
}

// Call it only inside a catch block. Elsewhere std::current_exception() is null, and the result
// would look like the placeholder for a cache miss.
DotTaveloResult failure() { return DotTaveloResult::failure(std::current_exception()); }

// Turns whatever make throws into a value, so that the outcome can be handed to another queue with
// its original exception type.
DotTaveloResult tryMake(std::span<const std::uint8_t> data, const std::string& filename) {
    try {
        return DotTaveloResult::success(DotTaveloFile::make(data, filename));
    } catch (...) {
        return failure();
    }
}

// A missing cache and a missing file both give a failure with a null exception. That marks a miss
// and must not reach a handler, since it carries no error to report; callers test isSuccess() and
// go on loading.
DotTaveloResult cached(const std::shared_ptr<DotTaveloCacheProvider>& cache, const std::string& key) {
    if (cache) {
        if (DotTaveloFileRef file = cache->file(key)) return DotTaveloResult::success(std::move(file));
    }
    return DotTaveloResult::failure(nullptr);
}

// Failures are skipped, so the next request for the key tries the load again.
void store(const std::shared_ptr<DotTaveloCacheProvider>& cache, const DotTaveloResult& result, const std::string& key) {
    if (cache && result.isSuccess()) cache->setFile(result.value(), key);
}

// Queues the call even when already on the main thread, so a handler never runs inside the
// function that delivers to it.
void deliverOnMain(DotTaveloResult result, DotTaveloResultHandler handleResult) {
    DispatchQueue::main().async(
        [result = std::move(result), handleResult = std::move(handleResult)] { handleResult(result); });
}

// The future of an asynchronous form and the handler that makes it ready.
std::pair<std::future<DotTaveloFileRef>, DotTaveloResultHandler> promised() {
    // std::function needs a copyable callable and a promise can only be moved, hence the shared
    // pointer. The handler may be called once only: a second call would throw std::future_error.
    // If it is destroyed without a call, the future reports a broken promise.
    auto promise = std::make_shared<std::promise<DotTaveloFileRef>>();
    std::future<DotTaveloFileRef> future = promise->get_future();
    return {std::move(future), [promise](const DotTaveloResult& result) {
                if (result.isSuccess()) promise->set_value(result.value());
                else promise->set_exception(result.error());
            }};
}

// Runs on the caller's queue without a warning to the logger, unlike the named loader. The key is
// built without a subdirectory.
DotTaveloResult assetLoad(const std::string& name, const std::shared_ptr<const Bundle>& bundle,
                          const std::shared_ptr<DotTaveloCacheProvider>& cache) {
    const std::string key = bundleCacheKey(*bundle, std::nullopt, name);
    if (DotTaveloResult hit = cached(cache, key); hit.isSuccess()) return hit;
    DotTaveloResult result = DotTaveloResult::failure(nullptr);
    try {
        // Two sources of failure meet here: tryMake already returns an unpacking error as a value,
        // while an exception from assetData goes to the catch below.
        result = tryMake(assetData(bundle, name), name);
    } catch (...) {
        return failure();
    }
    store(cache, result, key);
    return result;
}

// A response that is not HTTP, or a null one, has no status to judge and passes. The bounds are
// inclusive: 200 and 299 pass, 199 and 300 do not.
bool isSuccessStatus(const URLResponse* response) {
    const auto* http = dynamic_cast<const HTTPURLResponse*>(response);
    return !http || (http->statusCode() >= 200 && http->statusCode() <= 299);
}

// The task of a URL load, not started. Without one from the session, handleResult gets the
// failure on the main queue: a load that cannot begin still ends.
std::shared_ptr<URLSessionDataTask> makeTask(const URL& url, const std::shared_ptr<TaveloURLSession>& session,
                                             std::shared_ptr<DotTaveloCacheProvider> cache,
                                             DotTaveloResultHandler handleResult) {
    // Both strings are copied out of the URL because the completion can run long after the
    // caller's reference has ended.
    std::string key = url.absoluteString();
    std::string filename = url.deletingPathExtension().lastPathComponent();
    auto completion = [handleResult, cache = std::move(cache), key, filename](
                          std::optional<Data> data, std::shared_ptr<const URLResponse> response,
                          std::optional<URLError> error) {
        // The checks go from the most to the least specific cause: a transport error is reported
        // even when data came with it, and the body is unpacked only after the status has passed.
        if (error) return deliverOnMain(DotTaveloResult::failure(std::make_exception_ptr(*error)), handleResult);
        if (!data) {
            return deliverOnMain(DotTaveloResult::failure(std::make_exception_ptr(DotTaveloError::noDataLoaded())),
                                 handleResult);
        }
        if (!isSuccessStatus(response.get())) {
            // isSuccessStatus refuses only a non-null HTTP response, so neither the dereference
            // nor the cast can fail here.
            const int status = static_cast<const HTTPURLResponse&>(*response).statusCode();
            const URLError refused(URLError::Code::badServerResponse, "HTTP status " + std::to_string(status));
            return deliverOnMain(DotTaveloResult::failure(std::make_exception_ptr(refused)), handleResult);
        }
        // Unpacking stays on the thread that runs the completion, which keeps this long step off
        // the main queue.
        DotTaveloResult result = tryMake(*data, filename);
        if (!result.isSuccess()) return deliverOnMain(std::move(result), handleResult);
        // The store and the handler share one block, in this order, so a handler that asks for the
        // same URL again finds the file cached.
        DispatchQueue::main().async([handleResult, cache, key, result] {
            store(cache, result, key);
            handleResult(result);
        });
    };
    // A null session is treated like one that gives no task. The completion holds its own copy of
    // handleResult, which leaves this one free for the failure below.
    std::shared_ptr<URLSessionDataTask> task = session ? session->taveloDataTask(url, completion) : nullptr;
    if (!task) {
        deliverOnMain(DotTaveloResult::failure(std::make_exception_ptr(DotTaveloError::noDataLoaded())),
                      std::move(handleResult));
    }
    // The task is still suspended: the caller must resume it, or the handler is never called.
    return task;
}

} // namespace

// One queue serves the future forms that take no queue of their own. Their loads run one after
// another, so a second request for a key finds what the first one stored if both use the same
// cache.
SerialQueue& dotTaveloQueue() {
    static SerialQueue queue("com.orbisk.tavelo.dot-tavelo");
    return queue;
}

DotTaveloResult DotTaveloFile::SynchronouslyBlockingCurrentThread::named(
    const std::string& name, const std::shared_ptr<const Bundle>& bundle,
    const std::optional<std::string>& subdirectory, const std::shared_ptr<DotTaveloCacheProvider>& dotTaveloCache) {
    assertNotOnMainThread();
    // The key takes the name as given, before the suffix is dropped: "hero" and "hero.tavelo" lead
    // to the same resource but are cached separately.
    const std::string key = bundleCacheKey(*bundle, subdirectory, name);
    if (DotTaveloResult hit = cached(dotTaveloCache, key); hit.isSuccess()) return hit;
    // The suffix has 7 characters: "hero.tavelo" has 11, and the first 4 are kept.
    const std::string resource = name.ends_with(".tavelo") ? name.substr(0, name.size() - 7) : name;
    DotTaveloResult result = DotTaveloResult::failure(nullptr);
    try {
        Data data;
        // A resource file wins over a data asset. With the subdirectory "sub", the asset tried
        // next is "sub/hero".
        if (const std::optional<std::string> path = bundle->path(resource, "tavelo", subdirectory)) {
            data = contentsOfFile(*path, kDotTaveloMaxFileBytes);
        } else {
            data = assetData(bundle, subdirectory ? *subdirectory + "/" + resource : resource);
        }
        // Calls make directly instead of tryMake, so that its error reaches the catch below and is
        // logged like a failed read.
        result = DotTaveloResult::success(DotTaveloFile::make(data, name));
    } catch (const std::exception& error) {
        const std::string description = error.what();
        TaveloLogger::shared()->warn([&] { return "Error when decoding tavelo \"" + name + "\": " + description; });
        return failure();
    }
    store(dotTaveloCache, result, key);
    return result;
}

DotTaveloResult DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(
    const std::string& filepath, const std::shared_ptr<DotTaveloCacheProvider>& dotTaveloCache) {
    assertNotOnMainThread();
    // The path is not normalised for the key, so two spellings of one path are loaded and cached
    // separately.
    if (DotTaveloResult hit = cached(dotTaveloCache, filepath); hit.isSuccess()) return hit;
    const URL url = URL::fileURL(filepath);
    Data data;
    try {
        data = contentsOfFile(url.path(), kDotTaveloMaxFileBytes);
    } catch (...) {
        return failure();
    }
    DotTaveloResult result = tryMake(data, url.deletingPathExtension().lastPathComponent());
    store(dotTaveloCache, result, filepath);
    return result;
}

// There is no cache parameter: bytes in memory come without a key that would identify them.
DotTaveloResult DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(std::span<const std::uint8_t> data,
                                                                             const std::string& filename) {
    assertNotOnMainThread();
    return tryMake(data, filename);
}

void DotTaveloFile::named(std::string name, std::shared_ptr<const Bundle> bundle,
                          std::optional<std::string> subdirectory,
                          std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache, SerialQueue& dispatchQueue,
                          DotTaveloResultHandler handleResult) {
    // The closure owns all its arguments because the caller has usually returned before it runs.
    // It is mutable so that the handler can be moved on instead of copied.
    dispatchQueue.async([name = std::move(name), bundle = std::move(bundle), subdirectory = std::move(subdirectory),
                         dotTaveloCache = std::move(dotTaveloCache), handleResult = std::move(handleResult)]() mutable {
        deliverOnMain(SynchronouslyBlockingCurrentThread::named(name, bundle, subdirectory, dotTaveloCache),
                      std::move(handleResult));
    });
}

std::future<DotTaveloFileRef> DotTaveloFile::named(std::string name, std::shared_ptr<const Bundle> bundle,
                                                   std::optional<std::string> subdirectory,
                                                   std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache) {
    auto [future, handleResult] = promised();
    named(std::move(name), std::move(bundle), std::move(subdirectory), std::move(dotTaveloCache), dotTaveloQueue(),
          std::move(handleResult));
    // The explicit move is needed: a structured binding is not moved implicitly on return, and a
    // std::future cannot be copied.
    return std::move(future);
}

void DotTaveloFile::loadedFrom(std::string filepath, std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache,
                               SerialQueue& dispatchQueue, DotTaveloResultHandler handleResult) {
    dispatchQueue.async([filepath = std::move(filepath), dotTaveloCache = std::move(dotTaveloCache),
                         handleResult = std::move(handleResult)]() mutable {
        // The blocking form does the reading, unpacking and caching on the queue; only its result
        // crosses to the main queue.
        deliverOnMain(SynchronouslyBlockingCurrentThread::loadedFrom(filepath, dotTaveloCache), std::move(handleResult));
    });
}

std::future<DotTaveloFileRef> DotTaveloFile::loadedFrom(std::string filepath,
                                                        std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache) {
    auto [future, handleResult] = promised();
    loadedFrom(std::move(filepath), std::move(dotTaveloCache), dotTaveloQueue(), std::move(handleResult));
    return std::move(future);
}

void DotTaveloFile::asset(std::string name, std::shared_ptr<const Bundle> bundle,
                          std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache, SerialQueue& dispatchQueue,
                          DotTaveloResultHandler handleResult) {
    dispatchQueue.async([name = std::move(name), bundle = std::move(bundle), dotTaveloCache = std::move(dotTaveloCache),
                         handleResult = std::move(handleResult)]() mutable {
        deliverOnMain(assetLoad(name, bundle, dotTaveloCache), std::move(handleResult));
    });
}

std::future<DotTaveloFileRef> DotTaveloFile::asset(std::string name, std::shared_ptr<const Bundle> bundle,
                                                   std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache) {
    auto [future, handleResult] = promised();
    asset(std::move(name), std::move(bundle), std::move(dotTaveloCache), dotTaveloQueue(), std::move(handleResult));
    return std::move(future);
}

std::shared_ptr<URLSessionDataTask> DotTaveloFile::loadedFrom(const URL& url, std::shared_ptr<TaveloURLSession> session,
                                                              std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache,
                                                              DotTaveloResultHandler handleResult) {
    if (DotTaveloResult hit = cached(dotTaveloCache, url.absoluteString()); hit.isSuccess()) {
        // This is the one path that calls the handler before returning. A null return alone does
        // not mean a hit, since a session without a task gives null too and its failure follows on
        // the main queue.
        handleResult(hit);
        return nullptr;
    }
    std::shared_ptr<URLSessionDataTask> task = makeTask(url, session, std::move(dotTaveloCache), std::move(handleResult));
    // Resumed only here, as makeTask hands the task over suspended.
    if (task) task->resume();
    return task;
}

std::future<DotTaveloFileRef> DotTaveloFile::loadedFrom(const URL& url, std::shared_ptr<TaveloURLSession> session,
                                                        std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache,
                                                        std::stop_token cancellation) {
    auto [future, fulfil] = promised();
    // A hit makes the future ready at once, even if a stop has already been requested.
    if (DotTaveloResult hit = cached(dotTaveloCache, url.absoluteString()); hit.isSuccess()) {
        fulfil(hit);
        return std::move(future);
    }
    // The task, once made, and whether a stop came, shared between this thread, the thread that
    // asks for the stop and the completion.
    using StopCallback = std::stop_callback<std::function<void()>>;
    // The lock guards the other three members. A stop can come before the task exists, so it is
    // also recorded as a flag for the code that later stores the task.
    struct Load {
        std::mutex lock;
        std::shared_ptr<URLSessionDataTask> task;
        bool stopped = false;
        std::unique_ptr<StopCallback> onStop;
    };
    auto load = std::make_shared<Load>();
    if (cancellation.stop_possible()) {
        // The callback ends up inside the Load it refers to; a strong pointer would make the Load
        // own itself and never be freed.
        std::function<void()> cancel = [weak = std::weak_ptr<Load>(load)] {
            const std::shared_ptr<Load> alive = weak.lock();
            if (!alive) return;
            std::shared_ptr<URLSessionDataTask> task;
            {
                std::lock_guard guard(alive->lock);
                alive->stopped = true;
                // Copied out so that cancel() runs without the lock held.
                task = alive->task;
            }
            if (task) task->cancel();
        };
        // Runs `cancel` at once when the stop was asked for already.
        auto onStop = std::make_unique<StopCallback>(cancellation, std::move(cancel));
        // Locked only after the registration is made: its constructor may run the callback on this
        // thread, which takes the same std::mutex and would deadlock.
        std::lock_guard guard(load->lock);
        load->onStop = std::move(onStop);
    }
    DotTaveloResultHandler finish = [load, fulfil = std::move(fulfil)](const DotTaveloResult& result) {
        std::unique_ptr<StopCallback> onStop;
        {
            std::lock_guard guard(load->lock);
            // Moved out under the lock but destroyed after it. A running callback may be waiting
            // for this lock, and destroying the registration waits for that callback, so doing it
            // here could block both for good.
            onStop = std::move(load->onStop);
            // Releases the task, so that one which keeps its completion, and through it this Load,
            // does not hold both alive in a ring.
            load->task.reset();
        }
        // Outside the lock: ending the registration waits for a stop callback that is running.
        onStop.reset();
        fulfil(result);
    };
    std::shared_ptr<URLSessionDataTask> task = makeTask(url, session, std::move(dotTaveloCache), finish);
    // The failure is already on its way to finish through the main queue, so the future still
    // becomes ready.
    if (!task) return std::move(future);
    bool stopped = false;
    {
        // Storing the task and reading the flag under one lock leaves no gap. If the stop came
        // first, its callback found no task and set stopped, and this thread cancels below; if it
        // comes later, the callback finds the task and cancels it itself.
        std::lock_guard guard(load->lock);
        load->task = task;
        stopped = load->stopped;
    }
    // A suspended task that is cancelled completes as cancelled; resuming it then does nothing.
    if (stopped) task->cancel();
    // Comes after the task is stored. A completion that ran before that would clear the member too
    // early, and the finished task would then be put back.
    task->resume();
    return std::move(future);
}

void DotTaveloFile::loadedFrom(Data data, std::string filename, SerialQueue& dispatchQueue,
                               DotTaveloResultHandler handleResult) {
    // The closure keeps the bytes alive while the queue works, since tryMake receives only a view
    // of them.
    dispatchQueue.async([data = std::move(data), filename = std::move(filename),
                         handleResult = std::move(handleResult)]() mutable {
        deliverOnMain(tryMake(data, filename), std::move(handleResult));
    });
}

std::future<DotTaveloFileRef> DotTaveloFile::loadedFrom(Data data, std::string filename, SerialQueue& dispatchQueue) {
    auto [future, handleResult] = promised();
    // Unlike the other future forms, this one runs on the queue the caller passes in, not on
    // dotTaveloQueue().
    loadedFrom(std::move(data), std::move(filename), dispatchQueue, std::move(handleResult));
    return std::move(future);
}

} // namespace tavelo
