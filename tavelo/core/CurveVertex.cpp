#include "tavelo/core/CurveVertex.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {

namespace {

constexpr CGPoint lerp(CGPoint p, CGPoint q, CGFloat x) noexcept {
    return {p.x + (q.x - p.x) * x, p.y + (q.y - p.y) * x};
}

CGFloat distance(CGPoint p, CGPoint q) noexcept {
    const CGFloat dx = q.x - p.x;
    const CGFloat dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

constexpr bool isZero(CGPoint p, CGPoint origin) noexcept {
    return p.x - origin.x == 0 && p.y - origin.y == 0;
}

} // namespace

CGFloat CurveVertex::curveLength(const CurveVertex& to, int samples) const noexcept {
    if (isZero(outTangent, point) && isZero(to.inTangent, to.point)) return distance(point, to.point);
    const CGPoint p0 = point;
    const CGPoint p1 = outTangent;
    const CGPoint p2 = to.inTangent;
    const CGPoint p3 = to.point;
    CGFloat length = 0;
    CGPoint previous = p0;
    // The chord at f = 0 has no length: start at the second sample.
    for (int i = 1; i < samples; ++i) {
        const CGFloat f = static_cast<CGFloat>(i) / samples;
        const CGPoint a = lerp(p0, p1, f);
        const CGPoint b = lerp(p1, p2, f);
        const CGPoint c = lerp(p2, p3, f);
        const CGPoint current = lerp(lerp(a, b, f), lerp(b, c, f), f);
        length += distance(previous, current);
        previous = current;
    }
    return length + distance(previous, p3);
}

CurveSplit CurveVertex::splitCurve(const CurveVertex& toVertex, CGFloat position) const noexcept {
    const CurveVertex& a = *this;
    const CurveVertex& b = toVertex;
    if (position <= 0) {
        return {{a.point, a.inTangent, a.point}, {a.point, a.point, a.outTangent}, b};
    }
    if (position >= 1) {
        return {a, {b.point, b.inTangent, b.point}, {b.point, b.point, b.outTangent}};
    }
    if (a.outTangent == a.point && b.inTangent == b.point) {
        return {a, sharp(lerp(a.point, b.point, position)), b};
    }
    const CGPoint a1 = lerp(a.point, a.outTangent, position);
    const CGPoint r = lerp(a.outTangent, b.inTangent, position);
    const CGPoint c1 = lerp(b.inTangent, b.point, position);
    const CGPoint b1 = lerp(a1, r, position);
    const CGPoint b2 = lerp(r, c1, position);
    const CGPoint q = lerp(b1, b2, position);
    return {{a.point, a.inTangent, a1}, {q, b1, b2}, {b.point, c1, b.outTangent}};
}

CurveSplit CurveVertex::trimCurve(const CurveVertex& toVertex, CGFloat atLength, CGFloat curveLength,
                                          int maxSamples, CGFloat accuracy) const noexcept {
    // A curve without length has no place to cut but its start (and atLength / 0 is no position).
    if (!(curveLength > 0)) return splitCurve(toVertex, 0);
    CGFloat position = atLength / curveLength;
    CurveSplit split = splitCurve(toVertex, position);
    for (int i = 0; i < maxSamples; ++i) {
        const CGFloat length = split.start.curveLength(split.trimPoint, kCurveLengthSamples);
        if (std::fabs(atLength - length) < accuracy) return split;
        // The piece measured nothing: there is no slope to correct the guess with.
        if (!(length > 0)) return split;
        const CGFloat limit = std::fabs(position) * 0.5;
        const CGFloat step = std::clamp(position / length * (atLength - length), -limit, limit);
        position += step;
        split = splitCurve(toVertex, position);
    }
    return split;
}

} // namespace tavelo
