/*
 * Adapts the string-keyed LRU cache to the animation cache interface, copying each key into a
 * string of its own.
 */
#include "tavelo/api/DefaultAnimationCache.hpp"

#include <limits>

namespace tavelo {

DefaultAnimationCache::DefaultAnimationCache()
    : _cache(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
             NotificationCenter::defaultCenter()) {
    // Brings the count limit down from the int64 maximum given at construction.
    _cache.setCountLimit(kDefaultCacheSize);
}

std::shared_ptr<DefaultAnimationCache> DefaultAnimationCache::sharedCache() {
    static const auto cache = std::make_shared<DefaultAnimationCache>();
    return cache;
}

std::shared_ptr<const TaveloAnimation> DefaultAnimationCache::animation(std::string_view key) {
    // A miss becomes null, so a null stored under a key looks the same to the caller.
    return _cache.value(std::string(key)).value_or(nullptr);
}

void DefaultAnimationCache::setAnimation(std::shared_ptr<const TaveloAnimation> animation, std::string_view key) {
    _cache.setValue(std::move(animation), std::string(key), 0);
}

} // namespace tavelo
