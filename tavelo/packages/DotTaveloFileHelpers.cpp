#include "tavelo/packages/DotTaveloFileHelpers.hpp"

#include "platform/dispatch/DispatchQueue.hpp"
#include "platform/foundation/FileManager.hpp"
#include "tavelo/core/TaveloLogger.hpp"

namespace tavelo {

namespace {

void assertNotOnMainThread(CallSite site = CallSite::current()) {
    TaveloLogger::shared()->assert_(
        [] { return !DispatchQueue::isMainThread(); },
        "`DotTaveloFile.SynchronouslyBlockingCurrentThread` methods shouldn't be called on the main thread.", site);
}

DotTaveloResult tryMake(std::span<const std::uint8_t> data, const std::string& filename) {
    try {
        return DotTaveloResult::success(DotTaveloFile::make(data, filename));
    } catch (...) {
        return DotTaveloResult::failure(std::current_exception());
    }
}

void deliverOnMain(DotTaveloResult result, DotTaveloResultHandler handleResult) {
    DispatchQueue::main().async(
        [result = std::move(result), handleResult = std::move(handleResult)] { handleResult(result); });
}

void fulfil(std::promise<DotTaveloFileRef>& promise, const DotTaveloResult& result) {
    if (result.isSuccess()) promise.set_value(result.value());
    else promise.set_exception(result.error());
}

} // namespace

SerialQueue& dotTaveloQueue() {
    static SerialQueue queue("com.orbisk.tavelo.dot-tavelo");
    return queue;
}

DotTaveloResult DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(
    const std::string& filepath, const std::shared_ptr<DotTaveloCacheProvider>& dotTaveloCache) {
    assertNotOnMainThread();
    if (dotTaveloCache) {
        if (DotTaveloFileRef cached = dotTaveloCache->file(filepath)) return DotTaveloResult::success(cached);
    }
    const URL url = URL::fileURL(filepath);
    Data data;
    try {
        data = FileManager::defaultManager().contents(url);
    } catch (...) {
        return DotTaveloResult::failure(std::current_exception());
    }
    DotTaveloResult result = tryMake(data, url.deletingPathExtension().lastPathComponent());
    if (result.isSuccess() && dotTaveloCache) dotTaveloCache->setFile(result.value(), filepath);
    return result;
}

DotTaveloResult DotTaveloFile::SynchronouslyBlockingCurrentThread::loadedFrom(std::span<const std::uint8_t> data,
                                                                             const std::string& filename) {
    assertNotOnMainThread();
    return tryMake(data, filename);
}

void DotTaveloFile::loadedFrom(std::string filepath, std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache,
                               SerialQueue& dispatchQueue, DotTaveloResultHandler handleResult) {
    dispatchQueue.async([filepath = std::move(filepath), dotTaveloCache = std::move(dotTaveloCache),
                         handleResult = std::move(handleResult)]() mutable {
        deliverOnMain(SynchronouslyBlockingCurrentThread::loadedFrom(filepath, dotTaveloCache), std::move(handleResult));
    });
}

std::future<DotTaveloFileRef> DotTaveloFile::loadedFrom(std::string filepath,
                                                        std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache) {
    auto promise = std::make_shared<std::promise<DotTaveloFileRef>>();
    std::future<DotTaveloFileRef> future = promise->get_future();
    dotTaveloQueue().async([filepath = std::move(filepath), dotTaveloCache = std::move(dotTaveloCache), promise] {
        fulfil(*promise, SynchronouslyBlockingCurrentThread::loadedFrom(filepath, dotTaveloCache));
    });
    return future;
}

void DotTaveloFile::loadedFrom(Data data, std::string filename, SerialQueue& dispatchQueue,
                               DotTaveloResultHandler handleResult) {
    dispatchQueue.async([data = std::move(data), filename = std::move(filename),
                         handleResult = std::move(handleResult)]() mutable {
        deliverOnMain(tryMake(data, filename), std::move(handleResult));
    });
}

std::future<DotTaveloFileRef> DotTaveloFile::loadedFrom(Data data, std::string filename, SerialQueue& dispatchQueue) {
    auto promise = std::make_shared<std::promise<DotTaveloFileRef>>();
    std::future<DotTaveloFileRef> future = promise->get_future();
    dispatchQueue.async([data = std::move(data), filename = std::move(filename), promise] {
        fulfil(*promise, tryMake(data, filename));
    });
    return future;
}

} // namespace tavelo
