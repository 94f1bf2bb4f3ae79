// The outlines of ellipses, rectangles, polygons and stars, and rounded corners: built from the
// animated parameters of a frame, never stored in the document.
#include "tavelo/core/BezierPath.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tavelo {

namespace {

// Handle length as a fraction of the radius, at which one cubic segment comes close to a quarter
// circle. ellipse() and rectangle() both use it.
constexpr CGFloat kEllipseControl = 0.55228;
constexpr CGFloat kPolygonRoundness = 0.25;
constexpr CGFloat kStarRoundness = 0.47829;
// Negative because roundCorners() multiplies it by the vector from the corner to the cut point,
// while the handle has to run back towards the corner.
constexpr CGFloat kCornerControl = -0.5519;
constexpr CGFloat pi = std::numbers::pi;

constexpr CGPoint operator+(CGPoint a, CGPoint b) noexcept { return {a.x + b.x, a.y + b.y}; }
constexpr CGPoint operator-(CGPoint a, CGPoint b) noexcept { return {a.x - b.x, a.y - b.y}; }
constexpr CGPoint operator*(CGPoint a, CGFloat s) noexcept { return {a.x * s, a.y * s}; }

CGPoint onCircle(CGPoint center, CGFloat radius, CGFloat angle) noexcept {
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// The unit tangent direction of a rounded polystar vertex at `point` around `center`.
CGPoint tangentDirection(CGPoint point, CGPoint center) noexcept {
    // Taking off a quarter turn makes the direction point against growing angles: for a vertex
    // straight above the center it is (-1, 0). The polystar builders walk with growing angles, so
    // they add it for the incoming handle and subtract it for the outgoing one.
    const CGFloat phi = std::atan2(point.y - center.y, point.x - center.x) - pi / 2;
    return {std::cos(phi), std::sin(phi)};
}

// A document's point count made safe to loop over: not a number and not positive build no
// points after the first, and no more than kMaxPolystarPoints are built.
CGFloat clampedPointCount(CGFloat numberOfPoints) noexcept {
    // The negated comparison catches NaN as well, since every ordered comparison with NaN is
    // false.
    if (!(numberOfPoints > 0)) return 0;
    return std::min(numberOfPoints, kMaxPolystarPoints);
}

} // namespace

BezierPath BezierPath::fromVertices(std::span<const CurveVertex> vertices, PathDirection direction) {
    BezierPath path;
    path.reserve(vertices.size());
    // Walking backwards also swaps the two handles of each vertex, because the curve that used to
    // arrive there now leaves. Handles are absolute positions, so they need no other change.
    if (direction == PathDirection::counterClockwise) {
        for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) {
            path.addVertex({it->point, it->outTangent, it->inTangent});
        }
    } else {
        for (const CurveVertex& vertex : vertices) path.addVertex(vertex);
    }
    path.setClosed(true);
    return path;
}

BezierPath BezierPath::ellipse(CGSize size, CGPoint center, PathDirection direction) {
    CGFloat hw = size.width * 0.5;
    // A negative half width mirrors the points and, through cxp, their handles, so the walk from
    // the top goes left first and the direction reverses without reordering vertices.
    if (direction == PathDirection::counterClockwise) hw = -hw;
    const CGFloat hh = size.height * 0.5;
    const CGFloat cxp = hw * kEllipseControl;
    const CGFloat cyp = hh * kEllipseControl;
    const CGFloat cx = center.x;
    const CGFloat cy = center.y;
    const CurveVertex top{{cx, cy - hh}, {cx - cxp, cy - hh}, {cx + cxp, cy - hh}};
    BezierPath path;
    path.reserve(5);
    path.addVertex(top);
    path.addVertex({{cx + hw, cy}, {cx + hw, cy - cyp}, {cx + hw, cy + cyp}});
    path.addVertex({{cx, cy + hh}, {cx + cxp, cy + hh}, {cx - cxp, cy + hh}});
    path.addVertex({{cx - hw, cy}, {cx - hw, cy + cyp}, {cx - hw, cy - cyp}});
    path.addVertex(top);
    path.setClosed(true);
    return path;
}

