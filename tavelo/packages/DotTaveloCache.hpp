#pragma once

#include "platform/foundation/LRUCache.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavelo {

class DotTaveloFile;
using DotTaveloFileRef = std::shared_ptr<const DotTaveloFile>;

// Where the package loaders keep what they loaded. The loaders use it from worker threads, the
// main thread and the calling thread, so an implementation must be safe from any thread.
class DotTaveloCacheProvider {
public:
    virtual ~DotTaveloCacheProvider() = default;

    virtual DotTaveloFileRef file(const std::string& key) = 0;
    virtual void setFile(DotTaveloFileRef file, const std::string& key) = 0;
    virtual void clearCache() = 0;
};

// The most recently used packages, at most `cacheSize` of them (100 to begin with), emptied on
// the application's memory warning. Safe from any thread.
class DotTaveloCache final : public DotTaveloCacheProvider {
public:
    static constexpr std::int64_t kDefaultCacheSize = 100;

    DotTaveloCache();

    static const std::shared_ptr<DotTaveloCache>& sharedCache();

    std::int64_t cacheSize() const { return cache_.countLimit(); }
    // A negative size counts as 0. The least recently used files beyond it go at once.
    void setCacheSize(std::int64_t size) { cache_.setCountLimit(size); }

    DotTaveloFileRef file(const std::string& key) override;
    void setFile(DotTaveloFileRef file, const std::string& key) override;
    void clearCache() override { cache_.removeAllValues(); }

private:
    LRUCache<std::string, DotTaveloFileRef> cache_;
};

} // namespace tavelo
