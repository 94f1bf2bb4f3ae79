#pragma once

#include "platform/dispatch/SerialQueue.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Result.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/URL.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"
#include "tavelo/api/TaveloURLSession.hpp"
#include "tavelo/model/TaveloAnimation.hpp"
#include "tavelo/packages/DotTaveloCache.hpp"
#include "tavelo/packages/DotTaveloConfiguration.hpp"
#include "tavelo/packages/DotTaveloImageProvider.hpp"
#include "tavelo/packages/DotTaveloManifest.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

using DotTaveloResult = Result<DotTaveloFileRef>;
using DotTaveloResultHandler = std::function<void(DotTaveloResult)>;

// A loaded ".tavelo" package: a ZIP archive of "manifest.json", the animations and their images.
// It exists only fully loaded and never changes afterwards, so any thread may use it.
class DotTaveloFile {
public:
    // The loaders that do their work on the calling thread (DotTaveloFileHelpers.hpp).
    struct SynchronouslyBlockingCurrentThread;

    struct Animation {
        std::shared_ptr<const TaveloAnimation> animation;
        DotTaveloConfiguration configuration;
    };

    // Unpacks the archive into a folder of its own in the temporary directory, reads the
    // manifest, decodes every image and animation, and removes the folder again, also when a
    // step fails. `filename`'s last path component without its extension names the package.
    // Each animation is decoded by the strategy of TaveloConfiguration::shared() at that moment.
    // Throws the failing step's error: FileError (also for a file name that names no package),
    // FileReadError, ZipArchiveError, JSONParseError, DecodingError, or the animation decoder's errors.
    static DotTaveloFileRef make(std::span<const std::uint8_t> data, std::string_view filename);

    // In manifest order.
    const std::vector<Animation>& animations() const noexcept { return animations_; }
    // The one provider of the package's images; null when its images folder lists nothing.
    const std::shared_ptr<DotTaveloImageProvider>& imageProvider() const noexcept { return imageProvider_; }
    // The folder the package was unpacked into; it is gone once loading has ended.
    const URL& fileUrl() const noexcept { return fileUrl_; }

    // Loaders (DotTaveloFileHelpers.hpp). The callback forms return at once, work on the queue
    // and call handleResult once, on the main queue. The asynchronous forms run the callback form
    // and make their future ready where it would call handleResult, on the main queue (a caller
    // on the main thread keeps draining it while it waits), with the file or the error. A failed
    // load is not cached. Bundle keys are those of bundleCacheKey.

    // The bundle's resource "<name>.tavelo" (a ".tavelo" suffix of the name dropped first) in the
    // subdirectory, else its data asset "<subdirectory>/<name>" or "<name>"; a failure is warned
    // through the shared logger. Cached under the bundle key of the name as given.
    static void named(std::string name, std::shared_ptr<const Bundle> bundle, std::optional<std::string> subdirectory,
                      std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache, SerialQueue& dispatchQueue,
                      DotTaveloResultHandler handleResult);
    static std::future<DotTaveloFileRef> named(
        std::string name, std::shared_ptr<const Bundle> bundle, std::optional<std::string> subdirectory = std::nullopt,
        std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache());

    // The file at the path (the cache key is the path as given).
    static void loadedFrom(std::string filepath, std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache,
                           SerialQueue& dispatchQueue, DotTaveloResultHandler handleResult);
    static std::future<DotTaveloFileRef> loadedFrom(
        std::string filepath, std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache());

    // The bundle's data asset of exactly that name.
    static void asset(std::string name, std::shared_ptr<const Bundle> bundle,
                      std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache, SerialQueue& dispatchQueue,
                      DotTaveloResultHandler handleResult);
    static std::future<DotTaveloFileRef> asset(
        std::string name, std::shared_ptr<const Bundle> bundle,
        std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache());

    // The package at the URL, cached under its absolute string. A cache hit calls handleResult at
    // once, on the calling thread, and gives no task. Otherwise the session's task is started and
    // returned and the package unpacked on the session's thread; the cache store and handleResult
    // follow on the main queue. An error of the load, no body (DotTaveloError::noDataLoaded), an
    // HTTP status outside 200...299 (URLError::Code::badServerResponse) and a session that gives
    // no task (noDataLoaded as well) are failures; so is a URL whose last component names no
    // package.
    static std::shared_ptr<URLSessionDataTask> loadedFrom(const URL& url, std::shared_ptr<TaveloURLSession> session,
                                                          std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache,
                                                          DotTaveloResultHandler handleResult);
    // A stop request cancels the load, also one made before its task exists: the future then
    // throws URLError::Code::cancelled.
    static std::future<DotTaveloFileRef> loadedFrom(
        const URL& url, std::shared_ptr<TaveloURLSession> session = TaveloConfiguration::defaultURLSession(),
        std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache(),
        std::stop_token cancellation = {});

    // Bytes already in memory; never cached.
    static void loadedFrom(Data data, std::string filename, SerialQueue& dispatchQueue,
                           DotTaveloResultHandler handleResult);
    static std::future<DotTaveloFileRef> loadedFrom(Data data, std::string filename, SerialQueue& dispatchQueue);

    // The first animation with the id (exact text), or the first of all without one; null when
    // there is none.
    const Animation* animation(std::optional<std::string_view> matchingId) const;

    // The package's name from a file name: "dir/a.b.tavelo" gives "a.b". None when nothing of
    // it could name a folder: empty, ".", "..", or holding a NUL.
    static std::optional<std::string> packageName(std::string_view filename);

    // The folder names by layout version: the short one for a version that is a base-10 integer
    // above 1 ("2", "+2", "02"), the long one otherwise (none counts as "1").
    static std::string_view folderName(const std::optional<std::string>& manifestVersion, std::string_view shortName,
                                       std::string_view longName);

private:
    explicit DotTaveloFile(URL fileUrl) : fileUrl_(std::move(fileUrl)) {}

    void unpack(std::span<const std::uint8_t> data, const URL& archiveURL);
    URL folderURL(const std::optional<std::string>& manifestVersion, std::string_view shortName,
                  std::string_view longName) const;
    Animation loadAnimation(const DotTaveloAnimation& entry, std::size_t index, const DotTaveloManifest& manifest) const;

    std::vector<Animation> animations_;
    std::shared_ptr<DotTaveloImageProvider> imageProvider_;
    URL fileUrl_;
};

} // namespace tavelo
