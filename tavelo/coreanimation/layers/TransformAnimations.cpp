/*
 * Turns the parts of a document transform into Core Animation animations on one layer. Control
 * enters at addTransformAnimations, which uses the skew and scale predicates to take one of two
 * exclusive paths. The usual path adds separate animations for translation, anchor point, scales
 * and rotations, each with its own unit conversion. The other folds all parts into one matrix per
 * keyframe or sample and animates the whole transform. The layer needs its final bounds before the
 * usual path runs, because anchor points are divided by them.
 */
#include "tavelo/coreanimation/layers/TransformAnimations.hpp"

#include "tavelo/core/CATransform3DExtension.hpp"
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"

#include <algorithm>
#include <numbers>

namespace tavelo {
namespace {

// Multiplies by pi / 180, so 90 becomes about 1.5708 and 180 becomes pi.
CGFloat radians(const TaveloVector1D& degrees) { return degrees.value * std::numbers::pi / 180; }

// Gives the combined path a group for a part the document leaves out: a null group becomes one
// holding just the given value, so the result can always be dereferenced.
template <typename T>
KeyframeGroupPtr<T> orConstant(KeyframeGroupPtr<T> group, T value) {
    return group ? group : std::make_shared<const KeyframeGroup<T>>(value);
}

void addTranslationAnimations(CALayer& layer, const TransformModel& transform, const LayerAnimationContext& context) {
    // A whole position wins here; the split coordinates are looked at only when it is absent.
    if (const auto position = transform.transformPosition()) {
        addAnimation<TaveloVector3D, CGPoint>(
            layer, LayerProperty<CGPoint>::position(), *position,
            [](const TaveloVector3D& v) { return v.pointValue(); }, context);
        return;
    }
    const auto x = transform.transformPositionX();
    const auto y = transform.transformPositionY();
    // Both coordinates are required. With only x or only y nothing is animated, and the
    // compatibility issue below is reported instead.
    if (x && y) {
        const auto value = [](const TaveloVector1D& v) -> CGFloat { return v.value; };
        addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::positionX(), *x, value, context);
        addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::positionY(), *y, value, context);
        return;
    }
    context.reportCompatibilityIssue(CompatibilityMessage::transformPosition);
}

// Whether the position bends along its spatial tangents somewhere.
bool hasCurvedSpan(const KeyframeGroup<TaveloVector3D>& position) {
    // The predicate receives each pair of neighbouring keyframes, so a group with fewer than two
    // has no span and yields false.
    const auto& keyframes = position.keyframes();
    return std::adjacent_find(keyframes.begin(), keyframes.end(), isCurvedSpan<TaveloVector3D>) != keyframes.end();
}

void addCombinedTransformAnimation(CALayer& layer, const TransformModel& transform,
                                   const LayerAnimationContext& context) {
    // The split coordinates are used only as a pair; if either is missing, the joined position is
    // used, or (0, 0, 0) when that is absent too.
    const bool splitPosition = transform.transformPositionX() && transform.transformPositionY();
    // Matrices between keyframes move their translation along the chord: a position that bends
    // is sampled, so that the layer follows its curve.
    const auto joined = transform.transformPosition();
    // Tangents matter only when the joined position feeds the matrix, so a split position never
    // counts as curved.
    const bool curved = !splitPosition && joined && hasCurvedSpan(*joined);
    // The second argument asks for sampling instead of one matrix per keyframe. An animated skew,
    // a complex time remapping or a curved path is each enough to set it.
    const auto combined = Keyframes::combined(
        context, isSkewAnimated(transform) || context.mustUseComplexTimeRemapping || curved,
        [splitPosition](const TaveloVector3D& anchor, const TaveloVector3D& position, const TaveloVector1D& positionX,
                        const TaveloVector1D& positionY, const TaveloVector3D& scale, const TaveloVector1D& rotationX,
                        const TaveloVector1D& rotationY, const TaveloVector1D& rotationZ, const TaveloVector1D& skew,
                        const TaveloVector1D& skewAxis) {
            // The flag was settled before the call, so each matrix takes its translation from the
            // same source. The unused inputs still arrive, as zeros when absent.
            const CGPoint at = splitPosition ? CGPoint{positionX.value, positionY.value} : position.pointValue();
            return Hold<CATransform3D>{makeTransform(anchor.pointValue(), at, scale.sizeValue(), rotationX.value,
                                                     rotationY.value, rotationZ.value, skew.value, skewAxis.value)};
        },
        *transform.transformAnchorPoint(), *orConstant(transform.transformPosition(), TaveloVector3D(0, 0, 0)),
        *orConstant(transform.transformPositionX(), TaveloVector1D(0)),
        *orConstant(transform.transformPositionY(), TaveloVector1D(0)), *transform.transformScale(),
        *transform.transformRotationX(), *transform.transformRotationY(), *transform.transformRotationZ(),
        *orConstant(transform.transformSkew(), TaveloVector1D(0)),
        *orConstant(transform.transformSkewAxis(), TaveloVector1D(0)));
    addAnimation<Hold<CATransform3D>, CATransform3D>(
        layer, LayerProperty<CATransform3D>::transform(), combined,
        [](const Hold<CATransform3D>& v) { return v.value; }, context);
}

} // namespace