BezierPath BezierPath::rectangle(CGPoint position, CGSize size, CGFloat cornerRadius, PathDirection direction) {
    const CGFloat hw = size.width * 0.5;
    const CGFloat hh = size.height * 0.5;
    // A corner can take at most half of the shorter side. A 100 by 40 rectangle with radius 30
    // gets r = 20, and its two vertical sides shrink to nothing.
    const CGFloat r = std::min({cornerRadius, hw, hh});
    const CGFloat px = position.x;
    const CGFloat py = position.y;
    // A zero or negative radius, or a side of zero length, ends here with plain corners.
    if (!(r > 0)) {
        const CurveVertex vertices[] = {
            CurveVertex::sharp({px + hw, py - hh}), CurveVertex::sharp({px + hw, py + hh}),
            CurveVertex::sharp({px - hw, py + hh}), CurveVertex::sharp({px - hw, py - hh}),
            CurveVertex::sharp({px + hw, py - hh}),
        };
        return fromVertices(vertices, direction);
    }
    const CGFloat c = kEllipseControl * r;
    const auto withIn = [](CGPoint point, CGPoint in) { return CurveVertex{point, in, point}; };
    const auto withOut = [](CGPoint point, CGPoint out) { return CurveVertex{point, point, out}; };
    // Starts below the upper right corner and goes down the right side. Each corner is a pair: a
    // vertex with only an outgoing handle, then one with only an incoming handle, which leaves the
    // sides between pairs straight. The last vertex repeats the first position and carries the
    // incoming handle of the closing corner.
    const CurveVertex vertices[] = {
        CurveVertex::sharp({px + hw, py - hh + r}),
        withOut({px + hw, py + hh - r}, {px + hw, py + hh - r + c}),
        withIn({px + hw - r, py + hh}, {px + hw - r + c, py + hh}),
        withOut({px - hw + r, py + hh}, {px - hw + r - c, py + hh}),
        withIn({px - hw, py + hh - r}, {px - hw, py + hh - r + c}),
        withOut({px - hw, py - hh + r}, {px - hw, py - hh + r - c}),
        withIn({px - hw + r, py - hh}, {px - hw + r - c, py - hh}),
        withOut({px + hw - r, py - hh}, {px + hw - r + c, py - hh}),
        withIn({px + hw, py - hh + r}, {px + hw, py - hh + r - c}),
    };
    return fromVertices(vertices, direction);
}

BezierPath BezierPath::polygon(CGPoint position, CGFloat numberOfPoints, CGFloat outerRadius,
                               CGFloat outerRoundedness, CGFloat rotation, PathDirection direction) {
    const CGFloat n = clampedPointCount(numberOfPoints);
    // Angle 0 points right and y grows downwards, so the -90 puts the first vertex at the top when
    // rotation is 0.
    CGFloat angle = (rotation - 90) * pi / 180;
    const auto count = static_cast<std::size_t>(std::ceil(n));
    // With n = 0 this division gives infinity, which does no harm because count is 0 too and the
    // loop that uses step never runs.
    const CGFloat step = 2 * pi / n;
    const CGFloat roundedness = outerRoundedness * 0.01;
    const CGFloat control = outerRadius * roundedness * kPolygonRoundness;

    std::vector<CurveVertex> vertices;
    vertices.reserve(count + 1);
    vertices.push_back(CurveVertex::sharp(onCircle(position, outerRadius, angle)));
    for (std::size_t i = 0; i < count; ++i) {
        angle += step;
        const CGPoint point = onCircle(position, outerRadius, angle);
        if (roundedness == 0) {
            vertices.push_back(CurveVertex::sharp(point));
            continue;
        }
        // The outgoing handle of a vertex is known only once a next one follows, so it is filled
        // in here, before push_back() adds another element. With radius 100 and roundedness 50 the
        // handle is 100 * 0.5 * 0.25 = 12.5 long.
        CurveVertex& previous = vertices.back();
        previous.outTangent = previous.point - tangentDirection(previous.point, position) * control;
        vertices.push_back({point, point + tangentDirection(point, position) * control, point});
    }
    return fromVertices(vertices, direction);
}

