/*
 * Shows one image asset. setupImage finds the asset by the model's reference ID, asks the image
 * provider for the image and hands it to the contents layer; make runs it once after construction.
 * Layout then takes its size from the asset that setupImage stored.
 */
#include "tavelo/coreanimation/layers/ImageLayer.hpp"

namespace tavelo {

std::shared_ptr<ImageLayer> ImageLayer::make(std::shared_ptr<const ImageLayerModel> model, const LayerContext& context) {
    auto layer = BaseCompositionLayer::make<ImageLayer>(std::move(model));
    layer->setupImage(context);
    return layer;
}

ImageLayer::ImageLayer(std::shared_ptr<const ImageLayerModel> model) : BaseCompositionLayer(model), imageLayer_(model) {}

ImageLayer::ImageLayer(InitLayer tag, const CALayer& layer) : BaseCompositionLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const ImageLayer*>(&layer)) {
        imageLayer_ = other->imageLayer_;
        imageAsset_ = other->imageAsset_;
    }
}

std::shared_ptr<CALayer> ImageLayer::clonePresentation() const {
    return std::make_shared<ImageLayer>(InitLayer{}, *this);
}

void ImageLayer::setupImage(const LayerContext& context) {
    const auto& library = context.animation->assetLibrary;
    if (library && context.imageProvider) {
        if (const auto found = library->imageAssets.find(imageLayer_->referenceID); found != library->imageAssets.end()) {
            if (CGImageRef image = context.imageProvider->imageForAsset(*found->second)) {
                // The asset is stored only once the provider has given an image, so a missing
                // image is treated like a missing asset.
                imageAsset_ = found->second;
                contentsLayer()->setContents(std::move(image));
                contentsLayer()->setContentsGravity(context.imageProvider->contentsGravity(*found->second));
                // The size depends on imageAsset_, which has just changed.
                setNeedsLayout();
                return;
            }
        }
    }
    imageAsset_ = nullptr;
    contentsLayer()->setContents(nullptr);
}

void ImageLayer::layoutInSuperlayer(const CGRect& superlayerBounds) {
    setAnchorPoint(CGPoint{0, 0});
    // Without an asset the layer takes the size of its superlayer.
    const CGSize size = imageAsset_ ? CGSize{imageAsset_->width, imageAsset_->height} : superlayerBounds.size;
    setBounds(CGRect(superlayerBounds.origin, size));
}

} // namespace tavelo
