/*
 * Gives a layer the transform of one repeater copy, built at construction and turned into
 * animations once the base class has installed its own.
 */
#include "tavelo/coreanimation/layers/RepeaterLayer.hpp"

#include "tavelo/coreanimation/layers/TransformAnimations.hpp"

namespace tavelo {

RepeaterLayer::RepeaterLayer(const Repeater& repeater, std::size_t index) : repeaterTransform_(std::in_place, repeater, index) {}

RepeaterLayer::RepeaterLayer(InitLayer tag, const CALayer& layer) : BaseAnimationLayer(tag, layer) {
    // A source of another class leaves the transform empty, and installAnimations then adds no
    // transform.
    if (const auto* other = dynamic_cast<const RepeaterLayer*>(&layer)) repeaterTransform_ = other->repeaterTransform_;
}

std::shared_ptr<CALayer> RepeaterLayer::clonePresentation() const {
    return std::make_shared<RepeaterLayer>(InitLayer{}, *this);
}

void RepeaterLayer::installAnimations(const LayerAnimationContext& context) {
    BaseAnimationLayer::installAnimations(context);
    if (repeaterTransform_) addTransformAnimations(*this, *repeaterTransform_, context);
}

} // namespace tavelo
