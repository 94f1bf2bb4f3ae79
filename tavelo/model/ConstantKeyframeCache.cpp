/*
 * Keeps a per-thread stack of live caches: construction makes a cache current and destruction
 * restores the one before it, so lifetimes must nest.
 */
#include "tavelo/model/ConstantKeyframeCache.hpp"

namespace tavelo {

namespace {
thread_local ConstantKeyframeCache* currentCache = nullptr;
} // namespace

ConstantKeyframeCache::ConstantKeyframeCache() noexcept : previous_(currentCache) { currentCache = this; }

ConstantKeyframeCache::~ConstantKeyframeCache() { currentCache = previous_; }

ConstantKeyframeCache* ConstantKeyframeCache::current() noexcept { return currentCache; }

} // namespace tavelo
