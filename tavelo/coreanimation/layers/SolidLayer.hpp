#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/coreanimation/layers/BaseCompositionLayer.hpp"
#include "tavelo/model/SolidLayerModel.hpp"

namespace tavelo {

// A rectangle of the model's size filled with its colour, which a "Color" value provider replaces.
class SolidLayer final : public BaseCompositionLayer {
public:
    static std::shared_ptr<SolidLayer> make(std::shared_ptr<const SolidLayerModel> model);

    explicit SolidLayer(std::shared_ptr<const SolidLayerModel> model);
    SolidLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<CAShapeLayer>& shapeLayer() const noexcept { return shapeLayer_; }

    void installAnimations(const LayerAnimationContext& context) override;

private:
    std::shared_ptr<const SolidLayerModel> solidLayer_;
    std::shared_ptr<CAShapeLayer> shapeLayer_ = CAShapeLayer::make();
};

} // namespace tavelo
