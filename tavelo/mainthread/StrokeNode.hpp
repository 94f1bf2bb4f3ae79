/*
 * Ties a stroke item to the renderer that paints it. The property map holds the values that can
 * animate plus the fixed cap, join and miter limit. The node copies them into its renderer when
 * its output is regenerated, and callers reach that renderer through renderer().
 */
#pragma once

#include "tavelo/mainthread/DashProperties.hpp"
#include "tavelo/mainthread/RenderNode.hpp"
#include "tavelo/mainthread/StrokeRenderer.hpp"
#include "tavelo/model/Stroke.hpp"

namespace tavelo {

// "Opacity" (percent), "Color", "Stroke Width", "Dashes", "Dash Phase".
class StrokeNodeProperties final : public NodePropertyMap {
public:
    explicit StrokeNodeProperties(const Stroke& stroke);

    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    const std::shared_ptr<NodeProperty<TaveloColor>> color;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> width;
    const DashProperties dashes;
    // Cap, join and miter limit are plain constants without a keypath, so they keep the values the
    // item had at construction.
    const LineCap lineCap;
    const LineJoin lineJoin;
    const CGFloat miterLimit;

private:
    StrokeNodeProperties(const Stroke& stroke, DashProperties dashes);
};

class StrokeNode final : public RenderNode {
public:
    StrokeNode(std::shared_ptr<AnimatorNode> parentNode, const Stroke& stroke);

    std::shared_ptr<Renderable> renderer() const override { return strokeRender_; }
    const std::shared_ptr<StrokeRenderer>& strokeRender() const noexcept { return strokeRender_; }
    const StrokeNodeProperties& strokeProperties() const noexcept { return *strokeProperties_; }

    void regenerateOutput(CGFloat frame) override;

private:
    // Lets the base class and strokeProperties_ share one map.
    StrokeNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<StrokeNodeProperties> properties);

    // Both renderer() and strokeRender() return this one object.
    std::shared_ptr<StrokeRenderer> strokeRender_;
    std::shared_ptr<StrokeNodeProperties> strokeProperties_;
};

} // namespace tavelo
