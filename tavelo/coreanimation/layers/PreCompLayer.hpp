#pragma once

#include "tavelo/coreanimation/layers/BaseCompositionLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/model/PreCompLayerModel.hpp"

namespace tavelo {

// The layers of a precomposition asset, clipped to the model's size and played on their own
// timeline: shifted by the start time, stretched, and remapped when the model remaps time.
class PreCompLayer final : public BaseCompositionLayer, public CustomLayoutLayer {
public:
    // Builds the asset's layers; passes on the failures of their build.
    static std::shared_ptr<PreCompLayer> make(std::shared_ptr<const PreCompLayerModel> model, const LayerContext& context);

    explicit PreCompLayer(std::shared_ptr<const PreCompLayerModel> model);
    PreCompLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<const PreCompLayerModel>& preCompLayer() const noexcept { return preCompLayer_; }

    void installAnimations(const LayerAnimationContext& context) override;
    void layoutInSuperlayer(const CGRect& superlayerBounds) override;

private:
    void setup(const LayerContext& context);

    std::shared_ptr<const PreCompLayerModel> preCompLayer_;
};

} // namespace tavelo
