#pragma once

#include "platform/quartzcore/CAShapeLayer.hpp"
#include "tavelo/core/KeyframeGroup.hpp"
#include "tavelo/coreanimation/animations/LayerAnimationContext.hpp"
#include "tavelo/model/Fill.hpp"
#include "tavelo/model/StrokeShapeItem.hpp"
#include "tavelo/model/Trim.hpp"

// The drawing properties of a shape layer: fill, stroke, dashes and the trimmed range. What cannot
// change over time (rules, caps, joins, the miter limit, dash lengths) is written directly.

namespace tavelo {

// A trim's range repeats the path at most this many times: offsets of many turns, or huge or
// non-finite trim values, are drawn within it (the range is cut at the end of the last copy).
// Every copy adds the whole path to the drawn one; 100 covers offsets of 99 turns, far more than
// documents animate, and bounds the drawn path at 100 times the shape's.
inline constexpr int kMaxTrimPathMultiplier = 100;

// A trim as the platform can show it: start and end in percent of one copy of the path, ordered,
// turned by the offset and moved into the first copies, and how many copies the path needs.
struct TrimKeyframes {
    KeyframeGroup<TaveloVector1D> start;
    KeyframeGroup<TaveloVector1D> end;
    int pathMultiplier = 1;
};

// Whether the end is at or after the start at every keyframe time of either (NaN is not).
bool startIsAlwaysBeforeEnd(const KeyframeGroup<TaveloVector1D>& start, const KeyframeGroup<TaveloVector1D>& end);

TrimKeyframes caTrimKeyframes(const Trim& trim, const LayerAnimationContext& context);

// The fraction of the repeated path at which a percentage of one copy lies; 0 where there is none
// (a trim of nothing at all), and never outside 0...1.
CGFloat trimFraction(double percent, int pathMultiplier) noexcept;

// The fill rule, "fillColor" and "opacity".
void addFillAnimations(CAShapeLayer& layer, const Fill& fill, const LayerAnimationContext& context);
// "strokeStart" and "strokeEnd"; returns the path multiplier that the layer's path must use.
int addTrimAnimations(CAShapeLayer& layer, const Trim& trim, const LayerAnimationContext& context);
// Join, cap and miter limit; "strokeColor" (solid strokes), "lineWidth", "opacity"; the dash
// lengths when they make a pattern, and "lineDashPhase" whenever the stroke has dashes.
void addStrokeAnimations(CAShapeLayer& layer, const StrokeShapeItem& stroke, const LayerAnimationContext& context);

} // namespace tavelo
