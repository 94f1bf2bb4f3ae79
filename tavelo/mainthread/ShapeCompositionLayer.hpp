#pragma once

#include "tavelo/mainthread/CompositionLayer.hpp"
#include "tavelo/mainthread/ShapeContainerLayer.hpp"
#include "tavelo/model/ShapeLayerModel.hpp"

namespace tavelo {

// A shape layer: the node tree of its items, drawn by the tree's render layers.
class ShapeCompositionLayer final : public CompositionLayer {
public:
    explicit ShapeCompositionLayer(const ShapeLayerModel& model);

    const std::shared_ptr<AnimatorNode>& rootNode() const noexcept { return rootNode_; }
    const std::shared_ptr<ShapeContainerLayer>& renderContainer() const noexcept { return renderContainer_; }

protected:
    void renderContents(CGFloat frame, bool forced) override;
    void applyRenderScale() override;

private:
    std::shared_ptr<AnimatorNode> rootNode_;
    std::shared_ptr<ShapeContainerLayer> renderContainer_ = std::make_shared<ShapeContainerLayer>();
};

} // namespace tavelo
