#pragma once

#include "platform/coregraphics/CGImage.hpp"
#include "platform/quartzcore/CALayer.hpp"
#include "tavelo/model/Asset.hpp"

#include <string>

namespace tavelo {

// Delivers the pictures of image assets to the engines, which never load images themselves.
// Called on the main thread. Held by shared pointer.
class AnimationImageProvider {
public:
    virtual ~AnimationImageProvider() = default;

    // Whether the images delivered may be kept by asset identifier and not asked for again.
    virtual bool cacheEligible() const { return true; }

    // The asset's picture, or null: the image layer then shows nothing.
    virtual CGImageRef imageForAsset(const ImageAsset& asset) = 0;

    // How the picture fills its layer.
    virtual std::string contentsGravity(const ImageAsset&) { return std::string(kCAGravityResize); }
};

// Reports through the shared logger, in the words of the library's providers, that the asset's
// image was not found.
void warnMissingImage(const ImageAsset& asset);

} // namespace tavelo
