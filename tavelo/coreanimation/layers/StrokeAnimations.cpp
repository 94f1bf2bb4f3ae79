/*
 * Translates fills, strokes and trims of the model into properties and animations of a shape
 * layer. For a trim, caTrimKeyframes orders start and end, adds the offset and counts the path
 * copies needed; addTrimAnimations then scales both ends by that count and returns it to the
 * caller. Percentages become fractions on the way to the layer, while line widths and dash lengths
 * pass through unchanged.
 */
#include "tavelo/coreanimation/layers/StrokeAnimations.hpp"

#include "tavelo/core/KeyframeInterpolator.hpp"
#include "tavelo/coreanimation/animations/CALayer+addAnimation.hpp"
#include "tavelo/coreanimation/animations/Keyframes+combined.hpp"
#include "tavelo/api/ConfiguredColor.hpp"
#include "tavelo/model/DashElement.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace tavelo {
namespace {

using Range = std::pair<TaveloVector1D, TaveloVector1D>;

// Compares the two groups at the keyframe times of both, interpolating whichever has no keyframe
// there. Without any times the answer is true.
bool valuesAlwaysAtLeast(const KeyframeGroup<TaveloVector1D>& lower, const KeyframeGroup<TaveloVector1D>& upper) {
    std::set<CGFloat> times;
    for (const auto& keyframe : lower.keyframes()) times.insert(keyframe.time);
    for (const auto& keyframe : upper.keyframes()) times.insert(keyframe.time);
    KeyframeInterpolator<TaveloVector1D> lowerValue(lower.keyframes()), upperValue(upper.keyframes());
    return std::all_of(times.begin(), times.end(),
                       [&](CGFloat time) { return upperValue.value(time).value >= lowerValue.value(time).value; });
}

// The pairs split into a group of firsts and a group of seconds, with the pairs' timing.
std::pair<KeyframeGroup<TaveloVector1D>, KeyframeGroup<TaveloVector1D>> split(const KeyframeGroup<Range>& ranges) {
    return {ranges.map([](const Range& range) { return range.first; }),
            ranges.map([](const Range& range) { return range.second; })};
}

// Applied at each combined time, this lets the two ends trade places where they cross.
Range ordered(const TaveloVector1D& s, const TaveloVector1D& e) {
    return s.value < e.value ? Range{s, e} : Range{e, s};
}

KeyframeGroup<TaveloVector1D> shifted(const KeyframeGroup<TaveloVector1D>& group, double by) {
    return group.map([by](const TaveloVector1D& v) { return TaveloVector1D(v.value + by); });
}

std::string_view fillRule(FillRule rule) {
    return rule == FillRule::evenOdd ? kCAFillRuleEvenOdd : kCAFillRuleNonZero;
}

std::string_view lineJoin(LineJoin join) {
    switch (join) {
    case LineJoin::round: return kCALineJoinRound;
    case LineJoin::bevel: return kCALineJoinBevel;
    default: return kCALineJoinMiter;
    }
}

std::string_view lineCap(LineCap cap) {
    switch (cap) {
    case LineCap::round: return kCALineCapRound;
    case LineCap::square: return kCALineCapSquare;
    default: return kCALineCapButt;
    }
}

// The model holds opacity as 0 to 100 and the layer expects 0 to 1, so 50 becomes 0.5.
constexpr auto percent = [](const TaveloVector1D& v) -> CGFloat { return v.value / 100; };

} // namespace

bool startIsAlwaysBeforeEnd(const KeyframeGroup<TaveloVector1D>& start, const KeyframeGroup<TaveloVector1D>& end) {
    return valuesAlwaysAtLeast(start, end);
}

TrimKeyframes caTrimKeyframes(const Trim& trim, const LayerAnimationContext& context) {
    // These are copies, so swapping them leaves the trim itself untouched.
    KeyframeGroup<TaveloVector1D> s = *trim.start, e = *trim.end;
    if (!startIsAlwaysBeforeEnd(*trim.start, *trim.end)) {
        if (startIsAlwaysBeforeEnd(*trim.end, *trim.start)) {
            std::swap(s, e);
        } else {
            // The ends cross during the animation, so neither order holds throughout. With start
            // going 0 to 60 and end 100 to 40 at the same times, the pairs become 0, 100 and then
            // 40, 60.
            std::tie(s, e) = split(Keyframes::combined(context, false, ordered, *trim.start, *trim.end));
        }
    }

    const auto& offsets = trim.offset->keyframes();
    // Without an offset the range stays on one copy of the path, and an offset without keyframes
    // counts as none. Later clamping in trimFraction cuts values outside 0 to 100.
    if (std::all_of(offsets.begin(), offsets.end(), [](const auto& keyframe) { return keyframe.value.value == 0; })) {
        return {std::move(s), std::move(e), 1};
    }
    const auto turned = Keyframes::combined(
        context, false,
        [](const TaveloVector1D& start, const TaveloVector1D& end, const TaveloVector1D& offset) {
            // A full turn of 360 degrees is 100 percent of the path, so an offset of -90 moves
            // both ends by -25. Equal movement keeps start and end in order.
            const double x = offset.value / 360 * 100;
            return Range{TaveloVector1D(start.value + x), TaveloVector1D(end.value + x)};
        },
        s, e, *trim.offset);
    auto [start, end] = split(turned);

    double lower = 0, upper = 1;
    if (!start.keyframes().empty()) {
        const auto smallest = std::min_element(start.keyframes().begin(), start.keyframes().end(),
                                               [](const auto& a, const auto& b) { return a.value.value < b.value.value; });
        // Rounding down to whole copies finds how far the range reaches before the path's
        // beginning. A smallest start of -25 gives -1.
        lower = std::floor(smallest->value.value / 100);
    }
    if (!end.keyframes().empty()) {
        const auto largest = std::max_element(end.keyframes().begin(), end.keyframes().end(),
                                              [](const auto& a, const auto& b) { return a.value.value < b.value.value; });
        // The largest end is rounded up, so 25 needs one copy and 125 needs two. It is taken
        // before the shift below; adding the size of lower to it makes up for that.
        upper = std::ceil(largest->value.value / 100);
    }
    // A shift of whole copies keeps the range where it lies on the path; one beyond the bound
    // would not fit anyway.
    if (lower < 0 && lower >= -kMaxTrimPathMultiplier) {
        // Both ends move by the same number of copies. From -25 and 25 with lower at -1 they
        // become 75 and 125, which lie on two copies joined end to end.
        start = shifted(start, -lower * 100);
        end = shifted(end, -lower * 100);
    }
    const double multiplier = std::abs(upper) + std::abs(lower);
    // The comparison comes before the cast because a huge or NaN value does not fit an int; both
    // fail the test and take the maximum.
    const int copies = multiplier <= kMaxTrimPathMultiplier ? static_cast<int>(multiplier) : kMaxTrimPathMultiplier;
    return {std::move(start), std::move(end), copies};
}

