/*
 * Declares a fill as three cooperating parts: properties that hold the animated values, a renderer
 * that holds the values to show, and a node that moves them from one to the other. The renderer's
 * setters mark a change, and configuring the shape layer ends it.
 */
#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/RenderNode.hpp"
#include "tavelo/model/Fill.hpp"

namespace tavelo {

// "Opacity" (percent), "Color".
class FillNodeProperties final : public NodePropertyMap {
public:
    explicit FillNodeProperties(const Fill& fill);

    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    const std::shared_ptr<NodeProperty<TaveloColor>> color;
    // Fixed by the model and kept out of the property map; the node still passes it on at each
    // regeneration.
    const FillRule type;
};

// Fills the path that reaches it through its render layer's shape layer.
class FillRenderer final : public Renderable {
public:
    using Renderable::Renderable;

    // The shape layer does the drawing from its fill settings, so no pass into a graphics context
    // is asked for.
    bool shouldRenderInContext() const noexcept override { return false; }
    void configureShapeLayer(CAShapeLayer& layer) override;

    const CGColorRef& color() const noexcept { return color_; }
    CGFloat opacity() const noexcept { return opacity_; }
    FillRule fillRule() const noexcept { return fillRule_; }
    // Every new value is a change to show.
    void setColor(CGColorRef color);
    void setOpacity(CGFloat opacity);
    void setFillRule(FillRule rule);

private:
    CGColorRef color_;
    // Stays 0, fully transparent, until the node first regenerates its output.
    CGFloat opacity_ = 0;
    FillRule fillRule_ = FillRule::none;
};

class FillNode final : public RenderNode {
public:
    FillNode(std::shared_ptr<AnimatorNode> parentNode, const Fill& fill);

    std::shared_ptr<Renderable> renderer() const override { return fillRender_; }
    const std::shared_ptr<FillRenderer>& fillRender() const noexcept { return fillRender_; }
    const FillNodeProperties& fillProperties() const noexcept { return *fillProperties_; }

    void regenerateOutput(CGFloat frame) override;

private:
    FillNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<FillNodeProperties> properties);

    // Shared with callers of renderer(), which see each later change because the node updates this
    // one object in place.
    std::shared_ptr<FillRenderer> fillRender_;
    std::shared_ptr<FillNodeProperties> fillProperties_;
};

} // namespace tavelo
