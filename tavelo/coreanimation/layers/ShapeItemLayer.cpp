/*
 * Draws one path item with the fill, stroke, trim and rounded corners that apply to it. make
 * builds the sublayers first, choosing their structure by which gradient items are present;
 * installAnimations later animates the parts that were built. A gradient fill is a gradient seen
 * through a mask of the shape, with an overlay above it for a plain stroke. Without one, a single
 * shape layer takes both fill and stroke. A gradient stroke adds a further tree on top, in which
 * the outline is the mask.
 */
#include "tavelo/coreanimation/layers/ShapeItemLayer.hpp"

#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/coreanimation/layers/ShapeAnimations.hpp"
#include "tavelo/coreanimation/layers/StrokeAnimations.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/GradientFill.hpp"
#include "tavelo/model/GradientStroke.hpp"
#include "tavelo/model/RoundedCorners.hpp"
#include "tavelo/model/Stroke.hpp"
#include "tavelo/model/Trim.hpp"

#include <algorithm>

namespace tavelo {
namespace {

// A trim of one keyframe from 0 to 100 shows the whole path.
bool isEffective(const Trim& trim) {
    // Values are compared only for a lone keyframe: a start with two keyframes, both 0, still
    // counts as effective. Both groups must be present.
    const auto& start = trim.start->keyframes();
    const auto& end = trim.end->keyframes();
    return !(start.size() == 1 && start.front().value.value == 0 && end.size() == 1 && end.front().value.value == 100);
}

} // namespace

LayerAnimationContext addingKeypathComponents(const LayerAnimationContext& context, const ShapeItemLayerItem& item) {
    LayerAnimationContext result = context;
    // Each step yields a new context, so the caller's stays as it was. A group path of A and B
    // with an item named C adds A, B, C in that order.
    for (const std::string& component : item.groupPath) result = result.addingKeypathComponent(component);
    return result.addingKeypathComponent(item.item->name);
}

std::shared_ptr<ShapeItemLayer> ShapeItemLayer::make(Item shape, std::vector<Item> otherItems,
                                                     const LayerContext& context) {
    if (!drawsPath(*shape.item)) context.reportCompatibilityIssue(CompatibilityMessage::shapeItemLayerPath);
    // Only `shape` is ever drawn as a path; the other items are searched just for fills, strokes,
    // trims and rounded corners.
    if (std::any_of(otherItems.begin(), otherItems.end(), [](const Item& entry) { return drawsPath(*entry.item); })) {
        context.reportCompatibilityIssue(CompatibilityMessage::shapeItemLayerPath);
    }
    // Both arguments are moved from here on, so the lookups below go through the layer, and the
    // pointers they return point into its own list.
    auto layer = std::make_shared<ShapeItemLayer>(std::move(shape), std::move(otherItems));
    // A gradient fill takes the place of the solid layer, so make sets exactly one of the two. The
    // gradient stroke is independent of that choice and, being added last, lies on top.
    if (const Item* fill = layer->first<GradientFill>()) {
        layer->setupGradientFillLayers(static_cast<const GradientFill&>(*fill->item));
    } else {
        layer->setupSolidFillLayer();
    }
    if (const Item* stroke = layer->first<GradientStroke>()) {
        layer->setupGradientStrokeLayers(static_cast<const GradientStroke&>(*stroke->item));
    }
    return layer;
}

ShapeItemLayer::ShapeItemLayer(Item shape, std::vector<Item> otherItems)
    : shape_(std::move(shape)), otherItems_(std::move(otherItems)) {}

ShapeItemLayer::ShapeItemLayer(InitLayer tag, const CALayer& layer) : BaseAnimationLayer(tag, layer) {
    if (const auto* other = dynamic_cast<const ShapeItemLayer*>(&layer)) {
        shape_ = other->shape_;
        otherItems_ = other->otherItems_;
    }
}

std::shared_ptr<CALayer> ShapeItemLayer::clonePresentation() const {
    return std::make_shared<ShapeItemLayer>(InitLayer{}, *this);
}

template <typename T>
const ShapeItemLayer::Item* ShapeItemLayer::first() const {
    // The first exact match in list order wins, which lets callers cast the item statically. The
    // pointer stays valid only as long as otherItems_ is not changed.
    const auto found = std::find_if(otherItems_.begin(), otherItems_.end(),
                                    [](const Item& entry) { return isExactly<T>(*entry.item); });
    return found == otherItems_.end() ? nullptr : &*found;
}

void ShapeItemLayer::setupSolidFillLayer() {
    solidFill_ = CAShapeLayer::make();
    addSublayer(solidFill_);
    // A CAShapeLayer fills with opaque black by default, so a shape with only a stroke would
    // otherwise come out solid black.
    if (!first<Fill>()) solidFill_->setFillColor(nullptr);
}

void ShapeItemLayer::setupGradientFillLayers(const GradientShapeItem& gradient) {
    GradientLayers layers{GradientRenderLayer::make(), nullptr, CAShapeLayer::make(), CAShapeLayer::make()};
    auto container = BaseAnimationLayer::make();
    // The gradient gets a masked layer of its own inside the container because a stroke is centred
    // on the path. Under the same mask, a stroke 10 wide would lose its outer 5; as a sibling, the
    // overlay keeps its full width.
    auto masked = BaseAnimationLayer::make();
    // A mask counts only by its alpha, so any opaque colour would do.
    layers.shapeMaskLayer->setFillColor(configuredCGColor(TaveloColor(0, 0, 0, 1)));
    masked->setMask(layers.shapeMaskLayer);
    masked->addSublayer(layers.gradientColorLayer);
    container->addSublayer(masked);
    // The default black fill would hide the gradient underneath.
    layers.overlayLayer->setFillColor(nullptr);
    container->addSublayer(layers.overlayLayer);
    addSublayer(container);
    // Transparency is drawn by a second gradient that masks the first, and is built only when the
    // gradient has an alpha component.
    if (hasAlphaComponent(gradient)) {
        layers.gradientAlphaLayer = GradientRenderLayer::make();
        layers.gradientColorLayer->setMask(layers.gradientAlphaLayer);
    }
    gradientFill_ = std::move(layers);
}

void ShapeItemLayer::setupGradientStrokeLayers(const GradientShapeItem& gradient) {
    GradientLayers layers{GradientRenderLayer::make(), nullptr, CAShapeLayer::make(), nullptr};
    auto container = BaseAnimationLayer::make();
    // With no fill and an opaque stroke, the mask lets the gradient through along the outline
    // alone. Nothing here has to reach beyond the mask, so it can sit on the container itself.
    layers.shapeMaskLayer->setFillColor(nullptr);
    layers.shapeMaskLayer->setStrokeColor(configuredCGColor(TaveloColor(0, 0, 0, 1)));
    container->setMask(layers.shapeMaskLayer);
    container->addSublayer(layers.gradientColorLayer);
    addSublayer(container);
    if (hasAlphaComponent(gradient)) {
        layers.gradientAlphaLayer = GradientRenderLayer::make();
        layers.gradientColorLayer->setMask(layers.gradientAlphaLayer);
    }
    gradientStroke_ = std::move(layers);
}

void ShapeItemLayer::installAnimations(const LayerAnimationContext& context) {
    BaseAnimationLayer::installAnimations(context);
    if (solidFill_) setupSolidFillAnimations(*solidFill_, context);
    if (gradientFill_) setupGradientFillAnimations(*gradientFill_, context);
    if (gradientStroke_) setupGradientStrokeAnimations(*gradientStroke_, context);
}

void ShapeItemLayer::setupGradientFillAnimations(const GradientLayers& layers, const LayerAnimationContext& context) {
    const Item* rounded = first<RoundedCorners>();
    const auto* corners = rounded ? static_cast<const RoundedCorners*>(rounded->item.get()) : nullptr;
    const LayerAnimationContext shapeContext = addingKeypathComponents(context, shape_);
    // The mask and the overlay need the same path and corners, or the stroke would drift off the
    // edge of the fill. No trim is applied here, so the path is used once.
    addPathAnimation(*layers.shapeMaskLayer, *shape_.item, shapeContext, 1, corners);
    addPathAnimation(*layers.overlayLayer, *shape_.item, shapeContext, 1, corners);

    if (const Item* entry = first<GradientFill>()) {
        const auto& fill = static_cast<const GradientFill&>(*entry->item);
        const LayerAnimationContext fillContext = addingKeypathComponents(context, *entry);
        // The fill rule goes on the mask, which is what gives the gradient its shape.
        layers.shapeMaskLayer->setFillRule(
            std::string(fill.fillRule == FillRule::evenOdd ? kCAFillRuleEvenOdd : kCAFillRuleNonZero));
        layers.gradientColorLayer->addGradientAnimations(fill, GradientContentType::rgb, fillContext);
        if (layers.gradientAlphaLayer) {
            layers.gradientAlphaLayer->addGradientAnimations(fill, GradientContentType::alpha, fillContext);
        }
    }
    if (const Item* stroke = first<Stroke>()) {
        addStrokeAnimations(*layers.overlayLayer, static_cast<const Stroke&>(*stroke->item),
                            addingKeypathComponents(context, *stroke));
    }
}

void ShapeItemLayer::setupGradientStrokeAnimations(const GradientLayers& layers, const LayerAnimationContext& context) {
    int pathMultiplier = 1;
    if (const Item* entry = first<Trim>()) {
        // The trim comes before the path because it returns how many times the path must be
        // repeated for it.
        pathMultiplier = addTrimAnimations(*layers.shapeMaskLayer, static_cast<const Trim&>(*entry->item),
                                           addingKeypathComponents(context, *entry));
    }
    const Item* rounded = first<RoundedCorners>();
    addPathAnimation(*layers.shapeMaskLayer, *shape_.item, addingKeypathComponents(context, shape_), pathMultiplier,
                     rounded ? static_cast<const RoundedCorners*>(rounded->item.get()) : nullptr);
    if (const Item* entry = first<GradientStroke>()) {
        const auto& stroke = static_cast<const GradientStroke&>(*entry->item);
        const LayerAnimationContext strokeContext = addingKeypathComponents(context, *entry);
        layers.gradientColorLayer->addGradientAnimations(stroke, GradientContentType::rgb, strokeContext);
        if (layers.gradientAlphaLayer) {
            layers.gradientAlphaLayer->addGradientAnimations(stroke, GradientContentType::alpha, strokeContext);
        }
        addStrokeAnimations(*layers.shapeMaskLayer, stroke, strokeContext);
        // The gradient carries the stroke's opacity; on the outline that cuts it out as well, it
        // would apply twice.
        layers.shapeMaskLayer->removeAnimation("opacity");
        // Removing the animation does not reset the layer's own opacity, so that is set back as
        // well. A stroke at 50 percent would otherwise show at 0.5 × 0.5 = 0.25.
        layers.shapeMaskLayer->setOpacity(1);
    }
}

void ShapeItemLayer::setupSolidFillAnimations(CAShapeLayer& shapeLayer, const LayerAnimationContext& context) {
    int pathMultiplier = 1;
    // Loops instead of using first, since the first trim may have no effect: with trims of 0 to
    // 100 and then 0 to 50, the second is used. Later ones are not looked at.
    for (const Item& entry : otherItems_) {
        if (!isExactly<Trim>(*entry.item)) continue;
        const auto& trim = static_cast<const Trim&>(*entry.item);
        if (!isEffective(trim)) continue;
        const LayerAnimationContext trimContext = addingKeypathComponents(context, entry);
        pathMultiplier = addTrimAnimations(shapeLayer, trim, trimContext);
        // A shape layer can trim its stroke but not its fill, so having both is reported under the
        // trim's key path.
        if (first<Fill>()) trimContext.reportCompatibilityIssue(CompatibilityMessage::trimsOnFills);
        break;
    }

    const Item* rounded = first<RoundedCorners>();
    // One path serves both fill and stroke, repeated as often as the trim above asked, or once
    // without an effective trim.
    addPathAnimation(shapeLayer, *shape_.item, addingKeypathComponents(context, shape_), pathMultiplier,
                     rounded ? static_cast<const RoundedCorners*>(rounded->item.get()) : nullptr);
    if (const Item* fill = first<Fill>()) {
        addFillAnimations(shapeLayer, static_cast<const Fill&>(*fill->item), addingKeypathComponents(context, *fill));
    }
    // The layer paints its stroke over its fill, whichever of the two items comes first in the
    // list.
    if (const Item* stroke = first<Stroke>()) {
        addStrokeAnimations(shapeLayer, static_cast<const Stroke&>(*stroke->item),
                            addingKeypathComponents(context, *stroke));
    }
}

} // namespace tavelo
