#pragma once

// Cubic Bézier curves evaluated the long way (Bernstein polynomials, dense chords), as a
// reference for the library's own curve code.
#include "platform/coregraphics/CGGeometry.hpp"
#include "tavelo/core/BezierPath.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tavelo::test {

struct Cubic {
    CGPoint p0, p1, p2, p3;

    CGPoint at(CGFloat t) const {
        const CGFloat u = 1 - t;
        const CGFloat b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
    }

    // The arc length from parameter 0 to t, in many chords.
    CGFloat lengthTo(CGFloat t, std::size_t chords = 20000) const {
        CGFloat sum = 0;
        CGPoint previous = p0;
        for (std::size_t i = 1; i <= chords; ++i) {
            const CGPoint p = at(t * static_cast<CGFloat>(i) / static_cast<CGFloat>(chords));
            sum += std::hypot(p.x - previous.x, p.y - previous.y);
            previous = p;
        }
        return sum;
    }

    // The parameter at which the arc length from the start reaches `length`.
    CGFloat parameterAtLength(CGFloat length) const {
        CGFloat low = 0, high = 1;
        for (int i = 0; i < 60; ++i) {
            const CGFloat mid = (low + high) / 2;
            if (lengthTo(mid, 4000) < length) low = mid;
            else high = mid;
        }
        return (low + high) / 2;
    }

    // The distance from p to the nearest point of the curve: the best of many samples, refined.
    CGFloat distanceTo(CGPoint p) const {
        const auto distance = [&](CGFloat t) {
            const CGPoint q = at(t);
            return std::hypot(q.x - p.x, q.y - p.y);
        };
        constexpr int samples = 512;
        int best = 0;
        for (int i = 1; i <= samples; ++i) {
            if (distance(CGFloat(i) / samples) < distance(CGFloat(best) / samples)) best = i;
        }
        CGFloat low = std::max(0.0, CGFloat(best - 1) / samples), high = std::min(1.0, CGFloat(best + 1) / samples);
        for (int i = 0; i < 100; ++i) {
            const CGFloat a = low + (high - low) / 3, b = high - (high - low) / 3;
            if (distance(a) < distance(b)) high = b;
            else low = a;
        }
        return distance((low + high) / 2);
    }
};

// The cubics between consecutive elements of a path.
inline std::vector<Cubic> segments(const BezierPath& path) {
    std::vector<Cubic> cubics;
    for (std::size_t k = 1; k < path.elements().size(); ++k) {
        const CurveVertex& a = path.elements()[k - 1].vertex;
        const CurveVertex& b = path.elements()[k].vertex;
        cubics.push_back({a.point, a.outTangent, b.inTangent, b.point});
    }
    return cubics;
}

} // namespace tavelo::test
