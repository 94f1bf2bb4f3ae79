/*
 * Builds a star path from animated properties. StarNodeProperties registers each value under its
 * keypath name; regenerateOutput reads the current values, has BezierPath::star build the outline
 * and replaces the node's path output for the frame. The values are read without a frame, so they
 * have to be up to date before regenerateOutput runs.
 */
#include "tavelo/mainthread/StarNode.hpp"

namespace tavelo {

namespace {

// Null keyframes become a property made from a plain 0, so regenerateOutput reads the inner values
// without a null check and their keypaths exist either way.
std::shared_ptr<NodeProperty<TaveloVector1D>> orZero(const KeyframeGroupPtr<TaveloVector1D>& keyframes) {
    return keyframes ? makeNodeProperty(*keyframes) : makeNodeProperty(TaveloVector1D(0));
}

} // namespace

// Position, outer radius, outer roundness, rotation and points must be non-null in the item; only
// the two inner values may be missing.
StarNodeProperties::StarNodeProperties(const Star& item)
    : NodePropertyMap(item.name), direction(item.direction),
      position(add("Position", makeNodeProperty(*item.position))),
      outerRadius(add("Outer Radius", makeNodeProperty(*item.outerRadius))),
      outerRoundedness(add("Outer Roundedness", makeNodeProperty(*item.outerRoundness))),
      innerRadius(add("Inner Radius", orZero(item.innerRadius))),
      innerRoundedness(add("Inner Roundedness", orZero(item.innerRoundness))),
      rotation(add("Rotation", makeNodeProperty(*item.rotation))),
      points(add("Points", makeNodeProperty(*item.points))) {}

StarNode::StarNode(std::shared_ptr<AnimatorNode> parentNode, const Star& item)
    : StarNode(std::move(parentNode), std::make_shared<StarNodeProperties>(item)) {}

StarNode::StarNode(std::shared_ptr<AnimatorNode> parentNode, std::shared_ptr<StarNodeProperties> properties)
    : PathNode(properties, std::move(parentNode)), properties_(std::move(properties)) {}

void StarNode::regenerateOutput(CGFloat frame) {
    const TaveloVector3D& position = properties_->position->typedContainer().outputValue();
    // The six numbers after the centre share one type, so swapping two would still compile. Both
    // radii come first, then both roundedness values, then points and rotation, which is not the
    // order of the property list.
    pathOutput()->replacePaths(BezierPath::star(CGPoint{position.x, position.y},
                                                properties_->outerRadius->typedContainer().outputValue().value,
                                                properties_->innerRadius->typedContainer().outputValue().value,
                                                properties_->outerRoundedness->typedContainer().outputValue().value,
                                                properties_->innerRoundedness->typedContainer().outputValue().value,
                                                properties_->points->typedContainer().outputValue().value,
                                                properties_->rotation->typedContainer().outputValue().value,
                                                properties_->direction),
                               frame);
}

} // namespace tavelo
