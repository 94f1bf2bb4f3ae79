/*
 * Answers image requests from a cache and asks the wrapped provider only on a miss. The asset
 * identifier alone is the key, so assets that share one get the picture stored first, even if
 * their names differ.
 */
#include "tavelo/dynamic/CachedImageProvider.hpp"

#include <cstdint>
#include <limits>

namespace tavelo {

namespace {
// Neither the number nor the cost of the images evicts any.
constexpr std::int64_t unlimited = std::numeric_limits<std::int64_t>::max();
} // namespace

CachedImageProvider::CachedImageProvider(std::shared_ptr<AnimationImageProvider> imageProvider)
    : imageCache_(unlimited, unlimited, NotificationCenter::defaultCenter()),
      imageProvider_(std::move(imageProvider)) {}

CGImageRef CachedImageProvider::imageForAsset(const ImageAsset& asset) {
    if (std::optional<CGImageRef> cached = imageCache_.value(asset.id)) return *cached;
    CGImageRef image = imageProvider_->imageForAsset(asset);
    if (image) imageCache_.setValue(image, asset.id, 0);
    return image;
}

std::shared_ptr<AnimationImageProvider> cachedImageProvider(std::shared_ptr<AnimationImageProvider> provider) {
    // The provider must not be null. Its eligibility is read once, here, so a later change of its
    // answer has no effect on the provider returned.
    if (!provider->cacheEligible()) return provider;
    return std::make_shared<CachedImageProvider>(std::move(provider));
}

} // namespace tavelo
