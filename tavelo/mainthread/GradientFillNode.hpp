#pragma once

#include "tavelo/mainthread/GradientDrawing.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/RenderNode.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/GradientFill.hpp"

namespace tavelo {

// "Opacity" (percent), "Start Point", "End Point", "Colors".
class GradientFillProperties final : public NodePropertyMap {
public:
    explicit GradientFillProperties(const GradientFill& gradientFill);

    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> startPoint;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> endPoint;
    const std::shared_ptr<NodeProperty<std::vector<double>>> colors;
    const GradientType gradientType;
    const std::int64_t numberOfColors;
    const FillRule fillRule;
};

// Draws its gradient in the shape's coordinates; the render layer masks it to the path.
class GradientFillLayer final : public CALayer {
public:
    GradientFillLayer() = default;
    // The presentation copy does not take the gradient: the model layer draws it.
    GradientFillLayer(InitLayer tag, const GradientFillLayer& layer) : CALayer(tag, layer) {}

    std::shared_ptr<CALayer> clonePresentation() const override;

    const GradientValues& values() const noexcept { return values_; }
    // Every new value redraws the layer.
    void setValues(GradientValues values);

    void draw(CGContext& context) override;

private:
    GradientValues values_;
};

// Fills the path with a gradient through a gradient layer below its render layer's shape
// layer, masked by a shape layer of the path.
class GradientFillRenderer final : public Renderable {
public:
    explicit GradientFillRenderer(std::shared_ptr<NodeOutput> parent);

    bool shouldRenderInContext() const noexcept override { return false; }
    void installSublayers(CAShapeLayer& layer) override;
    void configureShapeLayer(CAShapeLayer& layer) override;

    const GradientValues& values() const noexcept { return values_; }
    CGFloat opacity() const noexcept { return opacity_; }
    // Every new value is a change to show.
    void setValues(GradientValues values);
    void setOpacity(CGFloat opacity);

    const std::shared_ptr<GradientFillLayer>& gradientLayer() const noexcept { return gradientLayer_; }
    const std::shared_ptr<CAShapeLayer>& maskLayer() const noexcept { return maskLayer_; }

private:
    GradientValues values_;
    CGFloat opacity_ = 0;
    std::shared_ptr<GradientFillLayer> gradientLayer_ = std::make_shared<GradientFillLayer>();
    std::shared_ptr<CAShapeLayer> maskLayer_ = CAShapeLayer::make();
};

class GradientFillNode final : public RenderNode {
public:
    GradientFillNode(std::shared_ptr<AnimatorNode> parentNode, const GradientFill& gradientFill);

    std::shared_ptr<Renderable> renderer() const override { return fillRender_; }
    const std::shared_ptr<GradientFillRenderer>& fillRender() const noexcept { return fillRender_; }
    const GradientFillProperties& fillProperties() const noexcept { return *fillProperties_; }

    void regenerateOutput(CGFloat frame) override;

private:
    GradientFillNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<GradientFillProperties> properties);

    std::shared_ptr<GradientFillRenderer> fillRender_;
    std::shared_ptr<GradientFillProperties> fillProperties_;
};

// The gradient values of a gradient item's current property values.
GradientValues gradientValues(const NodeProperty<TaveloVector3D>& start, const NodeProperty<TaveloVector3D>& end,
                              const NodeProperty<std::vector<double>>& colors, GradientType type,
                              std::int64_t numberOfColors);

} // namespace tavelo
