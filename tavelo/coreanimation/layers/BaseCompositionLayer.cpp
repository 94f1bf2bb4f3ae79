/*
 * Builds composition layers as a shell around one contents layer: the shell takes the blend mode,
 * while sublayers, masks and the layer's own animations go to the contents layer. The contents
 * layer is attached after construction by installContentsAndMask, so a layer must come from make
 * to have it in its tree. When animations are installed, a layer extends the keypath, animates its
 * contents layer, then lets the base class walk on to the children through it. The opaque matte
 * backing is separate and resizes its padding layer at layout.
 */
#include "tavelo/coreanimation/layers/BaseCompositionLayer.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/layers/DropShadowAnimations.hpp"
#include "tavelo/coreanimation/layers/MaskCompositionLayer.hpp"
#include "tavelo/coreanimation/layers/TransformAnimations.hpp"
#include "tavelo/coreanimation/layers/VisibilityAnimation.hpp"
#include "tavelo/model/Transform.hpp"


namespace tavelo {

BaseCompositionLayer::BaseCompositionLayer(std::shared_ptr<const LayerModel> model)
    : baseLayerModel_(std::move(model)) {
    // Read through the member, since `model` has been moved from and is null here.
    if (const auto filter = compositingFilterName(baseLayerModel_->blendMode)) {
        setCompositingFilter(std::string(*filter));
    }
    setName(baseLayerModel_->name);
    contentsLayer_->setName(baseLayerModel_->name + " (Content)");
}

// A copy shares the model but gets a fresh, unattached contents layer from the member initialiser.
BaseCompositionLayer::BaseCompositionLayer(InitLayer tag, const CALayer& layer) : BaseAnimationLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const BaseCompositionLayer*>(&layer)) baseLayerModel_ = other->baseLayerModel_;
}

std::shared_ptr<CALayer> BaseCompositionLayer::clonePresentation() const {
    return std::make_shared<BaseCompositionLayer>(InitLayer{}, *this);
}

void BaseCompositionLayer::installContentsAndMask() {
    CALayer::addSublayer(contentsLayer_);
    if (!rendersOwnContent() || !baseLayerModel_->masks) return;
    std::vector<std::shared_ptr<const Mask>> masks;
    for (const auto& mask : *baseLayerModel_->masks) {
        // Masks of mode none are dropped, and if no others remain, no mask layer is set at all.
        if (mask->mode != MaskMode::none) masks.push_back(mask);
    }
    if (!masks.empty()) contentsLayer_->setMask(MaskCompositionLayer::make(masks));
}

void BaseCompositionLayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    // The contents layer has to go to the base class, or it would be added to itself.
    if (layer == contentsLayer_) {
        CALayer::addSublayer(layer);
    } else {
        contentsLayer_->addSublayer(layer);
    }
}

void BaseCompositionLayer::installAnimations(const LayerAnimationContext& context) {
    const LayerAnimationContext layerContext = context.addingKeypathComponent(baseLayerModel_->name);
    addOwnAnimations(layerContext);
    // With a null layer N above a layer A, A's keypath starts at A, though N's own transform is
    // still looked up under N.
    BaseAnimationLayer::installAnimations(rendersOwnContent() ? layerContext : context);
}

void BaseCompositionLayer::addOwnAnimations(const LayerAnimationContext& context) {
    const LayerAnimationContext transformContext = context.addingKeypathComponent("Transform");
    const Transform& transform = *baseLayerModel_->transform;
    addTransformAnimations(*contentsLayer_, transform, transformContext);
    // A layer without content of its own passes on its movement but not its opacity, so fading a
    // parent leaves its children visible.
    if (!rendersOwnContent()) return;

    if (transform.opacity) {
        // The model holds opacity in percent: 50 becomes 0.5.
        addAnimation<TaveloVector1D, CGFloat>(*contentsLayer_, LayerProperty<CGFloat>::opacity(), *transform.opacity,
                                              [](const TaveloVector1D& v) -> CGFloat { return v.value / 100; },
                                              transformContext);
    }
    addVisibilityAnimation(*contentsLayer_, baseLayerModel_->inFrame, baseLayerModel_->outFrame, context);

    if (const DropShadowModel* shadow = dropShadow(*baseLayerModel_)) {
        addDropShadowAnimations(*contentsLayer_, *shadow, context);
    }
}

std::shared_ptr<CALayer> TransformLayer::clonePresentation() const {
    return std::make_shared<TransformLayer>(InitLayer{}, *this);
}

std::shared_ptr<InfiniteOpaqueAnimationLayer> InfiniteOpaqueAnimationLayer::make() {
    auto layer = std::make_shared<InfiniteOpaqueAnimationLayer>();
    layer->addSublayer(layer->additionalPaddingLayer_);
    return layer;
}

std::shared_ptr<CALayer> InfiniteOpaqueAnimationLayer::clonePresentation() const {
    return std::make_shared<InfiniteOpaqueAnimationLayer>(InitLayer{}, *this);
}

void InfiniteOpaqueAnimationLayer::layoutSublayers() {
    // The base class first gives the padding layer anchor (0, 0) and these bounds, which the
    // transform below relies on.
    BaseAnimationLayer::layoutSublayers();
    setMasksToBounds(false);
    additionalPaddingLayer_->setBackgroundColor(backgroundColor());
    const double p = kExtendedContentPadding;
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
        // Scaling applies before the move: a width of 100 is scaled by 201 to 20,100, then shifted
        // to run from -10,000 to 10,100.
        additionalPaddingLayer_->setTransform(
            CATransform3DScale(CATransform3DMakeTranslation(-p, -p, 0), (w + 2 * p) / w, (h + 2 * p) / h, 1));
        return;
    }
    // Empty bounds cannot be scaled up: the padding layer is given the padded size instead.
    const double width = std::isfinite(w) && w > 0 ? w : 0;
    const double height = std::isfinite(h) && h > 0 ? h : 0;
    additionalPaddingLayer_->setBounds(CGRect(bounds().origin.x, bounds().origin.y, width + 2 * p, height + 2 * p));
    additionalPaddingLayer_->setTransform(CATransform3DMakeTranslation(-p, -p, 0));
}

} // namespace tavelo
