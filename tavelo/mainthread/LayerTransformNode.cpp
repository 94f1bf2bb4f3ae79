/*
 * Turns a layer's animated transform values into an opacity, a local matrix and a global matrix.
 * The properties are built from the document's keyframes and registered under their names;
 * regenerateOutput then reads the values they already hold and does not refresh them itself. It
 * also reads the parent node's global matrix, so the parent must be regenerated first.
 */
#include "tavelo/mainthread/LayerTransformNode.hpp"

#include "tavelo/core/CATransform3DExtension.hpp"

namespace tavelo {

LayerTransformProperties::LayerTransformProperties(const Transform& transform)
    : NodePropertyMap("Transform"), anchor(makeNodeProperty(*transform.anchorPoint)),
      scale(makeNodeProperty(*transform.scale)), rotationX(makeNodeProperty(*transform.rotationX)),
      rotationY(makeNodeProperty(*transform.rotationY)), rotationZ(makeNodeProperty(*transform.rotationZ)),
      opacity(makeNodeProperty(*transform.opacity)) {
    add("Anchor Point", anchor);
    add("Scale", scale);
    // The z rotation is registered under two names, so either one leads to the same property.
    add("Rotation", rotationZ);
    add("Rotation X", rotationX);
    add("Rotation Y", rotationY);
    add("Rotation Z", rotationZ);
    add("Opacity", opacity);
    // The split form needs both halves. With just one of them the joined position is used, and
    // with no position at all the layer stays at 0, 0.
    if (transform.positionX && transform.positionY) {
        positionX = add("X Position", makeNodeProperty(*transform.positionX));
        positionY = add("Y Position", makeNodeProperty(*transform.positionY));
    } else if (transform.position) {
        position = add("Position", makeNodeProperty(*transform.position));
    }
}

LayerTransformNode::LayerTransformNode(const Transform& transform)
    : LayerTransformNode(std::make_shared<LayerTransformProperties>(transform)) {}

// The base gets a copy of the pointer and is initialised before the member, so the later move
// takes nothing from it.
LayerTransformNode::LayerTransformNode(std::shared_ptr<LayerTransformProperties> properties)
    : AnimatorNode(properties, nullptr), transformProperties_(std::move(properties)) {}

void LayerTransformNode::regenerateOutput(CGFloat) {
    const LayerTransformProperties& p = *transformProperties_;
    // The document's opacity is a percentage: 50 becomes 0.5.
    opacity_ = static_cast<float>(p.opacity->typedContainer().outputValue().value) * 0.01f;

    CGPoint position{0, 0};
    if (p.position) {
        const TaveloVector3D& joined = p.position->typedContainer().outputValue();
        position = {joined.x, joined.y};
    } else if (p.positionX && p.positionY) {
        position = {p.positionX->typedContainer().outputValue().value,
                    p.positionY->typedContainer().outputValue().value};
    }
    const TaveloVector3D& anchor = p.anchor->typedContainer().outputValue();
    const TaveloVector3D& scale = p.scale->typedContainer().outputValue();

    // Each step goes in front of those already in the matrix, so a point meets them in reverse,
    // the anchor shift first and the position last. Without rotation, with anchor 10, scale 200
    // and position 100, x = 15 becomes 5, then 10, then 110, while the anchor itself lands on 100.
    CATransform3D local = CATransform3DMakeTranslation(position.x, position.y, 0);
    local = rotated(local, p.rotationX->typedContainer().outputValue().value, RotationAxis::x);
    local = rotated(local, p.rotationY->typedContainer().outputValue().value, RotationAxis::y);
    local = rotated(local, p.rotationZ->typedContainer().outputValue().value, RotationAxis::z);
    local = CATransform3DScale(local, scale.x * 0.01, scale.y * 0.01, 1);
    localTransform_ = CATransform3DTranslate(local, -anchor.x, -anchor.y, 0);

    const auto* parent = dynamic_cast<const LayerTransformNode*>(parentNode().get());
    // The local matrix applies first, then the parent's, which already includes its own ancestors.
    globalTransform_ = parent ? CATransform3DConcat(localTransform_, parent->globalTransform_) : localTransform_;
}

} // namespace tavelo
