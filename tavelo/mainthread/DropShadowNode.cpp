/*
 * Turns a drop shadow model into animatable properties and writes their current values to a
 * layer's shadow. The caller refreshes the properties through the property map before apply, which
 * only reads what they hold. A value the model lacks is a null property, so each use tests for it.
 */
#include "tavelo/mainthread/DropShadowNode.hpp"

#include "tavelo/api/ConfiguredColor.hpp"

#include <cmath>
#include <numbers>

namespace tavelo {

namespace {

template <typename T>
std::shared_ptr<NodeProperty<T>> present(const KeyframeGroupPtr<T>& keyframes) {
    return keyframes ? makeNodeProperty(*keyframes) : nullptr;
}

} // namespace

// Only properties that exist are added, so code walking the map never meets a null one.
DropShadowNodeProperties::DropShadowNodeProperties(const DropShadowModel& model)
    : NodePropertyMap(""), opacity(present(model.shadowOpacity())), radius(present(model.shadowRadius())),
      color(present(model.shadowColor())), angle(present(model.shadowAngle())),
      distance(present(model.shadowDistance())) {
    if (opacity) add("Opacity", opacity);
    if (radius) add("Radius", radius);
    if (color) add("Color", color);
    if (angle) add("Angle", angle);
    if (distance) add("Distance", distance);
}

void DropShadowNode::apply(CALayer& layer) {
    const DropShadowNodeProperties& p = *properties_;
    // The model's opacity is a percentage and the layer's a fraction: 50 becomes 0.5.
    if (p.opacity) layer.setShadowOpacity(static_cast<float>(p.opacity->typedContainer().outputValue().value / 100));
    // The offset needs both parts. The angle is in degrees, so angle 90 and distance 10 give an
    // offset of about (0, 10).
    if (p.angle && p.distance) {
        const CGFloat theta = p.angle->typedContainer().outputValue().value * std::numbers::pi / 180;
        const CGFloat distance = p.distance->typedContainer().outputValue().value;
        layer.setShadowOffset({std::cos(theta) * distance, std::sin(theta) * distance});
    }
    layer.setShadowColor(p.color ? configuredCGColor(p.color->typedContainer().outputValue()) : nullptr);
    layer.setShadowRadius(p.radius ? p.radius->typedContainer().outputValue().value : 0);
}

} // namespace tavelo
