#include "tavelo/api/TaveloAnimationCache.hpp"

#include "tavelo/api/DefaultAnimationCache.hpp"

#include <atomic>

namespace tavelo {

namespace {
std::atomic<std::shared_ptr<AnimationCacheProvider>>& slot() {
    static std::atomic<std::shared_ptr<AnimationCacheProvider>> shared{DefaultAnimationCache::sharedCache()};
    return shared;
}
} // namespace

std::shared_ptr<AnimationCacheProvider> TaveloAnimationCache::shared() { return slot().load(); }

void TaveloAnimationCache::setShared(std::shared_ptr<AnimationCacheProvider> cache) { slot().store(std::move(cache)); }

} // namespace tavelo
