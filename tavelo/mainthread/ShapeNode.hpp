/*
 * Gives a path its place in the node tree: the property map holds its value, and the node puts
 * that value into its path output when regenerated.
 */
#pragma once

#include "tavelo/mainthread/NodeProperty.hpp"
#include "tavelo/mainthread/PathNode.hpp"
#include "tavelo/model/Shape.hpp"

namespace tavelo {

// A free path: "Path". Its direction is not used.
class ShapeNodeProperties final : public NodePropertyMap {
public:
    explicit ShapeNodeProperties(const Shape& item);

    const std::shared_ptr<NodeProperty<BezierPath>> path;
};

class ShapeNode final : public PathNode {
public:
    ShapeNode(std::shared_ptr<AnimatorNode> parentNode, const Shape& item);

    const ShapeNodeProperties& properties() const noexcept { return *properties_; }
    void regenerateOutput(CGFloat frame) override;

private:
    // Takes a finished map so that the base class and properties_ hold the same object.
    ShapeNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<ShapeNodeProperties> properties);

    std::shared_ptr<ShapeNodeProperties> properties_;
};

} // namespace tavelo
