#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/quartzcore/CATransform3D.hpp"
#include "tavelo/coreanimation/animations/LayerValue.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/dynamic/AnyValue.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"

#include <array>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

// The keys under which value providers may customise a property of the Core Animation engine.
enum class PropertyName { color, opacity, scale, position, rotation, strokeWidth, gradientColors, strokeColor };

template <>
struct RawCases<PropertyName> {
    using Raw = std::string_view;
    static constexpr std::string_view name = "PropertyName";
    static constexpr std::array<std::pair<PropertyName, Raw>, 8> cases{{
        {PropertyName::color, "Color"},
        {PropertyName::opacity, "Opacity"},
        {PropertyName::scale, "Scale"},
        {PropertyName::position, "Position"},
        {PropertyName::rotation, "Rotation"},
        {PropertyName::strokeWidth, "Stroke Width"},
        {PropertyName::gradientColors, "Colors"},
        {PropertyName::strokeColor, "Stroke Color"},
    }};
};

// Every case, in case order.
inline constexpr std::array<PropertyName, 8> allPropertyNames{
    PropertyName::color,       PropertyName::opacity,        PropertyName::scale,
    PropertyName::position,    PropertyName::rotation,       PropertyName::strokeWidth,
    PropertyName::gradientColors, PropertyName::strokeColor,
};

// How a value provider reaches one layer property: the keys appended to the layer's keypath,
// and the conversion of a provider value (or of the provider itself) into the layer's value.
// No result means this provider cannot customise the property.
template <typename V>
struct CustomizableProperty {
    using Conversion = std::function<std::optional<V>(const AnyValue& value, const AnyValueProvider& provider)>;

    std::vector<PropertyName> names;
    Conversion conversion;

    static CustomizableProperty opacity()
        requires std::same_as<V, CGFloat>;
    static CustomizableProperty scaleX()
        requires std::same_as<V, CGFloat>;
    static CustomizableProperty scaleY()
        requires std::same_as<V, CGFloat>;
    static CustomizableProperty rotation()
        requires std::same_as<V, CGFloat>;
    static CustomizableProperty strokeWidth()
        requires std::same_as<V, CGFloat>;
    static CustomizableProperty position()
        requires std::same_as<V, CGPoint>;
    static CustomizableProperty gradientLocations()
        requires std::same_as<V, std::vector<CGFloat>>;
};

// One animated property of a layer: the key path the animation is added under, whether a value is
// what the layer shows without animation, and the value-provider customisation if any.
template <typename V>
struct LayerProperty {
    using DefaultTest = std::function<bool(const std::optional<V>& value)>;

    std::string keyPath;
    DefaultTest isDefault;
    std::optional<CustomizableProperty<V>> customizableProperty;

    // A default test against one fixed value; none makes only an absent value default.
    static DefaultTest equalsDefault(std::optional<V> defaultValue) {
        return [defaultValue = std::move(defaultValue)](const std::optional<V>& value) {
            if (!value || !defaultValue) return !value && !defaultValue;
            return LayerValue<V>::equal(*value, *defaultValue);
        };
    }

    static LayerProperty transform()
        requires std::same_as<V, CATransform3D>;

    static LayerProperty position()
        requires std::same_as<V, CGPoint>;
    static LayerProperty positionX()
        requires std::same_as<V, CGFloat>;
    static LayerProperty positionY()
        requires std::same_as<V, CGFloat>;
    static LayerProperty anchorPoint()
        requires std::same_as<V, CGPoint>;
    static LayerProperty scaleX()
        requires std::same_as<V, CGFloat>;
    static LayerProperty scaleY()
        requires std::same_as<V, CGFloat>;
    static LayerProperty rotationX()
        requires std::same_as<V, CGFloat>;
    static LayerProperty rotationY()
        requires std::same_as<V, CGFloat>;
    static LayerProperty rotationZ()
        requires std::same_as<V, CGFloat>;
    static LayerProperty opacity()
        requires std::same_as<V, CGFloat>;
    static LayerProperty isHidden()
        requires std::same_as<V, bool>;
    static LayerProperty shadowOpacity()
        requires std::same_as<V, CGFloat>;
    static LayerProperty shadowRadius()
        requires std::same_as<V, CGFloat>;
    static LayerProperty shadowOffset()
        requires std::same_as<V, CGSize>;
    static LayerProperty lineWidth()
        requires std::same_as<V, CGFloat>;
    static LayerProperty lineDashPhase()
        requires std::same_as<V, CGFloat>;
    static LayerProperty strokeStart()
        requires std::same_as<V, CGFloat>;
    static LayerProperty strokeEnd()
        requires std::same_as<V, CGFloat>;
    static LayerProperty path()
        requires std::same_as<V, CGPathRef>;
    static LayerProperty startPoint()
        requires std::same_as<V, CGPoint>;
    static LayerProperty endPoint()
        requires std::same_as<V, CGPoint>;
    static LayerProperty locations()
        requires std::same_as<V, std::vector<CGFloat>>;
};

// Defined with the property table.
template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::opacity();
template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::scaleX();
template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::scaleY();
template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::rotation();
template <>
CustomizableProperty<CGFloat> CustomizableProperty<CGFloat>::strokeWidth();
template <>
CustomizableProperty<CGPoint> CustomizableProperty<CGPoint>::position();
template <>
CustomizableProperty<std::vector<CGFloat>> CustomizableProperty<std::vector<CGFloat>>::gradientLocations();
template <>
LayerProperty<CATransform3D> LayerProperty<CATransform3D>::transform();
template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::position();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::positionX();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::positionY();
template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::anchorPoint();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::scaleX();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::scaleY();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::rotationX();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::rotationY();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::rotationZ();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::opacity();
template <>
LayerProperty<bool> LayerProperty<bool>::isHidden();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::shadowOpacity();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::shadowRadius();
template <>
LayerProperty<CGSize> LayerProperty<CGSize>::shadowOffset();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::lineWidth();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::lineDashPhase();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::strokeStart();
template <>
LayerProperty<CGFloat> LayerProperty<CGFloat>::strokeEnd();
template <>
LayerProperty<CGPathRef> LayerProperty<CGPathRef>::path();
template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::startPoint();
template <>
LayerProperty<CGPoint> LayerProperty<CGPoint>::endPoint();
template <>
LayerProperty<std::vector<CGFloat>> LayerProperty<std::vector<CGFloat>>::locations();

// The test of "transform": an absent transform is not default.
bool transformIsIdentity(const std::optional<CATransform3D>& transform) noexcept;

} // namespace tavelo
