/*
 * Makes the path of a polygon from animated values. The property set registers each value under
 * its keypath name and keeps a typed pointer to the same object, so a refresh through the list is
 * what regenerateOutput later reads.
 */
#include "tavelo/mainthread/PolygonNode.hpp"

namespace tavelo {

PolygonNodeProperties::PolygonNodeProperties(const Star& item)
    : NodePropertyMap(item.name), direction(item.direction),
      position(add("Position", makeNodeProperty(*item.position))),
      outerRadius(add("Outer Radius", makeNodeProperty(*item.outerRadius))),
      outerRoundedness(add("Outer Roundedness", makeNodeProperty(*item.outerRoundness))),
      rotation(add("Rotation", makeNodeProperty(*item.rotation))),
      points(add("Points", makeNodeProperty(*item.points))) {}

PolygonNode::PolygonNode(std::shared_ptr<AnimatorNode> parentNode, const Star& item)
    : PolygonNode(std::move(parentNode), std::make_shared<PolygonNodeProperties>(item)) {}

// The base gets a copy of the pointer and the field takes the original afterwards, so both share
// one property set.
PolygonNode::PolygonNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<PolygonNodeProperties> properties)
    : PathNode(properties, std::move(parentNode)), properties_(std::move(properties)) {}

// Reads the values as last evaluated and does not refresh them itself; z of the position is
// unused.
void PolygonNode::regenerateOutput(CGFloat frame) {
    const TaveloVector3D& position = properties_->position->typedContainer().outputValue();
    pathOutput()->replacePaths(
        BezierPath::polygon(CGPoint{position.x, position.y}, properties_->points->typedContainer().outputValue().value,
                            properties_->outerRadius->typedContainer().outputValue().value,
                            properties_->outerRoundedness->typedContainer().outputValue().value,
                            properties_->rotation->typedContainer().outputValue().value, properties_->direction),
        frame);
}

} // namespace tavelo
