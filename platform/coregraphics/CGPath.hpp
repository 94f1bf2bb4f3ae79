#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tavelo {

enum class CGPathElementType { moveToPoint, addLineToPoint, addQuadCurveToPoint, addCurveToPoint, closeSubpath };

// The number of points an element of this type carries (0 to 3).
constexpr std::size_t CGPathElementPointCount(CGPathElementType type) noexcept {
    switch (type) {
    case CGPathElementType::moveToPoint:
    case CGPathElementType::addLineToPoint: return 1;
    case CGPathElementType::addQuadCurveToPoint: return 2;
    case CGPathElementType::addCurveToPoint: return 3;
    case CGPathElementType::closeSubpath: return 0;
    }
    return 0;
}

// One element. The end point is always last: a quadratic curve holds (control, end), a cubic
// (control1, control2, end). Unused points stay zero so that equality is plain comparison.
struct CGPathElement {
    CGPathElementType type = CGPathElementType::closeSubpath;
    std::array<CGPoint, 3> points{};

    std::size_t pointCount() const noexcept { return CGPathElementPointCount(type); }

    friend bool operator==(const CGPathElement&, const CGPathElement&) = default;
};

class CGPath;
class CGMutablePath;
// Paths are immutable once shared: the library passes them by `CGPathRef` (never written through),
// and builds them with a `CGMutablePath` that it then copies or hands over.
using CGPathRef = std::shared_ptr<const CGPath>;
using CGMutablePathRef = std::shared_ptr<CGMutablePath>;

class CGPath {
public:
    CGPath() = default;

    // A closed rectangle (CGPath(rect:transform:)).
    static CGPathRef make(const CGRect& rect, const CGAffineTransform& transform = CGAffineTransformIdentity);
    // A closed ellipse inscribed in the rectangle (CGPath(ellipseIn:transform:)).
    static CGPathRef makeEllipse(const CGRect& rect,
                                 const CGAffineTransform& transform = CGAffineTransformIdentity);

    const std::vector<CGPathElement>& elements() const noexcept { return elements_; }
    bool isEmpty() const noexcept { return elements_.empty(); }
    // The end of the last element (the start of the subpath after a close); zero for an empty path.
    CGPoint currentPoint() const noexcept;

    // The box of every point, control points included; the null rectangle for an empty path.
    CGRect boundingBox() const noexcept;
    // The tight box of the drawn outline: curves contribute their extrema, not their control points.
    CGRect pathBoundingBox() const noexcept;

    // A transformed copy. Never null here: transforming cannot fail in this implementation, the
    // nullable result keeps the platform's form (callers handle "no path").
    CGPathRef copy(const CGAffineTransform& transform) const;
    CGMutablePathRef mutableCopy() const;

    // Structural equality: the same elements with the same points (CFEqual of two paths).
    friend bool operator==(const CGPath& a, const CGPath& b) noexcept { return a.elements_ == b.elements_; }

protected:
    std::vector<CGPathElement> elements_;
    // Index of the element that started the current subpath, for currentPoint() after a close.
    std::size_t subpathStart_ = 0;

    friend class CGMutablePath;
};

// Both null, or both present and structurally equal. An empty path is not equal to no path.
bool CGPathEqualToPath(const CGPathRef& a, const CGPathRef& b) noexcept;
// The C forms, which take no path as an empty one.
bool CGPathIsEmpty(const CGPathRef& path) noexcept;
CGRect CGPathGetBoundingBox(const CGPathRef& path) noexcept;
CGRect CGPathGetPathBoundingBox(const CGPathRef& path) noexcept;

class CGMutablePath : public CGPath {
public:
    static CGMutablePathRef make() { return std::make_shared<CGMutablePath>(); }

    void move(CGPoint to, const CGAffineTransform& transform = CGAffineTransformIdentity);
    // The drawing elements need a current point: on an empty path they are ignored, as the
    // platform ignores them (it only logs).
    void addLine(CGPoint to, const CGAffineTransform& transform = CGAffineTransformIdentity);
    void addQuadCurve(CGPoint to, CGPoint control,
                      const CGAffineTransform& transform = CGAffineTransformIdentity);
    void addCurve(CGPoint to, CGPoint control1, CGPoint control2,
                  const CGAffineTransform& transform = CGAffineTransformIdentity);
    // Ignored on an empty path.
    void closeSubpath();

    // A closed subpath from (minX, minY) through (maxX, minY), (maxX, maxY), (minX, maxY).
    void addRect(const CGRect& rect, const CGAffineTransform& transform = CGAffineTransformIdentity);
    // A closed subpath of four cubic curves starting at (maxX, midY), through (midX, maxY).
    void addEllipse(const CGRect& rect, const CGAffineTransform& transform = CGAffineTransformIdentity);
    void addPath(const CGPath& path, const CGAffineTransform& transform = CGAffineTransformIdentity);

    // An immutable snapshot.
    CGPathRef copy() const;
    using CGPath::copy;

private:
    void append(CGPathElementType type, std::initializer_list<CGPoint> points, const CGAffineTransform& t);
};

} // namespace tavelo
