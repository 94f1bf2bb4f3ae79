/*
 * Passes the item's path value on unaltered as the node's path output for the frame being
 * regenerated.
 */
#include "tavelo/mainthread/ShapeNode.hpp"

namespace tavelo {

ShapeNodeProperties::ShapeNodeProperties(const Shape& item)
    : NodePropertyMap(item.name), path(add("Path", makeNodeProperty(*item.path))) {}

ShapeNode::ShapeNode(std::shared_ptr<AnimatorNode> parentNode, const Shape& item)
    : ShapeNode(std::move(parentNode), std::make_shared<ShapeNodeProperties>(item)) {}

// The base is initialised before the member, so it gets its copy of the pointer before the move;
// both then share one property map.
ShapeNode::ShapeNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<ShapeNodeProperties> properties)
    : PathNode(properties, std::move(parentNode)), properties_(std::move(properties)) {}

void ShapeNode::regenerateOutput(CGFloat frame) {
    pathOutput()->replacePaths(properties_->path->typedContainer().outputValue(), frame);
}

} // namespace tavelo
