/*
 * Describes the animatable properties of layers as data. Each LayerProperty factory joins a Core
 * Animation key path to a test for the default value and, for some properties, to a
 * CustomizableProperty through which a value provider can supply the value. The conversions there
 * also change units, from the provider's percentages and degrees to the layer's fractions and
 * radians. The requires clauses bind each factory to one value type, so asking for a property with
 * the wrong type fails to compile.
 */
#pragma once

#include "platform/coregraphics/CGColor.hpp"
#include "platform/coregraphics/CGGeometry.hpp"
#include "platform/coregraphics/CGPath.hpp"
#include "platform/quartzcore/CATransform3D.hpp"
#include "tavelo/coreanimation/animations/LayerValue.hpp"
#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/decoding/RawEnum.hpp"
#include "tavelo/dynamic/AnyValue.hpp"
#include "tavelo/dynamic/AnyValueProvider.hpp"
#include "tavelo/dynamic/GradientValueProvider.hpp"

#include <array>
#include <concepts>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

// The keys under which value providers may customise a property of the Core Animation engine.
enum class PropertyName { color, opacity, scale, position, rotation, strokeWidth, gradientColors, strokeColor };

// These strings are compared with the last key of a keypath when a provider is registered, and are
// listed in the message about unsupported properties. Changing one means that keypaths written
// with the old string are no longer recognised. The array length is written out, so a new case
// needs it raised here and in allPropertyNames.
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
    PropertyName::color,    PropertyName::opacity,     PropertyName::scale,          PropertyName::position,
    PropertyName::rotation, PropertyName::strokeWidth, PropertyName::gradientColors, PropertyName::strokeColor,
};

// How a value provider reaches one layer property: the keys appended to the layer's keypath,
// and the conversion of a provider value (or of the provider itself) into the layer's value.
// No result means this provider cannot customise the property.
template <typename V>
struct CustomizableProperty {
    using Conversion = std::function<std::optional<V>(const AnyValue& value, const AnyValueProvider& provider)>;

    // Properties may share a name: scaleX and scaleY both use Scale, and gradientColors and
    // gradientLocations both use Colors, so that one provider can drive both halves.
    std::vector<PropertyName> names;
    Conversion conversion;

    // A conversion of provider values of type T.
    template <typename T, typename F>
    static Conversion fromValue(F convert) {
        // The value must hold exactly T, as get_if does not convert between alternatives: a
        // TaveloVector3D offered to opacity gives no result. The converter is copied into the
        // closure and so outlives this call.
        return [convert](const AnyValue& value, const AnyValueProvider&) -> std::optional<V> {
            if (const auto* typed = std::get_if<T>(&value)) return convert(*typed);
            return std::nullopt;
        };
    }

    // Providers give opacity in percent and the layer takes a fraction, so 50 becomes 0.5. The
    // result is not clamped: 150 becomes 1.5.
    static CustomizableProperty opacity() requires std::same_as<V, CGFloat> {
        return {{PropertyName::opacity},
                fromValue<TaveloVector1D>([](const TaveloVector1D& v) { return v.value / 100; })};
    }
    // Takes one axis of a percentage vector: (200, 50, 100) gives 2 here and 0.5 in scaleY. The
    // third component is not read by either.
    static CustomizableProperty scaleX() requires std::same_as<V, CGFloat> {
        return {{PropertyName::scale}, fromValue<TaveloVector3D>([](const TaveloVector3D& v) { return v.x / 100; })};
    }
    static CustomizableProperty scaleY() requires std::same_as<V, CGFloat> {
        return {{PropertyName::scale}, fromValue<TaveloVector3D>([](const TaveloVector3D& v) { return v.y / 100; })};
    }
    // Degrees become radians, so 90 gives about 1.571.
    static CustomizableProperty rotation() requires std::same_as<V, CGFloat> {
        return {{PropertyName::rotation},
                fromValue<TaveloVector1D>([](const TaveloVector1D& v) { return v.value * std::numbers::pi / 180; })};
    }
    // Passes the number through without scaling, as the width is not a percentage.
    static CustomizableProperty strokeWidth() requires std::same_as<V, CGFloat> {
        return {{PropertyName::strokeWidth},
                fromValue<TaveloVector1D>([](const TaveloVector1D& v) { return v.value; })};
    }
    static CustomizableProperty position() requires std::same_as<V, CGPoint> {
        return {{PropertyName::position}, [](const AnyValue& value, const AnyValueProvider&) -> std::optional<CGPoint> {
                    // Only a three-component vector is accepted; a value of another type gives no
                    // result.
                    if (const auto* vector = std::get_if<TaveloVector3D>(&value)) return vector->pointValue();
                    return std::nullopt;
                }};
    }
    static CustomizableProperty color() requires std::same_as<V, CGColorRef> {
        return {{PropertyName::color}, [](const AnyValue& value, const AnyValueProvider&) -> std::optional<CGColorRef> {
                    const auto* color = std::get_if<TaveloColor>(&value);
                    if (!color) return std::nullopt;
                    CGColorRef made = configuredCGColor(*color);
                    // A null colour becomes an absent result, so callers that receive a colour
                    // never have to test it for null.
                    if (!made) return std::nullopt;
                    return made;
                }};
    }