// The axis values are not examined, since a skew of 0 shears nothing whatever its axis. Skew
// keyframes 0 and 10 give true, while 0 and 0 give false.
bool hasSkew(const TransformModel& transform) {
    const auto skew = transform.transformSkew();
    const auto axis = transform.transformSkewAxis();
    if (!skew || !axis || skew->keyframes().empty() || axis->keyframes().empty()) return false;
    return std::any_of(skew->keyframes().begin(), skew->keyframes().end(),
                       [](const Keyframe<TaveloVector1D>& k) { return k.value.value != 0; });
}

// One negative keyframe is enough, because the whole animation takes a single path. An x of 0 or a
// negative y does not count. The scale group must be non-null.
bool hasNegativeXScale(const TransformModel& transform) {
    const auto& keyframes = transform.transformScale()->keyframes();
    return std::any_of(keyframes.begin(), keyframes.end(),
                       [](const Keyframe<TaveloVector3D>& k) { return k.value.x < 0; });
}

// hasSkew runs first and short-circuits, so both groups are known to be non-null when their sizes
// are read. A single skew of 10 with two axis keyframes counts as animated.
bool isSkewAnimated(const TransformModel& transform) {
    return hasSkew(transform) &&
           (transform.transformSkew()->keyframes().size() > 1 || transform.transformSkewAxis()->keyframes().size() > 1);
}

void addTransformAnimations(CALayer& layer, const TransformModel& transform, const LayerAnimationContext& context) {
    // The matrix already contains translation, anchor, scale and rotation, so returning here keeps
    // them from being applied again as sub-properties.
    if (hasSkew(transform) || hasNegativeXScale(transform)) {
        addCombinedTransformAnimation(layer, transform, context);
        return;
    }
    addTranslationAnimations(layer, transform, context);

    // The document's anchor point is in points, the platform's in units of the layer's bounds.
    const auto anchor = [&](const TaveloVector3D& v) -> CGPoint {
        // The bounds are read when a keyframe is converted. With bounds of 200 by 100, an anchor
        // of (50, 25) becomes (0.25, 0.25).
        const CGRect& bounds = layer.bounds();
        // The negated comparisons also reject NaN, which a test for <= 0 would let through to the
        // division.
        if (!(bounds.size.width > 0) || !(bounds.size.height > 0)) {
            context.logger->assertionFailure("Size must be non-zero before an animation can be played");
            return {0, 0};
        }
        return {v.x / bounds.size.width, v.y / bounds.size.height};
    };
    addAnimation<TaveloVector3D, CGPoint>(layer, LayerProperty<CGPoint>::anchorPoint(),
                                          *transform.transformAnchorPoint(), anchor, context);

    // Both scale animations read the same keyframes and differ only in the component taken. Values
    // are percentages, so 150 becomes 1.5; z is not animated on this path.
    const KeyframeGroup<TaveloVector3D>& scale = *transform.transformScale();
    addAnimation<TaveloVector3D, CGFloat>(
        layer, LayerProperty<CGFloat>::scaleX(), scale, [](const TaveloVector3D& v) -> CGFloat { return v.x / 100; },
        context);
    addAnimation<TaveloVector3D, CGFloat>(
        layer, LayerProperty<CGFloat>::scaleY(), scale, [](const TaveloVector3D& v) -> CGFloat { return v.y / 100; },
        context);

    const auto rotation = [](const TaveloVector1D& v) { return radians(v); };
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::rotationX(), *transform.transformRotationX(),
                                          rotation, context);
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::rotationY(), *transform.transformRotationY(),
                                          rotation, context);
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::rotationZ(), *transform.transformRotationZ(),
                                          rotation, context);
}

} // namespace tavelo
