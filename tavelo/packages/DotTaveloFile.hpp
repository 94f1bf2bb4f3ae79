#pragma once

#include "platform/dispatch/SerialQueue.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Result.hpp"
#include "platform/foundation/URL.hpp"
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
    // ZipArchiveError, JSONParseError, DecodingError, or the animation decoder's errors.
    static DotTaveloFileRef make(std::span<const std::uint8_t> data, std::string_view filename);

    // In manifest order.
    const std::vector<Animation>& animations() const noexcept { return animations_; }
    // The one provider of the package's images; null when its images folder lists nothing.
    const std::shared_ptr<DotTaveloImageProvider>& imageProvider() const noexcept { return imageProvider_; }
    // The folder the package was unpacked into; it is gone once loading has ended.
    const URL& fileUrl() const noexcept { return fileUrl_; }

    // Loaders (DotTaveloFileHelpers.hpp). The callback forms return at once, work on the queue
    // and call handleResult once, on the main queue. The asynchronous forms run the same load and
    // fulfil their future with the file or the error (a future awaits on any thread, so it is
    // fulfilled where the load ends, not through the main queue). A failed load is not cached.

    // The file at the path (the cache key is the path as given).
    static void loadedFrom(std::string filepath, std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache,
                           SerialQueue& dispatchQueue, DotTaveloResultHandler handleResult);
    static std::future<DotTaveloFileRef> loadedFrom(
        std::string filepath, std::shared_ptr<DotTaveloCacheProvider> dotTaveloCache = DotTaveloCache::sharedCache());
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
