/*
 * Lets a nested group of shape items act as one node of the chain around it. The two extra-update
 * methods pass each refresh on to the last node of the group's own chain, and regenerateOutput
 * applies the group's own properties. The container layer holds the group's render layers while
 * the output node supplies its path to the outer chain, so both must get the same transform.
 */
#include "tavelo/mainthread/GroupNode.hpp"

#include "tavelo/core/CATransform3DExtension.hpp"

namespace tavelo {

namespace {

// The pointer to member picks one field of the transform; a missing transform or an empty field
// yields a property that holds the fallback.
template <typename T>
std::shared_ptr<NodeProperty<T>> property(const ShapeTransform* transform, KeyframeGroupPtr<T> ShapeTransform::*field,
                                          T fallback) {
    if (transform && transform->*field) return makeNodeProperty(*(transform->*field));
    return makeNodeProperty(std::move(fallback));
}

} // namespace

GroupNodeProperties::GroupNodeProperties(const ShapeTransform* t)
    : NodePropertyMap("Transform"), anchor(property(t, &ShapeTransform::anchor, TaveloVector3D(0, 0, 0))),
      position(property(t, &ShapeTransform::position, TaveloVector3D(0, 0, 0))),
      scale(property(t, &ShapeTransform::scale, TaveloVector3D(100, 100, 100))),
      rotationX(property(t, &ShapeTransform::rotationX, TaveloVector1D(0))),
      rotationY(property(t, &ShapeTransform::rotationY, TaveloVector1D(0))),
      rotationZ(property(t, &ShapeTransform::rotationZ, TaveloVector1D(0))),
      opacity(property(t, &ShapeTransform::opacity, TaveloVector1D(100))),
      skew(property(t, &ShapeTransform::skew, TaveloVector1D(0))),
      skewAxis(property(t, &ShapeTransform::skewAxis, TaveloVector1D(0))) {
    add("Anchor Point", anchor);
    add("Position", position);
    add("Scale", scale);
    // One property is registered under two names, here and as "Rotation Z", so both reach the same
    // value.
    add("Rotation", rotationZ);
    add("Rotation X", rotationX);
    add("Rotation Y", rotationY);
    add("Rotation Z", rotationZ);
    add("Opacity", opacity);
    add("Skew", skew);
    add("Skew Axis", skewAxis);
}

GroupNode::GroupNode(std::string name, std::shared_ptr<AnimatorNode> parentNode, const NodeTree& tree)
    : GroupNode(std::move(name), std::move(parentNode), tree,
                std::make_shared<GroupNodeProperties>(tree.transform.get())) {}

// The base is built first and gets a copy of the pointer before properties_ takes it over. A tree
// without a root node gives the output a null content.
GroupNode::GroupNode(std::string name, std::shared_ptr<AnimatorNode> parentNode, const NodeTree& tree,
                     std::shared_ptr<GroupNodeProperties> properties)
    : AnimatorNode(properties, std::move(parentNode)),
      groupOutput_(
          std::make_shared<GroupOutputNode>(parentOutput(), tree.rootNode ? tree.rootNode->outputNode() : nullptr)),
      properties_(std::move(properties)), rootNode_(tree.rootNode), container_(std::make_shared<ShapeContainerLayer>()),
      name_(std::move(name)), childKeypaths_(tree.childrenNodes.begin(), tree.childrenNodes.end()) {
    // Uses the member, as the parameter was moved from above and is now null.
    childKeypaths_.push_back(properties_);
    for (const auto& layer : tree.renderContainers) container_->addRenderLayer(layer);
}

void GroupNode::setIsEnabled(bool enabled) {
    AnimatorNode::setIsEnabled(enabled);
    container_->setHidden(!enabled);
}

bool GroupNode::applyExtraContentUpdates(CGFloat frame, bool forced) {
    // A group without a root node has nothing inside to refresh and reports no change.
    return rootNode_ && rootNode_->refreshContents(frame, forced);
}

void GroupNode::applyExtraOutputUpdates(CGFloat frame, bool forced) {
    if (rootNode_) rootNode_->refreshOutputs(frame, forced);
}

void GroupNode::regenerateOutput(CGFloat) {
    const GroupNodeProperties& p = *properties_;
    // Percent to fraction: 25 becomes 0.25.
    container_->setOpacity(static_cast<float>(p.opacity->typedContainer().outputValue().value) * 0.01f);
    const TaveloVector3D& anchor = p.anchor->typedContainer().outputValue();
    const TaveloVector3D& position = p.position->typedContainer().outputValue();
    const TaveloVector3D& scale = p.scale->typedContainer().outputValue();
    // Only x and y of anchor, position and scale are used; their z values have no effect.
    container_->setTransform(makeTransform(
        {anchor.x, anchor.y}, {position.x, position.y}, {scale.x, scale.y},
        p.rotationX->typedContainer().outputValue().value, p.rotationY->typedContainer().outputValue().value,
        p.rotationZ->typedContainer().outputValue().value, p.skew->typedContainer().outputValue().value,
        p.skewAxis->typedContainer().outputValue().value));
    // Read back from the container once it is set, so layer and path cannot use different
    // transforms.
    groupOutput_->setTransform(container_->transform());
}

} // namespace tavelo
