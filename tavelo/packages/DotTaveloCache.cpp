/*
 * Keeps loaded packages in an LRU cache whose count limit the constructor sets to 100; the shared
 * instance is created on first use.
 */
#include "tavelo/packages/DotTaveloCache.hpp"

#include <limits>

namespace tavelo {

DotTaveloCache::DotTaveloCache()
    : cache_(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
             NotificationCenter::defaultCenter()) {
    cache_.setCountLimit(kDefaultCacheSize);
}

const std::shared_ptr<DotTaveloCache>& DotTaveloCache::sharedCache() {
    static const std::shared_ptr<DotTaveloCache> cache = std::make_shared<DotTaveloCache>();
    return cache;
}

DotTaveloFileRef DotTaveloCache::file(const std::string& key) {
    // A key that is not held gives null, which the loaders take as a miss.
    return cache_.value(key).value_or(nullptr);
}

void DotTaveloCache::setFile(DotTaveloFileRef file, const std::string& key) {
    cache_.setValue(std::move(file), key, 0);
}

} // namespace tavelo