    // The provider itself must be a gradient provider; the value handed in is not read.
    static CustomizableProperty gradientColors() requires std::same_as<V, std::vector<CGColorRef>> {
        return {{PropertyName::gradientColors},
                [](const AnyValue&, const AnyValueProvider& provider) -> std::optional<std::vector<CGColorRef>> {
                    // The cast looks at the provider's dynamic type, so a provider of some other
                    // kind registered under Colors gives no result here.
                    const auto* gradient = dynamic_cast<const GradientValueProvider*>(&provider);
                    if (!gradient) return std::nullopt;
                    std::vector<CGColorRef> colors;
                    colors.reserve(gradient->colors().size());
                    for (const TaveloColor& color : gradient->colors()) {
                        CGColorRef made = configuredCGColor(color);
                        // One colour that cannot be made rejects the whole list. Leaving out just
                        // that colour would shift the later ones against the gradient's locations,
                        // which are converted separately.
                        if (!made) return std::nullopt;
                        colors.push_back(std::move(made));
                    }
                    return colors;
                }};
    }

    // The provider itself must be a gradient provider; the value handed in is not read.
    static CustomizableProperty gradientLocations() requires std::same_as<V, std::vector<CGFloat>> {
        return {{PropertyName::gradientColors},
                [](const AnyValue&, const AnyValueProvider& provider) -> std::optional<std::vector<CGFloat>> {
                    // Uses the same key as gradientColors, so a provider registered under Colors
                    // is asked for its locations as well as its colours.
                    const auto* gradient = dynamic_cast<const GradientValueProvider*>(&provider);
                    if (!gradient) return std::nullopt;
                    return std::vector<CGFloat>(gradient->locations().begin(), gradient->locations().end());
                }};
    }
};

// The test of "transform": an absent transform is not default.
bool transformIsIdentity(const std::optional<CATransform3D>& transform) noexcept;

// One animated property of a layer: the key path the animation is added under, whether a value is
// what the layer shows without animation, and the value-provider customisation if any.
template <typename V>
struct LayerProperty {
    using DefaultTest = std::function<bool(const std::optional<V>& value)>;

    // May address a single component of a larger property, as in "transform.scale.x", which leaves
    // the other components of the transform to their own animations.
    std::string keyPath;
    // Receives the optional itself, so the test also decides whether an absent value counts as
    // default.
    DefaultTest isDefault;
    // Empty for properties that value providers cannot change.
    std::optional<CustomizableProperty<V>> customizableProperty;

    // A default test against one fixed value; none makes only an absent value default.
    static DefaultTest equalsDefault(std::optional<V> defaultValue) {
        // With a default of 1, the value 1 is default, while 0.5 and an absent value are not. With
        // no default, an absent value is default and every present one is not.
        return [defaultValue = std::move(defaultValue)](const std::optional<V>& value) {
            // Settles all cases in which either side is absent, so both optionals can be
            // dereferenced on the next line.
            if (!value || !defaultValue) return !value && !defaultValue;
            return LayerValue<V>::equal(*value, *defaultValue);
        };
    }

    // Leaving out the last argument makes the property impossible to customise. A default given
    // here has to be what the layer shows on its own, since a value that passes the test is taken
    // as needing no animation.
    static LayerProperty make(std::string keyPath, std::optional<V> defaultValue,
                              std::optional<CustomizableProperty<V>> customizableProperty = std::nullopt) {
        return {std::move(keyPath), equalsDefault(std::move(defaultValue)), std::move(customizableProperty)};
    }

    // Built without make because its test is a function of its own and not a comparison with a
    // stored value. Providers cannot customise it.
    static LayerProperty transform() requires std::same_as<V, CATransform3D> {
        return {"transform", transformIsIdentity, std::nullopt};
    }

