#pragma once

#include "platform/coregraphics/CGGeometry.hpp"

namespace tavelo {

// A 4×4 matrix in the platform's row-vector convention: a point is the row (x, y, z, 1) multiplied
// on the left, so m41, m42, m43 hold the translation and `CATransform3DConcat(a, b)` = a·b applies
// a first, then b.
struct CATransform3D {
    CGFloat m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    CGFloat m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    CGFloat m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    CGFloat m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    // Exact element-wise equality (NaN is never equal), like CATransform3DEqualToTransform.
    friend constexpr bool operator==(const CATransform3D& a, const CATransform3D& b) noexcept {
        return a.m11 == b.m11 && a.m12 == b.m12 && a.m13 == b.m13 && a.m14 == b.m14 &&
               a.m21 == b.m21 && a.m22 == b.m22 && a.m23 == b.m23 && a.m24 == b.m24 &&
               a.m31 == b.m31 && a.m32 == b.m32 && a.m33 == b.m33 && a.m34 == b.m34 &&
               a.m41 == b.m41 && a.m42 == b.m42 && a.m43 == b.m43 && a.m44 == b.m44;
    }
};

inline constexpr CATransform3D CATransform3DIdentity{};

bool CATransform3DIsIdentity(const CATransform3D& t) noexcept;
bool CATransform3DEqualToTransform(const CATransform3D& a, const CATransform3D& b) noexcept;

CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz) noexcept;
CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz) noexcept;
// A rotation by `angle` radians about the axis (x, y, z), counter-clockwise when the axis points
// at the viewer. A zero-length (or non-finite) axis gives the identity.
CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) noexcept;

// Each applies the new step before `t`: the result maps a point through the step, then through t.
CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz) noexcept;
CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz) noexcept;
CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y,
                                  CGFloat z) noexcept;

// a then b.
CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b) noexcept;
// The inverse, or `t` unchanged when it has none (as the platform does).
CATransform3D CATransform3DInvert(const CATransform3D& t) noexcept;

// The 2-D affine part: true when the matrix has no z or perspective terms.
bool CATransform3DIsAffine(const CATransform3D& t) noexcept;
// a = m11, b = m12, c = m21, d = m22, tx = m41, ty = m42; the other terms are dropped.
CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t) noexcept;
CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& m) noexcept;

} // namespace tavelo
