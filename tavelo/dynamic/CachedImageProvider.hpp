#pragma once

#include "platform/foundation/LRUCache.hpp"
#include "tavelo/dynamic/AnimationImageProvider.hpp"

#include <memory>
#include <string>

namespace tavelo {

// Keeps every image that the wrapped provider delivers, by asset identifier, until the
// application's memory warning on the default notification centre empties the cache. Nothing
// delivered means nothing kept: the wrapped provider is asked again next time. The cache has its
// own lock.
class CachedImageProvider final : public AnimationImageProvider {
public:
    explicit CachedImageProvider(std::shared_ptr<AnimationImageProvider> imageProvider);

    const std::shared_ptr<AnimationImageProvider>& imageProvider() const noexcept { return imageProvider_; }

    CGImageRef imageForAsset(const ImageAsset& asset) override;
    std::string contentsGravity(const ImageAsset& asset) override { return imageProvider_->contentsGravity(asset); }

private:
    LRUCache<std::string, CGImageRef> imageCache_;
    std::shared_ptr<AnimationImageProvider> imageProvider_;
};

// The provider that the engines are given: the provider itself when it may not be cached,
// otherwise a new cache around it.
std::shared_ptr<AnimationImageProvider> cachedImageProvider(std::shared_ptr<AnimationImageProvider> provider);

} // namespace tavelo
