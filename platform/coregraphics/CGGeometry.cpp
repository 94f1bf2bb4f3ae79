/*
 * Plane geometry for points, sizes, rectangles and affine transforms. A rectangle may carry a
 * negative width or height, so the edge accessors sort the two ends and the set operations build
 * on them instead of on the raw origin and size. An infinite origin marks the null rectangle,
 * which the operations test for first because arithmetic on infinities would yield NaN. Transforms
 * treat points as row vectors, so composition reads left to right: the receiver acts first, then
 * the argument.
 */
#include "platform/coregraphics/CGGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavelo {

CGPoint CGPoint::applying(const CGAffineTransform& t) const noexcept {
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

// A size is a displacement, so tx and ty are left out; a rotation or flip can make the result
// negative.
CGSize CGSize::applying(const CGAffineTransform& t) const noexcept {
    return {t.a * width + t.c * height, t.b * width + t.d * height};
}

CGRect CGRect::null() noexcept {
    constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    return {inf, inf, 0, 0};
}

CGFloat CGRect::width() const noexcept { return std::fabs(size.width); }
CGFloat CGRect::height() const noexcept { return std::fabs(size.height); }
CGFloat CGRect::minX() const noexcept { return std::min(origin.x, origin.x + size.width); }
CGFloat CGRect::maxX() const noexcept { return std::max(origin.x, origin.x + size.width); }
CGFloat CGRect::midX() const noexcept { return origin.x + size.width / 2; }
CGFloat CGRect::minY() const noexcept { return std::min(origin.y, origin.y + size.height); }
CGFloat CGRect::maxY() const noexcept { return std::max(origin.y, origin.y + size.height); }
CGFloat CGRect::midY() const noexcept { return origin.y + size.height / 2; }

bool CGRect::isNull() const noexcept { return std::isinf(origin.x) || std::isinf(origin.y); }

// Null implies empty, but not the reverse: a zero-width rectangle at a finite origin still has a
// position and still extends a union.
bool CGRect::isEmpty() const noexcept { return isNull() || size.width == 0 || size.height == 0; }

CGRect CGRect::standardized() const noexcept {
    if (isNull()) return null();
    return {minX(), minY(), width(), height()};
}

CGRect CGRect::unionWith(const CGRect& other) const noexcept {
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    const CGFloat x0 = std::min(minX(), other.minX());
    const CGFloat y0 = std::min(minY(), other.minY());
    const CGFloat x1 = std::max(maxX(), other.maxX());
    const CGFloat y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

CGRect CGRect::intersection(const CGRect& other) const noexcept {
    if (isNull() || other.isNull()) return null();
    const CGFloat x0 = std::max(minX(), other.minX());
    const CGFloat y0 = std::max(minY(), other.minY());
    const CGFloat x1 = std::min(maxX(), other.maxX());
    const CGFloat y1 = std::min(maxY(), other.maxY());
    // Written as a negation so that NaN edges also give null. Touching edges pass: spans 0–10 and
    // 10–20 give a zero-width rectangle at 10, which intersects() then rejects as empty.
    if (!(x0 <= x1 && y0 <= y1)) return null();
    return {x0, y0, x1 - x0, y1 - y0};
}

bool CGRect::intersects(const CGRect& other) const noexcept {
    return !intersection(other).isEmpty();
}

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const noexcept {
    if (isNull()) return null();
    const CGRect s = standardized();
    const CGRect r{s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
    // Width 10 inset by 5 leaves a valid zero width; inset by 6 it would be -2, hence null.
    // Negative insets grow the rectangle.
    if (!(r.size.width >= 0 && r.size.height >= 0)) return null();
    return r;
}

CGRect CGRect::offsetBy(CGFloat dx, CGFloat dy) const noexcept {
    if (isNull()) return null();
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

// Rounds the edges outwards, not the size: x 0.5 with width 1 spans 0.5–1.5 and becomes 0–2.
CGRect CGRect::integral() const noexcept {
    if (isNull()) return null();
    const CGFloat x0 = std::floor(minX());
    const CGFloat y0 = std::floor(minY());
    return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

// Half-open, so a point on an edge shared by two adjacent rectangles belongs to just one.
bool CGRect::contains(CGPoint p) const noexcept {
    return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

// The result is the bounding box of the four mapped corners, so under rotation it can be larger
// than the mapped shape.
CGRect CGRect::applying(const CGAffineTransform& t) const noexcept {
    if (isNull()) return null();
    const CGPoint corners[] = {CGPoint{minX(), minY()}.applying(t), CGPoint{maxX(), minY()}.applying(t),
                               CGPoint{minX(), maxY()}.applying(t), CGPoint{maxX(), maxY()}.applying(t)};
    CGFloat x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const CGPoint& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool operator==(const CGRect& a, const CGRect& b) noexcept {
    // Null rectangles compare equal whatever their sizes; others compare standardized, so {10, 0,
    // -10, 5} equals {0, 0, 10, 5}.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const CGRect s = a.standardized();
    const CGRect t = b.standardized();
    return s.origin == t.origin && s.size == t.size;
}

CGAffineTransform CGAffineTransform::rotation(CGFloat angle) noexcept {
    const CGFloat s = std::sin(angle);
    const CGFloat c = std::cos(angle);
    return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& m) const noexcept {
    return {a * m.a + b * m.c,         a * m.b + b * m.d,         c * m.a + d * m.c,
            c * m.b + d * m.d,         tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
}

// The new step goes before the existing transform: translating a scale of 2 by 10 shifts results
// by 20.
CGAffineTransform CGAffineTransform::translatedBy(CGFloat x, CGFloat y) const noexcept {
    return translation(x, y).concatenating(*this);
}

CGAffineTransform CGAffineTransform::scaledBy(CGFloat x, CGFloat y) const noexcept {
    return scale(x, y).concatenating(*this);
}

CGAffineTransform CGAffineTransform::rotated(CGFloat angle) const noexcept {
    return rotation(angle).concatenating(*this);
}

CGAffineTransform CGAffineTransform::inverted() const noexcept {
    const CGFloat det = a * d - b * c;
    // A singular matrix comes back unchanged, so the result alone doesn't tell callers that
    // inversion failed.
    if (det == 0 || !std::isfinite(det)) return *this;
    const CGFloat ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone through the inverted linear part: scale 2 with tx 10 inverts to
    // scale 0.5 with tx -5.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

} // namespace tavelo
