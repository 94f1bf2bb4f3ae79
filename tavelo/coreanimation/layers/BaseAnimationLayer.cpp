#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"

namespace tavelo {

std::shared_ptr<CALayer> BaseAnimationLayer::clonePresentation() const {
    return std::make_shared<BaseAnimationLayer>(InitLayer{}, *this);
}

void BaseAnimationLayer::installAnimations(const LayerAnimationContext& context) {
    for (const auto& layer : sublayersAndMask()) {
        if (auto* animationLayer = dynamic_cast<AnimationLayer*>(layer.get())) {
            animationLayer->installAnimations(context);
        }
    }
}

std::vector<std::shared_ptr<CALayer>> BaseAnimationLayer::sublayersAndMask() const {
    std::vector<std::shared_ptr<CALayer>> layers = sublayers();
    if (mask()) layers.push_back(mask());
    return layers;
}

void BaseAnimationLayer::layoutSublayers() {
    CALayer::layoutSublayers();
    for (const auto& layer : sublayersAndMask()) {
        layoutManagedSublayer(*layer);
    }
}

void layoutManagedSublayer(CALayer& sublayer) {
    // A mask has no superlayer; it is drawn in the space of the layer it masks and fills that
    // layer, so that the layers inside it get the sizes their anchor points are measured in.
    auto superlayer = sublayer.superlayer();
    if (!superlayer) superlayer = sublayer.maskedLayer();
    if (!superlayer) return;
    if (auto* custom = dynamic_cast<CustomLayoutLayer*>(&sublayer)) {
        custom->layoutInSuperlayer(superlayer->bounds());
        return;
    }
    sublayer.setAnchorPoint(CGPoint{0, 0});
    sublayer.setBounds(superlayer->bounds());
}

} // namespace tavelo
