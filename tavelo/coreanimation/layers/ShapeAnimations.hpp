#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/core/BezierPath.hpp"
#include "tavelo/core/Interpolatable.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/model/Ellipse.hpp"
#include "tavelo/model/KeyframeReads.hpp"
#include "tavelo/model/Rectangle.hpp"
#include "tavelo/model/RoundedCorners.hpp"
#include "tavelo/model/ShapeItem.hpp"
#include "tavelo/model/Star.hpp"

#include <optional>
#include <string>
#include <vector>

// The "path" of every drawn shape: each kind of path item becomes one keyframe group of one
// composite value, so that all its parameters change together, and each value one CGPath. A path
// multiplier above 1 repeats the finished path in place, so that a trim can run past its end.

namespace tavelo {

// A free path, rounded by `cornerRadius` when one applies.
struct BezierPathKeyframe {
    BezierPath path;
    std::optional<TaveloVector1D> cornerRadius;
};

struct EllipseKeyframe {
    TaveloVector3D size;
    TaveloVector3D position;
};

struct RectangleKeyframe {
    TaveloVector3D size;
    TaveloVector3D position;
    TaveloVector1D cornerRadius;
};

struct StarKeyframe {
    TaveloVector3D position;
    TaveloVector1D outerRadius;
    TaveloVector1D innerRadius;
    TaveloVector1D outerRoundness;
    TaveloVector1D innerRoundness;
    TaveloVector1D points;
    TaveloVector1D rotation;
};

template <>
struct Interpolation<BezierPathKeyframe> {
    static BezierPathKeyframe interpolate(const BezierPathKeyframe& from, const BezierPathKeyframe& to,
                                          CGFloat amount);
};
template <>
struct Interpolation<EllipseKeyframe> {
    static EllipseKeyframe interpolate(const EllipseKeyframe& from, const EllipseKeyframe& to, CGFloat amount);
};
template <>
struct Interpolation<RectangleKeyframe> {
    static RectangleKeyframe interpolate(const RectangleKeyframe& from, const RectangleKeyframe& to, CGFloat amount);
};
template <>
struct Interpolation<StarKeyframe> {
    static StarKeyframe interpolate(const StarKeyframe& from, const StarKeyframe& to, CGFloat amount);
};

// Several free paths of one render group drawn by one layer. Made by the shape layer builder,
// never decoded.
class CombinedShapeItem : public ShapeItem {
public:
    CombinedShapeItem(std::string name, KeyframeGroupPtr<std::vector<BezierPath>> shapes);

    KeyframeGroupPtr<std::vector<BezierPath>> shapes;
};

// The path keyframes as they are, or, with a radius above 0 in some keyframe, combined with the
// radius.
KeyframeGroup<BezierPathKeyframe> combinedKeyframes(const KeyframeGroup<BezierPath>& path,
                                                    const KeyframeGroup<TaveloVector1D>* cornerRadius,
                                                    const LayerAnimationContext& context);
// The rounded corners' radius replaces the rectangle's own.
KeyframeGroup<RectangleKeyframe> combinedKeyframes(const Rectangle& rectangle, const RoundedCorners* roundedCorners,
                                                   const LayerAnimationContext& context);
// A missing inner radius or roundness is 0.
KeyframeGroup<StarKeyframe> combinedKeyframes(const Star& star, const LayerAnimationContext& context);

CGPathRef cgPath(const BezierPathKeyframe& keyframe, int pathMultiplier);
CGPathRef cgPath(const EllipseKeyframe& keyframe, PathDirection direction, int pathMultiplier);
CGPathRef cgPath(const RectangleKeyframe& keyframe, PathDirection direction, int pathMultiplier);
CGPathRef starCGPath(const StarKeyframe& keyframe, PathDirection direction, int pathMultiplier);
// The inner values are not read.
CGPathRef polygonCGPath(const StarKeyframe& keyframe, PathDirection direction, int pathMultiplier);

void addShapePathAnimation(CALayer& layer, const KeyframeGroup<BezierPath>& path, const LayerAnimationContext& context,
                           int pathMultiplier, const RoundedCorners* roundedCorners);
void addEllipsePathAnimation(CALayer& layer, const Ellipse& ellipse, const LayerAnimationContext& context,
                             int pathMultiplier);
// A star of type none draws nothing.
void addStarPathAnimation(CALayer& layer, const Star& star, const LayerAnimationContext& context, int pathMultiplier);

// The "path" animation of any path item, by its exact class. Rounded corners round free paths and
// rectangles; ellipses ignore them; combined paths and stars report that they cannot. Any other
// class is reported and animates nothing.
void addPathAnimation(CAShapeLayer& layer, const ShapeItem& item, const LayerAnimationContext& context,
                      int pathMultiplier, const RoundedCorners* roundedCorners);

} // namespace tavelo
