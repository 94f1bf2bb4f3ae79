#pragma once

#include "platform/archive/ZipArchive.hpp"
#include "tavelo/packages/DotTaveloFile.hpp"

namespace tavelo {

// A package file read by the file-path and named loaders may hold at most this many bytes.
inline constexpr std::size_t kDotTaveloMaxFileBytes = kZipMaxTotalBytes;

// The serial queue that package loads run on unless a caller gives another, so that they never
// overlap: "com.orbisk.tavelo.dot-tavelo", made on first use.
SerialQueue& dotTaveloQueue();

// Loads on the calling thread. Not for the main thread: each reports through the shared
// logger's assert when called there, then loads all the same.
struct DotTaveloFile::SynchronouslyBlockingCurrentThread {
    SynchronouslyBlockingCurrentThread() = delete;

    static DotTaveloResult named(const std::string& name, const std::shared_ptr<const Bundle>& bundle,
                                 const std::optional<std::string>& subdirectory = std::nullopt,
                                 const std::shared_ptr<DotTaveloCacheProvider>& dotTaveloCache =
                                     DotTaveloCache::sharedCache());
    static DotTaveloResult loadedFrom(const std::string& filepath,
                                      const std::shared_ptr<DotTaveloCacheProvider>& dotTaveloCache =
                                          DotTaveloCache::sharedCache());
    static DotTaveloResult loadedFrom(std::span<const std::uint8_t> data, const std::string& filename);
};

} // namespace tavelo
