/*
 * Prepares device-space paths for drawing as polylines, with a bound on the work that curves can
 * cause. flattened first pulls in far control points with clampedTangents, then counts the pieces
 * the curves would need and scales every curve's count down by one common share if the total is
 * too high. Quadratic curves are raised to cubics, so a single estimate and a single evaluator
 * serve both kinds.
 */
#include "platform/coregraphics/DevicePath.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tavelo {
namespace {

// The line pieces that keep a cubic within kFlatness of its curve, within kMaxCurvePieces.
double cubicPieces(CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3) {
    // The second differences of the control points bound how far the curve bends away from its
    // chords, and that error falls with the square of the piece count. A combined difference of 40
    // gives sqrt(0.75 * 40 / 0.1) = 17.3, so 18 pieces; evenly spaced points on a line give 0,
    // raised to 1.
    const double ddx = std::max(std::abs(p0.x - 2 * p1.x + p2.x), std::abs(p1.x - 2 * p2.x + p3.x));
    const double ddy = std::max(std::abs(p0.y - 2 * p1.y + p2.y), std::abs(p1.y - 2 * p2.y + p3.y));
    return std::clamp(std::ceil(std::sqrt(0.75 * std::hypot(ddx, ddy) / kFlatness)), 1.0, kMaxCurvePieces);
}

// The cubic of a quadratic curve from `s`.
std::array<CGPoint, 4> cubicOfQuad(CGPoint s, CGPoint c, CGPoint to) {
    return {s, CGPoint{s.x + 2.0 / 3 * (c.x - s.x), s.y + 2.0 / 3 * (c.y - s.y)},
            CGPoint{to.x + 2.0 / 3 * (c.x - to.x), to.y + 2.0 / 3 * (c.y - to.y)}, to};
}

// The cubic in `share` of its pieces (at least one), its start already in `out`.
void flattenCubic(const std::array<CGPoint, 4>& p, double share, std::vector<CGPoint>& out) {
    // Rounding down keeps the shared total within the limit, apart from curves held at one piece:
    // 18 pieces at a share of 0.4 become 7.
    const double n = std::max(1.0, std::floor(cubicPieces(p[0], p[1], p[2], p[3]) * share));
    for (int i = 1; i <= int(n); ++i) {
        // n is a double, so this is not integer division. The last step has t = 1 exactly and
        // lands on the curve's end point, where the next element starts.
        const double t = i / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                       a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y});
    }
}

// Calls `curve` with every curve as a cubic, from the point where it starts.
template <typename Curve> void forEachCurve(std::span<const DeviceElement> elements, Curve&& curve) {
    CGPoint current{}, start{};
    for (const DeviceElement& e : elements) {
        const CGPoint* p = e.points;
        switch (e.type) {
        case CGPathElementType::moveToPoint: current = start = p[0]; break;
        // A close moves the current point back to the subpath's start, so a curve that follows
        // without a move is measured from there.
        case CGPathElementType::closeSubpath: current = start; break;
        case CGPathElementType::addLineToPoint: current = p[0]; break;
        case CGPathElementType::addQuadCurveToPoint:
            curve(cubicOfQuad(current, p[0], p[1]));
            current = p[1];
            break;
        case CGPathElementType::addCurveToPoint:
            curve(std::array<CGPoint, 4>{current, p[0], p[1], p[2]});
            current = p[2];
            break;
        }
    }
}

} // namespace

double flatteningPieces(std::span<const DeviceElement> elements) {
    double pieces = 0;
    forEachCurve(elements, [&](const std::array<CGPoint, 4>& p) { pieces += cubicPieces(p[0], p[1], p[2], p[3]); });
    return pieces;
}

std::vector<DeviceElement> clampedTangents(std::span<const DeviceElement> elements, CGSize bitmap) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf;
    for (const DeviceElement& e : elements) {
        // A close carries no points, and the index below would wrap around for it.
        if (e.type == CGPathElementType::closeSubpath) continue;
        const CGPoint end = e.points[CGPathElementPointCount(e.type) - 1];
        x0 = std::min(x0, end.x), y0 = std::min(y0, end.y), x1 = std::max(x1, end.x), y1 = std::max(y1, end.y);
    }
    std::vector<DeviceElement> out(elements.begin(), elements.end());
    if (!(x0 <= x1)) return out; // no end points, so no curves
    // With end points spanning 0 to 100 in x and a bitmap 200 pixels square, the reach is 16 * 200
    // = 3200, so control x values are held within -3200 to 3300.
    const double reach = kMaxTangentReach * std::max({x1 - x0, y1 - y0, bitmap.width, bitmap.height});
    for (DeviceElement& e : out) {
        const bool curve =
            e.type == CGPathElementType::addQuadCurveToPoint || e.type == CGPathElementType::addCurveToPoint;
        // Stops before the last point: only controls move, and the end points stay where they are.
        for (std::size_t i = 0; curve && i + 1 < CGPathElementPointCount(e.type); ++i) {
            e.points[i].x = std::clamp(e.points[i].x, x0 - reach, x1 + reach);
            e.points[i].y = std::clamp(e.points[i].y, y0 - reach, y1 + reach);
        }
    }
    return out;
}

std::vector<Polyline> flattened(std::span<const DeviceElement> elements, CGSize bitmap) {
    const std::vector<DeviceElement> bounded = clampedTangents(elements, bitmap);
    // Counted on the clamped elements, since those are what gets flattened. Without curves the
    // division gives infinity and the share is 1; a need of 32768 pieces gives 0.5.
    const double share = std::min(1.0, kMaxPathPieces / flatteningPieces(bounded));
    std::vector<Polyline> lines;
    for (const DeviceElement& e : bounded) {
        const CGPoint* p = e.points;
        if (e.type == CGPathElementType::moveToPoint || lines.empty() || lines.back().closed) {
            // Without a move, the new polyline starts at the first point of the one just closed.
            // The point is copied because push_back may reallocate the list.
            const CGPoint start = e.type == CGPathElementType::moveToPoint ? p[0] : lines.back().points.front();
            lines.push_back({{start}, false});
            if (e.type == CGPathElementType::moveToPoint) continue;
        }
        // Taken only after the possible push_back above, which would leave an earlier reference
        // dangling.
        std::vector<CGPoint>& pts = lines.back().points;
        switch (e.type) {
        case CGPathElementType::moveToPoint: break;
        case CGPathElementType::addLineToPoint: pts.push_back(p[0]); break;
        case CGPathElementType::addQuadCurveToPoint:
            flattenCubic(cubicOfQuad(pts.back(), p[0], p[1]), share, pts);
            break;
        case CGPathElementType::addCurveToPoint: flattenCubic({pts.back(), p[0], p[1], p[2]}, share, pts); break;
        // Only the flag records the closing line; the start point is not repeated at the end.
        case CGPathElementType::closeSubpath: lines.back().closed = true; break;
        }
    }
    return lines;
}

} // namespace tavelo
