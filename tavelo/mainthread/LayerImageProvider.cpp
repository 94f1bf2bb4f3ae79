/*
 * Matches image layers to image assets by reference id, then gives each matched layer its picture
 * and gravity from the current provider. Registration has to come first, because applying visits
 * only the registered layers.
 */
#include "tavelo/mainthread/LayerImageProvider.hpp"

namespace tavelo {

LayerImageProvider::LayerImageProvider(std::shared_ptr<AnimationImageProvider> imageProvider, Assets assets)
    : imageAssets_(std::move(assets)), imageProvider_(std::move(imageProvider)) {}

void LayerImageProvider::registerImageLayers(const std::vector<std::shared_ptr<ImageCompositionLayer>>& layers) {
    for (const auto& layer : layers) {
        if (imageAssets_.contains(layer->imageReferenceID())) imageLayers_.push_back(layer);
    }
}

void LayerImageProvider::applyImages() {
    for (const auto& layer : imageLayers_) {
        const auto found = imageAssets_.find(layer->imageReferenceID());
        // Without a provider the layers are left alone and keep whatever picture they already had.
        if (found == imageAssets_.end() || !imageProvider_) continue;
        layer->setImage(imageProvider_->imageForAsset(*found->second));
        layer->setImageContentsGravity(imageProvider_->contentsGravity(*found->second));
    }
}

} // namespace tavelo
