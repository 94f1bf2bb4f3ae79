#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/coreanimation/layers/BaseAnimationLayer.hpp"
#include "tavelo/coreanimation/layers/GradientRenderLayer.hpp"
#include "tavelo/coreanimation/layers/LayerContext.hpp"
#include "tavelo/coreanimation/layers/ShapeRenderGroup.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tavelo {

// The context for animating one item: its group path, then its name (empty or not).
LayerAnimationContext addingKeypathComponents(const LayerAnimationContext& context, const ShapeItemLayerItem& item);

// Draws one path item with the fills, strokes and modifiers of its render group, through one shape
// layer that carries the path, the solid fill and the solid stroke, or a gradient cut to the
// fill area by the path; a gradient stroke is a gradient cut to the stroke outline, above.
class ShapeItemLayer final : public BaseAnimationLayer {
public:
    using Item = ShapeItemLayerItem;

    // A gradient, its alpha mask where some alpha is below 0.999, the path that cuts it out, and
    // for a gradient fill the solid stroke drawn above it.
    struct GradientLayers {
        std::shared_ptr<GradientRenderLayer> gradientColorLayer;
        std::shared_ptr<GradientRenderLayer> gradientAlphaLayer;
        std::shared_ptr<CAShapeLayer> shapeMaskLayer;
        std::shared_ptr<CAShapeLayer> overlayLayer;
    };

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
    // In place of the solid fill layer when the render group has a gradient fill.
    const std::optional<GradientLayers>& gradientFillLayers() const noexcept { return gradientFill_; }
    const std::optional<GradientLayers>& gradientStrokeLayers() const noexcept { return gradientStroke_; }

    void installAnimations(const LayerAnimationContext& context) override;

private:
    void setupSolidFillLayer();
    void setupSolidFillAnimations(CAShapeLayer& shapeLayer, const LayerAnimationContext& context);
    void setupGradientFillLayers(const GradientShapeItem& gradient);
    void setupGradientStrokeLayers(const GradientShapeItem& gradient);
    void setupGradientFillAnimations(const GradientLayers& layers, const LayerAnimationContext& context);
    void setupGradientStrokeAnimations(const GradientLayers& layers, const LayerAnimationContext& context);
    // The first other item of exactly class T.
    template <typename T>
    const Item* first() const;

    Item shape_;
    std::vector<Item> otherItems_;
    std::shared_ptr<CAShapeLayer> solidFill_;
    std::optional<GradientLayers> gradientFill_;
    std::optional<GradientLayers> gradientStroke_;
};

} // namespace tavelo
