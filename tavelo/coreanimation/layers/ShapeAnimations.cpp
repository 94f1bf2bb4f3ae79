/*
 * Turns a path item into keyframes of a layer's "path" property. addPathAnimation picks the branch
 * by the item's exact class; for items with several animated parameters, Keyframes::combined
 * merges the separate groups into one group of a composite value. addAnimation then takes that
 * group with a closure that builds a CGPath from a single value. The Interpolation specializations
 * blend two composites field by field. The path multiplier is handed through untouched to the last
 * step, where the finished path is made.
 */
#include "tavelo/coreanimation/layers/ShapeAnimations.hpp"

#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/ClassReference.hpp"
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"
#include "tavelo/coreanimation/animations/PathValue.hpp"
#include "tavelo/model/Shape.hpp"

#include <algorithm>
#include <typeinfo>

namespace tavelo {

// Within one group from combinedKeyframes the radius is either absent in every keyframe or present
// in every one, so both ends of a blend agree on it.
BezierPathKeyframe Interpolation<BezierPathKeyframe>::interpolate(const BezierPathKeyframe& from,
                                                                  const BezierPathKeyframe& to, CGFloat amount) {
    return {tavelo::interpolate(from.path, to.path, amount),
            tavelo::interpolate(from.cornerRadius, to.cornerRadius, amount)};
}

EllipseKeyframe Interpolation<EllipseKeyframe>::interpolate(const EllipseKeyframe& from, const EllipseKeyframe& to,
                                                            CGFloat amount) {
    return {tavelo::interpolate(from.size, to.size, amount), tavelo::interpolate(from.position, to.position, amount)};
}

RectangleKeyframe Interpolation<RectangleKeyframe>::interpolate(const RectangleKeyframe& from,
                                                                const RectangleKeyframe& to, CGFloat amount) {
    return {tavelo::interpolate(from.size, to.size, amount), tavelo::interpolate(from.position, to.position, amount),
            tavelo::interpolate(from.cornerRadius, to.cornerRadius, amount)};
}

StarKeyframe Interpolation<StarKeyframe>::interpolate(const StarKeyframe& from, const StarKeyframe& to,
                                                      CGFloat amount) {
    const auto lerp = [amount](const TaveloVector1D& a, const TaveloVector1D& b) {
        return tavelo::interpolate(a, b, amount);
    };
    // The braces fill StarKeyframe in its declared order. Six of the fields share one type, so two
    // swapped lines would still compile and mix up the star's parameters.
    return {tavelo::interpolate(from.position, to.position, amount),
            lerp(from.outerRadius, to.outerRadius),
            lerp(from.innerRadius, to.innerRadius),
            lerp(from.outerRoundness, to.outerRoundness),
            lerp(from.innerRoundness, to.innerRoundness),
            lerp(from.points, to.points),
            lerp(from.rotation, to.rotation)};
}

CombinedShapeItem::CombinedShapeItem(std::string itemName, KeyframeGroupPtr<std::vector<BezierPath>> combined)
    : shapes(std::move(combined)) {
    // The name and type belong to the base class, so they are set in the body and not in the
    // initializer list. The type is the same as a free path's; addPathAnimation still tells the
    // two apart because it goes by class.
    name = std::move(itemName);
    type = ShapeType::shape;
}

KeyframeGroup<BezierPathKeyframe> combinedKeyframes(const KeyframeGroup<BezierPath>& path,
                                                    const KeyframeGroup<TaveloVector1D>* cornerRadius,
                                                    const LayerAnimationContext& context) {
    // Every keyframe is looked at, not just the first, since a radius may start at 0 and grow:
    // radii of 0 and 12 count as rounding, while 0 and 0 do not. A null group means that no
    // rounded corners apply.
    const bool rounds = cornerRadius && std::any_of(cornerRadius->keyframes().begin(), cornerRadius->keyframes().end(),
                                                    [](const auto& keyframe) { return keyframe.value.value > 0; });
    // Without a radius there is nothing to merge, so the path's own keyframes are mapped one to
    // one, and the empty radius makes cgPath leave the corners alone.
    if (!rounds) return path.map([](const BezierPath& p) { return BezierPathKeyframe{p, std::nullopt}; });
    return Keyframes::combined(
        context, false,
        [](const BezierPath& p, const TaveloVector1D& radius) { return BezierPathKeyframe{p, radius}; }, path,
        *cornerRadius);
}

KeyframeGroup<RectangleKeyframe> combinedKeyframes(const Rectangle& rectangle, const RoundedCorners* roundedCorners,
                                                   const LayerAnimationContext& context) {
    // The two radii are neither added nor compared: a rectangle of radius 5 under rounded corners
    // of 12 gets 12, and under rounded corners of 0 it gets square corners. Whichever group is
    // chosen must not be null.
    const KeyframeGroup<TaveloVector1D>& radius = roundedCorners ? *roundedCorners->radius : *rectangle.cornerRadius;
    return Keyframes::combined(
        context, false,
        [](const TaveloVector3D& size, const TaveloVector3D& position, const TaveloVector1D& cornerRadius) {
            return RectangleKeyframe{size, position, cornerRadius};
        },
        *rectangle.size, *rectangle.position, radius);
}

KeyframeGroup<StarKeyframe> combinedKeyframes(const Star& star, const LayerAnimationContext& context) {
    // One constant group stands in for either missing inner value, so that the combining function
    // still gets all seven groups. The other five are dereferenced as they are and must be
    // present.
    const KeyframeGroup<TaveloVector1D> zero(TaveloVector1D(0));
    // The closure's parameters must stay in the order of the groups passed after it; most are of
    // one type, so a mismatch would not show up when compiling.
    return Keyframes::combined(
        context, false,
        [](const TaveloVector3D& position, const TaveloVector1D& outerRadius, const TaveloVector1D& innerRadius,
           const TaveloVector1D& outerRoundness, const TaveloVector1D& innerRoundness, const TaveloVector1D& points,
           const TaveloVector1D& rotation) {
            return StarKeyframe{position, outerRadius, innerRadius, outerRoundness, innerRoundness, points, rotation};
        },
        *star.position, *star.outerRadius, star.innerRadius ? *star.innerRadius : zero, *star.outerRoundness,
        star.innerRoundness ? *star.innerRoundness : zero, *star.points, *star.rotation);
}

CGPathRef cgPath(const BezierPathKeyframe& keyframe, int pathMultiplier) {
    if (!keyframe.cornerRadius) return cgPath(keyframe.path, pathMultiplier);
    // The corners are rounded on the single path before it is repeated, so each repeat carries the
    // same rounding.
    return cgPath(keyframe.path.roundCorners(keyframe.cornerRadius->value), pathMultiplier);
}

// Size and position are stored as 3D vectors, but only x and y reach the path; z is dropped.
CGPathRef cgPath(const EllipseKeyframe& keyframe, PathDirection direction, int pathMultiplier) {
    return cgPath(BezierPath::ellipse(CGSize{keyframe.size.x, keyframe.size.y},
                                      CGPoint{keyframe.position.x, keyframe.position.y}, direction),
                  pathMultiplier);
}

CGPathRef cgPath(const RectangleKeyframe& keyframe, PathDirection direction, int pathMultiplier) {
    return cgPath(BezierPath::rectangle(CGPoint{keyframe.position.x, keyframe.position.y},
                                        CGSize{keyframe.size.x, keyframe.size.y}, keyframe.cornerRadius.value,
                                        direction),
                  pathMultiplier);
}

// The number of points is passed on without rounding, so a count animated from 5 to 6 can reach
// the path builder as a fraction.
CGPathRef starCGPath(const StarKeyframe& keyframe, PathDirection direction, int pathMultiplier) {
    return cgPath(BezierPath::star(CGPoint{keyframe.position.x, keyframe.position.y}, keyframe.outerRadius.value,
                                   keyframe.innerRadius.value, keyframe.outerRoundness.value,
                                   keyframe.innerRoundness.value, keyframe.points.value, keyframe.rotation.value,
                                   direction),
                  pathMultiplier);
}

CGPathRef polygonCGPath(const StarKeyframe& keyframe, PathDirection direction, int pathMultiplier) {
    // The arguments are ordered differently from those of BezierPath::star: here the points come
    // before the outer radius.
    return cgPath(BezierPath::polygon(CGPoint{keyframe.position.x, keyframe.position.y}, keyframe.points.value,
                                      keyframe.outerRadius.value, keyframe.outerRoundness.value,
                                      keyframe.rotation.value, direction),
                  pathMultiplier);
}

void addShapePathAnimation(CALayer& layer, const KeyframeGroup<BezierPath>& path, const LayerAnimationContext& context,
                           int pathMultiplier, const RoundedCorners* roundedCorners) {
    // No rounded corners become a null radius group, which combinedKeyframes takes as no rounding.
    const auto keyframes = combinedKeyframes(path, roundedCorners ? roundedCorners->radius.get() : nullptr, context);
    addAnimation<BezierPathKeyframe, CGPathRef>(
        layer, LayerProperty<CGPathRef>::path(), keyframes,
        [pathMultiplier](const BezierPathKeyframe& keyframe) { return cgPath(keyframe, pathMultiplier); }, context);
}

void addEllipsePathAnimation(CALayer& layer, const Ellipse& ellipse, const LayerAnimationContext& context,
                             int pathMultiplier) {
    const auto keyframes = Keyframes::combined(
        context, false,
        [](const TaveloVector3D& size, const TaveloVector3D& position) { return EllipseKeyframe{size, position}; },
        *ellipse.size, *ellipse.position);
    // The direction is one fixed value for the whole animation, so it is handed to the closure and
    // kept out of the keyframes. The closure refers to locals of this call and must not be kept
    // once addAnimation has returned.
    const PathDirection direction = ellipse.direction;
    addAnimation<EllipseKeyframe, CGPathRef>(
        layer, LayerProperty<CGPathRef>::path(), keyframes,
        [&](const EllipseKeyframe& keyframe) { return cgPath(keyframe, direction, pathMultiplier); }, context);
}

void addStarPathAnimation(CALayer& layer, const Star& star, const LayerAnimationContext& context, int pathMultiplier) {
    // Leaves before any parameter group is read, so the layer gets no path animation at all.
    if (star.starType == StarType::none) return;
    const auto keyframes = combinedKeyframes(star, context);
    const PathDirection direction = star.direction;
    // Decided once for all keyframes, as the type is not animated; both kinds share StarKeyframe
    // and differ only in the function that draws it.
    const bool polygon = star.starType == StarType::polygon;
    addAnimation<StarKeyframe, CGPathRef>(
        layer, LayerProperty<CGPathRef>::path(), keyframes,
        [&](const StarKeyframe& keyframe) {
            return polygon ? polygonCGPath(keyframe, direction, pathMultiplier)
                           : starCGPath(keyframe, direction, pathMultiplier);
        },
        context);
}

void addPathAnimation(CAShapeLayer& layer, const ShapeItem& item, const LayerAnimationContext& context,
                      int pathMultiplier, const RoundedCorners* roundedCorners) {
    // The dynamic class is compared exactly, which is what makes the static casts below valid. A
    // subclass of one of these items would not match its parent's branch and would end up in the
    // last one.
    const std::type_info& type = typeid(item);
    if (type == typeid(Shape)) {
        addShapePathAnimation(layer, *static_cast<const Shape&>(item).path, context, pathMultiplier, roundedCorners);
    } else if (type == typeid(CombinedShapeItem)) {
        // All paths of a keyframe go into one CGPath, so a single layer draws them with one fill
        // and stroke.
        addAnimation<std::vector<BezierPath>, CGPathRef>(
            layer, LayerProperty<CGPathRef>::path(), *static_cast<const CombinedShapeItem&>(item).shapes,
            [pathMultiplier](const std::vector<BezierPath>& paths) { return combinedCGPath(paths, pathMultiplier); },
            context);
        // The animation is already on the layer at this point, with its corners unrounded.
        if (roundedCorners) context.reportCompatibilityIssue(CompatibilityMessage::roundedCornersCombinedShapes);
    } else if (type == typeid(Ellipse)) {
        addEllipsePathAnimation(layer, static_cast<const Ellipse&>(item), context, pathMultiplier);
    } else if (type == typeid(Rectangle)) {
        const auto& rectangle = static_cast<const Rectangle&>(item);
        // Rounded corners reach a rectangle as its corner radius, so the rectangle is built round
        // from the start and roundCorners is not used.
        const auto keyframes = combinedKeyframes(rectangle, roundedCorners, context);
        const PathDirection direction = rectangle.direction;
        addAnimation<RectangleKeyframe, CGPathRef>(
            layer, LayerProperty<CGPathRef>::path(), keyframes,
            [&](const RectangleKeyframe& keyframe) { return cgPath(keyframe, direction, pathMultiplier); }, context);
    } else if (type == typeid(Star)) {
        addStarPathAnimation(layer, static_cast<const Star&>(item), context, pathMultiplier);
        // Reported for every star type, polygons included, since the keyframes of a star have no
        // place for a corner radius.
        if (roundedCorners) context.reportCompatibilityIssue(CompatibilityMessage::roundedCornersPolygons);
    } else {
        // The class name goes into the message, so that the report tells which item was left
        // without a path.
        context.reportCompatibilityIssue(CompatibilityMessage::unexpectedShapeType(ClassReference(type).description()));
    }
}

} // namespace tavelo
