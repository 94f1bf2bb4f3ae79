/*
 * Stores a path as a list of elements and measures, copies and extends it. Points are transformed
 * as they are added, so the stored ones are final and no transform is kept. Shapes are built from
 * the same move, line, curve and close steps that callers use. The index of the latest move is
 * kept beside the list, because a close element has no points and the current point must then be
 * looked up there. The two bounding boxes differ in whether control points count or only the curve
 * itself.
 */
#include "platform/coregraphics/CGPath.hpp"

#include <algorithm>
#include <cmath>

namespace tavelo {

namespace {

// The cubic approximation of a quarter circle: control points at 4/3·tan(π/8) of the radius.
constexpr CGFloat kQuarterArc = 0.5522847498307936;

// Grows a box around the points it is given. The flag tells an empty box from one at the origin:
// with no points the result is the null rectangle, while a single point gives a rectangle of zero
// size there.
class Bounds {
public:
    void add(CGPoint p) noexcept {
        if (!any_) x0_ = x1_ = p.x, y0_ = y1_ = p.y;
        x0_ = std::min(x0_, p.x);
        x1_ = std::max(x1_, p.x);
        y0_ = std::min(y0_, p.y);
        y1_ = std::max(y1_, p.y);
        any_ = true;
    }
    CGRect rect() const noexcept { return any_ ? CGRect{x0_, y0_, x1_ - x0_, y1_ - y0_} : CGRect::null(); }

private:
    CGFloat x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
    bool any_ = false;
};

CGPoint lerp(CGPoint a, CGPoint b, CGFloat t) noexcept { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

CGPoint quadAt(CGPoint p0, CGPoint p1, CGPoint p2, CGFloat t) noexcept {
    return lerp(lerp(p0, p1, t), lerp(p1, p2, t), t);
}

// Repeated interpolation between neighbouring points: three points from four, then two, then the
// one on the curve.
CGPoint cubicAt(CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3, CGFloat t) noexcept {
    const CGPoint a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
    return lerp(lerp(a, b, t), lerp(b, c, t), t);
}

// Roots in (0, 1) of a·t² + b·t + c, the derivative of one coordinate of a cubic.
template <typename F>
void forEachUnitRoot(CGFloat a, CGFloat b, CGFloat c, F&& f) {
    auto inside = [&](CGFloat t) {
        if (t > 0 && t < 1) f(t);
    };
    // With almost no squared term the equation is a line, and the quadratic formula would divide
    // by nearly zero. If b vanishes too, there is no single root to report.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) inside(-c / b);
        return;
    }
    const CGFloat disc = b * b - 4 * a * c;
    if (disc < 0) return;
    const CGFloat root = std::sqrt(disc);
    inside((-b + root) / (2 * a));
    inside((-b - root) / (2 * a));
}

} // namespace

CGPathRef CGPath::make(const CGRect& rect, const CGAffineTransform& transform) {
    CGMutablePath path;
    path.addRect(rect, transform);
    return path.copy();
}

CGPathRef CGPath::makeEllipse(const CGRect& rect, const CGAffineTransform& transform) {
    CGMutablePath path;
    path.addEllipse(rect, transform);
    return path.copy();
}

// An element's end point is the last of its points, after any control points. After a close, the
// current point is back where the subpath began.
CGPoint CGPath::currentPoint() const noexcept {
    if (elements_.empty()) return CGPoint::zero();
    const CGPathElement& last = elements_.back();
    if (last.type == CGPathElementType::closeSubpath) return elements_[subpathStart_].points[0];
    return last.points[last.pointCount() - 1];
}

CGRect CGPath::boundingBox() const noexcept {
    Bounds bounds;
    for (const CGPathElement& e : elements_)
        for (std::size_t i = 0; i < e.pointCount(); ++i) bounds.add(e.points[i]);
    return bounds.rect();
}

// Finds where each curve turns in x and in y and adds those points to the end points. Since a
// curve reaches its extremes only at its ends or where a derivative is zero, the box is tight.
CGRect CGPath::pathBoundingBox() const noexcept {
    Bounds bounds;
    CGPoint current;
    CGPoint start;
    for (const CGPathElement& e : elements_) {
        const auto& p = e.points;
        switch (e.type) {
        case CGPathElementType::moveToPoint:
            start = current = p[0];
            bounds.add(current);
            break;
        case CGPathElementType::addLineToPoint:
            current = p[0];
            bounds.add(current);
            break;
        case CGPathElementType::addQuadCurveToPoint: {
            const CGPoint p0 = current;
            for (int axis = 0; axis < 2; ++axis) {
                auto v = [axis](CGPoint q) { return axis == 0 ? q.x : q.y; };
                const CGFloat denominator = v(p0) - 2 * v(p[0]) + v(p[1]);
                if (denominator != 0) {
                    // For y values 0, 10 (control) and 0, t is (0 - 10) / -20 = 0.5 and the curve
                    // peaks at 5, whereas boundingBox would count the control point at 10. A zero
                    // denominator means a constant slope, so the ends are enough.
                    const CGFloat t = (v(p0) - v(p[0])) / denominator;
                    if (t > 0 && t < 1) bounds.add(quadAt(p0, p[0], p[1], t));
                }
            }
            current = p[1];
            bounds.add(current);
            break;
        }
        case CGPathElementType::addCurveToPoint: {
            const CGPoint p0 = current;
            for (int axis = 0; axis < 2; ++axis) {
                auto v = [axis](CGPoint q) { return axis == 0 ? q.x : q.y; };
                // B'(t)/3 = a·t² + b·t + c.
                const CGFloat a = -v(p0) + 3 * v(p[0]) - 3 * v(p[1]) + v(p[2]);
                // For y values 0, 10, 10 and 0 this gives a = 0, b = -20 and c = 10, so the linear
                // case finds t = 0.5, where y is 7.5.
                const CGFloat b = 2 * (v(p0) - 2 * v(p[0]) + v(p[1]));
                const CGFloat c = v(p[0]) - v(p0);
                forEachUnitRoot(a, b, c, [&](CGFloat t) { bounds.add(cubicAt(p0, p[0], p[1], p[2], t)); });
            }
            current = p[2];
            bounds.add(current);
            break;
        }
        case CGPathElementType::closeSubpath:
            // The closing line joins two points already in the box, so nothing is added.
            current = start;
            break;
        }
    }
    return bounds.rect();
}

CGPathRef CGPath::copy(const CGAffineTransform& transform) const {
    CGMutablePath path;
    path.addPath(*this, transform);
    return path.copy();
}

CGMutablePathRef CGPath::mutableCopy() const {
    auto path = std::make_shared<CGMutablePath>();
    path->elements_ = elements_;
    // Goes with the elements: without it, a close on the copy would return to the wrong point.
    path->subpathStart_ = subpathStart_;
    return path;
}

bool CGPathEqualToPath(const CGPathRef& a, const CGPathRef& b) noexcept {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool CGPathIsEmpty(const CGPathRef& path) noexcept { return !path || path->isEmpty(); }

CGRect CGPathGetBoundingBox(const CGPathRef& path) noexcept {
    return path ? path->boundingBox() : CGRect::null();
}

CGRect CGPathGetPathBoundingBox(const CGPathRef& path) noexcept {
    return path ? path->pathBoundingBox() : CGRect::null();
}

// Points must come in stored order, with control points first and the end point last, because
// currentPoint relies on it.
void CGMutablePath::append(CGPathElementType type, std::initializer_list<CGPoint> points,
                           const CGAffineTransform& t) {
    CGPathElement element;
    element.type = type;
    std::size_t i = 0;
    for (CGPoint p : points) element.points[i++] = p.applying(t);
    // Taken before the push, when the size is still the index of the new element.
    if (type == CGPathElementType::moveToPoint) subpathStart_ = elements_.size();
    elements_.push_back(element);
}

void CGMutablePath::move(CGPoint to, const CGAffineTransform& transform) {
    append(CGPathElementType::moveToPoint, {to}, transform);
}

void CGMutablePath::addLine(CGPoint to, const CGAffineTransform& transform) {
    // A segment needs a point to start from, so on an empty path it is dropped, as are curves and
    // closes.
    if (isEmpty()) return;
    append(CGPathElementType::addLineToPoint, {to}, transform);
}

void CGMutablePath::addQuadCurve(CGPoint to, CGPoint control, const CGAffineTransform& transform) {
    if (isEmpty()) return;
    append(CGPathElementType::addQuadCurveToPoint, {control, to}, transform);
}

void CGMutablePath::addCurve(CGPoint to, CGPoint control1, CGPoint control2, const CGAffineTransform& transform) {
    if (isEmpty()) return;
    append(CGPathElementType::addCurveToPoint, {control1, control2, to}, transform);
}

void CGMutablePath::closeSubpath() {
    if (isEmpty()) return;
    append(CGPathElementType::closeSubpath, {}, CGAffineTransformIdentity);
}

// Starts at the minimum corner even for negative sizes: origin (10, 10) with size (-4, -2) starts
// at (6, 8).
void CGMutablePath::addRect(const CGRect& rect, const CGAffineTransform& transform) {
    const CGRect r = rect.standardized();
    move({r.minX(), r.minY()}, transform);
    addLine({r.maxX(), r.minY()}, transform);
    addLine({r.maxX(), r.maxY()}, transform);
    addLine({r.minX(), r.maxY()}, transform);
    closeSubpath();
}

// Four quarter arcs, starting at the maximum x and going towards maximum y first. With a radius of
// 100, the control points lie about 55.23 from the ends of each arc, along the tangents.
void CGMutablePath::addEllipse(const CGRect& rect, const CGAffineTransform& transform) {
    const CGRect r = rect.standardized();
    const CGFloat cx = r.midX(), cy = r.midY();
    const CGFloat rx = r.width() / 2, ry = r.height() / 2;
    const CGFloat kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    move({cx + rx, cy}, transform);
    addCurve({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry}, transform);
    addCurve({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky}, transform);
    addCurve({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry}, transform);
    addCurve({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky}, transform);
    closeSubpath();
}

void CGMutablePath::addPath(const CGPath& path, const CGAffineTransform& transform) {
    // Element by element so that a path added to itself reads its elements before growing.
    const std::vector<CGPathElement> source = path.elements_;
    for (const CGPathElement& e : source) {
        CGPathElement element = e;
        for (std::size_t i = 0; i < e.pointCount(); ++i) element.points[i] = e.points[i].applying(transform);
        // The index is that of the element in this path, not in the source, since the new elements
        // follow those already here.
        if (e.type == CGPathElementType::moveToPoint) subpathStart_ = elements_.size();
        elements_.push_back(element);
    }
}

// Copies only the CGPath part into a new object, so later changes to this path do not reach it.
CGPathRef CGMutablePath::copy() const { return std::make_shared<const CGPath>(static_cast<const CGPath&>(*this)); }

} // namespace tavelo
