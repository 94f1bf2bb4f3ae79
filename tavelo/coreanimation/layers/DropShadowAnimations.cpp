#include "tavelo/coreanimation/layers/DropShadowAnimations.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"
#include "tavelo/coreanimation/animations/TaveloColor+cgColor.hpp"
#include "tavelo/model/EffectValue.hpp"

#include <cmath>
#include <numbers>
#include <typeinfo>

namespace tavelo {
namespace {

// The value group of the first parameter of that name and exactly that class.
template <typename Value, typename T>
KeyframeGroupPtr<T> parameter(const DropShadowEffect& effect, std::string_view name) {
    for (const auto& value : effect.effects) {
        if (value->name != name || typeid(*value) != typeid(Value)) continue;
        return static_cast<const Value&>(*value).value;
    }
    return nullptr;
}

template <typename F>
KeyframeGroupPtr<TaveloVector1D> mapped(const KeyframeGroupPtr<TaveloVector1D>& group, F transform) {
    if (!group) return nullptr;
    return std::make_shared<const KeyframeGroup<TaveloVector1D>>(
        group->map([&](const TaveloVector1D& v) { return TaveloVector1D(transform(v.value)); }));
}

} // namespace

DropShadowModel dropShadowModel(const DropShadowEffect& effect) {
    return {
        mapped(parameter<Vector1DEffectValue, TaveloVector1D>(effect, "Opacity"), [](double v) { return v / 255 * 100; }),
        mapped(parameter<Vector1DEffectValue, TaveloVector1D>(effect, "Softness"), [](double v) { return v / 5; }),
        parameter<ColorEffectValue, TaveloColor>(effect, "Shadow Color"),
        mapped(parameter<Vector1DEffectValue, TaveloVector1D>(effect, "Direction"), [](double v) { return v - 90; }),
        parameter<Vector1DEffectValue, TaveloVector1D>(effect, "Distance"),
    };
}

DropShadowModel dropShadowModel(const DropShadowStyle& style) {
    return {style.opacity, mapped(style.size, [](double v) { return v * 0.5; }), style.color, style.angle,
            style.distance};
}

void addDropShadowAnimations(CALayer& layer, const DropShadowModel& shadow, const LayerAnimationContext& context) {
    if (shadow.opacity) {
        addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::shadowOpacity(), *shadow.opacity,
                                              [](const TaveloVector1D& v) -> CGFloat { return v.value / 100; },
                                              context);
    }
    if (shadow.color) {
        addAnimation<TaveloColor, CGColorRef>(layer, LayerProperty<CGColorRef>::shadowColor(), *shadow.color,
                                              [](const TaveloColor& color) { return cgColor(color); }, context);
    }
    if (shadow.radius) {
        addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::shadowRadius(), *shadow.radius,
                                              [](const TaveloVector1D& v) -> CGFloat { return v.value; }, context);
    }
    if (shadow.angle && shadow.distance) {
        const auto offset = Keyframes::combined(
            context, false,
            [](const TaveloVector1D& angle, const TaveloVector1D& distance) {
                const double radians = angle.value * std::numbers::pi / 180;
                return CGSize{distance.value * std::cos(radians), distance.value * std::sin(radians)};
            },
            *shadow.angle, *shadow.distance);
        addAnimation<CGSize, CGSize>(layer, LayerProperty<CGSize>::shadowOffset(), offset,
                                     [](const CGSize& size) { return size; }, context);
    }
}

} // namespace tavelo
