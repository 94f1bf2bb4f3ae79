#pragma once

#include "platform/quartzcore/CATransform3D.hpp"
#include "tavelo/mainthread/AnimatorNode.hpp"
#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PassThroughOutputNode.hpp"
#include "tavelo/model/Transform.hpp"

namespace tavelo {

// A layer's transform, addressed as "Transform": "Anchor Point", "Scale", "Rotation" (the z
// rotation), "Rotation X", "Rotation Y", "Rotation Z", "Opacity", and "X Position" with
// "Y Position" when the position is split in two, else "Position".
class LayerTransformProperties final : public NodePropertyMap {
public:
    explicit LayerTransformProperties(const Transform& transform);

    const std::shared_ptr<NodeProperty<TaveloVector3D>> anchor;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> scale;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationX;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationY;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> rotationZ;
    // At most one of the joined and the split position is there.
    std::shared_ptr<NodeProperty<TaveloVector3D>> position;
    std::shared_ptr<NodeProperty<TaveloVector1D>> positionX;
    std::shared_ptr<NodeProperty<TaveloVector1D>> positionY;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> opacity;
};

// Evaluates a layer's transform: its local transform, the global one that includes every parent
// layer's (the parent layer's transform node is this node's parent), and its opacity.
class LayerTransformNode final : public AnimatorNode {
public:
    explicit LayerTransformNode(const Transform& transform);

    std::shared_ptr<NodeOutput> outputNode() const override { return outputNode_; }
    // Also the layer's searchable "Transform" child.
    const std::shared_ptr<LayerTransformProperties>& transformProperties() const noexcept {
        return transformProperties_;
    }

    float opacity() const noexcept { return opacity_; }
    const CATransform3D& localTransform() const noexcept { return localTransform_; }
    const CATransform3D& globalTransform() const noexcept { return globalTransform_; }

    // A parent's change moves this layer too.
    bool needsOutputRegeneration(CGFloat) const override { return hasLocalUpdates() || hasUpstreamUpdates(); }
    void regenerateOutput(CGFloat frame) override;

private:
    explicit LayerTransformNode(std::shared_ptr<LayerTransformProperties> properties);

    std::shared_ptr<PassThroughOutputNode> outputNode_ = std::make_shared<PassThroughOutputNode>(nullptr);
    std::shared_ptr<LayerTransformProperties> transformProperties_;
    float opacity_ = 1;
    CATransform3D localTransform_ = CATransform3DIdentity;
    CATransform3D globalTransform_ = CATransform3DIdentity;
};

} // namespace tavelo
