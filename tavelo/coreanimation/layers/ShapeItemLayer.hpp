#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/coreanimation/layers/ShapeRenderGroup.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace tavelo {

namespace CompatibilityMessage {
inline constexpr std::string_view gradientsNotBuilt =
    "The Core Animation rendering engine doesn't support gradient fills and strokes yet";
} // namespace CompatibilityMessage

// The context for animating one item: its group path, then its name (empty or not).
LayerAnimationContext addingKeypathComponents(const LayerAnimationContext& context, const ShapeItemLayerItem& item);

// Draws one path item with the fills, strokes and modifiers of its render group, through one shape
// layer that carries the path, the solid fill and the solid stroke.
class ShapeItemLayer final : public BaseAnimationLayer {
public:
    using Item = ShapeItemLayerItem;

    // Reports a shape that draws no path, and other items that do (abort mode throws).
    static std::shared_ptr<ShapeItemLayer> make(Item shape, std::vector<Item> otherItems, const LayerContext& context);

    ShapeItemLayer(Item shape, std::vector<Item> otherItems);
    // A presentation copy: the items, no sublayer of its own to animate.
    ShapeItemLayer(InitLayer tag, const CALayer& layer);
    std::shared_ptr<CALayer> clonePresentation() const override;

    const Item& shape() const noexcept { return shape_; }
    const std::vector<Item>& otherItems() const noexcept { return otherItems_; }
    // Null on a presentation copy.
    const std::shared_ptr<CAShapeLayer>& solidFillLayer() const noexcept { return solidFill_; }

    void installAnimations(const LayerAnimationContext& context) override;

private:
    void setupSolidFillLayer();
    void setupSolidFillAnimations(CAShapeLayer& shapeLayer, const LayerAnimationContext& context);
    // The first other item of exactly class T.
    template <typename T>
    const Item* first() const;

    Item shape_;
    std::vector<Item> otherItems_;
    std::shared_ptr<CAShapeLayer> solidFill_;
};

} // namespace tavelo
