#pragma once

#include "tavelo/coreanimation/layers/BaseCompositionLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"

#include <memory>

namespace tavelo {

// A shape layer of the document: its items as group layers, repeater copies and item layers in
// the contents layer.
class ShapeLayer final : public BaseCompositionLayer {
public:
    // Passes on compatibility errors of the items (abort mode).
    static std::shared_ptr<ShapeLayer> make(std::shared_ptr<const ShapeLayerModel> model, const LayerContext& context);

    explicit ShapeLayer(std::shared_ptr<const ShapeLayerModel> model);
    ShapeLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::shared_ptr<const ShapeLayerModel>& shapeLayer() const noexcept { return shapeLayer_; }

private:
    void setupGroups(const LayerContext& context);

    std::shared_ptr<const ShapeLayerModel> shapeLayer_;
};

} // namespace tavelo
