#pragma once

#include "tavelo/mainthread/DashProperties.hpp"
#include "tavelo/mainthread/GradientDrawing.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/RenderNode.hpp"
#include "tavelo/mainthread/StrokeRenderer.hpp"
#include "tavelo/model/GradientStroke.hpp"

namespace tavelo {

// "Opacity" (percent), "Start Point", "End Point", "Colors", "Stroke Width", "Dashes",
// "Dash Phase".
class GradientStrokeProperties final : public NodePropertyMap {
public:
    explicit GradientStrokeProperties(const GradientStroke& gradientStroke);

    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> startPoint;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> endPoint;
    const std::shared_ptr<NodeProperty<std::vector<double>>> colors;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> width;
    const DashProperties dashes;
    const LineCap lineCap;
    const LineJoin lineJoin;
    const CGFloat miterLimit;
    const GradientType gradientType;
    const std::int64_t numberOfColors;

private:
    GradientStrokeProperties(const GradientStroke& gradientStroke, DashProperties dashes);
};

// Fills the context's current path with a gradient, at its opacity.
class LegacyGradientFillRenderer final : public Renderable {
public:
    using Renderable::Renderable;

    bool shouldRenderInContext() const noexcept override { return true; }
    void draw(CGContext& context) override;

    const GradientValues& values() const noexcept { return values_; }
    CGFloat opacity() const noexcept { return opacity_; }
    // Every new value is a change to show.
    void setValues(GradientValues values);
    void setOpacity(CGFloat opacity);

private:
    GradientValues values_;
    CGFloat opacity_ = 0;
};

// Strokes the path with a gradient: the stroke's outline with the line settings of an inner
// stroke renderer, filled by an inner gradient renderer.
class GradientStrokeRenderer final : public Renderable {
public:
    explicit GradientStrokeRenderer(std::shared_ptr<NodeOutput> parent);

    bool shouldRenderInContext() const noexcept override { return true; }
    CGRect drawingBounds(const CGRect& rect) const override;
    void draw(CGContext& context) override;

    // A change of the inner renderers is a change too.
    bool outputChanged(CGFloat frame) override;
    bool renderChanged(CGFloat frame) override;

    const std::shared_ptr<StrokeRenderer>& strokeRender() const noexcept { return strokeRender_; }
    const std::shared_ptr<LegacyGradientFillRenderer>& gradientRender() const noexcept { return gradientRender_; }

private:
    std::shared_ptr<StrokeRenderer> strokeRender_ = std::make_shared<StrokeRenderer>(nullptr);
    std::shared_ptr<LegacyGradientFillRenderer> gradientRender_ = std::make_shared<LegacyGradientFillRenderer>(nullptr);
};

class GradientStrokeNode final : public RenderNode {
public:
    GradientStrokeNode(std::shared_ptr<AnimatorNode> parentNode, const GradientStroke& gradientStroke);

    std::shared_ptr<Renderable> renderer() const override { return strokeRender_; }
    const std::shared_ptr<GradientStrokeRenderer>& strokeRender() const noexcept { return strokeRender_; }
    const GradientStrokeProperties& strokeProperties() const noexcept { return *strokeProperties_; }

    void regenerateOutput(CGFloat frame) override;

private:
    GradientStrokeNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<GradientStrokeProperties> properties);

    std::shared_ptr<GradientStrokeRenderer> strokeRender_;
    std::shared_ptr<GradientStrokeProperties> strokeProperties_;
};

} // namespace tavelo
