#pragma once

#include <cstddef>

namespace tavelo {

using CGFloat = double;

struct CGAffineTransform;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    static constexpr CGPoint zero() noexcept { return {}; }
    CGPoint applying(const CGAffineTransform& t) const noexcept;

    friend constexpr bool operator==(CGPoint a, CGPoint b) noexcept { return a.x == b.x && a.y == b.y; }
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    static constexpr CGSize zero() noexcept { return {}; }
    // Transforms the size as a vector: the translation is ignored.
    CGSize applying(const CGAffineTransform& t) const noexcept;

    friend constexpr bool operator==(CGSize a, CGSize b) noexcept {
        return a.width == b.width && a.height == b.height;
    }
};

// A rectangle whose size may be negative; the getters standardise it (width and height never
// negative, min and max taken from the standardised rectangle), as the platform does.
// The null rectangle (infinite origin) is the "no rectangle" result of unions and intersections.
struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() noexcept = default;
    constexpr CGRect(CGPoint o, CGSize s) noexcept : origin(o), size(s) {}
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) noexcept
        : origin{x, y}, size{width, height} {}

    static constexpr CGRect zero() noexcept { return {}; }
    static CGRect null() noexcept;

    CGFloat width() const noexcept;
    CGFloat height() const noexcept;
    CGFloat minX() const noexcept;
    CGFloat midX() const noexcept;
    CGFloat maxX() const noexcept;
    CGFloat minY() const noexcept;
    CGFloat midY() const noexcept;
    CGFloat maxY() const noexcept;

    bool isNull() const noexcept;
    // True for the null rectangle and for rectangles of zero width or height.
    bool isEmpty() const noexcept;
    CGRect standardized() const noexcept;

    // The smallest rectangle holding both; null rectangles are ignored.
    CGRect unionWith(const CGRect& other) const noexcept;
    // The common part, or the null rectangle when they do not meet.
    CGRect intersection(const CGRect& other) const noexcept;
    bool intersects(const CGRect& other) const noexcept;
    // Moves each edge inwards (a negative inset grows the rectangle); null when nothing is left.
    CGRect insetBy(CGFloat dx, CGFloat dy) const noexcept;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const noexcept;
    // The smallest rectangle with integral edges that contains this one.
    CGRect integral() const noexcept;
    bool contains(CGPoint p) const noexcept;
    // The axis-aligned box of the transformed corners.
    CGRect applying(const CGAffineTransform& t) const noexcept;

    // CGRectEqualToRect: compares the standardised rectangles.
    friend bool operator==(const CGRect& a, const CGRect& b) noexcept;
};

inline bool CGRectEqualToRect(const CGRect& a, const CGRect& b) noexcept { return a == b; }
inline CGFloat CGRectGetWidth(const CGRect& r) noexcept { return r.width(); }
inline CGFloat CGRectGetHeight(const CGRect& r) noexcept { return r.height(); }

// The 2-D affine matrix [a b 0; c d 0; tx ty 1] applied to row vectors:
// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr CGAffineTransform identity() noexcept { return {}; }
    static constexpr CGAffineTransform translation(CGFloat tx, CGFloat ty) noexcept {
        return {1, 0, 0, 1, tx, ty};
    }
    static constexpr CGAffineTransform scale(CGFloat sx, CGFloat sy) noexcept {
        return {sx, 0, 0, sy, 0, 0};
    }
    static CGAffineTransform rotation(CGFloat angle) noexcept;

    bool isIdentity() const noexcept { return *this == identity(); }

    // `a.concatenating(b)` applies a, then b.
    CGAffineTransform concatenating(const CGAffineTransform& then) const noexcept;
    // Each applies the new step before this transform, like CGAffineTransformTranslate and kin.
    CGAffineTransform translatedBy(CGFloat x, CGFloat y) const noexcept;
    CGAffineTransform scaledBy(CGFloat x, CGFloat y) const noexcept;
    CGAffineTransform rotated(CGFloat angle) const noexcept;
    // The inverse, or this transform unchanged when it is singular (as the platform does).
    CGAffineTransform inverted() const noexcept;

    friend constexpr bool operator==(const CGAffineTransform& l, const CGAffineTransform& r) noexcept {
        return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
    }
};

inline constexpr CGAffineTransform CGAffineTransformIdentity{};

} // namespace tavelo
