/*
 * Produces the path of an ellipse from its animated size and position. The public constructor
 * builds the properties and passes them to the private one, which shares them with the base node;
 * regenerateOutput then replaces the path from their current values.
 */
#include "tavelo/mainthread/EllipseNode.hpp"

namespace tavelo {

EllipseNodeProperties::EllipseNodeProperties(const Ellipse& ellipse)
    : NodePropertyMap(ellipse.name), direction(ellipse.direction),
      position(add("Position", makeNodeProperty(*ellipse.position))),
      size(add("Size", makeNodeProperty(*ellipse.size))) {}

EllipseNode::EllipseNode(std::shared_ptr<AnimatorNode> parentNode, const Ellipse& ellipse)
    : EllipseNode(std::move(parentNode), std::make_shared<EllipseNodeProperties>(ellipse)) {}

// The base takes a copy of the pointer before the member moves from it; bases are initialised
// first.
EllipseNode::EllipseNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<EllipseNodeProperties> properties)
    : PathNode(properties, std::move(parentNode)), properties_(std::move(properties)) {}

// Uses only x and y of the three-dimensional values, and the direction fixed at construction.
void EllipseNode::regenerateOutput(CGFloat frame) {
    const TaveloVector3D& size = properties_->size->typedContainer().outputValue();
    const TaveloVector3D& position = properties_->position->typedContainer().outputValue();
    pathOutput()->replacePaths(
        BezierPath::ellipse(CGSize{size.x, size.y}, CGPoint{position.x, position.y}, properties_->direction), frame);
}

} // namespace tavelo
