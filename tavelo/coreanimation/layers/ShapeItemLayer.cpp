#include "tavelo/coreanimation/layers/ShapeItemLayer.hpp"

#include "tavelo/coreanimation/layers/ShapeAnimations.hpp"
#include "tavelo/coreanimation/layers/StrokeAnimations.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/GradientFill.hpp"
#include "tavelo/model/GradientStroke.hpp"
#include "tavelo/model/RoundedCorners.hpp"
#include "tavelo/model/Stroke.hpp"
#include "tavelo/model/Trim.hpp"

#include <algorithm>
#include <typeinfo>

namespace tavelo {
namespace {

// A trim of one keyframe from 0 to 100 shows the whole path.
bool isEffective(const Trim& trim) {
    const auto& start = trim.start->keyframes();
    const auto& end = trim.end->keyframes();
    return !(start.size() == 1 && start.front().value.value == 0 && end.size() == 1 && end.front().value.value == 100);
}

} // namespace

LayerAnimationContext addingKeypathComponents(const LayerAnimationContext& context, const ShapeItemLayerItem& item) {
    LayerAnimationContext result = context;
    for (const std::string& component : item.groupPath) result = result.addingKeypathComponent(component);
    return result.addingKeypathComponent(item.item->name);
}

std::shared_ptr<ShapeItemLayer> ShapeItemLayer::make(Item shape, std::vector<Item> otherItems,
                                                     const LayerContext& context) {
    if (!drawsPath(*shape.item)) context.reportCompatibilityIssue(CompatibilityMessage::shapeItemLayerPath);
    if (std::any_of(otherItems.begin(), otherItems.end(), [](const Item& entry) { return drawsPath(*entry.item); })) {
        context.reportCompatibilityIssue(CompatibilityMessage::shapeItemLayerPath);
    }
    // Gradients need arrangements of their own, which this engine does not build yet.
    if (std::any_of(otherItems.begin(), otherItems.end(), [](const Item& entry) {
            return typeid(*entry.item) == typeid(GradientFill) || typeid(*entry.item) == typeid(GradientStroke);
        })) {
        context.reportCompatibilityIssue(CompatibilityMessage::gradientsNotBuilt);
    }
    auto layer = std::make_shared<ShapeItemLayer>(std::move(shape), std::move(otherItems));
    layer->setupSolidFillLayer();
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
    const auto found = std::find_if(otherItems_.begin(), otherItems_.end(),
                                    [](const Item& entry) { return typeid(*entry.item) == typeid(T); });
    return found == otherItems_.end() ? nullptr : &*found;
}

void ShapeItemLayer::setupSolidFillLayer() {
    solidFill_ = CAShapeLayer::make();
    addSublayer(solidFill_);
    if (!first<Fill>()) solidFill_->setFillColor(nullptr);
}

void ShapeItemLayer::installAnimations(const LayerAnimationContext& context) {
    BaseAnimationLayer::installAnimations(context);
    if (solidFill_) setupSolidFillAnimations(*solidFill_, context);
}

void ShapeItemLayer::setupSolidFillAnimations(CAShapeLayer& shapeLayer, const LayerAnimationContext& context) {
    int pathMultiplier = 1;
    for (const Item& entry : otherItems_) {
        if (typeid(*entry.item) != typeid(Trim)) continue;
        const auto& trim = static_cast<const Trim&>(*entry.item);
        if (!isEffective(trim)) continue;
        const LayerAnimationContext trimContext = addingKeypathComponents(context, entry);
        pathMultiplier = addTrimAnimations(shapeLayer, trim, trimContext);
        if (first<Fill>()) trimContext.reportCompatibilityIssue(CompatibilityMessage::trimsOnFills);
        break;
    }

    const Item* rounded = first<RoundedCorners>();
    addPathAnimation(shapeLayer, *shape_.item, addingKeypathComponents(context, shape_), pathMultiplier,
                     rounded ? static_cast<const RoundedCorners*>(rounded->item.get()) : nullptr);
    if (const Item* fill = first<Fill>()) {
        addFillAnimations(shapeLayer, static_cast<const Fill&>(*fill->item), addingKeypathComponents(context, *fill));
    }
    if (const Item* stroke = first<Stroke>()) {
        addStrokeAnimations(shapeLayer, static_cast<const Stroke&>(*stroke->item),
                            addingKeypathComponents(context, *stroke));
    }
}

} // namespace tavelo