BezierPath BezierPath::star(CGPoint position, CGFloat outerRadius, CGFloat innerRadius, CGFloat outerRoundedness,
                            CGFloat innerRoundedness, CGFloat numberOfPoints, CGFloat rotation,
                            PathDirection direction) {
    const CGFloat n = clampedPointCount(numberOfPoints);
    CGFloat angle = (rotation - 90) * pi / 180;
    const CGFloat step = 2 * pi / n;
    const CGFloat half = step * 0.5;
    // The fraction of a point left over, which becomes one smaller tip. For n = 4.5 it is 0.5,
    // with a step of 80 degrees and a half step of 40.
    const CGFloat partial = n - std::floor(n);

    CGFloat partialRadius = 0;
    CGPoint first;
    if (partial == 0) {
        first = onCircle(position, outerRadius, angle);
        angle += half;
    } else {
        // The partial tip comes first, at a radius between inner and outer in proportion to the
        // fraction. For n = 4.5 and rotation 0 it sits at -90 + 20 = -70 degrees, and the next 20
        // degrees lead to the first inner vertex at -50.
        angle += (1 - partial) * half;
        partialRadius = innerRadius + partial * (outerRadius - innerRadius);
        first = onCircle(position, partialRadius, angle);
        angle += step * partial * 0.5;
    }

    // Each point, the partial one included, gives an inner and an outer vertex. The last of them
    // falls on the first position again and closes the outline.
    const auto count = 2 * static_cast<std::size_t>(std::ceil(n));
    const CGFloat qo = outerRoundedness * 0.01;
    const CGFloat qi = innerRoundedness * 0.01;
    const bool sharp = qo == 0 && qi == 0;
    const CGFloat outerControl = outerRadius * qo * kStarRoundness;
    const CGFloat innerControl = innerRadius * qi * kStarRoundness;

    std::vector<CurveVertex> vertices;
    vertices.reserve(count + 1);
    vertices.push_back(CurveVertex::sharp(first));
    for (std::size_t i = 0; i < count; ++i) {
        // The first vertex is a tip and was pushed before the loop, so even steps place inner
        // vertices and odd steps outer ones.
        const bool even = i % 2 == 0;
        CGFloat radius = even ? innerRadius : outerRadius;
        CGFloat angleStep = half;
        if (partialRadius != 0) {
            // The closing step back to the partial tip must be as short as the one that left it.
            // For n = 4.5 the vertex at i = 8 is at 270 degrees and the last at 290, which is the
            // starting -70 plus a full turn.
            if (i == count - 2) angleStep = step * partial * 0.5;
            if (i == count - 1) radius = partialRadius;
        }
        const CGPoint point = onCircle(position, radius, angle);
        if (sharp) {
            vertices.push_back(CurveVertex::sharp(point));
        } else {
            // The previous vertex is of the other kind, so at an inner vertex its outgoing handle
            // takes the outer length.
            CGFloat previousControl = even ? outerControl : innerControl;
            CGFloat newControl = even ? innerControl : outerControl;
            if (partial != 0) {
                // The partial tip is both the vertex before i = 0 and the last one, so both of its
                // handles shrink with the fraction.
                if (i == 0) previousControl *= partial;
                if (i == count - 1) newControl *= partial;
            }
            CurveVertex& previous = vertices.back();
            previous.outTangent = previous.point - tangentDirection(previous.point, position) * previousControl;
            vertices.push_back({point, point + tangentDirection(point, position) * newControl, point});
        }
        angle += angleStep;
    }
    return fromVertices(vertices, direction);
}

BezierPath BezierPath::roundCorners(CGFloat radius) const {
    if (elements_.empty()) return *this;
    // The input's own closed flag is not consulted: a repeated first vertex means closed.
    const bool isClosed = elements_.front().vertex == elements_.back().vertex;
    // Dropping the repeated first vertex keeps that corner from being rounded twice. A path of one
    // element counts as closed, leaves an empty list and is returned unchanged.
    const std::span<const PathElement> list =
        isClosed ? std::span<const PathElement>(elements_).subspan(1) : std::span<const PathElement>(elements_);
    if (list.size() < 2) return *this;

    BezierPath result;
    result.setClosed(isClosed);
    result.reserve(list.size() * 2);
    bool anySharp = false;
    const std::size_t count = list.size();
    for (std::size_t j = 1; j <= count; ++j) {
        const CurveVertex& vertex = list[j - 1].vertex;
        const CGPoint l = vertex.point;
        const bool isSharp = vertex.inTangent == l && vertex.outTangent == l;
        // The ends of an open path have a neighbour on one side only, so they are kept as they
        // are.
        const bool isEnd = !isClosed && (j == 1 || j == count);
        if (!isSharp || isEnd) {
            anySharp = anySharp || isSharp;
            result.addVertex(vertex);
            continue;
        }
        anySharp = true;
        // For a closed path the neighbours wrap around the list. Only their points are used, even
        // if they have handles of their own.
        const CGPoint previous = j == 1 ? list[count - 1].vertex.point : list[j - 2].vertex.point;
        const CGPoint next = j == count ? list[0].vertex.point : list[j].vertex.point;
        const auto towards = [&](CGPoint other) {
            const CGFloat d = std::hypot(other.x - l.x, other.y - l.y);
            // Cutting at most half of the distance keeps the cuts of two adjacent corners from
            // overlapping. With a neighbour 10 away, radius 8 cuts at 5 and radius 3 at 3. The
            // zero test avoids a division by zero when two points coincide.
            const CGFloat f = d == 0 ? 0 : std::min(radius, d * 0.5) / d;
            return l + (other - l) * f;
        };
        const CGPoint a = towards(previous);
        // The corner is replaced by two vertices whose handles point back at it. For a cut 3 away
        // the handle ends 3 - 3 * 0.5519 = 1.3443 from the corner.
        result.addVertex({a, a, a + (a - l) * kCornerControl});
        const CGPoint b = towards(next);
        result.addVertex({b, b + (b - l) * kCornerControl, b});
    }
    // With no sharp vertex the original is returned, which keeps its repeated first vertex and its
    // own closed flag.
    if (!anySharp) return *this;
    return result;
}

} // namespace tavelo
