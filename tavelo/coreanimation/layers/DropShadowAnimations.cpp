/*
 * Turns a drop-shadow model into layer animations, one for each shadow property whose keyframes
 * are given. Opacity, colour and radius are independent and pass through their own conversion,
 * while angle and distance are merged into one group of offsets first, because the layer has a
 * single property for both.
 */
#include "tavelo/coreanimation/layers/DropShadowAnimations.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"
#include "tavelo/api/ConfiguredColor.hpp"

#include <cmath>
#include <numbers>

namespace tavelo {

void addDropShadowAnimations(CALayer& layer, const DropShadowModel& shadow, const LayerAnimationContext& context) {
    // The model gives opacity in percent and the layer takes a fraction, so 50 becomes 0.5.
    if (const auto opacity = shadow.shadowOpacity()) {
        addAnimation<TaveloVector1D, CGFloat>(
            layer, LayerProperty<CGFloat>::shadowOpacity(), *opacity,
            [](const TaveloVector1D& v) -> CGFloat { return v.value / 100; }, context);
    }
    if (const auto color = shadow.shadowColor()) {
        addAnimation<TaveloColor, CGColorRef>(
            layer, LayerProperty<CGColorRef>::shadowColor(), *color,
            [](const TaveloColor& color) { return configuredCGColor(color); }, context);
    }
    if (const auto radius = shadow.shadowRadius()) {
        addAnimation<TaveloVector1D, CGFloat>(
            layer, LayerProperty<CGFloat>::shadowRadius(), *radius,
            [](const TaveloVector1D& v) -> CGFloat { return v.value; }, context);
    }
    const auto angle = shadow.shadowAngle();
    const auto distance = shadow.shadowDistance();
    if (angle && distance) {
        // Offsets between two keyframes move along the chord, and a whole turn has equal ends:
        // a turning shadow is sampled so that it follows its angle around.
        const bool turns = angle->keyframes().size() > 1;
        // With a single angle keyframe the offset stays on one straight line however the distance
        // changes, so no sampling is asked for.
        const auto offset = Keyframes::combined(
            context, turns,
            [](const TaveloVector1D& angle, const TaveloVector1D& distance) {
                // Degrees become radians for the trigonometry: distance 10 at angle 0 gives the
                // offset (10, 0).
                const double radians = angle.value * std::numbers::pi / 180;
                return CGSize{distance.value * std::cos(radians), distance.value * std::sin(radians)};
            },
            *angle, *distance);
        addAnimation<CGSize, CGSize>(
            layer, LayerProperty<CGSize>::shadowOffset(), offset, [](const CGSize& size) { return size; }, context);
    }
}

} // namespace tavelo
