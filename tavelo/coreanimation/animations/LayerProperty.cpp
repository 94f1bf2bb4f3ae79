#include "tavelo/coreanimation/animations/LayerProperty.hpp"

#include "tavelo/dynamic/GradientValueProvider.hpp"

#include <numbers>

namespace tavelo {
namespace {

template <typename T, typename F>
CustomizableProperty<CGFloat>::Conversion fromValue(F convert) {
    return [convert](const AnyValue& value, const AnyValueProvider&) -> std::optional<CGFloat> {
        if (const auto* typed = std::get_if<T>(&value)) return convert(*typed);
        return std::nullopt;
    };
}

template <typename V>
LayerProperty<V> property(std::string keyPath, std::optional<V> defaultValue,
                          std::optional<CustomizableProperty<V>> customizableProperty = std::nullopt) {
    return {std::move(keyPath), LayerProperty<V>::equalsDefault(std::move(defaultValue)),
            std::move(customizableProperty)};
}

} // namespace

bool transformIsIdentity(const std::optional<CATransform3D>& transform) noexcept {
    return transform && CATransform3DIsIdentity(*transform);
}

template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::opacity() {
    return {{PropertyName::opacity}, fromValue<TaveloVector1D>([](const TaveloVector1D& v) { return v.value / 100; })};
}

template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::scaleX() {
    return {{PropertyName::scale}, fromValue<TaveloVector3D>([](const TaveloVector3D& v) { return v.x / 100; })};
}

template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::scaleY() {
    return {{PropertyName::scale}, fromValue<TaveloVector3D>([](const TaveloVector3D& v) { return v.y / 100; })};
}

template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::rotation() {
    return {{PropertyName::rotation},
            fromValue<TaveloVector1D>([](const TaveloVector1D& v) { return v.value * std::numbers::pi / 180; })};
}

template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::strokeWidth() {
    return {{PropertyName::strokeWidth}, fromValue<TaveloVector1D>([](const TaveloVector1D& v) { return v.value; })};
}

template <>
CustomizableProperty<CGPoint> CustomizableProperty<CGPoint>::position() {
    return {{PropertyName::position}, [](const AnyValue& value, const AnyValueProvider&) -> std::optional<CGPoint> {
                if (const auto* vector = std::get_if<TaveloVector3D>(&value)) return vector->pointValue();
                return std::nullopt;
            }};
}

// The provider itself must be a gradient provider; the value handed in is not read.
template <>
CustomizableProperty<std::vector<CGFloat>> CustomizableProperty<std::vector<CGFloat>>::gradientLocations() {
    return {{PropertyName::gradientColors},
            [](const AnyValue&, const AnyValueProvider& provider) -> std::optional<std::vector<CGFloat>> {
                const auto* gradient = dynamic_cast<const GradientValueProvider*>(&provider);
                if (!gradient) return std::nullopt;
                return std::vector<CGFloat>(gradient->locations().begin(), gradient->locations().end());
            }};
}

template <>
LayerProperty<CATransform3D> LayerProperty<CATransform3D>::transform() {
    return {"transform", transformIsIdentity, std::nullopt};
}

template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::position() {
    return property<CGPoint>("transform.translation", CGPoint{0, 0}, CustomizableProperty<CGPoint>::position());
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::positionX() {
    return property<CGFloat>("transform.translation.x", 0.0);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::positionY() {
    return property<CGFloat>("transform.translation.y", 0.0);
}

// No default: the base layer's layout resets the anchor point of its contents, so any anchor
// point the document gives is animated.
template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::anchorPoint() {
    return property<CGPoint>("anchorPoint", std::nullopt);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::scaleX() {
    return property<CGFloat>("transform.scale.x", 1.0, CustomizableProperty<CGFloat>::scaleX());
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::scaleY() {
    return property<CGFloat>("transform.scale.y", 1.0, CustomizableProperty<CGFloat>::scaleY());
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::rotationX() {
    return property<CGFloat>("transform.rotation.x", 0.0);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::rotationY() {
    return property<CGFloat>("transform.rotation.y", 0.0);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::rotationZ() {
    return property<CGFloat>("transform.rotation.z", 0.0, CustomizableProperty<CGFloat>::rotation());
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::opacity() {
    return property<CGFloat>("opacity", 1.0, CustomizableProperty<CGFloat>::opacity());
}

template <>
LayerProperty<bool> LayerProperty<bool>::isHidden() {
    return property<bool>("hidden", false);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::shadowOpacity() {
    return property<CGFloat>("shadowOpacity", 0.0);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::shadowRadius() {
    return property<CGFloat>("shadowRadius", 3.0);
}

template <>
LayerProperty<CGSize> LayerProperty<CGSize>::shadowOffset() {
    return property<CGSize>("shadowOffset", CGSize{0, -3});
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::lineWidth() {
    return property<CGFloat>("lineWidth", 1.0, CustomizableProperty<CGFloat>::strokeWidth());
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::lineDashPhase() {
    return property<CGFloat>("lineDashPhase", 0.0);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::strokeStart() {
    return property<CGFloat>("strokeStart", 0.0);
}

template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::strokeEnd() {
    return property<CGFloat>("strokeEnd", 1.0);
}

template <>
LayerProperty<CGPathRef> LayerProperty<CGPathRef>::path() {
    return property<CGPathRef>("path", std::nullopt);
}

template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::startPoint() {
    return property<CGPoint>("startPoint", std::nullopt);
}

template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::endPoint() {
    return property<CGPoint>("endPoint", std::nullopt);
}

template <>
LayerProperty<std::vector<CGFloat>> LayerProperty<std::vector<CGFloat>>::locations() {
    return property<std::vector<CGFloat>>("locations", std::nullopt,
                                          CustomizableProperty<std::vector<CGFloat>>::gradientLocations());
}

} // namespace tavelo
