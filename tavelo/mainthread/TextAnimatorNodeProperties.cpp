/*
 * Registers a property for each value the animator has and combines the geometric ones into a
 * single transform. An absent value is a null pointer, which valueOf turns into an empty optional,
 * and caTransform fills in neutral defaults for all but the skew. The values are read without a
 * frame, so they have to be up to date before caTransform is called.
 */
#include "tavelo/mainthread/TextAnimatorNodeProperties.hpp"

#include "tavelo/core/CATransform3DExtension.hpp"

namespace tavelo {

namespace {

template <typename T>
std::optional<T> valueOf(const std::shared_ptr<NodeProperty<T>>& property) {
    if (!property) return std::nullopt;
    return property->typedContainer().outputValue();
}

} // namespace

// The Z rotation is registered first and the same property is then listed again as "Rotation", so
// both names lead to one value. The opacity keyframes, by contrast, feed two separate properties.
TextAnimatorNodeProperties::TextAnimatorNodeProperties(const TextAnimator& a)
    : NodePropertyMap(a.name), anchor(animated("Anchor", a.anchor)), position(animated("Position", a.position)),
      scale(animated("Scale", a.scale)), skew(animated("Skew", a.skew)), skewAxis(animated("Skew Axis", a.skewAxis)),
      rotationX(animated("Rotation X", a.rotationX)), rotationY(animated("Rotation Y", a.rotationY)),
      rotationZ(alsoAs("Rotation", animated("Rotation Z", a.rotationZ))), opacity(animated("Opacity", a.opacity)),
      strokeColor(animated("Stroke Color", a.strokeColor)), fillColor(animated("Fill Color", a.fillColor)),
      strokeWidth(animated("Stroke Width", a.strokeWidth)), tracking(animated("Tracking", a.tracking)),
      start(animated("Start", a.start)), end(animated("End", a.end)),
      selectedRangeOpacity(animated("SelectedRangeOpacity", a.opacity)), textRangeUnit(a.textRangeUnit) {}

CATransform3D TextAnimatorNodeProperties::caTransform() const {
    const TaveloVector3D anchorValue = valueOf(anchor).value_or(TaveloVector3D(0, 0, 0));
    const TaveloVector3D positionValue = valueOf(position).value_or(TaveloVector3D(0, 0, 0));
    const TaveloVector3D scaleValue = valueOf(scale).value_or(TaveloVector3D(100, 100, 100));
    // Unwraps the one-component vector but keeps absence visible, which the skew arguments below
    // rely on.
    const auto degrees = [](const std::shared_ptr<NodeProperty<TaveloVector1D>>& property) -> std::optional<CGFloat> {
        if (const auto value = valueOf(property)) return value->value;
        return std::nullopt;
    };
    // Scale goes in as percent, and the z components are dropped. An animator with only a Z
    // rotation of 90 passes anchor (0, 0), position (0, 0), scale (100, 100), rotations 0, 0 and
    // 90, and two empty skew values, which stay distinct from a skew of 0 degrees.
    return makeTransform({anchorValue.x, anchorValue.y}, {positionValue.x, positionValue.y},
                         {scaleValue.x, scaleValue.y}, degrees(rotationX).value_or(0), degrees(rotationY).value_or(0),
                         degrees(rotationZ).value_or(0), degrees(skew), degrees(skewAxis));
}

} // namespace tavelo
