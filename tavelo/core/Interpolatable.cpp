/*
 * Blends rectangles, points and paths, and moves points along a cubic at an even pace. Equal steps
 * of a cubic's parameter cover unequal distances, so the spatial code first measures the curve in
 * chords, turns the amount into a target length, and then searches the table of running lengths
 * for the parameter that reaches it. Paths are blended vertex by vertex through the CurveVertex
 * specialisation.
 */
#include "tavelo/core/Interpolatable.hpp"

#include <array>
#include <cmath>

namespace tavelo {

namespace {

constexpr int kSpatialIterations = 3;
constexpr int kSpatialSamples = 20;
constexpr CGFloat kSpatialAccuracy = 1.0;
// Enough for the sample table of kSpatialSamples (one entry more for the end beyond 1).
constexpr std::size_t kSpatialTableSize = kSpatialSamples + 2;

constexpr CGPoint lerp(CGPoint p, CGPoint q, CGFloat x) noexcept {
    return {p.x + (q.x - p.x) * x, p.y + (q.y - p.y) * x};
}

CGFloat distance(CGPoint p, CGPoint q) noexcept { return std::hypot(q.x - p.x, q.y - p.y); }

// Twice the signed area of the triangle a, b, c, so it is 0 when they lie on one line: (0,0),
// (1,0), (0,1) gives 1.
CGFloat cross(CGPoint a, CGPoint b, CGPoint c) noexcept {
    return a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
}

CGPoint pointOnCubic(CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3, CGFloat t) noexcept {
    const CGPoint a = lerp(p0, p1, t);
    const CGPoint b = lerp(p1, p2, t);
    const CGPoint c = lerp(p2, p3, t);
    return lerp(lerp(a, b, t), lerp(b, c, t), t);
}

// One point on the curve and the summed chord lengths from the start up to it; the sums never
// decrease along the table, which the search relies on.
struct Sample {
    CGPoint point;
    CGFloat length = 0;
};

} // namespace

CGRect Interpolation<CGRect>::interpolate(const CGRect& from, const CGRect& to, CGFloat amount) noexcept {
    const auto lerp1 = [amount](CGFloat a, CGFloat b) { return a + (b - a) * amount; };
    return {lerp1(from.origin.x, to.origin.x), lerp1(from.origin.y, to.origin.y),
            lerp1(CGRectGetWidth(from), CGRectGetWidth(to)), lerp1(CGRectGetHeight(from), CGRectGetHeight(to))};
}

CGPoint Interpolation<CGPoint>::interpolate(CGPoint from, CGPoint to, CGFloat amount,
                                            std::optional<CGPoint> spatialOutTangent,
                                            std::optional<CGPoint> spatialInTangent) noexcept {
    // A single tangent is not enough for a curve. Tangents are offsets from their own end: from
    // (10, 0) with out tangent (5, 5) gives the control point (15, 5).
    if (!spatialOutTangent || !spatialInTangent) return lerp(from, to, amount);
    const CGPoint c1{from.x + spatialOutTangent->x, from.y + spatialOutTangent->y};
    const CGPoint c2{to.x + spatialInTangent->x, to.y + spatialInTangent->y};
    return spatialInterpolation(from, to, c1, c2, amount, kSpatialIterations, kSpatialSamples, kSpatialAccuracy);
}

CGPoint spatialInterpolation(CGPoint from, CGPoint to, CGPoint controlPoint1, CGPoint controlPoint2, CGFloat amount,
                             int maxIterations, int samples, CGFloat accuracy) noexcept {
    if (amount == 0) return from;
    if (amount == 1) return to;
    const CGPoint p0 = from, p1 = controlPoint1, p2 = controlPoint2, p3 = to;
    // Both control triangles are nearly flat, so the curve is treated as a line and needs no
    // table. The amount is not clamped here: 1.5 goes half the distance past the end.
    if (std::fabs(cross(p0, p1, p2)) < 0.05 && std::fabs(cross(p1, p2, p3)) < 0.05) return lerp(p0, p3, amount);

    // The table lives on the stack; more samples than it holds are not taken.
    samples = std::clamp(samples, 1, static_cast<int>(kSpatialTableSize) - 2);
    const CGFloat step = 1.0 / samples;
    std::array<Sample, kSpatialTableSize> table;
    std::size_t count = 0;
    table[count++] = {p0, 0};
    std::size_t start = 0;
    CGFloat t = 0;
    CGFloat running = 0;
    do {
        t += step;
        // Counts the samples that lie before the amount, as a first guess that takes length to
        // grow evenly with t. With a step of 0.25 and an amount of 0.6, the search starts at
        // sample 2, where t is 0.5.
        if (amount > t) ++start;
        const CGPoint point = pointOnCubic(p0, p1, p2, p3, t);
        running += distance(table[count - 1].point, point);
        table[count++] = {point, running};
    } while (t < 1 && count < table.size());
    const std::size_t last = count - 1;
    start = std::min(start, last);
    // Measured against the chord total rather than the true arc length, so that an amount within
    // 0...1 has its target inside the table.
    const CGFloat target = table[last].length * amount;

    std::size_t i = start;
    CGPoint current = table[i].point;
    CGFloat currentLength = table[i].length;
    CGFloat ti = static_cast<CGFloat>(i) * step;
    CGFloat next = ti + step;
    std::size_t n = std::min(i + 1, last);
    // Every pass either moves one sample towards the target or refines; the moves end at the
    // table's ends, the refinements after maxIterations.
    for (int pass = 1;; ++pass) {
        // The target lies beyond the next sample, so move up one and reload everything tied to i.
        // An amount above 1 ends here, at the last sample.
        if (target > table[n].length) {
            if (i == last) return table[last].point;
            ++i;
            current = table[i].point;
            currentLength = table[i].length;
            ti = static_cast<CGFloat>(i) * step;
            next = ti + step;
            n = std::min(i + 1, last);
        } else if (currentLength > target) {
            // A negative amount ends here at the start point. This branch also catches a
            // refinement that overshot the target, and drops back to a sample from the table.
            if (i == 0) return current;
            --i;
            current = table[i].point;
            currentLength = table[i].length;
            ti = static_cast<CGFloat>(i) * step;
            next = ti + step;
            n = std::min(i + 1, last);
        } else {
            const CGFloat span = table[n].length - currentLength;
            // Coinciding samples: the target is where the current point already is.
            if (!(span > 0)) return current;
            // Takes length as linear between here and sample n: at length 10, with 14 at n and a
            // target of 11, ti moves a quarter of the way to next.
            ti += (next - ti) * (target - currentLength) / span;
            const CGPoint refined = pointOnCubic(p0, p1, p2, p3, ti);
            // Adds the chord just covered, so another pass interpolates only over what is left
            // before sample n. Moves through the table count as passes too, so after a long walk
            // the first refinement is returned at once.
            currentLength += distance(current, refined);
            if (std::fabs(target - currentLength) <= accuracy || pass >= maxIterations) return refined;
            current = refined;
        }
    }
}

BezierPath Interpolation<BezierPath>::interpolate(const BezierPath& from, const BezierPath& to, CGFloat amount) {
    BezierPath path;
    const std::size_t count = std::min(from.elements().size(), to.elements().size());
    path.reserve(count);
    // Surplus vertices of the longer path are dropped: 3 against 5 gives 3, and an empty path on
    // either side gives an empty result.
    for (std::size_t k = 0; k < count; ++k) {
        path.addVertex(
            Interpolation<CurveVertex>::interpolate(from.elements()[k].vertex, to.elements()[k].vertex, amount));
    }
    return path;
}

namespace detail {
void assertSameCount(std::size_t from, std::size_t to) {
    TaveloLogger::shared()->assert_([&] { return from == to; },
                                    "When interpolating Arrays, both array sound have the same element count.",
                                    CallSite{"Interpolatable", 250});
}
} // namespace detail

} // namespace tavelo
