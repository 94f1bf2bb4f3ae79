/*
 * Makes the path of a rectangle from its animated position, size and corner radius. The public
 * constructor creates the property set and delegates to the private one, which shares it between
 * the base class and the typed field.
 */
#include "tavelo/mainthread/RectangleNode.hpp"

namespace tavelo {

RectNodeProperties::RectNodeProperties(const Rectangle& item)
    : NodePropertyMap(item.name), direction(item.direction),
      position(add("Position", makeNodeProperty(*item.position))), size(add("Size", makeNodeProperty(*item.size))),
      cornerRadius(add("Roundness", makeNodeProperty(*item.cornerRadius))) {}

RectangleNode::RectangleNode(std::shared_ptr<AnimatorNode> parentNode, const Rectangle& item)
    : RectangleNode(std::move(parentNode), std::make_shared<RectNodeProperties>(item)) {}

RectangleNode::RectangleNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<RectNodeProperties> properties)
    : PathNode(properties, std::move(parentNode)), properties_(std::move(properties)) {}

// Replaces the whole path with one built from the values as last evaluated; only x and y of the
// position and size are used.
void RectangleNode::regenerateOutput(CGFloat frame) {
    const TaveloVector3D& position = properties_->position->typedContainer().outputValue();
    const TaveloVector3D& size = properties_->size->typedContainer().outputValue();
    pathOutput()->replacePaths(BezierPath::rectangle(CGPoint{position.x, position.y}, CGSize{size.x, size.y},
                                                     properties_->cornerRadius->typedContainer().outputValue().value,
                                                     properties_->direction),
                               frame);
}

} // namespace tavelo
