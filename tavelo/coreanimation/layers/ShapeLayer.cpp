/*
 * Turns the item list of a shape layer model into sublayers. make first builds the layer and then
 * passes its items, wrapped without a group path, to setupLayerHierarchy together with the layer
 * itself; a presentation copy shares the model but skips that step.
 */
#include "tavelo/coreanimation/layers/ShapeLayer.hpp"

#include "tavelo/coreanimation/layers/GroupLayer.hpp"

namespace tavelo {

std::shared_ptr<ShapeLayer> ShapeLayer::make(std::shared_ptr<const ShapeLayerModel> model, const LayerContext& context) {
    auto layer = BaseCompositionLayer::make<ShapeLayer>(std::move(model));
    layer->setupGroups(context);
    return layer;
}

ShapeLayer::ShapeLayer(std::shared_ptr<const ShapeLayerModel> model) : BaseCompositionLayer(model), shapeLayer_(model) {}

ShapeLayer::ShapeLayer(InitLayer tag, const CALayer& layer) : BaseCompositionLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const ShapeLayer*>(&layer)) shapeLayer_ = other->shapeLayer_;
}

std::shared_ptr<CALayer> ShapeLayer::clonePresentation() const {
    return std::make_shared<ShapeLayer>(InitLayer{}, *this);
}

void ShapeLayer::setupGroups(const LayerContext& context) {
    std::vector<ShapeItemLayerItem> items;
    items.reserve(shapeLayer_->items.size());
    // The path starts empty because no group surrounds these items at this level.
    for (const auto& item : shapeLayer_->items) items.push_back({item, {}});
    setupLayerHierarchy(*this, items, nullptr, {}, context);
}

} // namespace tavelo
