#pragma once

#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/GroupOutputNode.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/NodeTree.hpp"
#include "tavelo/mainthread/ShapeContainerLayer.hpp"
#include "tavelo/model/ShapeTransform.hpp"

namespace tavelo {

// A group's transform, addressed as "Transform": "Anchor Point", "Position", "Scale",
// "Rotation" (the z rotation), "Rotation X", "Rotation Y", "Rotation Z", "Opacity", "Skew",
// "Skew Axis". Without a transform item: no offset, scale 100 %, no rotation, opacity 100 %.
class GroupNodeProperties final : public NodePropertyMap {
public:
    explicit GroupNodeProperties(const ShapeTransform* transform);

    const std::shared_ptr<NodeProperty<TaveloVector3D>> anchor;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> position;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> scale;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationX;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationY;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationZ;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> skew;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> skewAxis;
};

// A nested group: one node in the outer chain that walks the chain of its own items, moves and
// fades their container layer, and adds their transformed path to the path before it.
class GroupNode final : public AnimatorNode {
public:
    GroupNode(std::string name, std::shared_ptr<AnimatorNode> parentNode, const NodeTree& tree);

    std::shared_ptr<NodeOutput> outputNode() const override { return groupOutput_; }
    const std::shared_ptr<GroupOutputNode>& groupOutput() const noexcept { return groupOutput_; }
    const GroupNodeProperties& properties() const noexcept { return *properties_; }
    // The last node of the group's own chain.
    const std::shared_ptr<AnimatorNode>& rootNode() const noexcept { return rootNode_; }
    const std::shared_ptr<ShapeContainerLayer>& container() const noexcept { return container_; }

    // Disabling also hides the container.
    void setIsEnabled(bool enabled) override;
    bool applyExtraContentUpdates(CGFloat frame, bool forced) override;
    void applyExtraOutputUpdates(CGFloat frame, bool forced) override;
    void regenerateOutput(CGFloat frame) override;

    // Found by the group's name; its properties both directly and under its "Transform" child.
    std::string keypathName() const override { return name_; }
    Children childKeypaths() const override { return childKeypaths_; }
    std::shared_ptr<CALayer> keypathLayer() const override { return container_; }

private:
    GroupNode(std::string name, std::shared_ptr<AnimatorNode> parentNode, const NodeTree& tree,
              std::shared_ptr<GroupNodeProperties> properties);

    std::shared_ptr<GroupOutputNode> groupOutput_;
    std::shared_ptr<GroupNodeProperties> properties_;
    std::shared_ptr<AnimatorNode> rootNode_;
    std::shared_ptr<ShapeContainerLayer> container_;
    std::string name_;
    Children childKeypaths_;
};

} // namespace tavelo
