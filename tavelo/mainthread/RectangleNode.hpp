/*
 * Declares the rectangle's path node and its property set. The set lists three animatable values
 * for keypath lookup and for evaluation, and the node reads them through typed fields when it
 * regenerates its path.
 */
#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PathNode.hpp"
#include "tavelo/model/Rectangle.hpp"

namespace tavelo {

// "Position", "Size", "Roundness" (the corner radius).
class RectNodeProperties final : public NodePropertyMap {
public:
    explicit RectNodeProperties(const Rectangle& item);

    // Fixed when the item is read; it is not in the property list, so it neither animates nor
    // answers to a keypath.
    const PathDirection direction;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> position;
    const std::shared_ptr<NodeProperty<TaveloVector3D>> size;
    const std::shared_ptr<NodeProperty<TaveloVector1D>> cornerRadius;
};

class RectangleNode final : public PathNode {
public:
    RectangleNode(std::shared_ptr<AnimatorNode> parentNode, const Rectangle& item);

    const RectNodeProperties& properties() const noexcept { return *properties_; }
    void regenerateOutput(CGFloat frame) override;

private:
    RectangleNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<RectNodeProperties> properties);

    // The same object the base class holds, kept here under its concrete type.
    std::shared_ptr<RectNodeProperties> properties_;
};

} // namespace tavelo