// Spreads a percentage of one copy over the whole repeated path: 75 and 125 on two copies give
// 0.375 and 0.625.
CGFloat trimFraction(double percentage, int pathMultiplier) noexcept {
    const double fraction = percentage / static_cast<double>(pathMultiplier) / 100;
    // Zero percent of zero copies is 0 / 0, and clamp would let that NaN through.
    if (std::isnan(fraction)) return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

void addFillAnimations(CAShapeLayer& layer, const Fill& fill, const LayerAnimationContext& context) {
    layer.setFillRule(std::string(fillRule(fill.fillRule)));
    addAnimation<TaveloColor, CGColorRef>(layer, LayerProperty<CGColorRef>::fillColor(), *fill.color,
                                          [](const TaveloColor& color) { return configuredCGColor(color); }, context);
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::opacity(), *fill.opacity, percent, context);
}

int addTrimAnimations(CAShapeLayer& layer, const Trim& trim, const LayerAnimationContext& context) {
    const TrimKeyframes keyframes = caTrimKeyframes(trim, context);
    const int multiplier = keyframes.pathMultiplier;
    // Both ends divide by the same copy count. A path repeated any other number of times would
    // show the range in the wrong place.
    const auto fraction = [multiplier](const TaveloVector1D& v) { return trimFraction(v.value, multiplier); };
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::strokeStart(), keyframes.start, fraction,
                                          context);
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::strokeEnd(), keyframes.end, fraction, context);
    return multiplier;
}

void addStrokeAnimations(CAShapeLayer& layer, const StrokeShapeItem& stroke, const LayerAnimationContext& context) {
    layer.setLineJoin(std::string(lineJoin(stroke.strokeLineJoin())));
    layer.setLineCap(std::string(lineCap(stroke.strokeLineCap())));
    layer.setMiterLimit(stroke.strokeMiterLimit());
    // A stroke without a solid colour leaves strokeColor alone, while width and opacity are still
    // set.
    if (const auto color = stroke.strokeColor()) {
        addAnimation<TaveloColor, CGColorRef>(layer, LayerProperty<CGColorRef>::strokeColor(), *color,
                                              [](const TaveloColor& c) { return configuredCGColor(c); }, context);
    }
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::lineWidth(), *stroke.strokeWidth(),
                                          [](const TaveloVector1D& v) -> CGFloat { return v.value; }, context);
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::opacity(), *stroke.opacityKeyframes(),
                                          percent, context);

    const auto& dashPattern = stroke.strokeDashPattern();
    // A stroke without dashes ends here, so neither a pattern nor a phase is written.
    if (!dashPattern) return;
    const DashConfiguration dashes = dashConfiguration(*dashPattern);
    std::vector<CGFloat> lengths;
    lengths.reserve(dashes.dashes.size());
    bool complete = true;
    for (const auto& keyframes : dashes.dashes) {
        // Dash lengths cannot animate: several keyframes are reported, and if that does not throw,
        // the first one is used.
        if (keyframes.size() > 1) {
            context.reportCompatibilityIssue(CompatibilityMessage::multipleKeyframes(CompatibilityMessage::strokeDashPattern));
        }
        // A length without any keyframe leaves no pattern to draw.
        if (keyframes.empty()) complete = false;
        else lengths.push_back(keyframes.front().value.value);
    }
    if (complete && isUsableDashPattern(lengths)) layer.setLineDashPattern(std::move(lengths));
    addAnimation<TaveloVector1D, CGFloat>(layer, LayerProperty<CGFloat>::lineDashPhase(),
                                          KeyframeGroup<TaveloVector1D>(dashes.dashPhase),
                                          [](const TaveloVector1D& v) -> CGFloat { return v.value; }, context);
}

} // namespace tavelo
