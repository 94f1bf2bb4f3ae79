#pragma once

#include "platform/foundation/LRUCache.hpp"
#include "tavelo/api/AnimationCacheProvider.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace tavelo {

// The least-recently-used animation cache: at most cacheSize() animations (100 at first),
// emptied by the application's memory warning on the default notification centre. Safe to use
// from any thread.
class DefaultAnimationCache final : public AnimationCacheProvider {
public:
    static constexpr std::int64_t kDefaultCacheSize = 100;

    DefaultAnimationCache();

    // One cache for the process, made on first use.
    static std::shared_ptr<DefaultAnimationCache> sharedCache();

    std::int64_t cacheSize() const { return _cache.countLimit(); }
    // Evicts at once, least recently used first, what lies beyond the new size.
    void setCacheSize(std::int64_t size) { _cache.setCountLimit(size); }

    std::shared_ptr<const TaveloAnimation> animation(std::string_view key) override;
    void setAnimation(std::shared_ptr<const TaveloAnimation> animation, std::string_view key) override;
    void clearCache() override { _cache.removeAllValues(); }

private:
    LRUCache<std::string, std::shared_ptr<const TaveloAnimation>> _cache;
};

} // namespace tavelo
