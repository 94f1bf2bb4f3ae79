/*
 * Keeps the process-wide animation cache in one locked slot, created on first use with the default
 * cache; replacing it leaves references already handed out valid.
 */
#include "tavelo/api/TaveloAnimationCache.hpp"

#include "tavelo/api/DefaultAnimationCache.hpp"
#include "tavelo/api/SharedSlot.hpp"


namespace tavelo {

namespace {
SharedSlot<AnimationCacheProvider>& slot() {
    static SharedSlot<AnimationCacheProvider> shared{DefaultAnimationCache::sharedCache()};
    return shared;
}
} // namespace

std::shared_ptr<AnimationCacheProvider> TaveloAnimationCache::shared() { return slot().load(); }

void TaveloAnimationCache::setShared(std::shared_ptr<AnimationCacheProvider> cache) { slot().store(std::move(cache)); }

} // namespace tavelo