    // The default is a zero translation, that is, no shift from where the layer already lies.
    static LayerProperty position() requires std::same_as<V, CGPoint> {
        return make("transform.translation", CGPoint{0, 0}, CustomizableProperty<CGPoint>::position());
    }
    // The separate axes carry no customisation, so a Position provider reaches only the combined
    // property above, whose value is a point.
    static LayerProperty positionX() requires std::same_as<V, CGFloat> { return make("transform.translation.x", 0.0); }
    static LayerProperty positionY() requires std::same_as<V, CGFloat> { return make("transform.translation.y", 0.0); }
    // No default: the base layer's layout resets the anchor point of its contents, so any anchor
    // point the document gives is animated.
    static LayerProperty anchorPoint() requires std::same_as<V, CGPoint> { return make("anchorPoint", std::nullopt); }
    // The default is in layer units, where 1 means unscaled; a provider expresses the same scale
    // as 100.
    static LayerProperty scaleX() requires std::same_as<V, CGFloat> {
        return make("transform.scale.x", 1.0, CustomizableProperty<CGFloat>::scaleX());
    }
    static LayerProperty scaleY() requires std::same_as<V, CGFloat> {
        return make("transform.scale.y", 1.0, CustomizableProperty<CGFloat>::scaleY());
    }
    // Rotations about x and y are not customisable; a Rotation provider acts on rotationZ alone.
    static LayerProperty rotationX() requires std::same_as<V, CGFloat> { return make("transform.rotation.x", 0.0); }
    static LayerProperty rotationY() requires std::same_as<V, CGFloat> { return make("transform.rotation.y", 0.0); }
    static LayerProperty rotationZ() requires std::same_as<V, CGFloat> {
        return make("transform.rotation.z", 0.0, CustomizableProperty<CGFloat>::rotation());
    }
    static LayerProperty opacity() requires std::same_as<V, CGFloat> {
        return make("opacity", 1.0, CustomizableProperty<CGFloat>::opacity());
    }
    // The key path is the layer's property name "hidden", without the prefix of its getter.
    static LayerProperty isHidden() requires std::same_as<V, bool> { return make("hidden", false); }
    static LayerProperty shadowOpacity() requires std::same_as<V, CGFloat> { return make("shadowOpacity", 0.0); }
    // A radius of 3 is CALayer's own default, so a radius of 0 is not default here and has to be
    // animated to take effect.
    static LayerProperty shadowRadius() requires std::same_as<V, CGFloat> { return make("shadowRadius", 3.0); }
    // Opaque black in the shared configuration's colour space.
    static LayerProperty shadowColor() requires std::same_as<V, CGColorRef> {
        return make("shadowColor", configuredCGColor(TaveloColor(0, 0, 0, 1)));
    }
    // Without a default, any colour that is present counts as a change, even one equal to what the
    // shape layer would draw anyway.
    static LayerProperty fillColor() requires std::same_as<V, CGColorRef> {
        return make("fillColor", std::nullopt, CustomizableProperty<CGColorRef>::color());
    }
    static LayerProperty strokeColor() requires std::same_as<V, CGColorRef> {
        return make("strokeColor", std::nullopt, CustomizableProperty<CGColorRef>::color());
    }
    // Pairs with locations below: both are customised under the key Colors, each through its own
    // conversion of the same gradient provider.
    static LayerProperty colors() requires std::same_as<V, std::vector<CGColorRef>> {
        return make("colors", std::nullopt, CustomizableProperty<std::vector<CGColorRef>>::gradientColors());
    }
    // As with the shadow radius, this is CALayer's own default, so a zero offset is not default.
    static LayerProperty shadowOffset() requires std::same_as<V, CGSize> { return make("shadowOffset", CGSize{0, -3}); }
    static LayerProperty lineWidth() requires std::same_as<V, CGFloat> {
        return make("lineWidth", 1.0, CustomizableProperty<CGFloat>::strokeWidth());
    }
    static LayerProperty lineDashPhase() requires std::same_as<V, CGFloat> { return make("lineDashPhase", 0.0); }
    // The defaults 0 for the start and 1 for the end together draw the whole path.
    static LayerProperty strokeStart() requires std::same_as<V, CGFloat> { return make("strokeStart", 0.0); }
    static LayerProperty strokeEnd() requires std::same_as<V, CGFloat> { return make("strokeEnd", 1.0); }
    // Has no default, so every path that is present is treated as a change.
    static LayerProperty path() requires std::same_as<V, CGPathRef> { return make("path", std::nullopt); }
    static LayerProperty startPoint() requires std::same_as<V, CGPoint> { return make("startPoint", std::nullopt); }
    static LayerProperty endPoint() requires std::same_as<V, CGPoint> { return make("endPoint", std::nullopt); }
    static LayerProperty locations() requires std::same_as<V, std::vector<CGFloat>> {
        return make("locations", std::nullopt, CustomizableProperty<std::vector<CGFloat>>::gradientLocations());
    }
};

} // namespace tavelo
