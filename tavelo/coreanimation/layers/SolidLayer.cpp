/*
 * Draws a rectangle of the model's size through one shape layer. make sets its path and attaches
 * it; the fill colour arrives only when installAnimations runs, as a group with a single value, so
 * that it takes the same addAnimation route as animated colours.
 */
#include "tavelo/coreanimation/layers/SolidLayer.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/core/TaveloColor.hpp"
#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

std::shared_ptr<SolidLayer> SolidLayer::make(std::shared_ptr<const SolidLayerModel> model) {
    auto layer = BaseCompositionLayer::make<SolidLayer>(std::move(model));
    // The model was moved away above, so its size is read back through the layer.
    layer->shapeLayer_->setPath(CGPath::make(CGRect(0, 0, layer->solidLayer_->width, layer->solidLayer_->height)));
    layer->addSublayer(layer->shapeLayer_);
    return layer;
}

SolidLayer::SolidLayer(std::shared_ptr<const SolidLayerModel> model) : BaseCompositionLayer(model), solidLayer_(model) {}

SolidLayer::SolidLayer(InitLayer tag, const CALayer& layer) : BaseCompositionLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const SolidLayer*>(&layer)) solidLayer_ = other->solidLayer_;
}

std::shared_ptr<CALayer> SolidLayer::clonePresentation() const {
    return std::make_shared<SolidLayer>(InitLayer{}, *this);
}

void SolidLayer::installAnimations(const LayerAnimationContext& context) {
    BaseCompositionLayer::installAnimations(context);
    // The layer's name joins the keypath here, after the base class has used the context without
    // it.
    const LayerAnimationContext solidContext = context.addingKeypathComponent(solidLayer_->name);
    const HexColorComponents rgb = hexColorComponents(solidLayer_->colorHex);
    // The alpha is fixed at 1; only red, green and blue come from the hex string.
    const KeyframeGroup<TaveloColor> color(TaveloColor(rgb.red, rgb.green, rgb.blue, 1.0));
    addAnimation<TaveloColor, CGColorRef>(*shapeLayer_, LayerProperty<CGColorRef>::fillColor(), color,
                                          [](const TaveloColor& c) -> CGColorRef { return configuredCGColor(c); }, solidContext);
}

} // namespace tavelo
