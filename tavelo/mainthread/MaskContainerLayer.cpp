/*
 * Turns a layer's masks into nested layers whose combined alpha does the masking. The container
 * works out the nesting once, when it is built, from the order and modes of the masks. After that,
 * updateMask on the single mask layers changes just their opacity and path, never the nesting.
 */
#include "tavelo/mainthread/MaskContainerLayer.hpp"

#include "tavelo/api/ConfiguredColor.hpp"

namespace tavelo {

namespace {

// Far beyond any layer: the even-odd rule turns a shape inside it into a hole.
constexpr CGFloat kInvertedMaskExtent = 10'000'000;

} // namespace

MaskNodeProperties::MaskNodeProperties(const Mask& mask)
    : NodePropertyMap("Mask"), mode(mask.mode), inverted(mask.inverted),
      opacity(add("Opacity", makeNodeProperty(*mask.opacity))), shape(add("Shape", makeNodeProperty(*mask.shape))),
      expansion(add("Expansion", makeNodeProperty(*mask.expansion))) {}

MaskMode effectiveMaskMode(MaskMode mode) noexcept {
    switch (mode) {
    case MaskMode::lighten: return MaskMode::add;
    case MaskMode::difference: return MaskMode::intersect;
    default: return mode;
    }
}

MaskLayer::MaskLayer(const Mask& mask) : properties_(std::make_shared<MaskNodeProperties>(mask)) {
    addSublayer(maskLayer_);
    setAnchorPoint(CGPoint{0, 0});
    // Both colours are fully opaque, so the choice between them makes no difference to masking,
    // which goes by alpha.
    maskLayer_->setFillColor(
        configuredCGColor(mask.mode == MaskMode::add ? TaveloColor(1, 0, 0, 1) : TaveloColor(0, 1, 0, 1)));
    maskLayer_->setFillRule(std::string(kCAFillRuleEvenOdd));
    // A null action turns off the implicit fade, so an opacity set for a frame shows in that
    // frame.
    setActions({{"opacity", nullptr}});
}

void MaskLayer::updateMask(CGFloat frame, bool forced) {
    if (properties_->opacity->requiresUpdate(frame) || forced) {
        properties_->opacity->refreshValue(frame);
        setOpacity(static_cast<float>(properties_->opacity->typedContainer().outputValue().value));
    }
    // Opacity has been handled above on its own, so a mask that only fades keeps its path and
    // skips the rebuild.
    if (!properties_->shape->requiresUpdate(frame) && !forced) return;
    properties_->shape->refreshValue(frame);
    properties_->expansion->refreshValue(frame);
    auto shapePath = properties_->shape->typedContainer().outputValue().cgPath();
    const MaskMode mode = effectiveMaskMode(properties_->mode);
    // These cases cover everything outside the shape. With a square from 0 to 100, the point 50,
    // 50 lies inside both the rectangle and the square, an even count, and stays empty; 200, 200
    // lies in the rectangle alone and is filled. An inverted subtract mask is negated twice and so
    // uses the plain shape.
    if ((mode == MaskMode::subtract && !properties_->inverted) || (mode == MaskMode::add && properties_->inverted)) {
        auto path = CGMutablePath::make();
        path->addRect(CGRect(-kInvertedMaskExtent, -kInvertedMaskExtent, 2 * kInvertedMaskExtent, 2 * kInvertedMaskExtent));
        path->addPath(*shapePath);
        maskLayer_->setPath(path);
    } else {
        maskLayer_->setPath(shapePath);
    }
}

MaskContainerLayer::MaskContainerLayer(const std::vector<std::shared_ptr<const Mask>>& masks) {
    setAnchorPoint(CGPoint{0, 0});
    auto container = CALayer::make();
    bool firstMask = true;
    for (const auto& mask : masks) {
        auto layer = std::make_shared<MaskLayer>(*mask);
        maskLayers_.push_back(layer);
        const MaskMode mode = effectiveMaskMode(mask->mode);
        // Such a mask stays in maskLayers_ but adds nothing to the tree.
        if (mode == MaskMode::none) continue;
        if (mode == MaskMode::add || firstMask) {
            container->addSublayer(layer);
            firstMask = false;
        } else {
            // The clip closes over what has been gathered so far, and a new outer layer takes over
            // as the container. For add A, subtract B, add C, the inner layer holds A masked by B,
            // and C goes into the outer one, giving A without B, plus all of C.
            container->setMask(layer);
            auto outer = CALayer::make();
            outer->addSublayer(container);
            container = std::move(outer);
        }
    }
    addSublayer(container);
}

} // namespace tavelo
