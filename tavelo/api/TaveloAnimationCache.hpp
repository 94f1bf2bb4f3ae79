#pragma once

#include "tavelo/api/AnimationCacheProvider.hpp"

#include <memory>

namespace tavelo {

// The process-wide cache slot that callers pass to the loaders: DefaultAnimationCache's shared
// cache at first; null leaves them without caching. Reads and assignments are safe from any thread.
struct TaveloAnimationCache {
    TaveloAnimationCache() = delete;

    static std::shared_ptr<AnimationCacheProvider> shared();
    static void setShared(std::shared_ptr<AnimationCacheProvider> cache);
};

} // namespace tavelo
