#include "tavelo/core/CurveVertex.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {

namespace {

constexpr CGFloat lerp(CGFloat p, CGFloat q, CGFloat x) noexcept { return p + (q - p) * x; }

constexpr CGPoint lerp(CGPoint p, CGPoint q, CGFloat x) noexcept {
    return {lerp(p.x, q.x, x), lerp(p.y, q.y, x)};
}

CGFloat distance(CGPoint p, CGPoint q) noexcept {
    const CGFloat dx = q.x - p.x;
    const CGFloat dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

// One coordinate of the cubic at f, by repeated interpolation.
constexpr CGFloat bezier(CGFloat p0, CGFloat p1, CGFloat p2, CGFloat p3, CGFloat f) noexcept {
    const CGFloat a = lerp(p0, p1, f);
    const CGFloat b = lerp(p1, p2, f);
    const CGFloat c = lerp(p2, p3, f);
    return lerp(lerp(a, b, f), lerp(b, c, f), f);
}

// Chords measured per block of curveLength (the library's count fits in one).
constexpr int kChordBlock = 32;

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
    // The chord at f = 0 has no length: start at the second sample. A block's points and chords
    // are computed apart from the sum, in arrays that the compiler evaluates several lanes at a
    // time; each value is the same arithmetic as one at a time and the sum keeps its order, so
    // lengths do not change.
    for (int first = 1; first < samples; first += kChordBlock) {
        const int n = std::min(kChordBlock, samples - first);
        CGFloat xs[kChordBlock + 1];
        CGFloat ys[kChordBlock + 1];
        xs[0] = previous.x;
        ys[0] = previous.y;
        for (int k = 0; k < n; ++k) {
            const CGFloat f = static_cast<CGFloat>(first + k) / samples;
            xs[k + 1] = bezier(p0.x, p1.x, p2.x, p3.x, f);
            ys[k + 1] = bezier(p0.y, p1.y, p2.y, p3.y, f);
        }
        CGFloat chords[kChordBlock];
        for (int k = 0; k < n; ++k) {
            const CGFloat dx = xs[k + 1] - xs[k];
            const CGFloat dy = ys[k + 1] - ys[k];
            chords[k] = std::sqrt(dx * dx + dy * dy);
        }
        for (int k = 0; k < n; ++k) length += chords[k];
        previous = {xs[n], ys[n]};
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
