/*
 * Solves cubics for a root in 0...1 and uses that to read a Bézier curve as a function of x, which
 * is how linear time becomes eased progress. The x equation is solved for the curve's parameter,
 * and y is then evaluated there. The solvers return −1 when no root lies in range.
 */
#include "tavelo/core/Keyframe.hpp"

#include <cmath>

namespace tavelo {

namespace {

constexpr bool inUnitRange(CGFloat t) noexcept { return t >= 0 && t <= 1; }

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
// first.
CGFloat cubeRoot(CGFloat v) noexcept {
    if (v < 0) return -std::pow(-v, 0.3333333333333333);
    return std::pow(v, 0.3333333333333333);
}

} // namespace

CGFloat solveQuadratic(CGFloat a, CGFloat b, CGFloat c) noexcept {
    // Linear in t: the closed form below would divide by 2·a = 0.
    if (a == 0) {
        if (b == 0) return -1;
        const CGFloat root = -c / b;
        return inUnitRange(root) ? root : -1;
    }
    // A negative discriminant makes s NaN; NaN fails both range checks, so the result is −1.
    const CGFloat s = std::sqrt(b * b - 4 * a * c);
    const CGFloat first = (s - b) / (2 * a);
    if (inUnitRange(first)) return first;
    const CGFloat second = (-b - s) / (2 * a);
    if (inUnitRange(second)) return second;
    return -1;
}

CGFloat solveCubic(CGFloat a, CGFloat b, CGFloat c, CGFloat d) noexcept {
    if (a == 0) return solveQuadratic(b, c, d);
    if (d == 0) return 0;
    // Divides by a and substitutes t = z − B/3, which removes the squared term; each root found
    // for z is shifted back by B/3.
    const CGFloat B = b / a;
    const CGFloat C = c / a;
    const CGFloat D = d / a;
    const CGFloat Q = (3 * C - B * B) / 9;
    const CGFloat R = (9 * B * C - 27 * D - 2 * B * B * B) / 54;
    const CGFloat delta = Q * Q * Q + R * R;
    const CGFloat shift = B / 3;
    if (delta > 0) {
        const CGFloat root = cubeRoot(R + std::sqrt(delta)) + cubeRoot(R - std::sqrt(delta)) - shift;
        return inUnitRange(root) ? root : -1;
    }
    if (delta == 0) {
        // Two roots coincide. For t³ − 3t² + 2.25t − 0.5, u is 0.5 and shift is −1: the first
        // candidate, 2, is out of range, and the second gives 0.5.
        const CGFloat u = cubeRoot(R);
        if (const CGFloat root = 2 * u - shift; inUnitRange(root)) return root;
        if (const CGFloat root = -u - shift; inUnitRange(root)) return root;
        return -1;
    }
    // Here delta < 0, so Q is negative and both square roots are real. The three real roots come
    // from angles a full turn apart before the division by 3.
    const CGFloat theta = std::acos(R / std::sqrt(-Q * Q * Q));
    const CGFloat m = 2 * std::sqrt(-Q);
    for (CGFloat offset : {0.0, 6.283185307179586, 12.566370614359172}) {
        const CGFloat root = m * std::cos((theta + offset) / 3) - shift;
        if (inUnitRange(root)) return root;
    }
    return -1;
}

namespace {

// The parameter at which the curve's x is `x`, or −1.
CGFloat parameterAt(CGFloat x, CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3) noexcept {
    if (x == p0.x) return 0;
    if (x == p3.x) return 1;
    // The curve's x in powers of t, minus the x sought. Evenly spaced control points 0, 1, 2, 3
    // leave only 3t − x, so x = 1.5 gives 0.5 through the linear case.
    return solveCubic(-p0.x + 3 * p1.x - 3 * p2.x + p3.x, 3 * p0.x - 6 * p1.x + 3 * p2.x, -3 * p0.x + 3 * p1.x,
                      p0.x - x);
}

CGFloat yAt(CGFloat t, CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3) noexcept {
    const CGFloat u = 1 - t;
    return u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
}

} // namespace

CGFloat cubicBezierValue(CGFloat x, CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3) noexcept {
    const CGFloat t = parameterAt(x, p0, p1, p2, p3);
    if (t == -1) return -1;
    return yAt(t, p0, p1, p2, p3);
}

CGFloat easedProgress(CGFloat x, CGPoint outTangent, CGPoint inTangent) noexcept {
    constexpr CGPoint start{0, 0};
    constexpr CGPoint end{1, 1};
    CGFloat t = parameterAt(x, start, outTangent, inTangent, end);
    // Roots lie in 0...1, so −1 only ever means "not found".
    if (t == -1) t = x;
    // At x = 0 and x = 1 the parameter is exact, so progress starts at 0 and ends at 1 whatever
    // the tangents.
    return yAt(t, start, outTangent, inTangent, end);
}

} // namespace tavelo
