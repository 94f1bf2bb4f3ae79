#pragma once

#include "platform/quartzcore/CALayer.hpp"

#include <memory>
#include <vector>

namespace tavelo {

// The layers of a shape layer or shape group: its render layers and the containers of nested
// groups, refreshed as a tree every frame. Keys that change every frame have no implicit actions.
class ShapeContainerLayer : public CALayer {
public:
    ShapeContainerLayer();
    // The presentation copy: no render layers, render scale 1.
    ShapeContainerLayer(InitLayer tag, const ShapeContainerLayer& layer);

    std::shared_ptr<CALayer> clonePresentation() const override;

    const std::vector<std::shared_ptr<ShapeContainerLayer>>& renderLayers() const noexcept { return renderLayers_; }
    // Appends `layer` to the render layers and inserts it as the bottom sublayer, so that layers
    // added earlier stay on top.
    void addRenderLayer(const std::shared_ptr<ShapeContainerLayer>& layer);

    CGFloat renderScale() const noexcept { return renderScale_; }
    void setRenderScale(CGFloat scale) noexcept { renderScale_ = scale; }

    // Updates this layer when it needs it, then, unless it is hidden, its render layers in order.
    void updateRenderTree(CGFloat frame);
    // Hands the render scale down the tree as the contents scale.
    virtual void updateRenderScale();

protected:
    virtual bool needsRenderUpdate(CGFloat) { return false; }
    virtual void rebuildRenderContents(CGFloat) {}

private:
    std::vector<std::shared_ptr<ShapeContainerLayer>> renderLayers_;
    CGFloat renderScale_ = 1;
};

} // namespace tavelo
