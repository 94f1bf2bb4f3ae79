#pragma once

#include "tavelo/coreanimation/layers/BaseCompositionLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/model/Asset.hpp"
#include "tavelo/model/ImageLayerModel.hpp"

namespace tavelo {

// The image of an image asset, from the image provider, at the asset's size.
class ImageLayer final : public BaseCompositionLayer, public CustomLayoutLayer {
public:
    static std::shared_ptr<ImageLayer> make(std::shared_ptr<const ImageLayerModel> model, const LayerContext& context);

    explicit ImageLayer(std::shared_ptr<const ImageLayerModel> model);
    ImageLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<const ImageAsset>& imageAsset() const noexcept { return imageAsset_; }

    // Asks the image provider again; without an asset or an image the layer shows nothing.
    void setupImage(const LayerContext& context);

    void layoutInSuperlayer(const CGRect& superlayerBounds) override;

private:
    std::shared_ptr<const ImageLayerModel> imageLayer_;
    std::shared_ptr<const ImageAsset> imageAsset_;
};

} // namespace tavelo
