/*
 * Builds one mask out of a layer's list of masks. The modes are first reduced to those this engine
 * can combine, then make nests containers so that adding masks unite and the others cut away from
 * what came before. Subtraction is done by inverting the path, which needs the even-odd fill rule
 * that MaskLayer sets.
 */
#include "tavelo/coreanimation/layers/MaskCompositionLayer.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/PathValue.hpp"

namespace tavelo {

MaskMode usableMode(MaskMode mode) noexcept {
    switch (mode) {
    case MaskMode::lighten: return MaskMode::add;
    case MaskMode::difference: return MaskMode::intersect;
    default: return mode;
    }
}

// The mode is reduced first, so an inverted lighten mask counts as an inverted add. For subtract,
// the mask's own inversion cancels the one that subtracting needs.
bool shouldInvert(const Mask& mask) noexcept {
    const MaskMode mode = usableMode(mask.mode);
    return (mode == MaskMode::subtract && !mask.inverted) || (mode == MaskMode::add && mask.inverted);
}

CGPathRef invertedPath(const CGPathRef& path, bool inverted) {
    if (!inverted) return path;
    const auto result = CGMutablePath::make();
    // A point inside the path is enclosed twice, by the square and by the path, so even-odd leaves
    // it empty; a point outside is enclosed once and filled. With a null path the whole square is
    // filled.
    result->addRect(CGRect(-kInvertedMaskExtent, -kInvertedMaskExtent, 2 * kInvertedMaskExtent, 2 * kInvertedMaskExtent));
    if (path) result->addPath(*path);
    return result;
}

MaskCompositionLayer::MaskLayer::MaskLayer(std::shared_ptr<const Mask> mask) : maskModel_(std::move(mask)) {
    setFillRule(std::string(kCAFillRuleEvenOdd));
}

MaskCompositionLayer::MaskLayer::MaskLayer(InitLayer tag, const CALayer& layer) : CAShapeLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const MaskLayer*>(&layer)) maskModel_ = other->maskModel_;
}

std::shared_ptr<CALayer> MaskCompositionLayer::MaskLayer::clonePresentation() const {
    return std::make_shared<MaskLayer>(InitLayer{}, *this);
}

void MaskCompositionLayer::MaskLayer::installAnimations(const LayerAnimationContext& context) {
    if (!maskModel_->shape) return;
    const bool invert = shouldInvert(*maskModel_);
    const auto path = [invert](const BezierPath& shape) -> CGPathRef { return invertedPath(cgPath(shape, 1), invert); };
    const auto animation = keyframeGroupAnimation<BezierPath, CGPathRef>(*this, LayerProperty<CGPathRef>::path(),
                                                                         *maskModel_->shape, path, context);
    if (animation) add(wrappedForPlayback(animation, context, *this), "path");
}

// For add A, add B, intersect C, add D, the first container holds A and B, C becomes its mask, and
// a second container holds the result and then D: A or B within C, together with D.
std::shared_ptr<MaskCompositionLayer> MaskCompositionLayer::make(const std::vector<std::shared_ptr<const Mask>>& masks) {
    auto layer = std::make_shared<MaskCompositionLayer>();
    for (const auto& mask : masks) layer->maskLayers_.push_back(std::make_shared<MaskLayer>(mask));

    std::shared_ptr<BaseAnimationLayer> container = BaseAnimationLayer::make();
    bool first = true;
    for (const auto& maskLayer : layer->maskLayers_) {
        const MaskMode mode = usableMode(maskLayer->maskModel()->mode);
        if (mode == MaskMode::none) continue;
        // The first mask in use has nothing before it to cut, so it is placed as a sublayer
        // whatever its mode. Masks of mode none do not count as first.
        if (mode == MaskMode::add || first) {
            container->addSublayer(maskLayer);
        } else {
            container->setMask(maskLayer);
            auto next = BaseAnimationLayer::make();
            next->addSublayer(container);
            container = std::move(next);
        }
        first = false;
    }
    layer->addSublayer(container);
    return layer;
}

std::shared_ptr<CALayer> MaskCompositionLayer::clonePresentation() const {
    return std::make_shared<MaskCompositionLayer>(InitLayer{}, *this);
}

void MaskCompositionLayer::installAnimations(const LayerAnimationContext& context) {
    // Called on the mask layers directly, because those set with setMask are not among the
    // sublayers of any container.
    for (const auto& maskLayer : maskLayers_) maskLayer->installAnimations(context);
}

void MaskCompositionLayer::layoutSublayers() {
    CALayer::layoutSublayers();
    for (const auto& sublayer : sublayers()) layoutManagedSublayer(*sublayer);
}

} // namespace tavelo
