/*
 * Builds, combines, inverts and tests 4×4 transforms that act on row-vector points. The Make
 * functions start from the identity and overwrite the elements they need; Translate, Scale and
 * Rotate pass such a matrix to CATransform3DConcat as the left factor. Concat and
 * CATransform3DInvert compute on array copies filled by toArray and packed again by fromArray. No
 * state is kept between calls.
 */
#include "platform/quartzcore/CATransform3D.hpp"

#include <cmath>
#include <utility>

namespace tavelo {

namespace {

using Matrix = CGFloat[4][4];

// Value i goes to row i / 4, column i % 4: m23 is i = 6 and lands in m[1][2]. The list must stay
// in the row order that fromArray reads back.
void toArray(const CATransform3D& t, Matrix m) noexcept {
    const CGFloat values[16] = {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
                                t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = values[i];
}

CATransform3D fromArray(const Matrix m) noexcept {
    return {m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3],
            m[2][0], m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]};
}

} // namespace

// The comparison has no tolerance, so a product that differs from the identity by rounding gives
// false.
bool CATransform3DIsIdentity(const CATransform3D& t) noexcept { return t == CATransform3DIdentity; }

bool CATransform3DEqualToTransform(const CATransform3D& a, const CATransform3D& b) noexcept {
    return a == b;
}

CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz) noexcept {
    CATransform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz) noexcept {
    CATransform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

// For a quarter turn about z, s = 1 and c = 0 give m12 = 1 and m21 = -1, so the row (1, 0, 0) maps
// to (0, 1, 0).
CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) noexcept {
    const CGFloat length = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that a NaN length is caught along with zero; the second test
    // catches an infinite one. Dividing by any of these would spread NaN or lose the axis.
    if (!(length > 0) || !std::isfinite(length)) return CATransform3DIdentity;
    x /= length;
    y /= length;
    z /= length;
    const CGFloat s = std::sin(angle);
    const CGFloat c = std::cos(angle);
    const CGFloat k = 1 - c;
    // The transpose of the column-vector (Rodrigues) rotation, since points are rows here.
    CATransform3D t;
    t.m11 = c + k * x * x;
    t.m12 = k * x * y + s * z;
    t.m13 = k * x * z - s * y;
    t.m21 = k * x * y - s * z;
    t.m22 = c + k * y * y;
    t.m23 = k * y * z + s * x;
    t.m31 = k * x * z + s * y;
    t.m32 = k * y * z - s * x;
    t.m33 = c + k * z * z;
    return t;
}

// The step is the left factor, so t also acts on the offset: moving a scale of 2 by tx = 10 gives
// m41 = 20.
CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz) noexcept {
    return CATransform3DConcat(CATransform3DMakeTranslation(tx, ty, tz), t);
}

CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz) noexcept {
    return CATransform3DConcat(CATransform3DMakeScale(sx, sy, sz), t);
}

CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y,
                                  CGFloat z) noexcept {
    return CATransform3DConcat(CATransform3DMakeRotation(angle, x, y, z), t);
}

CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b) noexcept {
    Matrix l, r, out;
    toArray(a, l);
    toArray(b, r);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = l[i][0] * r[0][j] + l[i][1] * r[1][j] + l[i][2] * r[2][j] + l[i][3] * r[3][j];
    return fromArray(out);
}

CATransform3D CATransform3DInvert(const CATransform3D& t) noexcept {
    // Gauss-Jordan elimination with partial pivoting on [t | I].
    Matrix m, inv = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    toArray(t, m);
    for (int col = 0; col < 4; ++col) {
        // Taking the largest remaining entry of the column keeps the divisor away from zero and
        // limits rounding error.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        const CGFloat p = m[pivot][col];
        // Only an exact zero counts as singular here; a tiny pivot is still used. Callers cannot
        // tell this return from a real inverse, so they must test for singularity themselves.
        if (p == 0 || !std::isfinite(p)) return t;
        if (pivot != col)
            for (int j = 0; j < 4; ++j) {
                std::swap(m[pivot][j], m[col][j]);
                std::swap(inv[pivot][j], inv[col][j]);
            }
        for (int j = 0; j < 4; ++j) {
            m[col][j] /= p;
            inv[col][j] /= p;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            // Copied first because the loop below clears m[row][col] at j == col, while later
            // columns and inv still need the factor.
            const CGFloat f = m[row][col];
            if (f == 0) continue;
            for (int j = 0; j < 4; ++j) {
                m[row][j] -= f * m[col][j];
                inv[row][j] -= f * inv[col][j];
            }
        }
    }
    // NaN or overflow can miss the pivot test and still reach inv, so the result is checked before
    // it is returned.
    for (const auto& row : inv)
        for (CGFloat v : row)
            if (!std::isfinite(v)) return t;
    return fromArray(inv);
}

// The z scale must be exactly 1: a scale of (2, 2, 2) is not affine by this test.
bool CATransform3DIsAffine(const CATransform3D& t) noexcept {
    return t.m13 == 0 && t.m14 == 0 && t.m23 == 0 && t.m24 == 0 && t.m31 == 0 && t.m32 == 0 &&
           t.m33 == 1 && t.m34 == 0 && t.m43 == 0 && t.m44 == 1;
}

CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t) noexcept {
    return {t.m11, t.m12, t.m21, t.m22, t.m41, t.m42};
}

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& m) noexcept {
    CATransform3D t;
    t.m11 = m.a;
    t.m12 = m.b;
    t.m21 = m.c;
    t.m22 = m.d;
    t.m41 = m.tx;
    t.m42 = m.ty;
    return t;
}

} // namespace tavelo
